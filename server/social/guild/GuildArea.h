#pragma once
// The guild area of the stand-in server: guilds with their members and each member's guild skills, the list, the
// ranking, the search, the own guild and the member list (6001, 6002, 6003, 6005, 6201). Made-up guilds of made-up
// players fill every server; a prepared veteran leads a guild of its own.
#include "server/core/Commands.h"

#include <cstdint>
#include <optional>

namespace server::guild {

void registerGuildArea(ServerSetup& setup);

// The player's guild id, if it is in one.
std::optional<std::int64_t> guildOf(Database& db, std::int64_t uid);

}  // namespace server::guild
