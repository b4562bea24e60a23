/*
 * Answers the battle commands: it checks what the role may fight, runs or estimates the battles,
 * pays the gains and writes the reply. A replayed battle goes from battle through mapBattle or
 * bullBattle to fightFor and writeBattle; a fast combat or an absence goes through settle, which
 * projects wins from a few sample fights. The reward helpers change the RoleRow and Record only in
 * memory, so the caller must save them afterwards, while pieces, medals and day counters go to the
 * database at once. A refusal is a thrown CommandError, which skips the saves that follow it.
 */
#include "Classes/battle/BattleCommands.h"
#include "Classes/battle/FastCombatRules.h"
#include "Classes/skills/SkillRules.h"
#include "server/battle/BattleArea.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/Catalogue.h"
#include "server/items/RoleStats.h"
#include "server/items/RoleStore.h"
#include "server/mercenaries/CardsArea.h"
#include "server/mercenaries/MercenaryArea.h"
#include "server/tables/GameTables.h"

#include <algorithm>
#include <array>
#include <optional>

namespace server::battle {

namespace {

using items::RoleRow;

// The refusals in this file share this code, so only the text tells the player which rule was hit.
constexpr int kResultRefused = 1;
constexpr const char* kTextNoSuchMap = "That map is not open yet.";
constexpr const char* kTextNoDares = "No boss challenges are left today. Come back tomorrow.";
constexpr const char* kTextBullLocked = "This challenge is not open yet.";
constexpr const char* kTextBullDone = "You have beaten this opponent today already.";
constexpr const char* kTextBullLevel = "The bull task opens at level 30.";
constexpr const char* kTextNoSweep = "There is nothing to sweep.";
constexpr const char* kTextNoVip = "Sweeping every challenge needs a VIP level.";

constexpr int kBossDares = 3;
constexpr int kCountBossDares = 6;  // the day's counter of boss fights
constexpr int kBullLevel = 30;
// Medals are bits of one number: 1 for a win on the map, then 2, 4 and 8 for its boss at
// difficulty 0, 1 and 2. A map whose boss was beaten at difficulties 0 and 2 holds 1 + 2 + 8 = 11.
constexpr int kMedalWon = 1;
constexpr std::array<int, 3> kMedalOfDifficulty = {2, 4, 8};
constexpr int kChestReady = 1;
constexpr int kHighestDifficulty = 2;
// Stands for both the kind and the value of a card in the sweep reply, because 0 is a real kind
// there.
constexpr int kNoCard = -1;
constexpr int kPercent = 100;
constexpr std::int64_t kShortestAbsence = 120;       // seconds: a relogin is no absence
constexpr std::int64_t kLongestAbsence = 12 * 3600;  // the server fights at most half a day for an absent role
constexpr int kOfflineSample = 5;                    // fights simulated to estimate an absence's wins
constexpr int kMostOfflineDrops = 20;
constexpr int kQualities = 5;
constexpr int kExtraLines = 3;
constexpr int kSettledPause = 5;                   // seconds between two settled battles, besides the map's own
constexpr int kSettledFoes = 2;                    // foes of a settled battle
constexpr std::int64_t kFastCombatSeconds = 3600;  // a fast combat settles an hour of the map's battles
// An index into the same day counters as kCountBossDares, so the two numbers must stay different.
constexpr int kCountFastCombats = 2;
constexpr int kSweepWeight = 4;  // a sweep pays like a boss at difficulty 0
constexpr int kSweepPieces = 2;
constexpr int kSweepCardChance = 25;  // %: a sweep that also promises a card
constexpr int kSweepCardKinds = 3;    // kinds 0 to 2 name their card themselves
constexpr const char* kTextNoDiamonds = "You need more diamonds for a fast combat.";
constexpr const char* kTextNoFastCombats = "No fast combats are left today.";
constexpr const char* kTextSweepNeedsVip = "Sweeping a map needs a VIP level.";
constexpr const char* kTextSweepUnbeaten = "Defeat this map's boss before you sweep it.";
constexpr int kSlots = 10;
constexpr int kBullStrength = 150, kBullStrengthPerRung = 5, kBullRungs = 13;  // % of an unequipped hero
// Indexed by profession minus one, so the order must follow professions 1 to 3.
constexpr std::array<int, 3> kBossSkills = {1010101, 1020101, 1030101};        // the first skill of each profession

// ---- tables

struct MapRow {
    int id = 0;
    std::string name;
    // These defaults take effect when settle finds no row for the role's map: a battle then lasts
    // 20 seconds, pays as level 1 and drops a piece in 30 % of the wins.
    int baseTime = 20;
    int level = 1;
    int dropPercent = 30;
};

// Scans the table from the top and returns the first row with this map id, or nothing when there
// is none; callers that take the id from a request turn that into a refusal.
std::optional<MapRow> mapRow(int mapId) {
    const tables::Table& t = tables::table("mapinfo");
    for (std::size_t r = 0; r < t.size(); ++r) {
        if (t.integer(r, t.column("mapid")) != mapId) continue;
        MapRow row;
        row.id = mapId;
        row.name = t.text(r, t.column("name"));
        row.baseTime = static_cast<int>(t.integer(r, t.column("basetime")));
        row.level = static_cast<int>(t.integer(r, t.column("maplvl")));
        // The leading "0" lets an empty cell read as 0, where std::stoi would throw on an empty
        // string. It does not change a filled cell: "30" becomes "030", which is still 30 because
        // stoi reads base 10 by default.
        row.dropPercent = std::stoi("0" + t.text(r, t.column("droppro")));
        return row;
    }
    return std::nullopt;
}

// Copies the sheet into the form that fight takes. Life and damage are held at 1 or more, and the
// greatest damage never falls below the least, so a sheet of zeros still gives a fighter with 1
// life that deals 1 damage.
Fighter fighterFromSheet(const items::CombatSheet& sheet, int level) {
    Fighter f;
    f.level = level;
    f.hp = std::max(1, sheet.life);
    f.mp = sheet.mana;
    f.minDamage = std::max(1, sheet.combat[0]);
    f.maxDamage = std::max(f.minDamage, sheet.combat[1]);
    f.armour = sheet.combat[2];
    f.block = sheet.combat[3];
    f.critical = sheet.combat[5];
    f.accuracy = sheet.combat[7];
    return f;
}

}  // namespace

// A fighter at `strength` % of an unequipped hero of its level.
Fighter scaled(int id, const std::string& name, int level, int strength, int profession) {
    // Builds an unequipped sheet for the profession and level, then scales life, damage and
    // armour: 200 life at 150 % becomes 300. Block, critical and accuracy keep the hero's values,
    // and mana is halved whatever the strength. Skills are left for the caller to set.
    Fighter f = fighterFromSheet(items::combatSheet(profession, level, 0, {}), level);
    f.id = id;
    f.name = name;
    f.hp = std::max(1, f.hp * strength / kPercent);
    f.mp = f.mp / 2;
    f.minDamage = std::max(1, f.minDamage * strength / kPercent);
    f.maxDamage = std::max(f.minDamage, f.maxDamage * strength / kPercent);
    f.armour = f.armour * strength / kPercent;
    return f;
}

namespace {

// Spreads monsters over professions 1 to 3 by id, so the same monster has the same profession in
// each fight: id 7 gives 1 + 7 % 3 = 2. The result minus one is used as an index into kBossSkills.
int monsterProfession(int id) { return 1 + id % 3; }

// ---- per-role state

struct Record {
    // Battles and wins also count the settled ones, while fights grows only with battles that were
    // really simulated. An hour of fast combat can add 144 to battles but adds 5 to fights.
    int battles = 0;
    int wins = 0;
    std::int64_t lastFight = 0;
    std::uint64_t fights = 0;  // seeds each battle, so that one role's battles differ
};

// A role without a row gets zeros. writeOfflineBlock relies on that: a lastFight of 0 means there
// is no battle to measure an absence from.
Record loadRecord(Database& db, std::int64_t uid) {
    Record r;
    Statement q = db.prepare("SELECT battles, wins, last_fight, fights FROM battle_record WHERE uid = ?");
    q.bind(1, uid);
    if (q.step()) {
        r.battles = q.integer(0);
        r.wins = q.integer(1);
        r.lastFight = q.int64(2);
        r.fights = static_cast<std::uint64_t>(q.int64(3));
    }
    return r;
}

// Writes the whole row, so pass a record that came from loadRecord; a fresh one would reset the
// counts that the caller did not mean to touch.
void saveRecord(Database& db, std::int64_t uid, const Record& r) {
    db.prepare(
          "INSERT INTO battle_record (uid, battles, wins, last_fight, fights) VALUES (?, ?, ?, ?, ?) "
          "ON CONFLICT (uid) DO UPDATE SET battles = excluded.battles, wins = excluded.wins, "
          "last_fight = excluded.last_fight, fights = excluded.fights")
        .bind(1, uid)
        .bind(2, r.battles)
        .bind(3, r.wins)
        .bind(4, r.lastFight)
        .bind(5, static_cast<std::int64_t>(r.fights))
        .run();
}

struct MapState {
    // The bits of kMedalWon and kMedalOfDifficulty, joined by OR.
    int medals = 0;
    int chest = 0;
};

MapState loadMap(Database& db, std::int64_t uid, int mapId) {
    MapState s;
    Statement q = db.prepare("SELECT medals, chest FROM battle_maps WHERE uid = ? AND map = ?");
    q.bind(1, uid).bind(2, mapId);
    if (q.step()) {
        s.medals = q.integer(0);
        s.chest = q.integer(1);
    }
    return s;
}

// Replaces both fields, so load the state first and change it, as mapBattle does; otherwise the
// medals already won are lost.
void saveMap(Database& db, std::int64_t uid, int mapId, const MapState& s) {
    db.prepare(
          "INSERT INTO battle_maps (uid, map, medals, chest) VALUES (?, ?, ?, ?) "
          "ON CONFLICT (uid, map) DO UPDATE SET medals = excluded.medals, chest = excluded.chest")
        .bind(1, uid)
        .bind(2, mapId)
        .bind(3, s.medals)
        .bind(4, s.chest)
        .run();
}

// The number of nodes beaten in a row from the bottom of the ladder, which is also the index of
// the next one to beat. A role without a row starts at 0, so node 0 is open to it.
int bullPassed(Database& db, std::int64_t uid) {
    Statement q = db.prepare("SELECT passed FROM bull_progress WHERE uid = ?");
    q.bind(1, uid);
    return q.step() ? q.integer(0) : 0;
}

// Returns one flag for each of the 39 nodes. The day is part of the key, so the flags start empty
// when the day number changes and no row has to be deleted. A stored node outside the ladder is
// passed over instead of writing past the end.
std::vector<bool> bullDone(Database& db, std::int64_t uid, std::int64_t now) {
    std::vector<bool> done(kBullNodes, false);
    Statement q = db.prepare("SELECT node FROM bull_done WHERE uid = ? AND day = ?");
    q.bind(1, uid).bind(2, now / kSecondsPerDay);
    while (q.step()) {
        const int node = q.integer(0);
        if (node >= 0 && node < kBullNodes) done[static_cast<std::size_t>(node)] = true;
    }
    return done;
}

// A second mark for the same node and day is ignored, because the three columns together are the
// primary key.
void markBullDone(Database& db, std::int64_t uid, std::int64_t now, int node) {
    db.prepare("INSERT OR IGNORE INTO bull_done (uid, day, node) VALUES (?, ?, ?)")
        .bind(1, uid)
        .bind(2, now / kSecondsPerDay)
        .bind(3, node)
        .run();
}

// ---- rewards

// A foe of a map is worth a sixteenth of a level of its own, so that a hero keeps pace with the maps.
constexpr int kLeastExperience = 40, kFoesPerLevel = 16;
constexpr int kCoinsBase = 15, kCoinsPerLevel = 9;

}  // namespace

// A level that needs 1600 experience pays 1600 / 16 = 100 for each foe; one that needs 320 would
// pay 20 and is raised to the floor of 40.
int experienceOfWin(int level) { return std::max(kLeastExperience, items::experienceToNext(level) / kFoesPerLevel); }
int coinsOfWin(int level) { return kCoinsBase + kCoinsPerLevel * level; }

// Experience raises the level as far as it reaches.
void gainExperience(RoleRow& role, int experience) {
    // One payment can raise several levels. If the next two levels need 100 and 150, a role
    // holding 260 rises twice and keeps 10. Reaching the need exactly also raises the level. The
    // loop ends only if experienceToNext stays above 0.
    role.exp += experience;
    while (role.exp >= items::experienceToNext(role.level)) {
        role.exp -= items::experienceToNext(role.level);
        ++role.level;
    }
}

// The level is that of the foes and not of the role, so a level gained here does not change the
// pay. At level 10 one foe brings 15 + 9 * 10 = 105 coins, and a weight of 4 brings 420. A weight
// of 0 pays nothing.
WinGains payWin(RoleRow& role, int level, int weight) {
    const WinGains gains{experienceOfWin(level) * weight, coinsOfWin(level) * weight};
    gainExperience(role, gains.experience);
    role.coins += gains.coins;
    return gains;
}

namespace {

// Prestige of a bull-task node.
int prestigeOf(int node) { return 10 + 2 * node; }

int dropQuality(std::mt19937_64& random) {
    // Qualities 1 to 5 by share: 50, 30, 14, 5 and 1 %.
    static constexpr std::array<int, kQualities> kBelow = {50, 80, 94, 99, 100};
    // The roll runs from 0 to 99 and is compared with the running sums: 49 stays at quality 1, 50
    // gives 2, and only 99 gives 5. The last sum, 100, is above every roll and so ends the loop
    // inside the array.
    const int roll = static_cast<int>(random() % kPercent);
    int quality = 1;
    while (roll >= kBelow[static_cast<std::size_t>(quality - 1)]) ++quality;
    return quality;
}

struct Drop {
    items::ItemType type;
    int quality = 1;
};

// A piece for the role's profession near the map's level; none when the bag is full.
// The player's loot switches sell a piece of a quality (or every piece) as it drops: it brings coins instead.
constexpr int kSaleCoinsPerLevel = 10;
// Switches 0 to 3 stand for qualities 1 to 4 and switch 4 for every piece, so a piece of quality 5
// is sold only by switch 4.
constexpr int kSellAll = 4, kSwitchQualities = 4;
bool sold(Database& db, RoleRow& role, int level, int quality) {
    const bool sell = lootSwitchOn(db, role.uid, kSellAll) ||
                      (quality >= 1 && quality <= kSwitchQualities && lootSwitchOn(db, role.uid, quality - 1));
    // A piece of quality 3 at level 20 brings 10 * 20 * 3 = 600 coins. They go straight into the
    // role and are not part of the WinGains that the caller reports.
    if (sell) role.coins += kSaleCoinsPerLevel * std::max(1, level) * quality;
    return sell;
}

// An empty result has three causes: the piece was sold, the bag is full, or no equipment fits the
// position and level. The sale is tried before the bag is counted, so the switches keep earning
// coins with a full bag.
std::optional<Drop> dropPiece(Database& db, RoleRow& role, int level, int quality, std::mt19937_64& random) {
    if (sold(db, role, level, quality)) return std::nullopt;
    if (items::bagCount(db, role.uid, 0) >= role.bagCapacity[0]) return std::nullopt;
    const int position = 1 + static_cast<int>(random() % kSlots);
    // Only positions 1 and 2 ask for the role's profession; the other eight pass 0.
    const items::ItemType* type = items::equipmentFor(position, position <= 2 ? role.profession : 0, level);
    if (!type) return std::nullopt;
    items::ItemRow row;
    row.type = type->id;
    row.quality = quality;
    items::addItem(db, role.uid, row);
    return Drop{*type, quality};
}

// ---- fighters

Fighter heroOf(Database& db, const RoleRow& role, int order) {
    // The hero's general id serves twice: it selects the items that the hero wears, and it becomes
    // the fighter's id in the replay.
    const int hero = items::heroGeneralId(role.profession);
    Fighter f = fighterFromSheet(
        items::combatSheet(role.profession, role.level, role.klass, items::wornItems(db, role.uid, hero)), role.level);
    f.id = hero;
    f.name = role.name;
    // The order indexes the role's skill orders directly, so it must be one of the skills::kOrder
    // values.
    f.skills = items::skillOrders(db, role.uid)[static_cast<std::size_t>(order)];
    return f;
}

// ---- the wire

void putFighter(Reply& reply, const Fighter& f) {
    // The order and width of these fields are the wire format. Changing a putShort to a putInt, or
    // moving a line, shifts everything that is read after it.
    reply.record([&] {
        reply.putInt(f.id);
        reply.putString(f.name);
        reply.putShort(static_cast<std::int16_t>(f.position));
        reply.putInt(f.hp);
        reply.putInt(f.mp);
        reply.putShort(static_cast<std::int16_t>(f.level));
    });
}

void putSteps(Reply& reply, const std::vector<Step>& steps) {
    reply.list(steps, [&](const Step& s) {
        reply.putInt(s.turn);
        reply.putInt(s.actorId);
        reply.putInt(s.actorHp);
        reply.putInt(s.actorMp);
        reply.putInt(s.skillId);
        reply.putShort(static_cast<std::int16_t>(s.attackKind));
        reply.putShort(static_cast<std::int16_t>(s.actorPosition));
        reply.putShort(static_cast<std::int16_t>(s.actorSide));
        reply.putInt(s.trigger);
        // Buffs come in two shapes: those of the actor carry type, turns and value, while those of
        // a target, further down, carry type and value only. One shared writer would break the
        // layout.
        reply.list(s.buffs, [&](const Buff& b) {
            reply.putShort(static_cast<std::int16_t>(b.type));
            reply.putInt(b.turns);
            reply.putInt(b.value);
        });
        reply.list(s.targets, [&](const TargetHit& t) {
            reply.putInt(0);
            reply.putInt(t.hp);
            reply.putInt(t.mp);
            reply.putInt(t.damage);
            reply.putShort(t.critical ? 1 : 0);
            reply.putShort(t.missed ? 1 : 0);
            reply.putInt(t.reflected);
            reply.putShort(static_cast<std::int16_t>(t.position));
            reply.putShort(static_cast<std::int16_t>(t.side));
            reply.putInt(t.trigger);
            reply.list(t.buffs, [&](const Buff& b) {
                reply.putShort(static_cast<std::int16_t>(b.type));
                reply.putInt(b.value);
            });
            reply.putInt(t.maxHp);
        });
        reply.putInt(s.actorMaxHp);
    });
}

}  // namespace

// Our side comes first, then the foes, each led by its count. Both lists show the fighters as they
// entered the fight; the later changes of life and mana are in the steps.
void putFight(Reply& reply, const std::vector<Fighter>& ours, const std::vector<Fighter>& theirs,
              const std::vector<Step>& steps) {
    reply.putInt(static_cast<std::int32_t>(ours.size()));
    for (const Fighter& f : ours) putFighter(reply, f);
    reply.putInt(static_cast<std::int32_t>(theirs.size()));
    for (const Fighter& f : theirs) putFighter(reply, f);
    putSteps(reply, steps);
}

namespace {

// ---- commands

void medalList(Context& c) {
    const RoleRow role = items::requireRole(c.db, c.userId);
    std::vector<int> maps;
    // maxMapIndex counts from 0 and map ids from 1, hence the + 1: an index of 0 lists map 1
    // alone. The list stops at the last map.
    for (int map = 1; map <= std::min(kMapCount, role.maxMapIndex + 1); ++map) maps.push_back(map);
    c.reply.list(maps, [&](int map) {
        const MapState s = loadMap(c.db, c.userId, map);
        c.reply.putInt(map * ::battle::kPlotPerMap + ::battle::kPlotMonsters);
        c.reply.putInt(s.medals);
        c.reply.putInt(s.chest);
    });
}

struct Outcome {
    FightResult result;
    std::vector<Fighter> ours;
    std::vector<Fighter> theirs;
};

// Boss fights use the hero's boss order; every other fight the farming order.
Outcome fightFor(Context& c, Record& record, std::vector<Fighter> theirs, bool boss = false) {
    Outcome o;
    // partyOf reads the role from the database, so changes that the caller has made to its RoleRow
    // but not yet saved do not count in this fight.
    o.ours = partyOf(c.db, c.userId, boss ? ::skills::kOrderBoss : ::skills::kOrderFarming);
    o.theirs = std::move(theirs);
    // The count is raised before it is mixed in, which gives the next battle a different number as
    // long as the caller saves the record.
    std::mt19937_64 random(c.random() ^ ++record.fights);
    o.result = fight(o.ours, o.theirs, random);
    return o;
}

void writeBattle(Context& c, const RoleRow& role, const Outcome& o, const std::vector<Drop>& drops, int medals,
                 int coinGain, int expGain, int winRate, cards::BattleCard card = {}) {
    // Call this after the gains are paid: exp and coins are the role's new totals, while coinGain
    // and expGain at the end are what this battle added.
    Reply& r = c.reply;
    r.putShort(o.result.attackersWon ? 1 : 0);
    r.putInt(role.exp);
    r.putInt(role.coins);
    // A flag telling whether pieces follow. The list is written in either case, empty or not.
    r.putInt(drops.empty() ? 0 : 1);
    r.list(drops, [&](const Drop& d) {
        r.putString(d.type.name);
        r.putInt(d.type.id);
        r.putShort(static_cast<std::int16_t>(d.quality));
        r.putInt(1);
        r.putInt(items::grownMainValue(d.type.mainValue, d.quality, 0));
    });
    putFight(r, o.ours, o.theirs, o.result.steps);
    r.putInt(0);  // no extra reward
    r.putInt(0);
    r.putInt(0);
    r.putInt(card.kind);
    r.putInt(card.value);
    r.putInt(winRate);
    r.putInt(medals);
    r.putInt(coinGain);
    r.putInt(expGain);
}

void bullBattle(Context& c, RoleRow& role, Record& record, int node) {
    // The checks run from the general to the particular, and all of them come before the fight, so
    // a refusal changes nothing. battle has already limited the node to 0 to 38, which keeps the
    // index into the day's flags in range.
    if (role.level < kBullLevel) throw CommandError{kResultRefused, kTextBullLevel};
    const int passed = bullPassed(c.db, c.userId);
    if (node > passed) throw CommandError{kResultRefused, kTextBullLocked};
    if (bullDone(c.db, c.userId, c.clock.now())[static_cast<std::size_t>(node)])
        throw CommandError{kResultRefused, kTextBullDone};
    const tables::Table& t = tables::table("BullTask");
    if (static_cast<std::size_t>(node) >= t.size()) throw CommandError{kResultRefused, kTextBullLocked};
    const std::size_t row = static_cast<std::size_t>(node);
    const int level = static_cast<int>(t.integer(row, t.column("lvl")));
    // Strength starts again every 13 nodes: node 0 has 150 %, node 12 has 150 + 5 * 12 = 210 %,
    // and node 13 is back at 150 %. The level comes from the table row.
    const int strength = kBullStrength + kBullStrengthPerRung * (node % kBullRungs);
    Fighter bull = scaled(kFirstBullNode + node, t.text(row, t.column("name")), level, strength, 1);
    bull.skills = {static_cast<int>(t.integer(row, t.column("skillid1"))),
                   static_cast<int>(t.integer(row, t.column("skillid2"))),
                   static_cast<int>(t.integer(row, t.column("skillid3"))), 0};
    const Outcome o = fightFor(c, record, {bull}, true);
    int expGain = 0;
    if (o.result.attackersWon) {
        // A bull win pays the experience of three foes and some prestige, but no coins and no
        // pieces, so writeBattle gets a coin gain of 0.
        expGain = experienceOfWin(level) * 3;
        gainExperience(role, expGain);
        role.prestige += prestigeOf(node);
        markBullDone(c.db, c.userId, c.clock.now(), node);
        // Only the first win over the top open node moves the ladder up. Beating a lower node
        // again on another day pays but leaves the progress alone.
        if (node == passed)
            c.db.prepare(
                    "INSERT INTO bull_progress (uid, passed) VALUES (?, ?) "
                    "ON CONFLICT (uid) DO UPDATE SET passed = excluded.passed")
                .bind(1, c.userId)
                .bind(2, passed + 1)
                .run();
    }
    // Battles is raised before the division, so it cannot be 0 there. The rate is a whole
    // percentage rounded down: 7 wins in 9 battles give 77.
    record.battles += 1;
    record.wins += o.result.attackersWon ? 1 : 0;
    role.winRate = record.wins * kPercent / record.battles;
    writeBattle(c, role, o, {}, 0, 0, expGain, role.winRate);
}

void mapBattle(Context& c, RoleRow& role, Record& record, int mapId, bool boss, int difficulty) {
    const std::optional<MapRow> map = mapRow(mapId);
    // A map is open up to maxMapIndex + 1. The row must be tested first, since its level and drop
    // chance are read further down.
    if (!map || mapId - 1 > role.maxMapIndex) throw CommandError{kResultRefused, kTextNoSuchMap};
    MapState state = loadMap(c.db, c.userId, mapId);
    // Clamped because the value comes from the request and indexes kMedalOfDifficulty.
    difficulty = std::clamp(difficulty, 0, kHighestDifficulty);
    const int medal = kMedalOfDifficulty[static_cast<std::size_t>(difficulty)];
    // Beating a boss the first time is free; fighting it again takes one of the day's dares.
    if (boss && (state.medals & medal) != 0) {
        if (items::dailyCounts(c.db, c.userId, c.clock.now())[kCountBossDares] >= kBossDares)
            throw CommandError{kResultRefused, kTextNoDares};
        // The dare is taken before the fight, so a repeated boss costs one whether the hero wins
        // or loses. While the medal of this difficulty is missing, a lost attempt costs nothing.
        items::bumpDailyCount(c.db, c.userId, c.clock.now(), kCountBossDares);
    }
    // A generator apart from the one in fightFor, seeded with the count before fightFor raises it.
    std::mt19937_64 picking(c.random() ^ record.fights);
    const Outcome o = fightFor(c, record, monstersOf(mapId, boss, difficulty, picking), boss);

    int coinGain = 0, expGain = 0;
    std::vector<Drop> drops;
    cards::BattleCard card;
    if (o.result.attackersWon) {
        const int foes = static_cast<int>(o.theirs.size());
        // A map battle pays for each foe that stood there. A boss counts as 4, 6 or 8 foes at
        // difficulty 0, 1 or 2.
        const int weight = boss ? 4 + 2 * difficulty : foes;
        const WinGains gains = payWin(role, map->level, weight);
        expGain = gains.experience;
        coinGain = gains.coins;
        // The first win of a role always brings a piece, so that a newcomer soon has something to wear.
        const bool firstWin = record.wins == 0;
        std::mt19937_64 loot(c.random() ^ (record.fights << 1));
        if (firstWin || boss || static_cast<int>(loot() % kPercent) < map->dropPercent) {
            // The first win gives quality 2 without a roll. A boss adds one to the rolled quality,
            // and the cap keeps a rolled 5 from becoming 6.
            const int quality = firstWin ? 2 : std::min(kQualities, dropQuality(loot) + (boss ? 1 : 0));
            if (auto drop = dropPiece(c.db, role, map->level, quality, loot)) drops.push_back(*drop);
        }
        // Must be read before the medal is set below; afterwards the bit is there and no win would
        // look like the first.
        const bool firstBossWin = boss && (state.medals & medal) == 0;
        state.medals |= kMedalWon;
        if (boss) {
            state.medals |= medal;
            // The max keeps a chest state above kChestReady as it is when the boss is beaten
            // again.
            state.chest = std::max(state.chest, kChestReady);
            // Because the index counts from 0, storing mapId opens the next map: beating the boss
            // of map 1 stores 1, which lets map 2 pass the check above. Beating an earlier boss
            // again never lowers it, and map 55 stops at 54.
            role.maxMapIndex = std::max(role.maxMapIndex, std::min(kMapCount - 1, mapId));
        }
        saveMap(c.db, c.userId, mapId, state);
        if (boss) card = cards::battleCard(c.db, c.userId, loot, firstBossWin);
    }
    record.battles += 1;
    record.wins += o.result.attackersWon ? 1 : 0;
    role.winRate = record.wins * kPercent / record.battles;
    writeBattle(c, role, o, drops, state.medals, coinGain, expGain, role.winRate, card);
}

void battle(Context& c) {
    const int plot = c.request.getInt("PlotNpcID");
    RoleRow role = items::requireRole(c.db, c.userId);
    Record record = loadRecord(c.db, c.userId);
    // Bull nodes are recognised first, so ids 80001 to 80039 are never split into a map and a
    // kind.
    if (plot >= kFirstBullNode && plot < kFirstBullNode + kBullNodes) {
        bullBattle(c, role, record, plot - kFirstBullNode);
    } else {
        const int kind = plot % ::battle::kPlotPerMap;
        if (kind != ::battle::kPlotMonsters && kind != ::battle::kPlotBoss)
            throw CommandError{kResultRefused, kTextNoSuchMap};
        mapBattle(c, role, record, plot / ::battle::kPlotPerMap, kind == ::battle::kPlotBoss,
                  c.request.getInt("NanDu", 0));
    }
    // Set after a win and after a loss, since the next absence is measured from here. The handlers
    // above change role and record by reference, and these saves store the result.
    record.lastFight = c.clock.now();
    saveRecord(c.db, c.userId, record);
    items::saveRole(c.db, role);
}

void bullInfo(Context& c) {
    // Only reads. The flags of all nodes follow in ladder order, so the position in the list is
    // the node.
    const RoleRow role = items::requireRole(c.db, c.userId);
    c.reply.putInt(bullPassed(c.db, c.userId));
    c.reply.putInt(role.prestige);
    const std::vector<bool> done = bullDone(c.db, c.userId, c.clock.now());
    c.reply.list(done, [&](bool d) { c.reply.putInt(d ? 1 : 0); });
}

void bullSweep(Context& c) {
    RoleRow role = items::requireRole(c.db, c.userId);
    const int passed = bullPassed(c.db, c.userId);
    const std::vector<bool> done = bullDone(c.db, c.userId, c.clock.now());
    std::vector<int> open;
    // Only nodes beaten before can be swept. The next open one, at index passed, still has to be
    // fought.
    for (int node = 0; node < passed && node < kBullNodes; ++node)
        if (!done[static_cast<std::size_t>(node)]) open.push_back(node);
    if (open.empty()) throw CommandError{kResultRefused, kTextNoSweep};
    if (role.vip == 0) throw CommandError{kResultRefused, kTextNoVip};
    const tables::Table& t = tables::table("BullTask");
    int experience = 0;
    for (int node : open) {
        // The pay depends on the level in the table and not on the role's, so it can be summed
        // first and turned into levels once. Each node pays the same three foes and prestige as a
        // fought win, but the battle record is left alone.
        experience += experienceOfWin(static_cast<int>(t.integer(static_cast<std::size_t>(node), t.column("lvl")))) * 3;
        role.prestige += prestigeOf(node);
        markBullDone(c.db, c.userId, c.clock.now(), node);
    }
    gainExperience(role, experience);
    items::saveRole(c.db, role);
    c.reply.putInt(experience);
    c.reply.putInt(role.prestige);
    c.reply.putInt(static_cast<std::int32_t>(open.size()));
    c.reply.putInt(0);  // no items from a sweep
    c.reply.putInt(0);
    c.reply.putInt(0);
}

}  // namespace

std::vector<Fighter> partyOf(Database& db, std::int64_t uid, int order) {
    const RoleRow role = items::requireRole(db, uid);
    // The hero must go in first: the position of a mercenary is the size of the party so far,
    // which gives the deployed ones 1, 2 and so on, with no gap for those that stay behind.
    std::vector<Fighter> party{heroOf(db, role, order)};
    for (items::MercenaryRow& m : items::mercenaries(db, uid)) {
        if (!m.deployed) continue;
        // Its training counts, and it has grown with the hero.
        const items::CombatSheet sheet = mercenaries::sheetOf(db, uid, m);
        Fighter f = fighterFromSheet(sheet, m.level);
        f.id = m.generalId;
        f.name = "Mercenary";  // the client names the four mercenaries itself
        f.position = static_cast<int>(party.size());
        f.skills = {m.skills[0], m.skills[1], m.skills[2], 0};
        party.push_back(f);
    }
    return party;
}

std::vector<Fighter> monstersOf(int mapId, bool boss, int difficulty, std::mt19937_64& random) {
    const tables::Table& t = tables::table("monster");
    std::vector<Fighter> rows;
    for (std::size_t r = 0; r < t.size(); ++r) {
        if (t.integer(r, t.column("mapid")) != mapId) continue;
        // Kind 2 marks a boss row; any other kind counts as an ordinary monster.
        const bool isBoss = t.integer(r, t.column("kind")) == 2;
        if (isBoss != boss) continue;
        const int id = static_cast<int>(t.integer(r, t.column("id")));
        int strength = static_cast<int>(t.integer(r, t.column("strength")));
        // Each difficulty adds a quarter to a boss: a strength of 100 becomes 125 at difficulty 1
        // and 150 at 2. Ordinary monsters ignore the difficulty.
        if (boss) strength = strength * (4 + difficulty) / 4;
        Fighter f = scaled(id, t.text(r, t.column("name")), static_cast<int>(t.integer(r, t.column("level"))), strength,
                           monsterProfession(id));
        if (boss) f.skills = {kBossSkills[static_cast<std::size_t>(monsterProfession(id) - 1)], 0, 0, 0};
        rows.push_back(f);
    }
    // A boss fight uses the rows as they stand. The test for no rows also protects the picks
    // below, which take a remainder by the number of rows.
    if (boss || rows.empty()) return rows;
    // The first maps send one foe at a time; later ones up to three.
    const int most = std::min<int>(static_cast<int>(rows.size()), mapId <= 1 ? 1 : mapId <= 3 ? 2 : 3);
    // Evenly spread from 1 to most, so map 5 with four rows sends one, two or three foes.
    const int count = 1 + static_cast<int>(random() % static_cast<std::uint64_t>(most));
    std::vector<Fighter> chosen;
    for (int i = 0; i < count; ++i) {
        // Each pick is made from all rows, so the same monster can stand in a fight twice; the
        // position tells the two apart.
        Fighter f = rows[static_cast<std::size_t>(random() % rows.size())];
        f.position = i;
        chosen.push_back(f);
    }
    return chosen;
}

namespace {

// Battles that are settled without a replay: an absence, a fast combat.
struct Settled {
    int battles = 0;
    int wins = 0;
    int expGain = 0;
    int coinGain = 0;
    // Pieces kept, by quality: index 0 is quality 1. Sold pieces are not counted.
    std::array<int, kQualities> qualities{};
    int dropped = 0;
};

// Fights `seconds` worth of the current map's battles for the role: the chance to win comes from a few real fights
// as the role stands; the gains go into the role, the pieces into the bag.
Settled settle(Context& c, RoleRow& role, Record& record, std::int64_t seconds) {
    Settled s;
    const MapRow map = mapRow(role.mapId).value_or(MapRow{});
    // With the defaults an hour gives 3600 / (20 + 5) = 144 battles. The max keeps the divisor at
    // 1 or more whatever the table holds.
    s.battles = static_cast<int>(seconds / std::max(1, map.baseTime + kSettledPause));
    int sampleWins = 0;
    // Built once for all samples. The party is const, so the damage of one sample fight does not
    // carry over into the next.
    const std::vector<Fighter> party = partyOf(c.db, role.uid);
    for (int i = 0; i < kOfflineSample; ++i) {
        std::mt19937_64 random(c.random() ^ ++record.fights);
        if (fight(party, monstersOf(role.mapId, false, 0, random), random).attackersWon) ++sampleWins;
    }
    // Three sample wins out of five turn 144 battles into 144 * 3 / 5 = 86 wins. Multiplying first
    // matters, because 3 / 5 alone is 0 in whole numbers. No sample win means no gains at all.
    s.wins = s.battles * sampleWins / kOfflineSample;
    const WinGains gains = payWin(role, map.level, s.wins * kSettledFoes);
    s.expGain = gains.experience;
    s.coinGain = gains.coins;
    std::mt19937_64 loot(c.random() ^ record.fights);
    // 86 wins at 30 % would give 25 pieces, which the cap lowers to 20.
    const int pieces = std::min(kMostOfflineDrops, s.wins * map.dropPercent / kPercent);
    for (int i = 0; i < pieces; ++i) {
        const int quality = dropQuality(loot);
        // Sold pieces are sorted out here, because dropPiece answers a sale and a full bag alike:
        // a sale should go on to the next piece, a full bag should end the loop. dropPiece asks
        // the switches again, but reaches that point only when they have just said no, so nothing
        // is paid for twice.
        if (sold(c.db, role, map.level, quality)) continue;
        if (!dropPiece(c.db, role, map.level, quality, loot)) break;
        ++s.qualities[static_cast<std::size_t>(quality - 1)];
        ++s.dropped;
    }
    record.battles += s.battles;
    record.wins += s.wins;
    // An absence shorter than one battle can leave a new record at 0 battles; the test avoids
    // dividing by it.
    if (record.battles > 0) role.winRate = record.wins * kPercent / record.battles;
    return s;
}

// The counts both reports share, from the qualities to the list lengths: no extra lines and no reward lists.
void putSettledCounts(Reply& r, const Settled& s) {
    for (int count : s.qualities) r.putInt(count);
    r.putInt(s.dropped);
    // Three extra lines and three reward lists, both absent, make six zeros.
    for (int i = 0; i < 2 * kExtraLines; ++i) r.putInt(0);
}

void fastCombat(Context& c) {
    RoleRow role = items::requireRole(c.db, c.userId);
    // The battle screen's own prices and allowance: what it offers is what is taken.
    const int done = items::dailyCounts(c.db, c.userId, c.clock.now())[kCountFastCombats];
    if (done >= ::battle::fastCombatAllowance(role.vip)) throw CommandError{kResultRefused, kTextNoFastCombats};
    const int price = ::battle::fastCombatPrice(done);
    if (role.diamonds < price) throw CommandError{kResultRefused, kTextNoDiamonds};
    // The price depends on how many were done today, so it is worked out before the counter goes
    // up. It is paid whatever the sample fights bring.
    role.diamonds -= price;
    items::bumpDailyCount(c.db, c.userId, c.clock.now(), kCountFastCombats);
    Record record = loadRecord(c.db, c.userId);
    const Settled s = settle(c, role, record, kFastCombatSeconds);
    // lastFight is left as it was, so a fast combat does not shorten the absence that the next
    // login measures.
    saveRecord(c.db, c.userId, record);
    items::saveRole(c.db, role);
    Reply& r = c.reply;
    r.putInt(role.coins);
    r.putInt(role.diamonds);
    r.putInt(s.battles);
    r.putInt(s.wins);
    r.putInt(s.expGain);
    r.putInt(s.coinGain);
    putSettledCounts(r, s);
}

// A sweep takes a beaten boss's rewards without the fight, and one of the day's boss dares.
void mapSweep(Context& c) {
    const int plot = c.request.getInt("PlotID");
    const int mapId = plot / ::battle::kPlotPerMap;
    RoleRow role = items::requireRole(c.db, c.userId);
    const std::optional<MapRow> map = mapRow(mapId);
    // Only a boss plot can be swept. Together with the checks below this runs before the day's
    // counter is raised, so a refused sweep costs no dare.
    if (!map || plot % ::battle::kPlotPerMap != ::battle::kPlotBoss) throw CommandError{kResultRefused, kTextNoSuchMap};
    if (role.vip == 0) throw CommandError{kResultRefused, kTextSweepNeedsVip};
    // The medal of difficulty 0 is the one required; a boss beaten only at a higher difficulty
    // does not count here.
    if ((loadMap(c.db, c.userId, mapId).medals & kMedalOfDifficulty[0]) == 0)
        throw CommandError{kResultRefused, kTextSweepUnbeaten};
    if (items::dailyCounts(c.db, c.userId, c.clock.now())[kCountBossDares] >= kBossDares)
        throw CommandError{kResultRefused, kTextNoDares};
    items::bumpDailyCount(c.db, c.userId, c.clock.now(), kCountBossDares);

    std::mt19937_64 loot(c.random());
    // The gains are not kept, because this reply carries only the role's new totals. The battle
    // record is not touched either, so a sweep does not move the win rate.
    payWin(role, map->level, kSweepWeight);
    std::vector<Drop> drops;
    for (int i = 0; i < kSweepPieces; ++i)
        if (auto drop = dropPiece(c.db, role, map->level, std::min(kQualities, dropQuality(loot) + 1), loot))
            drops.push_back(*drop);
    // Rolls 0 to 24 of 100 bring a card.
    const bool card = static_cast<int>(loot() % kPercent) < kSweepCardChance;
    items::saveRole(c.db, role);

    Reply& r = c.reply;
    r.putInt(role.exp);
    r.putInt(role.coins);
    r.list(drops, [&](const Drop& d) {
        r.putInt(d.type.id);
        r.putInt(d.quality);
        r.putInt(1);
    });
    r.putInt(0);  // no extra reward
    r.putInt(0);
    r.putInt(0);
    r.putInt(card ? static_cast<int>(loot() % kSweepCardKinds) : kNoCard);
    r.putInt(card ? 0 : kNoCard);
}

}  // namespace

void writeOfflineBlock(Context& c, std::int64_t uid) {
    const std::optional<RoleRow> found = items::loadRole(c.db, uid);
    Record record = loadRecord(c.db, uid);
    // Measured from the last battle and not from the last logout. A clock that was set back gives
    // a negative number, which the test below treats as too short.
    const std::int64_t away = c.clock.now() - record.lastFight;
    if (!found || record.lastFight == 0 || away < kShortestAbsence) {
        c.reply.putInt(0);
        return;
    }
    RoleRow role = *found;
    // The gains stop at 12 hours, but the reply tells the full time: 20 hours away are reported as
    // 72000 seconds and settled as 43200.
    const Settled s = settle(c, role, record, std::min(away, kLongestAbsence));
    record.lastFight = c.clock.now();  // this absence is reported once
    saveRecord(c.db, uid, record);
    items::saveRole(c.db, role);

    Reply& r = c.reply;
    // The same 1 or 0 that the early return writes: it tells whether a report follows.
    r.putInt(1);
    r.putInt(static_cast<std::int32_t>(away));
    r.putInt(s.battles);
    r.putInt(s.wins);
    r.putInt(role.exp);
    r.putInt(role.coins);
    putSettledCounts(r, s);
    r.putInt(s.expGain);
    r.putInt(s.coinGain);
}

void registerBattleArea(ServerSetup& setup) {
    // The upserts above name (uid) and (uid, map) as their conflict targets, which SQLite accepts
    // only while these keys are unique. IF NOT EXISTS leaves an existing table as it is, so a
    // column added here does not reach a database that already has the table.
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS battle_record (uid INTEGER PRIMARY KEY, battles INTEGER NOT NULL, wins INTEGER "
        "NOT NULL, last_fight INTEGER NOT NULL, fights INTEGER NOT NULL)");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS battle_maps (uid INTEGER, map INTEGER, medals INTEGER NOT NULL, chest INTEGER NOT "
        "NULL, PRIMARY KEY (uid, map))");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS bull_progress (uid INTEGER PRIMARY KEY, passed INTEGER NOT NULL)");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS bull_done (uid INTEGER, day INTEGER, node INTEGER, PRIMARY KEY (uid, day, node))");
    setup.commands.add(Command::MedalList, medalList);
    setup.commands.add(Command::Battle, battle);
    setup.commands.add(Command::BullInfo, bullInfo);
    setup.commands.add(Command::BullSweep, bullSweep);
    setup.commands.add(Command::FastCombat, fastCombat);
    setup.commands.add(Command::MapSweep, mapSweep);
}

}  // namespace server::battle
