// Guilds. A player is in at most one guild; the role's guild id (in the role summary) follows its membership. Every
// command that names a guild checks that the player belongs to it.
#include "Classes/social/guild/GuildWire.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/RoleStore.h"
#include "server/social/Townsfolk.h"
#include "server/social/guild/GuildArea.h"
#include "server/social/guild/GuildStore.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace server::guild {

namespace {

// The commands here read guilds, members and skills and write them out field by field, in the
// fixed order the client reads. Listing and searching first make sure that the server's made-up
// guilds exist; the member list and the guild page first bring the guild's boss up to the present.
// registerGuildArea creates the tables, adds these commands and those of membership and economy,
// and sets the hook through which prepareGuild gives a prepared veteran a guild.
constexpr const char* kTextNotFound = "No guild of that name was found.";
constexpr const char* kTextNoGuild = "You are not in a guild.";
constexpr int kPageSizeMax = 50;
// Fifteen minutes, 900 seconds: how recently a member must have been seen to be shown as online.
constexpr std::int64_t kOnlineSeconds = 15 * 60;

// ---- commands

void guildList(Context& c) {
    const int serial = social::serverOfPlayer(c.db, c.userId);
    // Must run before the query, or the first player to look at a server could be shown a list
    // without them.
    ensureMadeUpGuilds(c.db, serial);
    const int sort = c.request.getInt(::guild::kFieldIsSort, ::guild::kSortList);
    // The lower bound keeps the page count below from dividing by zero, the upper one keeps a
    // request for 500 rows at 50.
    const int size = std::clamp(c.request.getInt(::guild::kFieldPageSize, ::guild::kListPageSize), 1, kPageSizeMax);
    // Pages count from 1. A page of 0 or less would make page - 1 negative, and the cast to an
    // unsigned size would turn it into a huge number.
    const int page = std::max(1, c.request.getInt(::guild::kFieldPageIndex, 1));

    std::vector<GuildRow> all;
    // The id as last key settles ties of level and exp, so the order is the same for every request
    // and a guild does not slip between pages.
    Statement q = c.db.prepare(std::string("SELECT ") + kGuildColumns +
                               " FROM guilds WHERE server = ? ORDER BY level DESC, exp DESC, id");
    q.bind(1, serial);
    while (q.step()) all.push_back(readGuild(q));
    // Rounds up: 23 guilds at 10 to a page give (23 + 9) / 10 = 3 pages. A server without guilds
    // still reports one page.
    const int pages = std::max<int>(1, (static_cast<int>(all.size()) + size - 1) / size);
    // Both ends are held to the number of guilds. Of 23 guilds at 10 to a page, page 3 shows rows
    // 20 to 22, and page 4 starts and ends at 23, which gives an empty list instead of an error.
    const std::size_t first = std::min(all.size(), static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(size));
    const std::size_t last = std::min(all.size(), first + static_cast<std::size_t>(size));

    // Any sort other than the plain list is answered as the ranking.
    c.reply.putInt(sort == ::guild::kSortList ? ::guild::kSortList : ::guild::kSortRank);
    c.reply.putInt(pages);
    // Positions are collected rather than rows, because the rank counts over all pages: the first
    // row of page 3 at 10 to a page is rank 21.
    std::vector<std::size_t> shown;
    for (std::size_t i = first; i < last; ++i) shown.push_back(i);
    c.reply.list(shown, [&](std::size_t i) {
        const GuildRow& g = all[i];
        // The plain list sends 0 in place of a rank.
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
    // The whole name must match, with ASCII upper and lower case taken as equal. The table's
    // unique key compares names in the same way within a server, so there is at most one match and
    // one step is enough.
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
    // A request without the field is read as an empty id instead of being turned away.
    const std::string guildId = c.request.getString(::guild::kFieldGuildId, "");
    const auto named = parseGuildId(guildId);
    const auto own = guildOf(c.db, c.userId);
    std::vector<MemberRow> rows;
    // Without a guild, or for another guild than the own, the list is empty: the client asks with every summary.
    const std::int64_t now = c.clock.now();
    // Both optionals are tested before they are compared by value.
    if (named && own && *named == *own) {
        // advanceBoss comes before the members are read, so the rows sent include whatever it
        // changes in them.
        if (auto g = loadGuild(c.db, *own)) advanceBoss(c.db, *g, now);
        rows = members(c.db, *own);
    }
    c.reply.putInt(0);
    c.reply.list(rows, [&](const MemberRow& m) {
        // A member whose role cannot be loaded is listed with a default role, so one such row does
        // not fail the whole list.
        const items::RoleRow role = items::loadRole(c.db, m.uid).value_or(items::RoleRow{});
        const std::int64_t seen = social::lastSeen(c.db, m.uid, now);
        // The asker counts as online whatever was last recorded. For the others the limit is
        // exclusive: seen 899 seconds ago is online, 900 is not.
        const bool online = m.uid == c.userId || now - seen < kOnlineSeconds;
        c.reply.putString(std::to_string(m.uid));
        c.reply.putString(role.name);
        c.reply.putShort(static_cast<std::int16_t>(role.level));
        // An estimate from the level alone; the role's equipment and skills do not enter into it.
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
    // The guild comes from ownGuild, which gets the id that the client named, and all that follows
    // uses this row.
    GuildRow g = ownGuild(c, c.request.getString(::guild::kFieldGuildId));
    const std::int64_t now = c.clock.now();
    // Comes before bossRunning and before the members are read, and all use the same now, so the
    // boss fields and the member's own agree with each other.
    advanceBoss(c.db, g, now);
    const bool boss = bossRunning(g, now);
    // Keeps its default values if the player's row is not among the members.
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
    // While no boss runs, the boss fields are still sent, as 0 or blank, so the fields after them
    // keep their places in the reply.
    r.putInt(boss ? 1 : 0);
    r.putString(boss ? social::slashDate(g.bossStart) : std::string());
    // After three openings and with no boss running, this sends 4; during a fight it is the
    // running boss's own level.
    r.putShort(static_cast<std::int16_t>(boss ? g.bossLevel : g.openings + 1));  // the next boss while none runs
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
    // Starts at zero, so a family without a row is reported as level 0.
    std::array<int, ::guild::kSkillSlots> levels{};
    Statement q = c.db.prepare("SELECT family, level FROM guild_skills WHERE uid = ?");
    q.bind(1, c.userId);
    while (q.step()) {
        const int family = q.integer(0);
        // Families count from 1 and the array from 0. The range test keeps a stored family outside
        // the slots from writing past the array.
        if (family >= 1 && family <= ::guild::kSkillSlots) levels[static_cast<std::size_t>(family - 1)] = q.integer(1);
    }
    std::vector<int> families;
    // The list always has one entry for each slot, in ascending order, however few skills were
    // learnt.
    for (int f = 1; f <= ::guild::kSkillSlots; ++f) families.push_back(f);
    c.reply.list(families, [&](int family) {
        // The skill's id is built from its family, so the client gets both the id and the bare
        // family number below.
        c.reply.putInt(family * ::guild::kSkillFamilyBase);
        c.reply.putInt(levels[static_cast<std::size_t>(family - 1)]);
        c.reply.putInt(family);
    });
}

// A veteran leads a guild of its own, with the made-up players who are in no guild yet.
void prepareGuild(Database& db, const items::RoleRow& role, items::RolePreset preset) {
    // The guild that a role led before is replaced with it, unless made-up players own it.
    if (const auto old = guildOf(db, role.uid)) {
        // Finds a row only if the guild is not a made-up one and this role is its leader. A plain
        // member's guild therefore stays when the role is prepared again.
        Statement led = db.prepare(
            "SELECT 1 FROM guilds JOIN guild_members ON guild_members.guild = guilds.id WHERE guilds.id = ? AND "
            "guilds.made_up = 0 AND guild_members.uid = ? AND guild_members.position = ?");
        led.bind(1, *old).bind(2, role.uid).bind(3, ::guild::kPositionLeader);
        // Every member is taken out, so the made-up players among them are free again for the new
        // guild below.
        if (led.step())
            for (const MemberRow& m : members(db, *old)) leave(db, m.uid);
    }
    // Runs for every preset, before the test for a veteran: a role prepared as anything else ends
    // up without a guild.
    leave(db, role.uid);
    if (preset != items::RolePreset::Veteran) return;
    const int serial = social::serverOfPlayer(db, role.uid);
    // The made-up guilds have to exist first, so that the loop below passes over the players who
    // belong to them.
    ensureMadeUpGuilds(db, serial);
    GuildRow g;
    g.name = "Gilded Dawn";
    // The table refuses a second guild of the same name on a server, so the role's name is used
    // when the usual one is taken.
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
    // The first free made-up player becomes second in command, the rest plain members.
    int position = ::guild::kPositionSecond;
    int total = 9000;
    for (std::int64_t uid : social::townsfolk(db, serial)) {
        if (guildOf(db, uid)) continue;
        // The figures fall from member to member: totals of 9000, 7900 and 6800 give 3000, 2633
        // and 2266 as the third. A player passed over above does not lower the total.
        addMember(db, id, uid, position, total / 3, total, total / 5);
        position = ::guild::kPositionMember;
        total -= 1100;
    }
    // One level for each family, in order from family 1; a 0 is a skill not learnt yet.
    constexpr std::array<int, ::guild::kSkillSlots> kLevels{3, 2, 1, 0, 2, 1, 2};
    // A plain INSERT, so the role must have no skill rows at this point; a second row for the same
    // family breaks the primary key.
    for (int f = 1; f <= ::guild::kSkillSlots; ++f)
        db.prepare("INSERT INTO guild_skills (uid, family, level) VALUES (?, ?, ?)")
            .bind(1, role.uid)
            .bind(2, f)
            .bind(3, kLevels[static_cast<std::size_t>(f - 1)])
            .run();
}

}  // namespace

void registerGuildArea(ServerSetup& setup) {
    // A table that exists already is left as it is, so a column added here does not reach an older
    // database by itself.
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
    // The uid as primary key holds the rule that a player is in one guild at most.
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
    registerMembership(setup);
    registerEconomy(setup);
    // prepareGuild is local to this namespace block and is reached through this hook alone.
    items::setPresetHook("guild", prepareGuild);
}

}  // namespace server::guild
