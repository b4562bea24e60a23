// The shop's fixed rules: what the windows show and the stand-in server charges.
#include "Classes/shop/ShopRules.h"

#include <gtest/gtest.h>

namespace {

// The product is cut and not rounded: rounding to the nearest would make 300 at 21 come out at 63.
TEST(ShopRules, MallPriceIsWorkedInSinglePrecisionAndTruncated) {
    EXPECT_EQ(shop::discountedPrice(300, 80), 240);
    EXPECT_EQ(shop::discountedPrice(300, 33), 99);
    EXPECT_EQ(shop::discountedPrice(300, 21), 62);  // the float product lies just below 63
    EXPECT_EQ(shop::discountedPrice(300, 100), 300);
}

TEST(ShopRules, RestockCostRisesThenStaysAndHalvesDuringTheSevenDays) {
    // Indexed by the refreshes already made: the first costs 50, the fourth and later ones 200.
    // During the seven days the same steps give 25, 50, 75 and 100.
    const int plain[] = {50, 100, 150, 200, 200, 200};
    for (int made = 0; made < 6; ++made) {
        EXPECT_EQ(shop::mallRefreshCost(made, false), plain[made]) << made;
        EXPECT_EQ(shop::mallRefreshCost(made, true), plain[made] / 2) << made;
    }
}

TEST(ShopRules, CoinBuysByVipAndPriceSteps) {
    EXPECT_EQ(shop::buysPerDay(0), 1);
    EXPECT_EQ(shop::buysPerDay(3), 7);
    EXPECT_EQ(shop::buysPerDay(15), 100);
    // Levels outside 0 to 15 fall back to the single buy of level 0.
    EXPECT_EQ(shop::buysPerDay(16), 1);
    EXPECT_EQ(shop::buysPerDay(-1), 1);
    struct Step {
        unsigned buy;
        int diamonds;
    };
    // The pairs stand on both sides of each step: buys 1 to 5 cost 100, 6 to 15 cost 120, 16 to 35
    // cost 140, 36 to 75 cost 160 and later ones 180. Buy 0 belongs to no step and gets the last
    // price.
    for (const Step& s : {Step{1, 100}, Step{5, 100}, Step{6, 120}, Step{15, 120}, Step{16, 140}, Step{35, 140},
                          Step{36, 160}, Step{75, 160}, Step{76, 180}, Step{0, 180}})
        EXPECT_EQ(shop::coinBuyPrice(s.buy, 10).diamonds, s.diamonds) << s.buy;
    EXPECT_EQ(shop::coinBuyPrice(1, 10).coins, 200000);
    EXPECT_EQ(shop::coinBuyPrice(76, 10).coins, 400000);
}

TEST(ShopRules, VipThresholdsRewardsAndLevels) {
    EXPECT_EQ(shop::vipThreshold(0), 0);
    EXPECT_EQ(shop::vipThreshold(16), 0);
    EXPECT_EQ(shop::vipThreshold(4), 900);
    EXPECT_EQ(shop::vipThreshold(15), 250000);
    EXPECT_TRUE(shop::vipRewards(0).empty());
    EXPECT_EQ(shop::vipRewards(2).size(), 1u);
    const auto nine = shop::vipRewards(9);
    // Fatal, because the lines below index all three rewards.
    ASSERT_EQ(nine.size(), 3u);
    EXPECT_EQ(nine[0].count, 400000);
    EXPECT_EQ(nine[1].itemId, 1100008);
    EXPECT_EQ(nine[1].count, 30);
    EXPECT_EQ(nine[2].itemId, 40);
    EXPECT_EQ(nine[2].count, 80);
    EXPECT_EQ(shop::vipRewards(15)[2].count, 200);
    // A threshold counts as reached at its exact value: 99 is level 0, 100 is level 1. Totals
    // beyond the last threshold of 250000 stay at 15.
    EXPECT_EQ(shop::vipLevelFor(99), 0);
    EXPECT_EQ(shop::vipLevelFor(100), 1);
    EXPECT_EQ(shop::vipLevelFor(420), 2);
    EXPECT_EQ(shop::vipLevelFor(1000000), 15);
}

TEST(ShopRules, StageThresholdsCoverTheEventOnly) {
    // The first and last stages of the event; one step beyond either end gives 0.
    EXPECT_EQ(shop::stageThreshold(5001), 200);
    EXPECT_EQ(shop::stageThreshold(5027), 250000);
    EXPECT_EQ(shop::stageThreshold(5000), 0);
    EXPECT_EQ(shop::stageThreshold(5028), 0);
}

TEST(ShopRules, PriceListReadsFourPartsAndKeepsNumbersOtherwise) {
    shop::PriceList list;
    shop::readPriceList("RMB;1,2,3,4,5,6;10,20,30,40,50,60;0,1,2,3,4,5", list);
    EXPECT_EQ(list.currency, "RMB");
    EXPECT_FLOAT_EQ(list.prices[3], 4);
    EXPECT_EQ(list.diamonds[3], 40);
    EXPECT_EQ(list.bonuses[3], 3);

    // Runs of separators count as one.
    shop::PriceList doubled;
    shop::readPriceList("MY;;0.5,1.25,2,3,4,5.999;;10,20,30,40,50,60;0,0,0,0,0,0;", doubled);
    EXPECT_EQ(doubled.currency, "MY");
    EXPECT_FLOAT_EQ(doubled.prices[1], 1.25f);
    EXPECT_EQ(doubled.diamonds[5], 60);

    // Lists of the wrong length, or too few parts, take the currency only.
    shop::readPriceList("MY;1,2;3,4;5,6", list);
    EXPECT_EQ(list.currency, "MY");
    // The same list is filled again and again: 40 is left over from the first call, so the
    // rejected numbers did not overwrite it.
    EXPECT_EQ(list.diamonds[3], 40);
    shop::readPriceList("RMB;1,2,3,4,5,6", list);
    EXPECT_EQ(list.currency, "RMB");
    EXPECT_EQ(list.diamonds[0], 10);
    // An empty text changes nothing, the currency included.
    shop::readPriceList("", list);
    EXPECT_EQ(list.currency, "RMB");

    // The standard list is what the platform's copy can carry.
    EXPECT_LE(std::string_view(shop::kStandardPriceList).size(), shop::kPriceListMax);
}

}  // namespace
