/*
 * Keeps the account tables and answers questions about them for the login, account service and
 * chat code. An accounts row is a bare id; game_accounts and platform_accounts give it a name and
 * password, and players gives it one uid per game server. Login proves an account, by password or
 * through checkTicket, and then calls enterServer to turn it into a uid. Tickets are stored as
 * digests, so issueTicket is the one moment when the plain text can be handed out.
 */
#include "server/shell/Accounts.h"

#include "server/core/Database.h"
#include "server/core/Secrets.h"
#include "server/items/RoleStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>

namespace server::shell {

namespace {

constexpr std::size_t kLongestName = 48;

// Tickets are long random texts: a fast digest is enough to keep them out of the database in the clear.
std::string digest(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
    unsigned size = 0;
    EVP_Digest(text.data(), text.size(), out.data(), &size, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < size; ++i) {
        hex.push_back(kHex[out[i] >> 4]);
        hex.push_back(kHex[out[i] & 0xf]);
    }
    return hex;
}

}  // namespace

bool isGameServer(int serial) {
    for (const GameServer& s : kGameServers)
        if (s.serial == serial) return true;
    return false;
}

// IF NOT EXISTS leaves an existing table as it is, so a column changed here does not reach a
// database that already has the table. UNIQUE (account, server) backs the one-player-per-server
// rule of enterServer.
void addAccountSchema(ServerSetup& setup) {
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS accounts (id INTEGER PRIMARY KEY AUTOINCREMENT, created INTEGER NOT NULL)");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS game_accounts (name TEXT PRIMARY KEY, account INTEGER NOT NULL UNIQUE, "
        "password TEXT NOT NULL)");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS platform_accounts (name TEXT PRIMARY KEY, account INTEGER NOT NULL UNIQUE, "
        "password TEXT NOT NULL, ticket TEXT NOT NULL DEFAULT '')");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS players (uid INTEGER PRIMARY KEY AUTOINCREMENT, account INTEGER NOT NULL, "
        "server INTEGER NOT NULL, created INTEGER NOT NULL, last_seen INTEGER NOT NULL, UNIQUE (account, server))");
}

std::int64_t newAccount(Database& db, std::int64_t now) {
    db.prepare("INSERT INTO accounts (created) VALUES (?)").bind(1, now).run();
    // Must directly follow the insert, since another insert on the connection would change the
    // last id.
    return db.lastInsertId();
}

std::int64_t enterServer(Database& db, std::int64_t account, int serial, std::int64_t now) {
    Statement find = db.prepare("SELECT uid FROM players WHERE account = ? AND server = ?");
    find.bind(1, account).bind(2, serial);
    if (find.step()) {
        const std::int64_t uid = find.int64(0);
        db.prepare("UPDATE players SET last_seen = ? WHERE uid = ?").bind(1, now).bind(2, uid).run();
        return uid;
    }
    db.prepare("INSERT INTO players (account, server, created, last_seen) VALUES (?, ?, ?, ?)")
        .bind(1, account)
        .bind(2, serial)
        .bind(3, now)
        .bind(4, now)
        .run();
    return db.lastInsertId();
}

int serverOf(Database& db, std::int64_t uid) {
    Statement find = db.prepare("SELECT server FROM players WHERE uid = ?");
    find.bind(1, uid);
    return find.step() ? find.integer(0) : 0;
}

// A player row alone is not enough: enterServer makes one at login, before any hero exists, so
// each player is checked for a role.
bool accountHasRoles(Database& db, std::int64_t account) {
    Statement players = db.prepare("SELECT uid FROM players WHERE account = ?");
    players.bind(1, account);
    while (players.step())
        if (items::hasRole(db, players.int64(0))) return true;
    return false;
}

// Overwrites the stored digest, so an account has one valid ticket at a time and a new sign-in
// ends the previous one. Checking a ticket does not use it up.
std::string issueTicket(Database& db, std::string_view platformAccount) {
    std::string ticket = newSessionId() + newSessionId();
    db.prepare("UPDATE platform_accounts SET ticket = ? WHERE name = ?")
        .bind(1, digest(ticket))
        .bind(2, platformAccount)
        .run();
    return ticket;
}

std::optional<std::int64_t> checkTicket(Database& db, std::string_view platformAccount, std::string_view ticket) {
    if (ticket.empty()) return std::nullopt;
    Statement find = db.prepare("SELECT account, ticket FROM platform_accounts WHERE name = ?");
    find.bind(1, platformAccount);
    if (!find.step()) return std::nullopt;
    const std::string stored = find.text(1);
    const std::string given = digest(ticket);
    // CRYPTO_memcmp reads the same number of bytes from both sides, so the sizes must match first.
    // An account that was never issued a ticket holds an empty text and fails here against 64
    // characters.
    if (stored.size() != given.size() || CRYPTO_memcmp(stored.data(), given.data(), given.size()) != 0)
        return std::nullopt;
    return find.int64(0);
}

// The match is per server, so heroes on servers 1 and 2 may share a name. The asking player's own
// role counts as well.
bool roleNameTaken(Database& db, int serial, const std::string& name) {
    Statement find =
        db.prepare("SELECT 1 FROM roles JOIN players ON players.uid = roles.uid WHERE players.server = ? AND name = ?");
    find.bind(1, serial).bind(2, name);
    return find.step();
}

bool isAcceptableName(std::string_view name) {
    if (name.empty() || name.size() > kLongestName) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return name.find_first_not_of(' ') != std::string_view::npos;  // a name that shows nothing is no name
}

}  // namespace server::shell
