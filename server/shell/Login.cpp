/*
 * Makes guest accounts, logs players in and creates their heroes. A login proves an account by
 * password or ticket, turns it into the player of the chosen server, and opens a session for that
 * uid. Role creation then works on the session's user, so it needs a login to the same server
 * first. The two steps before a session exists are registered as open commands.
 */
#include "server/shell/Login.h"

#include "Classes/shell/ShellCommands.h"
#include "server/battle/BattleArea.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/core/Secrets.h"
#include "server/core/Sessions.h"
#include "server/items/RoleStore.h"
#include "server/shell/Accounts.h"
#include "server/shell/Mail.h"

#include <string>

namespace server::shell {

namespace {

constexpr const char* kGameAccountChannel = "0";
constexpr std::size_t kGuestNameDigits = 16;  // 64 random bits: the name is the guest account's proof when bound
constexpr std::size_t kGuestPasswordDigits = 16;
constexpr int kLowestCareer = 1, kHighestCareer = 3;

constexpr const char* kTextNoServer = "This server is not open.";
constexpr const char* kTextWrongLogin = "The account name or the password is wrong.";
constexpr const char* kTextSignInAgain = "Your sign-in is no longer valid. Please sign in again.";
constexpr const char* kTextBadRoleName = "Choose a name for your hero.";
constexpr const char* kTextNameTaken = "Another hero on this server already carries that name.";
constexpr const char* kTextBadHero = "Choose one of the six heroes.";
constexpr const char* kTextOtherServer = "Log in to this server before creating a hero on it.";

// The game account's account id when the password is its own.
std::int64_t gameAccount(Context& c, const std::string& name) {
    Statement find = c.db.prepare("SELECT account, password FROM game_accounts WHERE name = ?");
    find.bind(1, name);
    // The password is checked only once a row was found. A missing Pwd counts as an empty
    // password.
    if (!find.step() || !checkPassword(find.text(1), c.request.getString("Pwd", "")))
        throw CommandError{kResultRefused, kTextWrongLogin};
    return find.int64(0);
}

void guestAccount(Context& c) {
    const std::int64_t account = newAccount(c.db, c.clock.now());
    const std::string name = "guest-" + newSessionId().substr(0, kGuestNameDigits);
    // The plain password goes out in this reply alone; the table gets a record made from it, so it
    // cannot be read back later.
    const std::string password = newSessionId().substr(0, kGuestPasswordDigits);
    c.db.prepare("INSERT INTO game_accounts (name, account, password) VALUES (?, ?, ?)")
        .bind(1, name)
        .bind(2, account)
        .bind(3, makePasswordRecord(password, c.keys.login))
        .run();
    c.reply.putString(name);
    c.reply.putString(password);
}

// Also answers a relogin, which comes with a live session: the player's earlier sessions end.
void login(Context& c) {
    const int serial = c.request.getInt("ServerID");
    // Must come before enterServer, which would make a player for whatever serial it is given.
    if (!isGameServer(serial)) throw CommandError{kResultRefused, kTextNoServer};
    std::int64_t account = 0;
    std::string name;
    // Channel "0" means a game account with Pid and Pwd. Other values mean a platform account with
    // RetailUser and Token, where a missing token reads as empty and is refused.
    if (c.request.getString("RetailID") == kGameAccountChannel) {
        name = c.request.getString("Pid");
        account = gameAccount(c, name);
    } else {
        name = c.request.getString("RetailUser", "");
        const auto signedIn = checkTicket(c.db, name, c.request.getString("Token", ""));
        if (!signedIn) throw CommandError{kResultRefused, kTextSignInAgain};
        account = *signedIn;
    }
    // Comes after the proof of identity because it may insert a player row. One account that
    // enters servers 1 and 2 gets two different uids.
    const std::int64_t uid = enterServer(c.db, account, serial, c.clock.now());
    const std::string sid = c.sessions.open(uid);
    // Having no role sets the result but does not throw, so the reply still carries the new
    // session and uid, which the client needs to create a hero.
    if (!items::hasRole(c.db, uid)) c.reply.setResult(login_result::kNoRole, "");

    c.reply.putString(sid);
    c.reply.putString(std::to_string(uid));
    c.reply.putInt(0);
    c.reply.putString(Clock::format(c.clock.now()));
    c.reply.putInt(0);
    c.reply.putString(name);
    for (int i = 0; i < 4; ++i) c.reply.putString("");
    battle::writeOfflineBlock(c, uid);
}

void newRole(Context& c) {
    const std::string name = c.request.getString("UserName");
    const int sex = c.request.getInt("Sex");
    const int career = c.request.getInt("CareerID");
    const int serial = c.request.getInt("ServerID");
    if (serial != serverOf(c.db, c.userId)) throw CommandError{kResultRefused, kTextOtherServer};
    // Has to stay ahead of the name check: roleNameTaken also counts the caller's own role, so a
    // repeated request would be refused over its own name. Returning here also avoids a second
    // welcome letter.
    if (items::hasRole(c.db, c.userId)) return;  // a repeat of a creation that went through
    if (!isAcceptableName(name)) throw CommandError{kResultRefused, kTextBadRoleName};
    // Two sexes times three careers make the six heroes that the refusal speaks of.
    if ((sex != 0 && sex != 1) || career < kLowestCareer || career > kHighestCareer)
        throw CommandError{kResultRefused, kTextBadHero};
    if (roleNameTaken(c.db, serial, name)) throw CommandError{kResultRefused, kTextNameTaken};
    items::createRole(c.db, c.userId, name, career, sex);
    postWelcome(c.db, c.userId);
}

}  // namespace

void registerLogin(ServerSetup& setup) {
    // Adds platform_accounts too, on which the account service relies, as it registers no tables
    // itself.
    addAccountSchema(setup);
    setup.commands.add(Command::GuestAccount, guestAccount, Access::Open);
    setup.commands.add(Command::Login, login, Access::Open);
    setup.commands.add(Command::CreateRole, newRole);
}

}  // namespace server::shell
