// The peak levels: the query after the hero's detail, adding and taking back points against the server, its
// refusals, and the bonus texts.
#include "WorldFixture.h"
#include "items/DFLevel.h"
#include "server/items/ItemsArea.h"

#include <gtest/gtest.h>

namespace {

using items_test::replyStream;
using server::items::RolePreset;

// Client and server are checked side by side: the tests drive the client's DFLevel, then
// serverPoints and serverDiamonds read the server's own rows, so a count that changed on one side
// alone shows up. Some tests instead pass a hand-made reply straight to a handler, which lets them
// choose refusals and null streams without the server's part.
class Peaks : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        clearToasts();
        peaks()->changed.connect(&heard, &Heard::on);
    }
    // DFLevel is reached through getInstance() and outlives each test, so it must stop listening
    // before the fixture is taken down. Without this, its registrations would carry over into the
    // next test.
    void TearDown() override {
        peaks()->shutdown();
        WorldFixture::TearDown();
    }
    static DFLevel* peaks() { return DFLevel::getInstance(); }
    // The work runs inside transact, so the result leaves through a captured reference. This reads
    // what the server has stored, not what the client believes.
    server::items::PeakPoints serverPoints() {
        server::items::PeakPoints points{};
        stand->transact([&](server::Database& db) { points = server::items::peakPoints(db, items_test::kPlayer); });
        return points;
    }
    int serverDiamonds() {
        int diamonds = 0;
        stand->transact(
            [&](server::Database& db) { diamonds = server::items::requireRole(db, items_test::kPlayer).diamonds; });
        return diamonds;
    }
    // GoogleTest builds a new fixture for each test, so times starts at 0 every time and counts
    // only the announcements made within that test.
    struct Heard : Trackable {
        void on() { ++times; }
        int times = 0;
    } heard;
};

TEST_F(Peaks, TheHerosDetailBringsThePeakLevelsOnce) {
    prepare(RolePreset::Veteran);
    ASSERT_TRUE(readSummary());
    // Started before the role manager, so that it is already listening when the first hero's
    // detail arrives; that detail is what triggers request 1040.
    peaks()->init();
    peaks()->init();  // a second start registers nothing twice
    roleMger::getInstance()->init();
    ASSERT_TRUE(handled(1040, 1));
    EXPECT_EQ(peaks()->getLevel(), 12);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrPeakLevel), 12);
    EXPECT_EQ(peaks()->getPoints(0), 3);
    EXPECT_EQ(peaks()->getPoints(1), 2);
    EXPECT_EQ(peaks()->getPoints(2), 1);
    // Categories run from 0 to 3. Category 4 is out of range and reads as 0 instead of failing.
    EXPECT_EQ(peaks()->getPoints(3), 0);
    EXPECT_EQ(peaks()->getPoints(4), 0);
    // Free points are derived: level 12 less the 3 + 2 + 1 + 0 spent leaves 6.
    EXPECT_EQ(peaks()->getFreePoints(), 6);
    EXPECT_EQ(peaks()->getPt1Str(), "+4.5%");
    EXPECT_EQ(heard.times, 1);
    EXPECT_EQ(requests[1040], 1);

    // Closed, the world neither asks nor listens.
    peaks()->shutdown();
    peaks()->shutdown();
    watch({1403});
    roleMger::getInstance()->sendRoleData(roleMger::getInstance()->getAtrr(kAttrGeneralId), "");
    ASSERT_TRUE(handled(1403, 1));
    // Draining first gives a wrongly sent 1040 time to be counted; checking straight after the
    // detail could pass too early.
    drain();
    EXPECT_EQ(requests[1040], 1);
}

TEST_F(Peaks, AddingAndTakingBackPointsChangeTheServersCounts) {
    prepare(RolePreset::Veteran);
    ASSERT_TRUE(readSummary());
    peaks()->init();
    roleMger::getInstance()->init();
    ASSERT_TRUE(handled(1040, 1));

    peaks()->sendAddPt(3);
    ASSERT_TRUE(handled(1041, 1));
    EXPECT_EQ(peaks()->getPoints(3), 1);
    EXPECT_EQ(peaks()->getPt4Str(), "+2.5%");
    EXPECT_EQ(serverPoints(), (server::items::PeakPoints{3, 2, 1, 1}));
    // The add asks for the hero's detail, whose reply asks for the counts again.
    ASSERT_TRUE(handled(1040, 2));
    // The second 1040 carries full counts that replace the client's own, so the point added
    // locally is not added twice: still 1, not 2.
    EXPECT_EQ(peaks()->getPoints(3), 1);

    peaks()->resetPt();  // 7 points: 350 diamonds
    ASSERT_TRUE(handled(1042, 1));
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 50000 - 350);
    EXPECT_EQ(serverDiamonds(), 50000 - 350);
    EXPECT_EQ(serverPoints(), (server::items::PeakPoints{0, 0, 0, 0}));
    for (int category = 0; category < 4; ++category) EXPECT_EQ(peaks()->getPoints(category), 0);
    // With every category back at 0, the whole peak level of 12 is free again.
    EXPECT_EQ(peaks()->getFreePoints(), 12);
    EXPECT_EQ(toast(), "");
}

// handled() counts replies from the start of the test, so the expected number rises by one with
// each add, refused or not.
TEST_F(Peaks, TheServerRefusesWhatTheHeroCannotDo) {
    prepare(RolePreset::Fresh);
    peaks()->init();
    peaks()->sendAddPt(0);
    ASSERT_TRUE(handled(1041, 1));
    EXPECT_EQ(toast(), "Peak levels open to heroes of level 100.");
    EXPECT_EQ(peaks()->getPoints(0), 0);
    clearToasts();

    // A veteran whose points are all spent, or whose category is full.
    stand->transact([](server::Database& db) {
        server::items::prepareRole(db, items_test::kPlayer, RolePreset::Veteran, "Aldric", 1, 0);
        // 6 + 6 uses up all 12 of the veteran's peak levels, while category 2 itself still has
        // room. The refusal can therefore only be about free points.
        server::items::preparePeakPoints(db, items_test::kPlayer, {6, 6, 0, 0});
    });
    logIn();
    peaks()->sendAddPt(2);
    ASSERT_TRUE(handled(1041, 2));
    EXPECT_EQ(toast(), "You have no peak point to spend.");
    clearToasts();
    stand->transact([](server::Database& db) {
        auto role = server::items::requireRole(db, items_test::kPlayer);
        // Level 150 against 99 spent leaves 51 points free, so the next refusal comes from the
        // category's limit of 99 and not from a lack of points.
        role.peakLevel = 150;
        server::items::saveRole(db, role);
        server::items::preparePeakPoints(db, items_test::kPlayer, {99, 0, 0, 0});
    });
    peaks()->sendAddPt(0);
    ASSERT_TRUE(handled(1041, 3));
    EXPECT_EQ(toast(), "That category holds all the points it can.");
    clearToasts();
    // One past the last category. The test asks only that some message appears and that the stored
    // points stay as they were.
    peaks()->sendAddPt(4);
    ASSERT_TRUE(handled(1041, 4));
    EXPECT_NE(toast(), "");
    EXPECT_EQ(serverPoints(), (server::items::PeakPoints{99, 0, 0, 0}));
}

TEST_F(Peaks, AResetTheHeroCannotPayIsNotSent) {
    prepare(RolePreset::Veteran);
    peaks()->init();
    server::Reply counts;
    for (int v : {12, 3, 2, 1, 0}) counts.putInt(v);
    peaks()->onDFLevel(replyStream(counts, 1040).get());
    // One diamond below the price: 3 + 2 + 1 points at 50 each. The client decides this from its
    // own counts and diamonds, before anything is sent.
    roleMger::getInstance()->setAtrr(kAttrDiamonds, 299);  // 6 points cost 300
    peaks()->resetPt();
    EXPECT_EQ(toast(), "You do not have enough diamonds.");
    drain();
    EXPECT_EQ(requests[1042], 0);
    EXPECT_EQ(peaks()->getPoints(0), 3);
}

TEST_F(Peaks, RefusedAndUnreadableRepliesKeepTheCounts) {
    peaks()->init();
    server::Reply counts;
    for (int v : {12, 3, 2, 1, 0}) counts.putInt(v);
    peaks()->onDFLevel(replyStream(counts, 1040).get());
    EXPECT_EQ(heard.times, 1);

    server::Reply refused;
    refused.fail(8, "Not now.");
    peaks()->onDFLevel(replyStream(refused, 1040).get());
    EXPECT_EQ(toast(), "Not now.");
    peaks()->onDFLevel(nullptr);
    // One announcement each for the good reply, the refusal and the null stream.
    EXPECT_EQ(heard.times, 3);  // the screen redraws whatever the outcome
    EXPECT_EQ(peaks()->getLevel(), 12);

    // An add refused, and then a reply with no add pending: neither counts.
    peaks()->sendAddPt(1);
    peaks()->onAddPt(replyStream(refused, 1041).get());
    server::Reply ok;
    peaks()->onAddPt(replyStream(ok, 1041).get());
    EXPECT_EQ(peaks()->getPoints(1), 2);

    // A reset that cannot be read does nothing at all; a refused one keeps the counts.
    const int redraws = heard.times;
    peaks()->onResetPt(nullptr);
    peaks()->onResetPt(replyStream(refused, 1042).get());
    EXPECT_EQ(heard.times, redraws);
    EXPECT_EQ(peaks()->getPoints(0), 3);
    drain();
}

// Each text is points times a fixed step per category: 1.5, 1.75, 2.5 and 2.5 percent. For
// example, 99 points in the second give 173.25. Trailing zeros are dropped, so 4 x 1.5 reads
// "+6%", and no points read "+0%".
TEST_F(Peaks, BonusTexts) {
    struct Case {
        std::array<int, 5> reply;  // level, then the four counts
        std::array<const char*, 4> texts;
    };
    const Case cases[] = {
        {{12, 3, 1, 0, 3}, {"+4.5%", "+1.75%", "+0%", "+7.5%"}},
        {{100, 4, 99, 99, 1}, {"+6%", "+173.25%", "+247.5%", "+2.5%"}},
    };
    for (const Case& c : cases) {
        server::Reply reply;
        for (int v : c.reply) reply.putInt(v);
        peaks()->onDFLevel(replyStream(reply, 1040).get());
        EXPECT_EQ(peaks()->getPt1Str(), c.texts[0]);
        EXPECT_EQ(peaks()->getPt2Str(), c.texts[1]);
        EXPECT_EQ(peaks()->getPt3Str(), c.texts[2]);
        EXPECT_EQ(peaks()->getPt4Str(), c.texts[3]);
    }
}

}  // namespace
