#pragma once
// The buy-coins window (tag 40): diamonds into coins, a few times a day by VIP level, at a price that rises with the
// buys made today (1020; the day's count is the server's, 1021).
#include "ui/UiInterface.h"

class BuyGoldUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

// The price of the n-th buy of today at the role's current level.
void __getBuyGoldPrice(unsigned n, int* diamonds, int* coins);
