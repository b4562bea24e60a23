/*
 * Creates a fixed cast of thirty roles for a game server on demand, and answers which server a
 * player belongs to and when the player was last seen. townsfolk() derives each uid from the
 * server's serial and the place in kResidents, so the same call gives the same ids every time. A
 * row in the townsfolk table marks a resident as made and holds its server and hours away, which
 * serverOfPlayer() and lastSeen() read back for players without an account of their own. The
 * schema must therefore exist before any of them is called.
 */
#include "server/social/Townsfolk.h"

#include "server/core/Database.h"
#include "server/items/RoleStore.h"
#include "server/shell/Accounts.h"

#include <array>
#include <ctime>

#include <fmt/format.h>

namespace server::social {

namespace {

// Far above the ids that accounts get, and inside 32 bits as the mail's sender id needs.
constexpr std::int64_t kTownsfolkBase = 2'000'000'000;
// Ids set aside for each server. It must stay above kTownsfolkCount, or the residents of
// neighbouring servers would share ids.
constexpr std::int64_t kPerServer = 1000;
constexpr std::int64_t kSecondsPerHour = 3600;

// One row of the cast. The position in kResidents is part of the uid and also sets the VIP level,
// so reordering rows would put new entries on ids that exist already.
struct Resident {
    const char* name;
    int profession;
    int sex;
    int level;
    int hoursAway;  // since last seen; 0 is online
};

constexpr std::array<Resident, kTownsfolkCount> kResidents{{
    {"Mira Dawnfield", 2, 1, 62, 0},   {"Torvald Ash", 1, 0, 58, 3},        {"Wren Hollow", 3, 1, 47, 26},
    {"Bram Ironside", 1, 0, 71, 0},    {"Selene Marsh", 2, 1, 39, 50},      {"Kael Thornwood", 3, 0, 66, 1},
    {"Isolde Vane", 2, 1, 54, 0},      {"Garrick Stone", 1, 0, 33, 90},     {"Lyra Quill", 3, 1, 45, 5},
    {"Osric Hale", 1, 0, 80, 0},       {"Nessa Brightwater", 2, 1, 29, 72}, {"Dorian Pike", 3, 0, 51, 2},
    {"Fenna Rook", 3, 1, 43, 0},       {"Hadric Moor", 1, 0, 38, 150},      {"Elsbeth Grey", 2, 1, 60, 8},
    {"Joren Flint", 1, 0, 55, 0},      {"Talia Wynd", 3, 1, 49, 30},        {"Corwin Blackwell", 2, 0, 68, 4},
    {"Ysolde Fairhaven", 2, 1, 35, 0}, {"Aldous Crane", 1, 0, 42, 100},     {"Rhea Stormcrest", 3, 1, 74, 0},
    {"Ulric Fenwick", 1, 0, 27, 12},   {"Maelis Dunmore", 2, 1, 57, 48},    {"Perrin Vale", 3, 0, 31, 0},
    {"Sabine Harrow", 2, 1, 64, 6},    {"Tobias Reed", 1, 0, 52, 0},        {"Juniper Lark", 3, 1, 36, 20},
    {"Cassius Wolde", 1, 0, 77, 2},    {"Orla Penhallow", 2, 1, 44, 0},     {"Edric Thorne", 3, 0, 69, 120},
}};

// Server 1 and index 3 give 2,000,001,003. serial is widened to 64 bits by kPerServer before the
// product is taken.
std::int64_t residentUid(int serial, int index) { return kTownsfolkBase + serial * kPerServer + index; }

}  // namespace

void addTownsfolkSchema(std::vector<std::string>& schema) {
    schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS townsfolk (uid INTEGER PRIMARY KEY, server INTEGER NOT NULL, "
        "hours_away INTEGER NOT NULL)");
}

int serverOfPlayer(Database& db, std::int64_t uid) {
    // An account's server wins; 0 means that there is none, and the townsfolk table is asked next.
    if (const int serial = shell::serverOf(db, uid); serial != 0) return serial;
    Statement find = db.prepare("SELECT server FROM townsfolk WHERE uid = ?");
    find.bind(1, uid);
    return find.step() ? find.integer(0) : 1;
}

std::vector<std::int64_t> townsfolk(Database& db, int serial) {
    std::vector<std::int64_t> uids;
    for (int i = 0; i < kTownsfolkCount; ++i) {
        const std::int64_t uid = residentUid(serial, i);
        uids.push_back(uid);
        Statement known = db.prepare("SELECT 1 FROM townsfolk WHERE uid = ?");
        known.bind(1, uid);
        // Residents already made are left alone, so changes to their roles since then survive
        // later calls.
        if (known.step()) continue;
        const Resident& r = kResidents[static_cast<std::size_t>(i)];
        items::prepareRole(db, uid, items::RolePreset::Fresh, r.name, r.profession, r.sex);
        items::RoleRow role = items::requireRole(db, uid);
        role.level = r.level;
        // VIP levels run from 0 to 4 in turn: index 9 gets 4, index 10 gets 0.
        role.vip = i % 5;
        // From level 40 a resident has the first class of its profession's first line: profession
        // 2 gives class 3.
        if (r.level >= 40) role.klass = 2 * r.profession - 1;
        items::saveRole(db, role);
        // The marker row is written last, so a resident whose making broke off before this is
        // prepared again on the next call.
        db.prepare("INSERT INTO townsfolk (uid, server, hours_away) VALUES (?, ?, ?)")
            .bind(1, uid)
            .bind(2, serial)
            .bind(3, r.hoursAway)
            .run();
    }
    return uids;
}

// Hours away are counted back from now, so a resident's absence does not grow: 3 hours away stays
// 3 hours at any time of asking. A player found in neither table gets 0, the start of 1970, and so
// appears long gone.
std::int64_t lastSeen(Database& db, std::int64_t uid, std::int64_t now) {
    Statement own = db.prepare("SELECT last_seen FROM players WHERE uid = ?");
    own.bind(1, uid);
    if (own.step()) return own.int64(0);
    Statement made = db.prepare("SELECT hours_away FROM townsfolk WHERE uid = ?");
    made.bind(1, uid);
    return made.step() ? now - made.int64(0) * kSecondsPerHour : 0;
}

std::string slashDate(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // The date is in UTC, whatever the machine's time zone. tm_year counts from 1900 and tm_mon
    // from 0, hence the additions; second 0 gives "1970/1/1 0:00:00".
    gmtime_r(&t, &tm);
    return fmt::format("{}/{}/{} {}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                       tm.tm_sec);
}

}  // namespace server::social
