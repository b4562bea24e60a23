// Fast combat and map sweeps: their reports, the card a sweep promises, and the server's answers.
#include "BattleFixture.h"
#include "mercenaries/CardMgr.h"
#include "support/Nodes.h"
#include "ui/MsgBoxUi.h"

#include <gtest/gtest.h>

namespace {

using namespace battle_test;
using server::Reply;

// Checks fast combat and map sweeps from both ends: what the server charges, grants or refuses,
// and what the client shows and asks for after a reply. Server cases send a command with ask() and
// read its result code, where 0 means accepted, then look at the role in the database. Client
// cases pass a reply to onFastCombat() or onSaodang() and search the scene for message boxes. The
// last case joins the two by giving the client the very body that the server produced.
class Sweeps : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // Set after the base class has done its own setup, so that this hook is the one in force.
        battle::hooks().currentMap = [] { return 1; };
    }
    // The boxes on the scene, newest last.
    std::vector<MsgBoxUi*> boxes() {
        // The pointers are borrowed from the scene and dangle once a box is removed, so the list
        // is asked for anew at each use.
        std::vector<MsgBoxUi*> found;
        for (const auto& child : scene()->children())
            if (auto* box = dynamic_cast<MsgBoxUi*>(child.get())) found.push_back(box);
        return found;
    }
    // Everything that a node and its descendants show, one text after another.
    static std::string shownIn(const engine::Node& node) {
        std::string shown = testing_support::textOf(&node);
        for (const auto& child : node.children()) shown += shownIn(*child);
        return shown;
    }
    static int result(const std::string& body) {
        // The stream lives only for this call. Nothing behind the result code can be read
        // afterwards; whoever needs the rest must load the body again.
        auto s = stream(body);
        CNetReader::getInstance()->pushNetStreamEx(s.get());
        return CNetReader::getInstance()->getResult();
    }
};

TEST_F(Sweeps, AFastCombatIsPaidReportedAndRefreshesTheRole) {
    prepare(server::items::RolePreset::Veteran);
    roleMger::getInstance()->setAtrr(kAttrMapId, 3);
    int diamonds = 0;
    // The client's count starts from the server's own figure, so the drop of 20 checked below
    // compares like with like.
    stand->transact([&](server::Database& db) { diamonds = server::items::requireRole(db, kPlayer).diamonds; });
    roleMger::getInstance()->setAtrr(kAttrDiamonds, diamonds);
    roleMger::getInstance()->setAtrr(kAttrGeneralId, 20001);
    fights()->init();
    drain();
    fights()->sendFastCombat();
    ASSERT_TRUE(handled(Command::FastCombat, 1));
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), diamonds - 20);
    ASSERT_EQ(boxes().size(), 1u);
    // A paid combat changes the role, so the client asks the server afresh with three requests,
    // which take some frames to go out.
    ASSERT_TRUE(frames([&] { return requests[1021] >= 1 && requests[1100] >= 1 && requests[1403] >= 1; }));

    // A failed reply opens no box but asks for the same three.
    const int counts = requests[1021], sizes = requests[1100], details = requests[1403];
    // A null stream plays the failed reply.
    fights()->onFastCombat(nullptr);
    EXPECT_EQ(boxes().size(), 1u);
    ASSERT_TRUE(frames([&] { return requests[1021] > counts && requests[1100] > sizes && requests[1403] > details; }));
}

// The server takes the price that the battle screen shows, and refuses a fast combat beyond the day's allowance
// without taking anything.
TEST_F(Sweeps, TheServerChargesTheScreensPricesWithinTheDaysAllowance) {
    prepare(server::items::RolePreset::Fresh);
    // Changes the VIP level and the diamonds but not the day's count: the combat fought at level 0
    // still counts after the role is raised to level 2.
    const auto setRole = [this](int vip, int diamonds) {
        stand->transact([&](server::Database& db) {
            server::items::RoleRow role = server::items::requireRole(db, kPlayer);
            role.vip = vip;
            role.diamonds = diamonds;
            server::items::saveRole(db, role);
        });
    };
    const auto diamonds = [this] {
        int left = 0;
        stand->transact([&](server::Database& db) { left = server::items::requireRole(db, kPlayer).diamonds; });
        return left;
    };
    setRole(0, 500);
    EXPECT_EQ(result(ask(Command::FastCombat, {})), 0);
    EXPECT_EQ(diamonds(), 480);
    EXPECT_NE(result(ask(Command::FastCombat, {})), 0);  // one a day without a VIP level
    EXPECT_EQ(diamonds(), 480);

    setRole(2, 80);  // four a day: the second and third cost 20, the fourth 50
    EXPECT_EQ(result(ask(Command::FastCombat, {})), 0);
    EXPECT_EQ(result(ask(Command::FastCombat, {})), 0);
    EXPECT_EQ(diamonds(), 40);
    EXPECT_NE(result(ask(Command::FastCombat, {})), 0);  // 40 diamonds are not enough for the fourth
    EXPECT_EQ(diamonds(), 40);
    // 200 - 50 = 150 pays for the fourth combat. The fifth is refused although 150 diamonds would
    // be enough, so the allowance is checked apart from the price.
    setRole(2, 200);
    EXPECT_EQ(result(ask(Command::FastCombat, {})), 0);
    EXPECT_EQ(diamonds(), 150);
    EXPECT_NE(result(ask(Command::FastCombat, {})), 0);
    EXPECT_EQ(diamonds(), 150);
}

TEST_F(Sweeps, TheSweepReportListsItsGainsAndItsCardGoesWithTheBox) {
    prepare(server::items::RolePreset::Fresh);
    fights()->init();
    drain();
    CardMgr::getInstance()->loadData();
    // Listens to prizePicked and notes the id of each card announced.
    struct Drawn : Trackable {
        std::vector<int> ids;
        void on(const _cardNode& card) { ids.push_back(card.id); }
    } drawn;
    CardMgr::getInstance()->news.prizePicked.connect(&drawn, &Drawn::on);

    roleMger* role = roleMger::getInstance();
    // The old totals must be in place before the reply arrives, because the reply brings new
    // totals and the report tells gains.
    role->setAtrr(kAttrExp, 900);
    role->setAtrr(kAttrExpNext, 1000);
    role->setAtrr(kAttrCoins, 500);
    const auto sweepReply = [](int cardKind, int cardValue) {
        Reply r;
        r.putInt(100);  // a level later: 900 -> 100 of the next level
        r.putInt(800);
        // Item 1100008 comes twice, with 3 and 5, so the report has to cope with a repeated id.
        const std::vector<std::array<int, 3>> rows = {{1100008, 1, 3}, {1100009, 3, 1}, {1100008, 1, 5}};
        r.list(rows, [&](const std::array<int, 3>& row) {
            for (int v : row) r.putInt(v);
        });
        // The promised card closes the reply as a kind and a value; the value is an item id for
        // kind 3 and a card id for kind 4 in the two replies below.
        for (int v : {1, 1100003, 7, cardKind, cardValue}) r.putInt(v);
        return r;
    };
    Reply first = sweepReply(3, 1100009);
    fights()->onSaodang(replyStream(first, 4008).get());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(fights()->sweepCardKind, 3);
    EXPECT_NE(shownIn(*boxes().back()).find("[Lv1Socket Drill]"), std::string::npos) << shownIn(*boxes().back());
    testing_support::GameFixture::frames(10);
    shot("build/gallery/sweep-report.png");

    // The box goes without its OK (a tutorial step removes it): no card stays pending.
    scene()->removeChild(boxes().back());
    // Removing the box must reset the kind to -1, or the promise would outlive the box that shows
    // it.
    EXPECT_EQ(fights()->sweepCardKind, -1);

    Reply second = sweepReply(4, 40005);
    fights()->onSaodang(replyStream(second, 4008).get());
    ASSERT_EQ(boxes().size(), 1u);
    boxes().back()->okSignal.emit();
    // The OK announces the card. Having 40005 alone in the list also shows that the removal of the
    // first box announced none.
    EXPECT_EQ(drawn.ids, (std::vector<int>{40005}));
    EXPECT_EQ(fights()->sweepCardKind, -1);
}

TEST_F(Sweeps, TheServerSweepsOnlyABeatenBossForAVipPlayer) {
    prepare(server::items::RolePreset::Fresh);
    EXPECT_NE(result(ask(Command::MapSweep, {{"PlotID", 1002}})), 0);  // no VIP level
    stand->transact([](server::Database& db) {
        server::items::RoleRow role = server::items::requireRole(db, kPlayer);
        role.vip = 1;
        role.level = 12;
        server::items::saveRole(db, role);
    });
    EXPECT_NE(result(ask(Command::MapSweep, {{"PlotID", 1002}})), 0);  // the boss still stands
    fights()->init();
    // A fight can be lost, so the boss gets up to six tries. Bit 2 of the medal word tells that it
    // has fallen, and the list is fetched after each fight to see it.
    for (int i = 0; i < 6 && (fights()->getMedalWord(1) & 2) == 0; ++i) {
        ask(Command::Battle, {{"PlotNpcID", 1002}, {"NanDu", 0}});
        fights()->onXunzhangList(stream(ask(Command::MedalList, {})).get());
    }
    int before = 0, after = 0;
    stand->transact([&](server::Database& db) { before = server::items::bagCount(db, kPlayer, 0); });
    // Asked once and kept, since the same body serves for the result code, the bag count and the
    // client's reading.
    const std::string body = ask(Command::MapSweep, {{"PlotID", 1002}});
    EXPECT_EQ(result(body), 0);
    stand->transact([&](server::Database& db) { after = server::items::bagCount(db, kPlayer, 0); });
    EXPECT_GT(after, before);
    fights()->onSaodang(stream(body).get());
    // Nothing left over means that the client reads exactly as many bytes as the server writes for
    // a sweep.
    EXPECT_EQ(CNetReader::getInstance()->bytesLeft(), 0);
}

}  // namespace
