// Guilds. A player is in at most one guild; the role's guild id (in the role summary) follows its membership. Every
// command that names a guild checks that the player belongs to it.
#include "Classes/social/guild/GuildWire.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/RoleStore.h"
#include "server/social/Townsfolk.h"
#include "server/social/guild/GuildArea.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace server::guild {

namespace {

constexpr int kResultRefused = 2;
constexpr const char* kTextNotFound = "No guild of that name was found.";
constexpr const char* kTextNotMember = "You are not a member of that guild.";
constexpr const char* kTextNoGuild = "You are not in a guild.";

constexpr int kPageSizeMax = 50;
constexpr std::int64_t kOnlineSeconds = 15 * 60;
constexpr int kPowerPerLevel = 150;

int memberCap(int level) { return 10 + 2 * level; }
int expToNext(int level) { return 1000 * level; }

struct GuildRow {
    std::int64_t id = 0;
    std::string name;
    std::string motto;
    int level = 1;
    int exp = 0;
    std::string announcement;
    int threshold = 0;
    int funds = 0;
    int academy = 0;
    int shop = 0;
    int flag1 = 0;
    int flag2 = 0;
    std::int64_t bossStart = 0;
    int bossLevel = 0;
    int bossHp = 0;
    int bossMaxHp = 0;
    int openings = 0;
    int cheers = 0;
    int war1 = 0;
    int war2 = 0;
};

constexpr const char* kGuildColumns =
    "id, name, motto, level, exp, announcement, threshold, funds, academy, shop, flag1, flag2, boss_start, "
    "boss_level, boss_hp, boss_max_hp, openings, cheers, war1, war2";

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

struct MemberRow {
    std::int64_t uid = 0;
    int position = ::guild::kPositionMember;
    int contribution = 0;
    int totalContribution = 0;
    int bossDamage = 0;
    int donation = 0;
    bool bossJoined = false;
};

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
    Statement q = db.prepare(
        "SELECT COALESCE(SUM(roles.level), 0) FROM guild_members JOIN roles ON roles.uid = guild_members.uid "
        "WHERE guild = ?");
    q.bind(1, guild);
    return q.step() ? q.integer(0) * kPowerPerLevel : 0;
}

std::string leaderName(Database& db, std::int64_t guild) {
    Statement q = db.prepare(
        "SELECT roles.name FROM guild_members JOIN roles ON roles.uid = guild_members.uid WHERE guild = ? "
        "AND position = ?");
    q.bind(1, guild).bind(2, ::guild::kPositionLeader);
    return q.step() ? q.text(0) : std::string();
}

void setRoleGuild(Database& db, std::int64_t uid, const std::string& guildId) {
    if (auto role = items::loadRole(db, uid)) {
        role->guildId = guildId;
        items::saveRole(db, *role);
    }
}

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
    return db.lastInsertId();
}

bool nameTaken(Database& db, int serial, const std::string& name) {
    Statement q = db.prepare("SELECT 1 FROM guilds WHERE server = ? AND name = ? COLLATE NOCASE");
    q.bind(1, serial).bind(2, name);
    return q.step();
}

struct MadeUpGuild {
    const char* name;
    const char* motto;
    const char* announcement;
    int level;
};
constexpr std::array<MadeUpGuild, 6> kMadeUpGuilds{{
    {"Silver Lanterns", "We light the way", "Donate before the weekly boss, please.", 7},
    {"Iron Oath", "Steel and honour", "New members: read the rules in the hall.", 6},
    {"Moonlit Court", "By night we rise", "Guild war sign-up is open.", 5},
    {"Ember Hearts", "Warm hearts, hot blades", "Welcome, travellers!", 4},
    {"Wandering Stars", "No road too long", "Be kind to new players.", 3},
    {"Frostpeak Wardens", "The cold keeps us sharp", "Boss every evening at nine.", 2},
}};
constexpr int kMembersPerMadeUpGuild = 4;

// The made-up guilds of a server: made once, each led by a made-up player with three more beside.
void ensureMadeUpGuilds(Database& db, int serial) {
    Statement known = db.prepare("SELECT 1 FROM guilds WHERE server = ? AND made_up = 1");
    known.bind(1, serial);
    if (known.step()) return;
    const std::vector<std::int64_t> folk = social::townsfolk(db, serial);
    for (std::size_t g = 0; g < kMadeUpGuilds.size(); ++g) {
        const MadeUpGuild& made = kMadeUpGuilds[g];
        GuildRow row;
        row.name = made.name;
        row.motto = made.motto;
        row.announcement = made.announcement;
        row.level = made.level;
        row.exp = expToNext(made.level) / 3;
        row.funds = 2000 * made.level;
        row.academy = made.level;
        row.shop = made.level / 2;
        row.threshold = 1000 * made.level;
        const std::int64_t id = addGuild(db, serial, row, true);
        for (int m = 0; m < kMembersPerMadeUpGuild; ++m) {
            const int position = m == 0   ? ::guild::kPositionLeader
                                 : m == 1 ? ::guild::kPositionSecond
                                          : ::guild::kPositionMember;
            const int total = 800 * (kMembersPerMadeUpGuild - m) + 150 * made.level;
            addMember(db, id, folk[g * kMembersPerMadeUpGuild + static_cast<std::size_t>(m)], position, total / 2,
                      total, total / 4);
        }
    }
}

void leave(Database& db, std::int64_t uid) {
    const auto guild = guildOf(db, uid);
    if (!guild) return;
    db.prepare("DELETE FROM guild_members WHERE uid = ?").bind(1, uid).run();
    db.prepare("DELETE FROM guild_skills WHERE uid = ?").bind(1, uid).run();
    setRoleGuild(db, uid, "");
    if (memberCount(db, *guild) == 0) db.prepare("DELETE FROM guilds WHERE id = ?").bind(1, *guild).run();
}

std::optional<std::int64_t> parseGuildId(const std::string& text) {
    std::int64_t id = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, id);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return id;
}

// The guild that a command names, which must be the player's own.
GuildRow ownGuild(Context& c, const std::string& guildId) {
    const auto named = parseGuildId(guildId);
    const auto own = guildOf(c.db, c.userId);
    if (!named || !own || *named != *own) throw CommandError{kResultRefused, kTextNotMember};
    return *loadGuild(c.db, *own);
}

bool bossRunning(const GuildRow& g, std::int64_t now) {
    return g.bossStart > 0 && now - g.bossStart < ::guild::kBossSeconds;
}

// ---- commands

void guildList(Context& c) {
    const int serial = social::serverOfPlayer(c.db, c.userId);
    ensureMadeUpGuilds(c.db, serial);
    const int sort = c.request.getInt(::guild::kFieldIsSort, ::guild::kSortList);
    const int size = std::clamp(c.request.getInt(::guild::kFieldPageSize, ::guild::kListPageSize), 1, kPageSizeMax);
    const int page = std::max(1, c.request.getInt(::guild::kFieldPageIndex, 1));

    std::vector<GuildRow> all;
    Statement q = c.db.prepare(std::string("SELECT ") + kGuildColumns +
                               " FROM guilds WHERE server = ? ORDER BY level DESC, exp DESC, id");
    q.bind(1, serial);
    while (q.step()) all.push_back(readGuild(q));
    const int pages = std::max<int>(1, (static_cast<int>(all.size()) + size - 1) / size);
    const std::size_t first = std::min(all.size(), static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(size));
    const std::size_t last = std::min(all.size(), first + static_cast<std::size_t>(size));

    c.reply.putInt(sort == ::guild::kSortList ? ::guild::kSortList : ::guild::kSortRank);
    c.reply.putInt(pages);
    std::vector<std::size_t> shown;
    for (std::size_t i = first; i < last; ++i) shown.push_back(i);
    c.reply.list(shown, [&](std::size_t i) {
        const GuildRow& g = all[i];
        c.reply.putInt(sort == ::guild::kSortList ? 0 : static_cast<int>(i) + 1);
        c.reply.putString(std::to_string(g.id));
        c.reply.putString(g.name);
        c.reply.putInt(guildPower(c.db, g.id));
        c.reply.putString(leaderName(c.db, g.id));
        c.reply.putShort(static_cast<std::int16_t>(g.level));
        c.reply.putShort(static_cast<std::int16_t>(memberCount(c.db, g.id)));
        c.reply.putShort(static_cast<std::int16_t>(memberCap(g.level)));
    });
}

void searchGuild(Context& c) {
    const std::string name = c.request.getString(::guild::kFieldGuildName);
    const int serial = social::serverOfPlayer(c.db, c.userId);
    ensureMadeUpGuilds(c.db, serial);
    Statement q = c.db.prepare(std::string("SELECT ") + kGuildColumns +
                               " FROM guilds WHERE server = ? AND name = ? COLLATE NOCASE");
    q.bind(1, serial).bind(2, name);
    if (!q.step()) throw CommandError{kResultRefused, kTextNotFound};
    const GuildRow g = readGuild(q);
    c.reply.putInt(0);
    c.reply.putString(std::to_string(g.id));
    c.reply.putString(g.motto);
    c.reply.putString(g.name);
    c.reply.putShort(static_cast<std::int16_t>(g.level));
    c.reply.putShort(static_cast<std::int16_t>(memberCount(c.db, g.id)));
    c.reply.putShort(static_cast<std::int16_t>(memberCap(g.level)));
}

void memberList(Context& c) {
    const std::string guildId = c.request.getString(::guild::kFieldGuildId, "");
    const auto named = parseGuildId(guildId);
    const auto own = guildOf(c.db, c.userId);
    std::vector<MemberRow> rows;
    // Without a guild, or for another guild than the own, the list is empty: the client asks with every summary.
    if (named && own && *named == *own) rows = members(c.db, *own);
    const std::int64_t now = c.clock.now();
    c.reply.putInt(0);
    c.reply.list(rows, [&](const MemberRow& m) {
        const items::RoleRow role = items::loadRole(c.db, m.uid).value_or(items::RoleRow{});
        const std::int64_t seen = social::lastSeen(c.db, m.uid, now);
        const bool online = m.uid == c.userId || now - seen < kOnlineSeconds;
        c.reply.putString(std::to_string(m.uid));
        c.reply.putString(role.name);
        c.reply.putShort(static_cast<std::int16_t>(role.level));
        c.reply.putInt(role.level * kPowerPerLevel);
        c.reply.putInt(role.sex);
        c.reply.putInt(role.profession);
        c.reply.putInt(role.klass);
        c.reply.putShort(static_cast<std::int16_t>(m.position));
        c.reply.putInt(m.contribution);
        c.reply.putInt(m.totalContribution);
        c.reply.putString(social::slashDate(seen));
        c.reply.putInt(online ? ::guild::kOnlineNow : ::guild::kOnlineLastSeen);
        c.reply.putInt(m.bossDamage);
        c.reply.putInt(m.donation);
    });
}

void myGuild(Context& c) {
    const GuildRow g = ownGuild(c, c.request.getString(::guild::kFieldGuildId));
    const std::int64_t now = c.clock.now();
    const bool boss = bossRunning(g, now);
    MemberRow me;
    for (const MemberRow& m : members(c.db, g.id))
        if (m.uid == c.userId) me = m;
    Reply& r = c.reply;
    r.putString(g.name);
    r.putString(g.motto);
    r.putShort(static_cast<std::int16_t>(g.level));
    r.putInt(guildPower(c.db, g.id));
    r.putInt(g.threshold);
    r.putInt(memberCount(c.db, g.id));
    r.putInt(memberCap(g.level));
    r.putInt(g.exp);
    r.putInt(expToNext(g.level));
    r.putString(g.announcement);
    r.putShort(static_cast<std::int16_t>(me.position));
    r.putInt(boss ? 1 : 0);
    r.putString(boss ? social::slashDate(g.bossStart) : std::string());
    r.putShort(static_cast<std::int16_t>(g.bossLevel));
    r.putInt(boss ? g.bossHp : 0);
    r.putInt(boss ? g.bossMaxHp : 0);
    r.putInt(g.openings);
    r.putInt(boss ? g.cheers : 0);
    r.putInt(boss && me.bossJoined ? 1 : 0);
    r.putInt(g.flag1);
    r.putInt(g.flag2);
    r.putInt(g.funds);
    r.putInt(g.academy);
    r.putInt(g.shop);
    r.putInt(g.war1);
    r.putInt(g.war2);
}

void skillList(Context& c) {
    if (!guildOf(c.db, c.userId)) throw CommandError{kResultRefused, kTextNoGuild};
    std::array<int, ::guild::kSkillSlots> levels{};
    Statement q = c.db.prepare("SELECT family, level FROM guild_skills WHERE uid = ?");
    q.bind(1, c.userId);
    while (q.step()) {
        const int family = q.integer(0);
        if (family >= 1 && family <= ::guild::kSkillSlots) levels[static_cast<std::size_t>(family - 1)] = q.integer(1);
    }
    std::vector<int> families;
    for (int f = 1; f <= ::guild::kSkillSlots; ++f) families.push_back(f);
    c.reply.list(families, [&](int family) {
        c.reply.putInt(family * ::guild::kSkillFamilyBase);
        c.reply.putInt(levels[static_cast<std::size_t>(family - 1)]);
        c.reply.putInt(family);
    });
}

// A veteran leads a guild of its own, with the made-up players who are in no guild yet.
void prepareGuild(Database& db, const items::RoleRow& role, items::RolePreset preset) {
    // The guild that a role led before is replaced with it, unless made-up players own it.
    if (const auto old = guildOf(db, role.uid)) {
        Statement led = db.prepare(
            "SELECT 1 FROM guilds JOIN guild_members ON guild_members.guild = guilds.id WHERE guilds.id = ? AND "
            "guilds.made_up = 0 AND guild_members.uid = ? AND guild_members.position = ?");
        led.bind(1, *old).bind(2, role.uid).bind(3, ::guild::kPositionLeader);
        if (led.step())
            for (const MemberRow& m : members(db, *old)) leave(db, m.uid);
    }
    leave(db, role.uid);
    if (preset != items::RolePreset::Veteran) return;
    const int serial = social::serverOfPlayer(db, role.uid);
    ensureMadeUpGuilds(db, serial);
    GuildRow g;
    g.name = "Gilded Dawn";
    if (nameTaken(db, serial, g.name)) g.name = role.name + "'s Dawn";
    g.motto = "First light, first blade";
    g.level = 8;
    g.exp = 5200;
    g.announcement = "Welcome home! The boss rises at nine; donate when you can.";
    g.threshold = 5000;
    g.funds = 12500;
    g.academy = 9;
    g.shop = 4;
    const std::int64_t id = addGuild(db, serial, g, false);
    addMember(db, id, role.uid, ::guild::kPositionLeader, 6400, 18200, 9000);
    int position = ::guild::kPositionSecond;
    int total = 9000;
    for (std::int64_t uid : social::townsfolk(db, serial)) {
        if (guildOf(db, uid)) continue;
        addMember(db, id, uid, position, total / 3, total, total / 5);
        position = ::guild::kPositionMember;
        total -= 1100;
    }
    constexpr std::array<int, ::guild::kSkillSlots> kLevels{3, 2, 1, 0, 2, 1, 2};
    for (int f = 1; f <= ::guild::kSkillSlots; ++f)
        db.prepare("INSERT INTO guild_skills (uid, family, level) VALUES (?, ?, ?)")
            .bind(1, role.uid)
            .bind(2, f)
            .bind(3, kLevels[static_cast<std::size_t>(f - 1)])
            .run();
}

}  // namespace

std::optional<std::int64_t> guildOf(Database& db, std::int64_t uid) {
    Statement q = db.prepare("SELECT guild FROM guild_members WHERE uid = ?");
    q.bind(1, uid);
    if (!q.step()) return std::nullopt;
    return q.int64(0);
}

void registerGuildArea(ServerSetup& setup) {
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS guilds (id INTEGER PRIMARY KEY AUTOINCREMENT, server INTEGER NOT NULL, "
        "made_up INTEGER NOT NULL DEFAULT 0, name TEXT NOT NULL, motto TEXT NOT NULL DEFAULT '', "
        "level INTEGER NOT NULL DEFAULT 1, exp INTEGER NOT NULL DEFAULT 0, announcement TEXT NOT NULL DEFAULT '', "
        "threshold INTEGER NOT NULL DEFAULT 0, funds INTEGER NOT NULL DEFAULT 0, academy INTEGER NOT NULL DEFAULT 0, "
        "shop INTEGER NOT NULL DEFAULT 0, flag1 INTEGER NOT NULL DEFAULT 0, flag2 INTEGER NOT NULL DEFAULT 0, "
        "boss_start INTEGER NOT NULL DEFAULT 0, boss_level INTEGER NOT NULL DEFAULT 0, "
        "boss_hp INTEGER NOT NULL DEFAULT 0, boss_max_hp INTEGER NOT NULL DEFAULT 0, "
        "openings INTEGER NOT NULL DEFAULT 0, cheers INTEGER NOT NULL DEFAULT 0, war1 INTEGER NOT NULL DEFAULT 0, "
        "war2 INTEGER NOT NULL DEFAULT 0, UNIQUE (server, name COLLATE NOCASE))");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS guild_members (uid INTEGER PRIMARY KEY, guild INTEGER NOT NULL, "
        "position INTEGER NOT NULL, contribution INTEGER NOT NULL DEFAULT 0, "
        "total_contribution INTEGER NOT NULL DEFAULT 0, boss_damage INTEGER NOT NULL DEFAULT 0, "
        "donation INTEGER NOT NULL DEFAULT 0, boss_joined INTEGER NOT NULL DEFAULT 0)");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS guild_skills (uid INTEGER NOT NULL, family INTEGER NOT NULL, "
        "level INTEGER NOT NULL, PRIMARY KEY (uid, family))");
    setup.commands.add(::guild::kCmdGuildList, guildList);
    setup.commands.add(::guild::kCmdMembers, memberList);
    setup.commands.add(::guild::kCmdSearch, searchGuild);
    setup.commands.add(::guild::kCmdMyGuild, myGuild);
    setup.commands.add(::guild::kCmdSkillList, skillList);
    items::setPresetHook("guild", prepareGuild);
}

}  // namespace server::guild
