// The battle manager: what a battle request asks for and what its reply is booked on, damaged and refused battle
// replies, the one held record and the log.
#include "BattleFixture.h"
#include "items/CountMgr.h"
#include "mercenaries/CardMgr.h"
#include "server/social/Townsfolk.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace battle_test;
using server::Reply;

// The same id serves as the role's general, as the player's own fighter in the built reply and as
// the fighter acting in its step, so the three agree.
constexpr int kHero = 20001;

// Runs each test with the hero and map 1 already set. Map 1 is therefore the map a plain battle
// request is booked on, unless a test replaces the current-map hook.
class Manager : public BattleFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, so the two attributes below are written on top of what it
        // prepares.
        BattleFixture::SetUp();
        roleMger::getInstance()->setAtrr(kAttrGeneralId, kHero);
        roleMger::getInstance()->setAtrr(kAttrMapId, 1);
    }
    int requestsOf(int command) {
        int n = 0;
        // rfind with position 0 matches only at the start of the text, so "4004 1002 1" counts for
        // 4004 while a 4004 further along in a request does not.
        for (const std::string& r : battleRequests()) n += r.rfind(std::to_string(command), 0) == 0 ? 1 : 0;
        return n;
    }
};

// The parts of a 4004 reply, in wire order, each with a count that a test may damage.
struct BattleReply {
    // The counts are written exactly as given, but at most one record follows each. A count of 5
    // therefore announces five and delivers one, and 0 or a negative number delivers none.
    int prizeCount = 1;
    // Replaced by 5 in the faulty prize test, where this one field is enough to make the manager
    // drop the whole record.
    int prizeId = 1100001;
    int oursCount = 1;
    int enemyCount = 1;
    int stepCount = 1;
    int targetCount = 1;
    std::string heroName = "Aldric";
    bool cutAfterCounts = false;  // the data ends right after the damaged count

    // Builds the complete reply. The order of the put calls is the wire format itself, so a field
    // added or moved here must match the order in which the manager reads.
    std::string body() const {
        Reply r;
        r.putShort(1);
        r.putInt(777);  // experience now
        r.putInt(555);  // coins now
        r.putInt(1);
        r.putInt(prizeCount);
        // Stops straight after the damaged count, leaving no bytes at all behind the INT_MAX
        // prizes that were announced.
        if (prizeCount == INT_MAX && cutAfterCounts) return r.finish(4004);
        for (int i = 0; i < std::min(prizeCount, 1); ++i)
            r.record([&] {
                r.putString("Iron Helm");
                r.putInt(prizeId);
                r.putShort(2);
                r.putInt(1);
                r.putInt(40);
            });
        // Own fighters go before enemies, so a damaged count of own fighters also tests whether
        // the enemy list behind it is still found.
        fighters(r, oursCount, kHero, heroName);
        fighters(r, enemyCount, 11, "Moss Goblin");
        r.putInt(stepCount);
        // By now the prizes and both fighter lists are written, so a cut here costs the steps and
        // the closing fields only.
        if (stepCount == INT_MAX && cutAfterCounts) return r.finish(4004);
        for (int i = 0; i < std::min(stepCount, 1); ++i)
            r.record([&] {
                r.putInt(1);
                r.putInt(kHero);
                r.putInt(100);
                r.putInt(20);
                r.putInt(0);
                r.putShort(1);
                r.putShort(0);
                r.putShort(0);
                r.putInt(0);
                r.putInt(0);  // no buffs
                // This count sits inside the step's own record. A reader that stops at the end of
                // that record still finds the closing fields in place, even after a count of
                // INT_MAX.
                r.putInt(targetCount);
                for (int t = 0; t < std::min(targetCount, 1); ++t)
                    r.record([&] {
                        r.putInt(0);
                        r.putInt(30);
                        r.putInt(0);
                        r.putInt(12);
                        r.putShort(0);
                        r.putShort(0);
                        r.putInt(0);
                        r.putShort(0);
                        r.putShort(1);
                        r.putInt(0);
                        r.putInt(0);
                        r.putInt(42);
                    });
                r.putInt(100);
            });
        // The closing fields have values that are easy to tell apart: -1 is checked as the card
        // kind, 25 as the coin gain and 40 as the experience gain. A reader that has slipped by
        // one field fails those checks.
        for (int v : {0, 0, 0, -1, 0, 5000, 3, 25, 40}) r.putInt(v);
        return r.finish(4004);
    }
    // Writes one side's list. With a count of -4 it puts the -4 and no record, since min(-4, 1)
    // keeps the loop from running.
    static void fighters(Reply& r, int count, int id, const std::string& name) {
        r.putInt(count);
        for (int i = 0; i < std::min(count, 1); ++i)
            r.record([&] {
                r.putInt(id);
                r.putString(name);
                r.putShort(0);
                r.putInt(100);
                r.putInt(20);
                r.putShort(3);
            });
    }
};

TEST_F(Manager, ABattleFromTheServerIsHeldUntilReplayed) {
    prepare(server::items::RolePreset::Fresh);
    fights()->init();
    ASSERT_TRUE(handled(Command::MedalList, 1));
    // Entering the waiting state is what sends the battle request; the test makes no separate send
    // call.
    fights()->setUPTYPE(FightingMger::kWaiting);
    ASSERT_TRUE(handled(Command::Battle, 1));
    ASSERT_TRUE(fights()->hasRecord());
    // The pointer is good only while the record is held, so all reading through it is done before
    // the replay below.
    const _BattleData* record = &held();
    EXPECT_EQ(record->type, kModeMap);
    EXPECT_EQ(record->mapId, 1);
    ASSERT_FALSE(record->ours.empty());
    EXPECT_EQ(record->ours[0].kind, kFighterHero);
    EXPECT_EQ(record->ours[0].name, "Aldric");
    ASSERT_FALSE(record->enemies.empty());
    EXPECT_EQ(record->enemies[0].kind, kFighterMonster);
    EXPECT_FALSE(record->steps.empty());
    EXPECT_EQ(fights()->getMaySend(), FightingMger::kReceived);

    // Held: no second request goes out, whatever the state machine asks.
    fights()->setUPTYPE(FightingMger::kWaiting);
    // Lets outstanding traffic finish, so a wrongly sent second request would show up in the
    // comparison.
    drain();
    EXPECT_EQ(battleRequests(), (std::vector<std::string>{"4003  -", "4004 1001 -"}));

    // The replay tells every step in the log and then starts the next countdown.
    for (int i = 0; i < 3000 && fights()->hasRecord(); ++i) fights()->update(0.1f);
    // The loop also ends after 3000 ticks of 0.1 s, that is 300 s of play, so this line tells a
    // finished replay from one that is stuck.
    EXPECT_FALSE(fights()->hasRecord());
    EXPECT_EQ(fights()->getUPTYPE(), FightingMger::kSearching);
    EXPECT_TRUE(view.everShown("You meet "));
    EXPECT_TRUE(view.everShown("[1] "));
    EXPECT_NE(view.doc.find("Searching for the next battle"), std::string::npos);
}

// A boss chosen while a map battle is on its way waits for its own request, and the map battle is booked on the
// map it was asked for.
TEST_F(Manager, TheWishIsRememberedWhenTheRequestGoesOut) {
    prepare(server::items::RolePreset::Fresh);
    fights()->init();
    fights()->setUPTYPE(FightingMger::kWaiting);
    // The map request is already out, so this only changes the wish for the next one.
    fights()->attBoss(1, 1);
    battle::hooks().currentMap = [] { return 4; };  // the player moves on meanwhile
    ASSERT_TRUE(handled(Command::Battle, 1));
    ASSERT_TRUE(fights()->hasRecord());
    EXPECT_EQ(held().type, kModeMap);
    // Still 1 although the hook now answers 4: the map is taken from the moment of asking, not
    // from the moment of the reply.
    EXPECT_EQ(held().mapId, 1);
    // The boss wish has to survive the map battle's reply, or the player's choice would be lost.
    EXPECT_EQ(fights()->getMode(), kModeBoss);
    EXPECT_EQ(fights()->getDifficulty(), 1);

    // Coming back from the background reports the held record's prizes at once and counts the next interval down.
    int reported = 0;
    // The comparison adds 1 for a map record and 0 for any other, so a total of 1 shows both the
    // right record and a single report.
    battle::hooks().showPrizeItem = [&](const _BattleData& record) { reported += record.type == kModeMap; };
    fights()->resume();
    EXPECT_EQ(reported, 1);
    EXPECT_FALSE(fights()->hasRecord());
    EXPECT_FLOAT_EQ(fights()->getSearchCountdown(), fights()->getNextInterval());
    fights()->setUPTYPE(FightingMger::kWaiting);
    ASSERT_TRUE(handled(Command::Battle, 2));
    ASSERT_TRUE(fights()->hasRecord());
    EXPECT_EQ(held().type, kModeBoss);
    EXPECT_EQ(held().nanDu, 1);
    // The wish is used up once its battle has arrived: mode and difficulty fall back to the map's,
    // and the current map is now the 4 from the hook.
    EXPECT_EQ(fights()->getMode(), kModeMap);
    EXPECT_EQ(fights()->getDifficulty(), 0);
    EXPECT_EQ(fights()->getCurMap(), 4);
    EXPECT_EQ(requestsOf(Command::Battle), 2);
    EXPECT_EQ(battleRequests().back(), "4004 1002 1");
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "type 2"), view.calls.end());
}

TEST_F(Manager, ADungeonRequestGoesOutOnceAtATime) {
    prepare(server::items::RolePreset::Fresh);
    std::string b, c;
    // The role and its two companions must exist in the database before the request, because the
    // server builds the dungeon battle from them.
    stand->transact([&](server::Database& db) {
        server::items::RoleRow role = server::items::requireRole(db, kPlayer);
        role.level = 40;  // the first chapter's gate
        server::items::saveRole(db, role);
        const auto folk = server::social::townsfolk(db, server::social::serverOfPlayer(db, kPlayer));
        b = std::to_string(folk[0]);
        c = std::to_string(folk[1]);
    });
    const std::string a = std::to_string(kPlayer);
    fights()->init();
    // Two incomplete wishes, one without a second member and one with stage -1. Both are ignored
    // and the mode stays on the map.
    fights()->attFuBen(70001, a, "", c);
    fights()->attFuBen(-1, a, b, c);
    EXPECT_EQ(fights()->getMode(), kModeMap);
    fights()->attFuBen(70001, a, b, c);
    fights()->setUPTYPE(FightingMger::kWaiting);
    fights()->setUPTYPE(FightingMger::kWaiting);  // the reply time-out while the first is out
    EXPECT_EQ(fights()->getMaySend(), FightingMger::kOutstanding);
    ASSERT_TRUE(handled(Command::Dungeon, 1));
    // Without this a second request still under way could be missed by the count.
    drain();
    EXPECT_EQ(requestsOf(Command::Dungeon), 1);
    ASSERT_TRUE(fights()->hasRecord());
    EXPECT_EQ(held().type, kModeDungeon);
    EXPECT_EQ(held().stageId, 70001);
    // One fighter for each of the three ids given to attFuBen.
    EXPECT_EQ(held().ours.size(), 3u);
    EXPECT_EQ(fights()->getMode(), kModeMap);
    // -1 means that no stage is wished for, so the next request is a map battle again.
    EXPECT_EQ(fights()->getDungeonStage(), -1);
}

// A count that the data cannot hold ends with the data; a negative one is none. Neither hangs nor reads garbage.
TEST_F(Manager, DamagedCountsInABattleReplyStopAtTheData) {
    // One damaged reply with the list sizes that must come out of it.
    struct Case {
        const char* what;
        BattleReply reply;
        std::size_t prizes, enemies, steps;
        bool restReadable;  // the fields after the damaged list still read right
    };
    BattleReply hugePrizes;
    hugePrizes.prizeCount = INT_MAX;
    hugePrizes.cutAfterCounts = true;
    BattleReply hugeSteps;
    // Prizes and fighters precede the steps on the wire, so one prize and one enemy are still
    // expected and only the steps are empty.
    hugeSteps.stepCount = INT_MAX;
    hugeSteps.cutAfterCounts = true;
    BattleReply negativeOurs;
    negativeOurs.oursCount = -4;
    BattleReply hugeTargets;
    // Not cut short: the closing fields follow the step, which is why this case also expects them
    // to read right.
    hugeTargets.targetCount = INT_MAX;
    const Case cases[] = {
        {"prize count beyond the data", hugePrizes, 0, 0, 0, false},
        {"step count beyond the data", hugeSteps, 1, 1, 0, false},
        {"negative fighter count", negativeOurs, 1, 1, 1, true},
        {"target count beyond the step", hugeTargets, 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fights()->resume();
        // The temporary stream lives until the end of this statement, so the raw pointer is valid
        // for the call and no longer.
        fights()->onBattleData(stream(c.reply.body()).get());
        ASSERT_TRUE(fights()->hasRecord());
        const _BattleData* record = &held();
        EXPECT_EQ(record->prizes.size(), c.prizes);
        EXPECT_EQ(record->enemies.size(), c.enemies);
        EXPECT_EQ(record->steps.size(), c.steps);
        // Own fighters are missing both when the data ends at the prizes and when their count is
        // negative, so an empty list is accepted here.
        EXPECT_TRUE(record->ours.empty() || record->ours[0].name == "Aldric");
        // A failed EXPECT does not end the test, so the guard keeps an empty list from being
        // indexed.
        if (c.enemies) {
            EXPECT_EQ(record->enemies[0].name, "Moss Goblin");
        }
        if (c.restReadable) {
            EXPECT_EQ(record->cardKind, -1);
            EXPECT_EQ(record->expGain, 40);
            EXPECT_EQ(record->coinGain, 25);
        }
    }
}

TEST_F(Manager, AFaultyPrizeDropsTheRecordAndARefusalWaits) {
    prepare(server::items::RolePreset::Fresh);
    fights()->init();
    ASSERT_TRUE(handled(Command::MedalList, 1));
    // Empties the toasts so that the text checked further down can only come from the refusal.
    clearToasts();
    BattleReply faulty;
    faulty.prizeId = 5;
    fights()->onBattleData(stream(faulty.body()).get());
    EXPECT_FALSE(fights()->hasRecord());
    EXPECT_EQ(fights()->getUPTYPE(), FightingMger::kErrorWait);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrExp), 777);  // read before the prizes, and kept
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrCoins), 555);

    // A boss refused with the day's dares used up goes back to the map's monsters.
    Reply counts;
    // Fourteen counts with only the boss dares set, to 3; the manager consults them when the boss
    // is refused.
    for (int i = 0; i < 14; ++i) counts.putInt(i == kCountBossDares ? 3 : 0);
    CountMgr::getInstance()->onCountRequest(replyStream(counts, 1021).get());
    fights()->attBoss(2, 0);
    // The request has to be out first, so that the refusal meets an outstanding boss battle.
    fights()->setUPTYPE(FightingMger::kWaiting);
    Reply refused;
    refused.fail(1, "No boss challenges are left today.");
    fights()->onBattleData(replyStream(refused, 4004).get());
    EXPECT_EQ(toast(), "No boss challenges are left today.");
    EXPECT_EQ(fights()->getUPTYPE(), FightingMger::kSearching);
    EXPECT_FLOAT_EQ(fights()->getSearchCountdown(), 11);
    // Back to idle, or the countdown would end without a new request being allowed out.
    EXPECT_EQ(fights()->getMaySend(), FightingMger::kIdle);
    EXPECT_EQ(fights()->getMode(), kModeMap);

    // A reply that does not load waits 30 s.
    fights()->onBattleData(nullptr);
    EXPECT_EQ(fights()->getUPTYPE(), FightingMger::kErrorWait);
}

// A record is a value: a copy outlives its source, and clearing keeps what the battle was.
TEST(BattleRecord, CopiesAreDeepAndClearingKeepsTheBattle) {
    // Declared outside the inner block so that it is still read after the source has been
    // destroyed.
    _BattleData copy;
    {
        _BattleData source;
        source.type = kModeBoss;
        source.mapId = 7;
        source.nextSearchSeconds = 5;
        source.expGain = 30;
        source.ours.push_back(Character{});
        source.ours[0].name = "Aldric";
        process step;
        step.targets.resize(2);
        step.targets[1].buffs.push_back(process::BUFF{16, 0, 3});
        source.steps = {step, step};
        copy = source;
        // Changes the innermost value after the copy. The copy must keep its 3; a shared list at
        // any level would show 99.
        source.steps[1].targets[1].buffs[0].value = 99;
    }
    ASSERT_EQ(copy.steps.size(), 2u);
    EXPECT_EQ(copy.steps[1].targets[1].buffs[0].value, 3);
    EXPECT_EQ(copy.ours[0].name, "Aldric");
    // Clearing empties the four lists and the gains, while type, map and search time stay.
    copy.clear();
    EXPECT_TRUE(copy.steps.empty() && copy.ours.empty() && copy.prizes.empty() && copy.enemies.empty());
    EXPECT_EQ(copy.expGain, 0);
    EXPECT_EQ(copy.type, kModeBoss);
    EXPECT_EQ(copy.mapId, 7);
    EXPECT_EQ(copy.nextSearchSeconds, 5);
    // The unset value is -1 in both fields, so a fresh record claims neither a card nor a stage.
    EXPECT_EQ(_BattleData{}.cardKind, -1);
    EXPECT_EQ(_BattleData{}.stageId, -1);
}

TEST_F(Manager, TheLogKeepsFifteenLinesAndTheLifecycleHasGuards) {
    FightingMger* m = fights();
    m->resume();  // not initialised: nothing
    EXPECT_EQ(m->getUPTYPE(), FightingMger::kNone);
    const std::string before = m->getDoc();
    m->addDoc("");
    EXPECT_EQ(m->getDoc(), before);
    for (int i = 1; i <= 16; ++i) m->addDoc("line " + std::to_string(i) + "<br/>");
    EXPECT_EQ(m->getDoc().rfind("line 2<br/>", 0), 0u);
    EXPECT_NE(m->getDoc().find("line 16<br/>"), std::string::npos);
    // A lookup that finds no fighter answers with null, so callers have to test the result.
    EXPECT_EQ(m->getCharacterData(2, 0), nullptr);
    EXPECT_EQ(m->getAttCharacterData(0), nullptr);

    m->init();
    // Repeating init must not register the handlers twice in a way that close would only half
    // undo; the check after close covers this.
    m->init();
    EXPECT_TRUE(NetClient::getInstance()->hasHandlers(Command::Battle));
    m->pause();
    m->pause();
    EXPECT_EQ(m->getUPTYPE(), FightingMger::kPaused);
    m->close();
    EXPECT_FALSE(NetClient::getInstance()->hasHandlers(Command::Battle));
    // 0 and 56 lie just outside maps 1 to 55 and give 0 instead of reading past the table.
    EXPECT_EQ(m->getMedalWord(0), 0);
    EXPECT_EQ(m->getMedalWord(56), 0);
}

// The medal list: plot ids of a map's monsters only, and nothing outside the 55 maps.
TEST_F(Manager, TheMedalListFillsMapsInRange) {
    fights()->init();
    // Takes in the reply to init's own medal request before the chest hook is set, so only the
    // rows built below are recorded.
    drain();
    std::vector<std::pair<int, int>> chests;
    battle::hooks().setChestState = [&](int index, int state) { chests.emplace_back(index, state); };
    Reply r;
    // Ids divided by 1000 give the map: 7001 is map 7 and 2001 is map 2. 7002 is not a map
    // monster's plot, and 99001 would be map 99, so both rows must leave no trace.
    const std::vector<std::array<int, 3>> rows = {{7001, 0, 2}, {7002, 15, 1}, {99001, 3, 1}, {2001, 5, 1}};
    r.list(rows, [&](const std::array<int, 3>& row) {
        for (int v : row) r.putInt(v);
    });
    fights()->onXunzhangList(replyStream(r, 4003).get());
    // Were 7002 accepted, its 15 would show up here.
    EXPECT_EQ(fights()->getMedalWord(7), 1);
    EXPECT_EQ(fights()->getMedalWord(2), 5);
    bool a, b, c, d;
    fights()->getXunzhang(1, a, b, c, d);
    EXPECT_TRUE(a && b && !c && !d);
    // The hook gets the map less one, in row order: map 7 gives index 6 and map 2 gives index 1.
    EXPECT_EQ(chests, (std::vector<std::pair<int, int>>{{6, 2}, {1, 1}}));
}

// The card of a sweep report is drawn once, by its kind.
TEST_F(Manager, TheSweepCardIsDrawnOnceByItsKind) {
    prepare(server::items::RolePreset::Fresh);
    // The cards must be loaded before one can be drawn by its kind.
    CardMgr::getInstance()->loadData();
    struct Drawn : Trackable {
        std::vector<int> ids;
        void on(const _cardNode& card) { ids.push_back(card.id); }
    } drawn;
    // Connected before the first draw, so that each card picked is recorded by its id.
    CardMgr::getInstance()->news.prizePicked.connect(&drawn, &Drawn::on);
    // Six offers, of which only three lead to a card; the others must pass without drawing
    // anything.
    const std::vector<std::array<int, 2>> offers = {{0, -1}, {3, 1100003}, {3, 1100009}, {4, 40005}, {7, 0}, {-1, 0}};
    for (const auto& [kind, value] : offers) {
        fights()->sweepCardKind = kind;
        fights()->sweepCardValue = value;
        fights()->onSDCard();
        fights()->onSDCard();  // confirmed twice
        // The kind is reset even when nothing was drawn, and that is what makes the second
        // confirmation harmless.
        EXPECT_EQ(fights()->sweepCardKind, -1);
    }
    // Twelve calls leave three ids, each once, in the order of the offers.
    EXPECT_EQ(drawn.ids, (std::vector<int>{40001, 40006, 40005}));
}

}  // namespace
