#pragma once
// The roles-and-items area of the stand-in server: the role summary and detail, the bag lists, using articles and
// the day's counters, answered from the role store.
#include "server/core/Commands.h"

namespace server::items {

void registerItemsArea(ServerSetup& setup);

// Its parts.
void registerRoleCommands(CommandTable& commands);
void registerBagCommands(CommandTable& commands);
void registerUseCommands(CommandTable& commands);

}  // namespace server::items
