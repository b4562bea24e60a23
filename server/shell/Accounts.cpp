#include "server/shell/Accounts.h"

#include "server/core/Database.h"
#include "server/core/Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>

namespace server::shell {

namespace {

constexpr std::size_t kLongestName = 48;
constexpr const char* kTextNoRole = "You have no hero on this server yet.";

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

void addSchema(ServerSetup& setup) {
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS users (uid INTEGER PRIMARY KEY AUTOINCREMENT, created INTEGER NOT NULL, "
        "last_seen INTEGER NOT NULL, login_server INTEGER NOT NULL DEFAULT 0)");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS game_accounts (name TEXT PRIMARY KEY, uid INTEGER NOT NULL UNIQUE, "
        "password TEXT NOT NULL)");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS platform_accounts (name TEXT PRIMARY KEY, uid INTEGER NOT NULL UNIQUE, "
        "password TEXT NOT NULL, ticket TEXT NOT NULL DEFAULT '')");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS roles (role_id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
        "server INTEGER NOT NULL, name TEXT NOT NULL, sex INTEGER NOT NULL, career INTEGER NOT NULL, "
        "level INTEGER NOT NULL DEFAULT 1, map_id INTEGER NOT NULL DEFAULT 1, guild_id TEXT NOT NULL DEFAULT '', "
        "diamonds INTEGER NOT NULL DEFAULT 0, pay_total INTEGER NOT NULL DEFAULT 0, coins INTEGER NOT NULL DEFAULT 0, "
        "attr5 INTEGER NOT NULL DEFAULT 0, attr6 INTEGER NOT NULL DEFAULT 0, attr7 INTEGER NOT NULL DEFAULT 0, "
        "luck INTEGER NOT NULL DEFAULT 0, exp INTEGER NOT NULL DEFAULT 0, exp_next INTEGER NOT NULL DEFAULT 100, "
        "vip INTEGER NOT NULL DEFAULT 0, max_map INTEGER NOT NULL DEFAULT 1, win_rate INTEGER NOT NULL DEFAULT 0, "
        "pay_extra INTEGER NOT NULL DEFAULT 0, girl_state INTEGER NOT NULL DEFAULT 0, "
        "month_card INTEGER NOT NULL DEFAULT 0, dungeon INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL, "
        "UNIQUE (uid, server), UNIQUE (server, name))");
}

std::int64_t newUser(Database& db, std::int64_t now) {
    db.prepare("INSERT INTO users (created, last_seen) VALUES (?, ?)").bind(1, now).bind(2, now).run();
    return db.lastInsertId();
}

void enterServer(Database& db, std::int64_t uid, int serial, std::int64_t now) {
    db.prepare("UPDATE users SET login_server = ?, last_seen = ? WHERE uid = ?")
        .bind(1, serial)
        .bind(2, now)
        .bind(3, uid)
        .run();
}

int loginServer(Database& db, std::int64_t uid) {
    Statement find = db.prepare("SELECT login_server FROM users WHERE uid = ?");
    find.bind(1, uid);
    return find.step() ? find.integer(0) : 0;
}

std::optional<std::int64_t> roleOf(Database& db, std::int64_t uid, int serial) {
    Statement find = db.prepare("SELECT role_id FROM roles WHERE uid = ? AND server = ?");
    find.bind(1, uid).bind(2, serial);
    if (!find.step()) return std::nullopt;
    return find.int64(0);
}

std::int64_t currentRole(Context& c) {
    const auto role = roleOf(c.db, c.userId, loginServer(c.db, c.userId));
    if (!role) throw CommandError{kResultNoRole, kTextNoRole};
    return *role;
}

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
    Statement find = db.prepare("SELECT uid, ticket FROM platform_accounts WHERE name = ?");
    find.bind(1, platformAccount);
    if (!find.step()) return std::nullopt;
    const std::string stored = find.text(1);
    const std::string given = digest(ticket);
    if (stored.size() != given.size() || CRYPTO_memcmp(stored.data(), given.data(), given.size()) != 0)
        return std::nullopt;
    return find.int64(0);
}

bool isAcceptableName(std::string_view name) {
    if (name.empty() || name.size() > kLongestName) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace server::shell
