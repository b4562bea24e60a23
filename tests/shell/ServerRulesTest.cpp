// The stand-in server's login road through the wire: one player per account and server, the role summary's layout,
// and the requests that it refuses.
#include "ShellFixture.h"
#include "net/LoginCipher.h"
#include "shell/ShellCommands.h"

#include <gtest/gtest.h>

namespace {

using shell_test::Asked;
using shell_test::ShellFixture;

class ServerRules : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        startServer();
    }

    // A guest account of the server, logged in to a server; the reply's result.
    int loginGuest(int serial, std::string* account = nullptr, std::string* secret = nullptr) {
        // The reply holds the name first and the password second, and the reader must take them in
        // that order. Each call asks for a new account; the optional pointers hand its credentials
        // out so that a test can log in to it again.
        std::string name, password;
        ask(Command::GuestAccount, {{"DeviceID", ""}}, [&](CNetReader& r) {
            name = r.getString();
            password = r.getString();
        });
        if (account) *account = name;
        if (secret) *secret = password;
        return loginAs(name, password, serial);
    }
    int loginAs(const std::string& name, const std::string& password, int serial) {
        // The old session is cleared first, so a refused login leaves the writer without one and
        // later requests go out unauthenticated. lastUid, however, keeps the id of the last login
        // that succeeded.
        CNetWriter::setSessionID("");
        CNetWriter::setUserID(0);
        std::string sid, uid;
        const Asked a = ask(Command::Login,
                            {{"Pid", name},
                             {"Pwd", net::loginPasswordField(password, shell_test::kKeys.login)},
                             {"RetailID", "0"},
                             {"ServerID", std::to_string(serial)}},
                            [&](CNetReader& r) {
                                sid = r.getString();
                                uid = r.getString();
                            });
        // A login without a role must store its session too, because creating the role needs it. A
        // refusal carries no payload, so uid would be empty there and std::stoll would throw.
        if (a.result == 0 || a.result == 1005) {  // 1005 is a success without a role
            CNetWriter::setSessionID(sid.c_str());
            CNetWriter::setUserID(std::stoll(uid));
            lastUid = uid;
        }
        lastError = a.error;
        return a.result;
    }
    // The serial is passed separately from the login's, which lets a test name a server that the
    // player is not logged in to.
    Asked create(const std::string& name, int serial, int career = 2) {
        return ask(Command::CreateRole, {{"UserName", name},
                                         {"Sex", "1"},
                                         {"CareerID", std::to_string(career)},
                                         {"ServerID", std::to_string(serial)}});
    }

    std::string lastError;
    std::string lastUid;
};

TEST_F(ServerRules, EachServerHasARoleOfItsOwnAndTheSummaryHasItsLayout) {
    std::string account, password;
    EXPECT_EQ(loginGuest(1, &account, &password), 1005);
    const std::string firstPlayer = lastUid;
    EXPECT_EQ(create("Aldric", 1).result, 0);

    // The starting values differ from the expected ones, hence -1 for vip and dungeon, which
    // should arrive as 0. A field that was never read therefore fails its check.
    int map = 0, general = 0, level = 0, profession = 0, sex = 0, coins = 0, expNext = 0, vip = -1, dungeon = -1;
    std::string name;
    const Asked summary = ask(Command::RoleSummary, {}, [&](CNetReader& r) {
        map = r.getInt();
        general = r.getInt();
        // Fields are read strictly in sequence, so even unwanted ones must be read with the right
        // width; skipping one would shift everything after it.
        r.getString();  // guild
        name = r.getString();
        level = r.getSHORT();
        profession = r.getSHORT();
        sex = r.getInt();
        r.getInt();  // diamonds
        r.getInt();  // paid
        coins = r.getInt();
        for (int i = 0; i < 5; ++i) r.getInt();  // 6, 7, 5, luck, experience
        expNext = r.getInt();
        vip = r.getSHORT();
        for (int i = 0; i < 5; ++i) r.getInt();
        dungeon = r.getInt();
        // Nothing may be left over: a field added to the reply, or one read too narrowly here,
        // shows up as remaining bytes.
        EXPECT_EQ(r.bytesLeft(), 0);
    });
    ASSERT_EQ(summary.result, 0) << summary.error;
    EXPECT_EQ(name, "Aldric");
    EXPECT_EQ(map, 1);
    EXPECT_EQ(general, 20002);
    EXPECT_EQ(level, 1);
    // Career 2 is create's default and sex 1 is what it sends, so both come back from the creation
    // request.
    EXPECT_EQ(profession, 2);
    EXPECT_EQ(sex, 1);
    EXPECT_GT(coins, 0);
    EXPECT_EQ(expNext, 200);
    EXPECT_EQ(vip, 0);
    EXPECT_EQ(dungeon, 0);

    // The same account is another player on the other server, without a role there; back on the first, its role.
    EXPECT_EQ(loginAs(account, password, 2), 1005);
    // Player ids belong to the pair of account and server: the same credentials give a new id on
    // server 2 and the first id again on server 1.
    EXPECT_NE(lastUid, firstPlayer);
    EXPECT_EQ(loginAs(account, password, 1), 0);
    EXPECT_EQ(lastUid, firstPlayer);
    EXPECT_EQ(loginAs(account, "", 1), 2);  // the name alone is not enough
    EXPECT_EQ(lastError, "The account name or the password is wrong.");
}

TEST_F(ServerRules, RoleCreationRefusesWhatCannotBe) {
    EXPECT_EQ(loginGuest(1), 1005);
    EXPECT_EQ(create("", 1).result, 2);
    EXPECT_EQ(create("   ", 1).result, 2);
    // Career 4 is refused with the same code as a bad name. None of these refusals spoils the
    // session, since the valid request further down still succeeds.
    EXPECT_EQ(create("Aldric", 1, 4).result, 2);
    EXPECT_EQ(create("Aldric", 2).result, 2);  // not the server it logged in to
    EXPECT_EQ(create("Aldric", 1).result, 0);
    EXPECT_EQ(create("Aldric", 1).result, 0);  // a repeat

    EXPECT_EQ(loginGuest(1), 1005);  // another account
    const Asked taken = create("Aldric", 1);
    EXPECT_EQ(taken.result, 2);
    EXPECT_EQ(taken.error, "Another hero on this server already carries that name.");
    // A third account takes the same name on server 2 and succeeds, so names need to be unique
    // only within one server.
    EXPECT_EQ(loginGuest(2), 1005);
    EXPECT_EQ(create("Aldric", 2).result, 0);
}

TEST_F(ServerRules, LoginsThatCannotBeAreRefused) {
    // The guest account itself is granted; it is the login to server 7 that fails, as the error
    // text shows.
    EXPECT_EQ(loginGuest(7), 2);
    EXPECT_EQ(lastError, "This server is not open.");
    EXPECT_EQ(loginAs("nobody", "x", 1), 2);
    // Sent through ask directly because loginAs always fills in Pid, Pwd and RetailID 0, while
    // this request names a RetailUser and brings no ticket.
    const Asked noTicket = ask(Command::Login, {{"RetailID", "1"}, {"RetailUser", "nobody"}, {"ServerID", "1"}});
    EXPECT_EQ(noTicket.result, 2);
    EXPECT_EQ(noTicket.error, "Your sign-in is no longer valid. Please sign in again.");
    // Relies on the refused logins above having left the session empty. The answer is 10001,
    // distinct from the 2 of an ordinary refusal.
    const Asked noSession = ask(Command::RoleSummary, {});
    EXPECT_EQ(noSession.result, 10001);
}

}  // namespace
