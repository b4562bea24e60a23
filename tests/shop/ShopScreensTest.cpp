// The cumulative-recharge stages, the coin window and the mall's grid over the stand-in server, and the mall's stall
// as the server keeps it: restocks, refresh prices and a sold-out stall.
#include "EventsFixture.h"
#include "foundation/StringMgr.h"
#include "server/core/Database.h"
#include "shop/ShopRules.h"
#include "support/Nodes.h"
#include "ui/MsgBoxUi.h"
#include "ui/Screen.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/text/RichLabel.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ScrollView.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using server::items::RolePreset;
using shop_test::replyStream;
using testing_support::must;

class ShopScreens : public shop_test::EventsFixture {
protected:
    void SetUp() override {
        EventsFixture::SetUp();
        UiMger::getInstance().init();
        ASSERT_TRUE(engine::FrameCache::instance().addSheet("Art/UI/common.plist"));
    }
    void TearDown() override {
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        EventsFixture::TearDown();
    }
    static engine::Node* open(int tag) {
        UiMger::getInstance().openui(tag);
        testing_support::GameFixture::frames(1);
        return UiMger::getInstance().getUInode(tag);
    }
    // Queues the reply under its command and lets update() deliver it at once, so a test can read
    // the window right after the call. The server takes no part.
    static void dispatch(server::Reply& reply, int command) {
        NetClient::getInstance()->insert(command, replyStream(reply, command).get());
        NetClient::getInstance()->update();
    }
    // The role's recharge as the summary reports it.
    void recharged(int total) {
        stand->transact([&](server::Database& db) {
            server::items::RoleRow role = server::items::requireRole(db, items_test::kPlayer);
            role.payTotal = total;
            role.payExtra = 0;
            server::items::saveRole(db, role);
        });
        // A fatal assertion in a helper leaves the helper and not the test, so the caller still
        // goes on after a failure here.
        ASSERT_TRUE(readSummary());
    }
    // The gift manager's stage record, as a gift list holding only it would set it.
    static void stageRecord(int stage, bool claimable) {
        server::Reply r;
        r.putInt(0);
        // The number of records that follow: stage 0 makes an empty list, the state of a role
        // without a stage to claim.
        r.putInt(stage ? 1 : 0);
        if (stage)
            r.record([&] {
                r.putInt(stage);
                r.putShort(claimable ? 1 : 0);
            });
        GiftMgr::getInstance()->onGetAllGift(replyStream(r, 3001).get());
    }
    static std::string shortfall(int amount) {
        return UiTools::replaceStr(StringMgr::getInstance().getString(100584), "*", amount);
    }
    std::string mallSold(int slot) {
        std::string sold;
        stand->transact([&](server::Database& db) {
            server::Statement q = db.prepare("SELECT sold, type FROM mall_offers WHERE uid = ? AND slot = ?");
            q.bind(1, items_test::kPlayer).bind(2, slot);
            // Gives for example "1/3" for a sold offer of type 3, and an empty string when the
            // slot has no row. With the type in it, comparing two results can also notice a
            // replaced offer.
            if (q.step()) sold = std::to_string(q.integer(0)) + "/" + std::to_string(q.integer(1));
        });
        return sold;
    }
    // Sends one mall command as the bag manager would and waits for its reply.
    bool mall(int command, int index = -1) {
        watch({command});
        // Starts an empty request, so that no field written for an earlier command goes along.
        CNetWriter::resetDataNoRefCount();
        // An index below zero means that the command is sent without one.
        if (index >= 0) CNetWriter::writeInt32("ItemIndex", index);
        HttpUrl::getInstance()->sendMesg(command, 15);
        // handled() wants the running total for the command, so sent_ counts what this helper
        // sends. The same command sent some other way in one test would put the two out of step.
        return handled(command, ++sent_[command]);
    }
    // Enough of both currencies for anything the stall offers.
    void rich() {
        stand->transact([&](server::Database& db) {
            server::items::RoleRow role = server::items::requireRole(db, items_test::kPlayer);
            role.coins = role.diamonds = 10'000'000;
            server::items::saveRole(db, role);
        });
    }

private:
    std::map<int, int> sent_;
};

struct StageRow {
    int stage;
    std::string hint;
    bool enabled;
};

std::vector<StageRow> stageRows(engine::Node& window) {
    std::vector<StageRow> rows;
    // The window has three rows, tagged 1 to 3. In each, child 1 is the hint, and the menu, child
    // 6, holds the claim button under tag 0.
    for (int tag = 1; tag <= 3; ++tag) {
        engine::Node& row = must(ui::findByTag(&window, tag), "stage row");
        auto* item = dynamic_cast<engine::MenuItem*>(must(row.getChildByTag(6), "menu").getChildByTag(0));
        rows.push_back({0, must(dynamic_cast<HtmlLabel*>(row.getChildByTag(1)), "hint").getString(),
                        must(item, "claim button").isEnabled()});
    }
    return rows;
}

TEST_F(ShopScreens, TheStagesShowWhatIsMissingAndEnableWhatIsReached) {
    enter(RolePreset::Veteran);
    GiftMgr::getInstance()->open();
    struct Case {
        int record;
        bool claimable;
        int recharge;
        std::vector<std::pair<std::string, bool>> rows;  // hint, button enabled
    };
    // Stage 5003 needs 700 and the next two 1200 and 1400: at 500 the hints ask for 200, 700 and
    // 900. A claimable record enables its row even with a hint showing; otherwise reaching the
    // threshold does. Record 0 disables all three rows. Stage 5027 is the last and stands in the
    // third row, where 245000 leaves 5000 to the 250000 needed.
    const Case cases[] = {
        {5003, true, 500, {{shortfall(200), true}, {shortfall(700), false}, {shortfall(900), false}}},
        {5003, false, 800, {{"", true}, {shortfall(400), false}, {shortfall(600), false}}},
        {5003, false, 1500, {{"", true}, {"", true}, {"", true}}},
        {0, false, 1500, {{"", false}, {"", false}, {"", false}}},
        {5027, false, 245000, {{"", false}, {"", false}, {shortfall(5000), false}}},
        {5027, false, 250000, {{"", false}, {"", false}, {"", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.record) + " at " + std::to_string(c.recharge));
        // Recharge and record are both set before the window opens, so that it is built from this
        // case's values.
        recharged(c.recharge);
        stageRecord(c.record, c.claimable);
        engine::Node& window = must(open(kTagLeiJiChongZhiUi), "cumulative window");
        const std::vector<StageRow> rows = stageRows(window);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].hint, c.rows[i].first) << "row " << i + 1;
            EXPECT_EQ(rows[i].enabled, c.rows[i].second) << "row " << i + 1;
        }
        UiMger::getInstance().closeui(kTagLeiJiChongZhiUi);
        // The frame lets the closed window go before the next case opens a new one under the same
        // tag.
        testing_support::GameFixture::frames(1);
    }
}

TEST_F(ShopScreens, OnlyTheRecordsStageIsClaimedALaterOneSaysSo) {
    enter(RolePreset::Veteran);
    GiftMgr::getInstance()->open();
    recharged(1500);
    stageRecord(5003, false);
    engine::Node& window = must(open(kTagLeiJiChongZhiUi), "cumulative window");
    const auto button = [&](int row) {
        return dynamic_cast<engine::MenuItem*>(ui::findByTag(&window, row)->getChildByTag(6)->getChildByTag(0));
    };
    const int claimsBefore = requests[3007];
    must(button(2), "second claim").activate();  // 5004 is reached, but 5003 comes first
    // Without this the count could be compared before a wrongly sent claim had arrived.
    drain();
    EXPECT_EQ(requests[3007], claimsBefore);
    const std::vector<std::string> tips = floatingTips();
    ASSERT_FALSE(tips.empty());
    EXPECT_NE(tips.back().find(StringMgr::getInstance().getString(100583)), std::string::npos);
    EXPECT_NE(tips.back().find("ff0000"), std::string::npos);

    must(button(1), "first claim").activate();
    EXPECT_TRUE(frames([&] { return requests[3007] == claimsBefore + 1; }));
}

// The coin window counts a buy once, whichever of the two replies comes first, and a refused buy not at all.
TEST_F(ShopScreens, TheCoinWindowCountsEachConfirmedBuyOnce) {
    enter(RolePreset::Veteran);  // VIP 8: 30 buys a day
    CountMgr::getInstance()->init();
    // The day's count has to be in before the window opens, so that its first line shows the full
    // 30.
    CountMgr::getInstance()->sendCountRequest();
    ASSERT_TRUE(handled(1021, 1));
    engine::Node& window = must(open(kTagBuyGoldUi), "coin window");
    const auto left = [&] { return must(dynamic_cast<HtmlLabel*>(ui::findByTag(&window, 3)), "left").getString(); };
    const auto leftText = [](int n) { return FormatStr(StringMgr::getInstance().getString2(1027), n); };
    ASSERT_EQ(left(), leftText(30));

    server::Reply refused;
    refused.fail(5, "You do not have enough diamonds.");
    dispatch(refused, 1020);
    EXPECT_EQ(left(), leftText(30));
    clearToasts();

    // The day's counter arrives before the buy's own reply.
    stand->transact(
        [&](server::Database& db) { server::items::bumpDailyCount(db, items_test::kPlayer, stand->clock().now(), 0); });
    CountMgr::getInstance()->sendCountRequest();
    // The server's counter now stands at one buy, which alone brings the window to 29. The reply
    // to the buy that follows must not take off another and show 28.
    ASSERT_TRUE(handled(1021, 2));
    server::Reply bought;
    // The reply carries the new balances, coins first and diamonds second, and not the amounts
    // gained or spent.
    bought.putInt(roleMger::getInstance()->getAtrr(kAttrCoins) + 1000);
    bought.putInt(roleMger::getInstance()->getAtrr(kAttrDiamonds) - 100);
    dispatch(bought, 1020);
    EXPECT_EQ(left(), leftText(29));
    CountMgr::getInstance()->shutdown();
}

// The mall's two questions hand the box their texts as they stand: the box shows them in its own colour.
TEST_F(ShopScreens, TheMallsBoxesShowTheirQuestionsInTheBoxsColour) {
    enter(RolePreset::Veteran);
    engine::Node& window = must(open(kTagMallUi), "mall");
    StringMgr& texts = StringMgr::getInstance();
    struct Case {
        int button, text;
    };
    for (const Case& c : {Case{5, 100275}, Case{6, 100276}}) {
        SCOPED_TRACE(c.text);
        tap(centreOf(must(ui::findByTag(&window, c.button), "button")));
        testing_support::GameFixture::frames(1);
        std::string markup;
        // A std::function, because a lambda has no name by which it could call itself. The walk
        // starts at the scene, so it finds the box's label wherever it hangs.
        std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
            if (auto* label = dynamic_cast<engine::RichLabel*>(node))
                if (label->markup().find(texts.getString(c.text)) != std::string::npos) markup = label->markup();
            for (const auto& child : node->children()) walk(child.get());
        };
        walk(UiMger::getInstance().getCurScene());
        ASSERT_FALSE(markup.empty());
        EXPECT_NE(markup.find("color='#7070c5'"), std::string::npos) << markup;
        // A colour put around the text itself would win over the box's, so white must not appear
        // anywhere in the markup.
        EXPECT_EQ(markup.find("ffffff"), std::string::npos) << markup;
        // Closes the box, or the second round would tap with the first question still open.
        MsgBoxUiMger::getInstance()->closeArrUi();
    }
}

// The mall's cells from a list, and an offer's tip, which a new list closes: the cell it would buy is gone.
TEST_F(ShopScreens, TheMallShowsItsOffersAndANewListClosesTheTip) {
    enter(RolePreset::Veteran);
    engine::Node& window = must(open(kTagMallUi), "mall");
    std::vector<mallInfo> offers;
    for (int i = 0; i < 7; ++i) {
        mallInfo o;
        o.itemTypeId = 1100008;
        // Offer 0 is at 21 and the others at 55, to have one cell without the badge beside cells
        // with it.
        o.discount = i == 0 ? 21 : 55;
        o.diamondPrice = 300;
        o.quality = 2;
        o.count = 5;
        o.index = i;
        offers.push_back(o);
    }
    // The list goes out on the bag manager's own signal, so the window draws these offers and not
    // the server's.
    BackpackMager::getInstance()->news.mallListed.emit(offers);
    auto* grid = dynamic_cast<engine::ScrollView*>(window.getChildByTag(1));
    ASSERT_NE(grid, nullptr);
    const auto& cells = grid->container()->children();
    ASSERT_EQ(cells.size(), 7u);
    const auto shown = [](engine::Node* cell, int tag) {
        return must(cell->getChildByTag(tag), "cell part").isVisible();
    };
    engine::Node* first = cells[0].get();
    EXPECT_EQ(must(dynamic_cast<HtmlLabel*>(first->getChildByTag(3)), "price").getString(),
              FormatStr(StringMgr::getInstance().getString(100287), 62));
    EXPECT_FALSE(shown(first, 5));  // 21 % has no badge
    EXPECT_TRUE(shown(cells[1].get(), 5));
    EXPECT_FALSE(shown(cells[5].get(), 8));
    EXPECT_TRUE(shown(cells[6].get(), 8));  // from the seventh offer on: VIP
    // Three columns of cells 141 wide and 176 high, filled from the top. Seven offers make three
    // rows, 528 high: offer 6 is the first of the bottom row, at 141 / 2 and 176 / 2, and offer 2
    // is the third of the top row, at 2.5 times 141 and 528 - 88 = 440.
    EXPECT_EQ(cells[6]->position(), (engine::Vec2{70.5f, 88}));
    EXPECT_EQ(cells[2]->position(), (engine::Vec2{352.5f, 440}));

    tap(centreOf(must(first->getChildByTag(0), "picture")));
    testing_support::GameFixture::frames(1);
    ASSERT_TRUE(UiMger::getInstance().isopenui(kTagItemTipUi));
    // The same list again: it is the arrival that closes the tip, not a change in the offers.
    BackpackMager::getInstance()->news.mallListed.emit(offers);
    testing_support::GameFixture::frames(1);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagItemTipUi));
}

TEST_F(ShopScreens, TheStallRestocksEveryQuarterOfTheDay) {
    enter(RolePreset::Veteran);
    rich();
    ASSERT_TRUE(mall(7002));
    ASSERT_TRUE(mall(7005, 0));
    // The whole text is kept, type included, so that the check at 13:00 covers the offer as well
    // as its sold mark.
    const std::string sold = mallSold(0);
    ASSERT_EQ(sold.substr(0, 2), "1/");
    stand->clock().advance(3600);  // 13:00: the same quarter
    ASSERT_TRUE(mall(7002));
    EXPECT_EQ(mallSold(0), sold);
    // The day's quarters are six hours long, so 18:00 opens a new one although only five hours
    // have passed since the last look.
    stand->clock().advance(5 * 3600);  // 18:00: restocked
    logIn();
    ASSERT_TRUE(mall(7002));
    EXPECT_EQ(mallSold(0).substr(0, 2), "0/");
}

TEST_F(ShopScreens, ARefreshCostsWhatTheWindowShowsAndASoldOutStallIsFree) {
    enter(RolePreset::Veteran);
    rich();
    ASSERT_TRUE(mall(7002));
    int diamonds = serverRole().diamonds;
    // The seven days run from the first visit: half of 50, then of 100.
    for (int cost : {::shop::mallRefreshCost(0, true), ::shop::mallRefreshCost(1, true)}) {
        ASSERT_TRUE(mall(7007));
        EXPECT_EQ(serverRole().diamonds, diamonds - cost);
        diamonds -= cost;
    }
    // Pins the amount itself; the loop above compares the server with mallRefreshCost() and would
    // pass on any value the two share.
    EXPECT_EQ(::shop::mallRefreshCost(1, true), 50);
    // Buys all eight offers, the state in which a refresh is free.
    for (int index = 0; index < 8; ++index) ASSERT_TRUE(mall(7005, index));
    // Read again, because the buys may have cost diamonds and the next check needs the balance
    // just before the refresh.
    diamonds = serverRole().diamonds;
    ASSERT_TRUE(mall(7007));
    EXPECT_EQ(serverRole().diamonds, diamonds);
    EXPECT_EQ(mallSold(0).substr(0, 2), "0/");
}

}  // namespace
