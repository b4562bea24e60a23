#pragma once
// The stand-in server's players: users (one per game account or platform account), the game accounts that the
// guest request makes, the accounts of the platform's own account service with their tickets, the server that each
// user logged into last, and one role per user and game server. Other areas find the role of a request through
// currentRole().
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
inline constexpr int kResultNoRole = 3;

// Every table of this file; the roles table's columns are the fields of the role summary, which other areas update
// (coins, experience, map, ...).
void addSchema(ServerSetup& setup);

std::int64_t newUser(Database& db, std::int64_t now);
// Remembers the server of the user's login; the role of later requests is the one on that server.
void enterServer(Database& db, std::int64_t uid, int serial, std::int64_t now);
int loginServer(Database& db, std::int64_t uid);

std::optional<std::int64_t> roleOf(Database& db, std::int64_t uid, int serial);
// The role of the request's session on the server it logged into; a request without one is refused.
std::int64_t currentRole(Context& c);

// A ticket of the account service: what a platform login shows at 1004 instead of a password.
std::string issueTicket(Database& db, std::string_view platformAccount);
// The platform account's user when the ticket is its current one.
std::optional<std::int64_t> checkTicket(Database& db, std::string_view platformAccount, std::string_view ticket);

// A name that an account or role may carry: 1 to 48 bytes, no control character.
bool isAcceptableName(std::string_view name);

}  // namespace server::shell
