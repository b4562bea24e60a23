#pragma once
// A bare node kept beside the carousel for a packed list of item icons. Nothing fills its list: the item operations
// do nothing and a touch finds no icon.
#include "engine/scene/Node.h"

#include <vector>

class ItemNode;

class packContainer : public engine::Node {
public:
    static engine::Ref<packContainer> create() { return engine::make<packContainer>(); }

    void addItem(ItemNode*) {}
    void popItme() {}
    void clearItem() {}
    void updataPos() {}
    ItemNode* getItem(int) const { return nullptr; }
    // The first icon of the list that takes the touch, or null.
    ItemNode* onTouch(const engine::Touch& touch) const;

private:
    std::vector<ItemNode*> items_;
};
