#pragma once
// The login road of the stand-in server: 1002 guest accounts, 1004 the login (game account or platform ticket),
// 1005 role creation and 1008 the role summary.
#include "server/core/Commands.h"

namespace server::shell {

void registerLogin(ServerSetup& setup);

}  // namespace server::shell
