#pragma once
// The login road of the stand-in server: 1002 guest accounts, 1004 the login (game account or platform ticket) and
// 1005 role creation. The role summary (1008) is the role store's.
#include "server/core/Commands.h"

namespace server::shell {

void registerLogin(ServerSetup& setup);

}  // namespace server::shell
