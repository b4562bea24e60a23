// The day's counters: what the server counted today, a refusal that keeps them, and the range of the getter.
#include "WorldFixture.h"

#include <gtest/gtest.h>

namespace {

using items_test::replyStream;

// A test here puts a reply into CountMgr, through the server or straight into onCountRequest(),
// then reads the counters back with getSpeCount(). The listener is connected before the first
// reply, so heard.times tells how many replies were announced as a change.
class Counts : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        clearToasts();
        counts()->init();
        counts()->countsChanged.connect(&heard, &Heard::on);
    }
    static CountMgr* counts() { return CountMgr::getInstance(); }
    struct Heard : Trackable {
        void on() { ++times; }
        int times = 0;
    } heard;
};

TEST_F(Counts, TheServersCountOfTodayArrives) {
    prepare(server::items::RolePreset::Fresh);
    stand->transact([this](server::Database& db) {
        for (int i = 0; i < 3; ++i) server::items::bumpDailyCount(db, items_test::kPlayer, stand->clock().now(), 6);
        server::items::bumpDailyCount(db, items_test::kPlayer, stand->clock().now(), 13);
        // Yesterday's count is not today's.
        server::items::bumpDailyCount(db, items_test::kPlayer, stand->clock().now() - 24 * 3600, 2);
    });
    counts()->sendCountRequest();
    // handled() takes a running total: 1 for this reply, 2 for the one after the second login.
    ASSERT_TRUE(handled(1021, 1));
    EXPECT_EQ(counts()->getSpeCount(kCountBossDares), 3);
    EXPECT_EQ(counts()->getSpeCount(kCountFishingSpins), 1);
    EXPECT_EQ(counts()->getSpeCount(kCountFastCombats), 0);
    EXPECT_EQ(heard.times, 1);

    // A new day starts from nothing.
    stand->clock().advance(24 * 3600);
    logIn();
    counts()->sendCountRequest();
    ASSERT_TRUE(handled(1021, 2));
    // The three bumps now belong to the day before, so the count falls from 3 to 0.
    EXPECT_EQ(counts()->getSpeCount(kCountBossDares), 0);
}

TEST_F(Counts, ARefusalKeepsTheCountersAndAnUnknownCounterIsNone) {
    server::Reply good;
    // Fourteen values in counter order: counter 0 gets 1 and counter 13 gets 14.
    for (int i = 0; i < 14; ++i) good.putInt(i + 1);
    counts()->onCountRequest(replyStream(good, 1021).get());
    server::Reply refused;
    refused.fail(9, "Counting is closed for today.");
    counts()->onCountRequest(replyStream(refused, 1021).get());
    counts()->onCountRequest(nullptr);
    EXPECT_EQ(toast(), "Counting is closed for today.");
    // Of the three calls only the good reply signals; the refusal and the null stream leave the
    // values alone.
    EXPECT_EQ(heard.times, 1);
    EXPECT_EQ(counts()->getSpeCount(kCountCoinPurchases), 1);
    EXPECT_EQ(counts()->getSpeCount(kCountFishingSpins), 14);
    // 14 is one past the last counter and -1 one before the first; both read as 0.
    EXPECT_EQ(counts()->getSpeCount(static_cast<_COUNTTYPE>(14)), 0);
    EXPECT_EQ(counts()->getSpeCount(static_cast<_COUNTTYPE>(-1)), 0);
}

}  // namespace
