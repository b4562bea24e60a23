// The peak levels (1040, 1041, 1042): the points a hero of level 100 or more has put into the four categories. The
// peak level itself is the role's; the points are kept here.
#include "Classes/items/PeakRules.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/ItemsArea.h"
#include "server/items/RoleStore.h"

namespace server::items {

namespace {

// Only addPoint checks this level; reading the peak state and taking points back ask for none.
constexpr int kPeakOpenLevel = 100;
constexpr int kResultPeakClosed = 7;
constexpr int kResultNoFreePoint = 8;
constexpr int kResultCategoryFull = 9;
constexpr int kResultPeakNoDiamonds = 10;

// Replaces the whole row, since uid is the primary key, so the caller must pass all four counts
// and not just the changed one.
void savePoints(Database& db, std::int64_t uid, const PeakPoints& points) {
    db.prepare("INSERT OR REPLACE INTO peak_points (uid, damage, hit_points, critical, armour) VALUES (?, ?, ?, ?, ?)")
        .bind(1, uid)
        .bind(2, points[0])
        .bind(3, points[1])
        .bind(4, points[2])
        .bind(5, points[3])
        .run();
}

int spent(const PeakPoints& points) {
    int sum = 0;
    for (int p : points) sum += p;
    return sum;
}

// Sends the peak level and then the four counts in the order in which they are stored: damage, hit
// points, critical, armour.
void putPeak(Reply& reply, const RoleRow& role, const PeakPoints& points) {
    reply.putInt(role.peakLevel);
    for (int p : points) reply.putInt(p);
}

void peakLevel(Context& c) {
    const RoleRow role = requireRole(c.db, c.userId);
    putPeak(c.reply, role, peakPoints(c.db, c.userId));
}

// Spends one point. All checks come before the first write, so a refused request leaves the stored
// counts as they were.
void addPoint(Context& c) {
    const int category = c.request.getInt(::peak::kFieldIndex);
    if (!::peak::isCategory(category)) throw CommandError{kResultBadRequest, kTextBadRequest};
    const RoleRow role = requireRole(c.db, c.userId);
    if (role.level < kPeakOpenLevel) throw CommandError{kResultPeakClosed, "Peak levels open to heroes of level 100."};
    PeakPoints points = peakPoints(c.db, c.userId);
    // The role's peak level is the budget for all four categories together: at peak level 12 with
    // 3, 2, 1 and 0 points, 6 are spent and 6 more may follow.
    if (spent(points) >= role.peakLevel) throw CommandError{kResultNoFreePoint, "You have no peak point to spend."};
    // A reference into the array, so that the increment below changes the set that savePoints
    // writes.
    int& count = points[static_cast<std::size_t>(category)];
    if (count >= ::peak::kPointsPerCategoryMax)
        throw CommandError{kResultCategoryFull, "That category holds all the points it can."};
    ++count;
    savePoints(c.db, c.userId, points);
}

// Takes every point back for diamonds and replies with the diamonds left. The cost depends on the
// points, so it is worked out before they are cleared.
void resetPoints(Context& c) {
    RoleRow role = requireRole(c.db, c.userId);
    const PeakPoints points = peakPoints(c.db, c.userId);
    const int cost = ::peak::resetCost(points);
    if (role.diamonds < cost)
        throw CommandError{kResultPeakNoDiamonds, "Taking the points back costs more diamonds than you have."};
    role.diamonds -= cost;
    saveRole(c.db, role);
    // This stores a row of zeros; peakPoints gives the same result for it as for no row at all.
    savePoints(c.db, c.userId, PeakPoints{});
    c.reply.putInt(role.diamonds);
}

}  // namespace

void addPeakSchema(std::vector<std::string>& schema) {
    schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS peak_points (uid INTEGER PRIMARY KEY, damage INTEGER NOT NULL, "
        "hit_points INTEGER NOT NULL, critical INTEGER NOT NULL, armour INTEGER NOT NULL)");
}

PeakPoints peakPoints(Database& db, std::int64_t uid) {
    Statement query = db.prepare("SELECT damage, hit_points, critical, armour FROM peak_points WHERE uid = ?");
    query.bind(1, uid);
    // Zeroed first, so a user without a row has spent nothing.
    PeakPoints points{};
    if (query.step())
        for (int i = 0; i < ::peak::kCategoryCount; ++i) points[static_cast<std::size_t>(i)] = query.integer(i);
    return points;
}

void preparePeakPoints(Database& db, std::int64_t uid, const PeakPoints& points) {
    // The old row goes first, because a set without points writes no new one.
    db.prepare("DELETE FROM peak_points WHERE uid = ?").bind(1, uid).run();
    if (spent(points) > 0) savePoints(db, uid, points);
}

void registerPeakCommands(CommandTable& commands) {
    commands.add(::peak::kCmdPeakLevel, peakLevel);
    commands.add(::peak::kCmdAddPoint, addPoint);
    commands.add(::peak::kCmdResetPoints, resetPoints);
}

}  // namespace server::items
