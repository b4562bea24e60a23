#pragma once
// The mall (tag 36): the offers that the bag manager lists, in a grid of three columns, with the restock countdown,
// buying one or all, the paid refresh, the coin window and the card draw. The bag manager owns the list and its
// commands; the window shows it and asks.
#include "items/ItemRecords.h"
#include "ui/UiInterface.h"

#include "engine/base/Geometry.h"

#include <vector>

class MallUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Each of these does nothing while the window is not shown.
    static void setdata(const std::vector<mallInfo>& list, int);
    static void RefTime();
    static void runMaiDan();
    // The offer last sent for buying, while its row is shown; null otherwise.
    static const mallInfo* getPuyData();
    // The card-draw button in world coordinates; empty while the window is not shown.
    static engine::Rect getCardBtnPos();

    // The index of the offer last sent for buying; -1 once the window has left the stage.
    static int remembered();
    static void remember(int index);
};
