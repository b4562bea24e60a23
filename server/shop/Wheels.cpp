// The fortune wheel (3017), the fishing wheel (3018) and the fire-stone mine (3016). Each play is paid for from the
// role's diamonds and counted in its day's counters (11, 12, 13 of 1021); the prize is drawn here and granted by the
// tables that the panels show.
#include "Classes/shop/games/WheelRules.h"
#include "server/core/Clock.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/RoleStore.h"
#include "server/shop/ShopArea.h"

#include <cstdint>

namespace server::shop {

namespace {

constexpr int kCmdBlast = 3016, kCmdFortuneSpin = 3017, kCmdFishingSpin = 3018;
constexpr int kCountBlasts = 11, kCountFortuneSpins = 12, kCountFishingSpins = 13;
constexpr int kArticleBag = 1;

constexpr int kResultNoDiamonds = 5;
constexpr int kResultRefused = 31;
constexpr const char* kTextNoDiamonds = "You do not have enough diamonds.";
constexpr const char* kTextNoStake = "There is no such stake.";
constexpr const char* kTextSpunOut = "The fortune wheel rests until tomorrow.";
constexpr const char* kTextBlastedOut = "No charges are left today.";
constexpr const char* kTextBagFull = "Your bag is full.";

// A blast pays between half and two and a half times its price, in tenths.
constexpr int kPayoutLowTenths = 5, kPayoutSpreadTenths = 21;

int draw(Context& c, int n) { return static_cast<int>(c.random() % static_cast<std::uint64_t>(n)); }

void pay(items::RoleRow& role, int diamonds) {
    if (role.diamonds < diamonds) throw CommandError{kResultNoDiamonds, kTextNoDiamonds};
    role.diamonds -= diamonds;
}

// An article of the prize joins its stack; a new kind needs a free place in the bag.
void grantItem(Context& c, const items::RoleRow& role, int type, int count) {
    bool stacked = false;
    for (const items::ItemRow& item : items::bagItems(c.db, c.userId, kArticleBag)) stacked |= item.type == type;
    if (!stacked && items::bagCount(c.db, c.userId, kArticleBag) >= role.bagCapacity[kArticleBag])
        throw CommandError{kResultRefused, kTextBagFull};
    items::ItemRow item;
    item.type = type;
    item.count = count;
    items::addItem(c.db, c.userId, item);
}

void grant(Context& c, items::RoleRow& role, const wheels::Prize& prize) {
    switch (prize.kind) {
        case wheels::kPrizeCoins:
            role.coins += prize.count;
            break;
        case wheels::kPrizeDiamonds:
            role.diamonds += prize.count;
            break;
        case wheels::kPrizePrestige:
            role.prestige += prize.count;
            break;
        case wheels::kPrizeNone:
            break;
        default:
            grantItem(c, role, prize.kind, prize.count);
    }
}

void fortuneSpin(Context& c) {
    const int stake = c.request.getInt("Type") + 1;
    if (!wheels::validStake(stake)) throw CommandError{kResultRefused, kTextNoStake};
    items::RoleRow role = items::requireRole(c.db, c.userId);
    const std::int64_t now = c.clock.now();
    if (items::dailyCounts(c.db, c.userId, now)[kCountFortuneSpins] >= wheels::kSpinsPerDay)
        throw CommandError{kResultRefused, kTextSpunOut};
    pay(role, wheels::stakeMinimum(stake));
    // The wheel answers a reply index, which the panel turns into its sector.
    const int index = draw(c, wheels::kSectors);
    grant(c, role, wheels::fortunePrize(wheels::fortuneSector(index), stake, role.level));
    items::saveRole(c.db, role);
    items::bumpDailyCount(c.db, c.userId, now, kCountFortuneSpins);
    c.reply.putInt(index);
    c.reply.putInt(role.diamonds);
    c.reply.putInt(role.coins);
    c.reply.putInt(role.prestige);
}

void fishingSpin(Context& c) {
    items::RoleRow role = items::requireRole(c.db, c.userId);
    const std::int64_t now = c.clock.now();
    pay(role, wheels::fishingSpinCost(items::dailyCounts(c.db, c.userId, now)[kCountFishingSpins]));
    const int sector = draw(c, wheels::kSectors);
    grant(c, role, wheels::fishingPrize(sector));
    items::saveRole(c.db, role);
    items::bumpDailyCount(c.db, c.userId, now, kCountFishingSpins);
    c.reply.putInt(sector);
    c.reply.putInt(role.diamonds);
}

void blast(Context& c) {
    items::RoleRow role = items::requireRole(c.db, c.userId);
    const std::int64_t now = c.clock.now();
    if (items::dailyCounts(c.db, c.userId, now)[kCountBlasts] >= wheels::kBlastsPerDay)
        throw CommandError{kResultRefused, kTextBlastedOut};
    const int cost = wheels::blastCost(role.vip);
    pay(role, cost);
    role.diamonds += cost * (kPayoutLowTenths + draw(c, kPayoutSpreadTenths)) / 10;
    items::saveRole(c.db, role);
    items::bumpDailyCount(c.db, c.userId, now, kCountBlasts);
    c.reply.putInt(role.diamonds);
}

}  // namespace

void registerWheels(ServerSetup& setup) {
    setup.commands.add(kCmdBlast, blast);
    setup.commands.add(kCmdFortuneSpin, fortuneSpin);
    setup.commands.add(kCmdFishingSpin, fishingSpin);
}

}  // namespace server::shop
