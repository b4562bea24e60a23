#pragma once
// The shop's own commands on the stand-in server: buying coins with diamonds (1020), gift codes (1003) and the
// platform's payment route (Payments.h).
#include "server/core/Commands.h"

namespace server::shop {

void registerShopArea(ServerSetup& setup);
void registerGiftCodes(ServerSetup& setup);

}  // namespace server::shop
