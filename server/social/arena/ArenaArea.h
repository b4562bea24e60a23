#pragma once
// The arena, the honour store, the rankings with their likes, and team battles on the stand-in server. The arena's
// ladder holds every player of a game server with the made-up players; its fights are real fights of the battle
// area, hero and deployed mercenaries against the opponent's.
#include "server/core/Commands.h"

#include <cstdint>
#include <optional>
#include <string>

namespace server::arena {

void registerArenaArea(ServerSetup& setup);    // 5101, 5104, 5107, and the honour store 5108, 5109, 5110
void registerRankings(ServerSetup& setup);     // 1019, 1018
void registerTeamBattles(ServerSetup& setup);  // 6501 to 6505

// The player's place on its server's ladder; a newcomer joins at the bottom.
int arenaRank(Database& db, std::int64_t uid);
// The role's combat power, as its sheet gives it.
int powerOf(Database& db, std::int64_t uid);

}  // namespace server::arena
