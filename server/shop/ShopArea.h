#pragma once
// The shop's own commands on the stand-in server: buying coins with diamonds (1020), gift codes (1003) and the
// platform's payment route (Payments.h).
#include "server/core/Commands.h"

namespace server::shop {

void registerShopArea(ServerSetup& setup);
void registerGiftCodes(ServerSetup& setup);
// The fortune and fishing wheels and the fire-stone mine (3016, 3017, 3018).
void registerWheels(ServerSetup& setup);

}  // namespace server::shop
