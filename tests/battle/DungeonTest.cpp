// The dungeon: what the stand-in server answers for stage battles, companions, a friend's skills and the treasure
// hunt; the dungeon screen's chapters, gates and party; the companion picker.
#include "BattleFixture.h"
#include "support/PlatformStub.h"

#include "battle/FightingUi.h"
#include "battle/FuBenFriendUi.h"
#include "battle/FuBenUi.h"
#include "battle/RoleIconUi.h"
#include "foundation/MyHandler.h"
#include "foundation/Startup.h"
#include "foundation/StringMgr.h"
#include "server/social/Townsfolk.h"
#include "social/FriendMger.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"

#include <gtest/gtest.h>

namespace {

using namespace battle_test;
using server::items::RolePreset;

class DungeonServer : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        prepare(RolePreset::Fresh);
        setRole(40, 0);
        stand->transact([&](server::Database& db) {
            folk = server::social::townsfolk(db, server::social::serverOfPlayer(db, kPlayer));
        });
    }
    // Loads the whole row, changes two fields and saves it in one transaction, so the rest of the
    // role keeps what the preset or an earlier battle gave it.
    void setRole(int level, int progress) {
        stand->transact([&](server::Database& db) {
            server::items::RoleRow role = server::items::requireRole(db, kPlayer);
            role.level = level;
            role.dungeonProgress = progress;
            server::items::saveRole(db, role);
        });
    }
    // Reads the stored row in a transaction of its own, so a test sees what the last request left
    // in the database and not a copy taken before it.
    server::items::RoleRow roleRow() {
        server::items::RoleRow row;
        stand->transact([&](server::Database& db) { row = server::items::requireRole(db, kPlayer); });
        return row;
    }
    // A request with text fields, answered in process; the reader is left on the reply's payload.
    int askText(int command, const std::vector<std::pair<const char*, std::string>>& texts, int plot = 0) {
        CNetWriter::resetDataNoRefCount();
        // A plot of 0 means that the field is left out of the request altogether, not that it is
        // sent as 0.
        if (plot != 0) CNetWriter::writeInt32("PlotNpcID", plot);
        for (const auto& [name, value] : texts) CNetWriter::writeString(name, value.c_str());
        CNetWriter::writeInt32("ActionID", command);
        // The answer is made from the path and query alone, so what stands before "/service.aspx"
        // is cut off. If the generated text lacked that part, substr() would throw and the test
        // would fail there.
        const std::string url = CNetWriter::generatePostData(command);
        // The stream is kept in a member because callers go on reading the reply after this
        // function has returned. The next request replaces it.
        held = stream(stand->answer(url.substr(url.find("/service.aspx"))).body);
        CNetReader& reader = *CNetReader::getInstance();
        // A reply that the reader does not take gives -1, so only 0 stands for a request that was
        // granted.
        return reader.pushNetStreamEx(held.get()) ? reader.getResult() : -1;
    }
    // The stage travels as PlotNpcID and the party as three text ids. The ids are passed on
    // unchecked, so a test can also send a party that breaks the rules.
    int stageBattle(int stage, const std::string& a, const std::string& b, const std::string& c) {
        return askText(Command::Dungeon, {{"User1", a}, {"User2", b}, {"User3", c}}, stage);
    }
    // The index is not checked against the list: the tests use 0 to 3, so the player's server
    // needs at least four others.
    std::string id(std::size_t i) const { return std::to_string(folk[i]); }
    const std::string me = std::to_string(kPlayer);
    std::vector<std::int64_t> folk;
    std::unique_ptr<CMemoryStream> held;
};

// Stage 1 is fought by the party of three; a win moves the progress on and pays; the record names the dungeon's
// monsters, one team look for each hero.
TEST_F(DungeonServer, AStageWonMovesTheProgressOn) {
    setRole(60, 0);  // strong enough to win the first stage every time
    // Taken before the battle, as the reply and the row afterwards hold only the new totals.
    const server::items::RoleRow before = roleRow();
    ASSERT_EQ(stageBattle(70001, me, id(0), id(1)), 0);
    CNetReader& r = *CNetReader::getInstance();
    ASSERT_EQ(r.getSHORT(), 1);
    // The two reads happen in the order written, since each declarator is complete before the next
    // begins. Swapping them would swap experience and coins.
    const int exp = r.getInt(), coins = r.getInt();
    const server::items::RoleRow after = roleRow();
    EXPECT_EQ(after.dungeonProgress, 1);
    // The reply carries the totals after the battle and not the gains, so they must equal the
    // stored row. That something was paid shows only in the comparison with the coins from before.
    EXPECT_EQ(exp, after.exp);
    EXPECT_EQ(coins, after.coins);
    EXPECT_GT(after.coins, before.coins);
    EXPECT_EQ(r.getListCount(), 1);  // the stage's prize
    r.recordBegin();
    EXPECT_FALSE(std::string(r.getString()).empty());
    EXPECT_EQ(r.getInt(), 1100008);
    EXPECT_EQ(r.getInt(), 2);
    r.recordEnd();
    EXPECT_EQ(r.getListCount(), 3);  // team looks
}

// Refusals change nothing: a stage other than the next, a level below the chapter's gate, a party without the
// player, with a player twice, or with someone unknown.
TEST_F(DungeonServer, AStageThatMayNotBeFoughtIsRefused) {
    struct Case {
        int level, stage;
        std::string a, b, c;
    };
    const std::string nobody = "999999";
    // Each case breaks one rule and keeps the others. With progress 0 the next stage is 70001, so
    // 70002 is one too far; level 39 is one short of 40; the last four have the right level and
    // stage but a wrong party. "<b>" stands for an id that is not a number at all.
    const Case cases[] = {{40, 70002, me, id(0), id(1)},    {39, 70001, me, id(0), id(1)},
                          {40, 70001, id(2), id(0), id(1)}, {40, 70001, me, id(0), id(0)},
                          {40, 70001, me, id(0), nobody},   {40, 70001, me, id(0), "<b>"}};
    for (const Case& c : cases) {
        // The progress is set back for each case, so that every one is judged against the same
        // next stage, 70001.
        setRole(c.level, 0);
        EXPECT_NE(stageBattle(c.stage, c.a, c.b, c.c), 0) << c.stage << " " << c.c;
        EXPECT_EQ(roleRow().dungeonProgress, 0);
    }
    // With every stage won, the number after the last is the one that the progress would point to,
    // yet no such stage exists. Level 90 keeps the level from being the likely reason for the
    // refusal.
    setRole(90, dungeon::kStages);
    EXPECT_NE(stageBattle(70001 + dungeon::kStages, me, id(0), id(1)), 0);
}

// Opening proposes two other players; each change the next two.
TEST_F(DungeonServer, CompanionsAreProposedInTurn) {
    // Sends one request with Opt 1 for an opening or 0 for a change, and returns the proposed ids
    // in order. A reply that is unreadable or refused gives an empty list, which the size checks
    // of the caller then report.
    auto offer = [&](int opt) {
        std::vector<std::string> ids;
        CNetWriter::resetDataNoRefCount();
        CNetWriter::writeInt32("Opt", opt);
        CNetWriter::writeInt32("ActionID", Command::Companions);
        const std::string url = CNetWriter::generatePostData(Command::Companions);
        held = stream(stand->answer(url.substr(url.find("/service.aspx"))).body);
        CNetReader& r = *CNetReader::getInstance();
        if (!r.pushNetStreamEx(held.get()) || r.getResult() != 0) return ids;
        const int n = r.getListCount();
        for (int i = 0; i < n; ++i) {
            r.recordBegin();
            ids.emplace_back(r.getString());
            // Only the id at the head of the record is read. Ending the record passes over its
            // remaining fields, so the next round starts at the next companion.
            r.recordEnd();
        }
        return ids;
    };
    const std::vector<std::string> first = offer(1);
    // This has to stop the test, because the lines below index both entries.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], me);
    EXPECT_NE(first[0], first[1]);
    const std::vector<std::string> next = offer(0);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_NE(next[0], first[0]);
    EXPECT_NE(next[0], first[1]);
    // Opening again starts the turn over: the same two come back in the same order, although a
    // change was asked for in between.
    EXPECT_EQ(offer(1), first);
}

// Each hunt must name an item that then lies in the bag, and the fourth request of the day must be
// refused.
TEST_F(DungeonServer, TreasureIsHuntedThreeTimesADay) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(askText(Command::TreasureHunt, {}), 0) << i;
        CNetReader& r = *CNetReader::getInstance();
        const int item = r.getInt(), count = r.getInt();
        EXPECT_GT(count, 0);
        // The item may fill several rows of the bag, so their counts are added up. The sum may
        // exceed this hunt's count when the bag held the item already: hunts of 2 and 3 of one
        // item leave 5, and the second reply says 3.
        int held_ = 0;
        stand->transact([&](server::Database& db) {
            for (const auto& row : server::items::bagItems(db, kPlayer, 1))
                if (row.type == item) held_ += row.count;
        });
        EXPECT_GE(held_, count);
    }
    EXPECT_NE(askText(Command::TreasureHunt, {}), 0);
}

TEST_F(DungeonServer, AFriendsSkillsAreTheirsOrRefused) {
    // A made-up player never set an order: it still brings four skills of its own profession.
    server::items::RoleRow other;
    stand->transact([&](server::Database& db) { other = server::items::requireRole(db, folk[3]); });
    EXPECT_EQ(askText(Command::FriendSkills, {{"UserID", id(3)}}), 0);
    CNetReader& r = *CNetReader::getInstance();
    ASSERT_EQ(r.getListCount(), 4);
    for (int i = 0; i < 4; ++i) {
        r.recordBegin();
        // The profession is the fifth digit from the right of a skill's number: 1010301 / 10000 is
        // 101, and 101 % 10 is 1.
        EXPECT_EQ(r.getInt() / 10000 % 10, other.profession) << i;
        r.recordEnd();
    }
    // Digits followed by a letter must be refused as a whole and not be read as player 12. The
    // next request has a well-formed id that belongs to nobody.
    EXPECT_NE(askText(Command::FriendSkills, {{"UserID", "12x"}}), 0);
    EXPECT_NE(askText(Command::FriendSkills, {{"UserID", "999999"}}), 0);
}

// ---- the screens

// A companion record of 4014 as the server writes it.
void putMember(server::Reply& r, const std::string& id, const std::string& name, int skills) {
    // Writes only the fields, so the caller wraps the call in record(). Their order is the one in
    // which the screen reads them.
    r.putString(id);
    r.putString(name);
    r.putShort(50);
    r.putInt(2);
    r.putInt(3);
    r.putInt(1);
    r.putInt(skills);
    // Skills are numbered upwards from 1010101, so a test can tell which ones were kept: six of
    // them end at 1010106.
    for (int i = 0; i < skills; ++i) r.record([&] { r.putInt(1010101 + i); });
}

class DungeonScreen : public BattleFixture {
protected:
    // As a member it is in place before SetUp() runs and is destroyed only after TearDown() has
    // finished.
    testing_support::PlatformStub platform_;
    void SetUp() override {
        BattleFixture::SetUp();
        UiMger::getInstance().init();
        prepare(RolePreset::Veteran);
        ASSERT_TRUE(readSummary());
        fights()->init();
        friendMger::getInstance()->init();
        // Tips still floating from earlier would be found by tipHas(), so each test starts without
        // them.
        DisplayTipsUi::getInstance()->closeStr();
    }
    void TearDown() override {
        // The screens are closed while their managers still exist, and the world below them is
        // taken down last.
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        friendMger::getInstance()->close();
        DisplayTipsUi::getInstance()->closeStr();
        BattleFixture::TearDown();
    }
    // The screen with the progress and level given, after its first proposal has arrived.
    FuBenUiLayer* open(int progress, int level) {
        // Progress and level are set first, because the screen chooses its chapter from them as it
        // opens.
        roleMger::getInstance()->setAtrr(kAttrDungeon, progress);
        roleMger::getInstance()->setAtrr(kAttrLevel, level);
        // The opening itself asks for companions, so the watch must already be in place or the
        // reply could be missed.
        watch({Command::Companions});
        UiMger::getInstance().openui(kTagFuBenUi);
        handled(Command::Companions, 1);
        return UiMger::getInstance().getUiNode<FuBenUiLayer>(kTagFuBenUi);
    }
    // The screen's parts are reached by their tags: 17 to 19 are the party's slots, 6 and up the
    // stage nodes, 16 the marker and 23 the final boss. An empty id means an empty slot.
    static std::string slotId(FuBenUiLayer* l, int tag) { return l->slot(tag)->getData().userId; }
    static std::string me() { return roleMger::getInstance()->getLpUserId(); }
    static float markerScale(FuBenUiLayer* l) { return l->getChildByTag(16)->scale(); }
    static engine::Vec2 markerAt(FuBenUiLayer* l) { return l->getChildByTag(16)->position(); }
    static std::string frameOf(FuBenUiLayer* l, int tag) {
        auto* sprite = dynamic_cast<engine::Sprite*>(l->getChildByTag(tag));
        engine::SpriteFrame* reached = engine::FrameCache::instance().get("FuBenUi_node1");
        // A child that is missing or is no sprite also reads as "ahead", so only "reached" proves
        // that the node is there.
        return sprite && sprite->frame() == reached ? "reached" : "ahead";
    }
    std::vector<std::string> floatingTips() {
        std::vector<std::string> out;
        for (const auto& child : DisplayTipsUi::getInstance()->container()->children())
            if (auto* label = dynamic_cast<engine::RichLabel*>(child.get())) out.push_back(label->markup());
        return out;
    }
    bool tipHas(const std::string& part) {
        // Some time passes first so that the tip can appear. The search then covers the markup and
        // not only the words, which lets a test look for a colour such as ff0000.
        seconds(0.2f);
        for (const std::string& t : floatingTips())
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    // Seats a companion without asking the server. The skills keep their default, and whoever sat
    // in the slot is replaced.
    static void fill(FuBenUiLayer* l, int tag, const std::string& id, const std::string& name) {
        _FBFInfo m;
        m.userId = id;
        m.name = name;
        m.level = 50;
        m.profession = 2;
        l->setFriend(tag, m);
    }
    // Hands a reply built by hand straight to the screen's handler, without any request. The
    // stream lives only until the handler returns, so the slots have to be filled within the call.
    int companions(FuBenUiLayer* l, const std::function<void(server::Reply&)>& body) {
        server::Reply r;
        body(r);
        auto s = items_test::replyStream(r, Command::Companions);
        return l->onHuanRen(s.get());
    }
};

// Progress 0: chapter 1, the marker small on stage 1, stage 1 reached; the challenge asks for stage 70001 at level
// 40, and at level 39 only says which level it needs.
TEST_F(DungeonScreen, TheFirstStageOfTheFirstChapter) {
    FuBenUiLayer* l = open(0, 39);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->shownChapter(), 1);
    EXPECT_EQ(markerScale(l), 0.5f);
    EXPECT_EQ(markerAt(l), l->getChildByTag(6)->position());
    EXPECT_EQ(frameOf(l, 6), "reached");
    EXPECT_EQ(frameOf(l, 7), "ahead");
    EXPECT_FALSE(l->getChildByTag(4)->isVisible());
    // The server's proposal filled the two other slots.
    EXPECT_EQ(slotId(l, 17), me());
    EXPECT_FALSE(slotId(l, 18).empty());
    EXPECT_FALSE(slotId(l, 19).empty());
    l->onTiaoZhanBtnBox();
    EXPECT_TRUE(tipHas("40"));
    // No stage has been asked for: the gate stopped the challenge before it reached the battle
    // manager.
    EXPECT_EQ(fights()->getDungeonStage(), -1);
    // The level is looked up at each challenge, so the open screen takes the new one without being
    // opened again.
    roleMger::getInstance()->setAtrr(kAttrLevel, 40);
    l->onTiaoZhanBtnBox();
    EXPECT_EQ(fights()->getDungeonStage(), 70001);
}

TEST_F(DungeonScreen, ChaptersBehindAreReachedAndTheNextIsGated) {
    // A chapter has ten stages. Progress 14 therefore lies in chapter 14 / 10 + 1 = 2, with 14 %
    // 10 = 4 stages won there, and the marker stands on the fifth node, which has tag 6 + 4 = 10.
    FuBenUiLayer* l = open(14, 49);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->shownChapter(), 2);
    EXPECT_EQ(markerScale(l), 1.0f);
    EXPECT_EQ(markerAt(l), l->getChildByTag(10)->position());
    l->setIndex(1);
    // The next stage to fight lies in chapter 2, so chapter 1 has no place for the marker.
    EXPECT_FALSE(l->getChildByTag(16)->isVisible());
    for (int tag : {6, 7, 8, 9, 11, 12, 13, 14}) EXPECT_EQ(frameOf(l, tag), "reached") << tag;
    l->setIndex(2);
    auto* next = dynamic_cast<SpriteButton*>(l->getChildByTag(5));
    ASSERT_NE(next, nullptr);
    // The signal is raised directly, so the check depends neither on where the button lies nor on
    // a touch.
    next->clicked.emit(next);
    EXPECT_TRUE(tipHas("50"));
    // The first tip is removed, so the next search can find only what the second click says.
    DisplayTipsUi::getInstance()->closeStr();
    roleMger::getInstance()->setAtrr(kAttrLevel, 50);
    next->clicked.emit(next);
    // At level 50 the gate is open, but only 14 of the 20 stages before chapter 3 are won. The
    // answer is now a different one, and the screen stays on chapter 2.
    EXPECT_TRUE(tipHas(StringMgr::getInstance().getString(100615)));
    EXPECT_EQ(l->shownChapter(), 2);
}

// The last chapter shows the final boss; a progress below 0 is read as none, and one past the end stays on the last
// chapter.
TEST_F(DungeonScreen, TheFinalChapterAndProgressOutOfRange) {
    // 100 stages won are ten full chapters, which leads to chapter 11. It has the boss in place of
    // the nodes, and its stage is 70001 + 100 = 70101.
    FuBenUiLayer* l = open(100, 90);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->shownChapter(), 11);
    EXPECT_TRUE(l->getChildByTag(23)->isVisible());
    EXPECT_FALSE(l->getChildByTag(6)->isVisible());
    EXPECT_EQ(markerAt(l), l->getChildByTag(23)->position());
    l->onTiaoZhanBtnBox();
    EXPECT_EQ(fights()->getDungeonStage(), 70101);

    // The role is changed behind the open screen; setIndex() reads the progress again. -5 counts
    // as 0 and puts the marker on the first node.
    roleMger::getInstance()->setAtrr(kAttrDungeon, -5);
    l->setIndex(1);
    EXPECT_EQ(markerAt(l), l->getChildByTag(6)->position());
    roleMger::getInstance()->setAtrr(kAttrDungeon, 150);
    // Both numbers are too high here, the progress and the chapter asked for, and the screen
    // settles on chapter 11.
    l->setIndex(15);
    EXPECT_EQ(l->shownChapter(), 11);
}

// Proposals: one record that is the player changes nothing; three with the player in the middle slot fill the other
// two in order; only four skill places are kept; a count beyond the data stops where the data ends.
TEST_F(DungeonScreen, ProposalsFillTheSlotsThatAreNotThePlayers) {
    FuBenUiLayer* l = open(0, 40);
    ASSERT_NE(l, nullptr);
    // The opening seated the player in 17. That slot is given to someone else first, so that the
    // player can sit in the middle without being in the party twice.
    fill(l, 17, "a", "Ann");
    l->setFriend(18, {});
    {
        _FBFInfo self;
        self.userId = me();
        self.name = "me";
        self.profession = 1;
        l->setFriend(18, self);
    }
    fill(l, 19, "c", "Cid");
    // The only record is the player, who already has a slot, so there is nobody to seat and both
    // companions stay.
    companions(l, [&](server::Reply& r) {
        r.putInt(1);
        r.record([&] { putMember(r, me(), "me", 0); });
    });
    EXPECT_EQ(slotId(l, 17), "a");
    EXPECT_EQ(slotId(l, 19), "c");

    // The player's record is passed over and uses up no slot: the first record goes to 17 and the
    // third to 19, while 18 is left as it is.
    companions(l, [&](server::Reply& r) {
        r.putInt(3);
        r.record([&] { putMember(r, "x", "Xan", 6); });
        r.record([&] { putMember(r, me(), "me", 0); });
        r.record([&] { putMember(r, "y", "Yva", 2); });
    });
    EXPECT_EQ(slotId(l, 17), "x");
    EXPECT_EQ(slotId(l, 18), me());
    EXPECT_EQ(slotId(l, 19), "y");
    // Six skills were sent for this companion, and the fifth and sixth are dropped. The one with
    // two skills has 0 in the places left over.
    const std::array<int, 4> four = {1010101, 1010102, 1010103, 1010104};
    EXPECT_EQ(l->slot(17)->getData().skills, four);
    const std::array<int, 4> two = {1010101, 1010102, 0, 0};
    EXPECT_EQ(l->slot(19)->getData().skills, two);

    // One newcomer: into the first other slot when it is empty, else the second.
    l->setFriend(17, {});
    companions(l, [&](server::Reply& r) {
        r.putInt(1);
        r.record([&] { putMember(r, "z", "Zed", 0); });
    });
    EXPECT_EQ(slotId(l, 17), "z");
    // Slot 17 now holds the newcomer from before, so this one goes to 19 and replaces the
    // companion there.
    companions(l, [&](server::Reply& r) {
        r.putInt(1);
        r.record([&] { putMember(r, "w", "Wim", 0); });
    });
    EXPECT_EQ(slotId(l, 17), "z");
    EXPECT_EQ(slotId(l, 19), "w");

    companions(l, [&](server::Reply& r) {
        // The count promises a million records and the reply holds two. Reading has to end with
        // the data, and the two real records still fill the slots.
        r.putInt(1000000);
        r.record([&] { putMember(r, "p", "Pia", 0); });
        r.record([&] { putMember(r, "q", "Quinn", 0); });
    });
    EXPECT_EQ(slotId(l, 17), "p");
    EXPECT_EQ(slotId(l, 19), "q");
}

// A companion's name goes into the removal question as text, not as markup; OK empties the slot.
TEST_F(DungeonScreen, RemovingACompanionAsksFirst) {
    FuBenUiLayer* l = open(0, 40);
    ASSERT_NE(l, nullptr);
    // The name carries a picture tag, which would be drawn as a picture if it reached the question
    // as markup.
    fill(l, 18, "evil", "<img src=\"x.png\"/>Eve");
    const engine::Vec2 head = centreOf(*l->slot(18)->getChildByTag(0));
    tap(head);
    // The question is looked for among the children of the current scene, and the last box found
    // is the one used.
    MsgBoxUi* box = nullptr;
    for (const auto& child : UiMger::getInstance().getCurScene()->children())
        if (auto* b = dynamic_cast<MsgBoxUi*>(child.get())) box = b;
    ASSERT_NE(box, nullptr);
    // The box carries the tag of the slot it asks about, and OK hands that number back, which is
    // how the right slot is emptied.
    EXPECT_EQ(box->intTag, 18);
    box->okIntSignal.emit(box->intTag);
    EXPECT_TRUE(l->slot(18)->isEmpty());
}

TEST_F(DungeonScreen, DraggingAHeadSwapsTwoMembers) {
    FuBenUiLayer* l = open(0, 40);
    ASSERT_NE(l, nullptr);
    fill(l, 19, "c", "Cid");
    const engine::Vec2 from = centreOf(*l->slot(17)->getChildByTag(0));
    const engine::Vec2 to = centreOf(*l->slot(19)->getChildByTag(0));
    // Touches count y from the top and the world from the bottom, so in the 850-high design a
    // point at y 600 is sent as 250. The move to the halfway point makes the finger travel in
    // steps rather than jump to its goal.
    auto drag = [&](engine::Vec2 a, engine::Vec2 b) {
        director().touchesBegan({0}, {a.x}, {850 - a.y});
        director().touchesMoved({0}, {(a.x + b.x) / 2}, {850 - (a.y + b.y) / 2});
        director().touchesMoved({0}, {b.x}, {850 - b.y});
        director().touchesEnded({0}, {b.x}, {850 - b.y});
    };
    drag(from, to);
    EXPECT_EQ(slotId(l, 17), "c");
    EXPECT_EQ(slotId(l, 19), me());
    // The end point is 20 higher but still on slot 19, so the head is dropped where it came from
    // and nothing may change.
    drag(to, to + engine::Vec2{0, 20});  // dropped on its own slot
    EXPECT_EQ(slotId(l, 19), me());
}

// The picker lists the friends who are not in the party; a choice fills the slot with the friend's skills and closes
// it a frame later.
TEST_F(DungeonScreen, APickedFriendJoinsWithTheirSkills) {
    // The friends must have arrived before the picker opens, because its rows are compared with
    // this list.
    friendMger::getInstance()->sendFriendList();
    ASSERT_TRUE(handled(9101, 1));
    const auto& friends = friendMger::getInstance()->getArrFriend(kViewFriends);
    // One friend goes into the party and another must be left to pick.
    ASSERT_GE(friends.size(), 2u);
    FuBenUiLayer* l = open(0, 40);
    ASSERT_NE(l, nullptr);
    fill(l, 18, friends.front().id, friends.front().name);
    // The server's own proposal is cleared from the slot, so the friend in 18 is the only one the
    // picker has to leave out.
    l->setFriend(19, {});
    l->onYaoQingBox(19);
    auto* picker = UiMger::getInstance().getUiNode<FuBenFriendUiLayer>(kTagFuBenFriendUi);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedSlot(), 19);
    // The dungeon screen is moved aside and not closed while the picker is open. Its slots keep
    // their members, and the pointer to it stays good.
    EXPECT_NE(l->position().x, 0.0f);
    ASSERT_EQ(picker->rows().size(), friends.size() - 1);
    for (const FBFListItem* row : picker->rows()) EXPECT_NE(row->data().id, friends.front().id);

    // A copy is taken, because the id is still compared after the choice, when the picker and its
    // rows are on their way out.
    _FBFInfo chosen = picker->rows().front()->member();
    watch({Command::FriendSkills});
    picker->onYaoQing(chosen);
    ASSERT_TRUE(handled(Command::FriendSkills, 1));
    EXPECT_EQ(slotId(l, 19), chosen.userId);
    EXPECT_EQ(l->position().x, 0.0f);
    // The picker does not close within the reply itself, so a few frames are run by hand before
    // the check.
    for (int frame = 0; frame < 3; ++frame) MyHandler::getInstance()->updata(kFrame);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagFuBenFriendUi));
}

// A refused 4015 and a choice without a slot both bring the dungeon screen back and close the picker, the slot
// left empty.
TEST_F(DungeonScreen, ARefusedOrAimlessChoiceReturnsToTheDungeon) {
    FuBenUiLayer* l = open(0, 40);
    ASSERT_NE(l, nullptr);
    l->setFriend(19, {});
    // The first round has a slot but names a player whom the server does not know; the second has
    // no slot to fill. Both must end in the same state.
    for (bool withSlot : {true, false}) {
        l->onYaoQingBox(19);
        auto* picker = UiMger::getInstance().getUiNode<FuBenFriendUiLayer>(kTagFuBenFriendUi);
        ASSERT_NE(picker, nullptr);
        // -1 takes the slot away after the picker has opened with 19.
        if (!withSlot) picker->setSelectTage(-1);
        _FBFInfo stranger;
        stranger.userId = "999999";
        stranger.name = "Nobody";
        watch({Command::FriendSkills});
        picker->onYaoQing(stranger);
        // Only the round with a slot waits for a reply from the server. Its refusal shows as a tip
        // in red.
        if (withSlot) {
            ASSERT_TRUE(handled(Command::FriendSkills, 1));
            EXPECT_TRUE(tipHas("ff0000"));
        }
        seconds(0.2f);
        EXPECT_FALSE(UiMger::getInstance().isopenui(kTagFuBenFriendUi)) << withSlot;
        EXPECT_EQ(l->position().x, 0.0f);
        EXPECT_TRUE(l->slot(19)->isEmpty());
    }
}

// Friends' names are shown as text in the picker's rows.
TEST_F(DungeonScreen, AFriendsNameIsNoMarkup) {
    UiMger::getInstance().openui(kTagFuBenFriendUi);
    auto row = FBFListItem::creates();
    ASSERT_TRUE(row);
    friendInfo f;
    f.id = "5";
    f.name = "<img src=\"x.png\"/>";
    f.roleType = 4;
    row->setData(f);
    std::string markup;
    for (const auto& child : row->children())
        if (auto* label = dynamic_cast<engine::RichLabel*>(child.get())) markup = label->markup();
    // A "<img" left in the label's markup would be taken for a picture, so the name must arrive
    // there with its signs replaced.
    EXPECT_EQ(markup.find("<img"), std::string::npos);
    EXPECT_NE(markup.find("--"), std::string::npos);
}

}  // namespace

namespace {

// The fighters hang from the top of what shows: the hero at 850 plus the base, the row of the others 70 below.
TEST_F(DungeonScreen, TheFightersHangFromTheTopOfWhatShows) {
    // The frame, and the base that the screen offset gives it.
    struct Shape {
        int width, height;
        // Added to 850 this gives the height of the two main fighters. For 600 x 870 the hero
        // stands at 850 - 74 = 776 and the other fighter at 706.
        float base;
    } const shapes[] = {{640, 960, -50}, {600, 870, -74}, {800, 1280, -41}, {768, 1024, 0}};
    std::vector<Character> ours(2), foes(1);
    ours[0].id = 20001;
    ours[0].kind = kFighterHero;
    ours[1].id = 30001;
    ours[1].position = 1;
    ours[1].kind = kFighterOther;
    foes[0].id = dungeon::kFirstMonsterId + 1;
    foes[0].side = 1;
    foes[0].kind = kFighterDungeon;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height);
        // The frame, the design resolution and the offset are all set before the screen opens,
        // because it is laid out for the shape in force at that time. The resolution is worked out
        // from the frame, so the frame comes first.
        director().setFrameSize(shape.width, shape.height);
        const DesignResolution resolution = designResolutionFor(director().frameSize());
        director().setDesignResolution(resolution.design.width, resolution.design.height);
        UiMger::getInstance().setScreenOffset(resolution.screenOffset);
        UiMger::getInstance().openui(kTagFightingUi);
        auto* screen = UiMger::getInstance().getUiNode<FightingUiLayer>(kTagFightingUi);
        ASSERT_NE(screen, nullptr);
        screen->setData(ours, foes, kModeMap);
        EXPECT_NEAR(screen->getCharacter(0, 0)->position().y, 850 + shape.base, 1e-3);
        EXPECT_NEAR(screen->getCharacter(0, 1)->position().y, 850 + shape.base - 70, 1e-3);
        EXPECT_NEAR(screen->getCharacter(1, 0)->position().y, 850 + shape.base, 1e-3);
        // The screen is closed so that the next shape gets a newly laid out one.
        UiMger::getInstance().closeArrUi();
    }
    // The director and the UI manager are shared by all tests, so the usual 480 x 850 without an
    // offset is put back.
    director().setFrameSize(480, 850);
    director().setDesignResolution(480, 850);
    UiMger::getInstance().setScreenOffset({});
}

// On every shape the chapter's flag stands on its spot of the map, however much the map has shrunk, and the
// stage nodes keep at least three quarters of their size.
TEST_F(DungeonScreen, TheChapterFlagStandsOnItsSpotOnEveryShape) {
    const std::pair<int, int> shapes[] = {{480, 850}, {600, 870}, {800, 1280}};
    for (auto [width, height] : shapes) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        director().setFrameSize(width, height);
        const DesignResolution resolution = designResolutionFor(director().frameSize());
        director().setDesignResolution(resolution.design.width, resolution.design.height);
        UiMger::getInstance().setScreenOffset(resolution.screenOffset);
        // Progress 40 opens chapter 40 / 10 + 1 = 5. The other chapters are then shown with
        // setIndex().
        FuBenUiLayer* l = open(40, 60);
        ASSERT_NE(l, nullptr);
        EXPECT_GE(l->getChildByTag(7)->scale(), 0.75f);
        engine::SpriteFrame* spotFrame = engine::FrameCache::instance().get("FuBenUi_spot");
        ASSERT_NE(spotFrame, nullptr);
        const engine::Node* map = l->getChildByTag(24)->getChildByTag(0);
        for (int chapter : {1, 5, 7}) {
            SCOPED_TRACE(chapter);
            l->setIndex(chapter);
            const engine::Node* flag = l->getChildByTag(3)->children().front().get();
            // This is the flag's anchor point in world coordinates, the point that its position
            // refers to. A flag 40 wide and 60 high with the anchor (0.5, 0) would be measured at
            // (20, 0) of its own space.
            const engine::Vec2 at = flag->convertToWorldSpace({flag->contentSize().width * flag->anchorPoint().x,
                                                               flag->contentSize().height * flag->anchorPoint().y});
            bool onSpot = false;
            for (const auto& child : map->children()) {
                auto* spot = dynamic_cast<const engine::Sprite*>(child.get());
                if (!spot || spot->frame() != spotFrame) continue;
                // The spots are placed in the space of the map, which may be scaled. Taking both
                // points to world space makes them comparable on every shape.
                const engine::Vec2 centre = map->convertToWorldSpace(spot->position());
                // One matching spot is enough, as the map is searched for all sprites with the
                // spot's picture. The tolerance absorbs the rounding of the scaled coordinates.
                onSpot = onSpot || (std::abs(centre.x - at.x) < 0.01f && std::abs(centre.y - at.y) < 0.01f);
            }
            EXPECT_TRUE(onSpot) << at.x << ", " << at.y;
            EXPECT_FLOAT_EQ(flag->scale(), map->scale());
        }
        UiMger::getInstance().closeArrUi();
    }
    director().setFrameSize(480, 850);
    director().setDesignResolution(480, 850);
    UiMger::getInstance().setScreenOffset({});
}

// An enemy's scales are set after its data: a head that no picture replaces keeps the size its first life bar gave
// it, while the hero's head takes its own scale at once.
TEST_F(DungeonScreen, AnEnemysScalesComeAfterItsData) {
    std::vector<Character> ours(1), foes(1);
    ours[0].id = 20001;
    ours[0].kind = kFighterHero;
    ours[0].hp = ours[0].maxHp = 100;
    foes[0].id = 5000101;
    foes[0].side = 1;
    foes[0].kind = kFighterMonster;
    foes[0].hp = foes[0].maxHp = 100;
    UiMger::getInstance().openui(kTagFightingUi);
    auto* screen = UiMger::getInstance().getUiNode<FightingUiLayer>(kTagFightingUi);
    ASSERT_NE(screen, nullptr);
    screen->setData(ours, foes, kModeMap);
    // The child with tag 0 under a fighter's root is the head.
    engine::Node* hero = screen->getCharacter(0, 0)->root()->getChildByTag(0);
    engine::Node* foe = screen->getCharacter(1, 0)->root()->getChildByTag(0);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(foe, nullptr);
    // The hero's head has its own scale straight after setData(), while the enemy's still has the
    // 1.0 of its first life bar.
    EXPECT_FLOAT_EQ(hero->scaleX(), 0.7f);
    EXPECT_FLOAT_EQ(foe->scaleX(), 1.0f);
    // Its next change of life uses the scale it was given.
    screen->getCharacter(1, 0)->setHp(50, 100);
    // Half the life is gone, and drawing that change is what puts the enemy's 1.05 to use.
    EXPECT_FLOAT_EQ(foe->scaleX(), 1.05f);
    UiMger::getInstance().closeArrUi();
}

// However short the design, the log's page holds three lines of the battle, and the row of our other fighters
// stays above it.
TEST_F(DungeonScreen, TheBattleLogHoldsThreeLinesOnEveryShape) {
    // The list mixes the tall and the squat. 500 x 740 is the shortest frame and leaves the least
    // room between the fighters and the log.
    const std::pair<int, int> shapes[] = {{480, 850}, {600, 870}, {500, 740}, {640, 960}, {800, 1280}, {600, 1000}};
    std::vector<Character> ours(3), foes(1);
    ours[0].id = 20001;
    ours[0].kind = kFighterHero;
    // Both companions have the same id, so only the position tells them apart. Index 0 is the hero
    // and is left out.
    for (int i = 1; i < 3; ++i) {
        ours[static_cast<std::size_t>(i)].id = 30001;
        ours[static_cast<std::size_t>(i)].position = i;
        ours[static_cast<std::size_t>(i)].kind = kFighterOther;
    }
    foes[0].id = dungeon::kFirstMonsterId + 1;
    foes[0].side = 1;
    foes[0].kind = kFighterDungeon;
    std::string lines;
    // Each line is closed with a break, as the last one is too, so the label is measured with
    // three complete lines.
    for (const char* line : {"You meet the Hedge Boar", "Experience +40", "Coins +24"})
        lines += UiTools::getHLStr(std::string(line), 16, "000000") + "<br/>";
    for (auto [width, height] : shapes) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        director().setFrameSize(width, height);
        const DesignResolution resolution = designResolutionFor(director().frameSize());
        director().setDesignResolution(resolution.design.width, resolution.design.height);
        UiMger::getInstance().setScreenOffset(resolution.screenOffset);
        UiMger::getInstance().openui(kTagFightingUi);
        auto* screen = UiMger::getInstance().getUiNode<FightingUiLayer>(kTagFightingUi);
        ASSERT_NE(screen, nullptr);
        screen->setData(ours, foes, kModeMap);
        screen->setDoc(lines);
        const engine::Node* log = screen->getChildByTag(2);
        ASSERT_NE(log, nullptr);
        const engine::Node* label = nullptr;
        // The text lies two levels down, as a label in a page of the log. The pointer stays null
        // if no page has one, and the check below then stops the round.
        for (const auto& page : log->children())
            for (const auto& child : page->children())
                if (dynamic_cast<const engine::RichLabel*>(child.get())) label = child.get();
        ASSERT_NE(label, nullptr);
        EXPECT_GE(log->contentSize().height, label->contentSize().height);
        // The upper edge of the log in world coordinates, so that it can be compared with fighters
        // that hang from other parents.
        const float logTop = log->convertToWorldSpace({0, log->contentSize().height}).y;
        for (int i = 1; i < 3; ++i) {
            const engine::Node* root = screen->getCharacter(0, i)->children().front().get();
            // The origin of the fighter's root is its lower edge, which must not reach below the
            // top of the log.
            EXPECT_GE(root->convertToWorldSpace({0, 0}).y, logTop) << "fighter " << i;
        }
        UiMger::getInstance().closeArrUi();
    }
    director().setFrameSize(480, 850);
    director().setDesignResolution(480, 850);
    UiMger::getInstance().setScreenOffset({});
}

// The figures on the two main fighters' bars are their 14-point labels at 0.72.
TEST_F(DungeonScreen, TheBarFiguresStandAtTheirScale) {
    std::vector<Character> ours(1), foes(1);
    ours[0].id = 20001;
    ours[0].kind = kFighterHero;
    ours[0].hp = ours[0].maxHp = 100;
    foes[0].id = 5000101;
    foes[0].side = 1;
    foes[0].kind = kFighterMonster;
    // Life and maximum differ here, so the figure "40/90" also shows that the two are written in
    // the right order.
    foes[0].hp = 40;
    foes[0].maxHp = 90;
    UiMger::getInstance().openui(kTagFightingUi);
    auto* screen = UiMger::getInstance().getUiNode<FightingUiLayer>(kTagFightingUi);
    ASSERT_NE(screen, nullptr);
    screen->setData(ours, foes, kModeMap);
    for (auto [side, figure] : std::vector<std::pair<int, std::string>>{{0, "100/100"}, {1, "40/90"}}) {
        const HtmlLabel* shown = nullptr;
        // The label is recognised by its text. A wrong figure therefore shows up as a label that
        // was not found.
        for (const auto& node : screen->getCharacter(side, 0)->root()->children())
            if (auto* label = dynamic_cast<HtmlLabel*>(node.get());
                label && label->getString().find(figure) != std::string::npos)
                shown = label;
        ASSERT_NE(shown, nullptr) << figure;
        EXPECT_TRUE(shown->isVisible()) << figure;
        // The font stays at 14 points and the node is scaled, which gives 14 x 0.72, about 10
        // points on the screen.
        EXPECT_FLOAT_EQ(shown->scaleX(), 0.72f) << figure;
        EXPECT_EQ(shown->getFontSize(), 14) << figure;
    }
    UiMger::getInstance().closeArrUi();
}

// The god form's flash is a plain copy of the head's picture: it starts at its own size, whatever the head's.
TEST_F(DungeonScreen, TheGodFormsFlashIsACopyOfTheHeadsPicture) {
    std::vector<Character> ours(1), foes;
    ours[0].id = 20001;
    ours[0].kind = kFighterHero;
    ours[0].hp = ours[0].maxHp = 100;
    UiMger::getInstance().openui(kTagFightingUi);
    auto* screen = UiMger::getInstance().getUiNode<FightingUiLayer>(kTagFightingUi);
    ASSERT_NE(screen, nullptr);
    screen->setData(ours, foes, kModeMap);
    roleIconUi* icon = screen->getCharacter(0, 0);
    auto* head = dynamic_cast<engine::Sprite*>(icon->root()->getChildByTag(0));
    ASSERT_NE(head, nullptr);
    // The head needs a picture, for otherwise the comparison below would hold with two empty
    // frames.
    ASSERT_NE(head->frame(), nullptr);
    icon->setBuff({process::BUFF{57, 0, 0}}, false);
    const engine::Sprite* flash = nullptr;
    // The flash is told from the other children by its z-order of 100.
    for (const auto& node : icon->root()->children())
        if (node->zOrder() == 100) flash = dynamic_cast<const engine::Sprite*>(node.get());
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->frame(), head->frame());
    // Picture and scale are checked apart: the flash shares the head's frame but not its 0.7, so
    // the scale was not copied along with the picture.
    EXPECT_FLOAT_EQ(head->scaleX(), 0.7f);
    EXPECT_FLOAT_EQ(flash->scaleX(), 1.0f);
    UiMger::getInstance().closeArrUi();
}

// The three heroes of a dungeon battle stack down the field's left side and all of them stay above the log.
TEST_F(DungeonScreen, ADungeonPartyStandsAboveTheBattleLog) {
    UiMger::getInstance().openui(kTagFightingUi);
    auto* screen = UiMger::getInstance().getUiNode<FightingUiLayer>(kTagFightingUi);
    ASSERT_NE(screen, nullptr);
    std::vector<Character> ours(3), foes(1);
    // The three heroes share one id, so the position alone decides which place each takes in the
    // stack.
    for (int i = 0; i < 3; ++i) {
        ours[static_cast<std::size_t>(i)].id = 20001;
        ours[static_cast<std::size_t>(i)].position = i;
        ours[static_cast<std::size_t>(i)].kind = kFighterHero;
        ours[static_cast<std::size_t>(i)].hp = ours[static_cast<std::size_t>(i)].maxHp = 100;
    }
    foes[0].id = dungeon::kFirstMonsterId + 1;
    foes[0].side = 1;
    foes[0].kind = kFighterDungeon;
    screen->setData(ours, foes, kModeDungeon);
    const engine::Node* log = screen->getChildByTag(2);
    ASSERT_NE(log, nullptr);
    const float logTop = log->convertToWorldSpace({0, log->contentSize().height}).y;
    // Holds the lower edge of the hero checked before. The first hero has nobody above, and the
    // huge start value lets any height pass.
    float above = 1e9f;
    for (int i = 0; i < 3; ++i) {
        roleIconUi* icon = screen->getCharacter(0, i);
        ASSERT_NE(icon, nullptr);
        const engine::Node* root = icon->children().front().get();
        const float bottom = root->convertToWorldSpace({0, 0}).y;
        const float top = root->convertToWorldSpace({0, root->contentSize().height}).y;
        EXPECT_GE(bottom, logTop - 1) << "hero " << i;
        // One unit of overlap is allowed for rounding: below a hero whose lower edge is at 500,
        // the next may reach up to 501.
        EXPECT_LE(top, above + 1) << "hero " << i << " overlaps the one above";
        above = bottom;
    }
}

}  // namespace
