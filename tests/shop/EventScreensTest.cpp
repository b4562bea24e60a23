#include "shop/events/HuoDongUi.h"
#include "shop/games/FishingUi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr const char* kPattern = "Ends */**/*** at ****:00";

TEST(ActivityEndLine, InsertsThePiecesAsSentAndDropsTimesWithoutThem) {
    struct Case {
        const char* endTime;
        const char* line;
    };
    const Case cases[] = {
        {"2027-1-3 7:05:09", "Ends 2027/1/3 at 7:00"},  // no zero-filling, minutes never shown
        {"2027-01-03 23:59:59", "Ends 2027/01/03 at 23:00"},
        {"2027-01-03", ""},        // no time of day
        {"2027-01 23:00:00", ""},  // no day
        {"2027-01-03 ", ""},       // an empty hour
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(activityEndLine(c.endTime, kPattern), c.line) << c.endTime;
    EXPECT_EQ(activityEndLine("2027-01-03 23:00:00", "Until */**/***"), "Until 2027/01/03");
}

TEST(ActivityTable, MapsEveryTypeAndNothingOutside) {
    EXPECT_EQ(activityWindowTag(3), 67);
    EXPECT_EQ(activityPicture(8), "HuoDong_daypay");
    EXPECT_EQ(activityWindowTag(-1), -1);
    EXPECT_EQ(activityWindowTag(13), -1);
    EXPECT_EQ(activityPicture(13), "");
}

// Draws from a fixed list in turn, so that each draw's place on the path shows.
struct Draws {
    std::vector<long> values;
    std::size_t next = 0;
    long operator()() { return values[next++ % values.size()]; }
};

TEST(FishPath, StartsLeftPassesTheMiddleAndEndsRightOfThePond) {
    Draws draws{{7, 20, 1000, 3}};
    const auto path = planFishPath({400, 200}, {40, 30}, std::ref(draws));
    ASSERT_TRUE(path);
    EXPECT_FLOAT_EQ(path->start.x, -40);
    EXPECT_FLOAT_EQ(path->start.y, 7 + 15);
    EXPECT_FLOAT_EQ(path->speed, 120);
    EXPECT_FLOAT_EQ(path->middle.x, 1000 % 240 + 80);  // between 0.2 and 0.8 of the width
    EXPECT_FLOAT_EQ(path->middle.y, 3 + 15);
    EXPECT_FLOAT_EQ(path->end.x, 420);
    EXPECT_FLOAT_EQ(path->end.y, 7 + 15);  // the fifth draw
}

TEST(FishPath, AFishThatCannotFitAddsNoFish) {
    Draws draws{{1}};
    EXPECT_FALSE(planFishPath({400, 30}, {40, 30}, std::ref(draws)));    // as tall as the pond
    EXPECT_FALSE(planFishPath({400, 30}, {40, 40}, std::ref(draws)));    // taller
    EXPECT_FALSE(planFishPath({1.5f, 200}, {40, 30}, std::ref(draws)));  // too narrow for a middle point
    EXPECT_EQ(draws.next, 0u);
}

TEST(FishPath, TheNextFishComesSoonerOnlyWhenThePondIsBusy) {
    EXPECT_FLOAT_EQ(nextFishDelay(10, 6), 2);
    EXPECT_FLOAT_EQ(nextFishDelay(10, 5), 0.8f);
    EXPECT_FLOAT_EQ(nextFishDelay(0, 9), 0.8f);
}

}  // namespace
