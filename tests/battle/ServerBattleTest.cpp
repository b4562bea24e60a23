// The stand-in server's battles: the same seed gives the same battle, the records are whole and use every kind of
// step the log tells, better equipment wins more, and a newcomer's first minutes bring a level and a piece.
#include "BattleFixture.h"
#include "server/battle/Fight.h"
#include "server/core/Sessions.h"
#include "server/items/Catalogue.h"
#include "server/items/RoleStats.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

using namespace battle_test;
using namespace server::battle;

std::string describe(const FightResult& result) {
    std::ostringstream out;
    out << result.attackersWon;
    for (const Step& s : result.steps) {
        out << '|' << s.turn << ',' << s.actorSide << s.actorPosition << ',' << s.skillId << ',' << s.actorHp;
        for (const TargetHit& t : s.targets) out << ';' << t.side << t.position << ',' << t.damage << ',' << t.hp;
    }
    return out.str();
}

Fighter fighter(int id, int level, int hp, int damage, std::array<int, 4> skills = {}) {
    Fighter f;
    f.id = id;
    f.name = "F" + std::to_string(id);
    f.level = level;
    f.hp = hp;
    f.mp = 120;
    f.minDamage = damage * 8 / 10;
    f.maxDamage = damage;
    f.armour = 20;
    f.block = 40;
    f.critical = 60;
    f.accuracy = 30;
    f.skills = skills;
    return f;
}

TEST(ServerFight, TheSameSeedGivesTheSameBattle) {
    const std::vector<Fighter> ours = {fighter(20001, 10, 400, 40, {1010101, 1010401, 0, 0})};
    const std::vector<Fighter> theirs = {fighter(11, 10, 300, 30), fighter(12, 10, 300, 30)};
    std::mt19937_64 a(42), b(42), c(43);
    const std::string first = describe(fight(ours, theirs, a));
    EXPECT_EQ(first, describe(fight(ours, theirs, b)));
    EXPECT_NE(first, describe(fight(ours, theirs, c)));
}

// Over a season of fights with a full skill order every kind of step and effect shows up.
TEST(ServerFight, TheStepsUseEveryKindThatTheLogTells) {
    std::set<std::string> seen;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        std::vector<Fighter> ours = {fighter(20001, 60, 900, 60, {1010301, 1012101, 1010401, 1022401}),
                                     fighter(30001, 60, 700, 45, {1012301, 1000001, 0, 0})};
        ours[1].position = 1;
        std::vector<Fighter> theirs = {fighter(11, 60, 900, 50), fighter(12, 60, 900, 50, {1012201, 0, 0, 0})};
        theirs[1].position = 1;
        std::mt19937_64 random(seed);
        for (const Step& s : fight(ours, theirs, random).steps) {
            seen.insert(s.skillId == 0 ? "plain" : "skill");
            seen.insert("kind " + std::to_string(s.attackKind));
            if (s.trigger != 0) seen.insert("step trigger " + std::to_string(s.trigger));
            for (const Buff& b : s.buffs) seen.insert("buff " + std::to_string(b.type));
            for (const TargetHit& t : s.targets) {
                if (t.critical) seen.insert("critical");
                if (t.missed) seen.insert("missed");
                if (t.reflected > 0) seen.insert("reflected");
                if (t.trigger != 0) seen.insert("trigger " + std::to_string(t.trigger));
                if (t.side == s.actorSide) seen.insert("own side");
            }
        }
    }
    for (const char* kind :
         {"plain", "skill", "kind 1", "kind 2", "kind 4", "step trigger 41", "buff 16", "buff 17", "buff 18", "buff 23",
          "critical", "missed", "reflected", "trigger 24", "trigger 30", "trigger 32", "trigger 57", "own side"})
        EXPECT_TRUE(seen.count(kind)) << kind;
}

class ServerBattle : public BattleFixture {
protected:
    // Wins out of `fights` against a map's monsters for the hero as it stands, without the mercenaries that a role
    // deploys, so that only the hero's own equipment counts.
    int winsOn(int map, int fights) {
        int wins = 0;
        stand->transact([&](server::Database& db) {
            const std::vector<Fighter> party = {partyOf(db, kPlayer).front()};
            for (int seed = 0; seed < fights; ++seed) {
                std::mt19937_64 random(static_cast<std::uint64_t>(seed));
                wins += fight(party, monstersOf(map, false, 0, random), random).attackersWon ? 1 : 0;
            }
        });
        return wins;
    }
};

TEST_F(ServerBattle, BetterEquipmentWinsMore) {
    prepare(server::items::RolePreset::Fresh);
    stand->transact([](server::Database& db) {
        server::items::RoleRow role = server::items::requireRole(db, kPlayer);
        role.level = 20;
        server::items::saveRole(db, role);
        // The hero alone: a mercenary grows with it and would win most battles by itself.
        db.prepare("UPDATE mercenaries SET deployed = 0 WHERE uid = ?").bind(1, kPlayer).run();
    });
    const int plain = winsOn(12, 100);
    stand->transact([](server::Database& db) {
        for (int position = 1; position <= 10; ++position) {
            const server::items::ItemType* type = server::items::equipmentFor(position, position <= 2 ? 1 : 0, 20);
            if (!type) continue;
            server::items::ItemRow piece;
            piece.type = type->id;
            piece.quality = 4;
            piece.wearer = server::items::heroGeneralId(1);
            server::items::addItem(db, kPlayer, piece);
        }
    });
    const int equipped = winsOn(12, 100);
    EXPECT_GT(equipped, plain + 15) << plain << " against " << equipped;
}

// A record as the client reads it: every byte used, every step naming fighters of the record.
TEST_F(ServerBattle, ABattleRecordIsWhole) {
    prepare(server::items::RolePreset::Veteran);
    roleMger::getInstance()->setAtrr(kAttrGeneralId, server::items::heroGeneralId(1));
    fights()->init();
    drain();
    for (int plot : {1001, 5002, 30001}) {
        SCOPED_TRACE(plot);
        fights()->resume();
        const std::string body = ask(Command::Battle, {{"PlotNpcID", plot}, {"NanDu", 1}});
        fights()->onBattleData(stream(body).get());
        EXPECT_EQ(CNetReader::getInstance()->bytesLeft(), 0);
        ASSERT_TRUE(fights()->hasRecord());
        const _BattleData* record = &held();
        EXPECT_EQ(static_cast<int>(record->steps.size()), record->stepCount);
        EXPECT_GT(record->ours.size(), 1u);  // the deployed mercenaries fight too
        for (const process& s : record->steps) {
            const Character* actor = fights()->getCharacterData(s.actorSide, s.actorPosition);
            ASSERT_NE(actor, nullptr);
            EXPECT_EQ(actor->id, s.actorId);
            EXPECT_TRUE(s.attackKind == 1 || s.attackKind == 2 || s.attackKind == 4);
            for (const process::Target& t : s.targets) {
                EXPECT_NE(fights()->getCharacterData(t.side, t.position), nullptr);
                EXPECT_GE(t.hp, 0);
                EXPECT_LE(t.hp, t.maxHp);
            }
        }
        for (const prizeItem& p : record->prizes) EXPECT_GE(p.itemId, 1000000);
    }
}

// A newcomer on the first map for about four minutes of play.
TEST_F(ServerBattle, ANewHeroWinsGainsALevelAndAPieceInTheFirstMinutes) {
    prepare(server::items::RolePreset::Fresh);
    int wins = 0;
    for (int i = 0; i < 14; ++i) {
        stand->clock().advance(17);
        const std::string body = ask(Command::Battle, {{"PlotNpcID", 1001}});
        fights()->resume();
        fights()->onBattleData(stream(body).get());
        ASSERT_TRUE(fights()->hasRecord());
        wins += held().won ? 1 : 0;
    }
    EXPECT_GE(wins, 12);
    stand->transact([](server::Database& db) {
        const server::items::RoleRow role = server::items::requireRole(db, kPlayer);
        EXPECT_GE(role.level, 2);
        int better = 0;
        for (const server::items::ItemRow& piece : server::items::bagItems(db, kPlayer, 0))
            better += piece.quality >= 2;
        EXPECT_GE(better, 2);  // the starter kit holds one
    });
}

TEST_F(ServerBattle, MapsOpenBossByBossAndTheMedalsFollow) {
    prepare(server::items::RolePreset::Fresh);
    const auto result = [](const std::string& body) {
        CNetReader& reader = *CNetReader::getInstance();
        auto s = stream(body);
        reader.pushNetStreamEx(s.get());
        return reader.getResult();
    };
    EXPECT_NE(result(ask(Command::Battle, {{"PlotNpcID", 2001}})), 0);  // map 2 is not open
    EXPECT_NE(result(ask(Command::Battle, {{"PlotNpcID", 1007}})), 0);
    EXPECT_NE(result(ask(Command::Battle, {{"PlotNpcID", 80001}})), 0);  // the bull task waits for level 30
    stand->transact([](server::Database& db) {
        server::items::RoleRow role = server::items::requireRole(db, kPlayer);
        role.level = 12;
        server::items::saveRole(db, role);
    });
    // Until the boss falls for the first time, challenging it takes none of the day's dares.
    fights()->init();
    for (int i = 0; i < 6 && (fights()->getMedalWord(1) & 2) == 0; ++i) {
        EXPECT_EQ(result(ask(Command::Battle, {{"PlotNpcID", 1002}, {"NanDu", 0}})), 0);
        fights()->onXunzhangList(stream(ask(Command::MedalList, {})).get());
    }
    EXPECT_EQ(fights()->getMedalWord(1) & 3, 3);  // won, and the boss at difficulty 0
    EXPECT_EQ(result(ask(Command::Battle, {{"PlotNpcID", 2001}})), 0);
}

// The login's offline block: an absence after a battle is fought for the role and reported once.
TEST_F(ServerBattle, AnAbsenceIsFoughtAndReportedOnce) {
    prepare(server::items::RolePreset::Fresh);
    const auto block = [this] {
        std::string body;
        stand->transact([&](server::Database& db) {
            server::Request request;
            server::Reply reply;
            server::Sessions sessions(db, stand->clock());
            std::mt19937_64 random(7);
            server::Context c{request, reply, db, sessions, stand->clock(), random, stand->keys(), kPlayer};
            writeOfflineBlock(c, kPlayer);
            body = reply.finish(1004);
        });
        return body;
    };
    const auto present = [](const std::string& body) {
        auto s = stream(body);
        CNetReader& reader = *CNetReader::getInstance();
        reader.pushNetStreamEx(s.get());
        return reader.getInt();
    };
    EXPECT_EQ(present(block()), 0);  // never fought: nothing to report
    ask(Command::Battle, {{"PlotNpcID", 1001}});
    stand->clock().advance(60);
    EXPECT_EQ(present(block()), 0);  // a minute is no absence

    stand->clock().advance(3600);
    const std::string report = block();
    auto s = stream(report);
    CNetReader& reader = *CNetReader::getInstance();
    ASSERT_TRUE(reader.pushNetStreamEx(s.get()));
    fights()->Offline();
    EXPECT_EQ(reader.bytesLeft(), 0);
    EXPECT_TRUE(fights()->offlinePending());
    EXPECT_NE(fights()->offlineText().find("1 h 1 min 0 s"), std::string::npos);
    stand->transact([&](server::Database& db) {
        EXPECT_EQ(server::items::requireRole(db, kPlayer).exp, roleMger::getInstance()->getAtrr(kAttrExp));
        EXPECT_GE(server::items::requireRole(db, kPlayer).level, 3);
    });
    EXPECT_EQ(present(block()), 0);  // the same absence is not reported twice
}

}  // namespace
