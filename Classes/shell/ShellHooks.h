#pragma once
// Where the login road meets code of other areas: role creation, the world, the role record, the battle manager's
// offline report, the activity list and the hub's mail badge. The role record's hooks reach roleMger. Each hook has a
// default that keeps the road going on its own (tests use them); the application object installs the real ones as those
// areas arrive.
#include <functional>
#include <string>

class CMemoryStream;

namespace shell_hooks {

// What the role report needs of the role record.
struct RoleValues {
    std::string name;
    int level = 0;     // attribute 21
    int diamonds = 0;  // attribute 3
    int vip = 0;       // attribute 8
    std::string guild;
};

struct Hooks {
    std::function<void()> openRoleCreation;              // NewRole::open
    std::function<void()> openWorld;                     // world::open
    std::function<int(CMemoryStream*)> readRoleSummary;  // roleMger::onLpRoleData: 0, the result, or -1
    std::function<void()> readOffline;                   // FightingMger::Offline on the reply still loaded
    std::function<void()> sendActivityList;              // HuoDongMgr::sendHDList
    std::function<RoleValues()> roleValues;
    std::function<void(bool)> setMailBadge;  // the hub's badge 2
    std::function<void()> fetchPriceList;    // RechargeUi::getDaiPriceData, as role creation opens
};

// The installed hooks; every one is set (to its default until replaced).
Hooks& hooks();
// Puts every hook back to its default (tests).
void resetHooks();

}  // namespace shell_hooks
