// The two message boxes: the modal OK/cancel box that callers add themselves, and the three-button dialog of tag 84.
#include "KitScreens.h"

#include "ui/MsgBoxEx.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"

#include "engine/widgets/ControlButton.h"

#include <string>
#include <vector>

namespace {

using testing_support::KitScreens;
using testing_support::must;

// The values are node tags: button() hands them to findByTag() to reach the two controls inside a
// box.
enum BoxChild { kCancel = 3, kOk = 4 };

// The fixture doubles as the receiver of every signal of a box. Each handler appends one line to
// `heard`, so a single vector comparison checks which signals fired, in what order and with which
// argument.
class Boxes : public KitScreens {
public:
    std::vector<std::string> heard;
    void ok() { heard.emplace_back("ok"); }
    void okInt(int tag) { heard.push_back("ok " + std::to_string(tag)); }
    void okText(const std::string& tag) { heard.push_back("ok " + tag); }
    void cancel() { heard.emplace_back("cancel"); }
    void cancelInt(int tag) { heard.push_back("cancel " + std::to_string(tag)); }
    void cancelText(const std::string& tag) { heard.push_back("cancel " + tag); }

    // Builds a box, wires its six signals to the fixture and puts it into the scene. The tags 7
    // and "slot" are what the int and text signals carry back, hence "ok 7" and "ok slot" in the
    // expectations.
    MsgBoxUi* show(const std::string& title, const std::string& message, bool hideNoBtn = false) {
        engine::Ref<MsgBoxUi> box = MsgBoxUi::create(title, message, hideNoBtn);
        // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is
        // recorded here and the next line leaves by hand.
        EXPECT_TRUE(box);
        if (!box) return nullptr;
        box->intTag = 7;
        box->textTag = "slot";
        box->okSignal.connect(this, &Boxes::ok);
        box->okIntSignal.connect(this, &Boxes::okInt);
        box->okTextSignal.connect(this, &Boxes::okText);
        box->cancelSignal.connect(this, &Boxes::cancel);
        box->cancelIntSignal.connect(this, &Boxes::cancelInt);
        box->cancelTextSignal.connect(this, &Boxes::cancelText);
        // The box goes in at the z order it already carries, so adding it does not change its
        // place in the stack.
        return static_cast<MsgBoxUi*>(scene()->addChild(box, box->zOrder()));
    }

protected:
    static engine::Node* button(MsgBoxUi* box, int tag) { return ui::findByTag(box, tag); }
    // Relies on the layer being the box's first child. The size, the message and the ground are
    // all read from this node, not from the box itself.
    static engine::Node* layerOf(MsgBoxUi* box) { return box->children().front().get(); }
};

TEST_F(Boxes, OkEmitsItsThreeSignalsInOrderAndRemovesTheBox) {
    MsgBoxUi* box = show("Sell this blade?", "It has gems set in it.");
    frames(1);
    EXPECT_EQ(MsgBoxUiMger::getInstance()->count(), 1u);
    EXPECT_NE(findText(box, "Sell this blade?"), nullptr);
    EXPECT_NE(findText(box, "OK"), nullptr);
    EXPECT_NE(findText(box, "Cancel"), nullptr);
    shot("build/gallery/kit-MsgBoxUi.png");

    tapBelow();  // the box takes every touch that its buttons do not
    EXPECT_EQ(belowTaps, 0);
    tap(centreOf(*button(box, kOk)));
    // The plain signal comes first, then the int one, then the text one; the vector comparison
    // fails if the order changes or a signal fires twice.
    EXPECT_EQ(heard, (std::vector<std::string>{"ok", "ok 7", "ok slot"}));
    EXPECT_EQ(box->parent(), nullptr);
    EXPECT_EQ(MsgBoxUiMger::getInstance()->count(), 0u);
    // A frame passes before the next tap. The count going from 0 to 1 then shows that the closed
    // box no longer takes touches.
    frames(1);
    tapBelow();
    EXPECT_EQ(belowTaps, 1);
}

TEST_F(Boxes, CancelEmitsAllThreeCancelSignals) {
    MsgBoxUi* box = show("Leave the guild?", "");
    frames(1);
    tap(centreOf(*button(box, kCancel)));
    EXPECT_EQ(heard, (std::vector<std::string>{"cancel", "cancel 7", "cancel slot"}));
    EXPECT_EQ(box->parent(), nullptr);
}

TEST_F(Boxes, AHandlerMayCloseTheBoxesItself) {
    // Closes every box from inside the first of the three OK signals, while the tapped box is
    // still busy emitting.
    struct Closer {
        void closeAll() { MsgBoxUiMger::getInstance()->closeArrUi(); }
    } closer;
    MsgBoxUi* box = show("Punch a socket?", "");
    // Connected after the fixture's own handler on the same signal. The expected "ok 7" and "ok
    // slot" come from signals emitted after closeAll() has run, so a box must stay usable until
    // its last signal is out, even when a handler has already closed it.
    box->okSignal.connect(&closer, &Closer::closeAll);
    frames(1);
    tap(centreOf(*button(box, kOk)));
    frames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"ok", "ok 7", "ok slot"}));
    EXPECT_EQ(MsgBoxUiMger::getInstance()->count(), 0u);
}

TEST_F(Boxes, StackedBoxesCloseTopFirstAndAllAtOnceSilently) {
    MsgBoxUi* lower = show("First", "");
    MsgBoxUi* upper = show("Second", "");
    frames(1);
    tap(centreOf(*button(upper, kOk)));
    EXPECT_EQ(upper->parent(), nullptr);
    EXPECT_NE(lower->parent(), nullptr);
    frames(1);

    // Two boxes were opened, one was closed by its button and one more is added, so the manager
    // counts 2: the first and the third.
    show("Third", "");
    EXPECT_EQ(MsgBoxUiMger::getInstance()->count(), 2u);
    // Emptied so that whatever is heard afterwards can only come from closeArrUi(), which has to
    // close boxes without emitting OK or cancel.
    heard.clear();
    MsgBoxUiMger::getInstance()->closeArrUi();
    EXPECT_EQ(MsgBoxUiMger::getInstance()->count(), 0u);
    EXPECT_TRUE(heard.empty());
    frames(1);
    tapBelow();
    EXPECT_EQ(belowTaps, 1);
}

TEST_F(Boxes, ALongMessageGrowsTheBoxUpwardAndTheButtonsStay) {
    // The third argument hides the cancel button, and the OK button then moves to the middle of
    // the layer's width.
    MsgBoxUi* empty = show("Offline gains", "", true);
    // Height and button position are taken while the message is empty; they are the baseline for
    // the growth checked below.
    float loaded = layerOf(empty)->contentSize().height;
    float okY = button(empty, kOk)->position().y;
    EXPECT_FALSE(button(empty, kCancel)->isVisible());
    EXPECT_EQ(button(empty, kOk)->position().x, layerOf(empty)->contentSize().width / 2);

    std::string lines;
    for (int i = 0; i < 12; ++i) lines += "Coins and experience while you were away.<br/>";
    // The second call must start from the loaded height again. If it added to the height already
    // grown, a message set twice would leave a gap and could push the box past the limit of 850.
    empty->setMsg(lines);
    empty->setMsg(lines);  // setting it again does not grow it twice
    float grown = layerOf(empty)->contentSize().height;
    EXPECT_GT(grown, loaded + 100);
    EXPECT_LT(grown, 850);
    EXPECT_EQ(button(empty, kOk)->position().y, okY);
    frames(1);
    // The title stays at the same distance from the top.
    EXPECT_NEAR(grown - must(findText(empty, "Offline gains")).position().y, loaded - 196, 0.01);
}

// A plain message is drawn in the box's own colour, on a deep ground that holds it whole, short or grown, and that
// stays clear of the buttons.
TEST_F(Boxes, APlainMessageLiesOnTheDeepGroundInTheBoxsColour) {
    std::string lines;
    // There is no line break in this text, so the long message gets its height from wrapping
    // alone.
    for (int i = 0; i < 8; ++i) lines += "Buy every offer on the list at its price? ";
    // Runs once with a one-sentence message and once with eight copies of it, so the ground is
    // checked both at its loaded size and after growing.
    for (const std::string& message : {std::string("Buy every offer on the list at its price?"), lines}) {
        MsgBoxUi* box = show("Buy everything", message);
        frames(1);
        engine::RichLabel* label = nullptr;
        for (const auto& child : layerOf(box)->children())
            if (shownText(child.get()).find("Buy every offer") != std::string::npos)
                label = dynamic_cast<engine::RichLabel*>(child.get());
        // Stays null when no child shows the text, and also when the child that does is not a
        // RichLabel, because the cast then yields null.
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label->markup().find("color='#7070c5'"), std::string::npos) << label->markup();
        EXPECT_EQ(label->markup().find("<font", label->markup().find("<font") + 1), std::string::npos);  // one font
        engine::Node* ground = ui::findByTag(layerOf(box), 6);
        ASSERT_NE(ground, nullptr);
        // The rectangles are compared directly, which needs ground, label, button and title to be
        // laid out in the same coordinates. From the bottom up the order is button, ground with
        // the text inside it, title.
        const engine::Rect under = ground->boundingBox(), text = label->boundingBox();
        EXPECT_LE(under.minY(), text.minY());
        EXPECT_GE(under.maxY(), text.maxY());
        EXPECT_LE(under.minX(), text.minX());
        EXPECT_GE(under.maxX(), text.maxX());
        EXPECT_GT(under.minY(), button(box, kOk)->boundingBox().maxY());
        EXPECT_LT(under.maxY(), must(findText(box, "Buy everything")).boundingBox().minY());
        // Each round closes its box, so the next one searches and measures a box that stands
        // alone.
        MsgBoxUiMger::getInstance()->closeArrUi();
    }
}

TEST_F(Boxes, ALeftAlignedMessageIsAParagraph) {
    MsgBoxUi* box = show("Sweep report", "");
    // The box opens with an empty message and gets its alignment before its text, so the markup
    // checked below is built with the left alignment in force.
    box->setAlign(MsgBoxUi::kAlignLeft);
    box->setMsg("Map 3 swept<br/>Coins 120");
    frames(1);
    engine::Node* message = nullptr;
    for (const auto& child : layerOf(box)->children()) {
        if (shownText(child.get()).find("Map 3 swept") != std::string::npos) message = child.get();
    }
    ASSERT_NE(message, nullptr);
    auto& label = must(dynamic_cast<engine::RichLabel*>(message));
    // rfind() with position 0 can match only at the very start, so this tests that the markup
    // begins with the paragraph tag.
    EXPECT_EQ(label.markup().rfind("<p style=\"text-align:left;margin:3px;padding:3px\">", 0), 0u);
    EXPECT_EQ(message->anchorPoint().x, 0);
}

// ---- the three-button dialog

class Dialog : public Boxes {
public:
    void fight() { heard.emplace_back("fight"); }
    void sweep() { heard.emplace_back("sweep"); }

protected:
    // Gives null while the dialog is closed, which the tests use as a check of its own; dialog()
    // is for places where it has to be open.
    static MsgBoxExLayer* openDialog() { return UiMger::getInstance().getUiNode<MsgBoxExLayer>(kTagMsgBoxEx); }
    static MsgBoxExLayer& dialog() { return must(openDialog(), "dialog"); }
    // The index is the button's tag within the dialog. Plain numbers from 0 to 2 and the kMsgBtn
    // constants are both passed here.
    static SpriteButton& dialogButton(int index) {
        return must(dynamic_cast<SpriteButton*>(ui::findByTag(openDialog(), index)), "button");
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void open() {
        UiMger::getInstance().openui(kTagMsgBoxEx);
        ASSERT_NE(openDialog(), nullptr);
        frames(1);
    }
    // A touch that goes down at one point and is lifted at another. Points here count y from the
    // bottom while the director is given y from the top, so y = 760 is sent as 850 - 760 = 90.
    static void press(engine::Vec2 from, engine::Vec2 to) {
        director().touchesBegan({0}, {from.x}, {850 - from.y});
        director().touchesMoved({0}, {to.x}, {850 - to.y});
        director().touchesEnded({0}, {to.x}, {850 - to.y});
    }
};

TEST_F(Dialog, ShowsTheButtonsAskedForSpreadAlongTheBottom) {
    open();
    for (int i : {0, 1, 2}) EXPECT_FALSE(dialogButton(i).isVisible());
    float middle = dialog().contentSize().width / 2;

    // Two visible buttons stand 80 to either side of the middle. A third widens the spacing to
    // 110, so showing one button also moves those already placed.
    MsgBoxEx::showBtn(true, kMsgBtnSweep);
    MsgBoxEx::showBtn(true, kMsgBtnHardFight);
    EXPECT_EQ(dialogButton(0).position().x, middle - 80);
    EXPECT_EQ(dialogButton(2).position().x, middle + 80);

    // Shown last, yet it takes the middle place: the slot depends on the button, not on the order
    // of the calls.
    MsgBoxEx::showBtn(true, kMsgBtnFight);
    EXPECT_EQ(dialogButton(0).position().x, middle - 110);
    EXPECT_EQ(dialogButton(1).position().x, middle);
    EXPECT_EQ(dialogButton(2).position().x, middle + 110);
    EXPECT_EQ(dialogButton(0).label()->getString(), "Sweep");
    EXPECT_EQ(dialogButton(1).label()->getString(), "Fight");
    EXPECT_EQ(dialogButton(2).label()->getString(), "Hard fight");

    MsgBoxEx::setTitle("The Hollow King");
    MsgBoxEx::setMsg("The king of the barrow wakes when the moon is full. Only the brave go down to meet him.");
    frames(1);
    shot("build/gallery/084-MsgBoxEx.png");

    dialog().connect(this, &Dialog::fight, kMsgBtnFight);
    dialog().connect(this, &Dialog::sweep, kMsgBtnSweep);
    // Both handlers are connected but only the tapped button's may be heard, and the same tap also
    // closes the dialog.
    tap(centreOf(dialogButton(kMsgBtnFight)));
    EXPECT_EQ(heard, (std::vector<std::string>{"fight"}));
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagMsgBoxEx));
    EXPECT_EQ(openDialog(), nullptr);
}

TEST_F(Dialog, ATapOutsideTheFrameClosesItUnlessTurnedOffButADragNever) {
    open();
    engine::Vec2 outside{240, 760}, inside{240, 425};
    // A move of 12 makes the touch a drag, which leaves the dialog open; the move of 9 further
    // down still counts as a tap and closes it.
    press(outside, {outside.x + 12, outside.y});
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagMsgBoxEx));
    tap(inside);
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagMsgBoxEx));

    // Turning this off stops only the closing. The dialog goes on taking touches outside its
    // frame, so the button below counts none.
    MsgBoxEx::setTouchClose(false);
    EXPECT_FALSE(MsgBoxEx::isTouchClose());
    tap(outside);
    tapBelow();
    EXPECT_EQ(belowTaps, 0);
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagMsgBoxEx));
    MsgBoxEx::setTouchClose(true);
    press(outside, {outside.x + 9, outside.y});
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagMsgBoxEx));
}

TEST_F(Dialog, ALongMessageGrowsItAndADisabledButtonDoesNothing) {
    open();
    float loaded = dialog().contentSize().height;
    // A message that fits leaves the loaded height alone; only a longer one makes the dialog grow.
    MsgBoxEx::setMsg("Short.");
    EXPECT_EQ(dialog().contentSize().height, loaded);
    std::string story;
    for (int i = 0; i < 8; ++i) story += "The barrow is cold and the king is awake. ";
    MsgBoxEx::setMsg(story);
    EXPECT_GT(dialog().contentSize().height, loaded);

    MsgBoxEx::showBtn(true, kMsgBtnFight);
    // A disabled button stays on show but neither emits its signal nor closes the dialog.
    MsgBoxEx::setBtnEnabled(kMsgBtnFight, false);
    dialog().connect(this, &Dialog::fight, kMsgBtnFight);
    frames(1);
    tap(centreOf(dialogButton(kMsgBtnFight)));
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagMsgBoxEx));
    // The rectangle must contain the same point that was tapped, so it is in the coordinates that
    // taps use.
    engine::Rect fight = MsgBoxEx::getBtn2Rect();
    EXPECT_TRUE(fight.contains(centreOf(dialogButton(kMsgBtnFight))));
}

TEST_F(Dialog, EverySetterWaitsForTheDialogToOpen) {
    MsgBoxEx::setMsg("nobody sees this");
    MsgBoxEx::setTitle("nor this");
    MsgBoxEx::showBtn(true, kMsgBtnFight);
    MsgBoxEx::setBtnEnabled(kMsgBtnFight, true);
    // Has no effect while the dialog is closed: the getter on the next line still answers true,
    // its answer when there is no dialog. The button's rectangle is likewise empty then.
    MsgBoxEx::setTouchClose(false);
    EXPECT_TRUE(MsgBoxEx::isTouchClose());
    EXPECT_EQ(MsgBoxEx::getBtn2Rect().size.width, 0);
}

}  // namespace
