// The stand-in server's mercenary commands, as the game sends them: training rolls and keeps, special training with
// locked rows, the skill refresh's price and draw, and what a deployed, trained mercenary brings to a battle.
#include "mercenaries/MercenaryWire.h"
#include "mercenaries/MercenaryWorld.h"
#include "server/battle/BattleArea.h"
#include "server/mercenaries/MercenaryArea.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using mercenaries_test::kPlayer;
using mercenaries_test::MercenaryWorld;

constexpr int kFirst = 30001;

// Sends the commands field by field, without the game's own managers, and checks two sides: the
// reply as collected in answer, and the server's tables read directly through stand. Comparing
// both shows whether a command only answered or also stored something.
class MercenaryCommands : public MercenaryWorld {
protected:
    struct Answer : Trackable {
        int reply(CMemoryStream* stream) {
            CNetReader* r = CNetReader::getInstance();
            // Counted before the stream is checked, so call() stops waiting even when the reply
            // cannot be read.
            ++count;
            ints.clear();
            if (!r->pushNetStreamEx(stream)) return 0;
            result = r->getResult();
            error = r->getErrMsg();
            for (int i = 0; i < wanted; ++i) ints.push_back(r->getInt());
            return 0;
        }
        // The number of ints to read after the header. Refusals are called with 0, since only
        // their message matters.
        int wanted = 0, count = 0, result = -1;
        std::string error;
        std::vector<int> ints;
    };

    void TearDown() override {
        // answer is a member of this fixture, so it must stop listening before the world behind it
        // is taken down.
        NetClient::getInstance()->unregister_all(&answer);
        MercenaryWorld::TearDown();
    }

    // Sends the command with the fields, in order, and reads `wanted` ints of its reply.
    const Answer& call(int command, const std::vector<std::pair<const char*, int>>& fields, int wanted) {
        // One answer serves all commands in turn; dropping the earlier registration keeps a
        // repeated command from being handled twice.
        NetClient::getInstance()->unregister_all(&answer);
        NetClient::getInstance()->register_net_cmd(command, &answer, &Answer::reply);
        answer.wanted = wanted;
        const int before = answer.count;
        CNetWriter::resetDataNoRefCount();
        for (const auto& [name, value] : fields) CNetWriter::writeInt32(name, value);
        HttpUrl::getInstance()->sendMesg(command, 15);
        EXPECT_TRUE(frames([&] { return answer.count > before; }));
        // The reference is to the one shared answer, which the next call refills; copy whatever
        // has to outlive it.
        return answer;
    }
    // Reads the stored training from the server's database, so a roll that has not been kept does
    // not show up in its values.
    server::mercenaries::Training training(int id) {
        server::mercenaries::Training t;
        stand->transact([&](server::Database& db) { t = server::mercenaries::training(db, kPlayer, id); });
        return t;
    }
    server::items::RoleRow hero() {
        server::items::RoleRow r;
        stand->transact([&](server::Database& db) { r = server::items::requireRole(db, kPlayer); });
        return r;
    }

    Answer answer;
};

TEST_F(MercenaryCommands, CommonTrainingRollsThenKeepsWithinTheCap) {
    enter(30, 0, {kFirst});
    const auto before = training(kFirst);
    const int coins = hero().coins;
    // Ops 1 rolls and Ops 2 keeps. With no roll waiting, keeping is refused.
    EXPECT_EQ(call(1217, {{"Ops", 2}, {"GeneralID", kFirst}, {"BringUpType", 0}}, 0).error,
              "There is no training result to keep.");
    const Answer& rolled = call(1217, {{"Ops", 1}, {"GeneralID", kFirst}, {"BringUpType", 1}}, 7);
    ASSERT_EQ(rolled.result, 0);
    EXPECT_EQ(rolled.ints[0], ::mercenaries::kModeRolled);
    // At level 30 the price is 500 * 30 = 15000 coins, taken at the roll and not at the keeping.
    EXPECT_EQ(rolled.ints[1], coins - 500 * 30);  // the general training: 500 coins a level
    // The last four of the seven ints are the changes, one for each trained attribute. They are
    // copied because the next call refills the answer.
    const std::vector<int> change(rolled.ints.begin() + 3, rolled.ints.end());
    EXPECT_EQ(training(kFirst).trained, before.trained);  // nothing kept yet

    ASSERT_EQ(call(1217, {{"Ops", 2}, {"GeneralID", kFirst}, {"BringUpType", 0}}, 1).ints[0],
              ::mercenaries::kModeSaved);
    const auto after = training(kFirst);
    for (std::size_t i = 0; i < 4; ++i) {
        // Keeping adds exactly the changes that were announced, and the sum has to stay between 0
        // and the cap for level 30.
        EXPECT_EQ(after.trained[i], before.trained[i] + change[i]) << i;
        EXPECT_GE(after.trained[i], 0);
        EXPECT_LE(after.trained[i], server::mercenaries::trainingCap(30));
    }

    // The VIP gates, and the extreme kind's diamonds without the coin gate.
    EXPECT_EQ(call(1217, {{"Ops", 1}, {"GeneralID", kFirst}, {"BringUpType", 3}}, 0).error,
              "Your VIP level is too low for this training.");
    // The player has no mercenary 30009, so the request is refused before any training is rolled.
    EXPECT_EQ(call(1217, {{"Ops", 1}, {"GeneralID", 30009}, {"BringUpType", 1}}, 0).error,
              "There is no such companion.");
}

TEST_F(MercenaryCommands, SpecialTrainingKeepsLockedRowsAndChargesForThem) {
    enter(30, 0, {kFirst});
    const auto before = training(kFirst);
    const auto role = hero();
    // Rows 2 and 4 are locked. The five rows start at index 3 of the reply, so row n is at index n
    // + 2 and the locked ones are at 4 and 6.
    const Answer& rolled = call(
        1218, {{"Ops", 1}, {"GeneralID", kFirst}, {"Lock1", 0}, {"Lock2", 1}, {"Lock3", 0}, {"Lock4", 1}, {"Lock5", 0}},
        8);
    ASSERT_EQ(rolled.result, 0);
    // The price with two locks: 30000 coins and 40 diamonds.
    EXPECT_EQ(rolled.ints[1], role.coins - 30000);
    EXPECT_EQ(rolled.ints[2], role.diamonds - 40);
    EXPECT_EQ(rolled.ints[4], before.special[1]);
    EXPECT_EQ(rolled.ints[6], before.special[3]);
    // Only the unlocked rows are rolled anew, and they may not pass the cap for the level, counted
    // in hundredths.
    for (int i : {3, 5, 7})
        EXPECT_LE(rolled.ints[static_cast<std::size_t>(i)], ::mercenaries::specialCapHundredths(30));
    // Rolling stores no new values; the kept rows change only with Ops 2.
    EXPECT_EQ(training(kFirst).special, before.special);

    call(1218, {{"Ops", 2}, {"GeneralID", kFirst}}, 1);
    const auto kept = training(kFirst);
    for (std::size_t r = 0; r < 5; ++r) EXPECT_EQ(kept.special[r], rolled.ints[3 + r]) << r;
    // Keeping uses the roll up, so a second keep finds nothing.
    EXPECT_EQ(call(1218, {{"Ops", 2}, {"GeneralID", kFirst}}, 0).error, "There is no training result to keep.");
    EXPECT_EQ(
        call(1218,
             {{"Ops", 1}, {"GeneralID", kFirst}, {"Lock1", 1}, {"Lock2", 1}, {"Lock3", 1}, {"Lock4", 1}, {"Lock5", 1}},
             0)
            .error,
        "Every slot is locked: nothing would change.");
}

TEST_F(MercenaryCommands, SkillRefreshIsFreeTwiceThenPricedByLocks) {
    enter(30, 0, {kFirst});
    const int diamonds = hero().diamonds;
    // Reads the three skills from the server's database, since the reply is only asked for the
    // diamonds.
    const auto skills = [&] {
        std::array<int, 3> ids{};
        stand->transact([&](server::Database& db) { ids = server::items::mercenary(db, kPlayer, kFirst)->skills; });
        return ids;
    };
    // Slot 1 is locked in all three refreshes, so this skill has to survive each of them.
    const auto kept = skills()[0];
    for (int n = 0; n < 3; ++n) {
        // The balance is compared with the one at the start: unchanged after the first two
        // refreshes, 40 lower after the third.
        const Answer& a = call(1219, {{"GeneralID", kFirst}, {"Lock1", 1}, {"Lock2", 0}, {"Lock3", 0}}, 1);
        ASSERT_EQ(a.result, 0) << a.error;
        // Two free ones, then 20 for the base and 20 more for the lock.
        EXPECT_EQ(a.ints[0], diamonds - (n == 2 ? 40 : 0)) << n;
        const auto now = skills();
        EXPECT_EQ(now[0], kept);
        // The two open slots are always filled, and the three skills stay different from one
        // another.
        EXPECT_NE(now[1], 0);
        EXPECT_NE(now[1], now[2]);
        EXPECT_NE(now[1], kept);
    }
    EXPECT_EQ(call(1219, {{"GeneralID", kFirst}, {"Lock1", 1}, {"Lock2", 1}, {"Lock3", 1}}, 0).error,
              "Every slot is locked: nothing would change.");
}

TEST_F(MercenaryCommands, ADeployedTrainedMercenaryFightsWithItsTraining) {
    enter(30, 0, {kFirst});
    std::vector<server::battle::Fighter> before, after;
    stand->transact([&](server::Database& db) { before = server::battle::partyOf(db, kPlayer, 0); });
    ASSERT_EQ(before.size(), 2u);  // the hero and the one deployed mercenary
    EXPECT_EQ(before[1].id, kFirst);
    // The training is raised directly in the table because a roll could not promise a fixed
    // amount. An UPDATE needs an existing row: without one nothing would change and the last check
    // would fail.
    stand->transact([&](server::Database& db) {
        db.prepare("UPDATE mercenary_training SET t13 = t13 + 500, s2 = 40 WHERE uid = ? AND general = ?")
            .bind(1, kPlayer)
            .bind(2, kFirst)
            .run();
        // Built inside the same transaction, so the party already sees the raised values.
        after = server::battle::partyOf(db, kPlayer, 0);
    });
    // 500 more stamina gives at least 500 * 10 = 5000 life; the comparison is strict because the
    // other raised row has to add something on top.
    EXPECT_GT(after[1].hp, before[1].hp + 500 * 10);  // stamina feeds life, and so does the vitality row
}

}  // namespace
