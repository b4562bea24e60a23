// The scene graph, actions, timers and touch dispatch, on a clock stepped by hand.
#include "allocation_count.h"
#include "engine/app/Director.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ScissorClip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Tests count time in frames of this length: 15 frames are half a second, 30 are one.
constexpr float kFrame = 1.f / 30;

// The director is a single shared instance, so it is reset before and after each test to keep
// scenes, timers and touch handlers from leaking into the next. The default frame equals the
// design size, which gives a scale of 1 and no bars; tests that need others set them first.
class EngineCore : public ::testing::Test {
protected:
    void SetUp() override {
        director().reset();
        director().setBackend(nullptr);
        director().setDesignResolution(480, 850);
        director().setFrameSize(480, 850);
        scene = Scene::create();
        director().runWithScene(scene);
    }
    void TearDown() override { director().reset(); }
    static Director& director() { return Director::instance(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director().tick(kFrame);
    }
    // A touch at design point (x, y): the frame has the design's size, so only y flips.
    static void tap(float x, float y) {
        // Touches come in as frame pixels with y growing downwards. A tap at design point (10, 10)
        // is therefore sent as (10, 840).
        director().touchesBegan({1}, {x}, {850 - y});
        director().touchesEnded({1}, {x}, {850 - y});
    }
    Ref<Scene> scene;
};

TEST_F(EngineCore, TransformsAndAnchors) {
    auto parent = Node::create();
    parent->setContentSize({100, 50});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(240, 425);
    parent->setScale(2);
    auto child = Node::create();
    child->setPosition(10, 5);
    parent->addChild(child);
    scene->addChild(parent);

    // The anchor sits on the position; the child's origin is 10,5 from the parent's lower-left corner, doubled.
    Vec2 world = child->convertToWorldSpace({0, 0});
    // Half the content size is (50, 25), doubled by the scale to (100, 50), which puts the
    // lower-left corner at (140, 375). The child's offset of (10, 5) doubles to (20, 10), so its
    // origin lands on (160, 385).
    EXPECT_FLOAT_EQ(world.x, 240 - 100 + 20);
    EXPECT_FLOAT_EQ(world.y, 425 - 50 + 10);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    // This variant measures from the anchor and not from the lower-left corner, so the parent's
    // own position maps to 0; plain node space would give 50.
    EXPECT_FLOAT_EQ(parent->convertToNodeSpaceAR({240, 425}).x, 0);

    // Rotation is clockwise: a point to the right moves down.
    auto turned = Node::create();
    turned->setRotation(90);
    scene->addChild(turned);
    Vec2 p = turned->convertToWorldSpace({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -10, 1e-4);
}

TEST_F(EngineCore, TagsAndZOrder) {
    // An untagged node must differ from one tagged 0, which is why the lookup of tag 0 below can
    // find a.
    EXPECT_EQ(Node::create()->tag(), Node::kNoTag);
    auto a = Node::create(), b = Node::create(), c = Node::create();
    scene->addChild(a, 1, 0);
    scene->addChild(b, 0, 5);
    scene->addChild(c, 1, 7);
    EXPECT_EQ(scene->getChildByTag(0), a.get());  // 0 is a real tag
    EXPECT_EQ(scene->getChildByTag(42), nullptr);
    std::vector<Node*> order;
    // Records its own address when drawn, so the order of the list is the drawing order. Each
    // probe hangs under one of the three nodes, and its parent tells which branch was drawn.
    struct Probe : Node {
        std::vector<Node*>* out;
        void draw(DrawContext&, const Transform&) override { out->push_back(this); }
    };
    for (Node* n : {a.get(), b.get(), c.get()}) {
        auto probe = make<Probe>();
        probe->out = &order;
        n->addChild(probe);
    }
    auto backend = SdlBackend::offscreen(48, 85);
    director().setBackend(backend.get());
    frames(1);
    // Lower z first; equal z in the order of adding.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0]->parent(), b.get());
    EXPECT_EQ(order[1]->parent(), a.get());
    EXPECT_EQ(order[2]->parent(), c.get());
    // The director was given a raw pointer, and the local back end dies at the end of the test
    // body, before TearDown runs. It has to be detached here.
    director().setBackend(nullptr);
}

TEST_F(EngineCore, SequencesAreExactAndNodesMayRemoveThemselves) {
    auto node = Node::create();
    scene->addChild(node);
    std::vector<std::string> events;
    // The move takes 15 frames and the delay 30 more, so the node removes itself at frame 45. The
    // calls take no time of their own and run in the tick in which the step before them ends.
    node->runAction(sequence(moveTo(0.5f, {100, 0}), call([&] { events.emplace_back("moved"); }), delay(1),
                             call([&] { events.emplace_back("waited"); }), removeSelf()));
    // A sequence counts as one running action, however many steps it holds.
    EXPECT_FLOAT_EQ(node->numberOfRunningActions(), 1);
    frames(7);  // 0.233 s
    EXPECT_NEAR(node->position().x, 100 * 7 / 15.f, 1e-3);
    // These 8 frames make 15 in total, exactly the length of the move. The first call must already
    // have run in this tick, and the delay must not be over.
    frames(8);  // 0.5 s
    EXPECT_EQ(events, std::vector<std::string>{"moved"});
    frames(30);  // 1.5 s: the delay is over, and the node removed itself inside its own action
    EXPECT_EQ(events, (std::vector<std::string>{"moved", "waited"}));
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(EngineCore, ActionsWaitOffStageAndStopWithCleanup) {
    auto node = Node::create();
    node->runAction(moveBy(1, {30, 0}));
    frames(10);
    EXPECT_EQ(node->position().x, 0);  // not on stage
    scene->addChild(node);
    // Half of the one-second move gives 15. Had the 10 frames off stage counted, the node would
    // stand at 25.
    frames(15);
    EXPECT_NEAR(node->position().x, 15, 1e-3);
    // The argument asks for clean-up, which drops the running action. Without that the node would
    // go on to 30 once it is back on stage.
    node->removeFromParent(true);
    scene->addChild(node);
    frames(30);
    EXPECT_NEAR(node->position().x, 15, 1e-3);  // clean-up stopped it
}

TEST_F(EngineCore, RepeatsOfNothingNeitherSpinNorStop) {
    auto sprite = Sprite::create();
    scene->addChild(sprite);
    int calls = 0;
    // An animation without pictures lasts no time at all, even with a delay of 0.1 per picture, so
    // the whole sequence is over at once. A repeat that tried to use up the frame's time on it
    // would never return.
    sprite->runAction(repeatForever(sequence(animate({}, 0.1f), call([&] { ++calls; }))));
    frames(5);
    EXPECT_EQ(calls, 5);  // once a frame, no endless loop
}

TEST_F(EngineCore, TimersEndWithTheirTargetAndMayUnscheduleThemselves) {
    auto node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    Scheduler::Key key = 0;
    // The callback captures key by reference, because the key is known only after schedule
    // returns. This works as the callback first runs in a later tick.
    key = node->schedule(
        [&](float) {
            // The timer is removed while its own callback is running. The 30 frames would leave
            // time for about ten calls, so a count of 3 shows that it stopped at once.
            if (++ticks == 3) node->unschedule(key);
        },
        0.1f);
    frames(30);
    EXPECT_EQ(ticks, 3);

    // A timer hears the time since it last ran, not the length of the frame.
    float heard = 0;
    // The last argument is the number of repeats after the first call, so 0 means a single call.
    // It comes after 0.5 s, at frame 15 of the 20, and hears that whole span.
    node->schedule([&](float since) { heard = since; }, 0.5f, 0);
    frames(20);
    EXPECT_NEAR(heard, 15 * kFrame, 1e-4);  // it fired once, after 15 frames

    int late = 0;
    {
        // The timer is due after 15 frames, but the node leaves the stage and loses its last local
        // reference first. The 30 frames below run well past that moment.
        auto doomed = Node::create();
        scene->addChild(doomed);
        doomed->scheduleOnce([&] { ++late; }, 0.5f);
        doomed->removeFromParent();
    }
    frames(30);
    EXPECT_EQ(late, 0);
}

TEST_F(EngineCore, AFrameInWhichNothingChangedAllocatesNothing) {
    auto backend = SdlBackend::offscreen(48, 85);
    ASSERT_TRUE(backend);
    director().setBackend(backend.get());
    // A clipped list with a picture, a timer and a per-frame update, as nearly every screen has.
    auto clip = ScissorClip::create();
    clip->setContentSize({200, 200});
    scene->addChild(clip);
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    auto picture = Texture::fromPixels(4, 4, white.data());
    auto sprite = Sprite::createWithTexture(picture.get());
    sprite->setPosition(50, 50);
    clip->addChild(sprite);
    // Its update runs once a frame after scheduleUpdate, which gives the test an exact count of
    // the frames that did their work.
    struct Counter : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    auto counter = make<Counter>();
    scene->addChild(counter);
    counter->scheduleUpdate();
    int ticks = 0;
    clip->schedule([&](float) { ++ticks; }, 0.1f);
    frames(3);  // uploads the picture, settles the transforms and the buffers

    // The count is taken only after the warm-up frames, since the first upload and the growth of
    // buffers may allocate.
    long before = alloctest::allocations();
    frames(30);
    // Under a sanitizer the counting operator new is not built in, so the comparison would prove
    // nothing; the checks below still hold there.
    if (alloctest::kCounts) {
        EXPECT_EQ(alloctest::allocations() - before, 0);
    }
    // The 3 warm-up frames and the 30 measured ones make 33.
    EXPECT_EQ(counter->updates, 33);
    // In 1.1 s a timer of 0.1 s is due 11 times; the lower bound leaves room for rounding in the
    // summed frame times.
    EXPECT_GE(ticks, 9);
    director().setBackend(nullptr);
    backend.reset();
    // The picture is still alive while its back end is gone, so the record of the upload has to go
    // too.
    Texture::forgetUploads();
}

// Builds handlers that write their name and the event into one shared list. The callbacks keep a
// pointer to this object, so it must stay in place for as long as touches can reach them. A
// handler's four callbacks are began, moved, ended and cancelled, in that order.
struct TouchLog {
    std::vector<std::string> events;
    TouchHandler handler(const std::string& name, bool claim) {
        return {[this, name, claim](Touch&) {
                    events.push_back(name + " began");
                    return claim;
                },
                nullptr, [this, name](Touch&) { events.push_back(name + " ended"); }, nullptr};
    }
};

TEST_F(EngineCore, TouchOrderAndSwallowing) {
    TouchLog log;
    auto low = Node::create(), first = Node::create(), last = Node::create(), shared = Node::create();
    for (auto& n : {low, first, last, shared}) scene->addChild(n);
    // The arguments are priority, whether a claim swallows the touch, and the callbacks. Here
    // shared claims at -200 without swallowing, so the offer goes on to last, whose claim stops it
    // before first and low.
    shared->setTouchHandler(-200, false, log.handler("shared", true));
    first->setTouchHandler(-127, true, log.handler("first", true));
    last->setTouchHandler(-127, true, log.handler("last", true));
    low->setTouchHandler(0, true, log.handler("low", true));
    tap(10, 10);
    // Lower priority first; among equals the one registered last; a swallowing claim stops the rest.
    EXPECT_EQ(log.events, (std::vector<std::string>{"shared began", "last began", "shared ended", "last ended"}));

    log.events.clear();
    last->clearTouchHandler();
    // Registered again without a claim, first hears the beginning but not the end; only handlers
    // that claimed a touch are told the rest of it. The offer then goes on to low.
    first->setTouchHandler(-127, false, log.handler("first", false));
    tap(10, 10);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"shared began", "first began", "low began", "shared ended", "low ended"}));
}

TEST_F(EngineCore, HandlersChangedDuringDispatch) {
    std::vector<std::string> events;
    auto closer = Node::create(), victim = Node::create();
    Node* raw = closer.get();
    scene->addChild(closer);
    scene->addChild(victim);
    victim->setTouchHandler(0, false,
                            {[&](Touch&) {
                                 events.emplace_back("victim");
                                 return true;
                             },
                             nullptr, nullptr, nullptr});
    // A handler that closes its own screen and another one while the touch is being offered.
    closer->setTouchHandler(-10, false,
                            {[&](Touch&) {
                                 events.emplace_back("closer");
                                 // The victim is next in line for this same touch. Once it has
                                 // left the stage it must be skipped, although the dispatch had
                                 // already begun.
                                 victim->removeFromParent();
                                 // The node removes itself while its own callback runs, so the
                                 // claim it returns leads to no ended event.
                                 raw->removeFromParent();
                                 return true;
                             },
                             nullptr, [&](Touch&) { events.emplace_back("closer ended"); }, nullptr});
    closer = nullptr;  // only the scene held it; it lives until the frame ends
    tap(10, 10);
    EXPECT_EQ(events, std::vector<std::string>{"closer"});
    // The raw pointer may be read only here, before the next frame lets go of the node.
    EXPECT_EQ(raw->parent(), nullptr);
    frames(1);
}

TEST_F(EngineCore, ATouchEndedByAHandlerGoesNoFurther) {
    // A handler that changes the scene ends every touch in progress, the one it is handling too.
    TouchDispatcher& touches = director().touchDispatcher();
    std::vector<std::string> events;
    // The inner lambda copies the event's name, since the reference passed to record would dangle
    // once record has returned. The list itself is captured by reference.
    auto record = [&](const std::string& event) { return [&events, event](Touch&) { events.push_back(event); }; };
    // Handlers may be added without a node by passing null as the owner.
    touches.add(nullptr, -10, false,
                {[&](Touch&) {
                     events.emplace_back("closer began");
                     // The touch ends before this callback returns, so the true below claims
                     // nothing. Neither an ended nor a cancelled event follows for closer, and the
                     // later handler is never offered the touch.
                     touches.cancelAll();
                     return true;
                 },
                 nullptr, record("closer ended"), record("closer cancelled")});
    touches.add(nullptr, 0, false,
                {[&](Touch&) {
                     events.emplace_back("later began");
                     return true;
                 },
                 nullptr, record("later ended"), nullptr});
    tap(10, 10);
    EXPECT_EQ(events, std::vector<std::string>{"closer began"});

    touches.clear();
    events.clear();
    // Both handlers claim this touch, and the first one cancels it during the move. Each hears one
    // cancel, second is not given the move any more, and the end that comes in afterwards finds no
    // touch to report.
    touches.add(
        nullptr, -10, false,
        {[](Touch&) { return true; }, [&](Touch&) { touches.cancelAll(); }, nullptr, record("first cancelled")});
    touches.add(
        nullptr, 0, false,
        {[](Touch&) { return true; }, record("second moved"), record("second ended"), record("second cancelled")});
    director().touchesBegan({1}, {10}, {840});
    director().touchesMoved({1}, {20}, {840});
    director().touchesEnded({1}, {20}, {840});
    EXPECT_EQ(events, (std::vector<std::string>{"first cancelled", "second cancelled"}));
}

TEST_F(EngineCore, TextInputServesOneFieldWithTheWholeText) {
    // A stand-alone text field whose two switches let it refuse to gain or to give up the
    // keyboard.
    struct Field : TextInputDelegate {
        std::string text;
        bool refuseAttach = false, refuseDetach = false, attached = false;
        bool canAttachWithIME() override { return !refuseAttach; }
        bool canDetachWithIME() override { return !refuseDetach; }
        void didAttachWithIME() override { attached = true; }
        void didDetachWithIME() override { attached = false; }
        // The argument is the field's whole new text and not just the typed part, so it replaces
        // the old one. Typing dric after Al hands over Aldric; appending here would double the
        // beginning.
        void insertText(std::string_view whole) override { text = whole; }
        void deleteBackward() override {
            if (!text.empty()) text.pop_back();
        }
        std::string contentText() const override { return text; }
    };
    TextInput& input = director().textInput();
    std::vector<bool> keyboard;
    input.setKeyboardHandler([&](bool open) { keyboard.push_back(open); });
    Field name;
    auto other = std::make_unique<Field>();
    ASSERT_TRUE(input.attach(&name));
    other->refuseAttach = true;
    EXPECT_FALSE(input.attach(other.get()));
    other->refuseAttach = false;
    // A change of field needs the consent of both sides: first the new field refuses to attach,
    // now the old one refuses to let go. Both times name stays attached.
    name.refuseDetach = true;
    EXPECT_FALSE(input.attach(other.get()));
    EXPECT_FALSE(input.detach(&name));
    EXPECT_EQ(input.attached(), &name);

    input.typeCharacters("Al");
    input.typeCharacters("dric");
    input.pressBackspace();
    input.pressEnter();
    EXPECT_EQ(name.text, "Aldri\n");

    name.refuseDetach = false;
    ASSERT_TRUE(input.attach(other.get()));
    EXPECT_FALSE(name.attached);
    EXPECT_TRUE(other->attached);
    input.typeCharacters("x");
    EXPECT_EQ(name.text, "Aldri\n");
    EXPECT_EQ(other->text, "x");
    other.reset();  // a field that goes away closes the keyboard
    EXPECT_EQ(input.attached(), nullptr);
    // Moving from one field to the next reports open again without a close between them, and the
    // refused attempts report nothing. The last entry comes from the destruction of other.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, true, false}));
    // The handler refers to a local list, while the text input belongs to the director and
    // outlives this test.
    input.setKeyboardHandler(nullptr);
}

TEST_F(EngineCore, TouchesInTheBarsAreIgnored) {
    // The scale is the smaller of 1000/480 and 850/850, which is 1. The design area is then 480
    // pixels wide, with bars of (1000 - 480) / 2 = 260 on each side, so pixel 261 is design x 1.
    director().setFrameSize(1000, 850);  // wider than the design: bars left and right
    int began = 0;
    auto n = Node::create();
    scene->addChild(n);
    n->setTouchHandler(0, true,
                       {[&](Touch& t) {
                            ++began;
                            EXPECT_NEAR(t.location.x, 0, 1);
                            return true;
                        },
                        nullptr, nullptr, nullptr});
    director().touchesBegan({1}, {100}, {400});  // inside the left bar
    director().touchesBegan({2}, {261}, {400});  // just inside the design area
    EXPECT_EQ(began, 1);
}

TEST_F(EngineCore, TheDesignAreaScalesUniformlyBetweenBars) {
    // A frame of 1080 x 1700 pixels shows the 480 x 850 points at 2 pixels a point, with 60 pixels of bar each side.
    director().setFrameSize(1080, 1700);
    EXPECT_EQ(director().winSize(), (Size{480, 850}));
    EXPECT_EQ(director().frameSize(), (Size{1080, 1700}));
    // The height decides: 1700/850 is 2, less than 1080/480, which is 2.25. The area is 960 pixels
    // wide and leaves 120 for the two bars.
    EXPECT_FLOAT_EQ(director().scaleX(), 2);
    EXPECT_FLOAT_EQ(director().scaleY(), 2);
    EXPECT_EQ(director().viewportOrigin(), (Vec2{60, 0}));
    // The lower left corner of the design area is the origin; y grows upwards.
    EXPECT_EQ(director().framePixelsToPoints(60, 1700), (Vec2{0, 0}));
    // The opposite corner: (1020 - 60) / 2 = 480 across, and (1700 - 0) / 2 = 850 upwards.
    EXPECT_EQ(director().framePixelsToPoints(1020, 0), (Vec2{480, 850}));

    auto backend = SdlBackend::offscreen(1080, 1700);
    ASSERT_TRUE(backend);
    director().setBackend(backend.get());
    scene->addChild(ColorLayer::create({255, 0, 0, 255}));
    frames(1);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(backend->readPixels(rgba));
    // Rows follow one another with 4 bytes a pixel, red first. The pixel (61, 850) starts at byte
    // (850 * 1080 + 61) * 4 = 3672244.
    auto red = [&](int x, int y) { return rgba[(size_t(y) * 1080 + size_t(x)) * 4]; };
    EXPECT_EQ(red(30, 850), 0) << "nothing is drawn in the bars";
    EXPECT_EQ(red(1050, 850), 0);
    // The design area covers the pixel columns 60 to 1019; the probes sit one pixel inside each
    // edge.
    EXPECT_EQ(red(61, 850), 255);
    EXPECT_EQ(red(1018, 850), 255);
    director().setBackend(nullptr);
}

TEST_F(EngineCore, ThePausedLoopDrawsAndTheStoppedOneDoesNot) {
    auto backend = SdlBackend::offscreen(48, 85);
    ASSERT_TRUE(backend);
    director().setBackend(backend.get());
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(moveBy(1, {30, 0}));
    int ticks = 0;
    // An interval of 0 runs the timer in every frame, so ticks counts the frames in which time
    // went on.
    node->schedule([&](float) { ++ticks; }, 0);

    director().pause();
    frames(5);
    EXPECT_EQ(node->position().x, 0);
    EXPECT_EQ(ticks, 0);
    // Pausing holds back actions and timers, but the frames themselves are still counted.
    EXPECT_EQ(director().frameCount(), 5u);

    director().resume();
    frames(15);
    EXPECT_NEAR(node->position().x, 15, 1e-3);
    EXPECT_EQ(ticks, 15);

    // A stopped loop keeps time but draws nothing: the frame keeps the last picture.
    scene->addChild(ColorLayer::create({255, 0, 0, 255}));
    // The red layer is already in the scene, but the back end still holds the picture drawn before
    // it was added. The timer nevertheless goes from 15 to 16.
    director().stopAnimation();
    frames(1);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(backend->readPixels(rgba));
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(ticks, 16);
    director().startAnimation();
    frames(1);
    ASSERT_TRUE(backend->readPixels(rgba));
    EXPECT_EQ(rgba[0], 255);
    director().setBackend(nullptr);
}

TEST_F(EngineCore, SceneReplacementFadesAndKeepsOldSceneUntilTheEnd) {
    auto next = Scene::create();
    // The fade lasts 1.2 s, which is 36 frames. The checks at 35 and 37 keep one frame away from
    // the exact end, where rounding could decide either way.
    director().replaceScene(next, 1.2f);
    EXPECT_EQ(director().runningScene(), next.get());
    EXPECT_TRUE(next->isRunning());
    // Both scenes run during the fade, although the new one is already reported as the running
    // scene. The fixture's own reference keeps the old scene valid for the last check.
    EXPECT_TRUE(scene->isRunning());
    frames(35);
    EXPECT_TRUE(director().isInTransition());
    frames(2);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_FALSE(scene->isRunning());
}

TEST_F(EngineCore, DestroyedSceneClearsItsChildrensParent) {
    Ref<Node> toast = Node::create();
    {
        auto temporary = Scene::create();
        temporary->addChild(toast);
    }
    // A child can outlive its scene when someone else holds it. Its link to the parent has to be
    // cleared, or it would point at a destroyed scene.
    EXPECT_EQ(toast->parent(), nullptr);
}

}  // namespace

namespace {

class RotateActions : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    void TearDown() override { Director::instance().reset(); }
    Ref<Scene> scene;
};

// Goes from the start angle to the target as written, without taking the short way round.
class StraightRotate : public RotateTo {
public:
    using RotateTo::RotateTo;

protected:
    // The result is the signed way to turn, not the final angle: from 170 to -170 it is -340.
    float path(float from, float to) const override { return to - from; }
};

TEST_F(RotateActions, ShortWayByDefaultAndStraightWhenASubclassSaysSo) {
    auto node = Node::create();
    scene->addChild(node);
    node->setRotation(170);
    node->runAction(rotateTo(0.5f, -170));
    for (int i = 0; i < 15; ++i) Director::instance().tick(1.f / 30);
    // The plain difference is -340 degrees, and a full turn more makes it 20. The angle is not
    // brought back into a range, so the node ends at 190 and not at -170.
    EXPECT_NEAR(node->rotation(), 190, 1e-3);  // 20 degrees on, not 340 back

    // The node stands at 190 after the first turn, so the start angle is set again for a fair
    // comparison.
    node->setRotation(170);
    node->runAction(make<StraightRotate>(0.5f, -170));
    for (int i = 0; i < 15; ++i) Director::instance().tick(1.f / 30);
    EXPECT_NEAR(node->rotation(), -170, 1e-3);
}

}  // namespace

namespace {
// Keeps the first pixel of every picture that it is given.
struct UploadLog final : Backend {
    std::vector<uint8_t> firstBytes;
    TextureHandle createTexture(int, int, const uint8_t* rgba) override {
        firstBytes.push_back(rgba[0]);
        // The handle has only to be non-null, since the tests check for that; nothing here reads
        // through it.
        return &firstBytes;
    }
    void updateTexture(TextureHandle, const PixelRect&, const uint8_t* rgba) override { firstBytes.push_back(rgba[0]); }
    void destroyTexture(TextureHandle) override {}
    void beginFrame(Color4) override {}
    void setClip(const std::optional<PixelRect>&) override {}
    void drawTriangles(TextureHandle, Blend, const PixelVertex*, int) override {}
    void endFrame() override {}
    int pixelWidth() const override { return 48; }
    int pixelHeight() const override { return 85; }
    bool readPixels(std::vector<uint8_t>&) override { return false; }
};
}  // namespace

TEST(TexturePixels, APictureThatCanBeReadAgainLetsGoOfItsPixelsOnceUploaded) {
    constexpr size_t kBytes = 2 * 2 * 4;
    int reads = 0;
    auto picture = Texture::fromPixels(2, 2, std::vector<uint8_t>(kBytes, 7));
    picture->setReload([&](std::vector<uint8_t>& rgba) {
        ++reads;
        rgba.assign(kBytes, 9);
        return true;
    });
    // The total covers all textures that are alive, so this picture's own 16 bytes are taken off
    // to get the level expected once it has let go of them.
    const size_t othersHold = Texture::heldBytes() - kBytes;
    UploadLog first, second;
    ASSERT_NE(picture->handle(&first), nullptr);
    EXPECT_EQ(Texture::heldBytes(), othersHold);
    EXPECT_EQ(reads, 0);
    // Another back end, or a lost context, reads the file again.
    ASSERT_NE(picture->handle(&second), nullptr);
    EXPECT_EQ(reads, 1);
    // The value 9 comes from the reload; the original 7 would mean that the old pixels had been
    // kept.
    EXPECT_EQ(second.firstBytes, std::vector<uint8_t>{9});
    EXPECT_EQ(picture->pixels().size(), kBytes);

    // Once some of its pixels changed, it is no longer its file's picture and keeps them.
    const std::vector<uint8_t> red(4, 200);
    // Overwrites one pixel, so the picture now differs from what a reload would give. Its other
    // pixels must be in memory for it to be uploaded whole again.
    picture->update(0, 0, 1, 1, red.data());
    picture->handle(&second);
    Texture::forgetUploads();
    // With the uploads forgotten, this back end is given the picture anew. The first byte must be
    // the changed 200, where another reload would bring back 9.
    picture->handle(&first);
    EXPECT_EQ(first.firstBytes.back(), 200);
    EXPECT_EQ(picture->pixels().size(), kBytes);
    EXPECT_EQ(reads, 2);  // the update needed the rest of the picture
    Texture::forgetUploads();
}

TEST(TexturePixels, APictureWhoseFileCannotBeReadAgainShowsNothingRatherThanGarbage) {
    auto picture = Texture::fromPixels(2, 2, std::vector<uint8_t>(16, 7));
    picture->setReload([](std::vector<uint8_t>& rgba) {
        // The reload reports success but gives 3 bytes where 2 x 2 pixels need 16. The size has to
        // be checked as well as the result, or an upload would read past the end.
        rgba.assign(3, 1);  // a file that changed size
        return true;
    });
    UploadLog first, second;
    picture->handle(&first);
    // The first upload let go of the pixels, so this one depends on the reload. It fails, and 16
    // zero bytes are uploaded in place of the picture.
    picture->handle(&second);
    EXPECT_EQ(second.firstBytes, std::vector<uint8_t>{0});
    EXPECT_EQ(picture->pixels(), std::vector<uint8_t>(16, 0));
    Texture::forgetUploads();
}

TEST_F(EngineCore, ASceneThatHasGoneTakesThePicturesThatOnlyItShowed) {
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    TextureCache& cache = TextureCache::instance();
    // The old scene will show both pictures and the new one only kept.png, so left.png loses its
    // last user when the old scene goes.
    cache.add("left.png", Texture::fromPixels(4, 4, white.data()));
    cache.add("kept.png", Texture::fromPixels(4, 4, white.data()));
    scene->addChild(Sprite::createWithTexture(cache.find("left.png")));
    scene->addChild(Sprite::createWithTexture(cache.find("kept.png")));
    auto next = Scene::create();
    next->addChild(Sprite::createWithTexture(cache.find("kept.png")));
    // A duration of 0 means no fade that would keep the old scene for more frames.
    director().replaceScene(next, 0);
    scene = next;                                // nothing else holds the old scene
    EXPECT_NE(cache.find("left.png"), nullptr);  // the old scene lives until the frame ends
    frames(1);
    EXPECT_EQ(cache.find("left.png"), nullptr);
    EXPECT_NE(cache.find("kept.png"), nullptr);
    // The cache is shared by the whole program, so the entry that survived is removed by hand.
    cache.remove("kept.png");
}
