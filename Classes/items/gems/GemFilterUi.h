#pragma once
// The gem picker (tag 41): the gems of the article bag that the piece may still take (one of each kind), five to a
// row. Picking one tells the opener the socket and the gem, closes the picker and asks for the article bag again.
#include "foundation/Signal.h"
#include "ui/ItemNode.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/widgets/ScrollView.h"

#include <array>
#include <vector>

class GemFilterUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Each acts on the shown picker and does nothing while it is closed. The opener connects to the layer's choice
    // signal first, then calls these three in this order.
    static void setIndex(int socket);
    static void setMask(const std::array<unsigned, 4>& gems);
    static void updataData();
};

class GemFilterUiLayer : public ui::Screen<GemFilterUiLayer> {
public:
    static constexpr int kColumns = 5;
    static constexpr float kCell = 76;

    void setIndex(int socket) { socket_ = socket; }
    void setMask(const std::array<unsigned, 4>& gems);
    void updataData();
    void setPriority(int priority);
    const std::vector<ItemNode*>& icons() const { return icons_; }

    void onEnter() override;
    void onExit() override;

    // (socket index, the gem's catalogue id)
    c_signal<void, int, unsigned> choice;

protected:
    void onLoaded() override;

private:
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void onCloseBtn(engine::Node*);

    engine::Vec2 touchStart_;
    engine::ScrollView* view_ = nullptr;
    std::vector<ItemNode*> icons_;
    int socket_ = 0;
    std::array<unsigned, 4> kinds_{};
    int priority_ = -2;
};
