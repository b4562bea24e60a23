// The arena's ladder and challenges, and the honour store that arena honour buys in.
#include "Classes/social/arena/ArenaRules.h"
#include "Classes/social/honour/HonorRules.h"
#include "server/battle/BattleArea.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/Catalogue.h"
#include "server/items/RoleStats.h"
#include "server/items/RoleStore.h"
#include "server/social/Townsfolk.h"
#include "server/social/arena/ArenaArea.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace server::arena {

namespace {

constexpr int kCmdList = 5101, kCmdBuy = 5104, kCmdChallenge = 5107;
constexpr int kCmdHonourList = 5108, kCmdHonourRefresh = 5109, kCmdHonourBuy = 5110;
constexpr int kResultRefused = 2;
// Positions in the daily counts of a role. They count what was used today, so challenges left are
// the daily allowance minus the count.
constexpr int kCountChallenges = 1, kCountHonourRefreshes = 5;
constexpr int kOpponents = 3;
constexpr int kHonourOfWin = 30, kHonourOfLoss = 10;
constexpr int kOffers = 6;
constexpr int kArenaOrder = 1;  // the hero's arena skill order

constexpr const char* kTextNoChallenges = "No arena challenges are left today.";
constexpr const char* kTextFullChallenges = "All of today's challenges are still there.";
constexpr const char* kTextNoDiamonds = "You do not have enough diamonds.";
constexpr const char* kTextNoOpponent = "That player is not in your arena.";
constexpr const char* kTextSelf = "You cannot challenge yourself.";
constexpr const char* kTextNoHonour = "You do not have enough honour.";
constexpr const char* kTextNoOffer = "That offer is no longer there.";
constexpr const char* kTextBagFull = "Your bag is full.";

// Being noreturn lets callers use a pointer or optional right after the check that refuses an
// empty one.
[[noreturn]] void refuse(const char* text) { throw CommandError{kResultRefused, text}; }

// The ladder of a server: made-up players take the first places the first time it is asked for.
void ensureLadder(Database& db, int server) {
    // One row is enough to tell that the ladder exists, so the made-up players are entered once
    // per server. This must not call arenaRank(), which itself calls here first.
    Statement any = db.prepare("SELECT 1 FROM arena_ranks WHERE server = ? LIMIT 1");
    any.bind(1, server);
    if (any.step()) return;
    const std::vector<std::int64_t> folk = social::townsfolk(db, server);
    // The strongest made-up players stand highest.
    std::vector<std::pair<int, std::int64_t>> byLevel;
    for (std::int64_t uid : folk)
        if (auto role = items::loadRole(db, uid)) byLevel.emplace_back(role->level, uid);
    // Highest level first, with equal levels kept in the order of townsfolk(). The levels 80, 77
    // and 74 take ranks 1, 2 and 3, and all thirty fill ranks 1 to 30.
    std::stable_sort(byLevel.begin(), byLevel.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    int rank = 1;
    for (const auto& [level, uid] : byLevel)
        db.prepare("INSERT INTO arena_ranks (uid, server, rank) VALUES (?, ?, ?)")
            .bind(1, uid)
            .bind(2, server)
            .bind(3, rank++)
            .run();
}

// Both ranks are read before either is written, as the second update needs the value that the
// first one overwrites. Between the two updates both players hold the same rank, which works
// because the table has no unique key on rank.
void swapRanks(Database& db, std::int64_t a, std::int64_t b) {
    const int ra = arenaRank(db, a), rb = arenaRank(db, b);
    db.prepare("UPDATE arena_ranks SET rank = ? WHERE uid = ?").bind(1, rb).bind(2, a).run();
    db.prepare("UPDATE arena_ranks SET rank = ? WHERE uid = ?").bind(1, ra).bind(2, b).run();
}

// Answers 0 for a place that nobody holds, which callers use as the end of the ladder.
std::int64_t playerAt(Database& db, int server, int rank) {
    Statement find = db.prepare("SELECT uid FROM arena_ranks WHERE server = ? AND rank = ?");
    find.bind(1, server).bind(2, rank);
    return find.step() ? find.int64(0) : 0;
}

// Three opponents a little above the player; each asking draws another three of the ten above.
void listOpponents(Context& c) {
    // This call also puts the player on the ladder, and creates the ladder if needed, so the
    // places looked up below exist.
    const int rank = arenaRank(c.db, c.userId);
    const int server = social::serverOfPlayer(c.db, c.userId);
    std::vector<int> places;
    // The ten places above the player, fewer near the top: rank 31 gives 21 to 30, rank 3 gives 1
    // and 2, rank 1 gives none.
    for (int r = std::max(1, rank - 10); r < rank; ++r) places.push_back(r);
    if (places.size() < static_cast<std::size_t>(kOpponents)) {
        // Near the top the list is filled from below until there are three or the ladder ends:
        // rank 3 adds place 4, rank 1 gets 2, 3 and 4.
        for (int r = rank + 1; places.size() < static_cast<std::size_t>(kOpponents) && playerAt(c.db, server, r); ++r)
            places.push_back(r);
    }
    // Shuffling and cutting to three makes the draw; sorting afterwards shows the chosen places
    // from the highest down.
    std::shuffle(places.begin(), places.end(), c.random);
    if (places.size() > static_cast<std::size_t>(kOpponents)) places.resize(kOpponents);
    std::sort(places.begin(), places.end());
    const auto counts = items::dailyCounts(c.db, c.userId, c.clock.now());
    c.reply.putInt(arena_rules::kDailyChallenges - counts[kCountChallenges]);
    c.reply.putInt(rank);
    c.reply.list(places, [&](int r) {
        const std::int64_t uid = playerAt(c.db, server, r);
        const items::RoleRow role = items::requireRole(c.db, uid);
        c.reply.putString(std::to_string(uid));
        c.reply.putString(role.name);
        c.reply.putInt(r);
        c.reply.putShort(static_cast<std::int16_t>(role.level));
        c.reply.putInt(role.profession);
        c.reply.putInt(role.klass);
        c.reply.putInt(role.sex);
        c.reply.putInt(powerOf(c.db, uid));
    });
}

void buyChallenge(Context& c) {
    items::RoleRow role = items::requireRole(c.db, c.userId);
    // A purchase works by lowering today's count of used challenges. With none used there is
    // nothing to lower, so the purchase is refused before diamonds are taken, and challenges
    // cannot be stored up beyond the daily allowance.
    if (items::dailyCounts(c.db, c.userId, c.clock.now())[kCountChallenges] <= 0) refuse(kTextFullChallenges);
    if (role.diamonds < arena_rules::kChallengePrice) refuse(kTextNoDiamonds);
    role.diamonds -= arena_rules::kChallengePrice;
    items::saveRole(c.db, role);
    items::lowerDailyCount(c.db, c.userId, c.clock.now(), kCountChallenges);
    c.reply.putInt(role.diamonds);
}

// Runs a whole challenge: checks, count, fight, honour, ranks and reply. Honour is earned by
// losing as well, 10 against 30 for a win.
void challenge(Context& c) {
    const auto target = parseId(c.request.getString("ToUserID"));
    const int server = social::serverOfPlayer(c.db, c.userId);
    if (!target || !items::hasRole(c.db, *target) || social::serverOfPlayer(c.db, *target) != server)
        refuse(kTextNoOpponent);
    if (*target == c.userId) refuse(kTextSelf);
    if (items::dailyCounts(c.db, c.userId, c.clock.now())[kCountChallenges] >= arena_rules::kDailyChallenges)
        refuse(kTextNoChallenges);
    // The two arenaRank calls in the comparison below may run in either order. Entering the target
    // here first settles it: with 30 on the ladder, a new target gets 31 and a new challenger 32,
    // so a win still moves the challenger up.
    arenaRank(c.db, *target);  // on the ladder before the fight
    // Counted before the fight, so a challenge is used up whether it is won or lost.
    items::bumpDailyCount(c.db, c.userId, c.clock.now(), kCountChallenges);

    std::vector<battle::Fighter> ours = battle::partyOf(c.db, c.userId, kArenaOrder);
    std::vector<battle::Fighter> theirs = battle::partyOf(c.db, *target, kArenaOrder);
    const battle::FightResult result = battle::fight(ours, theirs, c.random);
    items::RoleRow role = items::requireRole(c.db, c.userId);
    role.honour += result.attackersWon ? kHonourOfWin : kHonourOfLoss;
    items::saveRole(c.db, role);
    // Ranks move only when the winner stood lower: rank 12 beating rank 5 trades places with it,
    // while rank 5 beating rank 12 changes nothing. A lost challenge costs no rank.
    if (result.attackersWon && arenaRank(c.db, *target) < arenaRank(c.db, c.userId)) swapRanks(c.db, c.userId, *target);

    const items::RoleRow foe = items::requireRole(c.db, *target);
    Reply& r = c.reply;
    r.putShort(result.attackersWon ? 1 : 0);
    r.putInt(foe.profession);
    r.putInt(foe.klass);
    r.putInt(foe.sex);
    battle::putFight(r, ours, theirs, result.steps);
    r.putInt(0);  // no card
    r.putInt(0);
}

// ---- the honour store

// Articles of the catalogue that the store may offer, in catalogue order.
std::vector<const items::ItemType*> wares() {
    // The result points into the catalogue instead of copying it, so the pointers are good only as
    // long as the catalogue's entries stay in place. Equipment and articles without a name are
    // left out.
    std::vector<const items::ItemType*> out;
    for (const items::ItemType& t : items::itemTypes())
        if (t.type != items::kTypeEquipment && !t.name.empty()) out.push_back(&t);
    return out;
}

void drawOffers(Context& c) {
    // The old offers go first, sold ones included; the new rows reuse the same uid and idx, which
    // the primary key would otherwise reject.
    c.db.prepare("DELETE FROM honour_offers WHERE uid = ?").bind(1, c.userId).run();
    const std::vector<const items::ItemType*> pool = wares();
    // An empty pool would make the modulo below divide by zero. The player is then left with no
    // offers.
    if (pool.empty()) return;
    for (int i = 0; i < kOffers; ++i) {
        // Each slot is drawn on its own, so the same article may stand in several slots at
        // different prices.
        const items::ItemType* t = pool[static_cast<std::size_t>(c.random() % pool.size())];
        // The remainder is 0 to 8, so prices run from 20 to 100 honour in steps of 10.
        const int price = 20 + 10 * static_cast<int>(c.random() % 9);
        c.db.prepare("INSERT INTO honour_offers (uid, idx, item, price, sold) VALUES (?, ?, ?, ?, 0)")
            .bind(1, c.userId)
            .bind(2, i)
            .bind(3, t->id)
            .bind(4, price)
            .run();
    }
}

void honourList(Context& c) {
    Statement any = c.db.prepare("SELECT 1 FROM honour_offers WHERE uid = ? LIMIT 1");
    any.bind(1, c.userId);
    // Offers are drawn only when the player has no rows at all. Sold offers keep their rows, so
    // buying everything does not bring a free new set; that takes honourRefresh().
    if (!any.step()) drawOffers(c);
    struct Offer {
        int item, price, sold;
    };
    std::vector<Offer> offers;
    // Sorted by idx, so with the slots numbered from 0 the position in the reply is the ItemIndex
    // that honourBuy() expects.
    Statement list = c.db.prepare("SELECT item, price, sold FROM honour_offers WHERE uid = ? ORDER BY idx");
    list.bind(1, c.userId);
    while (list.step()) offers.push_back({list.integer(0), list.integer(1), list.integer(2)});
    c.reply.putInt(items::requireRole(c.db, c.userId).honour);
    c.reply.list(offers, [&](const Offer& o) {
        c.reply.putInt(o.sold);
        c.reply.putInt(o.item);
        c.reply.putInt(o.price);
    });
}

// Pays honour for a new set of offers. The price is taken from today's number of refreshes before
// this one is counted. The reply holds only the honour left, so the new offers have to be asked
// for with the list command.
void honourRefresh(Context& c) {
    items::RoleRow role = items::requireRole(c.db, c.userId);
    const int price =
        honor_rules::refreshPrice(items::dailyCounts(c.db, c.userId, c.clock.now())[kCountHonourRefreshes]);
    if (role.honour < price) refuse(kTextNoHonour);
    role.honour -= price;
    items::saveRole(c.db, role);
    items::bumpDailyCount(c.db, c.userId, c.clock.now(), kCountHonourRefreshes);
    drawOffers(c);
    c.reply.putInt(role.honour);
}

void honourBuy(Context& c) {
    const int index = c.request.getInt("ItemIndex");
    // Asking for sold = 0 makes a bought offer look the same as a missing one, so a slot can be
    // bought once per draw.
    Statement find = c.db.prepare("SELECT item, price FROM honour_offers WHERE uid = ? AND idx = ? AND sold = 0");
    find.bind(1, c.userId).bind(2, index);
    if (!find.step()) refuse(kTextNoOffer);
    const int item = find.integer(0), price = find.integer(1);
    items::RoleRow role = items::requireRole(c.db, c.userId);
    if (role.honour < price) refuse(kTextNoHonour);
    const items::ItemType* type = items::itemType(item);
    // An offer is kept in the database and may outlast its article in the catalogue, so the type
    // is checked again before it is used.
    if (!type) refuse(kTextNoOffer);
    const int bag = items::bagOf(*type);
    // Room is checked in the bag that this article belongs to, before honour is taken, so a full
    // bag costs nothing.
    if (items::bagCount(c.db, c.userId, bag) >= role.bagCapacity[static_cast<std::size_t>(bag)]) refuse(kTextBagFull);
    role.honour -= price;
    items::saveRole(c.db, role);
    items::ItemRow row;
    row.type = item;
    items::addItem(c.db, c.userId, row);
    // The row is marked and not deleted, which keeps the slot in the list and stops honourList()
    // from drawing a fresh set.
    c.db.prepare("UPDATE honour_offers SET sold = 1 WHERE uid = ? AND idx = ?").bind(1, c.userId).bind(2, index).run();
    c.reply.putInt(role.honour);
}

}  // namespace

// More than a lookup: a player without a rank is entered at the foot of its server's ladder. With
// ranks 1 to 30 taken, the next player gets 31, and asking again returns the rank stored then.
int arenaRank(Database& db, std::int64_t uid) {
    const int server = social::serverOfPlayer(db, uid);
    ensureLadder(db, server);
    Statement find = db.prepare("SELECT rank FROM arena_ranks WHERE uid = ?");
    find.bind(1, uid);
    if (find.step()) return find.integer(0);
    Statement last = db.prepare("SELECT COALESCE(MAX(rank), 0) FROM arena_ranks WHERE server = ?");
    last.bind(1, server);
    const int rank = last.step() ? last.integer(0) + 1 : 1;
    db.prepare("INSERT INTO arena_ranks (uid, server, rank) VALUES (?, ?, ?)")
        .bind(1, uid)
        .bind(2, server)
        .bind(3, rank)
        .run();
    return rank;
}

// Worked out afresh from the role and the gear worn by its hero, so changes to either show at
// once. Only the hero's own sheet counts, not the rest of the party.
int powerOf(Database& db, std::int64_t uid) {
    const items::RoleRow role = items::requireRole(db, uid);
    return items::combatSheet(role.profession, role.level, role.klass,
                              items::wornItems(db, uid, items::heroGeneralId(role.profession)))
        .power;
}

// Ranks are keyed by uid alone, so a player stands on one ladder; offers are keyed by uid and
// slot, which lets each player have a store of its own.
void registerArenaArea(ServerSetup& setup) {
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS arena_ranks (uid INTEGER PRIMARY KEY, server INTEGER NOT NULL, "
        "rank INTEGER NOT NULL)");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS honour_offers (uid INTEGER NOT NULL, idx INTEGER NOT NULL, item INTEGER NOT NULL, "
        "price INTEGER NOT NULL, sold INTEGER NOT NULL, PRIMARY KEY (uid, idx))");
    setup.commands.add(kCmdList, listOpponents);
    setup.commands.add(kCmdBuy, buyChallenge);
    setup.commands.add(kCmdChallenge, challenge);
    setup.commands.add(kCmdHonourList, honourList);
    setup.commands.add(kCmdHonourRefresh, honourRefresh);
    setup.commands.add(kCmdHonourBuy, honourBuy);
}

}  // namespace server::arena
