#pragma once
// The command ids of the battle. Pure: the stand-in server answers the same ids.
namespace Command {
enum : int {
    FastCombat = 4002,    // a quick series of battles for diamonds
    MedalList = 4003,     // the medal bits and chest states of every map
    Battle = 4004,        // one battle of a map, a map boss or a bull-task node
    BullSweep = 4007,     // sweep every open bull-task node
    MapSweep = 4008,      // sweep a map
    BullInfo = 4011,      // bull-task progress and node states
    Dungeon = 4012,       // one dungeon battle with three companions
    TreasureHunt = 4013,  // the dungeon's treasure hunt
    Companions = 4014,    // companions that the server proposes for the dungeon
    FriendSkills = 4015,  // the dungeon skill order of a friend
    Arena = 5107,         // one arena battle
};
}  // namespace Command

namespace battle {
// Map and boss requests name "PlotNpcID" = map x 1000 + this.
inline constexpr int kPlotMonsters = 1;
inline constexpr int kPlotBoss = 2;
inline constexpr int kPlotPerMap = 1000;
// Battle prizes are items of the catalogue, whose ids are all above this.
inline constexpr int kLowestPrizeId = 1000000;
}  // namespace battle
