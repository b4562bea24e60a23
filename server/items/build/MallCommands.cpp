// The mall: a stall of eight offers kept for each role (7002), bought one at a time (7005; a bought offer stays on
// the list, marked sold) and replaced by a fresh stall for diamonds (7007), at the price the window shows; a stall
// that is sold out is replaced for nothing. The stall restocks by itself at 00:00, 06:00, 12:00 and 18:00.
#include "Classes/items/ItemRecords.h"
#include "Classes/items/ItemWire.h"
#include "Classes/shop/ShopRules.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/Catalogue.h"
#include "server/items/ItemsArea.h"
#include "server/items/RoleStore.h"
#include "server/shop/EventsArea.h"

#include <algorithm>
#include <random>
#include <vector>

namespace server::items {

namespace {

constexpr int kResultNoCoins = 4;
constexpr int kResultNoDiamonds = 5;
constexpr int kResultSold = 18;
constexpr const char* kTextNoCoins = "You do not have enough coins.";
constexpr const char* kTextNoDiamonds = "You do not have enough diamonds.";
constexpr const char* kTextSold = "That offer is sold out.";
constexpr int kStallSize = 8;
constexpr int kCountMallRefreshes = 3;  // the day's counter of paid refreshes
constexpr int kFullPrice = 100;         // percent charged
// 21600 seconds, which cuts a day into four equal periods: second 21599 lies in period 0 and
// second 21600 in period 1.
constexpr std::int64_t kRestockSeconds = 6 * 3600;

// What the stall draws from: an article, how many, and its price in coins or diamonds (one of the two).
struct Ware {
    int type;
    int count;
    int coins;
    int diamonds;
};
// A price is for the whole lot: {3000101, 3, 12000, 0} is three pieces for 12000 coins before the
// discount. buy() charges diamonds when that price is above 0 and coins otherwise, so a row with
// both would charge no coins. The table needs at least kStallSize rows, since newStall() takes
// that many different ones.
constexpr Ware kWares[] = {
    {3000101, 3, 12000, 0},  {3000201, 3, 12000, 0}, {3000301, 3, 12000, 0}, {3000401, 3, 12000, 0},
    {3000103, 1, 0, 60},     {3000203, 1, 0, 60},    {3000303, 1, 0, 60},    {3000403, 1, 0, 60},
    {1100008, 50, 20000, 0}, {1100009, 1, 0, 80},    {1100010, 1, 0, 160},   {1100011, 1, 0, 320},
    {1100015, 5, 8000, 0},   {1100016, 2, 0, 40},    {1100017, 1, 0, 90},    {1100020, 2, 0, 50},
    {1100001, 2, 15000, 0},  {1100002, 1, 0, 120},
};
// Drawn evenly by position, so 100 standing here twice makes the full price come up in 2 of 5
// draws and each other rate in 1 of 5.
constexpr int kDiscounts[] = {100, 100, 90, 80, 50};

// stall() fills this by position, so the members must keep the order of the columns in its SELECT.
struct Offer {
    int slot = 0;
    bool sold = false;
    int type = 0;
    int discount = kFullPrice;
    int coins = 0;
    int diamonds = 0;
    int count = 1;
};

int pick(std::mt19937_64& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// The quarter of the day that a time lies in: a stall drawn in an earlier quarter has been restocked since.
std::int64_t restockOf(std::int64_t seconds) { return seconds / kRestockSeconds; }

// Replaces the whole stall and stamps it with the present time. stall() compares that stamp, so
// offers written without it could be thrown away at the next call.
void newStall(Context& c) {
    c.db.prepare("DELETE FROM mall_offers WHERE uid = ?").bind(1, c.userId).run();
    c.db.prepare("INSERT OR REPLACE INTO mall_stalls (uid, drawn) VALUES (?, ?)")
        .bind(1, c.userId)
        .bind(2, c.clock.now())
        .run();
    std::vector<int> wares(std::size(kWares));
    for (std::size_t i = 0; i < wares.size(); ++i) wares[i] = static_cast<int>(i);
    // Shuffling the indices and taking the first eight gives eight different wares; a separate
    // draw for each slot could repeat one.
    std::shuffle(wares.begin(), wares.end(), c.random);
    for (int slot = 0; slot < kStallSize; ++slot) {
        const Ware& ware = kWares[wares[static_cast<std::size_t>(slot)]];
        // The ware's type, prices and count are copied into the row, so a stall already drawn
        // keeps its terms if kWares changes.
        c.db.prepare(
                "INSERT INTO mall_offers (uid, slot, sold, type, discount, coins, diamonds, count) "
                "VALUES (?, ?, 0, ?, ?, ?, ?, ?)")
            .bind(1, c.userId)
            .bind(2, slot)
            .bind(3, ware.type)
            .bind(4, kDiscounts[pick(c.random, 0, static_cast<int>(std::size(kDiscounts)) - 1)])
            .bind(5, ware.coins)
            .bind(6, ware.diamonds)
            .bind(7, ware.count)
            .run();
    }
}

// Returns the offers in slot order, after restocking if that is due. Listing, buying and
// refreshing all read the stall through here, so they agree on when it has expired.
std::vector<Offer> stall(Context& c) {
    const auto read = [&] {
        std::vector<Offer> offers;
        Statement query = c.db.prepare(
            "SELECT slot, sold, type, discount, coins, diamonds, count FROM mall_offers WHERE uid = ? ORDER BY slot");
        query.bind(1, c.userId);
        while (query.step()) {
            offers.push_back({query.integer(0), query.integer(1) != 0, query.integer(2), query.integer(3),
                              query.integer(4), query.integer(5), query.integer(6)});
        }
        return offers;
    };
    std::vector<Offer> offers = read();
    // Stays true when the player has no row in mall_stalls, which makes the first look draw a
    // stall.
    bool stale = true;
    {
        Statement drawn = c.db.prepare("SELECT drawn FROM mall_stalls WHERE uid = ?");
        drawn.bind(1, c.userId);
        // Periods are compared, not ages: a stall drawn at 05:59 is stale a minute later, while
        // one drawn at 06:00 lasts until noon.
        if (drawn.step()) stale = restockOf(drawn.int64(0)) != restockOf(c.clock.now());
    }
    if (offers.empty() || stale) {
        newStall(c);
        offers = read();
    }
    return offers;
}

void listMall(Context& c) {
    const RoleRow role = requireRole(c.db, c.userId);
    c.reply.putInt(role.coins);
    c.reply.putInt(role.diamonds);
    c.reply.list(stall(c), [&](const Offer& offer) {
        const ItemType* type = itemType(offer.type);
        c.reply.putInt(offer.sold ? 1 : 0);
        c.reply.putInt(offer.type);
        // The discount goes out beside the full prices, and buy() applies it to the same stored
        // numbers.
        c.reply.putInt(offer.discount);
        c.reply.putInt(offer.coins);
        c.reply.putInt(offer.diamonds);
        // 2 marks equipment and 1 anything else, a type unknown to the catalogue included.
        c.reply.putInt(type && bagOf(*type) == kBagEquip ? 2 : 1);
        c.reply.putInt(offer.count);
    });
}

void buy(Context& c) {
    const int index = c.request.getInt(::items::kFieldMallIndex);
    RoleRow role = requireRole(c.db, c.userId);
    const std::vector<Offer> offers = stall(c);
    // newStall() numbers the slots from 0 without gaps and stall() sorts by them, so the index in
    // the request is the place in this list.
    if (index < 0 || index >= static_cast<int>(offers.size())) throw CommandError{kResultBadRequest, kTextBadRequest};
    const Offer& offer = offers[static_cast<std::size_t>(index)];
    if (offer.sold) throw CommandError{kResultSold, kTextSold};
    // The price as the window works it out: what is shown is what is charged.
    if (offer.diamonds > 0) {
        const int price = ::shop::discountedPrice(offer.diamonds, offer.discount);
        if (role.diamonds < price) throw CommandError{kResultNoDiamonds, kTextNoDiamonds};
        role.diamonds -= price;
    } else {
        const int price = ::shop::discountedPrice(offer.coins, offer.discount);
        if (role.coins < price) throw CommandError{kResultNoCoins, kTextNoCoins};
        role.coins -= price;
    }
    ItemRow item;
    item.type = offer.type;
    item.count = offer.count;
    addItem(c.db, c.userId, item);
    // The row is marked and not deleted: the list keeps its eight places, and refreshMall() reads
    // the marks to see whether the stall is sold out.
    c.db.prepare("UPDATE mall_offers SET sold = 1 WHERE uid = ? AND slot = ?")
        .bind(1, c.userId)
        .bind(2, offer.slot)
        .run();
    saveRole(c.db, role);
    c.reply.putInt(role.coins);
    c.reply.putInt(role.diamonds);
    c.reply.putInt(0);  // no free order
}

void refreshMall(Context& c) {
    RoleRow role = requireRole(c.db, c.userId);
    const std::vector<Offer> offers = stall(c);
    const bool soldOut = std::all_of(offers.begin(), offers.end(), [](const Offer& o) { return o.sold; });
    if (!soldOut) {
        // One time serves the count, the cost and the bump, so a midnight passing in between
        // cannot split them over two days.
        const std::int64_t now = c.clock.now();
        const int made = dailyCounts(c.db, c.userId, now)[kCountMallRefreshes];
        // The cost depends on the paid refreshes already made today, 0 for the first. Replacing a
        // sold-out stall skips this block and so does not raise that count.
        const int cost = ::shop::mallRefreshCost(made, shop::sevenDaysRunning(c.db, c.userId, now));
        if (role.diamonds < cost) throw CommandError{kResultNoDiamonds, kTextNoDiamonds};
        role.diamonds -= cost;
        saveRole(c.db, role);
        bumpDailyCount(c.db, c.userId, now, kCountMallRefreshes);
    }
    newStall(c);
    c.reply.putInt(role.diamonds);
}

}  // namespace

void addMallSchema(std::vector<std::string>& schema) {
    schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS mall_offers (uid INTEGER NOT NULL, slot INTEGER NOT NULL, sold INTEGER NOT NULL, "
        "type INTEGER NOT NULL, discount INTEGER NOT NULL, coins INTEGER NOT NULL, diamonds INTEGER NOT NULL, "
        "count INTEGER NOT NULL, PRIMARY KEY (uid, slot))");
    schema.emplace_back("CREATE TABLE IF NOT EXISTS mall_stalls (uid INTEGER PRIMARY KEY, drawn INTEGER NOT NULL)");
}

void registerMallCommands(CommandTable& commands) {
    // A prepared role finds a fresh stall.
    setPresetHook("mall", [](Database& db, const RoleRow& role, RolePreset) {
        db.prepare("DELETE FROM mall_offers WHERE uid = ?").bind(1, role.uid).run();
        // Losing either row would make stall() draw anew; deleting both leaves nothing of the
        // replaced role's mall.
        db.prepare("DELETE FROM mall_stalls WHERE uid = ?").bind(1, role.uid).run();
    });
    commands.add(::items::kCmdMallList, listMall);
    commands.add(::items::kCmdMallBuy, buy);
    commands.add(::items::kCmdMallRefresh, refreshMall);
}

}  // namespace server::items
