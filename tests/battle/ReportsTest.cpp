// The offline block of the login reply, the bull-task table and replies, and the narration of a step.
#include "BattleFixture.h"
#include "battle/BattleNarration.h"
#include "net/NetReader.h"
#include "server/items/Catalogue.h"
#include "ui/MsgBoxUi.h"
#include "ui/NewPlayerGuide.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

using namespace battle_test;
using server::Reply;

// Writes server replies field by field, feeds them to the client's managers and checks what these
// keep, tell and draw. The offline cases put a reply into the shared CNetReader through loaded();
// FightingMger::Offline() then reads the block, and a later showoffline() tells it when no
// tutorial holds it back. The bull and battle cases hand a stream straight to onCowInfo(),
// onAllSaodang() or onBattleData(), and the reminder case works on a role prepared by the server.
// Managers and hooks are shared state, so the attributes and hooks that a case depends on are set
// before the call that reads them.
class Reports : public BattleFixture {
protected:
    // Loads an offline block behind an otherwise empty login reply, as the login leaves the reader.
    static CNetReader& loaded(Reply& r, std::unique_ptr<CMemoryStream>& keep) {
        // The reader is handed a raw pointer, so the caller's keep owns the stream and must live
        // until Offline() has read it.
        keep = replyStream(r, 1004);
        CNetReader& reader = *CNetReader::getInstance();
        EXPECT_TRUE(reader.pushNetStreamEx(keep.get()));
        return reader;
    }
    // The defaults give figures that are easy to check by hand: 3725 seconds are 1 h 2 min 5 s,
    // and 40 battles with 37 wins leave 3 losses.
    struct Block {
        int seconds = 3725, battles = 40, wins = 37;
        std::array<int, 3> lists{0, 0, 0};
        void write(Reply& r) const {
            // The leading 1 says that there is an absence to report; a 0 there ends the block.
            // 9000 and 7000 are the role's new totals of experience and coins, not the gains,
            // which follow the list lengths.
            for (int v : {1, seconds, battles, wins, 9000, 7000, 4, 3, 2, 1, 0, 10, 0, 0, 0}) r.putInt(v);
            // The three lengths come before the gains and the records, so the records themselves
            // carry no mark of the list they belong to.
            for (int n : lists) r.putInt(n);
            r.putInt(1500);  // experience gained
            r.putInt(900);   // coins gained
            std::array<std::array<int, 2>, 3> rows = {{{2, 5}, {1, 4}, {2, 7}}};
            int written = 0;
            for (int list = 0; list < 3; ++list)
                for (int i = 0; i < lists[static_cast<std::size_t>(list)]; ++i) {
                    // The row index runs on across the lists and wraps after three. With lists {2,
                    // 0, 1}, the first list gets {2, 5} and {1, 4} and the third gets {2, 7}, so
                    // id 2 turns up in two lists.
                    const auto& row = rows[static_cast<std::size_t>(written++ % 3)];
                    r.record([&] {
                        r.putInt(row[0]);
                        r.putInt(row[1]);
                    });
                }
        }
    };
};

TEST_F(Reports, CountsAtTheEndsOfTheRangeAreToldWithoutOverflow) {
    FightingMger* m = fights();
    std::unique_ptr<CMemoryStream> keep;
    Reply r;
    Block block;
    block.battles = 51623;
    // This is -2147483225. The losses are 51623 + 2147483225 = 2147534848, which is above the
    // largest int, so the subtraction has to be done in a wider type.
    block.wins = std::numeric_limits<int>::min() + 423;
    block.write(r);
    loaded(r, keep);
    m->Offline();
    roleMger::getInstance()->setAtrr(kAttrMapId, 3);
    battle::hooks().tutorialActive = [] { return false; };
    std::string shown;
    battle::hooks().showOfflineReport = [&](const std::string& text) { shown = text; };
    m->showoffline();
    EXPECT_NE(shown.find("2147534848"), std::string::npos);  // 51623 less the very negative wins, told whole
}

TEST_F(Reports, AnAbsenceIsReadAtLoginAndNamesTheMapWhenShown) {
    FightingMger* m = fights();
    std::unique_ptr<CMemoryStream> keep;
    {
        Reply none;
        none.putInt(0);
        // A marker behind the block: Offline() must leave it unread, since in a real login reply
        // further fields would be lost if it took more than the 0.
        none.putInt(99);
        CNetReader& reader = loaded(none, keep);
        m->Offline();
        EXPECT_EQ(reader.getInt(), 99);  // only the first field was read
        EXPECT_FALSE(m->offlinePending());
    }
    {
        Reply first;
        Block block;
        // Twelve battles without a loss, so this report would have no line of losses. The line
        // found in the shown text below therefore proves that the second block replaced this one.
        block.battles = 12;
        block.wins = 12;
        block.write(first);
        loaded(first, keep);
        m->Offline();
    }
    Reply second;
    Block block;
    block.lists = {2, 0, 1};
    block.write(second);
    CNetReader& reader = loaded(second, keep);
    roleMger::getInstance()->setAtrr(kAttrMapId, 0);  // the role summary has not come yet
    m->Offline();
    EXPECT_EQ(reader.bytesLeft(), 0);  // the three list records were read
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrExp), 9000);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrCoins), 7000);

    std::vector<std::string> shown;
    battle::hooks().showOfflineReport = [&](const std::string& text) { shown.push_back(text); };
    bool tutorial = true;
    battle::hooks().tutorialActive = [&] { return tutorial; };
    // A call during the tutorial must neither show the report nor use it up, or the later call
    // would have nothing to tell.
    m->showoffline();
    EXPECT_TRUE(shown.empty());
    // The map is set only after Offline() has run, so its name has to be looked up when the report
    // is shown and not when it is read.
    roleMger::getInstance()->setAtrr(kAttrMapId, 3);  // now the summary has set the current map
    tutorial = false;
    m->showoffline();
    ASSERT_EQ(shown.size(), 1u);
    const std::string& text = shown[0];
    EXPECT_NE(text.find("1 h 2 min 5 s"), std::string::npos);
    EXPECT_NE(text.find("Old Mill Crossing"), std::string::npos);
    EXPECT_NE(text.find("Battles lost: "), std::string::npos);  // 40 fought, 37 won
    EXPECT_NE(text.find("Experience +"), std::string::npos);
    // Id 2 summed over lists A and C: experience 5 + 7.
    EXPECT_NE(text.find(">12<"), std::string::npos);
    EXPECT_FALSE(m->offlinePending());
    // Showing the report cleared the pending state, so a repeated call adds nothing.
    m->showoffline();
    EXPECT_EQ(shown.size(), 1u);
}

// The report in its box over the world, once the role summary has named the current map.
TEST_F(Reports, TheReportShowsInAMessageBox) {
    Reply r;
    Block block;
    block.lists = {2, 0, 1};
    block.write(r);
    std::unique_ptr<CMemoryStream> keep;
    loaded(r, keep);
    fights()->Offline();
    roleMger::getInstance()->setAtrr(kAttrMapId, 3);
    // No showOfflineReport hook is set in this case, so the report takes its normal way into a box
    // on the scene.
    fights()->showoffline();
    testing_support::GameFixture::frames(10);
    shot("build/gallery/offline-report.png");
    ASSERT_FALSE(scene()->children().empty());
    // A box just opened is the newest child of the scene, hence the look at the last one.
    EXPECT_NE(dynamic_cast<MsgBoxUi*>(scene()->children().back().get()), nullptr);
}

// Without a hook of its own the report asks the tutorial itself: a step on screen keeps it waiting.
TEST_F(Reports, TheReportWaitsWhileATutorialStepIsShown) {
    Reply r;
    Block block;
    block.write(r);
    std::unique_ptr<CMemoryStream> keep;
    loaded(r, keep);
    fights()->Offline();
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // The step has to be on screen before showoffline() is called. The report stays pending until
    // the type goes back to kGuideNone and showoffline() is called again; ending the step does not
    // show it by itself here.
    guide->setType(kGuideAttack);
    ASSERT_EQ(guide->getType(), kGuideAttack);
    fights()->showoffline();
    EXPECT_TRUE(fights()->offlinePending());
    guide->setType(kGuideNone);
    fights()->showoffline();
    EXPECT_FALSE(fights()->offlinePending());
}

TEST_F(Reports, NoLossesLeaveOutTheirLine) {
    Reply r;
    Block block;
    // Equal counts make the losses 0, and then the whole line is dropped instead of telling a
    // zero.
    block.wins = block.battles;
    block.write(r);
    std::unique_ptr<CMemoryStream> keep;
    loaded(r, keep);
    fights()->Offline();
    EXPECT_EQ(fights()->offlineText().find("Battles lost"), std::string::npos);
}

TEST_F(Reports, TheBullLadderIsLoadedOnceAndItsStatesStayInRange) {
    CowBoy* bull = CowBoy::getInstance();
    bull->loadData();
    bull->loadData();  // every world entry loads it again
    // Still 39 after two loads: loading must replace the nodes, as appending would give 78.
    ASSERT_EQ(bull->nodes().size(), 39u);
    EXPECT_EQ(bull->getNodes(1).size(), 13u);
    // Three groups of 13 with ids in sequence from 80001: the third group starts at index 26,
    // which is 80001 + 26 = 80027. Group numbers outside 1 to 3 give an empty list.
    EXPECT_EQ(bull->getNodes(3).front().id, 80027);
    EXPECT_TRUE(bull->getNodes(4).empty());
    EXPECT_TRUE(bull->getNodes(0).empty());
    EXPECT_EQ(bull->getCowNode(80014)->name, "Fierce Horned Brute");
    // An id that is not on the ladder yields the first node and not null.
    EXPECT_EQ(bull->getCowNode(12345)->id, 80001);

    Reply info;
    // The reply holds the progress, the prestige and then the list of node states.
    info.putInt(3);
    info.putInt(250);
    // The valid indexes are 0 to 38. Index 38 checks that the last node is kept, and index 44 that
    // a surplus state is dropped and reads as 0.
    std::vector<int> states(45, 0);  // more than the ladder holds
    states[0] = states[1] = 1;
    states[38] = 1;
    states[44] = 1;
    info.list(states, [&](int s) { info.putInt(s); });
    bull->onCowInfo(replyStream(info, 4011).get());
    EXPECT_EQ(bull->getProgress(), 3);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrPrestige), 250);
    EXPECT_EQ(bull->getNodeState(38), 1);
    EXPECT_EQ(bull->getNodeState(44), 0);
    // Progress 3 covers indexes 0 to 2. The first two are already 1, so index 2 is left to sweep.
    EXPECT_TRUE(bull->canSaodang());

    Reply sweep;
    // The second field is the new total of prestige: it becomes 280, not 250 + 280.
    for (int v : {600, 280, 0, 0, 0, 0}) sweep.putInt(v);
    bull->onAllSaodang(replyStream(sweep, 4007).get());
    // The sweep marks index 2 and stops at the progress, so index 3 keeps its 0 and nothing is
    // left to sweep.
    EXPECT_EQ(bull->getNodeState(2), 1);
    EXPECT_EQ(bull->getNodeState(3), 0);
    EXPECT_FALSE(bull->canSaodang());
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrPrestige), 280);

    Reply refused;
    refused.fail(1, "The bull task is resting.");
    bull->onCowInfo(replyStream(refused, 4011).get());
    // A refused reply must not touch what an earlier one set; its message goes to a toast instead.
    EXPECT_EQ(bull->getProgress(), 3);
    EXPECT_EQ(toast(), "The bull task is resting.");
}

TEST_F(Reports, NoOpenNodeMeansNoSweepRequest) {
    CowBoy* bull = CowBoy::getInstance();
    bull->loadData();
    Reply info;
    // Progress 0, prestige 0 and an empty list of states.
    for (int v : {0, 0, 0}) info.putInt(v);
    bull->onCowInfo(replyStream(info, 4011).get());
    // Earlier toasts are cleared so that the one checked below can come only from
    // sendAllSaodang().
    clearToasts();
    bull->sendAllSaodang();
    EXPECT_EQ(toast(), "There is no open challenge to sweep.");
}

// A step of the record: the log line, and what the battle screen is told to show.
TEST_F(Reports, AStepIsToldWithEscapedNamesAndItsFigures) {
    roleMger::getInstance()->setAtrr(kAttrGeneralId, 20001);
    Reply r;
    r.putShort(1);
    for (int v : {0, 0, 0, 0}) r.putInt(v);  // experience, coins, bag flag, no prizes
    const auto fighter = [&](int id, const std::string& name, int position) {
        r.record([&] {
            r.putInt(id);
            r.putString(name);
            r.putShort(static_cast<std::int16_t>(position));
            r.putInt(100);
            r.putInt(50);
            r.putShort(4);
        });
    };
    r.putInt(1);
    // The name carries markup on purpose. Put into the log unescaped, it would become an image tag
    // in the document, which the check for "<img" below would find.
    fighter(20001, "Al<img src=\"x.png\"/>", 0);
    r.putInt(1);
    fighter(11, "Moss Goblin", 0);
    struct Hit {
        int side, position, damage;
        bool critical, missed;
    };
    // Builds one step by the same fighter, 20001. Order and width of the fields are the format
    // that onBattleData() reads, so a short written as an int would shift everything behind it.
    const auto step = [&](int skill, const std::vector<Hit>& hits, const std::vector<int>& buffs = {}) {
        r.record([&] {
            for (int v : {1, 20001, 100, 40, skill}) r.putInt(v);
            for (int v : {1, 0, 0}) r.putShort(static_cast<std::int16_t>(v));
            r.putInt(0);
            r.list(buffs, [&](int type) {
                r.putShort(static_cast<std::int16_t>(type));
                r.putInt(3);
                r.putInt(0);
            });
            r.putInt(static_cast<std::int32_t>(hits.size()));
            for (const Hit& h : hits)
                r.record([&] {
                    // The target's remaining health is sent along with the damage: a hit of 20 is
                    // written as 80 left of 100.
                    for (int v : {0, 100 - h.damage, 50, h.damage}) r.putInt(v);
                    r.putShort(h.critical ? 1 : 0);
                    r.putShort(h.missed ? 1 : 0);
                    r.putInt(0);
                    r.putShort(static_cast<std::int16_t>(h.position));
                    r.putShort(static_cast<std::int16_t>(h.side));
                    r.putInt(0);
                    r.putInt(0);
                    r.putInt(100);
                });
            r.putInt(100);
        });
    };
    // The number of steps, which must match the step() calls that follow.
    r.putInt(3);
    step(0, {{0, 0, 7, false, false}});                       // a plain blow on itself: told, only the cast
    step(1012101, {{1, 0, 20, true, true}});                  // critical and missed: only the critical
    step(1010101, {{1, 0, 15, false, false}}, {19, 23, 16});  // one buff told, one trigger shown
    for (int v : {0, 0, 0, -1, 0, 0, 0, 0, 0}) r.putInt(v);
    fights()->init();
    drain();
    fights()->onBattleData(replyStream(r, 4004).get());
    ASSERT_TRUE(fights()->hasRecord());
    // UpAnContent() tells one step per call and returns 1, then 0 when the record is used up. The
    // calls are cleared before each step so that the comparison sees that step alone.
    view.calls.clear();
    ASSERT_EQ(fights()->UpAnContent(), 1);
    EXPECT_NE(view.doc.find("itself"), std::string::npos);
    EXPECT_NE(view.doc.find("a plain attack"), std::string::npos);
    EXPECT_EQ(view.doc.find("<img"), std::string::npos);
    // A blow on oneself has no second figure: the actor's call is the only one.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"figure 0/0 -1 -1 0"}));
    view.calls.clear();

    ASSERT_EQ(fights()->UpAnContent(), 1);
    EXPECT_NE(view.doc.find("a critical hit!"), std::string::npos);
    EXPECT_EQ(view.doc.find("but misses"), std::string::npos);
    // The target's call ends with the critical flag and the damage as a negative number. The miss
    // flag has no effect beside a critical hit, so the 20 points still count.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"figure 0/0 -1 -1 0", "figure 1/0 1010101 1 -20"}));
    // Telling the step also updates the fighter held in the record: 100 - 20 = 80.
    EXPECT_EQ(held().enemies.at(0).hp, 80);

    view.calls.clear();
    ASSERT_EQ(fights()->UpAnContent(), 1);
    EXPECT_NE(view.doc.find("Cleave"), std::string::npos);
    EXPECT_NE(view.doc.find("Might"), std::string::npos);
    // Of the buff types 19, 23 and 16 only 23 becomes a trigger call, and it comes between the
    // actor's figure and the target's.
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"figure 0/0 -1 -1 0", "trigger 0/0 23", "figure 1/0 1010101 0 -15"}));
    EXPECT_EQ(fights()->UpAnContent(), 0);  // no step left
}

// A prize is worth a reminder only for a deployed mercenary it fits and improves.
TEST_F(Reports, TheMercenaryReminderWantsAFittingBetterPiece) {
    prepare(server::items::RolePreset::Veteran);
    roleMger::getInstance()->init();
    ASSERT_TRUE(handled(1403, 5));
    const server::items::ItemType* chest = server::items::equipmentFor(3, 0, 90);
    const server::items::ItemType* ring = server::items::equipmentFor(9, 0, 90);
    ASSERT_TRUE(chest && ring);
    const unsigned chestId = static_cast<unsigned>(chest->id);
    // The accepted case. Each refusal below changes one thing against it (the score, the piece,
    // the mercenary or the deployment), so a refusal can be put down to that one condition.
    EXPECT_TRUE(_showMerEquipRemider(1000000, chestId, 30001, 0));
    EXPECT_FALSE(_showMerEquipRemider(0, chestId, 30001, 0));  // what it wears scores higher
    EXPECT_FALSE(_showMerEquipRemider(1000000, static_cast<unsigned>(ring->id), 30001, 0));  // not slots 1 to 4
    EXPECT_FALSE(_showMerEquipRemider(1000000, chestId, 30009, 0));                          // no such mercenary
    battle::hooks().isDeployed = [](unsigned) { return false; };
    EXPECT_FALSE(_showMerEquipRemider(1000000, chestId, 30001, 0));
}

}  // namespace
