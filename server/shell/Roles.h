#pragma once
// What the login road needs of the role store: whether a player has its role, making one, and the role summary
// (1008). The table is the role store's own ("roles", keyed by the player's user id), so that the role store of the
// roles area takes these over unchanged.
#include "server/core/Commands.h"

#include <cstdint>
#include <string>

namespace server {
class Database;
}

namespace server::shell {

void addRoleSchema(ServerSetup& setup);
bool hasRole(Database& db, std::int64_t uid);
// A level-1 role; the caller has checked the name and the hero.
void createRole(Database& db, std::int64_t uid, const std::string& name, int profession, int sex);
// Whether another role on the server carries the name.
bool roleNameTaken(Database& db, int serial, const std::string& name);
void registerRoleSummary(ServerSetup& setup);

}  // namespace server::shell
