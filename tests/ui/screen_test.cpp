// The screen pattern: a layer from its scene file, opened and closed by tag, answering its selectors and hearing its
// replies only while it is on stage.
#include "foundation/Startup.h"
#include "support/GameFixture.h"
#include "support/Warnings.h"

#include "net/NetClient.h"
#include "net/Stream.h"
#include "server/core/Reply.h"
#include "shell/ClientUpdata.h"
#include "ui/MsgBoxUi.h"
#include "ui/Screen.h"
#include "ui/SpriteButton.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiResourceMgr.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"

namespace {

// Checks how the screen manager builds, places, parks and closes screens, using small probe
// screens registered under tags of the game. ProbeUi reads the message box's scene with ProbeLayer
// in place of its usual class, and the layer counts the taps and replies that reach it. The tests
// add variants that refuse closing or placement, then compare positions over several frame shapes
// and follow the sheet counts that opening and closing change. The manager, director and counts
// are shared, so tests that alter the screen offset put it back. The last tests work on the sheet
// counts and on refused replies without opening a screen.
constexpr int kCommand = 9901;
// Tags of children in the message box's scene file; the tests find the buttons by them, so they
// must match that file.
enum Child { kBody = 1, kCancel = 3, kOk = 4 };

class ProbeLayer : public ui::Screen<ProbeLayer> {
public:
    int oks = 0, replies = 0;

protected:
    // The selector names are those that the scene file gives its buttons. The command handler
    // counts only while the layer is on stage, which is what the reply after closing relies on.
    void onLoaded() override {
        onSelector("onQueDingBtn", &ProbeLayer::onOk);
        onSelector("onQuXiaoBtn", &ProbeLayer::onCancel);
        listen(kCommand, &ProbeLayer::onReply);
    }

private:
    void onOk(engine::Node*) { ++oks; }
    // Closes the layer that is running this handler, so nothing here may touch the layer after the
    // call.
    void onCancel(engine::Node*) { UiMger::getInstance().closeui(kTagHelpUi); }
    int onReply(CMemoryStream*) {
        ++replies;
        return 0;
    }
};

class ProbeUi : public UiInterface {
public:
    // Ties the class name written in the scene file to the probe's loader, which is what lets
    // getUiNode find a ProbeLayer under the tag. The sheets passed along are the ones counted
    // while the screen is held.
    engine::Ref<engine::Node> openUi() override {
        return UiMger::getInstance().readUiFromCCBI("MsgBoxUi", {{"MsgBoxUi", zunoLoader<ProbeLayer>::loader()}},
                                                    sheets());
    }
};

class Screens : public testing_support::GameFixture {
protected:
    // The manager takes ownership of the screen object; its layer is built only when a test opens
    // the tag.
    void SetUp() override {
        GameFixture::SetUp();
        UiMger::getInstance().addUi(kTagHelpUi, std::make_unique<ProbeUi>());
    }
    void TearDown() override {
        // Closes what a test left open, parked layers included, before the manager itself is taken
        // down.
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        GameFixture::TearDown();
    }
    static ProbeLayer* layer() { return UiMger::getInstance().getUiNode<ProbeLayer>(kTagHelpUi); }
    // Queues an empty message as if it had come from the server and delivers it at once, so a test
    // can read the counter on the next line.
    static void reply() {
        CMemoryStream empty;
        NetClient::getInstance()->insert(kCommand, &empty);
        NetClient::getInstance()->update();
    }
};

TEST_F(Screens, OpenTapAndClose) {
    auto& screens = UiMger::getInstance();
    screens.openui(kTagHelpUi);
    ASSERT_NE(layer(), nullptr);
    EXPECT_TRUE(screens.isopenui(kTagHelpUi));
    EXPECT_EQ(UiResourceMgr::getInstance().count("Art/UI/common.plist"), 1);
    screens.openui(kTagHelpUi);  // already open: no second layer, no second count
    EXPECT_EQ(UiResourceMgr::getInstance().count("Art/UI/common.plist"), 1);

    frames(1);
    auto* ok = ui::findByTag(layer(), kOk);
    ASSERT_NE(ok, nullptr);
    tap(centreOf(*ok));
    EXPECT_EQ(layer()->oks, 1);

    reply();
    EXPECT_EQ(layer()->replies, 1);

    // The cancel button closes the screen from inside its own handler.
    tap(centreOf(*ui::findByTag(layer(), kCancel)));
    EXPECT_EQ(layer(), nullptr);
    EXPECT_FALSE(screens.isopenui(kTagHelpUi));
    // Closing gives back the hold on the sheet that opening took, even when it is asked for from
    // inside the layer.
    EXPECT_EQ(UiResourceMgr::getInstance().count("Art/UI/common.plist"), 0);
    frames(1);
    reply();  // nobody listens any more
}

TEST_F(Screens, AMissingSceneFileLeavesTheScreenClosed) {
    class Broken : public UiInterface {
        engine::Ref<engine::Node> openUi() override {
            return UiMger::getInstance().readUiFromCCBI("noSuchScreen", {}, sheets());
        }
    };
    UiMger::getInstance().addUi(kTagMailUi, std::make_unique<Broken>());
    // Two warnings are due, one for the file that cannot be found and one for the screen that
    // could not be built from it.
    testing_support::ExpectWarning missing("noSuchScreen");
    testing_support::ExpectWarning screen("could not be built");
    UiMger::getInstance().openui(kTagMailUi);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagMailUi));
}

TEST_F(Screens, ATutorialStepClearsTheWayOnlyInTheWorld) {
    // A screen kept for the tutorial (type 1) beside an ordinary one, and a message box over both.
    auto kept = std::make_unique<ProbeUi>();
    kept->setType(1);
    UiMger::getInstance().addUi(kTagMailUi, std::move(kept));
    auto& screens = UiMger::getInstance();
    screens.openui(kTagHelpUi);
    screens.openui(kTagMailUi);
    // Held by a reference of its own, so that its parent can still be asked for after the manager
    // has taken it off the stage.
    engine::Ref<MsgBoxUi> box = MsgBoxUi::create("Leave the guild?", "", false);
    ASSERT_NE(box, nullptr);
    screens.getCurScene()->addChild(box, box->zOrder());

    auto& driver = *clientUpdata::getInstance();
    const eSceneType before = driver.getCurScene();
    // In these three states the call must leave both the screen and the message box alone.
    for (eSceneType state : {kSceneNone, kSceneLogin, kSceneNewRole}) {
        driver.setCurScene(state);
        screens.closeTGuideUi();
        EXPECT_TRUE(screens.isopenui(kTagHelpUi)) << state;
        EXPECT_EQ(MsgBoxUiMger::getInstance()->count(), 1u) << state;
    }
    driver.setCurScene(kSceneWorld);
    screens.closeTGuideUi();
    // The driver is shared, so its scene is put back as soon as the call under test is done.
    driver.setCurScene(before);
    EXPECT_FALSE(screens.isopenui(kTagHelpUi));
    // Type 1 is what saves this screen; the ordinary one beside it, of the same class, is closed.
    EXPECT_TRUE(screens.isopenui(kTagMailUi));
    EXPECT_EQ(MsgBoxUiMger::getInstance()->count(), 0u);
    EXPECT_EQ(box->parent(), nullptr);
}

TEST_F(Screens, PlacedForTheFramesShapeAndParkedBesideIt) {
    // Refusing to close makes closeui() move the layer aside instead of destroying it.
    class Parked : public ProbeUi {
        bool canClose() override { return false; }
    };
    class PlacesItself : public ProbeUi {
        bool isSetPos() override { return false; }
        engine::Ref<engine::Node> openUi() override {
            engine::Ref<engine::Node> layer = ProbeUi::openUi();
            // The build may give null, so the position is set only on a real layer. With
            // isSetPos() false the manager must leave (7, 9) as it is.
            if (layer) layer->setPosition(7, 9);
            return layer;
        }
    };
    auto& screens = UiMger::getInstance();
    screens.addUi(kTagCreateUi, std::make_unique<ProbeUi>());
    screens.addUi(kTagMainUi, std::make_unique<Parked>());
    screens.addUi(kTagInputUi, std::make_unique<PlacesItself>());
    auto& counts = UiResourceMgr::getInstance();
    auto yOf = [&](int tag) { return screens.getUInode(tag)->position().y; };

    // The frame in pixels, the design and offset that launch gives it, and where a positioned screen ends.
    struct Shape {
        int width, height;
        // Between the extremes, the design height is 480 times the frame's ratio and the offset is
        // that height less 850: 640 x 960 gives 720 and -130. The position is half the offset at
        // 1.6, -82 / 2 = -41, but a flat -80 for the ratios from 1.45 to 1.5. Squatter frames and
        // those from about 1.77 up keep 850 and no offset.
        float design, offset, y;
    } const shapes[] = {
        {768, 1024, 850, 0, 0},            // 4/3
        {1000, 1300, 850, 0, 0},           // 1.3
        {600, 870, 696, -154, -80},        // 1.45
        {500, 740, 710.4f, -139.6f, -80},  // 1.48
        {640, 960, 720, -130, -80},        // 1.5
        {800, 1280, 768, -82, -41},        // 1.6
        {480, 850, 850, 0, 0},             // 1.7708334
        {1000, 2170, 850, 0, 0},           // 2.17
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height);
        director().setFrameSize(shape.width, shape.height);
        const DesignResolution resolution = designResolutionFor(director().frameSize());
        EXPECT_NEAR(resolution.design.height, shape.design, 1e-3);
        EXPECT_NEAR(resolution.screenOffset.height, shape.offset, 1e-3);
        // Must come before the screens are opened, as they are placed on opening.
        screens.setScreenOffset(resolution.screenOffset);
        for (int tag : {kTagHelpUi, kTagCreateUi, kTagInputUi}) screens.openui(tag);
        EXPECT_NEAR(yOf(kTagHelpUi), shape.y, 1e-3);
        // Takes half the offset even where the others are set to -80: at 640 x 960 it stands at
        // -65.
        EXPECT_NEAR(yOf(kTagCreateUi), shape.offset / 2, 1e-3) << "role creation is never lowered";
        EXPECT_EQ(screens.getUInode(kTagInputUi)->position(), (engine::Vec2{7, 9})) << "it places itself";
        for (int tag : {kTagHelpUi, kTagCreateUi, kTagInputUi}) screens.closeui(tag);

        // A screen that may not be destroyed is parked beside the design, and the same layer comes back, placed
        // again, without a second build.
        const int held = counts.count("Art/UI/common.plist");
        screens.openui(kTagMainUi);
        engine::Node* parked = screens.getUInode(kTagMainUi);
        ASSERT_NE(parked, nullptr);
        screens.closeui(kTagMainUi);
        // Twice the design width of 480, which puts the whole layer out of sight to the side.
        EXPECT_NEAR(parked->position().x, 960, 1e-3);
        EXPECT_NEAR(parked->position().y, shape.y, 1e-3) << "parking moves it sideways only";
        EXPECT_FALSE(screens.isopenui(kTagMainUi));
        // Moves the parked layer off its height as well, so that reopening has to set both
        // coordinates again to pass.
        parked->setPosition(960, 500);
        screens.openui(kTagMainUi);
        EXPECT_EQ(screens.getUInode(kTagMainUi), parked);
        EXPECT_NEAR(parked->position().x, 0, 1e-3);
        EXPECT_NEAR(parked->position().y, shape.y, 1e-3);
        // One hold after two openings: coming back from the side takes no second one.
        EXPECT_EQ(counts.count("Art/UI/common.plist"), held + 1);
        EXPECT_EQ(screens.openTags().count(kTagMainUi), 1u);
        screens.closeArrUi();  // the world closes: the parked layer goes too
        EXPECT_EQ(screens.getUInode(kTagMainUi), nullptr);
        EXPECT_EQ(counts.count("Art/UI/common.plist"), held);
    }
    screens.setScreenOffset({});
}

TEST_F(Screens, AFileIsReadForWhereItsLayerWillStand) {
    // The status bar's file holds its panel to the top edge; a layer that the manager places, and one that places
    // itself at the origin, each end with the panel along the top of the visible design.
    class StatusBar : public UiInterface {
    public:
        // Reads the real status bar file with the probe as its root class. SpriteButton needs its
        // own loader because the file uses that class too.
        engine::Ref<engine::Node> openUi() override {
            return UiMger::getInstance().readUiFromCCBI(
                "mainui",
                {{"MainUiLayer", zunoLoader<ProbeLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
                sheets());
        }
    };
    class UnplacedStatusBar : public StatusBar {
        bool isSetPos() override { return false; }
    };
    auto& screens = UiMger::getInstance();
    screens.addUi(kTagMainUi, std::make_unique<StatusBar>());
    screens.addUi(kTagRankLookUi, std::make_unique<UnplacedStatusBar>());
    // The panel's upper edge in world coordinates, from its content box carried through all parent
    // transforms, so the layer's own position is included. The screen must be open.
    auto panelTop = [&](int tag) {
        engine::Node* panel = screens.getUInode(tag)->getChildByTag(0);
        return panel->nodeToWorldTransform().bounds({{0, 0}, panel->contentSize()}).maxY();
    };
    struct Shape {
        int width, height;
    } const shapes[] = {{480, 850}, {600, 870}, {640, 960}, {800, 1280}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height);
        director().setFrameSize(shape.width, shape.height);
        const DesignResolution resolution = designResolutionFor(director().frameSize());
        // Unlike the test before, this one also sets the design size, since the panel is measured
        // against the top of the visible design.
        director().setDesignResolution(resolution.design.width, resolution.design.height);
        screens.setScreenOffset(resolution.screenOffset);
        screens.openui(kTagMainUi);
        screens.openui(kTagRankLookUi);
        // At 640 x 960 a placed layer is lowered by 80 points, yet the panel must still end at
        // 720; so the file has to be laid out for the layer's later place, not for the origin.
        EXPECT_NEAR(panelTop(kTagMainUi), resolution.design.height, 1e-3);
        EXPECT_NEAR(panelTop(kTagRankLookUi), resolution.design.height, 1e-3);
        // Whatever value was in force while a file was read, half the offset stands again
        // afterwards: -65 at 640 x 960.
        EXPECT_NEAR(director().layerPlacement(), resolution.screenOffset.height / 2, 1e-3) << "only while reading";
        screens.closeArrUi();
    }
    // Puts the shared director and manager back to the plain 480 x 850 design without an offset.
    director().setDesignResolution(480, 850);
    screens.setScreenOffset({});
}

TEST_F(Screens, ASheetGoesWithItsLastHolderOnly) {
    auto& counts = UiResourceMgr::getInstance();
    auto& frames = engine::FrameCache::instance();
    const std::string sheet = "Art/UI/accountui.plist";
    // Loading and counting are separate steps: this brings the frames in, and the retain calls
    // below only count holders.
    ASSERT_TRUE(frames.addSheet(sheet));
    counts.retainPlistFile({sheet});
    counts.retainPlistFile({sheet});  // two screens share it
    {
        testing_support::ExpectWarning stray("can't find file never-held.plist");
        // The unknown name brings a warning but does not keep the known sheet from being released;
        // its count goes from 2 to 1.
        counts.releasePlistFile({sheet, "never-held.plist"});
    }
    EXPECT_TRUE(frames.hasSheet(sheet));
    counts.releasePlistFile({sheet});
    EXPECT_FALSE(frames.hasSheet(sheet));

    // A stray release at 0 leaves 0: of two later holders, the first to let go does not unload the sheet.
    counts.releasePlistFile({sheet});
    // Had the stray release left -1, two new holders would bring the count only to 1, and the
    // first of them to let go would unload the sheet under the other.
    EXPECT_EQ(counts.count(sheet), 0);
    ASSERT_TRUE(frames.addSheet(sheet));
    counts.retainPlistFile({sheet});
    counts.retainPlistFile({sheet});
    counts.releasePlistFile({sheet});
    EXPECT_TRUE(frames.hasSheet(sheet));
    counts.releasePlistFile({sheet});
    EXPECT_FALSE(frames.hasSheet(sheet));
}

TEST_F(Screens, RefusedRepliesBecomeToasts) {
    // A refusal as the server writes it: result 5 and a text.
    server::Reply reply;
    reply.fail(5, "Not enough coins");
    std::string body = reply.finish(kCommand);
    CMemoryStream refusal;
    refusal.Write(body.data(), int(body.size()));
    // Writing leaves the stream at its end, so it is rewound for the reader to start at the
    // reply's head.
    refusal.Seek(0, soFromBeginning);
    // Null tells the caller that there is no data to read; the server's text has already gone to
    // the toast by then.
    EXPECT_EQ(ui::acceptReply(&refusal), nullptr);
    EXPECT_TRUE(TipUi::getInstance()->isShowing());
    // A single step of 2.1 is long enough for the toast to run out.
    TipUi::getInstance()->updataData(2.1f);  // the game driver ticks it every frame
    EXPECT_FALSE(TipUi::getInstance()->isShowing());
}

}  // namespace
