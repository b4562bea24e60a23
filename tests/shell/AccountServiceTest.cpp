// The desktop's account service against the stand-in server: the device account of the first and later runs, the
// account window's registration, login and binding, and refusals told with their reasons.
#include "ShellFixture.h"
#include "desktop/Accounts.h"
#include "shell/AccountForms.h"
#include "shell/AccountUi.h"
#include "shell/RememberedAccount.h"
#include "shell/ShellCommands.h"
#include "ui/UiMger.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using shell_test::ShellFixture;

// Runs the desktop's account service against a local server, from the account window's requests to
// the entry into the game. A test calls install() to begin a run, waits with signedInAs() until
// the sign-in has arrived, and then uses enterGame() to log in with the ticket. Where that leads
// is counted by two hooks, one for role creation and one for the world. Calling install() again
// plays a later run, because the data folder keeps what the earlier run stored there.
class AccountService : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        UiMger::getInstance().init();
        HttpUrl::setWaitSpinner(&spinner);  // the screens' own spinner was installed with them
        auto& h = shell_hooks::hooks();
        h.openRoleCreation = [this] { ++roleCreations; };
        h.openWorld = [this] { ++worlds; };
        // Has to come before install(), which reads the server's port.
        startServer();
    }
    void TearDown() override {
        UiMger::getInstance().closeui(kTagAccountUi);
        ShellFixture::TearDown();
    }

    // An empty host means the local server on its current port. With ownMessages the refusals are
    // collected in messages; without it no showMessage is set, and the text reaches the player
    // through the tip window.
    void install(const std::string& host = {}, bool ownMessages = true) {
        desktop::AccountServiceSettings settings;
        settings.dataFolder = writable();
        settings.serviceHost = host.empty() ? "127.0.0.1:" + std::to_string(stand->port()) : host;
        settings.keys = shell_test::kKeys;
        if (ownMessages) settings.showMessage = [this](const std::string& text) { messages.push_back(text); };
        desktop::installAccountService(*handlers, std::move(settings));
    }
    _PlatformLogin& platform() { return login::getInstance()->platformLogin(); }
    // In these tests the channel is "2" for the device account, "1" for an account signed in
    // through the window, and "0" for a guest or when nobody is signed in. The ticket is checked
    // as well, because a channel without one cannot log in.
    bool signedInAs(const char* channel) {
        return until([&] { return platform().RetailID == channel && !platform().Token.empty(); });
    }
    void enterGame() {
        login::getInstance()->open();
        login::getInstance()->onLogin();
    }

    std::vector<std::string> messages;
    int roleCreations = 0;
    int worlds = 0;
};

TEST_F(AccountService, TheDeviceAccountIsMadeOnceAndSignedInOnEveryRun) {
    platform().RetailID = "unset";
    install();
    ASSERT_TRUE(signedInAs("2"));
    // Both are copies, since the login data is overwritten for the second run and the old values
    // are compared afterwards.
    const std::string user = platform().RetailUser;
    const std::string firstTicket = platform().Token;
    struct stat file {};
    ASSERT_EQ(::stat((writable() / desktop::kDeviceAccountFile).c_str(), &file), 0);
    // The mask drops the file type bits and leaves the permissions: the owner may read and write,
    // nobody else may do either.
    EXPECT_EQ(file.st_mode & 0777, 0600u);

    enterGame();  // the ticket logs in: a new account has no role yet
    ASSERT_TRUE(until([&] { return roleCreations == 1; }));

    // The next run: the same account, a new ticket, and the old one no longer logs in.
    platform() = {};
    install();
    // The login data was emptied just before, so this can be met only by a new sign-in and not by
    // what the first run left.
    ASSERT_TRUE(signedInAs("2"));
    EXPECT_EQ(platform().RetailUser, user);
    EXPECT_NE(platform().Token, firstTicket);
    // Puts the first run's ticket back while the rest of the new sign-in stays, so a refusal can
    // come from the ticket alone.
    platform().Token = firstTicket;
    enterGame();
    ASSERT_TRUE(until([&] { return TipUi::getInstance()->isShowing(); }));
    EXPECT_EQ(roleCreations, 1);
    // The refused ticket was told by the game's login in the tip window. The account service
    // itself had nothing to report.
    EXPECT_TRUE(messages.empty());
}

TEST_F(AccountService, RegistrationLoginAndTheirRefusals) {
    install();
    ASSERT_TRUE(signedInAs("2"));
    AccountUi* window = AccountUi::getObj();
    ASSERT_NE(window, nullptr);

    // The confirmation differs by one letter, and the refusal comes back as a message.
    window->loginReg("Aldric", "secret", "secrets");
    ASSERT_TRUE(until([&] { return messages.size() == 1; }));
    EXPECT_EQ(messages[0], "The two passwords are not the same.");

    window->loginReg("Aldric", "secret", "secret");
    ASSERT_TRUE(until([&] { return remembered::platformAccount().user == "Aldric"; }));  // registered, 0.1 s on
    EXPECT_EQ(platform().RetailID, "2");                                                 // registering does not sign in

    // The two passwords agree this time, so the refusal is about the name, although the password
    // is not the one it was registered with.
    window->loginReg("Aldric", "other", "other");
    ASSERT_TRUE(until([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages[1], "That account name is already taken.");

    window->login("Aldric", "wrong");
    ASSERT_TRUE(until([&] { return messages.size() == 3; }));
    EXPECT_EQ(messages[2], "The account name or the password is wrong.");
    // A refused login leaves the device account signed in as it was.
    EXPECT_EQ(platform().RetailID, "2");

    window->login("Aldric", "secret");
    ASSERT_TRUE(signedInAs("1"));
    EXPECT_EQ(platform().RetailUser, "Aldric");
    // The password is remembered a little after the sign-in, so it is waited for and not checked
    // at once.
    ASSERT_TRUE(until([&] { return remembered::platformAccount().password == "secret"; }));

    enterGame();  // the platform form with the ticket
    ASSERT_TRUE(until([&] { return roleCreations == 1; }));
    // Nothing but the ticket changes, so the same steps that just reached role creation must now
    // end in the tip window.
    platform().Token = "forged";
    enterGame();
    ASSERT_TRUE(until([&] { return TipUi::getInstance()->isShowing(); }));
    EXPECT_EQ(roleCreations, 1);
}

TEST_F(AccountService, AfterALoginInTheWindowLaterRunsAskForThatAccountAgain) {
    install();
    ASSERT_TRUE(signedInAs("2"));
    AccountUi* window = AccountUi::getObj();
    window->loginReg("Cora", "secret", "secret");
    ASSERT_TRUE(until([&] { return remembered::platformAccount().user == "Cora"; }));
    window->login("Cora", "secret");
    ASSERT_TRUE(signedInAs("1"));
    // Has to be waited for before the login data is emptied: the next run fills the login form
    // from the remembered account.
    ASSERT_TRUE(until([&] { return remembered::platformAccount().password == "secret"; }));

    // The next run signs nobody in; enter-game opens the window with the account filled in.
    platform() = {};
    // A value the service does not set, so that the "0" below is known to be its answer and not
    // the starting state.
    platform().RetailID = "unset";
    install();
    ASSERT_TRUE(until([&] { return platform().RetailID == "0"; }));
    EXPECT_TRUE(platform().Token.empty());
    enterGame();
    ASSERT_TRUE(until([&] { return UiMger::getInstance().isopenui(kTagAccountUi); }));
    auto* layer = UiMger::getInstance().getUiNode<AccountUiLayer>(kTagAccountUi);
    // Guards against a missing layer, so the check on the next line reports the failure instead of
    // the test crashing on a null pointer.
    auto* form = layer ? dynamic_cast<DengLuNode*>(layer->getChildByTag(AccountUiLayer::kLoginForm)) : nullptr;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->getFieldText(DengLuNode::kUserField), "Cora");
    EXPECT_EQ(form->getFieldText(DengLuNode::kPasswordField), "secret");
    EXPECT_TRUE(messages.empty());
}

TEST_F(AccountService, BindingTakesTheGuestsHeroAlong) {
    install();
    ASSERT_TRUE(signedInAs("2"));
    AccountUi* window = AccountUi::getObj();
    window->loginReg("Brenna", "pw", "pw");
    ASSERT_TRUE(until([&] { return remembered::platformAccount().user == "Brenna"; }));

    // A guest with a hero.
    UiMger::getInstance().openui(kTagAccountUi);
    auto* layer = UiMger::getInstance().getUiNode<AccountUiLayer>(kTagAccountUi);
    ASSERT_NE(layer, nullptr);
    // No game account is remembered yet, so this asks the server for a new guest. With one
    // remembered it would show the bind form.
    layer->gameReg();
    ASSERT_TRUE(until([&] { return !remembered::gameAccount().empty(); }));
    EXPECT_EQ(platform().RetailID, "0");
    enterGame();
    // The new guest has no hero, so entering leads to role creation. The hero is then made by a
    // direct request, without the role screen.
    ASSERT_TRUE(until([&] { return roleCreations == 1; }));
    // Empties the shared writer, so the request starts without fields left over from an earlier
    // one.
    CNetWriter::resetDataNoRefCount();
    // The first pair fixes the element type for the braced pairs after it. RetailID is "0", the
    // channel the guest is signed in with.
    for (auto [name, value] : {std::pair{"UserName", "Guesty"}, {"HeadID", "lk"}, {"RetailID", "0"}})
        CNetWriter::writeString(name, value);
    for (auto [name, value] : {std::pair{"Sex", 0}, {"CareerID", 1}, {"MobileType", 0}, {"GameID", 1}})
        CNetWriter::writeInt32(name, value);
    CNetWriter::writeInt32("ServerID", 1);
    struct Created : Trackable {
        int onReply(CMemoryStream* stream) {
            // The reply is loaded into the shared reader first, because the result and the error
            // text are then read from that reader.
            CNetReader::getInstance()->pushNetStreamEx(stream);
            result = CNetReader::getInstance()->getResult();
            error = CNetReader::getInstance()->getErrMsg();
            return 0;
        }
        // Stands for "no reply yet"; the wait below ends as soon as the reply puts another value
        // here.
        int result = -1;
        std::string error;
    } created;
    // Registered before the request goes out, so the reply finds its receiver.
    NetClient::getInstance()->register_net_cmd(Command::CreateRole, &created, &Created::onReply);
    HttpUrl::getInstance()->sendMesg(Command::CreateRole, 15);
    ASSERT_TRUE(until([&] { return created.result != -1; }));
    EXPECT_EQ(created.result, 0) << created.error;
    // The receiver is a local of this test, so the network client must let go of it before the
    // test returns.
    NetClient::getInstance()->unregister_all(&created);

    window->binding("Brenna", "pw");
    ASSERT_TRUE(signedInAs("1"));
    ASSERT_TRUE(until([&] { return remembered::gameAccount().empty(); }));  // the guest is forgotten
    enterGame();
    // Entering as the bound account goes straight to the world. The role counter stays at 1, from
    // the guest's own first entry.
    ASSERT_TRUE(until([&] { return worlds == 1; }));  // the hero came along
    EXPECT_EQ(roleCreations, 1);

    // The guest name binds once only.
    remembered::setGameAccount({"guest-0000000000000000", "x"});
    window->binding("Brenna", "pw");
    // messages was empty until now, so the registration, the guest and the first binding all went
    // through without a refusal.
    ASSERT_TRUE(until([&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0], "There is no guest account to bind on this device.");
}

TEST_F(AccountService, AnUnreachableServiceIsToldToThePlayer) {
    platform().RetailID = "unset";
    // Port 1 on the local machine, where no service is expected to answer. The false leaves out
    // the test's own message list, so the text has to show up in the tip window.
    install("127.0.0.1:1", false);
    ASSERT_TRUE(until([&] { return platform().RetailID == "0"; }));
    frame();
    EXPECT_TRUE(TipUi::getInstance()->isShowing());
    // Without the service there is no account name either, not even one for the device.
    EXPECT_TRUE(platform().RetailUser.empty());
}

TEST_F(AccountService, LogoutAndLoginShowTheAccountWindow) {
    install();
    ASSERT_TRUE(signedInAs("2"));
    // Goes through the platform call the game itself uses, and so reaches the handlers that
    // install() put in. "()V" is the JNI signature for no arguments and no result.
    engine::platform::call("logout", "()V");
    ASSERT_TRUE(until([&] { return UiMger::getInstance().isopenui(kTagAccountUi); }));
    EXPECT_EQ(platform().RetailID, "0");
    EXPECT_TRUE(platform().Token.empty());

    // Switched away: the next run does not sign the device account in again.
    platform() = {};
    platform().RetailID = "unset";
    // The logout has to outlive the run: the login data is new here, so the service can know of it
    // only from what was stored.
    install();
    ASSERT_TRUE(until([&] { return platform().RetailID == "0"; }));
    EXPECT_TRUE(platform().RetailUser.empty());
    EXPECT_TRUE(platform().Token.empty());
}

}  // namespace
