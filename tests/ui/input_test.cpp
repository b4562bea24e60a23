// The text-input dialog (tag 48) and the help panel (tag 57).
#include "KitScreens.h"

#include "ui/InputUi.h"
#include "ui/UiMger.h"

#include "engine/input/TextInput.h"
#include "engine/widgets/ScrollView.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using testing_support::must;

enum MenuItemTag { kCancelItem = 0, kOkItem = 1 };
enum InputChild { kMenuNode = 4, kFrameNode = 5 };

// openDialog() returns null once the dialog is gone, which the tests check after OK and cancel;
// the other accessors look it up afresh and need it open.
class Input : public testing_support::KitScreens {
public:
    std::vector<std::string> entered;
    void onEntered(const std::string& text) { entered.push_back(text); }
    void onEnteredAgain(const std::string& text) { entered.push_back("again " + text); }

protected:
    static inputUiLayer* openDialog() { return UiMger::getInstance().getUiNode<inputUiLayer>(kTagInputUi); }
    static inputUiLayer& dialog() { return must(openDialog(), "dialog"); }
    static HtmlTextField& field() { return must(dialog().field(), "field"); }
    static engine::TextInput& keyboard() { return director().textInput(); }
    static engine::Node& item(int tag) {
        return must(must(dialog().getChildByTag(kMenuNode), "menu").getChildByTag(tag), "item");
    }
    static engine::Node& frame() { return must(dialog().getChildByTag(kFrameNode), "frame"); }
    // ASSERT_NE returns from this helper alone, not from the calling test; it keeps the connect
    // below from running on a dialog that did not open.
    void open() {
        UiMger::getInstance().openui(kTagInputUi);
        ASSERT_NE(openDialog(), nullptr);
        dialog().textSignal.connect(this, &Input::onEntered);
        frames(1);
    }
};

TEST_F(Input, TypeBackspaceAndOkHandTheTextOverAndClose) {
    open();
    inputUi::setTitle("Rename your hero");
    // A second listener on the same signal: both are called, in the order they were connected.
    dialog().textSignal.connect(this, &Input::onEnteredAgain);
    tap(centreOf(frame()));
    ASSERT_EQ(keyboard().attached(), &field());

    keyboard().typeCharacters("Aldric<b>x");
    keyboard().pressBackspace();
    frames(1);
    // The player's "<" is shown as it is, not read as markup.
    EXPECT_EQ(shownText(&field()), "Aldric<b>");
    shot("build/gallery/048-inputUi.png");

    // Enter ends typing and adds no line feed; the dialog stays open until OK is tapped.
    keyboard().pressEnter();
    EXPECT_EQ(keyboard().attached(), nullptr);
    EXPECT_EQ(field().getString(), "Aldric<b>");

    tap(centreOf(item(kOkItem)));
    EXPECT_EQ(entered, (std::vector<std::string>{"Aldric<b>", "again Aldric<b>"}));
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagInputUi));
    EXPECT_EQ(openDialog(), nullptr);
}

TEST_F(Input, CancelHandsNothingOver) {
    open();
    EXPECT_FALSE(item(kCancelItem).isVisible());
    // OK stands at 0 while cancel is hidden and moves to 80 once cancel is shown.
    EXPECT_EQ(item(kOkItem).position().x, 0);
    inputUi::showQuXiaoBtn();
    EXPECT_EQ(item(kOkItem).position().x, 80);
    field().attachWithIME();
    keyboard().typeCharacters("GIFT-2024");
    tap(centreOf(item(kCancelItem)));
    EXPECT_TRUE(entered.empty());
    EXPECT_EQ(openDialog(), nullptr);
    // Closing must also let go of the keyboard, which was attached to the closed dialog's field.
    EXPECT_EQ(keyboard().attached(), nullptr);
}

TEST_F(Input, TheDialogTakesEveryTouchAndAMovedTouchLeavesTheKeyboardAlone) {
    open();
    tapBelow();
    EXPECT_EQ(belowTaps, 0);
    engine::Vec2 box = centreOf(frame());
    // Touches count y from the top of the 850-high view, centreOf from the bottom, hence 850 - y.
    // The finger lifts 11 to the right of where it landed, which counts as a move and not a tap.
    director().touchesBegan({0}, {box.x}, {850 - box.y});
    director().touchesEnded({0}, {box.x + 11}, {850 - box.y});
    EXPECT_EQ(keyboard().attached(), nullptr);
    tap(box);
    EXPECT_NE(keyboard().attached(), nullptr);
    // Outside the frame, from 800 to 788: a move of 12, so the keyboard stays attached.
    director().touchesBegan({0}, {240}, {850 - 800});
    director().touchesEnded({0}, {240}, {850 - 788});
    EXPECT_NE(keyboard().attached(), nullptr);
    tap(240, 800);  // a tap elsewhere closes it
    EXPECT_EQ(keyboard().attached(), nullptr);
}

TEST_F(Input, TheFrameFollowsTheTextAndEachPromptAddsFifteen) {
    open();
    float loaded = dialog().contentSize().height;
    float loadedFrame = frame().contentSize().height;
    field().attachWithIME();
    keyboard().typeCharacters("Guild");
    keyboard().pressBackspace();
    keyboard().pressBackspace();
    keyboard().pressBackspace();
    keyboard().pressBackspace();
    keyboard().pressBackspace();
    // Five letters and five backspaces leave the field empty, so the height must be the one it had
    // on opening.
    EXPECT_EQ(dialog().contentSize().height, loaded);

    std::string bulletin;
    for (int i = 0; i < 6; ++i) bulletin += "Guild war at nine. ";
    keyboard().typeCharacters(bulletin);
    float lines = std::ceil(field().contentSize().height);
    // The text has to wrap past the loaded frame, or the growth below would not be put to the
    // test.
    EXPECT_GT(lines, loadedFrame);
    EXPECT_EQ(frame().contentSize().height, lines + 10);
    // The dialog grows by what the frame gains: with lines at 60 and a loaded frame of 40, the
    // frame becomes 70 and the dialog 30 taller.
    EXPECT_EQ(dialog().contentSize().height, loaded + lines + 10 - loadedFrame);

    float before = dialog().contentSize().height;
    inputUi::setText("Every member sees this.");
    inputUi::setText("Keep it short.");
    // A second prompt adds to the first instead of replacing it: 2 * 15 = 30.
    EXPECT_EQ(dialog().contentSize().height, before + 30);
}

TEST_F(Input, TheHelpPanelShowsTheHelpTextAndCloses) {
    for (int round = 0; round < 2; ++round) {
        UiMger::getInstance().openui(kTagHelpUi);
        engine::Node* panel = UiMger::getInstance().getUInode(kTagHelpUi);
        ASSERT_NE(panel, nullptr);
        frames(1);
        auto* scroll = dynamic_cast<engine::ScrollView*>(ui::findByTag(panel, 0));
        ASSERT_NE(scroll, nullptr);
        // rfind from position 0 can match at the very start alone, so the text must begin with
        // these words.
        EXPECT_EQ(shownText(scroll->container()).rfind("Your hero fights on their own", 0), 0u);
        if (round == 0) shot("build/gallery/057-helpui.png");
        tapBelow();
        EXPECT_EQ(belowTaps, 0);
        tap(centreOf(*ui::findByTag(panel, 1)));
        EXPECT_FALSE(UiMger::getInstance().isopenui(kTagHelpUi));
        frames(1);
    }
}

}  // namespace
