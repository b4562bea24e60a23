#pragma once
// The recharge window (tag 33): six packs paid through the platform, the progress toward the next VIP level, the
// monthly card, and the VIP privileges view. The facade keeps the platform's price list for the whole run.
#include "shop/ShopRules.h"
#include "ui/UiInterface.h"

#include <string>

class RechargeUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Asks the platform for the price list and reads it on the next frame.
    static void getDaiPriceData();
    static void onDaiPriceData(int);
    static std::string getDiaPriceType();
    static float getDiaPriceMoney(int pack);
    static int getDiaPrice(int pack);
    static int getDiaPriceYH(int pack);
    static const shop::PriceList& priceList();

    // Redraws the VIP progress and the packs; the monthly card's days. Nothing while the window is not shown.
    static void updataData();
    static void setYueKa(int days);
};
