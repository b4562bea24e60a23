// The guild manager: its rules (dates, the boss countdown, the contribution figure), the queries against the
// stand-in server for a veteran and a player without a guild, and replies that are damaged or refused.
#include "SocialWorld.h"
#include "foundation/ServerTime.h"
#include "social/guild/GuildMgr.h"
#include "social/guild/GuildRules.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace social_test;
using server::items::RolePreset;

// The listed levels pin the ends of the curve as well as its middle: levels 0, 1 and 10 all give
// 400, while 50 gives 1400. The boss countdown test below relies on that same 1400 for a level 50
// guild boss.
TEST(GuildRules, TheContributionFigureIsTheLevelsValueToTheNearestHundred) {
    const std::pair<int, int> cases[] = {{0, 400}, {1, 400}, {10, 400}, {50, 1400}, {100, 4400}, {200, 16400}};
    for (const auto& [level, figure] : cases) EXPECT_EQ(guild::bossContribution(level), figure) << level;
}

// Parsing must take months, days and hours without a leading zero. A date with no time of day
// reads as midnight, and an empty text leaves the year at 0, which the table below then treats as
// no date at all.
TEST(GuildRules, DatesAndDistances) {
    const _BossDate d = guild::parseDate("2026/5/1 9:05:07");
    EXPECT_EQ((std::array{d.year, d.month, d.day, d.hour, d.minute, d.second}), (std::array{2026, 5, 1, 9, 5, 7}));
    const _BossDate noTime = guild::parseDate("2026/12/31");
    EXPECT_EQ((std::array{noTime.day, noTime.hour, noTime.second}), (std::array{31, 0, 0}));
    EXPECT_EQ(guild::parseDate("").year, 0);

    struct Case {
        const char* then;
        const char* now;
        // Empty when either date is unusable, so that a missing start cannot be mistaken for zero
        // seconds elapsed.
        std::optional<long long> seconds;
        // Counted in calendar days, not spans of 24 hours: from 23:00 on 30 April to 0:30:10 on 1
        // May is only 5410 seconds, yet it is one day.
        std::optional<long long> days;
    };
    const Case cases[] = {
        {"2026/5/1 11:58:20", "2026/5/1 12:00:00", 100, 0},
        {"2026/4/30 23:00:00", "2026/5/1 0:30:10", 5410, 1},       // across midnight and a month's end
        {"2025/12/31 22:00:00", "2026/1/1 1:00:00", 3 * 3600, 1},  // and a year's
        {"2026/4/1 12:00:00", "2026/5/1 12:00:00", 30LL * 86400, 30},
        {"2026/5/1 12:00:01", "2026/5/1 12:00:00", -1, 0},  // a second ahead is not "another day"
        {"", "2026/5/1 12:00:00", std::nullopt, std::nullopt},
        {"2026/13/1 0:00:00", "2026/5/1 12:00:00", std::nullopt, std::nullopt},
    };
    // Both functions run on the same pairs because they must agree on which dates are usable while
    // differing in sign: a start one second ahead gives -1 second but 0 days. Month 13 is refused
    // by both, although a day past the month's end is accepted further down.
    for (const Case& c : cases) {
        EXPECT_EQ(guild::elapsedSeconds(guild::parseDate(c.then), guild::parseDate(c.now)), c.seconds) << c.then;
        EXPECT_EQ(guild::daysBetween(guild::parseDate(c.then), guild::parseDate(c.now)), c.days) << c.then;
    }
    // The client's clock counts days past the month's end.
    EXPECT_EQ(guild::daysBetween(guild::parseDate("2026/5/31 0:00:00"), guild::parseDate("2026/5/33 0:00:00")), 2);
}

// The argument is the seconds elapsed since the start, and the digits are what is left of four
// hours (14400 seconds) as two each for hours, minutes and seconds.
TEST(GuildRules, TheCountdownStaysWithinTheFight) {
    using Digits = std::array<int, 6>;
    // 14400 - 100 leaves 14300 seconds, which is 3 h 58 min 20 s.
    EXPECT_EQ(guild::countdownDigits(100), (Digits{0, 3, 5, 8, 2, 0}));
    EXPECT_EQ(guild::countdownDigits(0), (Digits{0, 4, 0, 0, 0, 0}));
    // A start slightly in the future, as clocks that disagree can give, is held at the full four
    // hours instead of showing more.
    EXPECT_EQ(guild::countdownDigits(-50), (Digits{0, 4, 0, 0, 0, 0}));
    EXPECT_EQ(guild::countdownDigits(14399), (Digits{0, 0, 0, 0, 0, 1}));
    // 20000 is past the end, so the rest is held at zero and no negative digit can appear.
    EXPECT_EQ(guild::countdownDigits(20000), (Digits{0, 0, 0, 0, 0, 0}));
}

class Guilds : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        ServerTime::getInstance().setTime("2026-05-01 12:00");
        // The clock reads the fixture's own field, so a test moves time by changing `wall`. The
        // function holds a pointer to this fixture, which is why TearDown has to take it away
        // again.
        guilds()->setWallClock([this] { return wall; });
        guilds()->init();
        guilds()->news.listRead.connect(&heard, &Heard::list);
        guilds()->news.rankRead.connect(&heard, &Heard::rank);
        guilds()->news.membersRead.connect(&heard, &Heard::members);
        guilds()->news.damageRankRead.connect(&heard, &Heard::damages);
        guilds()->news.bossAttackChanged.connect(&heard, &Heard::boss);
    }
    void TearDown() override {
        guilds()->shutdown();
        guilds()->setGuildID("");
        // The manager is a singleton and outlives the fixture; a clock left in place would read
        // `wall` from a destroyed object in the next test.
        guilds()->setWallClock(nullptr);
        SocialWorld::TearDown();
    }
    static GuildMgr* guilds() { return GuildMgr::getInstance(); }

    // The veteran, named in the role manager as a role summary would, and its guild.
    void enterAsVeteran() {
        prepare(RolePreset::Veteran);
        roleMger::getInstance()->getLpData().name = "Aldric";
        std::string guildId;
        inDb([&](server::Database& db) {
            guildId = std::to_string(db.queryInt("SELECT guild FROM guild_members WHERE uid = 7").value_or(0));
        });
        watch({6002, 6005});
        guilds()->setGuildID(guildId);
        ASSERT_TRUE(handled(6002, 1));
        ASSERT_TRUE(handled(6005, 2));  // one for the id, one after the members
    }

    // Keeps a copy of the latest news of each kind, since the rows arrive by reference. A later
    // message replaces the earlier one, so a test that wants to prove silence clears the rows
    // first or compares a count.
    struct Heard : Trackable {
        void list(const std::vector<_guildInfo>& rows) { listed = rows; }
        void rank(const std::vector<_guildRankInfo>& rows) { ranked = rows; }
        void members(const std::vector<_guildMemInfo>& rows) { memberRows = rows; }
        void damages(const std::vector<_ContributionRankInfo>& rows, int damage, int rank) {
            damageRows = rows;
            myDamage = damage;
            myRank = rank;
        }
        void boss(const _BossAttack& b) {
            // Counted as well as stored, because the digits alone cannot show whether a tick
            // pushed once or several times.
            ++bossPushes;
            digits = b.digits;
        }
        std::vector<_guildInfo> listed;
        std::vector<_guildRankInfo> ranked;
        std::vector<_guildMemInfo> memberRows;
        std::vector<_ContributionRankInfo> damageRows;
        // -1 marks that no damage ranking has been heard yet, which a real figure of 0 could not.
        int myDamage = -1;
        int myRank = -1;
        int bossPushes = 0;
        std::array<int, 6> digits{};
    } heard;

    // The server time is set to the minute only, so a multiple of 60 here makes the moment exactly
    // 12:00:00, and a boss started at 11:58:20 has run for exactly 100 seconds.
    long long wall = 1'000'000'020;  // its seconds are 0

    // A 6005 reply of a guild whose boss started at `bossStart` (empty: no boss).
    static server::Reply myGuildReply(const std::string& bossStart) {
        // The values carry no names, so order and width (short or int) must match what the manager
        // reads for 6005. One value added or left out shifts everything after it.
        server::Reply r;
        r.putString("Night Owls");
        r.putString("motto");
        r.putShort(3);
        r.putInt(900);
        r.putInt(100);
        r.putInt(5);
        r.putInt(16);
        r.putInt(120);
        r.putInt(3000);
        r.putString("<b>hello</b>");
        r.putShort(2);
        r.putInt(bossStart.empty() ? 0 : 1);
        r.putString(bossStart);
        // The boss's level, from which the manager works out the contribution of 1400.
        r.putShort(50);
        r.putInt(700);
        r.putInt(1000);
        r.putInt(2);
        // The end of the reply, with distinct numbers where a test reads them back: 11 comes out
        // as getFlag1() and 8 as getWarValue2(), so a shifted read shows up.
        for (int value : {4, 1, 11, 12, 5000, 6, 3, 7, 8}) r.putInt(value);
        return r;
    }
};

TEST_F(Guilds, AVeteransGuildAndMembersArrive) {
    enterAsVeteran();
    ASSERT_TRUE(guilds()->hasGuild());
    const _myGuildData& g = guilds()->getMyGuildData();
    EXPECT_EQ(g.guildText, "Gilded Dawn");
    EXPECT_EQ(g.position, 1);
    EXPECT_EQ(g.level, 8);
    EXPECT_EQ(g.members, 7);
    EXPECT_EQ(g.memberCap, 26);
    EXPECT_EQ(g.funds, 12500);
    EXPECT_FALSE(g.bossActive);
    EXPECT_EQ(guilds()->getAcademyLevel(), 9);
    EXPECT_EQ(guilds()->GetMyInfo().shownText, "Gilded Dawn");

    ASSERT_EQ(heard.memberRows.size(), 7u);
    EXPECT_EQ(heard.memberRows[0].name, "Aldric");
    EXPECT_EQ(heard.memberRows[0].positionText, "Leader");
    EXPECT_EQ(heard.memberRows[0].lastOnlineText, "Online");
    EXPECT_EQ(heard.memberRows[1].positionText, "Vice leader");
    EXPECT_EQ(heard.memberRows[2].positionText, "Member");
    EXPECT_EQ(g.contribution, 6400);
    EXPECT_EQ(g.totalContribution, 18200);
    // The made-up members were seen hours or days ago, or are online.
    std::set<std::string> seen;
    for (const _guildMemInfo& m : heard.memberRows) seen.insert(m.lastOnlineText);
    EXPECT_EQ(seen, (std::set<std::string>{"Online", "2 h ago", "6 h ago", "Yesterday", "Long ago"}));
    // No request for a damage ranking was made: the manager builds it from the same member reply,
    // one row for each of the seven members.
    EXPECT_EQ(heard.damageRows.size(), 7u);
    EXPECT_EQ(heard.myRank, 1);  // nobody has fought: the order of the members
    EXPECT_EQ(sent(6002).front(), "6002 PageIndex=0 PageSize=38 GuildID=" + g.guildId);
}

TEST_F(Guilds, APlayerWithoutAGuildAsksOnlyForTheEmptyMemberList) {
    prepare(RolePreset::Fresh);
    guilds()->setGuildID("");
    ASSERT_TRUE(handled(6002, 1));
    // Lets anything still under way finish, so that the empty 6005 list below means no request was
    // made, not that it was still waiting.
    drain();
    EXPECT_TRUE(sent(6005).empty());
    EXPECT_EQ(sent(6002).front(), "6002 PageIndex=0 PageSize=38 GuildID=");
    EXPECT_TRUE(heard.memberRows.empty());
    EXPECT_EQ(toast(), "");

    // Another guild's id is no way in, and the refusal changes nothing.
    const int members = guilds()->getMyGuildData().members;
    guilds()->setGuildID("1");
    ASSERT_TRUE(handled(6005, 1));
    EXPECT_EQ(toast(), "You are not a member of that guild.");
    EXPECT_EQ(guilds()->getMyGuildData().members, members);
}

TEST_F(Guilds, TheSummaryThatOpenedTheWorldCountsAndLaterOnesAreFollowed) {
    prepare(RolePreset::Fresh);
    roleMger::getInstance()->getLpData().guildId = "17";
    // The role summary can be read before the manager starts, so init() has to take the id from
    // the role manager itself; the news of that reading is already past. It takes the id without
    // asking for the guild's data.
    guilds()->init();
    EXPECT_TRUE(guilds()->hasGuild());  // the world asks for the guild skills at once
    EXPECT_EQ(guilds()->getGuildID(), "17");
    drain();
    EXPECT_TRUE(sent(6005).empty());

    roleMger::getInstance()->getLpData().guildId = "";
    // Later summaries reach the manager through this signal. An id that has become empty ends the
    // membership and asks for the member list again, but sends no 6005.
    roleMger::getInstance()->news.guildRead.emit();
    EXPECT_FALSE(guilds()->hasGuild());
    ASSERT_TRUE(handled(6002, 1));
    EXPECT_TRUE(sent(6005).empty());
}

TEST_F(Guilds, TheListTheRankingAndTheSearch) {
    enterAsVeteran();
    guilds()->sendGuildList();
    ASSERT_TRUE(handled(6001, 1));
    ASSERT_EQ(heard.listed.size(), 7u);  // six made-up guilds and the veteran's
    EXPECT_EQ(heard.listed[0].name, "Gilded Dawn");
    EXPECT_EQ(heard.listed[0].thirdText, "Aldric");
    EXPECT_EQ(heard.listed[1].name, "Silver Lanterns");
    EXPECT_EQ(heard.listed[1].members, 4);
    EXPECT_EQ(guilds()->getPageCount(), 1);
    // Refreshing turns to the next page and wraps round after the last.
    guilds()->refreshList();  // one page: the first again
    ASSERT_TRUE(handled(6001, 2));
    EXPECT_EQ(sent(6001).back(), "6001 PageIndex=1 PageSize=7 IsSort=0");

    // The ranking uses the same command as the list, so this is the third 6001 reply, and it
    // arrives as rankRead instead of listRead.
    guilds()->sendGuildRank(true);
    ASSERT_TRUE(handled(6001, 3));
    ASSERT_EQ(heard.ranked.size(), 7u);
    EXPECT_EQ(heard.ranked[0].rank, 1);
    EXPECT_EQ(heard.ranked[6].rank, 7);

    // The search ignores case, and its single hit is delivered through the same news as the list.
    guilds()->searchGuild("iron oath");
    ASSERT_TRUE(handled(6003, 1));
    ASSERT_EQ(heard.listed.size(), 1u);
    EXPECT_EQ(heard.listed[0].name, "Iron Oath");
    EXPECT_EQ(heard.listed[0].secondText, "Steel and honour");
    guilds()->searchGuild("Nobody's Guild");
    ASSERT_TRUE(handled(6003, 2));
    EXPECT_EQ(toast(), "No guild of that name was found.");
    // A failed search leaves the rows on show alone: this is still the hit from the search before.
    EXPECT_EQ(heard.listed.size(), 1u);

    clearToasts();
    guilds()->searchGuild("");
    EXPECT_EQ(toast(), "Type the name of the guild you are looking for.");
    drain();
    // Still the two earlier searches: an empty name is turned down by the client before anything
    // is sent.
    EXPECT_EQ(sent(6003).size(), 2u);
}

TEST_F(Guilds, TheRankingIsSortedAndTheKindDecidesTheScreen) {
    // Sent without a request before it, so the kind must come from the reply: the leading 1 makes
    // it a ranking. Then follow the page count, 3, and the number of records.
    server::Reply r;
    r.putInt(1);
    r.putInt(3);
    r.putInt(99);  // more than there are
    // Deliberately out of order, to show that the manager sorts by rank and does not trust the
    // order of arrival.
    for (int rank : {3, 1, 2})
        r.record([&] {
            r.putInt(rank);
            r.putString("g" + std::to_string(rank));
            r.putString("Guild " + std::to_string(rank));
            r.putInt(0);
            r.putString("");
            r.putShort(1);
            r.putShort(2);
            r.putShort(3);
        });
    dispatch(r, 6001);
    ASSERT_EQ(heard.ranked.size(), 3u);
    EXPECT_EQ(heard.ranked[0].name, "Guild 1");
    EXPECT_EQ(heard.ranked[2].name, "Guild 3");
    EXPECT_TRUE(heard.listed.empty());
    EXPECT_EQ(guilds()->getPageCount(), 3);
}

TEST_F(Guilds, TheSkillListFillsTheSevenSkills) {
    enterAsVeteran();
    guilds()->sendGuildSkillList();
    ASSERT_TRUE(handled(6201, 1));
    // Each value is the skill's base number plus its level: 10003 is the first skill at level 3,
    // and 40000 is the fourth, not yet learned.
    EXPECT_EQ(guilds()->getSkillValues(), (std::vector<int>{10003, 20002, 30001, 40000, 50002, 60001, 70002}));
    EXPECT_EQ(guilds()->getGoldSkill(kGoldCoinPurchase), "+30%");
    EXPECT_EQ(guilds()->getGoldSkill(kGoldRuneInherit), "-20%");
    EXPECT_EQ(guilds()->getGoldSkill(kGoldRefine), "-10%");  // family 7
    EXPECT_EQ(guilds()->getSkill(10003).name, "Golden Purse III");
    // A level the tables do not hold gives an empty skill with id 0 instead of failing.
    EXPECT_EQ(guilds()->getSkill(10006).id, 0);

    // A slot outside 1 to 7 is ignored; a damaged count stops at the records present.
    server::Reply r;
    r.putInt(50);
    // Each record is base number, level and slot, the slot counted from 1. So {40000, 5, 4} puts
    // 40005 at index 3, while slot 8 would fall outside the seven and must not lengthen the list.
    for (const auto& skill : {std::tuple{40000, 5, 4}, std::tuple{80000, 1, 8}})
        r.record([&] {
            r.putInt(std::get<0>(skill));
            r.putInt(std::get<1>(skill));
            r.putInt(std::get<2>(skill));
        });
    dispatch(r, 6201);
    EXPECT_EQ(guilds()->getSkillValues()[3], 40005);
    EXPECT_EQ(guilds()->getSkillValues().size(), 7u);

    guilds()->init();
    EXPECT_EQ(guilds()->getGoldSkill(kGoldCoinPurchase), "");  // a new visit starts at level 0
}

TEST_F(Guilds, TheBossCountdownFollowsTheStartAcrossMidnightAndStopsAtZero) {
    prepare(RolePreset::Fresh);
    guilds()->setGuildID("42");  // the server refuses what this asks: the replies below are made here
    server::Reply running = myGuildReply("2026/5/1 11:58:20");
    dispatch(running, 6005);
    EXPECT_TRUE(guilds()->isBossAtk());
    EXPECT_EQ(heard.digits, (std::array<int, 6>{0, 3, 5, 8, 2, 0}));
    EXPECT_EQ(guilds()->getBossAttack().contribution, 1400);
    EXPECT_EQ(guilds()->getFlag1(), 11);
    EXPECT_EQ(guilds()->getWarValue2(), 8);
    EXPECT_EQ(guilds()->getMyGuildData().announcement, "<b>hello</b>");  // kept raw

    // The first tick refreshes at once; then one second a tick.
    guilds()->update();
    // Read after the first tick, whose immediate refresh would otherwise be counted as the push
    // for the second that follows.
    const int pushes = heard.bossPushes;
    ++wall;
    guilds()->update();
    EXPECT_EQ(heard.bossPushes, pushes + 1);
    // 14299 seconds are left, one fewer than before.
    EXPECT_EQ(heard.digits, (std::array<int, 6>{0, 3, 5, 8, 1, 9}));

    ServerTime::getInstance().setTime("2026-05-02 00:30");
    wall = 1'000'000'080;  // on a whole minute again
    server::Reply pastMidnight = myGuildReply("2026/5/1 23:00:00");
    dispatch(pastMidnight, 6005);
    // From 23:00 to 0:30 is 90 minutes, so 2 h 30 min remain. Subtracting times of day without
    // their dates would give a negative span and show the full four hours.
    EXPECT_EQ(heard.digits, (std::array<int, 6>{0, 2, 3, 0, 0, 0}));

    // A fight reported running past its four hours shows zeros and asks the server once a minute, not every second.
    server::Reply over = myGuildReply("2026/5/1 12:00:00");
    dispatch(over, 6005);
    EXPECT_EQ(heard.digits, (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    // Requests already under way are finished before the baseline is taken, so they are not
    // charged to the ticks below.
    drain();
    const std::size_t asked = sent(6002).size();
    // Thirty seconds from a whole minute stay within one minute, so at most one new request may go
    // out; asking every second would make thirty.
    for (int i = 0; i < 30; ++i) {
        ++wall;
        guilds()->update();
    }
    drain();
    EXPECT_LE(sent(6002).size(), asked + 1);
}

TEST_F(Guilds, DamagedAndRefusedRepliesAndRegisteringOnce) {
    guilds()->init();  // a second start registers nothing twice
    server::Reply members;
    members.putInt(0);
    // The count claims 1000 records and one follows; reading has to stop at the one that is there.
    members.putInt(1000);
    members.record([&] {
        members.putString("5");
        members.putString("Ilse");
        members.putShort(20);
        for (int v : {300, 1, 2, 3}) members.putInt(v);
        members.putShort(3);
        members.putInt(10);
        members.putInt(20);
        members.putString("");
        members.putInt(9);  // an online kind without a text
        members.putInt(0);
        members.putInt(0);
    });
    dispatch(members, 6002);
    ASSERT_EQ(heard.memberRows.size(), 1u);
    EXPECT_EQ(heard.memberRows[0].lastOnlineText, "");
    EXPECT_EQ(heard.damageRows[0].share, 0.0f);  // no boss: no share
    // Emptied so that the refused reply and the failed request below would show if either
    // delivered rows.
    heard.memberRows.clear();

    server::Reply refused;
    refused.fail(3, "The guild hall is closed.");
    dispatch(refused, 6002);
    dispatchFailure(6005);
    EXPECT_EQ(toast(), "The guild hall is closed.");
    EXPECT_TRUE(heard.memberRows.empty());

    guilds()->shutdown();
    guilds()->shutdown();
    // The very reply that gave a row above now reaches nobody: shutdown() has taken the handlers
    // away, and calling it twice does no harm.
    dispatch(members, 6002);
    EXPECT_TRUE(heard.memberRows.empty());
}

}  // namespace
