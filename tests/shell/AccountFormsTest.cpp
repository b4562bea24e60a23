// The account window's forms with real taps: which form is in, the keyboard moving between fields, what typing keeps,
// and what each button hands to the platform side.
#include "ShellFixture.h"
#include "shell/AccountForms.h"
#include "shell/AccountUi.h"
#include "shell/RememberedAccount.h"
#include "support/Nodes.h"
#include "ui/SpriteButton.h"
#include "ui/UiMger.h"

#include "engine/input/TextInput.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using testing_support::must;

// Drives the account window through real taps and reads back its fields, the attached keyboard and
// the recorded platform calls. SetUp writes a list with one server and picks a current server in
// zone cn before a test opens the window. From there form() opens the window and finds a form by
// its tag, field() finds a text field inside that form, and tapChild() taps a control and runs one
// frame so that the effect can be checked.
class AccountForms : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        UiMger::getInstance().init();
        writeFile(SeverList::kServerListFile, "<r><server name=\"A\" serial=\"1\" ip=\"127.0.0.1:1\"/></r>");
        ASSERT_TRUE(SeverList::getInstance()->repateServerList());
        SeverList::getInstance()->setCurSer({"cn", "h", 1});
    }
    void TearDown() override {
        UiMger::getInstance().closeui(kTagAccountUi);
        // A frame runs after the close while the shell is still up, before the base fixture takes
        // it down.
        frame();
        ShellFixture::TearDown();
    }

    // The open request is made on each call, also through form(). A test can therefore close the
    // window and simply ask for a form again to get it opened anew, as the loop over the guest
    // cases does.
    AccountUiLayer& open() {
        UiMger::getInstance().openui(kTagAccountUi);
        frame();
        return must(UiMger::getInstance().getUiNode<AccountUiLayer>(kTagAccountUi), "account window");
    }
    template <class Form>
    Form& form(int tag) {
        // dynamic_cast turns a child of another type into null, so a wrong tag and a wrong form
        // type both end in must() with the same label.
        return must(dynamic_cast<Form*>(open().getChildByTag(tag)), "form");
    }
    static HtmlTextField& field(engine::Node& form, int tag) {
        return must(dynamic_cast<HtmlTextField*>(form.getChildByTag(tag)), "field");
    }
    // The tap goes to the child's place on the screen, so the form has to be in before one of its
    // controls is tapped. The register form is switched to first for this reason.
    void tapChild(engine::Node& form, int tag) {
        tap(centreOf(must(form.getChildByTag(tag), "child")));
        frame();
    }
    static engine::TextInput& keyboard() { return director().textInput(); }
    // Compares addresses: the one text input of the director names the field it is attached to, so
    // two fields cannot both pass.
    static bool hasKeyboard(HtmlTextField& f) { return keyboard().attached() == &f; }
    // Forms that are out stay children of the window and differ by their position. This is why a
    // test can fetch all three at the start and ask each whether it is in.
    static bool isIn(engine::Node& form) { return form.position().x == 0; }
};

TEST_F(AccountForms, TheWindowOpensOnTheLoginFormAndTheFormsSwitch) {
    AccountUiLayer& window = open();
    auto& reg = must(dynamic_cast<ZhuCeNode*>(window.getChildByTag(AccountUiLayer::kRegisterForm)), "register");
    auto& log = must(dynamic_cast<DengLuNode*>(window.getChildByTag(AccountUiLayer::kLoginForm)), "login");
    auto& bind = must(dynamic_cast<BangDingNode*>(window.getChildByTag(AccountUiLayer::kBindForm)), "bind");
    // The window's own record of the shown form and the positions of the forms are checked
    // separately, since one could change without the other.
    EXPECT_EQ(window.shownForm(), AccountUiLayer::kLoginForm);
    EXPECT_TRUE(isIn(log));
    EXPECT_FALSE(isIn(reg));
    EXPECT_FALSE(isIn(bind));

    tapChild(log, DengLuNode::kRegisterLabel);
    EXPECT_EQ(window.shownForm(), AccountUiLayer::kRegisterForm);
    EXPECT_TRUE(isIn(reg));
    EXPECT_FALSE(isIn(log));

    // Leaving a form closes the keyboard of its field.
    tapChild(reg, ZhuCeNode::kUserArea);
    // Needed for the check after the back button: without a keyboard that was really open, finding
    // none attached would prove nothing.
    ASSERT_TRUE(hasKeyboard(field(reg, ZhuCeNode::kUserField)));
    tapChild(reg, ZhuCeNode::kBackButton);
    EXPECT_EQ(window.shownForm(), AccountUiLayer::kLoginForm);
    EXPECT_EQ(keyboard().attached(), nullptr);
    // The form keeps its own note of the focused field beside the keyboard's attachment, and
    // leaving must clear both.
    EXPECT_EQ(reg.focused(), AccountForm::kNoField);
}

TEST_F(AccountForms, TappingABoxMovesTheKeyboardAndTappingBesideClosesIt) {
    auto& log = form<DengLuNode>(AccountUiLayer::kLoginForm);
    HtmlTextField& user = field(log, DengLuNode::kUserField);
    HtmlTextField& password = field(log, DengLuNode::kPasswordField);
    EXPECT_TRUE(password.isSecureTextEntry());
    EXPECT_FALSE(user.isSecureTextEntry());

    // The tapped area and the text field are two children with different tags: the tap lands on
    // the area, and the keyboard goes to the field that belongs to it.
    tapChild(log, DengLuNode::kUserArea);
    EXPECT_TRUE(hasKeyboard(user));
    EXPECT_EQ(log.focused(), DengLuNode::kUserField);
    // No tap beside the boxes comes between, so the keyboard must pass straight from one field to
    // the other.
    tapChild(log, DengLuNode::kPasswordArea);
    EXPECT_TRUE(hasKeyboard(password));
    EXPECT_EQ(log.focused(), DengLuNode::kPasswordField);
    tap(240, 760);  // on the form, beside every box
    frame();
    EXPECT_EQ(keyboard().attached(), nullptr);
    EXPECT_EQ(log.focused(), AccountForm::kNoField);
}

// Widths count a CJK character as one and an ASCII letter as a half, with a limit of 8. In the
// mixed case three letters take 1.5, six characters bring it to 7.5, the seventh still goes in and
// ends at 8.5, and the eighth stays out.
TEST_F(AccountForms, TypedTextIsClippedToTheFieldsWidth) {
    const std::string han = "\xe5\x90\x8d";  // one CJK character, three bytes
    std::string nineHan, eightHan, sevenHan;
    for (int i = 0; i < 9; ++i) nineHan += han;
    // substr counts bytes, so the cut is a multiple of the character's three bytes: 8 * 3 = 24
    // here and 7 * 3 = 21 below. Any other length could split a character.
    eightHan = nineHan.substr(0, 8 * han.size());
    sevenHan = nineHan.substr(0, 7 * han.size());
    const struct {
        std::string typed, kept;
    } cases[] = {
        {"abcdefghijklmnopq", "abcdefghijklmnop"},  // 17 ASCII letters: 16 stay
        {nineHan, eightHan},                        // 9 others: 8 stay
        {"abc" + nineHan, "abc" + sevenHan},        // each letter counts one half
        {"ab\bc", "abc"},                           // a backspace is dropped
        {"", ""},                                   // an empty text gives an empty field
    };
    auto& reg = form<ZhuCeNode>(AccountUiLayer::kRegisterForm);
    HtmlTextField& user = field(reg, ZhuCeNode::kUserField);
    for (const auto& c : cases) {
        // None of the expected texts contains this one, so each case also shows that insertText
        // replaces what the field held instead of adding to it. For the empty text that is the
        // whole point.
        user.setString("old");
        user.insertText(c.typed);
        EXPECT_EQ(user.getString(), c.kept) << c.typed;
    }
}

TEST_F(AccountForms, EnterClosesTheKeyboardAndDeletingTakesTheLastCharacter) {
    auto& log = form<DengLuNode>(AccountUiLayer::kLoginForm);
    HtmlTextField& user = field(log, DengLuNode::kUserField);
    tapChild(log, DengLuNode::kUserArea);
    keyboard().typeCharacters("Brenna");
    keyboard().pressEnter();
    // Enter is not part of the text and does not discard it; it just ends the typing.
    EXPECT_EQ(user.getString(), "Brenna");
    EXPECT_EQ(keyboard().attached(), nullptr);
    EXPECT_EQ(log.focused(), AccountForm::kNoField);

    // Enter took the keyboard away, so the field has to be tapped again before a backspace can
    // reach it.
    tapChild(log, DengLuNode::kUserArea);
    keyboard().pressBackspace();
    EXPECT_EQ(user.getString(), "Brenn");
    // Removing a single byte would leave two bytes of a broken character here, and the comparison
    // with the empty string would fail.
    user.setString("\xe5\x90\x8d");
    keyboard().pressBackspace();  // one character of three bytes
    EXPECT_EQ(user.getString(), "");
    keyboard().pressBackspace();  // nothing left: nothing changes
    EXPECT_EQ(user.getString(), "");
}

TEST_F(AccountForms, AButtonHandsOverOnlyFullyFilledForms) {
    auto& log = form<DengLuNode>(AccountUiLayer::kLoginForm);
    log.setUser("Brenna");
    tapChild(log, DengLuNode::kLoginButton);  // no password
    EXPECT_TRUE(calls.empty());
    log.setPwr("secret");
    tapChild(log, DengLuNode::kLoginButton);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "gameLogin");
    // The order counts: account name first, then password.
    EXPECT_EQ(calls[0].texts, (std::vector<std::string>{"Brenna", "secret"}));

    auto& reg = form<ZhuCeNode>(AccountUiLayer::kRegisterForm);
    // Fetching the form does not bring it in. It must be shown before its button can be tapped.
    AccountUi::showNode(AccountUiLayer::kRegisterForm);
    frame();
    reg.setUser("Cora");
    field(reg, ZhuCeNode::kPasswordField).setString("pw1");
    tapChild(reg, ZhuCeNode::kRegisterButton);  // no confirmation
    // Still the one call from the login form, so the half-filled registration handed over nothing.
    ASSERT_EQ(calls.size(), 1u);
    field(reg, ZhuCeNode::kConfirmField).setString("pw2");
    tapChild(reg, ZhuCeNode::kRegisterButton);  // the platform side compares the two
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].method, "gameReg");
    EXPECT_EQ(calls[1].texts, (std::vector<std::string>{"Cora", "pw1", "pw2"}));
}

TEST_F(AccountForms, TheLoginFormShowsThePlatformAccountAndAGuestEntryOnlyForARememberedHomeAccount) {
    // Set once before the loop, because the account does not depend on the zone: all three cases
    // expect the same name and password in the fields.
    remembered::setPlatformAccount({"Brenna", "secret"});
    const struct {
        const char* zone;
        remembered::Account game;
        bool guest;
    } cases[] = {
        {"cn", {"guest-1", "pw"}, true},
        {"cn", {"guest-1", ""}, false},
        {"eu", {"guest-1", "pw"}, false},
    };
    // The first two cases differ in the password alone, the first and the third in the zone alone.
    // Together they show that a guest entry needs both a complete account and the zone cn.
    for (const auto& c : cases) {
        SeverList::getInstance()->setCurSer({c.zone, "h", 1});
        // Comes after the zone is set, since game accounts are kept by zone. It clears what the
        // case before left in the same zone, so the incomplete account of the second case cannot
        // be covered by the complete one of the first.
        remembered::forgetGameAccount();
        remembered::setGameAccount(c.game);
        auto& log = form<DengLuNode>(AccountUiLayer::kLoginForm);
        EXPECT_EQ(field(log, DengLuNode::kUserField).getString(), "Brenna");
        EXPECT_EQ(field(log, DengLuNode::kPasswordField).getString(), "secret");
        auto& guest = must(dynamic_cast<TouchLabel*>(log.getChildByTag(DengLuNode::kGuestLabel)), "guest entry");
        EXPECT_EQ(guest.isVisible(), c.guest) << c.zone << " " << c.game.password;
        // Hiding alone is not enough: the entry must also be disabled when it is not offered.
        EXPECT_EQ(guest.isEnabled(), c.guest);
        // The next case changes the zone and the account, and needs a newly opened window to show
        // them.
        UiMger::getInstance().closeui(kTagAccountUi);
        frame();
    }
}

TEST_F(AccountForms, RegisteringShowsTheLoginFormEmptyAndLaterGoesOnWithTheGameAccount) {
    AccountUiLayer& window = open();
    AccountUi::showNode(AccountUiLayer::kRegisterForm);
    // Called directly in the place of the platform side's answer to a registration.
    AccountUi::onLoginReg("Cora", "pw1");
    // The answer takes effect about 0.1 s later, so the frames have to run before anything is
    // checked.
    framesFor(0.1f);
    EXPECT_EQ(window.shownForm(), AccountUiLayer::kLoginForm);
    auto& log = must(dynamic_cast<DengLuNode*>(window.getChildByTag(AccountUiLayer::kLoginForm)), "login");
    // The new name is remembered as the platform account, yet the fields stay empty, so the player
    // types the new account once.
    EXPECT_EQ(field(log, DengLuNode::kUserField).getString(), "");
    EXPECT_EQ(remembered::platformAccount().user, "Cora");
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagAccountUi));

    remembered::setGameAccount({"guest-1", "pw"});
    window.gameReg();  // the guest entry offers binding
    auto& bind = must(dynamic_cast<BangDingNode*>(window.getChildByTag(AccountUiLayer::kBindForm)), "bind");
    ASSERT_TRUE(isIn(bind));
    // Set to another value first, so that the "0" after the tap is known to come from the button.
    login::getInstance()->platformLogin().RetailID = "1";
    tapChild(bind, BangDingNode::kLaterButton);
    EXPECT_EQ(login::getInstance()->platformLogin().RetailID, "0");
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagAccountUi));
}

}  // namespace
