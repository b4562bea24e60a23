// The game's buttons: what they claim, when they click, and their priorities.
#include "support/GameFixture.h"

#include "ui/SpriteButton.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"

namespace {

class Buttons : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::FrameCache::instance().addSheet("Art/UI/common.plist");
        button = SpriteButton::create();
        button->setFrameName("ui_btn_gold");
        button->setPosition(240, 400);
        scene()->addChild(button);
        button->clicked.connect(this, &Buttons::onClick);
        // Something behind the button that takes whatever the button leaves.
        behind = engine::Node::create();
        scene()->addChild(behind);
        behind->setTouchHandler(100, true,
                                {[this](engine::Touch&) { return ++behindTouches, true; }, nullptr, nullptr, nullptr});
    }
    void onClick(SpriteButton*) { ++clicks; }
    void press(engine::Vec2 p) { director().touchesBegan({0}, {p.x}, {850 - p.y}); }
    void move(engine::Vec2 p) { director().touchesMoved({0}, {p.x}, {850 - p.y}); }
    void release(engine::Vec2 p) { director().touchesEnded({0}, {p.x}, {850 - p.y}); }

    engine::Ref<SpriteButton> button;
    engine::Ref<engine::Node> behind;
    int clicks = 0, behindTouches = 0;
};

TEST_F(Buttons, ClicksOnlyWhenTheTouchEndsOnIt) {
    engine::Vec2 centre{240, 400}, outside{10, 10};
    tap(centre);
    EXPECT_EQ(clicks, 1);

    press(centre);
    frames(2);
    EXPECT_LT(button->scale(), 1);  // pressed look
    move(outside);
    frames(2);
    EXPECT_EQ(button->scale(), 1);
    release(outside);
    EXPECT_EQ(clicks, 1);

    press(centre);
    move(outside);
    move(centre);  // back again before the end: it clicks
    release(centre);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(behindTouches, 0);
}

TEST_F(Buttons, AShrunkButtonComesBackToItsOwnScale) {
    button->setScale(0.5f);
    press({240, 400});
    frames(2);
    EXPECT_FLOAT_EQ(button->scale(), 0.45f);
    release({240, 400});
    frames(2);
    EXPECT_FLOAT_EQ(button->scale(), 0.5f);
    EXPECT_EQ(clicks, 1);
    tap(240, 400);  // a second press, straight after, rests at the same scale
    frames(2);
    EXPECT_FLOAT_EQ(button->scale(), 0.5f);
}

// A shorter design scales some buttons down: the pressed look is relative to that scale and comes back to it, also
// when a second press comes before the first has settled.
TEST_F(Buttons, APressComesBackToTheButtonsOwnScale) {
    button->setScale(0.75f);
    engine::Vec2 centre{240, 400};
    press(centre);
    frames(2);
    EXPECT_LT(button->scale(), 0.75f);
    EXPECT_GT(button->scale(), 0.6f);
    release(centre);
    press(centre);  // before the release has settled
    release(centre);
    frames(4);
    EXPECT_FLOAT_EQ(button->scale(), 0.75f);
    tap(centre);
    frames(4);
    EXPECT_FLOAT_EQ(button->scale(), 0.75f);
    EXPECT_EQ(clicks, 3);
}

TEST_F(Buttons, DisabledOrHiddenButtonsLeaveTheTouchToOthers) {
    button->setEnabled(false);
    tap(240, 400);
    button->setEnabled(true);
    button->setVisible(false);
    tap(240, 400);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behindTouches, 2);
}

TEST_F(Buttons, AButtonScrolledOutOfItsListLeavesTheTouchToOthers) {
    auto view = engine::ScrollView::create({200, 100});
    view->setPosition(140, 300);
    scene()->addChild(view);
    button->removeFromParent();
    view->container()->addChild(button);
    button->setPosition(100, 130);  // above the view's top, which ends at 400
    tap(240, 430);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behindTouches, 1);
    button->setPosition(100, 50);  // inside it
    tap(240, 350);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, APriorityChangeOnStageTakesEffectForTheNextTouch) {
    button->setTouchPriority(200);  // now behind the other handler
    tap(240, 400);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behindTouches, 1);
}

TEST_F(Buttons, TouchLabelsTellNothingOnceDisabled) {
    auto label = TouchLabel::create();
    label->setString("OK");
    label->setPosition(100, 100);
    scene()->addChild(label);
    int taps = 0;
    struct Counter {
        int* taps;
        void onTap(TouchLabel*, bool) { ++*taps; }
    } counter{&taps};
    label->tapped.connect(&counter, &Counter::onTap);
    tap(100, 100);
    EXPECT_EQ(taps, 1);
    press({100, 100});
    label->setEnabled(false);
    release({100, 100});
    EXPECT_EQ(taps, 1);
}

}  // namespace
