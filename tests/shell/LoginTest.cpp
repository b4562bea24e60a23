// The login: its two request forms field by field, and the road through the real stand-in server (a new account,
// a returning one, a refused one, and an expired session that logs in again by itself).
#include "ShellFixture.h"
#include "foundation/StringMgr.h"
#include "net/LoginCipher.h"
#include "shell/MailStore.h"
#include "shell/RememberedAccount.h"
#include "shell/ShellCommands.h"

#include "engine/scene/TextHolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using shell_test::ShellFixture;

// A reply handler that keeps what it was given.
struct Receiver : Trackable {
    // Keeps the outcome of any reply, whichever command it was registered for, so a test can look
    // at it after the network turn is over.
    int onReply(CMemoryStream* stream) {
        CNetReader* reader = CNetReader::getInstance();
        loaded = reader->pushNetStreamEx(stream);
        result = reader->getResult();
        error = reader->getErrMsg();
        texts.clear();
        // The two texts are read only from a whole reply with result 0. For a new guest account
        // they are the name and the password, in that order.
        if (loaded && result == 0)
            for (int i = 0; i < 2; ++i) texts.push_back(reader->getString());
        // Raised for damaged and refused replies too, because `ask` waits for this count and would
        // otherwise run into its limit.
        ++replies;
        return 0;
    }
    int replies = 0;
    bool loaded = false;
    // Starts at -1, so a check for 0 cannot pass before a reply has come.
    int result = -1;
    std::string error;
    std::vector<std::string> texts;
};

// The world's handler of 1004 during a relogin: it reads the login and lowers the flag.
struct World : Trackable {
    // The session is taken over only from a whole reply, but the flag is lowered in either case;
    // left up, it would hold back later relogins.
    int onLogin(CMemoryStream* stream) {
        if (CNetReader::getInstance()->pushNetStreamEx(stream)) login::getInstance()->onUserLogin2();
        login::getInstance()->setIsReLogin(false);
        ++replies;
        return 0;
    }
    int replies = 0;
};

// Uses the game's own encoder, so the expected texts are escaped in the same way as the sent
// fields.
std::string encoded(const std::string& text) { return CNetWriter::url_encode(text.c_str()); }

// Gives the text of the first text node in the tip, or an empty one while the tip is hidden or
// absent, so tests can poll it until something shows.
std::string toastText() {
    engine::Node* root = TipUi::getInstance()->root();
    if (!root || !root->isVisible()) return {};
    for (const auto& child : root->children())
        if (auto* holder = dynamic_cast<engine::TextHolder*>(child.get())) {
            // Line ends at the back are cut off, so "Hello\n" compares equal to "Hello".
            std::string text = holder->visibleText();
            while (!text.empty() && text.back() == '\n') text.pop_back();
            return text;
        }
    return {};
}

// Counts the openings of role creation and the world through the hooks instead of opening real
// screens, which lets a test tell the two ways out of a login apart.
class Login : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The 1 appears as ServerID in the forms, and "cn" is the zone under which the game
        // account is remembered.
        SeverList::getInstance()->setCurSer({"cn", "zone", 1});
        auto& h = shell_hooks::hooks();
        h.openRoleCreation = [this] { ++roleCreations; };
        h.openWorld = [this] { ++worlds; };
    }
    // The receivers are members of the test while the net client outlives it, so they must be
    // unregistered before they are destroyed.
    void TearDown() override {
        NetClient::getInstance()->unregister_all(&receiver);
        NetClient::getInstance()->unregister_all(&world);
        ShellFixture::TearDown();
    }

    // Sends a request with text fields through the game's request service and waits for its reply.
    void ask(int command, const std::vector<std::pair<const char*, std::string>>& fields) {
        // Taken off first, so that asking twice for one command, as the repeated role creation
        // does, leaves a single registration.
        NetClient::getInstance()->unregister_all(&receiver);
        NetClient::getInstance()->register_net_cmd(command, &receiver, &Receiver::onReply);
        // The count runs on through the whole test, so the wait is for one more than before, not
        // for the first.
        const int before = receiver.replies;
        // Clears the fields of an earlier request, which would otherwise travel along with this
        // one.
        CNetWriter::resetDataNoRefCount();
        for (const auto& [name, value] : fields) CNetWriter::writeString(name, value.c_str());
        HttpUrl::getInstance()->sendMesg(command, 15);
        ASSERT_TRUE(until([&] { return receiver.replies > before; }));
    }

    // A game account of the server's own, remembered for zone "cn".
    void rememberGuestAccount() {
        ask(Command::GuestAccount, {{"DeviceID", ""}});
        ASSERT_EQ(receiver.result, 0);
        // The reply gives the name first and the password second.
        remembered::setGameAccount({receiver.texts[0], receiver.texts[1]});
        // Channel "0" selects the form that sends the remembered game account.
        login::getInstance()->platformLogin().RetailID = "0";
    }

    void createRole() {
        // The account name is filled in by a login, so a login has to come before this.
        ask(Command::CreateRole, {{"UserName", "Aldric"},
                                  {"Sex", "1"},
                                  {"HeadID", "lk"},
                                  {"CareerID", "2"},
                                  {"RetailID", "0"},
                                  {"Pid", login::getInstance()->accountName()},
                                  {"MobileType", "0"},
                                  {"GameID", "1"},
                                  {"ServerID", "1"}});
    }

    int roleCreations = 0;
    int worlds = 0;
    Receiver receiver;
    World world;
};

TEST_F(Login, TheGameAccountFormSendsTheRememberedAccount) {
    // The lengths sit around 32 because exactly 32 bytes are sent unchanged, while 31, 33 and 700
    // are encrypted and cut.
    const std::vector<std::pair<std::string, std::string>> passwords = {
        {"31 bytes", std::string(31, 'p')},
        {"32 bytes", std::string(32, 'p')},  // travels as it is
        {"33 bytes", std::string(33, 'p')},
        {"a long one", std::string(700, 'q')},
    };
    login::getInstance()->platformLogin().RetailID = "0";
    for (const auto& [what, password] : passwords) {
        SCOPED_TRACE(what);
        // The name has a space and letters outside ASCII, so the check on Pid covers the escaping
        // as well.
        remembered::setGameAccount({"Ærø hero", password});
        login::getInstance()->onLogin();
        const std::string pwd =
            password.size() == 32 ? password : des::encryptAndCut(password, shell_test::kKeys.login);
        // Compares the whole text, so the order of the fields counts too, with the action at the
        // end.
        EXPECT_EQ(sentFields(), "MobileType=0&Pid=" + encoded("Ærø hero") + "&Pwd=" + encoded(pwd) +
                                    "&RetailID=0&GameType=1&ServerID=1&ActionID=1004");
        EXPECT_EQ(CNetWriter::getSessionID(), "");
    }
    // One wait of 15 s for each of the four passwords.
    EXPECT_EQ(spinner.waits, std::vector<float>(4, 15.0f));

    // A name alone still goes; nothing remembered opens the account window instead.
    remembered::setGameAccount({"hero", ""});
    // The fifth wait shows that a request went out even though the password is empty.
    login::getInstance()->onLogin();
    EXPECT_EQ(spinner.waits.size(), 5u);
    remembered::forgetGameAccount();
    // The count stays at five, because without a remembered account nothing is sent.
    login::getInstance()->onLogin();
    EXPECT_EQ(spinner.waits.size(), 5u);
}

TEST_F(Login, ThePlatformFormSendsTheTicketAndTheChannelsExtras) {
    login::getInstance()->open();  // a first login: no account name yet
    // A reference to the login's own record, so each change below takes effect at the next login.
    _PlatformLogin& platform = login::getInstance()->platformLogin();
    platform = {"player", "ticket 1", "", "2", "cu", "ch", "pc", "g"};
    login::getInstance()->onLogin();
    const std::string common = "MobileType=0&Pid=&Pwd=&RetailID=2&RetailUser=player&Token=" + encoded("ticket 1") +
                               "&LoginTime=&GameType=1&ServerID=1";
    // Channel 2 sends none of the extras, although the record holds values for them.
    EXPECT_EQ(sentFields(), common + "&ActionID=1004");

    platform.RetailID = "100";
    login::getInstance()->onLogin();
    EXPECT_NE(sentFields().find("&ServerID=1&ChannelUserId=cu&Channel=ch&ProductCode=pc&ActionID=1004"),
              std::string::npos);
    // Channel 33 adds only the game field and leaves out the three that channel 100 sends.
    platform.RetailID = "33";
    login::getInstance()->onLogin();
    EXPECT_NE(sentFields().find("&ServerID=1&game=g&ActionID=1004"), std::string::npos);
    // The first two channels wait 15 s, and the 60 belongs to channel 33.
    EXPECT_EQ(spinner.waits, (std::vector<float>{15, 15, 60}));

    // Without user and ticket nothing goes out, and the player is told.
    platform = {};
    login::getInstance()->onLogin();
    EXPECT_EQ(spinner.waits.size(), 3u);
    // The tip needs a frame before its text can be read.
    frame();
    EXPECT_EQ(toastText(), StringMgr::getInstance().getString(100263));
}

TEST_F(Login, ANewAccountCreatesItsRoleAndAReturningOneEntersTheWorld) {
    startServer();
    rememberGuestAccount();
    login::getInstance()->open();
    EXPECT_EQ(clientUpdata::getInstance()->getCurScene(), kSceneLogin);
    // The account is known but has no role yet, so the login leads to role creation and not into
    // the world.
    login::getInstance()->onLogin();
    ASSERT_TRUE(until([&] { return roleCreations == 1; }));  // result 1005, then 0.1 s
    EXPECT_FALSE(login::getInstance()->isOpened());
    EXPECT_FALSE(CNetWriter::getSessionID().empty());
    EXPECT_EQ(login::getInstance()->accountName(), remembered::gameAccount().user);

    createRole();
    EXPECT_EQ(receiver.result, 0);
    createRole();  // a repeat that went through before
    EXPECT_EQ(receiver.result, 0);

    // Drops the calls of the first login, so that the report checked below comes from the second.
    calls.clear();
    login::getInstance()->open();
    login::getInstance()->onLogin();
    ASSERT_TRUE(until([&] { return worlds == 1; }));  // result 0, 1008, then 0.1 s
    // Still one: the second login found the role and went past role creation.
    EXPECT_EQ(roleCreations, 1);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().method, "selectRole");
    const auto report = nlohmann::json::parse(calls.back().texts.at(0));
    // The id 1 stands for entering with an existing role; a newly created one is reported with 2.
    EXPECT_EQ(report["_id"], 1);
    EXPECT_EQ(report["roleId"], remembered::gameAccount().user);
    // Despite its name, the field carries the server's name and not the zone "cn".
    EXPECT_EQ(report["zoneName"], "Whispering Woods");
}

TEST_F(Login, ARefusedLoginShowsTheServersReason) {
    startServer();
    rememberGuestAccount();
    // The name stays valid and only the password is wrong, so the refusal comes from the server
    // and not from a missing field.
    remembered::setGameAccount({remembered::gameAccount().user, "not the password"});
    login::getInstance()->open();
    login::getInstance()->onLogin();
    ASSERT_TRUE(until([&] { return !toastText().empty(); }));
    EXPECT_EQ(toastText(), "The account name or the password is wrong.");
    EXPECT_EQ(roleCreations + worlds, 0);

    // The channels with a login of their own get the box that hands back to it.
    login::getInstance()->platformLogin() = {"nobody", "forged", "", "23", "", "", "", ""};
    login::getInstance()->onLogin();
    ASSERT_TRUE(until([&] { return !openBoxes().empty(); }));
    // Leaves only what the button itself triggers to be counted.
    calls.clear();
    openBoxes()[0]->okSignal.emit();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "login");
}

TEST_F(Login, AnExpiredSessionLogsInOnceAgainAndGoesOnWithTheNewSession) {
    startServer();
    rememberGuestAccount();
    login::getInstance()->open();
    login::getInstance()->onLogin();
    ASSERT_TRUE(until([&] { return roleCreations == 1; }));
    createRole();
    ASSERT_EQ(receiver.result, 0);

    // In the world, the world's handler takes 1004.
    clientUpdata::getInstance()->setCurScene(kSceneWorld);
    // From here on the reply to 1004 goes to the world's handler, which also has to lower the
    // relogin flag.
    NetClient::getInstance()->register_net_cmd(Command::Login, &world, &World::onLogin);
    bool reloginAsked = false;
    // The hook only notes the wish; the test calls `reLogin` itself, in place of the driver.
    CNetReader::setReloginHook([&] { reloginAsked = true; });
    const std::string firstSession = CNetWriter::getSessionID();

    // 7201 s, one second past two hours, so the server takes the session as expired at the next
    // request.
    stand->clock().advance(2 * 3600 + 1);
    ask(Command::MailList, {});
    EXPECT_EQ(receiver.result, 10001);
    ASSERT_TRUE(reloginAsked);
    // Taken after the failed request, so that the difference below counts the relogin alone.
    const std::size_t sent = spinner.waits.size();
    login::getInstance()->reLogin();  // what the driver does on the next world frame
    login::getInstance()->reLogin();  // a second request before the reply sends nothing
    EXPECT_EQ(spinner.waits.size(), sent + 1);
    ASSERT_TRUE(until([&] { return world.replies == 1; }));
    EXPECT_FALSE(login::getInstance()->getIsReLogin());
    // A new session must have replaced the expired one, or the next request would be refused
    // again.
    EXPECT_NE(CNetWriter::getSessionID(), firstSession);

    MailStore mail;
    NetClient::getInstance()->register_net_cmd(Command::MailList, &mail, &MailStore::onMailList);
    mail.sendGetMailList();
    ASSERT_TRUE(until([&] { return !mail.inbox().empty(); }));  // the new session is good: the welcome letter
    EXPECT_EQ(mail.inbox()[0].type, 3);
    // `mail` is local to this test and must leave the net client before it goes out of scope.
    NetClient::getInstance()->unregister_all(&mail);
}

TEST_F(Login, AReloginThatSendsNothingLeavesLaterReloginsPossible) {
    clientUpdata::getInstance()->setCurScene(kSceneWorld);
    login::getInstance()->platformLogin().RetailID = "2";  // no user, no ticket
    // Nothing goes out, so no reply will come to lower the flag. It has to be down already, or the
    // second attempt would be taken for a repeat and dropped.
    login::getInstance()->reLogin();
    EXPECT_FALSE(login::getInstance()->getIsReLogin());
    login::getInstance()->platformLogin().RetailUser = "player";
    login::getInstance()->platformLogin().Token = "ticket";
    login::getInstance()->reLogin();
    EXPECT_TRUE(login::getInstance()->getIsReLogin());
    // One wait for two attempts: only the one with user and ticket was sent.
    EXPECT_EQ(spinner.waits.size(), 1u);
}

TEST_F(Login, TheRoleReportEscapesItsTexts) {
    // The name holds both characters that JSON must escape, the quote and the backslash, and the
    // party name is empty.
    shell_hooks::hooks().roleValues = [] { return shell_hooks::RoleValues{"A \"quoted\" \\ name", 12, 300, 2, ""}; };
    const std::string report = login::getInstance()->roleReport(1);
    EXPECT_NE(report.find(R"("roleName":"A \"quoted\" \\ name")"), std::string::npos) << report;
    // The level is the number 12 but is reported as a text, in quotes.
    EXPECT_NE(report.find(R"("roleLevel":"12")"), std::string::npos);
    EXPECT_NE(report.find(R"("partyName":"")"), std::string::npos);
    // A search that may only match at position 0, so the report must begin with these fields;
    // `_id` stays a bare number.
    EXPECT_EQ(report.rfind("{\"_id\":1,\"roleId\":", 0), 0u);
    // Parsing must give the original name back, which shows that it was escaped exactly once.
    EXPECT_EQ(nlohmann::json::parse(report)["roleName"], "A \"quoted\" \\ name");

    // Channel 26 reports only entering the game.
    login::getInstance()->platformLogin().RetailID = "26";
    // Report 2 is held back on this channel and report 1 passes, which leaves one call.
    login::getInstance()->doSetExtData(2);
    login::getInstance()->doSetExtData(1);
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
