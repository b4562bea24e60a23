// The activity centre against the stand-in server: the rows of a veteran's running events, red dots that outlive a
// rebuild of the rows, and taps: a row opens its window, a tap that moved or that lands outside the list opens none.
#include "EventsFixture.h"
#include "shop/events/HuoDongUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include "engine/widgets/ScrollView.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using server::items::RolePreset;

class ActivityCentre : public shop_test::EventsFixture {
protected:
    void SetUp() override {
        EventsFixture::SetUp();
        UiMger::getInstance().init();
        enter(RolePreset::Veteran);
        HuoDongMgr::getInstance()->init();
        HuoDongMgr::getInstance()->loadData();
        GiftMgr::getInstance()->open();
    }
    void TearDown() override {
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        EventsFixture::TearDown();
    }
    // Opens the centre and waits for the list that it asks for.
    HuoDongUiLayer* open() {
        UiMger::getInstance().openui(kTagHuoDongUi);
        EXPECT_TRUE(handled(3012, 1));
        GameFixture::frames(1);
        return UiMger::getInstance().getUiNode<HuoDongUiLayer>(kTagHuoDongUi);
    }
    // The row of the type; a test fails without one.
    static HDItemNode& row(HuoDongUiLayer* layer, int type) {
        for (HDItemNode* r : layer->rows())
            if (r && r->type() == type) return *r;
        ADD_FAILURE() << "no row of type " << type;
        static engine::Ref<HDItemNode> none = HDItemNode::create();
        return *none;
    }
    // Whether the row of the type shows its red dot.
    static bool dot(HuoDongUiLayer* layer, int type) { return row(layer, type).dotShown(); }
    // A press at one point and a release at another.
    static void press(engine::Vec2 from, engine::Vec2 to) {
        director().touchesBegan({0}, {from.x}, {850 - from.y});
        director().touchesEnded({0}, {to.x}, {850 - to.y});
        GameFixture::frames(1);
    }
};

TEST_F(ActivityCentre, ListsTheRunningEventsAndKeepsTheirDotsThroughARebuild) {
    HuoDongUiLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    std::set<int> types;
    for (HDItemNode* r : layer->rows())
        if (r) types.insert(r->type());
    EXPECT_EQ(types.size(), 12u);  // every event runs for a veteran in its first days; the cumulative one comes next
    EXPECT_TRUE(dot(layer, kActConsecutivePay));
    EXPECT_TRUE(dot(layer, kActDailyPay));
    EXPECT_FALSE(dot(layer, kActFortuneWheel));

    // The gift list rebuilds the rows for the cumulative-recharge event: the other dots stay, and the list that the
    // player had scrolled shows its top again.
    auto* list = dynamic_cast<engine::ScrollView*>(layer->getChildByTag(0));
    ASSERT_NE(list, nullptr);
    list->setContentOffset({0, 0});
    ASSERT_NE(list->minContainerOffset().y, 0);  // the rows are taller than the view
    GiftMgr::getInstance()->sendGetAllGift();
    ASSERT_TRUE(handled(3001, 1));
    EXPECT_TRUE(dot(layer, kActConsecutivePay));
    EXPECT_TRUE(dot(layer, kActDailyPay));
    EXPECT_TRUE(dot(layer, kActCumulativePay));
    EXPECT_EQ(layer->rows().size(), 13u);
    EXPECT_EQ(list->contentOffset().y, list->minContainerOffset().y);
    // The highest type, new on this rebuild, stands at the top of the view.
    const float viewTop = list->convertToWorldSpace({0, list->viewSize().height}).y;
    HDItemNode& top = row(layer, kActCumulativePay);
    EXPECT_NEAR(top.convertToWorldSpace({0, top.contentSize().height}).y, viewTop, 0.5f);
}

TEST_F(ActivityCentre, OnlyATapOnAVisibleRowOpensIt) {
    HuoDongUiLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // The list scrolled so that the streak row shows only its top: below the list the rest takes no tap.
    auto* list = dynamic_cast<engine::ScrollView*>(layer->getChildByTag(0));
    ASSERT_NE(list, nullptr);
    HDItemNode& streakRow = row(layer, kActConsecutivePay);
    const float listBottom = list->convertToWorldSpace({0, 0}).y;
    list->setContentOffset({0, list->container()->position().y + 40 - streakRow.convertToWorldSpace({0, 0}).y});
    ASSERT_NEAR(streakRow.convertToWorldSpace({0, 0}).y, 40, 0.5f);
    tap(240, 105);
    GameFixture::frames(1);
    EXPECT_EQ(layer->openedWindow(), -1);

    const int streakWindow = activityWindowTag(kActConsecutivePay);
    const engine::Vec2 streak{140, listBottom + 20};
    press(streak, {streak.x, streak.y + 10.5f});  // a scroll
    EXPECT_EQ(layer->openedWindow(), -1);
    press(streak, {streak.x, streak.y + 10});
    EXPECT_EQ(layer->openedWindow(), streakWindow);
    EXPECT_TRUE(UiMger::getInstance().isopenui(streakWindow));

    // The event window stands alone; going back to the list closes it.
    layer->ShowUi(3, true);
    EXPECT_TRUE(UiMger::getInstance().isopenui(streakWindow));
    layer->ShowUi(1, true);
    EXPECT_EQ(layer->openedWindow(), -1);
    EXPECT_FALSE(UiMger::getInstance().isopenui(streakWindow));

    // The enter button opens its row, once.
    list->setContentOffset({0, 0});
    engine::Node* enter = row(layer, kActConsecutivePay).enterButton();
    ASSERT_NE(enter, nullptr);
    tap(enter->convertToWorldSpace({enter->contentSize().width / 2, enter->contentSize().height / 2}));
    GameFixture::frames(1);
    EXPECT_EQ(layer->openedWindow(), streakWindow);
    EXPECT_TRUE(UiMger::getInstance().isopenui(streakWindow));
}

}  // namespace
