#pragma once
// The battle area of the stand-in server: it fights each battle that the client asks for (a map's monsters, a map's
// boss, a bull-task node) from the role's sheet, skill order and deployed mercenaries, pays its rewards, and keeps
// the medals and chests of every map, the bull-task ladder and what the role gained while the player was away.
#include "server/battle/Fight.h"
#include "server/core/Commands.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace server {
class Database;
class Reply;
}  // namespace server

namespace server::items {
struct RoleRow;
}

namespace server::battle {

void registerBattleArea(ServerSetup& setup);
// The map change, 2002.
void registerMapCommands(ServerSetup& setup);
// The map screen's chests and dares (4005, 4009) and the loot switches of the combat settings (1009, 1010).
void registerMapScreenCommands(ServerSetup& setup);
// A loot switch (0 white, 1 green, 2 blue, 3 purple, 4 no equipment) as the player stored it; off when never stored.
bool lootSwitchOn(Database& db, std::int64_t uid, int index);

// The end of the login reply: what the role gained since its last battle, each absence reported once; a single 0
// when there is nothing to report.
void writeOfflineBlock(Context& c, std::int64_t uid);

// The role's side: the hero at position 0, then the deployed mercenaries.
// The hero uses the skill order of that type (farming unless given).
std::vector<Fighter> partyOf(Database& db, std::int64_t uid, int order = 0);
// A map's monsters (one to three) or its boss at a difficulty of 0 to 2.
std::vector<Fighter> monstersOf(int mapId, bool boss, int difficulty, std::mt19937_64& random);

// The dungeon: its chapters, treasure hunt, companions and stage battles (4012 to 4015).
void registerDungeonCommands(ServerSetup& setup);

// Shared by the battle commands.
// A fighter at `strength` % of an unequipped hero of its level.
Fighter scaled(int id, const std::string& name, int level, int strength, int profession);
int experienceOfWin(int level);
int coinsOfWin(int level);
// Experience raises the level as far as it reaches.
void gainExperience(items::RoleRow& role, int experience);
// Pays the role what `weight` foes of the level are worth, and tells what that was.
struct WinGains {
    int experience = 0;
    int coins = 0;
};
WinGains payWin(items::RoleRow& role, int level, int weight);
// The replay of a fight, as every battle reply carries it: both sides, then the steps.
void putFight(Reply& reply, const std::vector<Fighter>& ours, const std::vector<Fighter>& theirs,
              const std::vector<Step>& steps);

inline constexpr int kMapCount = 55;
inline constexpr int kFirstBullNode = 80001;
inline constexpr int kBullNodes = 39;

}  // namespace server::battle
