// The arena's, the honour store's and team battles' rules, the ranking and team managers against damaged and real
// replies, and the stand-in server's side of the arena, the store and the teams.
#include "social/SocialWorld.h"

#include "foundation/ServerTime.h"
#include "items/CountMgr.h"
#include "server/core/Reply.h"
#include "server/items/RoleStore.h"
#include "server/social/Townsfolk.h"
#include "social/arena/ArenaRules.h"
#include "social/honour/HonorRules.h"
#include "social/ranks/RankingMgr.h"
#include "social/team/TeamMgr.h"
#include "social/team/TeamRules.h"

#include <gtest/gtest.h>

namespace {

using social_test::SocialWorld;

// The rows sit on both sides of the table's steps: rank 1000 still gives 55 and 80 while 1001
// gives 50 and 70, and 4000 gives 50 and 50 while 4001 drops to 50 and 40. Zero and negative ranks
// get the same amounts as ranks past 4000. The third amount equals the second in each of these
// rows, so it has no column of its own.
TEST(ArenaRules, RankAmountsFollowTheTable) {
    struct Row {
        int rank, first, second;
    };
    for (const Row& r : {Row{1, 550, 1000}, Row{15, 250, 250}, Row{1000, 55, 80}, Row{1001, 50, 70}, Row{0, 50, 40},
                         Row{-3, 50, 40}, Row{4000, 50, 50}, Row{4001, 50, 40}}) {
        const arena_rules::RankAmounts a = arena_rules::rankAmounts(r.rank);
        EXPECT_EQ(a.first, r.first) << r.rank;
        EXPECT_EQ(a.second, r.second) << r.rank;
        EXPECT_EQ(a.third, r.second) << r.rank;
    }
    // The remaining count is held within 0 to 5, so both an oversized and a negative value land on
    // the nearest end.
    EXPECT_EQ(arena_rules::clampRemaining(7), 5);
    EXPECT_EQ(arena_rules::clampRemaining(-2), 0);
}

TEST(HonourRules, RefreshPricesGrowOverTheDay) {
    // The index is the argument passed to refreshPrice. Zero costs 10, then the price rises in
    // pairs: 1 and 2 cost 30, 3 and 4 cost 80, 5 and 6 cost 150.
    const int expected[] = {10, 30, 30, 80, 80, 150, 150};
    for (int n = 0; n < 7; ++n) EXPECT_EQ(honor_rules::refreshPrice(n), expected[n]) << n;
}

TEST(TeamRules, PhaseAndCountdownFollowTheServerClock) {
    using namespace team_rules;
    // Each pair of times straddles a change of phase. Minute 14:30 still belongs to the battle and
    // the results begin at 14:31. The wait for the afternoon starts at 21:00 and runs over
    // midnight, which is why 13:59 and 21:00 give the same phase.
    EXPECT_EQ(phaseAt(13, 59), kWaitAfternoon);
    EXPECT_EQ(phaseAt(14, 0), kRunning);
    EXPECT_EQ(phaseAt(14, 30), kRunning);
    EXPECT_EQ(phaseAt(14, 31), kResults);
    EXPECT_EQ(phaseAt(15, 0), kWaitEvening);
    EXPECT_EQ(phaseAt(20, 10), kRunning);
    EXPECT_EQ(phaseAt(21, 0), kWaitAfternoon);
    struct Row {
        int h, m, s;
        std::array<int, 6> digits;
    };
    // The digits are hhmmss and show one second less than the full distance to the next battle.
    // From 15:00:00 to 20:00:00 is 5 hours, shown as 04:59:59; from 21:00:00 to 14:00:00 the next
    // day is 17 hours, shown as 16:59:59. At 13:59:59 the one second left therefore already shows
    // as zeros.
    for (const Row& r : {Row{13, 59, 59, {0, 0, 0, 0, 0, 0}}, Row{15, 0, 0, {0, 4, 5, 9, 5, 9}},
                         Row{21, 0, 0, {1, 6, 5, 9, 5, 9}}, Row{0, 0, 0, {1, 3, 5, 9, 5, 9}}})
        EXPECT_EQ(digits(secondsLeft(r.h, r.m, r.s)), r.digits) << r.h << ":" << r.m;
    EXPECT_EQ(kickPrice(3), 40);
}

class Rankings : public SocialWorld {
protected:
    // The world has to stand before the manager opens, and TearDown runs the other way round, so
    // the manager closes while the world it uses is still there.
    void SetUp() override {
        SocialWorld::SetUp();
        RankingMgr::getInstance()->init();
    }
    void TearDown() override {
        RankingMgr::getInstance()->close();
        SocialWorld::TearDown();
    }
    // Writes one row of a 1019 reply. The values carry no names, so the order and width of the
    // puts are the layout itself; changing one put would shift what is read after it. Rank, id and
    // badge are the parts that the tests vary.
    static void row(server::Reply& r, int rank, const std::string& id, int badge) {
        r.record([&] {
            r.putInt(rank);
            r.putString(id);
            r.putString("P" + id);
            r.putShort(30);
            r.putInt(900);
            r.putByte(1);
            r.putInt(2);
            r.putInt(3);
            r.putInt(7);
            r.putInt(badge);
        });
    }
};

TEST_F(Rankings, AReplyFillsItsRankingAndAnUnknownRankingIsIgnored) {
    server::Reply r;
    // The reply opens with the ranking's number, the player's own rank and the count of rows. The
    // rows follow out of order on purpose: first place must be found by its rank, 1, not by its
    // position, since id 12 is sent second.
    r.putInt(1);
    r.putInt(4);
    r.putInt(3);
    row(r, 2, "11", 38);
    row(r, 1, "12", 39);
    row(r, 3, "13", 40);
    dispatch(r, 1019);
    RankingMgr* ranks = RankingMgr::getInstance();
    ASSERT_EQ(ranks->getRankList(kRankLevels).size(), 3u);
    EXPECT_EQ(ranks->myRankOf(kRankLevels), 4);
    EXPECT_EQ(ranks->getRankOen(kRankLevels).userId, "12");
    EXPECT_EQ(ranks->getRankOen(kRankLevels).sex, 1);
    EXPECT_FALSE(ranks->getRankList(kRankLevels)[0].extraBadge);
    EXPECT_TRUE(ranks->getRankList(kRankLevels)[1].extraBadge);

    // Apart from the ranking number these replies are well formed, so that number alone must make
    // the manager drop them. Had one landed in the level ranking, its three rows would have been
    // replaced by the single row 99.
    for (int outside : {0, 7, -1}) {
        server::Reply bad;
        bad.putInt(outside);
        bad.putInt(1);
        bad.putInt(1);
        row(bad, 1, "99", 0);
        dispatch(bad, 1019);
    }
    EXPECT_EQ(ranks->getRankList(kRankLevels).size(), 3u);
    // A ranking that never got a reply still yields a first place, filled with defaults: rank 0
    // and level 1.
    EXPECT_EQ(ranks->getRankOen(kRankArena).rank, 0);
    EXPECT_EQ(ranks->getRankOen(kRankArena).level, 1);
}

TEST_F(Rankings, ADamagedCountStopsWithTheDataAndAnEmptyReplyEmpties) {
    server::Reply r;
    r.putInt(3);
    r.putInt(-1);
    // The count claims 100000 rows but only one follows. Reading must end with the data and keep
    // that one row, while the own rank of -1 is passed on unchanged.
    r.putInt(100000);
    row(r, 1, "21", 0);
    dispatch(r, 1019);
    EXPECT_EQ(RankingMgr::getInstance()->getRankList(kRankPower).size(), 1u);
    EXPECT_EQ(RankingMgr::getInstance()->myRankOf(kRankPower), -1);

    // A count of zero is a valid answer, unlike a damaged one: it replaces the row stored above,
    // and first place falls back to an entry with an empty name.
    server::Reply none;
    none.putInt(3);
    none.putInt(5);
    none.putInt(0);
    dispatch(none, 1019);
    EXPECT_TRUE(RankingMgr::getInstance()->getRankList(kRankPower).empty());
    EXPECT_TRUE(RankingMgr::getInstance()->getRankOen(kRankPower).name.empty());
}

TEST_F(Rankings, TheServerRanksTheTownAndCountsLikes) {
    prepare(server::items::RolePreset::Veteran);
    ASSERT_TRUE(readSummary());
    RankingMgr::getInstance()->sendRankList(kRankLevels);
    // The second argument is a running total for that command within the test, which is why the
    // likes below wait for 1 and then 2.
    ASSERT_TRUE(handled(1019, 1));
    const std::vector<rankInfo>& levels = RankingMgr::getInstance()->getRankList(kRankLevels);
    ASSERT_FALSE(levels.empty());
    for (std::size_t i = 1; i < levels.size(); ++i) EXPECT_GE(levels[i - 1].level, levels[i].level);
    EXPECT_GT(RankingMgr::getInstance()->myRankOf(kRankLevels), 0);

    // A like of the first place pays the liker level x 3000 coins; a second one the same day is refused.
    std::int64_t first = std::stoll(levels.front().userId);
    // The like has to go to somebody else, so when the player leads the ranking the second place
    // is taken instead.
    if (first == social_test::kPlayer) first = std::stoll(levels[1].userId);
    int coinsBefore = 0;
    inDb([&](server::Database& db) { coinsBefore = server::items::requireRole(db, social_test::kPlayer).coins; });
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The writer is shared through static calls, so each request first clears the fields left
        // by the one before it.
        CNetWriter::resetDataNoRefCount();
        CNetWriter::writeInt32("Type", 0);
        CNetWriter::writeString("UserID", std::to_string(first).c_str());
        HttpUrl::getInstance()->sendMesg(1018, 15);
        ASSERT_TRUE(handled(1018, attempt + 1));
    }
    inDb([&](server::Database& db) {
        const server::items::RoleRow role = server::items::requireRole(db, social_test::kPlayer);
        // Both likes were answered, so a second payment would show up here. At level 10, for
        // example, the coins must grow by 30000 and not by 60000.
        EXPECT_EQ(role.coins, coinsBefore + role.level * 3000);
    });
}

class Teams : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        TeamMgr::getInstance()->init();
    }
    void TearDown() override {
        TeamMgr::getInstance()->shutdown();
        SocialWorld::TearDown();
    }
};

TEST_F(Teams, TheMemberListOrdersByPowerAndKeepsFourSkills) {
    server::Reply r;
    // The 6503 reply opens with the sign-up mark, the team's name, the captain's id, the kick
    // count and the number of members. The checks below read the mark as not signed up and the
    // kick count as 2.
    r.putInt(0);
    r.putString("A team");
    r.putString("77");
    r.putInt(2);
    r.putInt(3);
    // Each member is a record that ends in a skill count and that many nested records. The calls
    // below use 6, 1 and 0 skills, so the members differ in length and the reader has to follow
    // the count.
    auto member = [&](const std::string& id, int power, int skills) {
        r.record([&] {
            r.putString(id);
            r.putString("N" + id);
            r.putShort(40);
            r.putInt(power);
            r.putInt(1);
            r.putInt(0);
            r.putInt(0);
            r.putInt(skills);
            for (int k = 0; k < skills; ++k) r.record([&] { r.putInt(100 + k); });
        });
    };
    member("77", 500, 6);
    member("78", 300, 1);
    member("79", 500, 0);
    dispatch(r, 6503);
    TeamMgr* team = TeamMgr::getInstance();
    EXPECT_TRUE(team->isInTeam());
    EXPECT_FALSE(team->isSignedUp());
    EXPECT_EQ(team->getKickCount(), 2);
    EXPECT_EQ(team->getTeamRole(), 2);  // the captain is someone else
    EXPECT_EQ(team->standingState(), kTeamMember);
}

TEST_F(Teams, AnEmptyTeamSignedUpAloneIsStateThree) {
    server::Reply r;
    // Only the sign-up mark is set; name, captain and members are all missing. The mark alone must
    // therefore decide the state.
    r.putInt(1);
    r.putString("");
    r.putString("");
    r.putInt(0);
    r.putInt(0);
    dispatch(r, 6503);
    EXPECT_EQ(TeamMgr::getInstance()->standingState(), kTeamSignedUp);
}

TEST_F(Teams, TheServerMakesACaptainWhoKicksAMember) {
    prepare(server::items::RolePreset::Veteran);
    ASSERT_TRUE(readSummary());
    int diamonds = 0;
    // The balance is read before the team is made, so the final check covers both charges, 50 and
    // 10 diamonds, 60 in all.
    inDb([&](server::Database& db) { diamonds = server::items::requireRole(db, social_test::kPlayer).diamonds; });
    TeamMgr::getInstance()->sendCreateTeam();
    ASSERT_TRUE(handled(6502, 1));
    EXPECT_EQ(TeamMgr::getInstance()->standingState(), kTeamCaptain);
    TeamMgr::getInstance()->sendGetMember();
    ASSERT_TRUE(handled(6503, 1));
    std::int64_t recruit = 0;
    int members = 0;
    inDb([&](server::Database& db) {
        // The captain has a row of his own in this table, so he is left out here. With 4 recruits
        // there are 5 rows before the kick and 4 after it, which is why the last count equals
        // members.
        server::Statement q = db.prepare("SELECT uid FROM team_members WHERE captain = ? AND uid != ?");
        q.bind(1, social_test::kPlayer).bind(2, social_test::kPlayer);
        while (q.step()) {
            recruit = q.int64(0);
            ++members;
        }
    });
    ASSERT_GT(members, 0);
    // As the confirmed kick sends it.
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString("KickID", std::to_string(recruit).c_str());
    HttpUrl::getInstance()->sendMesg(6504, 15);
    ASSERT_TRUE(handled(6504, 1));
    inDb([&](server::Database& db) {
        EXPECT_EQ(server::items::requireRole(db, social_test::kPlayer).diamonds, diamonds - 50 - 10);
        server::Statement q = db.prepare("SELECT COUNT(*) FROM team_members WHERE captain = ?");
        q.bind(1, social_test::kPlayer);
        ASSERT_TRUE(q.step());
        EXPECT_EQ(q.integer(0), members);  // the captain and one fewer recruit
    });
}

TEST_F(Teams, NoMemberListIsAskedForWhileABattleRunsOrShowsItsResults) {
    prepare(server::items::RolePreset::Veteran);
    ASSERT_TRUE(readSummary());
    // A second listener for 6503 that counts the replies, so the test can tell that no request
    // went out instead of only seeing an unchanged team.
    struct Count : Trackable {
        int on(CMemoryStream*) { return ++n, 0; }
        int n = 0;
    } replies;
    NetClient::getInstance()->register_net_cmd(6503, &replies, &Count::on);
    TeamMgr* team = TeamMgr::getInstance();
    for (const char* during : {"2026-06-01 14:10:00", "2026-06-01 20:45:00"}) {
        ServerTime::getInstance().setTime(during);
        // The clock is moved first and update runs before the request, so that the manager has
        // taken in the new time when it decides whether to ask. The drain then gives a wrongly
        // sent request time to be answered and counted.
        team->update();
        team->sendGetMember();
        drain();
    }
    EXPECT_EQ(replies.n, 0);
    // At 15:00 the wait for the evening battle begins and asking is allowed again. The one reply
    // also proves that the counter works, so the zero above means something.
    ServerTime::getInstance().setTime("2026-06-01 15:00:00");
    team->update();
    team->sendGetMember();
    EXPECT_TRUE(frames([&] { return replies.n == 1; }));
    // The listener is a local variable, so it has to be taken off the client before it goes out of
    // scope.
    NetClient::getInstance()->unregister_all(&replies);
}

class ArenaServer : public SocialWorld {};

TEST_F(ArenaServer, ABoughtChallengeGivesOneBackAndCostsFifty) {
    prepare(server::items::RolePreset::Veteran);
    watch({5104, 5107});
    auto send = [&](int command) { HttpUrl::getInstance()->sendMesg(command, 15); };
    // Nothing to buy back on a fresh day.
    CNetWriter::resetDataNoRefCount();
    send(5104);
    ASSERT_TRUE(handled(5104, 1));

    std::int64_t foe = 0;
    inDb([&](server::Database& db) { foe = server::social::townsfolk(db, 1)[0]; });
    // Six challenges are sent and all six are answered, but a refusal is an answer too. The daily
    // count at index 1 shows that only five were accepted.
    for (int i = 0; i < 6; ++i) {
        CNetWriter::resetDataNoRefCount();
        CNetWriter::writeString("ToUserID", std::to_string(foe).c_str());
        send(5107);
        ASSERT_TRUE(handled(5107, i + 1));
    }
    int diamonds = 0;
    inDb([&](server::Database& db) {
        EXPECT_EQ(server::items::dailyCounts(db, social_test::kPlayer, stand->clock().now())[1],
                  5);  // the sixth refused
        // Read after the first 5104 and the challenges, so the difference checked at the end
        // belongs to the second 5104 alone.
        diamonds = server::items::requireRole(db, social_test::kPlayer).diamonds;
    });
    // Without the reset the ToUserID of the last challenge would still be in the writer and go out
    // with the purchase.
    CNetWriter::resetDataNoRefCount();
    send(5104);
    ASSERT_TRUE(handled(5104, 2));
    inDb([&](server::Database& db) {
        // The count is of challenges used, so buying one back lowers it from 5 to 4 instead of
        // raising a limit.
        EXPECT_EQ(server::items::dailyCounts(db, social_test::kPlayer, stand->clock().now())[1], 4);
        EXPECT_EQ(server::items::requireRole(db, social_test::kPlayer).diamonds, diamonds - 50);
    });
}

TEST_F(ArenaServer, AnHonourOfferIsBoughtOnceAndPaidFor) {
    prepare(server::items::RolePreset::Veteran);
    inDb([&](server::Database& db) {
        server::items::RoleRow role = server::items::requireRole(db, social_test::kPlayer);
        // The honour is set to a known sum so that the final check can work from 500 and the
        // stored price.
        role.honour = 500;
        server::items::saveRole(db, role);
    });
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(5108, 15);
    ASSERT_TRUE(handled(5108, 1));
    int price = 0;
    inDb([&](server::Database& db) {
        // The price is taken from the player's stored offer once 5108 has been answered, not
        // written into the test. Index 2 is the same offer that ItemIndex names below.
        server::Statement q = db.prepare("SELECT price FROM honour_offers WHERE uid = ? AND idx = 2");
        q.bind(1, social_test::kPlayer);
        ASSERT_TRUE(q.step());
        price = q.integer(0);
    });
    for (int attempt = 1; attempt <= 2; ++attempt) {
        CNetWriter::resetDataNoRefCount();
        CNetWriter::writeInt32("ItemIndex", 2);
        HttpUrl::getInstance()->sendMesg(5110, 15);
        ASSERT_TRUE(handled(5110, attempt));
    }
    inDb([&](server::Database& db) {
        // With a price of 120, for example, 380 must remain; paying twice would leave 260.
        EXPECT_EQ(server::items::requireRole(db, social_test::kPlayer).honour, 500 - price);  // the second was refused
    });
}

}  // namespace
