// The artifact rules: where an experience stands on the two level curves, and what feeding and inheritance cost,
// also beyond 32 bits.
#include "items/forge/ArtifactRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using items::ArtifactLevel;

struct CurveCase {
    int experience;
    int entries;
    int level, progress, span;
};

TEST(ArtifactRules, BothLevelCurvesPlaceAnExperience) {
    const CurveCase cases[] = {
        // One entry: level L from (L-1)^2 + 1.
        {1, 1, 1, 0, 1},
        {2, 1, 2, 0, 3},
        {4, 1, 2, 2, 3},
        {5, 1, 3, 0, 5},
        {100, 1, 10, 18, 19},
        {101, 1, 11, 0, 21},
        // Any other number of entries: level L from T(L-1) + 1.
        {1, 2, 1, 0, 1},
        {2, 2, 2, 0, 4},
        {5, 2, 2, 3, 4},
        {6, 2, 3, 0, 7},
        {100, 2, 9, 7, 25},
        {100, 3, 9, 7, 25},
    };
    for (const CurveCase& c : cases) {
        const ArtifactLevel at = items::artifactLevel(c.experience, c.entries);
        EXPECT_EQ(at.level, c.level) << c.experience << " with " << c.entries;
        EXPECT_EQ(at.progress, c.progress) << c.experience << " with " << c.entries;
        EXPECT_EQ(at.span, c.span) << c.experience << " with " << c.entries;
    }
}

TEST(ArtifactRules, EveryExperienceLiesWithinItsLevel) {
    for (int entries : {1, 2}) {
        int previous = 0;
        for (int x = 1; x <= 20000; ++x) {
            const ArtifactLevel at = items::artifactLevel(x, entries);
            ASSERT_GE(at.progress, 0) << x;
            ASSERT_LT(at.progress, at.span) << x;
            ASSERT_TRUE(at.level == previous || at.level == previous + 1) << x;
            ASSERT_EQ(at.level != previous, at.progress == 0) << x;
            previous = at.level;
        }
    }
}

TEST(ArtifactRules, ANegativeExperienceCountsAsNone) {
    const ArtifactLevel none = items::artifactLevel(0, 1);
    const ArtifactLevel negative = items::artifactLevel(-50, 1);
    EXPECT_EQ(negative.level, none.level);
    EXPECT_EQ(negative.progress, none.progress);
    EXPECT_EQ(items::feedCost(-5, 10), 0);
    EXPECT_EQ(items::inheritCost(1, -3, 20, 30), 0);
}

TEST(ArtifactRules, FeedingCostsByTheFedPiecesLevel) {
    EXPECT_EQ(items::feedCoinsPerPoint(1), 400);
    EXPECT_EQ(items::feedCoinsPerPoint(5), 2700);
    EXPECT_EQ(items::feedCoinsPerPoint(10), 10200);
    EXPECT_EQ(items::feedCoinsPerPoint(20), 40100);
    EXPECT_EQ(items::feedCoinsPerPoint(100), 1000000);
    EXPECT_EQ(items::feedCost(1 + 1 + 3, 10), 51000);
    EXPECT_EQ(items::feedCost(0, 10), 0);
    // Three thousand points into a level-100 piece: far beyond 32 bits.
    EXPECT_EQ(items::feedCost(3000, 100), 3000000000LL);
}

TEST(ArtifactRules, InheritanceCostsByEntriesLevelsAndExperience) {
    EXPECT_EQ(items::inheritCost(1, 3, 20, 30), 202500);
    EXPECT_EQ(items::inheritCost(2, 2, 20, 30), 1080000);
    // A target of the same or a lower level costs the floor, whatever the experience.
    for (int experience : {1, 400}) {
        EXPECT_EQ(items::inheritCost(1, experience, 30, 30), 10000);
        EXPECT_EQ(items::inheritCost(1, experience, 40, 30), 10000);
        EXPECT_EQ(items::inheritCost(2, experience, 30, 30), 80000);
        EXPECT_EQ(items::inheritCost(3, experience, 40, 30), 80000);
    }
    // Two entries from level 10 to level 100 pass 2^31 at experience 189.
    const std::int64_t cost = items::inheritCost(2, 189, 10, 100);
    EXPECT_EQ(cost, 189LL * (6000 * 100 + 1200 * 100 * 90));
    EXPECT_GT(cost, std::numeric_limits<std::int32_t>::max());
}

}  // namespace
