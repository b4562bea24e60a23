// The guild's actions against the stand-in server: the positions that the client and the server both check, the
// flag's numbers and a refused save, the economy's guards and what its replies keep, and the world-cup bracket.
#include "SocialWorld.h"
#include "foundation/ServerTime.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "server/items/RoleStore.h"
#include "server/social/guild/GuildStore.h"
#include "social/guild/GuildMgr.h"
#include "social/guild/GuildWire.h"

#include <gtest/gtest.h>

namespace {

using namespace social_test;
using server::items::RolePreset;

TEST(GuildFlags, TheNumbersAndTheDefaultFlag) {
    using Cells = std::array<int, 11>;
    const Cells defaults{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 4};
    struct Case {
        int parts, picture;
        Cells cells;
    };
    const Case cases[] = {
        {0, 0, defaults},           // never saved
        {111111111, 10, defaults},  // the picture's number must pass 10
        {111111111, 11, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {123456789, 35, {1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 5}},
        {111111111, 124, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 4}},  // three digits: the last two count
    };
    for (const Case& c : cases) EXPECT_EQ(guild::decodeFlag(c.parts, c.picture), c.cells) << c.parts;
    const guild::FlagNumbers again = guild::encodeFlag({1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 5});
    EXPECT_EQ(again.parts, 123456789);
    EXPECT_EQ(again.picture, 35);
    EXPECT_EQ(guild::encodeFlag(defaults).parts, 111111111);
    EXPECT_EQ(guild::encodeFlag(defaults).picture, 24);
}

TEST(GuildRules, BuildingPricesStayWithinTheirTables) {
    EXPECT_EQ(GuildMgr::academyPrice(7), 5400);
    EXPECT_EQ(GuildMgr::academyPrice(20), -1);
    EXPECT_EQ(GuildMgr::academyPrice(-1), -1);  // a damaged level is no index
    EXPECT_EQ(GuildMgr::shopPrice(0), 900);
    EXPECT_EQ(GuildMgr::shopPrice(10), -1);
}

class GuildActions : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        ServerTime::getInstance().setTime("2026-05-01 12:00");
        guilds()->init();
    }
    void TearDown() override {
        guilds()->shutdown();
        guilds()->setGuildID("");
        SocialWorld::TearDown();
    }
    static GuildMgr* guilds() { return GuildMgr::getInstance(); }

    // The veteran, leader of its own guild, with the guild read.
    void enterAsVeteran() {
        prepare(RolePreset::Veteran);
        ASSERT_TRUE(readSummary());
        inDb([&](server::Database& db) {
            guildId = std::to_string(db.queryInt("SELECT guild FROM guild_members WHERE uid = 7").value_or(0));
        });
        watch({6002, 6005});
        guilds()->setGuildID(guildId);
        ASSERT_TRUE(handled(6002, 1));
        settle();
    }
    // Every reply that is due has been handled.
    void settle() {
        for (int i = 0; i < kSettleRounds; ++i) drain();
    }
    static constexpr int kSettleRounds = 6;
    int position(std::int64_t uid) {
        int p = 0;
        inDb([&](server::Database& db) {
            p = static_cast<int>(
                db.queryInt("SELECT position FROM guild_members WHERE uid = " + std::to_string(uid)).value_or(0));
        });
        return p;
    }
    // A member of the guild with that position other than the player.
    std::int64_t memberAt(int wanted) {
        std::int64_t uid = 0;
        inDb([&](server::Database& db) {
            uid = db.queryInt("SELECT uid FROM guild_members WHERE guild = " + guildId +
                              " AND uid <> 7 AND position = " + std::to_string(wanted) + " ORDER BY uid")
                      .value_or(0);
        });
        return uid;
    }
    // Sent as it is, past the client's own guards.
    void sendRaw(int command, const std::string& field, const std::string& value) {
        CNetWriter::resetDataNoRefCount();
        CNetWriter::writeString(field.c_str(), value.c_str());
        HttpUrl::getInstance()->sendMesg(command, 15);
    }

    std::string guildId;
};

TEST_F(GuildActions, TheLeaderAppointsAndDemotesAndTheServerHoldsTheOthersBack) {
    enterAsVeteran();
    const std::int64_t member = memberAt(guild::kPositionMember);
    ASSERT_NE(member, 0);
    guilds()->commandSb(std::to_string(member));
    ASSERT_TRUE(handled(6021, 1));
    EXPECT_EQ(position(member), guild::kPositionSecond);
    guilds()->commandSb(std::to_string(member));
    ASSERT_TRUE(handled(6021, 2));
    EXPECT_EQ(position(member), guild::kPositionMember);

    // As a vice leader the client says no at once, and a request sent all the same is refused by the server.
    inDb([&](server::Database& db) { db.exec("UPDATE guild_members SET position = 2 WHERE uid = 7"); });
    guilds()->sendMyGuildinfo();
    settle();
    clearToasts();
    guilds()->commandSb(std::to_string(member));
    EXPECT_EQ(toast(), "Only the leader or a vice leader may do that.");
    drain();
    EXPECT_EQ(sent(6021).size(), 2u);
    clearToasts();
    sendRaw(6021, "MemberID", std::to_string(member));
    ASSERT_TRUE(handled(6021, 3));
    EXPECT_EQ(toast(), "Only the leader may do that.");
    EXPECT_EQ(position(member), guild::kPositionMember);

    // A vice leader may expel a member, not another vice leader; nobody expels someone of another guild.
    const std::int64_t second = memberAt(guild::kPositionSecond);
    ASSERT_NE(second, 0);
    guilds()->fireSb(std::to_string(second));
    ASSERT_TRUE(handled(6018, 1));
    EXPECT_EQ(position(second), guild::kPositionSecond);
    clearToasts();
    guilds()->fireSb("1");
    ASSERT_TRUE(handled(6018, 2));
    EXPECT_EQ(toast(), "That player is not in your guild.");
    guilds()->fireSb(std::to_string(member));
    ASSERT_TRUE(handled(6018, 3));
    EXPECT_EQ(position(member), 0);
}

TEST_F(GuildActions, OnlyTheLeadersFlagIsSentAndTheServersComesBack) {
    enterAsVeteran();
    const _GuildFlag before = guilds()->getFlag();
    _GuildFlag drawn;
    drawn.cells = {2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 6};

    inDb([&](server::Database& db) { db.exec("UPDATE guild_members SET position = 3 WHERE uid = 7"); });
    guilds()->sendMyGuildinfo();
    settle();
    clearToasts();
    guilds()->saveFlag(drawn);
    EXPECT_EQ(toast(), "Only the leader or a vice leader may do that.");
    EXPECT_EQ(guilds()->getFlag(), drawn);  // kept here, unsent
    drain();
    EXPECT_TRUE(sent(6009).empty());
    guilds()->sendMyGuildinfo();
    settle();
    EXPECT_EQ(guilds()->getFlag(), before);  // the server's again

    inDb([&](server::Database& db) { db.exec("UPDATE guild_members SET position = 1 WHERE uid = 7"); });
    guilds()->sendMyGuildinfo();
    settle();
    guilds()->saveFlag(drawn);
    EXPECT_EQ(guilds()->getFlag(), drawn);
    ASSERT_TRUE(handled(6009, 1));
    settle();
    EXPECT_EQ(guilds()->getFlag(), drawn);  // the server's numbers now

    // A colour the cloth has not is refused; the flag on show goes back to the server's.
    _GuildFlag bad = drawn;
    bad.cells[0] = 0;
    clearToasts();
    guilds()->saveFlag(bad);
    ASSERT_TRUE(handled(6009, 2));
    EXPECT_EQ(toast(), "That setting is not allowed.");
    EXPECT_EQ(guilds()->getFlag(), drawn);
}

TEST_F(GuildActions, DonationsBuildingsAndTheWarKeepWhatTheyChange) {
    enterAsVeteran();
    const int funds = guilds()->getFunds();

    // The price first, then the VIP level.
    roleMger::getInstance()->setAtrr(kAttrVip, 1);
    clearToasts();
    guilds()->sendJuanxian(2);
    EXPECT_EQ(toast(), "Donating 40 diamonds needs VIP 2.");
    drain();
    EXPECT_TRUE(sent(6204).empty());
    roleMger::getInstance()->setAtrr(kAttrVip, 8);
    const int diamonds = roleMger::getInstance()->getAtrr(kAttrDiamonds);
    guilds()->sendJuanxian(2);
    ASSERT_TRUE(handled(6204, 1));
    EXPECT_EQ(guilds()->getFunds(), funds + 400);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), diamonds - 40);

    const int academy = guilds()->getAcademyLevel();
    guilds()->sendUpLvl(guild::kBuildingAcademy);
    ASSERT_TRUE(handled(6202, 1));
    EXPECT_EQ(guilds()->getAcademyLevel(), academy + 1);
    EXPECT_EQ(guilds()->getFunds(), funds + 400 - GuildMgr::academyPrice(academy));

    // The war's cheer is kept, so that the war screen opened again shows it.
    guilds()->sendGUWU();
    ASSERT_TRUE(handled(6401, 1));
    EXPECT_EQ(guilds()->getWarValue1(), 1);
    EXPECT_EQ(guilds()->getWarValue2(), 1);
    guilds()->sendMyGuildinfo();
    settle();
    EXPECT_EQ(guilds()->getWarValue1(), 1);
}

TEST_F(GuildActions, AMemberAboveVipOneFightsTheBossWithoutJoining) {
    enterAsVeteran();
    constexpr std::int64_t kFriend = 9001;  // a player of flesh and blood, not one of the townsfolk
    inDb([&](server::Database& db) {
        server::items::prepareRole(db, kFriend, RolePreset::Fresh, "Brenna", 2, 1);
        server::items::RoleRow role = server::items::requireRole(db, kFriend);
        role.vip = 2;
        server::items::saveRole(db, role);
        server::guild::addMember(db, std::stoll(guildId), kFriend, guild::kPositionMember, 0, 0, 0);
    });
    guilds()->sendOpenBoss();
    ASSERT_TRUE(handled(6101, 1));
    bool joined = false;
    inDb([&](server::Database& db) {
        joined =
            db.queryInt("SELECT boss_joined FROM guild_members WHERE uid = " + std::to_string(kFriend)).value_or(0) !=
            0;
    });
    EXPECT_TRUE(joined);
}

TEST_F(GuildActions, SigningInOnceADayAndLeaving) {
    enterAsVeteran();
    const int coins = roleMger::getInstance()->getAtrr(kAttrCoins);
    guilds()->sendSign();
    ASSERT_TRUE(handled(6012, 1));
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrCoins), coins + 1000 + 200 * 8);
    clearToasts();
    guilds()->sendSign();
    ASSERT_TRUE(handled(6012, 2));
    EXPECT_EQ(toast(), "You have signed in today already.");

    clearToasts();
    guilds()->leaveGuild();  // the leader stays
    EXPECT_EQ(toast(), "The leader cannot leave the guild. Hand the lead to a vice leader first.");
    drain();
    EXPECT_TRUE(sent(6010).empty());

    inDb([&](server::Database& db) { db.exec("UPDATE guild_members SET position = 3 WHERE uid = 7"); });
    guilds()->sendMyGuildinfo();
    settle();
    guilds()->leaveGuild();
    ASSERT_TRUE(handled(6010, 1));
    EXPECT_EQ(position(7), 0);
    ASSERT_TRUE(readSummary());
    EXPECT_FALSE(guilds()->hasGuild());
}

TEST_F(GuildActions, TheWorldCupBracketFollowsTheGuildsStrength) {
    enterAsVeteran();
    _WorldCupData heard;
    struct Ear : Trackable {
        _WorldCupData* into = nullptr;
        void on(const _WorldCupData& cup) { *into = cup; }
    } ear;
    ear.into = &heard;
    guilds()->news.worldCupRead.connect(&ear, &Ear::on);
    guilds()->sendWorldCup();
    ASSERT_TRUE(handled(6403, 1));
    ASSERT_EQ(heard.entries.size(), 7u);
    EXPECT_EQ(heard.entries[0].caption, "Gilded Dawn");  // the strongest in the first place
    EXPECT_EQ(heard.entries[0].tier, 5);
    EXPECT_EQ(heard.championName, "Aldric");
    EXPECT_EQ(heard.state, 5);
    EXPECT_EQ(heard.entries[1].tier, 1);             // beaten in the first round by its neighbour
    EXPECT_EQ(heard.entries[6].tier, 2);             // no rival: goes on by itself
    EXPECT_NE(heard.entries[1].flag, _GuildFlag{});  // a made-up guild's own flag
}

}  // namespace

namespace {

TEST_F(GuildActions, FoundingAGuildIsCheckedOnBothSides) {
    prepare(RolePreset::Fresh);
    ASSERT_TRUE(readSummary());
    clearToasts();
    guilds()->createGuild("Night Owls");  // level 1: the level is told before anything else
    EXPECT_EQ(toast(), "You need level 18 to found a guild.");
    inDb([&](server::Database& db) { db.exec("UPDATE roles SET level = 18, diamonds = 300 WHERE uid = 7"); });
    ASSERT_TRUE(readSummary());
    clearToasts();
    guilds()->createGuild("");
    EXPECT_EQ(toast(), "Type a name for your guild.");
    drain();
    EXPECT_TRUE(sent(6017).empty());

    // Names the server will not take: too long, and one that a guild has already (in any case).
    const std::pair<std::string, std::string> refused[] = {
        {std::string(17, 'a'), "A guild name has 1 to 16 characters."},
        {"silver lanterns", "A guild of that name exists already."},
    };
    int replies = 0;
    for (const auto& [name, why] : refused) {
        clearToasts();
        guilds()->createGuild(name);
        ASSERT_TRUE(handled(6017, ++replies));
        EXPECT_EQ(toast(), why) << name;
        EXPECT_FALSE(guilds()->hasGuild());
    }
    guilds()->createGuild("Night Owls");
    ASSERT_TRUE(handled(6017, ++replies));
    settle();
    EXPECT_TRUE(guilds()->hasGuild());
    EXPECT_EQ(guilds()->getMyGuildData().guildText, "Night Owls");
    EXPECT_EQ(guilds()->getPosition(), guild::kPositionLeader);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 0);
}

}  // namespace
