// The map change (2002): the role farms another of its opened maps from the next battle on; the login summary (1008)
// carries it from then on.
#include "server/battle/BattleArea.h"
#include "server/core/Reply.h"
#include "server/items/RoleStore.h"

namespace server::battle {

namespace {

constexpr int kCmdChangeMap = 2002;
constexpr int kResultRefused = 1;
constexpr const char* kTextNotOpen = "That map is not open yet.";

void changeMap(Context& c) {
    const int city = c.request.getInt("CityID");
    items::RoleRow role = items::requireRole(c.db, c.userId);
    if (city < 1 || city > kMapCount || city - 1 > role.maxMapIndex) throw CommandError{kResultRefused, kTextNotOpen};
    role.mapId = city;
    items::saveRole(c.db, role);
    c.reply.putInt(role.winRate);
}

}  // namespace

void registerMapCommands(ServerSetup& setup) { setup.commands.add(kCmdChangeMap, changeMap); }

}  // namespace server::battle
