#pragma once
// The events' state of a role: when its events started, its recharges by day, and what it has claimed (festival
// rewards and gift packs share one table: their ids never meet).
#include "server/core/Clock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace server {
class Database;
}
namespace server::items {
struct RoleRow;
}

namespace server::shop {

inline std::int64_t dayOf(std::int64_t seconds) { return seconds / kSecondsPerDay; }
// How long the events of a role's first days run.
inline constexpr std::int64_t kFirstThreeDaysSeconds = 3 * kSecondsPerDay;
inline constexpr std::int64_t kSevenDaysSeconds = 7 * kSecondsPerDay;

inline constexpr std::int64_t kNotStarted = -1;

struct EventRole {
    std::int64_t started = 0;  // the first visit: the first three days and the seven days count from here
    int payStreak = 0;         // days recharged in a row, up to the last one
    int bestStreak = 0;
    std::int64_t lastPayDay = -1;
    int payToday = 0;      // recharged on lastPayDay
    bool veteran = false;  // prepared as a veteran, not visited yet
};

// The role's row; made, or started, at the first visit.
EventRole eventRole(Database& db, std::int64_t uid, std::int64_t now);
void saveEventRole(Database& db, std::int64_t uid, const EventRole& role);

struct Claim {
    int times = 0;
    std::int64_t lastDay = -1;
};
Claim claim(Database& db, std::int64_t uid, int id);
void addClaim(Database& db, std::int64_t uid, int id, std::int64_t now);

// Today's recharge, 0 when the last recharge was on another day.
int payToday(const EventRole& role, std::int64_t now);

// The end of the week of `now` (Sunday 23:59:59), as the activity list gives times.
std::int64_t endOfWeek(std::int64_t now);

// One reward: an item type and a count; type 1 stands for diamonds.
struct Reward {
    int type = 0;
    int count = 0;
};
inline constexpr int kRewardDiamonds = 1;

// What a handout gave, for the replies that list it.
struct Given {
    int type = 0;
    int count = 0;
    int quality = 1;
};

// Adds coins, diamonds and items to the role (saved) and returns the items given. An item the catalogue lacks is a
// server error: the tables and the catalogue must agree.
std::vector<Given> hand(Database& db, items::RoleRow& role, int coins, int diamonds, const std::vector<Reward>& items);

// The rows of a reward table (ContinuePay, FirstThree, NewServer), in id order: their items and counts, items above
// 9000000 made the profession's own where the table says so.
std::vector<std::vector<Reward>> rewardRows(const std::string& table, int itemColumns, int profession,
                                            bool byProfession);
std::vector<int> rowIds(const std::string& table);

}  // namespace server::shop
