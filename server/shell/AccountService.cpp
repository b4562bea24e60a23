/*
 * Serves one open command that makes, signs in and binds platform accounts. The handler picks an
 * operation by the request's Op text; refusals leave as CommandError, and success goes through
 * answer, which writes two strings, the name and a ticket. Login and bind share signIn for the
 * password check, while device and register share accountExists and createAccount. State lives in
 * the database alone: platform_accounts maps a name to an account id, and that id owns the
 * players. The tables come from addAccountSchema, which has to be part of the same setup.
 */
#include "server/shell/AccountService.h"

#include "Classes/net/NetKeys.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/core/Secrets.h"
#include "server/shell/Accounts.h"

#include <fmt/format.h>

namespace server::shell {

namespace {

constexpr int kDeviceNameDigits = 10;
constexpr int kMaxNameTries = 8;

constexpr const char* kTextBadName = "Choose an account name of up to 16 letters or 8 characters.";
constexpr const char* kTextNoPassword = "Enter a password.";
constexpr const char* kTextPasswordsDiffer = "The two passwords are not the same.";
constexpr const char* kTextNameTaken = "That account name is already taken.";
constexpr const char* kTextWrongLogin = "The account name or the password is wrong.";
constexpr const char* kTextNoGuest = "There is no guest account to bind on this device.";
constexpr const char* kTextAlreadyHasRoles = "This account already has a hero. Log in with it instead.";
constexpr const char* kTextUnknownOp = "The account service does not know this request.";

bool accountExists(Database& db, std::string_view name) {
    Statement find = db.prepare("SELECT 1 FROM platform_accounts WHERE name = ?");
    find.bind(1, name);
    return find.step();
}

// Makes the accounts row first, because platform_accounts needs its id. The name must be checked
// as free beforehand: it is the primary key, and a clash at the second insert would come after the
// accounts row was written. The ticket column is left at its empty default.
void createAccount(Context& c, const std::string& name, const std::string& password) {
    const std::int64_t account = newAccount(c.db, c.clock.now());
    c.db.prepare("INSERT INTO platform_accounts (name, account, password) VALUES (?, ?, ?)")
        .bind(1, name)
        .bind(2, account)
        .bind(3, makeWholePasswordRecord(password))
        .run();
}

// The account's id when the password is its own.
std::int64_t signIn(Context& c, const std::string& name, const std::string& password) {
    Statement find = c.db.prepare("SELECT account, password FROM platform_accounts WHERE name = ?");
    find.bind(1, name);
    // The order matters: the password column may be read only after step has found a row. An
    // unknown name and a wrong password give the same refusal.
    if (!find.step() || !checkWholePassword(find.text(1), password, c.keys.login))
        throw CommandError{kResultRefused, kTextWrongLogin};
    return find.int64(0);
}

// Writes two strings in either case, so the reply keeps its shape; without a ticket the second one
// is empty. Issuing a ticket replaces the account's earlier one.
void answer(Context& c, const std::string& name, bool withTicket) {
    c.reply.putString(name);
    c.reply.putString(withTicket ? issueTicket(c.db, name) : std::string());
}

// The device's secret becomes the account's password, so the returned name and that secret also
// pass signIn later.
void device(Context& c) {
    const std::string secret = c.request.getString("Secret");
    if (secret.empty()) throw CommandError{kResultRefused, kTextNoPassword};
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        // The modulus is 2 to the 40th, which fits ten hex digits, and smaller values are padded
        // with zeros: 0x2a gives "player-000000002a". A name already in use costs one of the eight
        // tries.
        const std::string name =
            fmt::format("player-{:0{}x}", c.random() % 0x10000000000ULL, kDeviceNameDigits);  // 10 hex digits
        if (accountExists(c.db, name)) continue;
        createAccount(c, name, secret);
        answer(c, name, true);
        return;
    }
    throw CommandError{kResultRefused, kTextNameTaken};
}

void registerAccount(Context& c) {
    const std::string name = c.request.getString("User");
    const std::string password = c.request.getString("Password");
    if (!isAcceptableName(name)) throw CommandError{kResultRefused, kTextBadName};
    if (password.empty()) throw CommandError{kResultRefused, kTextNoPassword};
    if (password != c.request.getString("Confirm")) throw CommandError{kResultRefused, kTextPasswordsDiffer};
    if (accountExists(c.db, name)) throw CommandError{kResultRefused, kTextNameTaken};
    createAccount(c, name, password);
    answer(c, name, false);
}

void login(Context& c) {
    const std::string name = c.request.getString("User");
    signIn(c, name, c.request.getString("Password"));
    answer(c, name, true);
}

// The guest account (made by request 1002 with a long random name, which only its device knows) goes over to the
// platform account, players, roles and all, and stops logging in by itself.
void bind(Context& c) {
    // Example: the name "mira" has account 12 and the guest has account 7. Afterwards "mira"
    // points to account 7, whose players keep their uids, so rows keyed by uid need no change;
    // account 12 and its players are gone.
    const std::string name = c.request.getString("User");
    const std::int64_t account = signIn(c, name, c.request.getString("Password"));
    Statement guest = c.db.prepare("SELECT account FROM game_accounts WHERE name = ?");
    guest.bind(1, c.request.getString("Guest"));
    if (!guest.step()) throw CommandError{kResultRefused, kTextNoGuest};
    const std::int64_t guestAccount = guest.int64(0);
    // Must come before the deletions below, which drop the platform account's players. Past this
    // check those players have no roles to lose.
    if (accountHasRoles(c.db, account)) throw CommandError{kResultRefused, kTextAlreadyHasRoles};
    // Sessions go before players, because the subquery finds their uids through the players rows.
    c.db.prepare("DELETE FROM sessions WHERE uid IN (SELECT uid FROM players WHERE account = ?)")
        .bind(1, account)
        .run();
    c.db.prepare("DELETE FROM players WHERE account = ?").bind(1, account).run();
    c.db.prepare("DELETE FROM game_accounts WHERE account = ?").bind(1, guestAccount).run();
    c.db.prepare("UPDATE platform_accounts SET account = ? WHERE name = ?").bind(1, guestAccount).bind(2, name).run();
    c.db.prepare("DELETE FROM accounts WHERE id = ?").bind(1, account).run();
    answer(c, name, true);
}

}  // namespace

void registerAccountService(ServerSetup& setup) {
    setup.commands.add(
        kAccountServiceCommand,
        [](Context& c) {
            const std::string op = c.request.getString("Op");
            if (op == kOpDevice)
                device(c);
            else if (op == kOpRegister)
                registerAccount(c);
            else if (op == kOpLogin)
                login(c);
            else if (op == kOpBind)
                bind(c);
            else
                throw CommandError{kResultRefused, kTextUnknownOp};
        },
        Access::Open);
}

}  // namespace server::shell
