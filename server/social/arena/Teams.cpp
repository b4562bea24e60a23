// Team battles: teams of a captain and members, players who sign up alone, and the results of the battles that the
// server fights at 14:00 and 20:00. Made-up players answer a new captain's call and fill the other teams.
#include "Classes/social/team/TeamRules.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/RoleStore.h"
#include "server/social/Townsfolk.h"
#include "server/social/arena/ArenaArea.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace server::arena {

namespace {

// A team is known by its captain's uid: each member's row names that captain, the captain's own
// row included, and a second table counts the team's kicks. Creating, leaving and kicking change
// these rows, while players without a team may sign up alone. No battle is simulated: the results
// are drawn when a player asks for them, from a generator seeded with the battle's hour and the
// server. The first such request after a battle also pays a player who takes part, and a reward
// row keeps it from paying twice.
constexpr int kCmdJoin = 6501, kCmdCreate = 6502, kCmdMembers = 6503, kCmdKick = 6504, kCmdResults = 6505;
constexpr int kResultRefused = 2;
constexpr int kOptJoin = 0, kOptLeave = 1;
constexpr int kRecruits = 4;  // made-up players who join a new team
constexpr int kResultRows = 6;
constexpr int kCoinsPerLevel = 200;
// Index into the role's skill orders; the member list shows the skills of this one.
constexpr int kArenaOrder = 1;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kAfternoon = 14 * kSecondsPerHour, kEvening = 20 * kSecondsPerHour;

constexpr const char* kTextInTeam = "You are in a team already.";
constexpr const char* kTextSignedUp = "You have signed up alone already.";
constexpr const char* kTextNoDiamonds = "You do not have enough diamonds.";
constexpr const char* kTextNotCaptain = "Only the captain may do that.";
constexpr const char* kTextNotMember = "That player is not in your team.";
constexpr const char* kTextTeamSuffix = "'s team";

[[noreturn]] void refuse(const char* text) { throw CommandError{kResultRefused, text}; }

// Returns 0 for a player without a team, so callers test for 0 before they use the result as a
// uid. A captain gets their own uid back, which is how the code tells captains from members.
std::int64_t captainOf(Database& db, std::int64_t uid) {
    Statement find = db.prepare("SELECT captain FROM team_members WHERE uid = ?");
    find.bind(1, uid);
    return find.step() ? find.int64(0) : 0;
}

bool signedUp(Database& db, std::int64_t uid) {
    Statement find = db.prepare("SELECT 1 FROM team_signups WHERE uid = ?");
    find.bind(1, uid);
    return find.step();
}

int kicksOf(Database& db, std::int64_t captain) {
    Statement find = db.prepare("SELECT kicks FROM teams WHERE captain = ?");
    find.bind(1, captain);
    return find.step() ? find.integer(0) : 0;
}

std::string teamName(Database& db, std::int64_t captain) {
    const auto role = items::loadRole(db, captain);
    return role ? role->name + kTextTeamSuffix : std::string();
}

// The uid is the table's primary key, so REPLACE moves a player who has a row to the new captain
// instead of adding a second membership.
void join(Context& c, std::int64_t uid, std::int64_t captain) {
    c.db.prepare("INSERT OR REPLACE INTO team_members (uid, captain) VALUES (?, ?)")
        .bind(1, uid)
        .bind(2, captain)
        .run();
}

void createTeam(Context& c) {
    if (captainOf(c.db, c.userId) != 0) refuse(kTextInTeam);
    items::RoleRow role = items::requireRole(c.db, c.userId);
    // Both checks come before anything is written; a balance equal to the price is enough.
    if (role.diamonds < team_rules::kCreatePrice) refuse(kTextNoDiamonds);
    role.diamonds -= team_rules::kCreatePrice;
    items::saveRole(c.db, role);
    // A player is either in a team or signed up alone, so founding a team withdraws the sign-up.
    c.db.prepare("DELETE FROM team_signups WHERE uid = ?").bind(1, c.userId).run();
    // The count of kicks starts at 0 with every new team, and the price of a kick with it.
    c.db.prepare("INSERT OR REPLACE INTO teams (captain, kicks) VALUES (?, 0)").bind(1, c.userId).run();
    join(c, c.userId, c.userId);
    int recruited = 0;
    // Takes the first made-up players who are in no team, up to four, so a new team has at most
    // five members. When fewer are free the team is simply smaller.
    for (std::int64_t uid : social::townsfolk(c.db, social::serverOfPlayer(c.db, c.userId))) {
        if (recruited == kRecruits) break;
        if (captainOf(c.db, uid) != 0) continue;
        join(c, uid, c.userId);
        ++recruited;
    }
    c.reply.putInt(role.diamonds);
}

void joinOrLeave(Context& c) {
    const int opt = c.request.getInt("Opt");
    // Joining here means signing up alone; no team is chosen. The sign-up check must come before
    // the plain INSERT, which would fail on the primary key for a second row.
    if (opt == kOptJoin) {
        if (captainOf(c.db, c.userId) != 0) refuse(kTextInTeam);
        if (signedUp(c.db, c.userId)) refuse(kTextSignedUp);
        c.db.prepare("INSERT INTO team_signups (uid) VALUES (?)").bind(1, c.userId).run();
    } else if (opt == kOptLeave) {
        // Leaving covers the sign-up and the team alike, and succeeds also when the player has
        // neither.
        c.db.prepare("DELETE FROM team_signups WHERE uid = ?").bind(1, c.userId).run();
        const std::int64_t captain = captainOf(c.db, c.userId);
        if (captain == c.userId) {
            // A captain who leaves takes the team with them.
            c.db.prepare("DELETE FROM team_members WHERE captain = ?").bind(1, captain).run();
            // With their rows gone, the recruits count as free again and can be taken by the next
            // new team.
            c.db.prepare("DELETE FROM teams WHERE captain = ?").bind(1, captain).run();
        } else if (captain != 0) {
            c.db.prepare("DELETE FROM team_members WHERE uid = ?").bind(1, c.userId).run();
        }
    } else {
        throw CommandError{kResultBadRequest, kTextBadRequest};
    }
    c.reply.putInt(opt);
}

// Also answers a player without a team: captain is 0, the list is not read, and the name, the
// captain's id and the kicks go out blank or 0 so that the reply keeps its layout.
void members(Context& c) {
    const std::int64_t captain = captainOf(c.db, c.userId);
    std::vector<std::int64_t> uids;
    // The uid is an INTEGER PRIMARY KEY and therefore the rowid itself: members are listed by
    // ascending uid, not by when they joined.
    Statement list = c.db.prepare("SELECT uid FROM team_members WHERE captain = ? ORDER BY rowid");
    list.bind(1, captain);
    while (captain != 0 && list.step()) uids.push_back(list.int64(0));
    c.reply.putInt(signedUp(c.db, c.userId) ? 1 : 0);
    c.reply.putString(captain != 0 ? teamName(c.db, captain) : std::string());
    c.reply.putString(captain != 0 ? std::to_string(captain) : std::string());
    c.reply.putInt(captain != 0 ? kicksOf(c.db, captain) : 0);
    c.reply.list(uids, [&](std::int64_t uid) {
        const items::RoleRow role = items::requireRole(c.db, uid);
        c.reply.putString(std::to_string(uid));
        c.reply.putString(role.name);
        c.reply.putShort(static_cast<std::int16_t>(role.level));
        c.reply.putInt(powerOf(c.db, uid));
        c.reply.putInt(role.profession);
        c.reply.putInt(role.klass);
        c.reply.putInt(role.sex);
        // Empty skill slots hold 0 and are dropped, so an order of 12, 0, 7 is sent as a list of
        // two.
        std::vector<int> skills;
        const auto orders = items::skillOrders(c.db, uid);
        for (int id : orders[kArenaOrder])
            if (id != 0) skills.push_back(id);
        c.reply.list(skills, [&](int id) { c.reply.putInt(id); });
    });
}

void kick(Context& c) {
    const auto target = parseId(c.request.getString("KickID"));
    // A player without a team has captain 0 and is refused here as well.
    if (captainOf(c.db, c.userId) != c.userId) refuse(kTextNotCaptain);
    // The tests run left to right: the id must have parsed before it is dereferenced. Captains
    // cannot kick themselves; they give up the team by leaving it.
    if (!target || *target == c.userId || captainOf(c.db, *target) != c.userId) refuse(kTextNotMember);
    items::RoleRow role = items::requireRole(c.db, c.userId);
    // The price depends on the kicks made before this one, so it is read before the count is
    // raised below.
    const int price = team_rules::kickPrice(kicksOf(c.db, c.userId));
    if (role.diamonds < price) refuse(kTextNoDiamonds);
    role.diamonds -= price;
    items::saveRole(c.db, role);
    c.db.prepare("UPDATE teams SET kicks = kicks + 1 WHERE captain = ?").bind(1, c.userId).run();
    c.db.prepare("DELETE FROM team_members WHERE uid = ?").bind(1, *target).run();
    c.reply.putInt(role.diamonds);
}

// The last battle at or before now: its start in server seconds.
std::int64_t lastBattle(std::int64_t now) {
    const std::int64_t day = now - now % kSecondsPerDay;
    // The evening is tried first because it is the later one. At 21:00 the result is 20:00, at
    // 15:00 and at exactly 14:00 it is 14:00, and at 09:00 neither has begun, so yesterday's 20:00
    // is returned.
    for (std::int64_t start : {day + kEvening, day + kAfternoon})
        if (now >= start) return start;
    return day - kSecondsPerDay + kEvening;
}

void results(Context& c) {
    const std::int64_t battle = lastBattle(c.clock.now());
    const int server = social::serverOfPlayer(c.db, c.userId);
    const std::vector<std::int64_t> folk = social::townsfolk(c.db, server);
    // The same battle and server give the same seed, so asking again repeats the draws. The order
    // and number of draws below are part of the result: an added draw changes every match after
    // it.
    std::mt19937 draw(static_cast<std::uint32_t>(battle / kSecondsPerHour) ^ static_cast<std::uint32_t>(server));
    struct Row {
        std::string blue, red;
        bool won;
    };
    // Every match is listed winner first (blue); a match that the player's side lost closes the list the other
    // way round, as the only row of its kind.
    std::vector<Row> rows;
    const std::int64_t captain = captainOf(c.db, c.userId);
    const bool tookPart = captain != 0 || signedUp(c.db, c.userId);
    // Made-up players who are in no team lend their names as captains of the other teams; recruits
    // of any team are left out.
    std::vector<std::string> others;
    for (std::int64_t uid : folk)
        if (captainOf(c.db, uid) == 0) others.push_back(teamName(c.db, uid));
    // Index of the first name not used yet, so that no team fights twice in one list. The player's
    // foe takes the first name.
    std::size_t next = 0;
    std::optional<Row> lost;
    if (tookPart && !others.empty()) {
        const std::string own = captain != 0 ? teamName(c.db, captain) : items::requireRole(c.db, c.userId).name;
        const std::string& foe = others[next++];
        // The player's side wins unless the draw is divisible by 3, about two times in three.
        if (draw() % 3 != 0)
            rows.push_back({own, foe, true});
        else
            lost = Row{own, foe, false};
    }
    // A match needs two unused names. With nine names and the player's side winning against the
    // first, the pairs 1-2, 3-4, 5-6 and 7-8 follow; then next is 9 and the list ends with five
    // rows. A lost match is held apart and does not count towards the six.
    while (rows.size() < static_cast<std::size_t>(kResultRows) && next + 1 < others.size()) {
        const bool blueWins = draw() % 2 == 0;
        // The draw decides which of the two names stands first; the row is a win for blue either
        // way.
        rows.push_back({others[blueWins ? next : next + 1], others[blueWins ? next + 1 : next], true});
        next += 2;
    }
    // Must be taken before the lost match is added: were that the only row, its blue side, the
    // player's own, would be named the winner.
    const std::string winner = rows.empty() ? std::string() : rows.front().blue;
    if (lost) rows.push_back(*lost);

    items::RoleRow role = items::requireRole(c.db, c.userId);
    Statement paid = c.db.prepare("SELECT 1 FROM team_rewards WHERE uid = ? AND battle = ?");
    paid.bind(1, c.userId).bind(2, battle);
    // Won or lost, taking part pays once for each battle: at level 30 that is 30 * 200 = 6000
    // coins. The row written below makes later requests skip this.
    if (tookPart && !paid.step()) {
        role.coins += role.level * kCoinsPerLevel;
        items::saveRole(c.db, role);
        c.db.prepare("INSERT INTO team_rewards (uid, battle) VALUES (?, ?)").bind(1, c.userId).bind(2, battle).run();
    }
    // The balance is sent whether or not this request paid anything.
    c.reply.putInt(role.coins);
    c.reply.putString(winner);
    c.reply.list(rows, [&](const Row& r) {
        c.reply.putString(r.blue);
        c.reply.putString(r.red);
        c.reply.putInt(r.won ? 1 : 0);
    });
}

}  // namespace

void registerTeamBattles(ServerSetup& setup) {
    setup.schema.emplace_back("CREATE TABLE IF NOT EXISTS teams (captain INTEGER PRIMARY KEY, kicks INTEGER NOT NULL)");
    // The uid as primary key is what keeps a player in one team at most.
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS team_members (uid INTEGER PRIMARY KEY, captain INTEGER NOT NULL)");
    setup.schema.emplace_back("CREATE TABLE IF NOT EXISTS team_signups (uid INTEGER PRIMARY KEY)");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS team_rewards (uid INTEGER NOT NULL, battle INTEGER NOT NULL, "
        "PRIMARY KEY (uid, battle))");
    setup.commands.add(kCmdJoin, joinOrLeave);
    setup.commands.add(kCmdCreate, createTeam);
    setup.commands.add(kCmdMembers, members);
    setup.commands.add(kCmdKick, kick);
    setup.commands.add(kCmdResults, results);
}

}  // namespace server::arena
