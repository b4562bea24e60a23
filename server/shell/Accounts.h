#pragma once
// The stand-in server's accounts and players. An account is a game account (made by the guest request) or an
// account of the platform's own account service; it plays on each game server as a player of its own, whose id is
// the user id of the login, of the session and of every table that other areas key by user. So each account has one
// role per server.
#include "server/core/Commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {
class Database;
}

namespace server::shell {

// The game servers that the server list names; the stand-in serves all of them from one database.
struct GameServer {
    int serial;
    const char* name;
    const char* note;  // the list's "namedest"
};
inline constexpr GameServer kGameServers[] = {{1, "Whispering Woods", "New"}, {2, "Ashen Vale", ""}};
bool isGameServer(int serial);

// Results of refused account and login requests (the error text says why).
inline constexpr int kResultRefused = 2;

void addAccountSchema(ServerSetup& setup);

std::int64_t newAccount(Database& db, std::int64_t now);
// The account's player on the server, made at its first login there; its last login time is now.
std::int64_t enterServer(Database& db, std::int64_t account, int serial, std::int64_t now);
// The server that the player plays on; 0 for an unknown player.
int serverOf(Database& db, std::int64_t uid);
// Whether any player of the account has a role.
bool accountHasRoles(Database& db, std::int64_t account);

// A ticket of the account service: what a platform login shows at 1004 instead of a password.
std::string issueTicket(Database& db, std::string_view platformAccount);
// The platform account's account id when the ticket is its current one.
std::optional<std::int64_t> checkTicket(Database& db, std::string_view platformAccount, std::string_view ticket);

// Whether a role of another player on the server carries the name (the role store keeps one role per player).
bool roleNameTaken(Database& db, int serial, const std::string& name);

// A name that an account or role may carry: 1 to 48 bytes, no control character, not only spaces.
bool isAcceptableName(std::string_view name);

}  // namespace server::shell
