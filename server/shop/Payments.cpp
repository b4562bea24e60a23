/*
 * Turns a purchase reported by the platform into diamonds, VIP level and card days on a player's
 * role. The request is checked first, then the payer is looked up and must have a live session,
 * and then the order id is searched among the payments already made. A new order is priced from
 * the server's own list, saved to the role, passed on to the events and finally written to the
 * payments table. That table is the memory that lets a repeated order be answered with the amount
 * credited the first time.
 */
#include "server/shop/Payments.h"

#include "Classes/shop/events/EventWire.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Log.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/core/Sessions.h"
#include "server/items/RoleStore.h"
#include "server/shop/EventStore.h"
#include "server/shop/EventsArea.h"

#include <algorithm>
#include <optional>

namespace server::shop {

namespace {

constexpr int kMonthCardPack = 0;
constexpr std::size_t kShortestOrder = 16, kLongestOrder = 64;
constexpr const char* kTextNoPayer = "Nobody is logged in on that server to receive the purchase.";
constexpr const char* kTextBadPack = "There is no such pack.";
constexpr const char* kTextBadOrder = "That order belongs to another purchase.";

// Accepts 16 to 64 ASCII letters, digits and hyphens, so a 36-character UUID passes. An empty
// order fails on its length.
bool isOrderId(const std::string& order) {
    if (order.size() < kShortestOrder || order.size() > kLongestOrder) return false;
    return std::all_of(order.begin(), order.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// The player that the account plays on the server: a platform account first, else a game account of that name.
std::optional<std::int64_t> payer(Database& db, const std::string& account, int serial) {
    // Both halves of the union use ?1, so binding the name once serves both. The join keeps only
    // accounts that have a player on this server: if the name exists in both tables, the platform
    // account wins by rank, but a platform account without a player here gives way to the game
    // account.
    Statement find = db.prepare(
        "SELECT players.uid FROM players JOIN (SELECT account, 0 AS rank FROM platform_accounts WHERE name = ?1 "
        "UNION ALL SELECT account, 1 AS rank FROM game_accounts WHERE name = ?1) AS named "
        "ON players.account = named.account WHERE players.server = ?2 ORDER BY named.rank LIMIT 1");
    find.bind(1, account).bind(2, serial);
    if (!find.step()) return std::nullopt;
    return find.int64(0);
}

// What the recharge window promises, from the same state that the activity list reports: no recharge yet (first
// pay 0), or the triple-bonus event listed with none of its bonuses used yet.
bool bonusPromised(Database& db, const items::RoleRow& role) {
    // A role that has never recharged is promised the bonus whatever its claims say. After that, a
    // single used triple bonus ends the promise for all the packs.
    if (role.payTotal == 0) return true;
    for (int k = 0; k < events::kTripleBonusCount; ++k)
        if (claim(db, role.uid, events::kFestivalTripleBonus + k).times > 0) return false;
    return true;
}

// A new order and a repeat share this layout. A repeat reports the amount credited back then,
// beside the role's present totals.
void answer(Context& c, const items::RoleRow& role, int credited) {
    c.reply.putInt(credited);
    c.reply.putInt(role.diamonds);
    c.reply.putInt(role.vip);
    c.reply.putInt(role.monthCardDays);
}

void pay(Context& c) {
    const std::string account = c.request.getString(kFieldAccount);
    const int serial = c.request.getInt(kFieldServer);
    const int pack = c.request.getInt(kFieldPack);
    // The card flag counts only together with pack 0 and is ignored for other packs. A request
    // without the field is an ordinary purchase.
    const bool card = c.request.getInt(kFieldCard, 0) == 1 && pack == kMonthCardPack;
    const std::string order = c.request.getString(kFieldOrder);
    if (!isOrderId(order)) throw CommandError{kResultBadRequest, kTextBadRequest};
    if (pack < 0 || pack >= ::shop::kPacks) throw CommandError{kResultBadRequest, kTextBadPack};

    const std::optional<std::int64_t> uid = payer(c.db, account, serial);
    // The empty check must stay first, since the later tests dereference uid. A repeated order has
    // to pass here too, so it also needs a live session.
    if (!uid || !c.sessions.live(*uid) || !items::hasRole(c.db, *uid)) throw CommandError{kResultNoPayer, kTextNoPayer};
    items::RoleRow role = items::requireRole(c.db, *uid);

    Statement done = c.db.prepare("SELECT uid, diamonds FROM payments WHERE order_id = ?");
    done.bind(1, order);
    if (done.step()) {
        // An order id belongs to the player it was first credited to; for anyone else it is
        // refused rather than answered as a repeat.
        if (done.int64(0) != *uid) throw CommandError{kResultBadOrder, kTextBadOrder};
        answer(c, role, done.integer(1));  // a repeat: credited once already
        return;
    }

    ::shop::PriceList list;
    ::shop::readPriceList(::shop::kStandardPriceList, list);
    // The promise has to be read before payTotal is raised below and before recordRecharge runs,
    // as both change what it depends on. Read later, a first purchase would no longer look like
    // one.
    const Credit credit = creditFor(list, pack, card, bonusPromised(c.db, role));
    role.diamonds += credit.diamonds;
    role.payTotal += credit.recharged;
    role.monthCardDays += credit.cardDays;
    // The maximum keeps a role whose VIP level is already above what its recharges give from being
    // lowered by a purchase.
    role.vip = std::max(role.vip, ::shop::vipLevelFor(role.payTotal));
    items::saveRole(c.db, role);
    const std::int64_t now = c.clock.now();
    recordRecharge(c.db, *uid, now, credit.recharged, pack);
    // The stored diamonds are what a repeat of this order will be told. The order id is the
    // primary key, so a second row for it cannot be inserted.
    c.db.prepare("INSERT INTO payments (order_id, uid, pack, diamonds, at) VALUES (?, ?, ?, ?, ?)")
        .bind(1, order)
        .bind(2, *uid)
        .bind(3, pack)
        .bind(4, credit.diamonds)
        .bind(5, now)
        .run();
    log::line("pack {} credited to player {}: {} diamonds", pack, *uid, credit.diamonds);
    answer(c, role, credit.diamonds);
}

}  // namespace

// For a pack of 100 diamonds with a bonus of 10, the promise gives 100 + 200 = 300, and without it
// 110; both count 100 as recharged. As the monthly card the same pack would give no diamonds at
// once, 100 recharged and 30 days. A pack outside the list credits nothing.
Credit creditFor(const ::shop::PriceList& list, int pack, bool monthCard, bool bonusPromised) {
    if (pack < 0 || pack >= ::shop::kPacks) return {};
    const auto k = static_cast<std::size_t>(pack);
    const int diamonds = list.diamonds[k];
    if (monthCard && pack == kMonthCardPack) return {0, diamonds, kMonthCardDays};
    return {diamonds + (bonusPromised ? 2 * diamonds : list.bonuses[k]), diamonds, 0};
}

void registerPayments(ServerSetup& setup) {
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS payments (order_id TEXT PRIMARY KEY, uid INTEGER NOT NULL, pack INTEGER NOT NULL, "
        "diamonds INTEGER NOT NULL, at INTEGER NOT NULL)");
    setup.commands.add(kPaymentCommand, pay, Access::Open);
}

}  // namespace server::shop
