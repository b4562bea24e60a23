/*
 * Keeps one row per player in the roles table and sends it to the client as the role summary. A
 * new role gets its name, hero and starting money from the insert and the rest from the column
 * defaults, so the schema must be in place first. The existence and name checks ask only whether a
 * row comes back. The summary reads its columns by position, so the order of the SELECT and the
 * order of the reply are tied together.
 */
#include "server/shell/Roles.h"

#include "Classes/shell/ShellCommands.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"

namespace server::shell {

namespace {

constexpr int kHeroGeneralBase = 20000;  // the hero's general id is this plus the profession
constexpr int kStartDiamonds = 200;
constexpr int kStartCoins = 2000;
constexpr int kResultNoRole = 3;
constexpr const char* kTextNoRole = "You have no hero on this server yet.";

// Level 1 needs 50 + 150 = 200, level 10 needs 5000 + 1500 = 6500.
int experienceToNext(int level) { return 50 * level * level + 150 * level; }

}  // namespace

void addRoleSchema(ServerSetup& setup) {
    // IF NOT EXISTS leaves a table that is already there as it is, so a column added to this text
    // alone does not reach an existing database. createRole relies on the defaults for each column
    // it does not name.
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS roles (uid INTEGER PRIMARY KEY, name TEXT NOT NULL, profession INTEGER NOT NULL, "
        "sex INTEGER NOT NULL, class INTEGER NOT NULL DEFAULT 0, level INTEGER NOT NULL DEFAULT 1, "
        "exp INTEGER NOT NULL DEFAULT 0, diamonds INTEGER NOT NULL DEFAULT 0, coins INTEGER NOT NULL DEFAULT 0, "
        "forge_points INTEGER NOT NULL DEFAULT 0, honour INTEGER NOT NULL DEFAULT 0, "
        "prestige INTEGER NOT NULL DEFAULT 0, gem_luck INTEGER NOT NULL DEFAULT 0, vip INTEGER NOT NULL DEFAULT 0, "
        "pay_total INTEGER NOT NULL DEFAULT 0, pay_extra INTEGER NOT NULL DEFAULT 0, "
        "map_id INTEGER NOT NULL DEFAULT 1, max_map INTEGER NOT NULL DEFAULT 0, win_rate INTEGER NOT NULL DEFAULT 0, "
        "month_card INTEGER NOT NULL DEFAULT 0, dungeon INTEGER NOT NULL DEFAULT 0, "
        "peak_level INTEGER NOT NULL DEFAULT 0, god_level INTEGER NOT NULL DEFAULT 0, "
        "demon_level INTEGER NOT NULL DEFAULT 0, girl_state INTEGER NOT NULL DEFAULT 0, "
        "guild_id TEXT NOT NULL DEFAULT '', bag0_capacity INTEGER NOT NULL DEFAULT 0, "
        "bag1_capacity INTEGER NOT NULL DEFAULT 0)");
}

bool hasRole(Database& db, std::int64_t uid) {
    Statement find = db.prepare("SELECT 1 FROM roles WHERE uid = ?");
    find.bind(1, uid);
    return find.step();
}

void createRole(Database& db, std::int64_t uid, const std::string& name, int profession, int sex) {
    db.prepare("INSERT INTO roles (uid, name, profession, sex, diamonds, coins) VALUES (?, ?, ?, ?, ?, ?)")
        .bind(1, uid)
        .bind(2, name)
        .bind(3, profession)
        .bind(4, sex)
        .bind(5, kStartDiamonds)
        .bind(6, kStartCoins)
        .run();
}

bool roleNameTaken(Database& db, int serial, const std::string& name) {
    // The roles table holds no server, so the join finds it through players. The table does not
    // keep names unique itself; a caller has to ask here before createRole.
    Statement find =
        db.prepare("SELECT 1 FROM roles JOIN players ON players.uid = roles.uid WHERE players.server = ? AND name = ?");
    find.bind(1, serial).bind(2, name);
    return find.step();
}

void registerRoleSummary(ServerSetup& setup) {
    setup.commands.add(Command::RoleSummary, [](Context& c) {
        Statement role = c.db.prepare(
            "SELECT map_id, profession, guild_id, name, level, sex, diamonds, pay_total, coins, honour, prestige, "
            "forge_points, gem_luck, exp, vip, max_map, win_rate, pay_extra, girl_state, month_card, dungeon "
            "FROM roles WHERE uid = ?");
        role.bind(1, c.userId);
        if (!role.step()) throw CommandError{kResultNoRole, kTextNoRole};
        const int profession = role.integer(1);
        const int level = role.integer(4);
        Reply& r = c.reply;
        r.putInt(role.integer(0));
        r.putInt(kHeroGeneralBase + profession);
        r.putString(role.text(2));
        r.putString(role.text(3));
        r.putShort(static_cast<std::int16_t>(level));
        r.putShort(static_cast<std::int16_t>(profession));
        // The reply follows the SELECT order, with widths that differ: level, profession and VIP
        // go out as shorts. VIP is column 14, which is why the integers are written in two runs, 5
        // to 13 and 15 to 20, with the computed experience need between them.
        for (int column = 5; column <= 13; ++column) r.putInt(role.integer(column));  // sex ... experience
        r.putInt(experienceToNext(level));
        r.putShort(static_cast<std::int16_t>(role.integer(14)));
        for (int column = 15; column <= 20; ++column) r.putInt(role.integer(column));
    });
}

}  // namespace server::shell
