// Buying coins with diamonds (1020): the day's count of buys is the role's counter 0 (1021), its limit the VIP
// level's, its price the buy number's step; the same rules as the window shows.
#include "Classes/shop/ShopRules.h"
#include "server/core/Clock.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/RoleStore.h"
#include "server/shop/Payments.h"
#include "server/shop/ShopArea.h"

namespace server::shop {

namespace {

constexpr int kCmdBuyCoins = 1020;
constexpr int kCountCoinBuys = 0;
constexpr int kResultNoBuysLeft = 30;
constexpr int kResultNoDiamonds = 5;
constexpr const char* kTextNoBuysLeft = "You have used all of today's coin buys.";
constexpr const char* kTextNoDiamonds = "You do not have enough diamonds.";

void buyCoins(Context& c) {
    items::RoleRow role = items::requireRole(c.db, c.userId);
    const std::int64_t now = c.clock.now();
    const int made = items::dailyCounts(c.db, c.userId, now)[kCountCoinBuys];
    if (made >= ::shop::buysPerDay(role.vip)) throw CommandError{kResultNoBuysLeft, kTextNoBuysLeft};
    const ::shop::CoinBuyPrice price = ::shop::coinBuyPrice(static_cast<unsigned>(made + 1), role.level);
    if (role.diamonds < price.diamonds) throw CommandError{kResultNoDiamonds, kTextNoDiamonds};
    role.diamonds -= price.diamonds;
    role.coins += price.coins;
    items::saveRole(c.db, role);
    items::bumpDailyCount(c.db, c.userId, now, kCountCoinBuys);
    c.reply.putInt(role.coins);
    c.reply.putInt(role.diamonds);
}

}  // namespace

void registerShopArea(ServerSetup& setup) {
    setup.commands.add(kCmdBuyCoins, buyCoins);
    registerGiftCodes(setup);
    registerWheels(setup);
    registerPayments(setup);
}

}  // namespace server::shop
