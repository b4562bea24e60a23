#pragma once
// The made-up players of each game server: real roles that never log in, who fill the guilds and friend lists, and
// whom the role card can look up. They are made on first use, the same on every server.
#include <cstdint>
#include <string>
#include <vector>

namespace server {
class Database;
}

namespace server::social {

void addTownsfolkSchema(std::vector<std::string>& schema);

inline constexpr int kTownsfolkCount = 30;

// The server that the player plays on: its own, a made-up player's, or the first server for a player that has none.
int serverOfPlayer(Database& db, std::int64_t uid);
// The made-up players of the server, in a fixed order; made now when they are not there yet.
std::vector<std::int64_t> townsfolk(Database& db, int serial);
// When the player was last seen: its last login, or for a made-up player a fixed time before now.
std::int64_t lastSeen(Database& db, std::int64_t uid, std::int64_t now);

// "2026/5/1 9:05:00", the date form of the guild commands.
std::string slashDate(std::int64_t seconds);

}  // namespace server::social
