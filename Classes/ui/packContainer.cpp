/*
 * Asks icons in list order, skipping nulls, until one accepts the touch.
 */
#include "ui/packContainer.h"

#include "ui/ItemNode.h"

ItemNode* packContainer::onTouch(const engine::Touch& touch) const {
    for (ItemNode* item : items_) {
        if (item && item->onTouch(touch)) return item;
    }
    return nullptr;
}
