// The kit's widgets under real touch sequences: the check button and its radio group, the slide switch, the
// progress bar, the clipping node and the carousel.
#include "support/GameFixture.h"
#include "support/Warnings.h"

#include "ui/CheckButton.h"
#include "ui/ClippingNode.h"
#include "ui/ProgressBar.h"
#include "ui/SlideBtnUi.h"
#include "ui/myScrollView.h"
#include "ui/packContainer.h"

#include "engine/scene/Scene.h"
#include "engine/widgets/RenderTexture.h"

#include <utility>
#include <vector>

namespace {

using testing_support::ExpectWarning;

// The base for the interactive tests below. It drives a control with raw touches sent to the
// director, so hit testing, touch routing and the widget's own rules take part together.
class Widgets : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The tests below ask for frames by name, and the base fixture has to be up before the
        // sheet is loaded. If the load fails, the test body does not run.
        ASSERT_TRUE(engine::FrameCache::instance().addSheet("Art/UI/common.plist"));
    }
    // A touch in design points, in three parts.
    static void press(float x, float y) { director().touchesBegan({0}, {x}, {850 - y}); }
    // The director's y runs down from the top of an 850-point-high stage while the tests count up
    // from the bottom, so y = 100 is sent as 750. The id 0 in all three calls makes them one
    // finger.
    static void moveTo(float x, float y) { director().touchesMoved({0}, {x}, {850 - y}); }
    static void release(float x, float y) { director().touchesEnded({0}, {x}, {850 - y}); }
};

// Hears the widgets' signals and callbacks.
struct Ear : Trackable {
    std::vector<std::pair<CheckButton*, bool>> checks;
    std::vector<std::pair<engine::Node*, bool>> switches;
    std::vector<int> selections;
    void onCheck(CheckButton* button, bool on) { checks.emplace_back(button, on); }
    void onSwitch(engine::Node* sender, bool on) { switches.emplace_back(sender, on); }
    void onSelect(int tag) { selections.push_back(tag); }
};

// ---- check button and radio group

engine::Ref<CheckButton> checkBox(engine::Node* parent, float x, float y) {
    // There is no setCheck here, so a box from this helper is in its starting state, which is
    // checked. Tests that need an unchecked one must clear it themselves.
    auto box = CheckButton::create();
    box->setFrame(engine::FrameCache::instance().get("ui_check_off"));
    box->setCheckSignSprite("ui_check_on");
    box->setPosition(x, y);
    parent->addChild(box);
    return box;
}

TEST_F(Widgets, ACheckButtonCountsOnlyShortTaps) {
    Ear ear;
    auto box = checkBox(scene(), 100, 100);
    box->changed.connect(&ear, &Ear::onCheck);
    EXPECT_TRUE(box->isCheck());
    EXPECT_TRUE(box->getCheckSignSprite()->isVisible());
    EXPECT_EQ(box->getCheckSignSprite()->position(), (engine::Vec2{16, 16})) << "the sign sits at the centre";

    // Since the box starts checked, the first tap turns it off, and the signal carries the new
    // state, not the old one.
    tap(100, 100);
    EXPECT_FALSE(box->isCheck());
    EXPECT_FALSE(box->getCheckSignSprite()->isVisible());
    ASSERT_EQ(ear.checks.size(), 1u);
    EXPECT_EQ(ear.checks[0], std::make_pair(box.get(), false));

    // A finger that moves 10 points or more, or ends off the box, changes nothing.
    press(92, 100);
    // Exactly 10 points from the press, which is the limit itself. The box is 32 wide and spans 84
    // to 116, so both ends are on it and the distance alone rejects the tap.
    release(102, 100);
    press(100, 100);
    // This one ends 30 points away and past the right edge at 116.
    release(130, 100);
    EXPECT_FALSE(box->isCheck());
    EXPECT_EQ(ear.checks.size(), 1u);

    // setCheck never tells.
    box->setCheck(true, true);
    // The state did change here, from unchecked to checked, so a signal would have brought a
    // second entry.
    EXPECT_EQ(ear.checks.size(), 1u);

    // Off the stage and back, it still answers; hidden, it takes nothing.
    box->removeFromParent();
    // The local Ref keeps the box alive while it has no parent. The tap that follows must turn it
    // off again, which shows that touches reach it after the return.
    scene()->addChild(box);
    tap(100, 100);
    EXPECT_FALSE(box->isCheck());
    box->setVisible(false);
    tap(100, 100);
    EXPECT_FALSE(box->isCheck());
    // The two entries are the very first tap and the one after the return to the stage. The hidden
    // tap added none.
    EXPECT_EQ(ear.checks.size(), 2u);
}

TEST_F(Widgets, ACheckButtonFromItsSceneProperties) {
    auto box = CheckButton::create();
    box->setFrame(engine::FrameCache::instance().get("ui_check_off"));
    engine::SceneProperty off;
    off.integer = 0;
    // The state is given before the sign exists, so the sign has to take its visibility from the
    // stored state when it is made. A result of true means that the name was recognised.
    EXPECT_TRUE(box->onProperty("check", off));
    engine::SceneProperty sign;
    sign.text = "ui_check_on";
    EXPECT_TRUE(box->onProperty("signSprite", sign));
    EXPECT_FALSE(box->isCheck());
    EXPECT_FALSE(box->getCheckSignSprite()->isVisible()) << "the sign follows the state set before it";
    engine::SceneProperty priority;
    priority.integer = -40;
    EXPECT_TRUE(box->onProperty("touchPriority", priority));
    EXPECT_EQ(box->getTouchPriority(), -40);
    EXPECT_FALSE(box->onProperty("other", priority));

    // Declared ahead of the call that warns, so that the expectation is in place when the warning
    // comes.
    ExpectWarning missing("no sprite frame named no_such_sign");
    sign.text = "no_such_sign";
    box->onProperty("signSprite", sign);
    // A name that finds no frame leaves the earlier sign in place instead of blanking it.
    EXPECT_EQ(box->getCheckSignSprite()->frame(), engine::FrameCache::instance().get("ui_check_on"));
}

TEST_F(Widgets, ARadioGroupKeepsOneChecked) {
    Ear ear;
    MutexCheckButtonGroup group;
    group.changed.connect(&ear, &Ear::onCheck);
    auto a = checkBox(scene(), 100, 100), b = checkBox(scene(), 200, 100), c = checkBox(scene(), 300, 100);
    // With a and c cleared and b left checked, the three additions below cover an unchecked first
    // member, a checked later one and an unchecked later one.
    a->setCheck(false);
    c->setCheck(false);

    group.addCheckButton(a.get());  // the first, unchecked: checked and chosen
    EXPECT_TRUE(a->isCheck());
    EXPECT_EQ(group.selected(), a.get());
    group.addCheckButton(b.get());  // checked: takes the choice, quietly
    EXPECT_FALSE(a->isCheck());
    EXPECT_EQ(group.selected(), b.get());
    group.addCheckButton(c.get());
    // The second addition of the same button must change nothing: b keeps the choice and c stays
    // unchecked.
    group.addCheckButton(c.get());
    EXPECT_FALSE(c->isCheck());
    EXPECT_TRUE(ear.checks.empty());

    // On its own a checked button would turn off at this tap. In the group it must stay on, and
    // nothing is reported because the choice did not change.
    tap(200, 100);  // the chosen one stays chosen
    EXPECT_TRUE(b->isCheck());
    EXPECT_TRUE(ear.checks.empty());
    tap(300, 100);
    // The order matters to a listener: the old choice is reported off before the new one is
    // reported on.
    EXPECT_EQ(ear.checks, (std::vector<std::pair<CheckButton*, bool>>{{b.get(), false}, {c.get(), true}}));
    EXPECT_FALSE(b->isCheck());
    EXPECT_TRUE(c->isCheck());

    group.removeCheckButton(c.get());
    // Taking out the chosen button leaves the group with no choice. It does not pass to one of the
    // others.
    EXPECT_EQ(group.selected(), nullptr);
    EXPECT_FALSE(group.isBtnInGroup(c.get()));
    tap(300, 100);  // no longer heard by the group
    EXPECT_EQ(ear.checks.size(), 2u);

    group.addCheckButton(a.get());  // already in: nothing
    tap(100, 100);
    EXPECT_EQ(group.selected(), a.get());
    // Clears the choice and unchecks the button that held it, so a group can be left with nothing
    // checked.
    group.selectNull();
    EXPECT_EQ(group.selected(), nullptr);
    EXPECT_FALSE(a->isCheck());
}

TEST_F(Widgets, ARadioGroupMayGoFirst) {
    auto a = checkBox(scene(), 100, 100);
    {
        // The inner block ends the group's life while its button is still on the stage, so the
        // next tap comes after the group is destroyed.
        MutexCheckButtonGroup group;
        group.addCheckButton(a.get());
    }
    // The button was the group's choice, and a living group would have kept it checked. That it
    // turns off shows that the group has no more hold on it.
    tap(100, 100);  // the group is gone: the button still works
    EXPECT_FALSE(a->isCheck());
}

// ---- slide switch

class Switches : public Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        slide = SlideBtnUi::create();
        auto track = engine::Sprite::createWithFrameName("ui_switch_back");  // 64 x 32
        auto knob = engine::Sprite::createWithFrameName("ui_switch_knob");   // 28 x 28
        slide->addChild(track, 0, SlideBtnUi::kTrackTag);
        slide->addChild(knob, 1, SlideBtnUi::kKnobTag);
        slide->setPosition(240, 400);
        slide->setTouchDelegate(&ear, &Ear::onSwitch);
        scene()->addChild(slide);
        // This comes after both children are in, because it is the call that places the knob. It
        // moves the knob to the off end, where the tests expect to find it.
        slide->setPowerSwitch(false);
    }
    // Measured from the middle of the switch, which stands at 240: a value of -16 is 224 on the
    // stage, and 16 is 256.
    float knobX() const { return slide->getChildByTag(SlideBtnUi::kKnobTag)->position().x; }
    engine::Ref<SlideBtnUi> slide;
    Ear ear;
};

TEST_F(Switches, TappingTheTrackToggles) {
    EXPECT_FLOAT_EQ(knobX(), -16) << "a quarter of the track without a border";
    // With the knob off at 224 and 28 wide, it reaches to 238, while the track runs from 208 to
    // 272. So 250 is on the track but clear of the knob.
    tap(250, 400);  // beside the knob
    EXPECT_TRUE(slide->getPowerSwitch());
    EXPECT_FLOAT_EQ(knobX(), 16);
    ASSERT_EQ(ear.switches.size(), 1u);
    EXPECT_EQ(ear.switches[0], std::make_pair(static_cast<engine::Node*>(slide.get()), true));

    tap(256, 400);  // on the knob: no change, but the owner hears it
    EXPECT_TRUE(slide->getPowerSwitch());
    ASSERT_EQ(ear.switches.size(), 2u);
    EXPECT_TRUE(ear.switches[1].second);

    press(236, 400);  // a release more than 10 points away, or off the track
    // The knob now covers 242 to 270, so 236 is bare track. This release is 11 points away yet
    // still on the track, so distance is what rejects it.
    release(225, 400);
    press(236, 400);
    // The track is 32 high and ends at 416, so this release is off it as well as 40 points away.
    // Had either touch counted, the switch would be off with a third entry.
    release(236, 440);
    EXPECT_TRUE(slide->getPowerSwitch());
    EXPECT_EQ(ear.switches.size(), 2u);
}

TEST_F(Switches, DraggingTheKnob) {
    // Sets the starting side without telling the owner, as the single entry counted at the end
    // shows.
    slide->setPowerSwitch(true);
    press(256, 400);
    moveTo(248, 400);  // 16 - 8
    EXPECT_FLOAT_EQ(knobX(), 8);
    // The reference stays at the touch start: the next move adds the whole 16 points again.
    moveTo(240, 400);
    EXPECT_FLOAT_EQ(knobX(), -8);
    // The state follows the knob during the drag: once it is left of the middle the switch reads
    // off, before the finger is lifted.
    EXPECT_FALSE(slide->getPowerSwitch());
    // From -8 this move would add 100 - 256 = -156 and put the knob at -164, so it is held at the
    // end of its travel.
    moveTo(100, 400);
    EXPECT_FLOAT_EQ(knobX(), -16) << "kept on the track";
    release(100, 400);
    EXPECT_FLOAT_EQ(knobX(), -16);
    // The owner hears once for the whole drag, at the release, and not when the state flips on the
    // way. Unlike a tap, a drag counts even when it ends far off the track.
    ASSERT_EQ(ear.switches.size(), 1u);
    EXPECT_FALSE(ear.switches[0].second);
}

TEST_F(Switches, SceneProperties) {
    engine::SceneProperty border;
    // A border given this way replaces the quarter of the track as the knob's distance from the
    // middle, so the ends become -20 and 20.
    border.number = 20;
    EXPECT_TRUE(slide->onProperty("Border", border));
    engine::SceneProperty on;
    on.check = true;
    EXPECT_TRUE(slide->onProperty("PowerSwitch", on));
    EXPECT_FLOAT_EQ(knobX(), -16) << "the knob waits for setPowerSwitch";
    // Passing the state it already has must still place the knob. A shortcut for an unchanged
    // value would leave it at -16.
    slide->setPowerSwitch(slide->getPowerSwitch());
    EXPECT_FLOAT_EQ(knobX(), 20);

    engine::SceneProperty priority;
    // This property arrives as text and has to be read as a number. Text that is no number leaves
    // the earlier priority alone.
    priority.text = "-20";
    auto fresh = SlideBtnUi::create();
    EXPECT_TRUE(fresh->onProperty("Priority", priority));
    EXPECT_EQ(fresh->getTouchPriority(), -20);
    priority.text = "high";
    fresh->onProperty("Priority", priority);
    EXPECT_EQ(fresh->getTouchPriority(), -20);
    EXPECT_FALSE(fresh->onProperty("Other", priority));
}

// ---- progress bar

TEST_F(Widgets, ABarKeepsWithinItsEnds) {
    ProgressBar none;
    // A bar with no progress yet reports a tiny value instead of zero. The comparison allows a few
    // rounding steps only, so a plain 0 would fail here.
    EXPECT_FLOAT_EQ(none.getPercentage(), 1e-8f);
    none.setProgress(1, 2);
    none.addToParent(scene());
    none.runAnim();
    none.initWithSprite(nullptr, true, true);
    EXPECT_EQ(none.bar(), nullptr);

    auto placeholder = engine::Sprite::createWithFrameName("ui_bar_gold");
    placeholder->setPosition(240, 600);
    scene()->addChild(placeholder);
    ProgressBar life;
    // The first flag picks the direction, where false is the backward bar made further down, and
    // the second asks for a label. The placeholder gives way to the bar and is hidden.
    life.initWithSprite(placeholder.get(), true, true);
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_FLOAT_EQ(life.bar()->percentage(), 0);
    life.addToParent(scene());
    EXPECT_EQ(life.bar()->parent(), scene());
    EXPECT_EQ(life.label()->parent(), scene());

    // A maximum of zero must not be divided by: the bar stays empty, but the label still shows the
    // figures it was given.
    life.setProgress(5, 0, "HP", "left");
    EXPECT_FLOAT_EQ(life.bar()->percentage(), 0);
    EXPECT_EQ(life.label()->getString(), "HP 5/0 left");
    // A boss's life runs past 32 bits.
    life.setProgress(3'000'000'000LL, 12'000'000'000LL);
    // 3,000,000,000 is above 2,147,483,647, the largest signed 32-bit value, so narrowing either
    // figure would spoil the quarter.
    EXPECT_FLOAT_EQ(life.getPercentage(), 0.25f);
    life.setProgress(7, 5);
    // 7 of 5 would be 140 percent and is held at 100. Below, -7 of 5 is held at 0.
    EXPECT_FLOAT_EQ(life.bar()->percentage(), 100);
    life.setProgress(-7, 5);
    EXPECT_FLOAT_EQ(life.bar()->percentage(), 0);

    ProgressBar reversed;
    reversed.initWithSprite(placeholder.get(), false, false);
    EXPECT_FLOAT_EQ(reversed.bar()->percentage(), 100);
    reversed.setProgress(5, 0);
    // With a maximum of zero the backward bar stays full, where the forward one stays empty. Each
    // keeps the value it started with.
    EXPECT_FLOAT_EQ(reversed.bar()->percentage(), 100);
    // Drawn from its right end, a backward bar shows the share that is left: a quarter of its length, and none
    // for a fighter that has fallen.
    reversed.setProgress(1, 4);
    EXPECT_FLOAT_EQ(reversed.bar()->percentage(), 25);
    EXPECT_TRUE(reversed.bar()->isReverseDirection());
    EXPECT_FLOAT_EQ(reversed.getPercentage(), 0.25f) << "reports cur/max either way";
    reversed.setProgress(0, 754);
    EXPECT_FLOAT_EQ(reversed.bar()->percentage(), 0);
    reversed.setFontSize(20);  // no label: nothing
    reversed.showNum(false);

    // The bar and its label were added to the parent as two separate children, so both have to be
    // taken out.
    life.removeFromParent();
    EXPECT_EQ(life.bar()->parent(), nullptr);
    EXPECT_EQ(life.label()->parent(), nullptr);
}

TEST_F(Widgets, ABarFlashesOverTheScene) {
    auto placeholder = engine::Sprite::createWithFrameName("ui_bar_red");
    placeholder->setPosition(240, 600);
    ProgressBar bar;
    bar.initWithSprite(placeholder.get(), true, false);
    bar.runAnim();  // not in a parent yet: nothing
    size_t before = scene()->children().size();
    bar.addToParent(scene());
    bar.setProgress(1, 1);
    bar.runAnim();
    // The two new children are the bar, which has no label here, and the flash. After 1.2 seconds
    // the bar alone is left.
    EXPECT_EQ(scene()->children().size(), before + 2);
    EXPECT_EQ(scene()->children().back()->zOrder(), 100000);
    seconds(1.2f);
    EXPECT_EQ(scene()->children().size(), before + 1) << "the flash removes itself";
}

// ---- clipping node

class Clips : public Widgets {
protected:
    // The colour drawn at a design point, by a picture of the scene.
    engine::Color4 at(float x, float y) {
        auto picture = engine::RenderTexture::create();
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded here and the next line leaves before the null picture is read.
        EXPECT_TRUE(picture && picture->render(scene()));
        if (!picture) return {};
        // The picture's rows run from the top, so y = 150 is row 699. One pixel is taken for one
        // design point.
        int px = int(x), py = 850 - 1 - int(y);
        // Each pixel is four bytes, red, green, blue and alpha, stored row after row.
        size_t i = (size_t(py) * size_t(picture->pixelWidth()) + size_t(px)) * 4;
        const auto& p = picture->pixels();
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }
    static engine::Ref<engine::ColorLayer> paint(engine::Node* parent, engine::Color4 colour) {
        // The layer reaches from -300 to 300 across and from -300 to 600 up, counted from its
        // parent. That covers the sampled points in these tests, so a missing colour there means
        // it was cut or painted over.
        auto layer = engine::ColorLayer::create(colour, {600, 900});
        layer->setPosition(-300, -300);
        parent->addChild(layer);
        return layer;
    }
    static constexpr engine::Color4 kRed{255, 0, 0, 255};
    static constexpr engine::Color4 kBlue{0, 0, 255, 255};
};

TEST_F(Clips, ChildrenDrawOnlyInsideTheRectangle) {
    auto clip = ClippingNode::create();
    clip->setContentSize({100, 100});
    clip->setPosition(100, 100);
    scene()->addChild(clip);
    auto inside = paint(clip.get(), kRed);
    EXPECT_EQ(at(150, 150).r, 255);
    EXPECT_EQ(at(250, 150).r, 0);
    EXPECT_TRUE(clip->clipped());
    // The layer itself does cover this point, so the answer has to come from the clipping parent.
    EXPECT_FALSE(inside->containsWorldPoint({250, 150})) << "what is cut away takes no touch";
    EXPECT_TRUE(inside->containsWorldPoint({150, 150}));

    // With its corner off the window it cuts nothing.
    clip->setPosition(-10, 100);
    // At -10 a working clip would end at x = 90. The layer now reaches to 290, so red at 250 shows
    // that nothing was cut.
    EXPECT_EQ(at(250, 150).r, 255);
    EXPECT_FALSE(clip->clipped());
}

TEST_F(Clips, AnInnerClipReplacesTheOuterOne) {
    auto outer = ClippingNode::create();
    outer->setContentSize({100, 100});
    outer->setPosition(100, 100);
    scene()->addChild(outer);
    auto inner = ClippingNode::create();
    inner->setContentSize({200, 50});
    // On the stage the inner rectangle is 150 to 350 across and 100 to 150 up, while the outer one
    // is 100 to 200 both ways. They overlap in part, which lets the points below tell them apart.
    inner->setPosition(50, 0);
    outer->addChild(inner);
    paint(inner.get(), kBlue);
    // What the outer node draws after the inner one is cut by the outer rectangle again.
    auto after = engine::Node::create();
    outer->addChild(after);
    paint(after.get(), kRed);

    // The red layer is drawn later and also covers this point, so blue here shows too that the
    // outer rectangle was back in force by then.
    EXPECT_EQ(at(300, 120), kBlue) << "inside the inner clip, outside the outer one";
    // Just above the inner rectangle, which ends at 150, so no blue may show.
    EXPECT_EQ(at(300, 160).b, 0);
    EXPECT_EQ(at(120, 190), kRed);
    EXPECT_EQ(at(300, 190).r, 0);
}

// ---- carousel

class Carousel : public Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        strip = myScrollView::create();
        strip->setPosition(240, 400);
        strip->selected.connect(&ear, &Ear::onSelect);
        scene()->addChild(strip);
    }
    void fill(int count) {
        // The tags start at 10 so that a tag cannot be mistaken for a position in the list.
        for (int i = 0; i < count; ++i) strip->addItem("util_itemIconBack_" + std::to_string(i), 10 + i);
    }
    // Positions count from the strip's centre, so an item at 0 stands at 240 on the stage.
    float x(int tag) const { return strip->getChide(tag)->position().x; }
    // Looks for the marker by its frame among the strip's direct children. The result is null when
    // there is none, so the tests assert on it before using it.
    engine::Sprite* highlight() const {
        for (const auto& child : strip->children())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
                sprite && sprite->frame() == engine::FrameCache::instance().get("mainui_Red"))
                return sprite;
        return nullptr;
    }
    engine::Ref<myScrollView> strip;
    Ear ear;
};

TEST_F(Carousel, AnEmptyOneTakesNothing) {
    press(240, 400);
    moveTo(200, 400);
    release(200, 400);
    EXPECT_TRUE(ear.selections.empty());
    engine::Touch touch;
    touch.location = {240, 400};
    // Here -1 stands for no item, both as the answer to a touch and as the current tag of an empty
    // strip.
    EXPECT_EQ(strip->onTouch(touch), -1);
    strip->onMoveR();
    strip->onMoveL();
    strip->showIndex(3);
    EXPECT_EQ(strip->current(), -1);
}

TEST_F(Carousel, ItemsLineUpAndShrinkAwayFromTheCentre) {
    fill(3);
    EXPECT_FLOAT_EQ(x(10), 0);
    EXPECT_FLOAT_EQ(x(11), 180);
    EXPECT_FLOAT_EQ(x(12), 360);
    EXPECT_EQ(strip->current(), 10);
    EXPECT_FLOAT_EQ(strip->getChide(10)->scale(), 1);
    // An item shrinks with its distance up to 220: at 180 the scale is about 0.59, and from 220 on
    // it rests at 0.5, as the item at 360 shows.
    EXPECT_NEAR(strip->getChide(11)->scale(), 0.5f + 0.5f * (1 - 180.f / 220), 1e-6);
    EXPECT_FLOAT_EQ(strip->getChide(12)->scale(), 0.5f);
    // The nearer item is drawn above the farther one, so the centred item covers its neighbours.
    EXPECT_GT(strip->getChide(10)->zOrder(), strip->getChide(11)->zOrder());

    strip->addItem("util_itemIconBack_4", 11);  // a tag already there
    strip->addItem("no_such_frame", 20);
    // A repeated tag and an unknown frame both add nothing.
    EXPECT_EQ(strip->items().size(), 3u);
    strip->setItemFrame("util_itemIconBack_4", 12);
    EXPECT_EQ(strip->getChide(12)->frame(), engine::FrameCache::instance().get("util_itemIconBack_4"));
    EXPECT_FLOAT_EQ(strip->getChide(12)->scale(), 0.5f);
}

TEST_F(Carousel, ADragWrapsTheStripAndGlidesBackToTheCentre) {
    fill(3);
    press(300, 400);
    float finger = 300;
    // Small steps matter, because the strip decides about wrapping move by move. After 22 of them
    // it has shifted by 220.
    for (int step = 0; step < 22; ++step) moveTo(finger -= 10, 400);
    EXPECT_FLOAT_EQ(x(10), -220);
    EXPECT_FLOAT_EQ(x(12), 140) << "the last item, now less than 150 right of the centre";
    // The last item stood at 140 before this move, under the limit of 150, so the first is put one
    // spacing behind it: 130 + 180 = 310 in place of -230. The move before began with it at
    // exactly 150, which did not yet count.
    moveTo(finger -= 10, 400);  // this shift brings the first item round
    EXPECT_FLOAT_EQ(x(12), 130);
    EXPECT_FLOAT_EQ(x(10), 310);
    EXPECT_EQ(strip->items().back()->tag(), 10);
    release(finger, 400);

    // The items now stand at -50, 130 and 310, so 11 is nearest. It is chosen and reported at the
    // release, before the glide has brought it to the centre.
    EXPECT_EQ(strip->current(), 11) << "the item nearest the centre";
    EXPECT_EQ(ear.selections, std::vector<int>{11});
    seconds(1);
    EXPECT_FLOAT_EQ(x(11), 0);
    EXPECT_FALSE(strip->isGliding());
    ASSERT_NE(highlight(), nullptr);
    EXPECT_TRUE(highlight()->isVisible());
}

TEST_F(Carousel, ADragEndingNearTheCentreLandsOnIt) {
    fill(3);
    press(300, 400);
    // One move of 176 points, which leaves the neighbours at -176 and 184.
    moveTo(124, 400);  // item 11 from 180 to 4
    release(124, 400);
    EXPECT_EQ(strip->current(), 11);
    // A remainder of 4 points is closed within a single frame, with no glide left running.
    frames(1);
    EXPECT_FLOAT_EQ(x(11), 0);
    EXPECT_FALSE(strip->isGliding());

    // Then a tap on the centred item is the owner's to take.
    engine::Touch touch;
    touch.location = {240, 400};
    EXPECT_EQ(strip->onTouch(touch), 11);
    // Item 12 stands here, 180 right of the centre. A touch on an item that is not centred gives
    // no tag.
    touch.location = {420, 400};
    EXPECT_EQ(strip->onTouch(touch), -1);
}

TEST_F(Carousel, ArrowsGlideToTheNeighbours) {
    fill(3);
    strip->onMoveL();  // the first of the list: nothing
    EXPECT_EQ(strip->current(), 10);
    EXPECT_FALSE(strip->isGliding());
    // No frame passes between these calls, so the second starts from the new current item and not
    // from what is at the centre. The arrows stop at the ends of the list instead of wrapping.
    strip->onMoveR();
    strip->onMoveR();
    strip->onMoveR();  // the last of the list: nothing more
    EXPECT_EQ(strip->current(), 12);
    strip->onMoveL();
    EXPECT_EQ(strip->current(), 11);
    seconds(0.25f);
    // A quarter of a second in, the strip is still moving. The chosen item must not be replaced by
    // whichever one happens to be nearest on the way.
    EXPECT_EQ(strip->current(), 11) << "kept while the strip glides";
    seconds(0.5f);
    EXPECT_FLOAT_EQ(x(11), 0);
    EXPECT_FALSE(strip->isGliding());

    // Despite its name it is given a tag here. The strip jumps, so the new position can be read
    // before a frame has passed.
    strip->showIndex(12);
    EXPECT_EQ(strip->current(), 12);
    EXPECT_FLOAT_EQ(x(12), 3) << "rests 3 points right of the centre";
    ASSERT_NE(highlight(), nullptr);
    EXPECT_TRUE(highlight()->isVisible());
    // Gives any leftover glide a chance to run, which would pull the item from 3 to 0.
    frames(5);
    EXPECT_FLOAT_EQ(x(12), 3) << "and stays there";
}

}  // namespace

namespace {

// A plain test without the fixture, so no scene or sprite sheet is set up for it. The null item
// must not be stored, and taking out, laying out and clearing must cope with an empty container.
TEST(PackContainer, HoldsNothingAndFindsNothing) {
    auto pack = packContainer::create();
    pack->addItem(nullptr);
    pack->popItme();
    pack->updataPos();
    pack->clearItem();
    EXPECT_EQ(pack->getItem(0), nullptr);
    EXPECT_EQ(pack->onTouch(engine::Touch{}), nullptr);
}

}  // namespace
