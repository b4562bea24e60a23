/*
 * Keeps one process-wide table of callbacks, built from the defaults on first use. Callers go
 * through the reference, so a replaced entry counts from the next call.
 */
#include "shell/ShellHooks.h"

#include "battle/FightingMger.h"
#include "items/RoleMger.h"
#include "shell/jniManager.h"

namespace shell_hooks {

namespace {

Hooks defaults() {
    Hooks h;
    h.openRoleCreation = [] {};
    h.openWorld = [] {};
    // The handler's result is passed on unchanged.
    h.readRoleSummary = [](CMemoryStream* stream) { return roleMger::getInstance()->onLpRoleData(stream); };
    h.readOffline = [] { FightingMger::getInstance()->Offline(); };
    h.sendActivityList = [] {};
    h.roleValues = [] {
        roleMger* roles = roleMger::getInstance();
        const roleData& role = roles->getLpData();
        return RoleValues{role.name, roles->getAtrr(kAttrLevel), roles->getAtrr(kAttrDiamonds),
                          roles->getAtrr(kAttrVip), role.guildId};
    };
    h.setMailBadge = [](bool) {};
    h.fetchPriceList = [] { jniManager::getPriceList(); };
    return h;
}

}  // namespace

Hooks& hooks() {
    static Hooks installed = defaults();
    return installed;
}

// Assigns into the same object, so references taken earlier from hooks() stay valid.
void resetHooks() { hooks() = defaults(); }

}  // namespace shell_hooks
