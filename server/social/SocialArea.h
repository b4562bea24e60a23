#pragma once
// The social area of the stand-in server: friends and friend requests (9101, 9103, 9104, 9105), the made-up
// players, and what a prepared veteran brings along (friends and requests of made-up players).
#include "server/core/Commands.h"

#include <cstdint>

namespace server::social {

void registerSocialArea(ServerSetup& setup);
// Letters between friends (9301) and the chat's typed command (1000).
void registerLetters(ServerSetup& setup);

// A friendship both ways; a request from `from` to `to`. Used by the prepared roles and by tests.
void befriend(Database& db, std::int64_t a, std::int64_t b);
void askFriend(Database& db, std::int64_t from, std::int64_t to, std::int64_t now);

inline constexpr int kFriendsMax = 35;

}  // namespace server::social
