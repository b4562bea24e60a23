// The guild tables of the stand-in server and what the guild commands share: reading and writing guilds and their
// members, the made-up guilds of a server, and the test that a command's guild is the player's own.
#include "server/social/guild/GuildStore.h"

#include "Classes/social/guild/GuildWire.h"
#include "server/core/Database.h"
#include "server/items/RoleStore.h"
#include "server/social/Townsfolk.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace server::guild {
namespace {
constexpr const char* kTextNotMember = "You are not a member of that guild.";
constexpr const char* kTextNoGuildHere = "You are not in a guild.";
}  // namespace

// A guild at level 5 has room for 20 members. join compares with >=, so the count can reach the
// cap but not pass it.
int memberCap(int level) { return 10 + 2 * level; }
// The cost of the step from this level to the next, not a running total: levelUp subtracts it each
// time, so exp starts over within each level.
int expToNext(int level) { return 1000 * level; }

// readGuild takes these columns by place, so a new column must be added at the same place in both.
// The string is shared by loadGuild and the world cup's query.
const char* const kGuildColumns =
    "id, name, motto, level, exp, announcement, threshold, funds, academy, shop, flag1, flag2, boss_start, "
    "boss_level, boss_hp, boss_max_hp, openings, cheers, war1, war2";

// The statement must stand on a row, after a step() that returned true. Each read is a statement
// of its own, which gives the i++ a fixed order.
GuildRow readGuild(const Statement& q) {
    GuildRow g;
    int i = 0;
    g.id = q.int64(i++);
    g.name = q.text(i++);
    g.motto = q.text(i++);
    g.level = q.integer(i++);
    g.exp = q.integer(i++);
    g.announcement = q.text(i++);
    g.threshold = q.integer(i++);
    g.funds = q.integer(i++);
    g.academy = q.integer(i++);
    g.shop = q.integer(i++);
    g.flag1 = q.integer(i++);
    g.flag2 = q.integer(i++);
    g.bossStart = q.int64(i++);
    g.bossLevel = q.integer(i++);
    g.bossHp = q.integer(i++);
    g.bossMaxHp = q.integer(i++);
    g.openings = q.integer(i++);
    g.cheers = q.integer(i++);
    g.war1 = q.integer(i++);
    g.war2 = q.integer(i++);
    return g;
}

std::optional<GuildRow> loadGuild(Database& db, std::int64_t id) {
    Statement q = db.prepare(std::string("SELECT ") + kGuildColumns + " FROM guilds WHERE id = ?");
    q.bind(1, id);
    if (!q.step()) return std::nullopt;
    return readGuild(q);
}

// Writes the whole row except name and motto; a change to those two in a GuildRow does not reach
// the table. Since all other fields are overwritten, saving an old copy undoes whatever was stored
// since it was read.
void saveGuild(Database& db, const GuildRow& g) {
    db.prepare(
          "UPDATE guilds SET level = ?, exp = ?, announcement = ?, threshold = ?, funds = ?, academy = ?, shop = ?, "
          "flag1 = ?, flag2 = ?, boss_start = ?, boss_level = ?, boss_hp = ?, boss_max_hp = ?, openings = ?, "
          "cheers = ?, war1 = ?, war2 = ? WHERE id = ?")
        .bind(1, g.level)
        .bind(2, g.exp)
        .bind(3, g.announcement)
        .bind(4, g.threshold)
        .bind(5, g.funds)
        .bind(6, g.academy)
        .bind(7, g.shop)
        .bind(8, g.flag1)
        .bind(9, g.flag2)
        .bind(10, g.bossStart)
        .bind(11, g.bossLevel)
        .bind(12, g.bossHp)
        .bind(13, g.bossMaxHp)
        .bind(14, g.openings)
        .bind(15, g.cheers)
        .bind(16, g.war1)
        .bind(17, g.war2)
        .bind(18, g.id)
        .run();
}

std::optional<MemberRow> member(Database& db, std::int64_t uid) {
    Statement q = db.prepare(
        "SELECT uid, position, contribution, total_contribution, boss_damage, donation, boss_joined FROM guild_members "
        "WHERE uid = ?");
    q.bind(1, uid);
    if (!q.step()) return std::nullopt;
    // The values fill MemberRow in the order of its fields, so the query and the struct must
    // agree; members() has the same dependence.
    return MemberRow{q.int64(0),   q.integer(1), q.integer(2),     q.integer(3),
                     q.integer(4), q.integer(5), q.integer(6) != 0};
}

// The guild itself is not among the fields, so this cannot move a player to another guild;
// addMember does that.
void saveMember(Database& db, const MemberRow& m) {
    db.prepare(
          "UPDATE guild_members SET position = ?, contribution = ?, total_contribution = ?, boss_damage = ?, "
          "donation = ?, boss_joined = ? WHERE uid = ?")
        .bind(1, m.position)
        .bind(2, m.contribution)
        .bind(3, m.totalContribution)
        .bind(4, m.bossDamage)
        .bind(5, m.donation)
        .bind(6, m.bossJoined ? 1 : 0)
        .bind(7, m.uid)
        .run();
}

// The entry check of most handlers. It returns copies, so a handler has to save what it changes.
// Both reads are dereferenced unchecked: guildOf has just found the member row, and leave()
// deletes a guild only once its last member is gone, so the guild is there too.
Membership requireMembership(Context& c) {
    const auto guild = guildOf(c.db, c.userId);
    if (!guild) throw CommandError{kResultRefused, kTextNoGuildHere};
    return {*loadGuild(c.db, *guild), *member(c.db, c.userId)};
}

// Collects all rows before returning, so callers such as advanceBoss may save members while they
// walk the list. The uid at the end of the order settles ties, which keeps the order the same from
// call to call.
std::vector<MemberRow> members(Database& db, std::int64_t guild) {
    std::vector<MemberRow> rows;
    Statement q = db.prepare(
        "SELECT uid, position, contribution, total_contribution, boss_damage, donation, boss_joined FROM guild_members "
        "WHERE guild = ? ORDER BY position, total_contribution DESC, uid");
    q.bind(1, guild);
    while (q.step())
        rows.push_back(
            {q.int64(0), q.integer(1), q.integer(2), q.integer(3), q.integer(4), q.integer(5), q.integer(6) != 0});
    return rows;
}

int memberCount(Database& db, std::int64_t guild) {
    Statement q = db.prepare("SELECT COUNT(*) FROM guild_members WHERE guild = ?");
    q.bind(1, guild);
    return q.step() ? q.integer(0) : 0;
}

// The guild's strength: its members' levels.
int guildPower(Database& db, std::int64_t guild) {
    // The join passes over members without a role. SUM over no rows is NULL in SQL, which COALESCE
    // turns into 0.
    Statement q = db.prepare(
        "SELECT COALESCE(SUM(roles.level), 0) FROM guild_members JOIN roles ON roles.uid = guild_members.uid "
        "WHERE guild = ?");
    q.bind(1, guild);
    return q.step() ? q.integer(0) * kPowerPerLevel : 0;
}

// Gives an empty string when the guild has no leader or the leader has no role.
std::string leaderName(Database& db, std::int64_t guild) {
    Statement q = db.prepare(
        "SELECT roles.name FROM guild_members JOIN roles ON roles.uid = guild_members.uid WHERE guild = ? "
        "AND position = ?");
    q.bind(1, guild).bind(2, ::guild::kPositionLeader);
    return q.step() ? q.text(0) : std::string();
}

// Keeps the copy of the guild's id on the player's role in step with guild_members. It loads and
// saves the whole role, so a caller must not save an older RoleRow after it. A player without a
// role is passed over.
void setRoleGuild(Database& db, std::int64_t uid, const std::string& guildId) {
    if (auto role = items::loadRole(db, uid)) {
        role->guildId = guildId;
        items::saveRole(db, *role);
    }
}

// A new member starts with no boss damage and not joined, so someone who enters during a boss
// fight has to join it separately.
void addMember(Database& db, std::int64_t guild, std::int64_t uid, int position, int contribution, int total,
               int donation) {
    db.prepare(
          "INSERT OR REPLACE INTO guild_members (uid, guild, position, contribution, total_contribution, boss_damage, "
          "donation, boss_joined) VALUES (?, ?, ?, ?, ?, 0, ?, 0)")
        .bind(1, uid)
        .bind(2, guild)
        .bind(3, position)
        .bind(4, contribution)
        .bind(5, total)
        .bind(6, donation)
        .run();
    setRoleGuild(db, uid, std::to_string(guild));
}

// The columns not named here, such as the flags, the boss and the cheers, get the table's
// defaults, whatever the GuildRow holds.
std::int64_t addGuild(Database& db, int serial, const GuildRow& g, bool madeUp) {
    db.prepare(
          "INSERT INTO guilds (server, made_up, name, motto, level, exp, announcement, threshold, funds, academy, "
          "shop) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, serial)
        .bind(2, madeUp ? 1 : 0)
        .bind(3, g.name)
        .bind(4, g.motto)
        .bind(5, g.level)
        .bind(6, g.exp)
        .bind(7, g.announcement)
        .bind(8, g.threshold)
        .bind(9, g.funds)
        .bind(10, g.academy)
        .bind(11, g.shop)
        .run();
    // Has to be read straight after the insert, before another insert changes it.
    return db.lastInsertId();
}

// Names are compared within one server, so two servers may each have the same name. NOCASE folds
// only the ASCII letters: "iron oath" clashes with "Iron Oath", but accented capitals count as
// different.
bool nameTaken(Database& db, int serial, const std::string& name) {
    Statement q = db.prepare("SELECT 1 FROM guilds WHERE server = ? AND name = ? COLLATE NOCASE");
    q.bind(1, serial).bind(2, name);
    return q.step();
}

namespace {
struct MadeUpGuild {
    const char* name;
    const char* motto;
    const char* announcement;
    int level;
};
// A guild's place in this list also picks its flag in kFlags and its four players in folk. A new
// entry needs a flag beside it, or it is filled up with zeros, and four more townsfolk.
constexpr std::array<MadeUpGuild, 6> kMadeUpGuilds{{
    {"Silver Lanterns", "We light the way", "Donate before the weekly boss, please.", 7},
    {"Iron Oath", "Steel and honour", "New members: read the rules in the hall.", 6},
    {"Moonlit Court", "By night we rise", "Guild war sign-up is open.", 5},
    {"Ember Hearts", "Warm hearts, hot blades", "Welcome, travellers!", 4},
    {"Wandering Stars", "No road too long", "Be kind to new players.", 3},
    {"Frostpeak Wardens", "The cold keeps us sharp", "Boss every evening at nine.", 2},
}};
constexpr int kMembersPerMadeUpGuild = 4;
}  // namespace

// The made-up guilds of a server: made once, each led by a made-up player with three more beside.
void ensureMadeUpGuilds(Database& db, int serial) {
    // One made-up guild on the server is the mark that all were made, so callers may run this
    // before each use at the cost of one query.
    Statement known = db.prepare("SELECT 1 FROM guilds WHERE server = ? AND made_up = 1");
    known.bind(1, serial);
    if (known.step()) return;
    // The guilds take the townsfolk in blocks of four, up to index 5 * 4 + 3 = 23, so the list
    // must hold at least 24.
    const std::vector<std::int64_t> folk = social::townsfolk(db, serial);
    for (std::size_t g = 0; g < kMadeUpGuilds.size(); ++g) {
        const MadeUpGuild& made = kMadeUpGuilds[g];
        GuildRow row;
        row.name = made.name;
        row.motto = made.motto;
        row.announcement = made.announcement;
        row.level = made.level;
        // Level 7 starts with 7000 / 3 = 2333 exp, below the next step, along with 14000 funds, an
        // academy of 7, a shop of 3 and a join power of 7000. Academy and shop stay within the
        // caps that build enforces.
        row.exp = expToNext(made.level) / 3;
        row.funds = 2000 * made.level;
        row.academy = made.level;
        row.shop = made.level / 2;
        row.threshold = 1000 * made.level;
        const std::int64_t id = addGuild(db, serial, row, true);
        // Each made-up guild flies a flag of its own.
        constexpr std::array<std::pair<int, int>, kMadeUpGuilds.size()> kFlags{
            {{666222666, 14}, {535353535, 52}, {444555444, 76}, {111444111, 83}, {223322332, 91}, {262626262, 65}}};
        // A separate update, because addGuild does not write the flags.
        db.prepare("UPDATE guilds SET flag1 = ?, flag2 = ? WHERE id = ?")
            .bind(1, kFlags[g].first)
            .bind(2, kFlags[g].second)
            .bind(3, id)
            .run();
        for (int m = 0; m < kMembersPerMadeUpGuild; ++m) {
            const int position = m == 0   ? ::guild::kPositionLeader
                                 : m == 1 ? ::guild::kPositionSecond
                                          : ::guild::kPositionMember;
            // Falls by 800 from one member to the next: at level 7 the leader has 3200 + 1050 =
            // 4250 and the last member 1850. Half of it is still there to spend, and a quarter
            // counts as donated.
            const int total = 800 * (kMembersPerMadeUpGuild - m) + 150 * made.level;
            addMember(db, id, folk[g * kMembersPerMadeUpGuild + static_cast<std::size_t>(m)], position, total / 2,
                      total, total / 4);
        }
    }
}

// Used both for leaving and for being expelled. The player's guild skills go with the membership,
// so the next guild starts them from level 0. A player without a guild is passed over.
void leave(Database& db, std::int64_t uid) {
    const auto guild = guildOf(db, uid);
    if (!guild) return;
    db.prepare("DELETE FROM guild_members WHERE uid = ?").bind(1, uid).run();
    db.prepare("DELETE FROM guild_skills WHERE uid = ?").bind(1, uid).run();
    setRoleGuild(db, uid, "");
    // Counted after the member's row is gone, with the guild id read before it: the last one out
    // takes the guild along, so no guild is left without members.
    if (memberCount(db, *guild) == 0) db.prepare("DELETE FROM guilds WHERE id = ?").bind(1, *guild).run();
}

std::optional<std::int64_t> parseGuildId(const std::string& text) {
    std::int64_t id = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, id);
    // The whole text must be a number: an empty text, "12a", a leading space or a value too large
    // for 64 bits gives nullopt. "-5" does parse and has to be turned away by the lookup that
    // follows.
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return id;
}

// The guild that a command names, which must be the player's own.
GuildRow ownGuild(Context& c, const std::string& guildId) {
    const auto named = parseGuildId(guildId);
    const auto own = guildOf(c.db, c.userId);
    // A bad id, a player without a guild and another guild's id all get the same text.
    if (!named || !own || *named != *own) throw CommandError{kResultRefused, kTextNotMember};
    return *loadGuild(c.db, *own);
}

bool bossRunning(const GuildRow& g, std::int64_t now) {
    // Does not look at the boss's health; it relies on advanceBoss having set bossStart to 0 for a
    // beaten boss, so that call comes first. The end is exclusive here and matches the >= in
    // advanceBoss.
    return g.bossStart > 0 && now - g.bossStart < ::guild::kBossSeconds;
}

// The membership table decides who is in which guild; the id kept on the role is not consulted.
std::optional<std::int64_t> guildOf(Database& db, std::int64_t uid) {
    Statement q = db.prepare("SELECT guild FROM guild_members WHERE uid = ?");
    q.bind(1, uid);
    if (!q.step()) return std::nullopt;
    return q.int64(0);
}

}  // namespace server::guild
