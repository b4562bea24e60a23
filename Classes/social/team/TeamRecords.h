#pragma once
// A member of a team and one row of a team battle's results.
#include <array>
#include <list>
#include <string>
#include <vector>

struct _teamMemberInfo {
    std::string userId;
    int roleType = 0;
    int career = 0;
    int sex = 0;
    int power = 0;
    int captainFlag = 2;  // 1 the captain
    std::string name;
    std::array<int, 4> skillIds{};  // 0: an empty slot
    int level = 0;
};
using TeamMembers = std::list<_teamMemberInfo>;

struct _teamResults {
    std::string blueName;
    std::string redName;
    bool flag = false;  // picks the row's result picture
};
using TeamResults = std::vector<_teamResults>;

// The window of team battles: what the player's standing lets them do, or the battle and its results.
enum teamBattlesState {
    kTeamFree = 0,      // not in a team, not signed up
    kTeamMember = 1,    // member of a team
    kTeamCaptain = 2,   // captain of a team
    kTeamSignedUp = 3,  // signed up alone
    kTeamResults = 4,
    kTeamRunning = 5,
};
