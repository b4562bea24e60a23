/*
 * Stores when a role's events began, its recharges by day and its claims, and hands out rewards.
 * The state is loaded as a whole, changed in memory and written back as a whole. Days are whole
 * numbers counted from 1970, so "today" and "yesterday" are plain comparisons. Claims are only
 * counted here; whether one is allowed is for the caller to check before addClaim and hand. Reward
 * tables are read in id order, and callers use the position in that order to match a festival id
 * to its row.
 */
#include "server/shop/EventStore.h"

#include "Classes/shop/events/EventWire.h"
#include "server/core/Database.h"
#include "server/core/Request.h"
#include "server/items/Catalogue.h"
#include "server/items/RoleStore.h"
#include "server/shop/EventsArea.h"
#include "server/tables/GameTables.h"

#include <algorithm>
#include <map>

namespace server::shop {

namespace {

constexpr int kTriplePacks = events::kTripleBonusCount;
constexpr int kRechargedQuality = 3;  // equipment handed out by an event is blue
constexpr int kDaysPerWeek = 7;
constexpr int kThursday = 3;  // 1970-01-01, counted from Monday = 0

// A prepared veteran has recharged on this many days in a row, and this much on the day of its first visit.
constexpr int kVeteranPayDays = 3;
// Enough for both of the day's daily-pay gifts, the second of which asks for 300.
constexpr int kVeteranPayToday = 300;

}  // namespace

void addEventSchema(std::vector<std::string>& schema) {
    schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS event_roles (uid INTEGER PRIMARY KEY, started INTEGER NOT NULL, "
        "pay_streak INTEGER NOT NULL, best_streak INTEGER NOT NULL, last_pay_day INTEGER NOT NULL, "
        "pay_today INTEGER NOT NULL, veteran INTEGER NOT NULL DEFAULT 0)");
    schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS event_claims (uid INTEGER NOT NULL, id INTEGER NOT NULL, times INTEGER NOT NULL, "
        "last_day INTEGER NOT NULL, PRIMARY KEY (uid, id))");
}

// A read that can write. A missing row and a row prepared with kNotStarted both count as a first
// visit: the events start now and the row is saved. Later calls return the stored row unchanged.
EventRole eventRole(Database& db, std::int64_t uid, std::int64_t now) {
    Statement query = db.prepare(
        "SELECT started, pay_streak, best_streak, last_pay_day, pay_today, veteran FROM event_roles WHERE uid = ?");
    query.bind(1, uid);
    EventRole role;
    role.started = kNotStarted;
    if (query.step()) {
        role.started = query.int64(0);
        role.payStreak = query.integer(1);
        role.bestStreak = query.integer(2);
        role.lastPayDay = query.int64(3);
        role.payToday = query.integer(4);
        role.veteran = query.integer(5) != 0;
    }
    if (role.started != kNotStarted) return role;
    role.started = now;
    if (role.veteran) {
        // With today as the last pay day, a recharge tomorrow carries the streak on to 4. The flag
        // is cleared so that this happens once.
        role.payStreak = role.bestStreak = kVeteranPayDays;
        role.lastPayDay = dayOf(now);
        role.payToday = kVeteranPayToday;
        role.veteran = false;
    }
    saveEventRole(db, uid, role);
    return role;
}

// Replaces the whole row, so pass a state loaded by eventRole with its changes made, not one
// filled in part.
void saveEventRole(Database& db, std::int64_t uid, const EventRole& role) {
    db.prepare(
          "INSERT OR REPLACE INTO event_roles (uid, started, pay_streak, best_streak, last_pay_day, pay_today, "
          "veteran) VALUES (?, ?, ?, ?, ?, ?, ?)")
        .bind(1, uid)
        .bind(2, role.started)
        .bind(3, role.payStreak)
        .bind(4, role.bestStreak)
        .bind(5, role.lastPayDay)
        .bind(6, role.payToday)
        .bind(7, role.veteran ? 1 : 0)
        .run();
}

Claim claim(Database& db, std::int64_t uid, int id) {
    Statement query = db.prepare("SELECT times, last_day FROM event_claims WHERE uid = ? AND id = ?");
    query.bind(1, uid).bind(2, id);
    // Without a row the defaults stand: 0 times and day -1, which is before any real day.
    Claim found;
    if (query.step()) {
        found.times = query.integer(0);
        found.lastDay = query.int64(1);
    }
    return found;
}

// The first claim makes the row; later ones raise the count and move the day, found by the key
// (uid, id). Nothing is refused here.
void addClaim(Database& db, std::int64_t uid, int id, std::int64_t now) {
    db.prepare(
          "INSERT INTO event_claims (uid, id, times, last_day) VALUES (?, ?, 1, ?) "
          "ON CONFLICT (uid, id) DO UPDATE SET times = times + 1, last_day = excluded.last_day")
        .bind(1, uid)
        .bind(2, id)
        .bind(3, dayOf(now))
        .run();
}

int payToday(const EventRole& role, std::int64_t now) { return role.lastPayDay == dayOf(now) ? role.payToday : 0; }

std::int64_t endOfWeek(std::int64_t now) {
    const std::int64_t day = dayOf(now);
    // Day 0 was a Thursday: (0 + 3) % 7 = 3, so 6 - 3 = 3 days remain and the result is the last
    // second of day 3, a Sunday.
    const std::int64_t weekday = (day + kThursday) % kDaysPerWeek;
    return (day + (kDaysPerWeek - 1 - weekday)) * kSecondsPerDay + kSecondsPerDay - 1;
}

// Changes the caller's role in place and saves it once, at the end. Negative diamonds are a price;
// the balance is not checked here, so the caller must have done so.
std::vector<Given> hand(Database& db, items::RoleRow& role, int coins, int diamonds, const std::vector<Reward>& items) {
    role.coins += coins;
    role.diamonds += diamonds;
    std::vector<Given> given;
    for (const Reward& reward : items) {
        if (reward.count <= 0) continue;
        // Diamonds go onto the balance and are left out of the returned list.
        if (reward.type == kRewardDiamonds) {
            role.diamonds += reward.count;
            continue;
        }
        const items::ItemType* type = items::itemType(reward.type);
        if (!type) throw CommandError{kResultServerError, "A reward names an item that does not exist."};
        const bool equipment = type->type == items::kTypeEquipment;
        items::ItemRow item;
        item.type = reward.type;
        item.quality = equipment ? kRechargedQuality : 1;
        // Equipment does not stack: each piece is an item of its own.
        for (int i = 0; i < (equipment ? reward.count : 1); ++i) {
            // Two pieces of equipment become two items of count 1; five of anything else become
            // one item of count 5. The returned list has one entry for the reward either way.
            item.count = equipment ? 1 : reward.count;
            items::addItem(db, role.uid, item);
        }
        given.push_back(Given{reward.type, reward.count, item.quality});
    }
    items::saveRole(db, role);
    return given;
}

std::vector<int> rowIds(const std::string& name) {
    const tables::Table& t = tables::table(name);
    const int id = t.column("id");
    std::vector<int> ids;
    for (std::size_t row = 0; row < t.size(); ++row) ids.push_back(static_cast<int>(t.integer(row, id)));
    // Sorted to match the order of rewardRows, so that one index serves both.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<std::vector<Reward>> rewardRows(const std::string& name, int itemColumns, int profession,
                                            bool byProfession) {
    const tables::Table& t = tables::table(name);
    const int idColumn = t.column("id");
    // The map puts the rows in id order whatever their order in the table; if an id appears twice,
    // the later row stands.
    std::map<long long, std::vector<Reward>> byId;
    for (std::size_t row = 0; row < t.size(); ++row) {
        std::vector<Reward> rewards;
        for (int i = 1; i <= itemColumns; ++i) {
            int item = static_cast<int>(t.integer(row, t.column("item" + std::to_string(i))));
            const int count = static_cast<int>(t.integer(row, t.column("num" + std::to_string(i))));
            if (byProfession) item = events::professionItem(item, profession);
            // An empty slot has item 0 and is dropped. A row with no items still keeps its place,
            // or the indexes after it would shift.
            if (item != 0) rewards.push_back(Reward{item, count});
        }
        byId[t.integer(row, idColumn)] = std::move(rewards);
    }
    std::vector<std::vector<Reward>> rows;
    rows.reserve(byId.size());
    for (auto& [id, rewards] : byId) rows.push_back(std::move(rewards));
    return rows;
}

void recordRecharge(Database& db, std::int64_t uid, std::int64_t now, int amount, int pack) {
    EventRole role = eventRole(db, uid, now);
    const std::int64_t today = dayOf(now);
    // Only the first recharge of a day moves the streak. After a streak of 2 ending on day 10, a
    // recharge on day 11 makes it 3, while one on day 13 starts again at 1. The streak must be
    // worked out before lastPayDay is overwritten.
    if (role.lastPayDay != today) {
        role.payStreak = role.lastPayDay == today - 1 ? role.payStreak + 1 : 1;
        role.payToday = 0;
        role.lastPayDay = today;
    }
    role.payToday += amount;
    role.bestStreak = std::max(role.bestStreak, role.payStreak);
    saveEventRole(db, uid, role);
    // Packs count from 1, so pack 1 uses the first bonus id. Another pack number still counts as a
    // recharge but uses no bonus, and a bonus already used is not counted again.
    if (pack >= 1 && pack <= kTriplePacks) {
        const int bonus = events::kFestivalTripleBonus + pack - 1;
        if (claim(db, uid, bonus).times == 0) addClaim(db, uid, bonus, now);
    }
}

}  // namespace server::shop
