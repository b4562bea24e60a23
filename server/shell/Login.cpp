#include "server/shell/Login.h"

#include "Classes/shell/ShellCommands.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/core/Secrets.h"
#include "server/core/Sessions.h"
#include "server/shell/Accounts.h"
#include "server/shell/Mail.h"

#include <string>

namespace server::shell {

namespace {

constexpr const char* kGameAccountChannel = "0";
constexpr std::size_t kGuestNameDigits = 16;  // 64 random bits: the name is the guest account's proof when bound
constexpr std::size_t kGuestPasswordDigits = 16;
constexpr int kLowestCareer = 1, kHighestCareer = 3;
constexpr int kStartCoins = 500;
constexpr int kStartDiamonds = 20;

constexpr const char* kTextNoServer = "This server is not open.";
constexpr const char* kTextWrongLogin = "The account name or the password is wrong.";
constexpr const char* kTextSignInAgain = "Your sign-in is no longer valid. Please sign in again.";
constexpr const char* kTextBadRoleName = "Choose a name for your hero.";
constexpr const char* kTextNameTaken = "Another hero on this server already carries that name.";
constexpr const char* kTextBadHero = "Choose one of the six heroes.";
constexpr const char* kTextOtherServer = "Log in to this server before creating a hero on it.";

std::int64_t gameAccountUser(Context& c, const std::string& name) {
    Statement find = c.db.prepare("SELECT uid, password FROM game_accounts WHERE name = ?");
    find.bind(1, name);
    if (!find.step() || !checkPassword(find.text(1), c.request.getString("Pwd", "")))
        throw CommandError{kResultRefused, kTextWrongLogin};
    return find.int64(0);
}

void guestAccount(Context& c) {
    const std::int64_t uid = newUser(c.db, c.clock.now());
    const std::string name = "guest-" + newSessionId().substr(0, kGuestNameDigits);
    const std::string password = newSessionId().substr(0, kGuestPasswordDigits);
    c.db.prepare("INSERT INTO game_accounts (name, uid, password) VALUES (?, ?, ?)")
        .bind(1, name)
        .bind(2, uid)
        .bind(3, makePasswordRecord(password, c.keys.login))
        .run();
    c.reply.putString(name);
    c.reply.putString(password);
}

// Also answers a relogin, which comes with a live session: the user's earlier sessions end.
void login(Context& c) {
    const int serial = c.request.getInt("ServerID");
    if (!isGameServer(serial)) throw CommandError{kResultRefused, kTextNoServer};
    std::int64_t uid = 0;
    std::string account;
    if (c.request.getString("RetailID") == kGameAccountChannel) {
        account = c.request.getString("Pid");
        uid = gameAccountUser(c, account);
    } else {
        account = c.request.getString("RetailUser", "");
        const auto user = checkTicket(c.db, account, c.request.getString("Token", ""));
        if (!user) throw CommandError{kResultRefused, kTextSignInAgain};
        uid = *user;
    }
    const std::string sid = c.sessions.open(uid);
    enterServer(c.db, uid, serial, c.clock.now());
    if (!roleOf(c.db, uid, serial)) c.reply.setResult(login_result::kNoRole, "");

    c.reply.putString(sid);
    c.reply.putString(std::to_string(uid));
    c.reply.putInt(0);
    c.reply.putString(Clock::format(c.clock.now()));
    c.reply.putInt(0);
    c.reply.putString(account);
    for (int i = 0; i < 4; ++i) c.reply.putString("");
    c.reply.putInt(0);  // the offline block: nothing gained while away
}

void createRole(Context& c) {
    const std::string name = c.request.getString("UserName");
    const int sex = c.request.getInt("Sex");
    const int career = c.request.getInt("CareerID");
    const int serial = c.request.getInt("ServerID");
    if (serial != loginServer(c.db, c.userId)) throw CommandError{kResultRefused, kTextOtherServer};
    if (roleOf(c.db, c.userId, serial)) return;  // a repeat of a creation that went through
    if (!isAcceptableName(name)) throw CommandError{kResultRefused, kTextBadRoleName};
    if ((sex != 0 && sex != 1) || career < kLowestCareer || career > kHighestCareer)
        throw CommandError{kResultRefused, kTextBadHero};
    Statement taken = c.db.prepare("SELECT 1 FROM roles WHERE server = ? AND name = ?");
    taken.bind(1, serial).bind(2, name);
    if (taken.step()) throw CommandError{kResultRefused, kTextNameTaken};
    c.db.prepare(
            "INSERT INTO roles (uid, server, name, sex, career, coins, diamonds, created) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, c.userId)
        .bind(2, serial)
        .bind(3, name)
        .bind(4, sex)
        .bind(5, career)
        .bind(6, kStartCoins)
        .bind(7, kStartDiamonds)
        .bind(8, c.clock.now())
        .run();
    postWelcome(c.db, c.db.lastInsertId());
}

void roleSummary(Context& c) {
    Statement role = c.db.prepare(
        "SELECT map_id, role_id, guild_id, name, level, career, sex, diamonds, pay_total, coins, attr6, attr7, attr5, "
        "luck, exp, exp_next, vip, max_map, win_rate, pay_extra, girl_state, month_card, dungeon "
        "FROM roles WHERE role_id = ?");
    role.bind(1, currentRole(c));
    role.step();
    Reply& r = c.reply;
    r.putInt(role.integer(0));
    r.putInt(role.integer(1));
    r.putString(role.text(2));
    r.putString(role.text(3));
    r.putShort(static_cast<std::int16_t>(role.integer(4)));
    r.putShort(static_cast<std::int16_t>(role.integer(5)));
    for (int column = 6; column <= 15; ++column) r.putInt(role.integer(column));
    r.putShort(static_cast<std::int16_t>(role.integer(16)));
    for (int column = 17; column <= 22; ++column) r.putInt(role.integer(column));
}

}  // namespace

void registerLogin(ServerSetup& setup) {
    addSchema(setup);
    setup.commands.add(Command::GuestAccount, guestAccount, Access::Open);
    setup.commands.add(Command::Login, login, Access::Open);
    setup.commands.add(Command::CreateRole, createRole);
    setup.commands.add(Command::RoleSummary, roleSummary);
}

}  // namespace server::shell
