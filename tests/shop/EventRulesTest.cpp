// The rules the events share with the server: the profession's own items, the girl rewards and the stages.
#include "shop/events/EventWire.h"

#include <gtest/gtest.h>

namespace {

TEST(EventRules, ProfessionItemsGirlRewardsAndStages) {
    EXPECT_EQ(events::professionItem(9000001, 2), 9002001);
    EXPECT_EQ(events::professionItem(9100105, 3), 9103105);
    EXPECT_EQ(events::professionItem(9000000, 2), 9000000);
    EXPECT_EQ(events::professionItem(1100008, 2), 1100008);

    EXPECT_EQ(events::girlRewardAmount(80001), 400);
    EXPECT_EQ(events::girlRewardAmount(80008), 1038);
    EXPECT_EQ(events::girlRewardAmount(80009), 0);
    EXPECT_EQ(events::girlRewardAmount(80000), 0);

    EXPECT_EQ(events::stageThreshold(5001), 200);
    EXPECT_EQ(events::stageThreshold(5027), 250000);
    EXPECT_EQ(events::stageThreshold(5000), 0);
    EXPECT_EQ(events::stageThreshold(5028), 0);
    EXPECT_TRUE(events::isStage(5000) && events::isStage(5999));
    EXPECT_FALSE(events::isStage(4999) || events::isStage(6000));
}

}  // namespace
