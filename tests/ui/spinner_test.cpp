// The wait spinner: hidden and harmless for the first second, then shown and taking every touch until the reply
// (from any thread) or the end of the wait closes it.
#include "KitScreens.h"

#include "support/Warnings.h"

#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "ui/RefreshUi.h"
#include "ui/UiMger.h"

#include "engine/scene/Scene.h"

#include <algorithm>

#include <thread>

namespace {

class Spinner : public testing_support::KitScreens {
protected:
    static RefreshUi* spinner() { return RefreshUi::getInstance(); }
    // Frames as the game driver runs them: the spinner is ticked with each.
    static void step(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            spinner()->updata(dt);
            director().tick(dt);
        }
    }
};

TEST_F(Spinner, TheRequestServiceOpensItAndItsOutcomeClosesIt) {
    // The screen table installs the spinner. A request that cannot be signed fails at once, as a lost reply would.
    testing_support::ExpectWarning unsigned_("not sent");
    HttpUrl::getInstance()->sendMesg(9901, 15);
    EXPECT_TRUE(spinner()->isOpen());
    step(1);
    EXPECT_FALSE(spinner()->isOpen());
    NetClient::getInstance()->update();  // nobody listens: the failure is dropped
}

TEST_F(Spinner, AQuickReplyNeverShowsIt) {
    spinner()->open(15);
    step(20);
    EXPECT_FALSE(spinner()->isShowing());
    tapBelow();
    EXPECT_EQ(belowTaps, 1);  // hidden, it lets touches through
    spinner()->occlude();
    step(1);
    EXPECT_FALSE(spinner()->isOpen());
}

TEST_F(Spinner, ShowsAfterASecondBlocksTapsAndClosesOnAReplyFromAnotherThread) {
    spinner()->open(15);
    step(31);
    ASSERT_TRUE(spinner()->isShowing());
    tapBelow();
    EXPECT_EQ(belowTaps, 0);
    shot("build/gallery/kit-RefreshUi.png");

    // A second request while it shows keeps it up and restarts its count.
    spinner()->open(2);
    step(40);
    EXPECT_TRUE(spinner()->isShowing());

    std::thread worker([] { spinner()->occlude(); });
    worker.join();
    step(1);
    EXPECT_FALSE(spinner()->isOpen());
    tapBelow();
    EXPECT_EQ(belowTaps, 1);
}

TEST_F(Spinner, StandsAtHalfTheScreenOffset) {
    UiMger::getInstance().setScreenOffset({0, -154});  // a frame 1.45 times as tall as wide
    spinner()->open(15);
    const auto& layers = director().runningScene()->children();
    auto spinnerLayer = std::find_if(layers.begin(), layers.end(), [](const auto& n) { return n->zOrder() == 1005; });
    ASSERT_NE(spinnerLayer, layers.end());
    EXPECT_EQ((*spinnerLayer)->position(), (engine::Vec2{0, -77}));
    spinner()->occlude();
    step(1);
    UiMger::getInstance().setScreenOffset({});
}

TEST_F(Spinner, WithoutAReplyItClosesItselfWhenTheWaitIsOver) {
    spinner()->open(3);
    step(3 * 30 - 5);
    EXPECT_TRUE(spinner()->isShowing());
    step(10);
    EXPECT_FALSE(spinner()->isOpen());
    tapBelow();
    EXPECT_EQ(belowTaps, 1);
}

TEST_F(Spinner, AReplyBeforeTheNextRequestDoesNotCloseIt) {
    // The flag of an earlier reply is forgotten when the next request opens the spinner.
    spinner()->occlude();
    spinner()->open(15);
    step(31);
    EXPECT_TRUE(spinner()->isShowing());
}

TEST_F(Spinner, TheWheelTurnsInWholeDegrees) {
    spinner()->open(15);
    engine::Node* wheel = nullptr;
    for (const auto& child : scene()->children()) {
        if (child->zOrder() == 1005) wheel = child->getChildByTag(1);
    }
    ASSERT_NE(wheel, nullptr);
    wheel->setRotation(0);
    step(1, 0.05f);
    EXPECT_EQ(wheel->rotation(), 18);
    wheel->setRotation(342);
    step(1, 0.05f);
    EXPECT_EQ(wheel->rotation(), 360);
    wheel->setRotation(348.5f);
    step(1, 0.05f);
    EXPECT_EQ(wheel->rotation(), 6);
}

}  // namespace
