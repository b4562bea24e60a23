// The numbers of equipment upgrades: strengthen growth, the appraisal bonus, strengthen and refine costs and gem
// values, checked against worked examples to the last digit.
#include "items/EquipRules.h"

#include <gtest/gtest.h>

namespace {

TEST(EquipRules, StrengthenGrowth) {
    struct Case {
        double base;
        int levels, quality;
        double grown;
    };
    const Case cases[] = {
        {100, 7, 5, 223.5},  {100, 5, 5, 150}, {100, 4, 5, 140},  {100, 0, 3, 100},
        {280, 10, 5, 934.5}, {77, 0, 1, 77},   {100, -3, 5, 100},  // a negative count grows nothing
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(items::strengthenGrowth(c.base, c.levels, c.quality), c.grown)
            << c.base << " over " << c.levels << " at quality " << c.quality;
    EXPECT_NEAR(items::strengthenGrowth(25, 13, 3), 88.1818, 1e-4);
}

TEST(EquipRules, AppraisalBonus) {
    struct Case {
        int position, quality, itemLevel, strengthen, appraisal;
        unsigned itemTypeId;
        float bonus;
    };
    const Case cases[] = {
        {3, 5, 10, 0, 4, 0, 20.0f},                                      // base 400 over one level, grade S
        {1, 1, 10, 0, 1, 0, 1.0f},                                       // 0.03 is floored to 1
        {1, 5, 20, 9, 1, 0, 98.175f},                                    // two full blocks
        {2, 3, 20, 12, 3, 9002101, 25.272727f},                          // a mage's off-hand
        {3, 5, 120, 0, 4, 0, items::appraisalBonus(3, 5, 90, 0, 4, 0)},  // levels stop at 90
        {3, 5, 10, -4, 4, 0, 20.0f},                                     // at least one level
        {3, 5, 10, 0, 0, 0, 0.0f},                                       // not appraised: no floor
        {3, 5, 10, 0, 5, 0, 0.0f},
        {0, 5, 10, 0, 4, 0, 0.0f},  // no slot
        {11, 5, 10, 0, 4, 0, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(
            items::appraisalBonus(c.position, c.quality, c.itemLevel, c.strengthen, c.appraisal, c.itemTypeId), c.bonus)
            << "slot " << c.position << " level " << c.itemLevel << " grade " << c.appraisal;
}

TEST(EquipRules, TheOffHandsPropertyFollowsItsCareer) {
    const auto nameOf = [](unsigned id) { return items::appraisalRow(2, id)->nameText; };
    EXPECT_EQ(nameOf(9001101), 100509);
    EXPECT_EQ(nameOf(9001125), 100509);
    EXPECT_EQ(nameOf(9002101), 100503);
    EXPECT_EQ(nameOf(9003101), 100523);
    EXPECT_EQ(nameOf(9003126), 100509);  // outside the three ranges: career 1
    EXPECT_EQ(nameOf(42), 100509);
    EXPECT_EQ(items::appraisalRow(3, 0)->nameText, 100506);
    EXPECT_FALSE(items::appraisalRow(0, 0));
}

TEST(EquipRules, TheBaseIsComputedLeftToRight) {
    // 0.47 x L x L - 37, truncated: one less at these levels than 0.47 x (L x L) would give.
    const int expected[][2] = {{10, 9}, {20, 150}, {40, 714}, {80, 2970}, {90, 3769}};
    for (const auto& [level, base] : expected) {
        // Grade S at strengthen 0 and quality 5 is 0.05 x base.
        const float bonus = items::appraisalBonus(5, 5, level, 0, 4, 0);
        EXPECT_FLOAT_EQ(bonus, std::max(1.0f, static_cast<float>(base * 0.1 * 0.5))) << level;
    }
}

TEST(EquipRules, StrengthenCost) {
    struct Case {
        int level, position, quality, strengthen;
        int increment, essence;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 2, 1},       {4, 3, 1, 0, 2, 1},       {4, 2, 1, 0, 2, 1},
        {10, 1, 1, 0, 2, 5},      {30, 2, 3, 7, 9, 98},     {40, 2, 4, 12, 16, 394},
        {60, 1, 5, 23, 30, 4087}, {60, 4, 5, 23, 30, 1070}, {25, 9, 2, 5, 6, 18},
    };
    for (const Case& c : cases) {
        const items::StrengthenCost cost = items::strengthenCost(c.level, c.position, c.quality, c.strengthen);
        EXPECT_EQ(cost.increment, c.increment)
            << c.level << "," << c.position << "," << c.quality << "," << c.strengthen;
        EXPECT_EQ(cost.essence, c.essence) << c.level << "," << c.position << "," << c.quality << "," << c.strengthen;
        EXPECT_EQ(cost.coins, 2000 * c.essence);
    }
    // Twice the base on slots 2, 6, 7 and 8 against 3, 4, 5, 9 and 10.
    for (int slot : {2, 6, 7, 8})
        EXPECT_EQ(items::strengthenCost(50, slot, 3, 0).essence, 2 * items::strengthenCost(50, 3, 3, 0).essence);
    // Outside the slots and qualities that have a rule: nothing.
    for (auto [position, quality] : {std::pair{0, 3}, {11, 3}, {3, 0}, {3, 6}}) {
        const items::StrengthenCost cost = items::strengthenCost(50, position, quality, 3);
        EXPECT_EQ(cost.increment + cost.essence + cost.coins, 0) << position << "," << quality;
    }
}

TEST(EquipRules, RefineAndGems) {
    EXPECT_EQ(items::refineCoins(10), 7500);
    EXPECT_EQ(items::refineCoins(60), 32500);
    const int values[][2] = {{1, 10}, {2, 15}, {5, 50}, {9, 230}, {14, 850}, {15, 1100}, {16, 10}, {0, 10}};
    for (const auto& [level, value] : values) EXPECT_EQ(items::gemBonusByLevel(level), value) << level;
}

}  // namespace
