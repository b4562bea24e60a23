// The rune-catching panel against the stand-in server: the packs on show, the claims of the packs with their tips,
// counters and buttons, the Royal Pack's VIP rule on both sides, the runes' cards, and tables shorter than the menu.
#include "EventsFixture.h"
#include "shop/games/fuwenChatchUi.h"
#include "ui/ItemNode.h"
#include "ui/ItemTipUi.h"
#include "ui/Screen.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using server::items::RolePreset;

// Tags under which the panel keeps its parts; the helpers below find the parts by them. kItems and
// kOwnPanel trade places: the one on show stands at x 240, the other waits at x 1000, so the tests
// read positions and not visibility.
enum Child { kMenu = 1, kLeft = 9, kBuy = 10, kItems = 11, kOwnPanel = 12 };

// Each test gets the panel from open() and then drives it by choosing packs and emitting the buy
// button's signal. The helpers look parts up again on each call and hold no pointers, so they stay
// right after a redraw; a panel pointer itself goes stale at closeui() and has to be replaced by
// what reopen() returns.
class RuneCatching : public shop_test::EventsFixture {
protected:
    // The sheet supplies the frames that buyShowsOff() compares. A fatal failure here makes the
    // test framework skip the test body, so no test runs without the pictures.
    void SetUp() override {
        EventsFixture::SetUp();
        UiMger::getInstance().init();
        ASSERT_TRUE(engine::FrameCache::instance().addSheet("Art/UI/common.plist"));
    }
    // Undoes SetUp in reverse: the windows go first, then their manager, and the base fixture
    // last, since open windows may still use what it set up.
    void TearDown() override {
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        EventsFixture::TearDown();
    }
    static HuoDongMgr* hd() { return HuoDongMgr::getInstance(); }
    // The role in the world with its activity list read, and the panel open.
    fuwenChatchUiLayer* open(RolePreset preset) {
        enter(preset);
        hd()->init();
        hd()->loadData();
        HuoDongMgr::sendHDList();
        // handled() is given a running total for the command, so 1 means the first 3012 reply of
        // the test. The panel is opened after it, with the activity rows already there.
        EXPECT_TRUE(handled(3012, 1));
        return reopen();
    }
    fuwenChatchUiLayer* reopen() {
        UiMger::getInstance().openui(kTagFuwenChatchUi);
        GameFixture::frames(1);
        return UiMger::getInstance().getUiNode<fuwenChatchUiLayer>(kTagFuwenChatchUi);
    }
    static std::string left(fuwenChatchUiLayer* panel) {
        auto* label = dynamic_cast<HtmlLabel*>(panel->getChildByTag(kLeft));
        return label ? label->getString() : "";
    }
    static SpriteButton* buy(fuwenChatchUiLayer* panel) {
        auto* button = dynamic_cast<SpriteButton*>(ui::findByTag(panel, kBuy));
        // Throwing ends the test at once with a message; the callers dereference the result
        // without a check.
        if (!button) throw std::runtime_error("no buy button");
        return button;
    }
    // The picture is checked apart from isEnabled(), because a button can refuse taps and still
    // look ready.
    static bool buyShowsOff(fuwenChatchUiLayer* panel) {
        return buy(panel)->frame() == engine::FrameCache::instance().get("huodongui_1_buy_d");
    }
    // A cell of the item panel; the tests stop at a missing one.
    static ItemNode* cell(fuwenChatchUiLayer* panel, int tag) {
        engine::Node* items = ui::findByTag(panel, kItems);
        auto* icon = items ? dynamic_cast<ItemNode*>(items->getChildByTag(tag)) : nullptr;
        if (!icon) throw std::runtime_error("no cell " + std::to_string(tag));
        return icon;
    }
    static bool marked(fuwenChatchUiLayer* panel, int tag) {
        engine::Node* mark = cell(panel, tag)->getChildByTag(51);
        // A missing mark and a hidden one both count as unmarked.
        return mark && mark->isVisible();
    }
    static bool menuItemEnabled(fuwenChatchUiLayer* panel, int pack) {
        engine::Node* menu = panel->getChildByTag(kMenu);
        // A pack's menu item has the pack number as its tag, and the item of the pack on show is
        // disabled. A missing item also gives false, so a false answer alone does not prove that
        // the item exists.
        auto* item = menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(pack)) : nullptr;
        return item && item->isEnabled();
    }
    int runeClaims() const { return requests.at(3015).load(); }
};

TEST_F(RuneCatching, OpensOnTheRoyalPackAndShowsEachPacksItems) {
    fuwenChatchUiLayer* panel = open(RolePreset::Veteran);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->selectedPack(), 3);
    // The Royal Pack, number 3, has a panel of its own, so the shared item panel is parked while
    // it is on show.
    EXPECT_FLOAT_EQ(ui::findByTag(panel, kOwnPanel)->position().x, 240);
    EXPECT_FLOAT_EQ(ui::findByTag(panel, kItems)->position().x, 1000);
    EXPECT_FALSE(menuItemEnabled(panel, 3));
    EXPECT_EQ(left(panel), "Packs left: 1");

    panel->setSelectIndex(1);  // the veteran bought one of its three
    EXPECT_TRUE(menuItemEnabled(panel, 3));
    EXPECT_FALSE(menuItemEnabled(panel, 1));
    EXPECT_FLOAT_EQ(ui::findByTag(panel, kItems)->position().x, 240);
    EXPECT_FLOAT_EQ(ui::findByTag(panel, kOwnPanel)->position().x, 1000);
    EXPECT_EQ(left(panel), "Packs left: 2");
    EXPECT_EQ(cell(panel, 4)->catalogueId(), 1100008);
    for (int tag = 4; tag <= 8; ++tag) {
        EXPECT_TRUE(cell(panel, tag)->isVisible()) << tag;
        EXPECT_TRUE(marked(panel, tag)) << tag;
    }
    panel->setSelectIndex(2);
    EXPECT_EQ(cell(panel, 6)->catalogueId(), 9080004);
    EXPECT_FALSE(marked(panel, 4));
    EXPECT_FALSE(marked(panel, 8));

    // An empty fifth item hides its cell; choosing the pack on show again redraws nothing.
    hd()->newServerRows[3].item5 = 0;
    // Packs count from 1 and rows from 0, so row 3 is pack 4.
    panel->setSelectIndex(4);
    EXPECT_FALSE(cell(panel, 8)->isVisible());
    hd()->newServerRows[3].item5 = 1100019;
    // The row has its item back, yet the cell stays hidden: that shows the second choice of pack 4
    // did not draw again.
    panel->setSelectIndex(4);
    EXPECT_FALSE(cell(panel, 8)->isVisible());
}

TEST_F(RuneCatching, AClaimTipsCountsAndSpendsTheButtonOfAOncePack) {
    fuwenChatchUiLayer* panel = open(RolePreset::Veteran);
    ASSERT_NE(panel, nullptr);
    panel->setSelectIndex(2);
    EXPECT_EQ(left(panel), "Packs left: 1");
    ASSERT_TRUE(buy(panel)->isEnabled());
    const int diamonds = serverRole().diamonds;
    // Empties the record of platform calls, so that what is read below comes from this claim.
    platform.take();
    buy(panel)->clicked.emit(buy(panel));
    ASSERT_TRUE(handled(3015, 1));
    EXPECT_EQ(serverRole().diamonds, diamonds - 60);
    EXPECT_EQ(serverItemCount(9090004), 1);
    EXPECT_EQ(left(panel), "Packs left: 0");
    EXPECT_FALSE(buy(panel)->isEnabled());
    EXPECT_TRUE(buyShowsOff(panel));
    const auto tips = floatingTips();
    ASSERT_FALSE(tips.empty());
    EXPECT_NE(tips.back().find("The Rune Trio is yours"), std::string::npos);
    EXPECT_NE(tips.back().find("00ff00"), std::string::npos);
    const auto reports = platformCalls();
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find("setPurchase"), std::string::npos);
    // The quotes belong to the search: without them 20 would also be found inside a longer number
    // such as 120 or 200.
    EXPECT_NE(reports.back().find("\"20\""), std::string::npos);

    // Reopened, the panel reads the claimed pack from the manager; the server refuses it again.
    UiMger::getInstance().closeui(kTagFuwenChatchUi);
    panel = reopen();
    panel->setSelectIndex(2);
    EXPECT_FALSE(buy(panel)->isEnabled());
    // A claim id is 20000 plus the pack number. The disabled button is passed by here so that the
    // server's own refusal is seen.
    hd()->sendGetGift2(20002);
    ASSERT_TRUE(handled(3015, 2));
    EXPECT_EQ(toast(), "That pack is sold out.");
}

TEST_F(RuneCatching, TheRoyalPackWaitsForVipThreeOnBothSides) {
    fuwenChatchUiLayer* panel = open(RolePreset::Fresh);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->selectedPack(), 3);
    const int before = runeClaims();
    buy(panel)->clicked.emit(buy(panel));
    const auto tips = floatingTips();
    ASSERT_FALSE(tips.empty());
    EXPECT_NE(tips.back().find("The Royal Pack opens at VIP 3."), std::string::npos);
    EXPECT_NE(tips.back().find("ff0000"), std::string::npos);
    // Lets anything on its way reach the server before the count is compared; a claim sent by the
    // tap could otherwise be missed.
    drain();
    EXPECT_EQ(runeClaims(), before);

    stand->transact([](server::Database& db) {
        auto role = server::items::requireRole(db, items_test::kPlayer);
        // Money in hand, so that the refusal can be put down to the VIP rule and the untouched
        // 1000 shows that nothing was charged.
        role.diamonds = 1000;
        server::items::saveRole(db, role);
    });
    hd()->sendGetGift2(20003);  // a client that asks anyway
    ASSERT_TRUE(handled(3015, 1));
    EXPECT_EQ(toast(), "The Royal Pack opens at VIP 3.");
    EXPECT_EQ(serverRole().diamonds, 1000);
}

TEST_F(RuneCatching, ShortTablesShowNothingToBuyAndStrayIdsAreIgnored) {
    fuwenChatchUiLayer* panel = open(RolePreset::Veteran);
    ASSERT_NE(panel, nullptr);
    // Leaves rows 0 and 1, which are packs 1 and 2. Packs 3 to 5 then point past the end and have
    // to show zero left and a dead button.
    hd()->newServerRows.resize(2);
    UiMger::getInstance().closeui(kTagFuwenChatchUi);
    panel = reopen();  // opens on pack 3, past the end of the table
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(left(panel), "Packs left: 0");
    EXPECT_FALSE(buy(panel)->isEnabled());
    EXPECT_TRUE(buyShowsOff(panel));
    panel->setSelectIndex(5);
    EXPECT_EQ(left(panel), "Packs left: 0");
    for (int tag = 4; tag <= 8; ++tag) EXPECT_FALSE(cell(panel, tag)->isVisible()) << tag;  // no other pack's items
    panel->setSelectIndex(1);
    EXPECT_EQ(left(panel), "Packs left: 2");
    EXPECT_TRUE(buy(panel)->isEnabled());

    // Ids outside the five packs, at both ends, neither tip nor redraw.
    DisplayTipsUi::getInstance()->closeStr();
    // The valid ids run from 20001 to 20005, so 20000 and 20006 are the nearest misses.
    for (int id : {20000, 20006, 29999}) panel->GetGift(id);
    EXPECT_TRUE(floatingTips().empty());
    EXPECT_EQ(left(panel), "Packs left: 2");

    // With no rows at all even pack 1 is past the end.
    hd()->newServerRows.clear();
    UiMger::getInstance().closeui(kTagFuwenChatchUi);
    panel = reopen();
    ASSERT_NE(panel, nullptr);
    panel->setSelectIndex(1);
    EXPECT_EQ(left(panel), "Packs left: 0");
    EXPECT_FALSE(buy(panel)->isEnabled());
}

TEST_F(RuneCatching, AClaimRedrawsThePackOnShowNotTheOneClaimed) {
    fuwenChatchUiLayer* panel = open(RolePreset::Veteran);
    ASSERT_NE(panel, nullptr);
    panel->setSelectIndex(2);
    hd()->sendGetGift2(20002);
    panel->setSelectIndex(1);  // chosen while the claim is out
    ASSERT_TRUE(handled(3015, 1));
    // The tip follows the claimed pack 2, while the count and the button below belong to pack 1,
    // which is on show; pack 2's new state appears when it is chosen again.
    const auto tips = floatingTips();
    ASSERT_FALSE(tips.empty());
    EXPECT_NE(tips.back().find("The Rune Trio is yours"), std::string::npos);
    EXPECT_EQ(left(panel), "Packs left: 2");
    EXPECT_TRUE(buy(panel)->isEnabled());
    panel->setSelectIndex(2);
    EXPECT_EQ(left(panel), "Packs left: 0");
    EXPECT_FALSE(buy(panel)->isEnabled());
}

TEST_F(RuneCatching, OnlyATapOnAGlowingRuneOpensItsCard) {
    fuwenChatchUiLayer* panel = open(RolePreset::Veteran);
    ASSERT_NE(panel, nullptr);
    panel->setSelectIndex(1);
    // Taken once and used for both packs, since the cells keep their places when the pack changes.
    const engine::Vec2 at = centreOf(*cell(panel, 6));
    tap(at);
    GameFixture::frames(1);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagItemTipUi));  // pack 1's cells are plain

    panel->setSelectIndex(2);
    // These raw touches take y from the opposite edge, hence 850 - at.y. Down and up differ by 11
    // in x, which is far enough for the touch to count as a drag.
    director().touchesBegan({0}, {at.x}, {850 - at.y});
    director().touchesEnded({0}, {at.x + 11}, {850 - at.y});  // a drag
    GameFixture::frames(1);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagItemTipUi));

    tap(at);
    GameFixture::frames(1);
    ASSERT_TRUE(UiMger::getInstance().isopenui(kTagItemTipUi));
    auto* card = UiMger::getInstance().getUiNode<ItemTipUiLayer>(kTagItemTipUi);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->catalogueId(), 9080004u);
    const std::string body = card->body()->markup();
    EXPECT_NE(body.find("LV:1 Ember Rune"), std::string::npos);
    EXPECT_NE(body.find("attack by 4% at each rune level."), std::string::npos);
    EXPECT_NE(body.find("ff0000"), std::string::npos);
}

}  // namespace
