/*
 * Keeps roles, items, mercenaries, skill orders and daily counts in SQLite, and builds new and
 * preset roles from them. Rows belong to a user id; an item with wearer 0 lies in a bag, any other
 * wearer is the general id of the hero or mercenary that has it on. Column lists, readers and
 * writers are matched by position, so they must change together. prepareRole wipes a role, builds
 * it again and then runs the registered hooks, which are the state shared between calls and are
 * guarded by a mutex.
 */
#include "server/items/RoleStore.h"

#include "Classes/items/ItemRecords.h"
#include "Classes/items/ItemWire.h"
#include "Classes/skills/SkillRules.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Request.h"
#include "server/items/Catalogue.h"
#include "server/items/ItemsArea.h"
#include "server/shop/EventsArea.h"

#include <fmt/format.h>

#include <map>
#include <mutex>

namespace server::items {

namespace {

constexpr int kResultNoRole = 1;
// Also raised by addItem for a type that is not in the catalogue.
constexpr int kResultBadRole = 2;

// Every column of "roles" after the user id, in the order RoleRow lists them.
constexpr const char* kRoleColumns =
    "name, profession, sex, class, level, exp, diamonds, coins, forge_points, honour, prestige, gem_luck, vip, "
    "pay_total, pay_extra, map_id, max_map, win_rate, month_card, dungeon, peak_level, god_level, demon_level, "
    "girl_state, guild_id, bag0_capacity, bag1_capacity";

// readItem takes these by position. The bag is not among them, and the artifacts come from their
// own table.
constexpr const char* kItemColumns =
    "id, type, quality, strengthen, count, extra1, extra2, extra3, extra4, holes, gem1, gem2, gem3, gem4, locked, "
    "appraisal, wearer";

// The running index c ties each field to its place in kItemColumns; a column added there needs its
// read at the same place here.
ItemRow readItem(const Statement& row) {
    ItemRow item;
    int c = 0;
    item.id = row.int64(c++);
    item.type = row.integer(c++);
    item.quality = row.integer(c++);
    item.strengthen = row.integer(c++);
    item.count = row.integer(c++);
    for (int& stat : item.extra) stat = row.integer(c++);
    item.holes = row.integer(c++);
    for (int& gem : item.gems) gem = row.integer(c++);
    item.locked = row.integer(c++) != 0;
    item.appraisal = row.integer(c++);
    item.wearer = row.integer(c++);
    return item;
}

// Fills in the artifacts of items that have been read already. One statement serves the whole
// list, so it has to be reset before each new id is bound.
void readArtifacts(Database& db, std::vector<ItemRow>& list) {
    Statement query = db.prepare("SELECT kind, exp, level FROM item_artifacts WHERE item = ? ORDER BY slot");
    for (ItemRow& item : list) {
        query.reset();
        query.bind(1, item.id);
        while (query.step()) item.artifacts.push_back({query.integer(0), query.integer(1), query.integer(2)});
    }
}

// The condition is pasted into the SQL, so it must be fixed text from this code, with exactly one
// placeholder, which `value` fills. Sorting by id returns the items in the order in which their
// rows were made.
std::vector<ItemRow> queryItems(Database& db, const std::string& where, std::int64_t uid, int value) {
    Statement query =
        db.prepare(fmt::format("SELECT {} FROM items WHERE uid = ? AND {} ORDER BY id", kItemColumns, where));
    query.bind(1, uid).bind(2, value);
    std::vector<ItemRow> list;
    while (query.step()) list.push_back(readItem(query));
    readArtifacts(db, list);
    return list;
}

// Inserts just the columns that have no default and leaves the rest to saveRole, so the long
// column list is written out once.
void insertRole(Database& db, const RoleRow& role) {
    db.prepare("INSERT INTO roles (uid, name, profession, sex) VALUES (?, ?, ?, ?)")
        .bind(1, role.uid)
        .bind(2, role.name)
        .bind(3, role.profession)
        .bind(4, role.sex)
        .run();
    saveRole(db, role);
}

// A plain insert: the key (uid, general) refuses the same mercenary twice for one user, so old
// rows must be gone before.
void insertMercenary(Database& db, std::int64_t uid, const MercenaryRow& m) {
    db.prepare(
          "INSERT INTO mercenaries (uid, general, level, profession, deployed, skill1, skill2, skill3) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, uid)
        .bind(2, m.generalId)
        .bind(3, m.level)
        .bind(4, m.profession)
        .bind(5, m.deployed ? 1 : 0)
        .bind(6, m.skills[0])
        .bind(7, m.skills[1])
        .bind(8, m.skills[2])
        .run();
}

// The mercenaries' professions and skills.
constexpr std::array<int, 4> kMercenaryProfession = {1, 3, 2, 3};
// One row per mercenary, in the order of kMercenaryProfession; 0 marks a slot without a skill.
constexpr std::array<std::array<int, 3>, 4> kMercenarySkills = {
    {{1040101, 1040105, 0}, {1040103, 1040106, 0}, {1040104, 1040102, 0}, {1040103, 1040101, 0}}};

// A fresh role has the first mercenary at its side; a veteran the first two, as many as may fight at once.
void addMercenaries(Database& db, std::int64_t uid, int level, int deployed) {
    // Both tables above hold four entries, so kMercenaryCount may not exceed that.
    for (int i = 0; i < ::items::kMercenaryCount; ++i) {
        MercenaryRow m;
        m.generalId = ::items::kMercenaryFirst + i;
        m.level = level;
        m.profession = kMercenaryProfession[i];
        // `deployed` is a number of mercenaries: with 2, the ones at index 0 and 1 are deployed.
        m.deployed = i < deployed;
        m.skills = kMercenarySkills[i];
        insertMercenary(db, uid, m);
    }
}

// A null type, from a catalogue search without a match, turns into type 0 and is left for addItem
// to look up. Without a wearer the piece goes to the bag.
ItemRow piece(const ItemType* type, int quality, int strengthen, int wearer = 0) {
    ItemRow item;
    item.type = type ? type->id : 0;
    item.quality = quality;
    item.strengthen = strengthen;
    item.wearer = wearer;
    return item;
}

ItemRow article(int type, int count) {
    ItemRow item;
    item.type = type;
    item.count = count;
    return item;
}

// A small fixed sequence, so that a prepared veteran is the same every time.
class Sequence {
public:
    // Returns 0 to below - 1, so `below` must be positive. The unsigned state wraps around by
    // design, and the shift leaves its upper 31 bits. Each call moves the state on, so one more
    // draw anywhere changes everything drawn after it.
    int next(int below) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state_ >> 33) % static_cast<unsigned long long>(below));
    }

private:
    unsigned long long state_ = 20260501;
};

// Extra stats that grow with the quality and the item level.
std::array<int, 4> extraStats(Sequence& random, int quality, int level) {
    std::array<int, 4> extra{};
    // One roll per quality step, four at the most.
    const int lines = std::min(quality, 4);
    // A roll may hit a stat that already has a value and adds to it. At quality 5 and level 95
    // each roll is worth 1 to 5 * (9 + 2) = 55. The amount is drawn before the slot, since C++17
    // evaluates the right side of an assignment first.
    for (int i = 0; i < lines; ++i) extra[(i + random.next(4)) % 4] += 1 + random.next(quality * (level / 10 + 2));
    return extra;
}

// The slots in the order of the catalogue: weapon and off-hand per career, then slots 3-10.
struct Slot {
    int position;
    int career;
};
// Gives six entries for weapon and off-hand, one per career, and then one per later position,
// where career 0 stands for no particular one.
std::vector<Slot> allSlots() {
    std::vector<Slot> slots;
    for (int position : {kPositionWeapon, kPositionOffHand})
        for (int career = 1; career <= 3; ++career) slots.push_back({position, career});
    for (int position = 3; position <= kPositionLast; ++position) slots.push_back({position, 0});
    return slots;
}

// Nothing here has a wearer, so the whole kit lands in the bags.
void prepareFreshKit(Database& db, const RoleRow& role) {
    // The hero starts empty-handed and the weapon waits in the bag: choosing it for the empty slot is the first
    // thing that the tutorial shows a new hero.
    ItemRow weapon = piece(equipmentFor(kPositionWeapon, role.profession, 1), 2, 0);
    // Set by hand, so each new hero starts with the same weapon stats.
    weapon.extra = {4, 2, 0, 0};
    addItem(db, role.uid, weapon);
    addItem(db, role.uid, piece(equipmentFor(4, 0, 1), 1, 0));
    addItem(db, role.uid, piece(equipmentFor(9, 0, 1), 2, 0));
    addItem(db, role.uid, article(1100015, 3));
    addItem(db, role.uid, article(1100018, 1));
}

// The mercenaries must be stored before this runs, because it reads them back to dress them. A
// single Sequence runs through all the steps, so their order is part of the result.
void prepareVeteranKit(Database& db, const RoleRow& role) {
    Sequence random;
    const int hero = heroGeneralId(role.profession);
    // The hero wears level-95 pieces of the best quality; the weapon is an appraised, socketed artifact.
    for (int position = kPositionFirst; position <= kPositionLast; ++position) {
        ItemRow worn = piece(equipmentFor(position, role.profession, 95), 5, 10, hero);
        worn.extra = extraStats(random, 5, 95);
        if (position == kPositionWeapon) {
            // Overrides the strengthen level 10 that all the other worn pieces keep.
            worn.strengthen = 12;
            worn.holes = 4;
            // Two of the four holes are filled; 0 is an empty one.
            worn.gems = {gemId(kGemKindFirst, 8), gemId(kGemKindLast, 6), 0, 0};
            worn.appraisal = 3;
            // Each entry is kind, experience and level.
            worn.artifacts = {{3, 420, 6}, {12, 180, 3}};
        } else if (position == 3) {
            worn.holes = 2;
            worn.gems = {gemId(kGemKindFirst + 1, 7), 0, 0, 0};
        }
        addItem(db, role.uid, worn);
    }
    // Each mercenary wears slots 1-4 at level 90.
    for (const MercenaryRow& m : mercenaries(db, role.uid))
        for (int position = kPositionFirst; position <= 4; ++position) {
            // The piece is chosen by the mercenary's own profession, not by the hero's.
            ItemRow worn = piece(equipmentFor(position, m.profession, 90), 4, 6, m.generalId);
            worn.extra = extraStats(random, 4, 90);
            addItem(db, role.uid, worn);
        }

    // A full equipment bag: pieces of every slot from level 25 up, some locked, socketed, appraised or divine, and
    // the three Moonsteel weapons.
    const std::vector<Slot> slots = allSlots();
    // Runs up to the capacity, so the bag ends exactly full. The first three entries are the
    // weapons of careers 1 to 3; after them the index walks round the slot list, so that every
    // slot turns up.
    for (int i = 0; i < role.bagCapacity[kBagEquip]; ++i) {
        const Slot slot = i < 3 ? Slot{kPositionWeapon, i + 1} : slots[static_cast<std::size_t>(i) % slots.size()];
        // Levels 25 to 95 in steps of five.
        const int level = i < 3 ? 45 : 25 + 5 * random.next(15);
        // The inner draw decides whether the quality reaches up to 3 or up to 5, which makes 4 and
        // 5 rarer than the lower ones.
        const int quality = i < 3 ? 4 : 1 + random.next(random.next(2) == 0 ? 3 : 5);
        ItemRow item = piece(equipmentFor(slot.position, slot.career, level), quality, random.next(8));
        item.extra = extraStats(random, quality, level);
        // Fixed remainders spread the special cases over the bag; this one locks the items at 11,
        // 34, 57 and so on.
        item.locked = i % 23 == 11;
        if (i % 17 == 5) {
            item.holes = 1;
            item.gems[0] = gemId(kGemKindFirst + random.next(4), 1 + random.next(5));
        }
        if (i % 13 == 7) item.appraisal = 1 + random.next(4);
        // Braces evaluate their parts from left to right, so the three draws come in a fixed
        // order.
        if (i % 19 == 9) item.artifacts.push_back({random.next(20), 1 + random.next(400), 1 + random.next(8)});
        // 38 is twice 19, so every second item with an artifact gets another one: those at 9 and
        // 47 have two, the one at 28 has one.
        if (i % 38 == 9) item.artifacts.push_back({random.next(20), 1 + random.next(400), 1 + random.next(8)});
        addItem(db, role.uid, item);
    }

    // Articles and gems.
    constexpr std::pair<int, int> kArticles[] = {{1100001, 5},   {1100002, 2}, {1100003, 3}, {1100007, 2},
                                                 {1100008, 400}, {1100009, 3}, {1100010, 2}, {1100011, 1},
                                                 {1100015, 10},  {1100016, 5}, {1100017, 2}, {1100018, 6},
                                                 {1100019, 1},   {1100020, 8}, {1100021, 30}};
    // Each type becomes one stack in the article bag.
    for (const auto& [type, count] : kArticles) addItem(db, role.uid, article(type, count));
    // Indexed by grade, so low grades are plentiful: eight gems of grade 1 and a single one of
    // grade 6, for each kind.
    constexpr std::array<int, 6> kGemCounts = {8, 6, 4, 3, 2, 1};
    for (int kind = kGemKindFirst; kind <= kGemKindLast; ++kind)
        for (int level = 1; level <= 6; ++level)
            addItem(db, role.uid, article(gemId(kind, level), kGemCounts[level - 1]));

    // Orders of skills that a second-transfer role of the odd line may use.
    const int common = 1000000 + role.profession * 10000;
    const int branch = common + 1000;
    // Puts a skill id together from its base and tier: for profession 1 the branch base is
    // 1011000, and tier 5 gives 1011501.
    const auto skill = [](int base, int tier) { return base + tier * 100 + 1; };
    saveSkillOrder(db, role.uid, ::skills::kOrderFarming,
                   {skill(common, 5), skill(branch, 5), skill(branch, 4), skill(common, 4)});
    saveSkillOrder(db, role.uid, ::skills::kOrderArena,
                   {skill(branch, 2), skill(common, 3), skill(branch, 3), skill(common, 2)});
    saveSkillOrder(db, role.uid, ::skills::kOrderBoss,
                   {skill(branch, 5), skill(common, 5), skill(branch, 1), skill(common, 1)});
}

// What is not set here keeps the defaults of RoleRow. saveRole writes those too, so they win over
// the defaults of the table.
RoleRow freshRole(std::int64_t uid, const std::string& name, int profession, int sex) {
    RoleRow role;
    role.uid = uid;
    role.name = name;
    role.profession = profession;
    role.sex = sex;
    role.diamonds = 200;
    role.coins = 2000;
    // Indexed by bag: 50 places for bag 0 and 100 for bag 1.
    role.bagCapacity = {50, 100};
    return role;
}

// Throws before its callers have written or deleted anything.
void checkNewRole(const std::string& name, int profession, int sex) {
    if (name.empty()) throw CommandError{kResultBadRole, "A role needs a name."};
    if (profession < 1 || profession > 3 || (sex != 0 && sex != 1))
        throw CommandError{kResultBadRole, "That hero cannot be chosen."};
}

}  // namespace

// The artifact rows carry no user id and are found through the items, so they must go while the
// items still exist. Peak points are not among these tables; preparePeakPoints handles them.
void deleteRole(Database& db, std::int64_t uid) {
    db.prepare("DELETE FROM item_artifacts WHERE item IN (SELECT id FROM items WHERE uid = ?)").bind(1, uid).run();
    // A table name cannot be bound as a parameter; it is pasted in, from this fixed list.
    for (const char* table : {"items", "mercenaries", "skill_orders", "daily_counts", "roles"})
        db.prepare(fmt::format("DELETE FROM {} WHERE uid = ?", table)).bind(1, uid).run();
}

// The statements can run at every start because they skip what exists already. For the same reason
// a column added here does not reach a table that was made earlier.
void addRoleSchema(std::vector<std::string>& schema) {
    schema.emplace_back(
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
    // With AUTOINCREMENT an id is not given out again after its item is deleted, so an old id
    // cannot come to mean another item.
    schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS items (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
        "bag INTEGER NOT NULL, type INTEGER NOT NULL, quality INTEGER NOT NULL DEFAULT 1, "
        "strengthen INTEGER NOT NULL DEFAULT 0, count INTEGER NOT NULL DEFAULT 1, "
        "extra1 INTEGER NOT NULL DEFAULT 0, extra2 INTEGER NOT NULL DEFAULT 0, extra3 INTEGER NOT NULL DEFAULT 0, "
        "extra4 INTEGER NOT NULL DEFAULT 0, holes INTEGER NOT NULL DEFAULT 0, gem1 INTEGER NOT NULL DEFAULT 0, "
        "gem2 INTEGER NOT NULL DEFAULT 0, gem3 INTEGER NOT NULL DEFAULT 0, gem4 INTEGER NOT NULL DEFAULT 0, "
        "locked INTEGER NOT NULL DEFAULT 0, appraisal INTEGER NOT NULL DEFAULT 0, wearer INTEGER NOT NULL DEFAULT 0)");
    // Fits the filters of bagItems, wornItems and bagCount, which start with the user and the
    // wearer.
    schema.emplace_back("CREATE INDEX IF NOT EXISTS items_of_owner ON items (uid, wearer, bag)");
    // No foreign key ties these rows to their item, so code that deletes an item has to delete
    // them as well.
    schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS item_artifacts (item INTEGER NOT NULL, slot INTEGER NOT NULL, "
        "kind INTEGER NOT NULL, exp INTEGER NOT NULL, level INTEGER NOT NULL, PRIMARY KEY (item, slot))");
    schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS mercenaries (uid INTEGER NOT NULL, general INTEGER NOT NULL, "
        "level INTEGER NOT NULL, profession INTEGER NOT NULL, deployed INTEGER NOT NULL, skill1 INTEGER NOT NULL, "
        "skill2 INTEGER NOT NULL, skill3 INTEGER NOT NULL, PRIMARY KEY (uid, general))");
    // The key is what lets saveSkillOrder replace a slot in place.
    schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS skill_orders (uid INTEGER NOT NULL, type INTEGER NOT NULL, slot INTEGER NOT NULL, "
        "skill INTEGER NOT NULL, PRIMARY KEY (uid, type, slot))");
    // One row per user, day and kind; bumpDailyCount relies on this key to notice an existing row.
    schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS daily_counts (uid INTEGER NOT NULL, day INTEGER NOT NULL, kind INTEGER NOT NULL, "
        "count INTEGER NOT NULL, PRIMARY KEY (uid, day, kind))");
}

int heroGeneralId(int profession) { return ::items::kHeroGeneralBase + profession; }

// Level 1 needs 50 + 150 = 200, level 100 needs 500000 + 15000 = 515000.
int experienceToNext(int level) { return 50 * level * level + 150 * level; }

// An account without a role gives nullopt and no error; requireRole turns that into one.
std::optional<RoleRow> loadRole(Database& db, std::int64_t uid) {
    Statement query = db.prepare(fmt::format("SELECT {} FROM roles WHERE uid = ?", kRoleColumns));
    query.bind(1, uid);
    if (!query.step()) return std::nullopt;
    RoleRow r;
    r.uid = uid;
    int c = 0;
    r.name = query.text(c++);
    // These 23 numbers must stand in the order of kRoleColumns, between the name and the guild id.
    // A swapped pair would still compile and quietly load into the wrong fields.
    for (int* field : {&r.profession,      &r.sex,         &r.klass,    &r.level,       &r.exp,      &r.diamonds,
                       &r.coins,           &r.forgePoints, &r.honour,   &r.prestige,    &r.gemLuck,  &r.vip,
                       &r.payTotal,        &r.payExtra,    &r.mapId,    &r.maxMapIndex, &r.winRate,  &r.monthCardDays,
                       &r.dungeonProgress, &r.peakLevel,   &r.godLevel, &r.demonLevel,  &r.girlState})
        *field = query.integer(c++);
    r.guildId = query.text(c++);
    r.bagCapacity[0] = query.integer(c++);
    r.bagCapacity[1] = query.integer(c++);
    return r;
}

// For commands that make no sense without a hero: the caller gets a role or the command ends here.
RoleRow requireRole(Database& db, std::int64_t uid) {
    auto role = loadRole(db, uid);
    if (!role) throw CommandError{kResultNoRole, "This account has no hero yet."};
    return *role;
}

// Writes every column, so the row should be loaded shortly before, changed and saved; an older
// copy would undo what was stored in between. If the user has no row, nothing is changed and no
// error is raised.
void saveRole(Database& db, const RoleRow& r) {
    Statement update = db.prepare(
        "UPDATE roles SET name = ?1, profession = ?2, sex = ?3, class = ?4, level = ?5, exp = ?6, diamonds = ?7, "
        "coins = ?8, forge_points = ?9, honour = ?10, prestige = ?11, gem_luck = ?12, vip = ?13, pay_total = ?14, "
        "pay_extra = ?15, map_id = ?16, max_map = ?17, win_rate = ?18, month_card = ?19, dungeon = ?20, "
        "peak_level = ?21, god_level = ?22, demon_level = ?23, girl_state = ?24, guild_id = ?25, "
        "bag0_capacity = ?26, bag1_capacity = ?27 WHERE uid = ?28");
    update.bind(1, r.name);
    int i = 2;
    // Fills parameters 2 to 24 in the order of the SET list. The guild id, the two capacities and
    // the user id then take 25 to 28.
    for (int field : {r.profession,      r.sex,         r.klass,    r.level,       r.exp,      r.diamonds,
                      r.coins,           r.forgePoints, r.honour,   r.prestige,    r.gemLuck,  r.vip,
                      r.payTotal,        r.payExtra,    r.mapId,    r.maxMapIndex, r.winRate,  r.monthCardDays,
                      r.dungeonProgress, r.peakLevel,   r.godLevel, r.demonLevel,  r.girlState})
        update.bind(i++, field);
    update.bind(i++, r.guildId);
    update.bind(i++, r.bagCapacity[0]);
    update.bind(i++, r.bagCapacity[1]);
    update.bind(i, r.uid);
    update.run();
}

bool hasRole(Database& db, std::int64_t uid) {
    Statement query = db.prepare("SELECT 1 FROM roles WHERE uid = ?");
    query.bind(1, uid);
    return query.step();
}

// The way in for a new player, who must not have a role yet. The role is stored first, then the
// mercenaries at level 1 with one of them deployed, then the starting kit.
void createRole(Database& db, std::int64_t uid, const std::string& name, int profession, int sex) {
    checkNewRole(name, profession, sex);
    if (hasRole(db, uid)) throw CommandError{kResultBadRole, "This account has a hero already."};
    const RoleRow role = freshRole(uid, name, profession, sex);
    insertRole(db, role);
    addMercenaries(db, uid, 1, 1);
    prepareFreshKit(db, role);
}

namespace {
std::mutex presetHooksMutex;
// A static inside the function is built on first use, so hooks can be registered even while other
// globals are still being set up.
std::map<std::string, PresetHook>& presetHooks() {
    static std::map<std::string, PresetHook> hooks;
    return hooks;
}
void runPresetHooks(Database& db, std::int64_t uid, RolePreset preset) {
    std::map<std::string, PresetHook> hooks;
    {
        std::lock_guard lock(presetHooksMutex);
        // Copied under the lock and run without it: a hook may call setPresetHook without blocking
        // itself, and slow database work holds nobody up.
        hooks = presetHooks();
    }
    // Read back from the database, so the hooks see the role as it was stored.
    const RoleRow role = requireRole(db, uid);
    // The map is sorted, so hooks run in the order of their names and not in that of their
    // registration.
    for (const auto& [name, hook] : hooks) hook(db, role, preset);
}
void prepareRoleItself(Database& db, std::int64_t uid, RolePreset preset, const std::string& name, int profession,
                       int sex) {
    // Comes before the deletion, so a wrong name, profession or sex does not cost the user the
    // existing role.
    checkNewRole(name, profession, sex);
    deleteRole(db, uid);
    const bool veteran = preset == RolePreset::Veteran;
    shop::prepareEvents(db, uid, veteran);
    // A veteran has spent half of its peak points: damage first.
    preparePeakPoints(db, uid, veteran ? PeakPoints{3, 2, 1, 0} : PeakPoints{});
    // A fresh preset takes the same path as a real new player. The deletion above is what lets it
    // pass the check for an existing hero.
    if (!veteran) {
        createRole(db, uid, name, profession, sex);
        return;
    }
    RoleRow role = freshRole(uid, name, profession, sex);
    role.level = 100;
    // Gives 7, 9 or 11 for professions 1, 2 and 3, each of which combatSheet counts as two
    // transfers.
    role.klass = 2 * profession + 5;
    // Halfway to the next level: 257500 of 515000.
    role.exp = experienceToNext(role.level) / 2;
    role.diamonds = 50000;
    role.coins = 8000000;
    role.forgePoints = 30000;
    role.honour = 20000;
    role.prestige = 20000;
    role.vip = 8;
    role.payTotal = 5000;
    role.payExtra = 1000;
    role.maxMapIndex = 30;
    role.winRate = 85;
    role.monthCardDays = 20;
    role.dungeonProgress = 40;
    // The points stored above add up to 6, so six are left to spend.
    role.peakLevel = 12;
    role.godLevel = 5;
    role.demonLevel = 3;
    // prepareVeteranKit fills the first of these to the last place, so this number also sets how
    // many pieces it makes.
    role.bagCapacity = {150, 200};
    // The order matters from here on: the kit reads the mercenaries that the step before it has
    // stored.
    insertRole(db, role);
    addMercenaries(db, uid, 95, 2);
    prepareVeteranKit(db, role);
}

}  // namespace

// A second hook under the same name replaces the first, so registering again does not run it
// twice.
void setPresetHook(const std::string& name, PresetHook hook) {
    std::lock_guard lock(presetHooksMutex);
    presetHooks()[name] = std::move(hook);
}

// The hooks come last because they are handed the finished role, and requireRole would throw
// without one.
void prepareRole(Database& db, std::int64_t uid, RolePreset preset, const std::string& name, int profession, int sex) {
    prepareRoleItself(db, uid, preset, name, profession, sex);
    runPresetHooks(db, uid, preset);
}

std::vector<ItemRow> bagItems(Database& db, std::int64_t uid, int bag) {
    return queryItems(db, "wearer = 0 AND bag = ?", uid, bag);
}

// The general id must not be 0: that marks items in a bag, and the query would return those of
// both bags.
std::vector<ItemRow> wornItems(Database& db, std::int64_t uid, int generalId) {
    return queryItems(db, "wearer = ?", uid, generalId);
}

// Counts rows and not pieces, so a stack of 400 takes one place.
int bagCount(Database& db, std::int64_t uid, int bag) {
    Statement query = db.prepare("SELECT COUNT(*) FROM items WHERE uid = ? AND wearer = 0 AND bag = ?");
    query.bind(1, uid).bind(2, bag);
    return query.step() ? query.integer(0) : 0;
}

// Stores a new item and returns the id of its row, or adds to a stack and returns the id of that
// stack. The bag comes from the catalogue, and the id inside the given item is ignored. Free space
// is not checked here, so a caller that cares asks bagCount first.
std::int64_t addItem(Database& db, std::int64_t uid, const ItemRow& item) {
    const ItemType* type = itemType(item.type);
    if (!type) throw CommandError{kResultBadRole, "There is no such item."};
    const int bag = bagOf(*type);
    // Articles in the bag are kept as one stack per type: 3 more on a stack of 10 make it 13. Of
    // the new item only the count is used; its other values are dropped.
    if (bag == kBagArticle && item.wearer == 0) {
        // The 1 in the text is the article bag, so it has to agree with kBagArticle.
        Statement stack = db.prepare("SELECT id FROM items WHERE uid = ? AND bag = 1 AND wearer = 0 AND type = ?");
        stack.bind(1, uid).bind(2, item.type);
        if (stack.step()) {
            const std::int64_t id = stack.int64(0);
            db.prepare("UPDATE items SET count = count + ? WHERE id = ?").bind(1, item.count).bind(2, id).run();
            return id;
        }
    }
    Statement insert = db.prepare(
        "INSERT INTO items (uid, bag, type, quality, strengthen, count, extra1, extra2, extra3, extra4, holes, gem1, "
        "gem2, gem3, gem4, locked, appraisal, wearer) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
        "?14, ?15, ?16, ?17, ?18)");
    insert.bind(1, uid);
    int i = 2;
    // Parameters 2 to 18, in the order of the column list.
    for (int field : {bag, item.type, item.quality, item.strengthen, item.count, item.extra[0], item.extra[1],
                      item.extra[2], item.extra[3], item.holes, item.gems[0], item.gems[1], item.gems[2], item.gems[3],
                      item.locked ? 1 : 0, item.appraisal, item.wearer})
        insert.bind(i++, field);
    insert.run();
    // Must be read before the artifacts are inserted, as each of those inserts changes the last
    // id.
    const std::int64_t id = db.lastInsertId();
    int slot = 0;
    for (const ArtifactRow& entry : item.artifacts)
        db.prepare("INSERT INTO item_artifacts (item, slot, kind, exp, level) VALUES (?, ?, ?, ?, ?)")
            .bind(1, id)
            .bind(2, slot++)
            .bind(3, entry.kind)
            .bind(4, entry.exp)
            .bind(5, entry.level)
            .run();
    return id;
}

// Finds an item in a bag or on a wearer. The user id is part of the condition, so the id of
// another player's item gives nullopt.
std::optional<ItemRow> findItem(Database& db, std::int64_t uid, std::int64_t id) {
    Statement query = db.prepare(fmt::format("SELECT {} FROM items WHERE uid = ? AND id = ?", kItemColumns));
    query.bind(1, uid).bind(2, id);
    if (!query.step()) return std::nullopt;
    // readArtifacts works on a list, hence the vector for a single item.
    std::vector<ItemRow> list{readItem(query)};
    readArtifacts(db, list);
    return list.front();
}

// Stores what can change on an item in place. Type, bag and wearer are not written, nor are the
// artifacts; setWearer and saveArtifacts are there for the last two.
void saveItem(Database& db, std::int64_t uid, const ItemRow& item) {
    Statement update = db.prepare(
        "UPDATE items SET quality = ?1, strengthen = ?2, count = ?3, extra1 = ?4, extra2 = ?5, extra3 = ?6, "
        "extra4 = ?7, holes = ?8, gem1 = ?9, gem2 = ?10, gem3 = ?11, gem4 = ?12, locked = ?13, appraisal = ?14 "
        "WHERE uid = ?15 AND id = ?16");
    int i = 1;
    for (int field :
         {item.quality, item.strengthen, item.count, item.extra[0], item.extra[1], item.extra[2], item.extra[3],
          item.holes, item.gems[0], item.gems[1], item.gems[2], item.gems[3], item.locked ? 1 : 0, item.appraisal})
        update.bind(i++, field);
    // The loop ends at parameter 14; these two make sure that only the user's own item is touched.
    update.bind(15, uid).bind(16, item.id);
    update.run();
}

// Takes all n or nothing: with a stack of 5, asking for 6 returns false and leaves the 5. It looks
// at one row, which is enough because addItem keeps each type in a single stack. Asking for none
// succeeds even without a stack.
bool takeArticles(Database& db, std::int64_t uid, int type, int n) {
    if (n <= 0) return true;
    Statement stack = db.prepare("SELECT id, count FROM items WHERE uid = ? AND bag = 1 AND wearer = 0 AND type = ?");
    stack.bind(1, uid).bind(2, type);
    if (!stack.step() || stack.integer(1) < n) return false;
    const std::int64_t id = stack.int64(0);
    // An emptied stack is deleted, so no row with a count of 0 stays behind to fill a place.
    if (stack.integer(1) == n) {
        db.prepare("DELETE FROM items WHERE id = ?").bind(1, id).run();
    } else {
        db.prepare("UPDATE items SET count = count - ? WHERE id = ?").bind(1, n).bind(2, id).run();
    }
    return true;
}

// Like findItem, but a worn item counts as not found.
std::optional<ItemRow> bagItem(Database& db, std::int64_t uid, std::int64_t id) {
    Statement query =
        db.prepare(fmt::format("SELECT {} FROM items WHERE uid = ? AND wearer = 0 AND id = ?", kItemColumns));
    query.bind(1, uid).bind(2, id);
    if (!query.step()) return std::nullopt;
    std::vector<ItemRow> found{readItem(query)};
    readArtifacts(db, found);
    return found.front();
}

// Takes from one given item in a bag, whatever its type. A count below 1 or above what is there
// changes nothing and returns false.
bool takeItem(Database& db, std::int64_t uid, std::int64_t id, int count) {
    const std::optional<ItemRow> item = bagItem(db, uid, id);
    if (!item || count < 1 || item->count < count) return false;
    if (item->count > count) {
        db.prepare("UPDATE items SET count = count - ? WHERE id = ?").bind(1, count).bind(2, id).run();
    } else {
        // Taking the last of it removes the item, so its artifacts go too.
        db.prepare("DELETE FROM item_artifacts WHERE item = ?").bind(1, id).run();
        db.prepare("DELETE FROM items WHERE id = ?").bind(1, id).run();
    }
    return true;
}

void saveArtifacts(Database& db, std::int64_t uid, const ItemRow& item) {
    // The artifact table knows no owner, so ownership has to be checked through the item.
    if (!findItem(db, uid, item.id)) return;
    db.prepare("DELETE FROM item_artifacts WHERE item = ?").bind(1, item.id).run();
    // The old rows are gone, and the list is numbered again from 0, so its order is the order
    // readArtifacts will return.
    int slot = 0;
    for (const ArtifactRow& entry : item.artifacts)
        db.prepare("INSERT INTO item_artifacts (item, slot, kind, exp, level) VALUES (?, ?, ?, ?, ?)")
            .bind(1, item.id)
            .bind(2, slot++)
            .bind(3, entry.kind)
            .bind(4, entry.exp)
            .bind(5, entry.level)
            .run();
}

// Wearer 0 takes the item off. The bag column stays as it is, so the item returns to the bag it
// came from. Whether it fits the wearer, or the slot is taken, is for the caller to check first.
void setWearer(Database& db, std::int64_t uid, std::int64_t id, int wearer) {
    db.prepare("UPDATE items SET wearer = ? WHERE uid = ? AND id = ?").bind(1, wearer).bind(2, uid).bind(3, id).run();
}

// Removes the whole item, worn or not and whatever its count. An id that is not the user's is
// ignored.
void deleteItem(Database& db, std::int64_t uid, std::int64_t id) {
    if (!findItem(db, uid, id)) return;
    db.prepare("DELETE FROM item_artifacts WHERE item = ?").bind(1, id).run();
    db.prepare("DELETE FROM items WHERE uid = ? AND id = ?").bind(1, uid).bind(2, id).run();
}

std::vector<MercenaryRow> mercenaries(Database& db, std::int64_t uid) {
    Statement query = db.prepare(
        "SELECT general, level, profession, deployed, skill1, skill2, skill3 FROM mercenaries WHERE uid = ? "
        "ORDER BY general");
    query.bind(1, uid);
    std::vector<MercenaryRow> list;
    while (query.step()) {
        MercenaryRow m;
        m.generalId = query.integer(0);
        m.level = query.integer(1);
        m.profession = query.integer(2);
        m.deployed = query.integer(3) != 0;
        // The skills are columns 4 to 6 of the query.
        for (int i = 0; i < 3; ++i) m.skills[static_cast<std::size_t>(i)] = query.integer(4 + i);
        list.push_back(m);
    }
    return list;
}

// Searches the full list, which is short, and returns a copy: changes to it are not stored.
std::optional<MercenaryRow> mercenary(Database& db, std::int64_t uid, int generalId) {
    for (const MercenaryRow& m : mercenaries(db, uid))
        if (m.generalId == generalId) return m;
    return std::nullopt;
}

// Indexed by type and then by slot. A slot without a row stays 0, so a role that never set an
// order gets zeros.
std::array<std::array<int, 4>, 3> skillOrders(Database& db, std::int64_t uid) {
    std::array<std::array<int, 4>, 3> orders{};
    Statement query = db.prepare("SELECT type, slot, skill FROM skill_orders WHERE uid = ?");
    query.bind(1, uid);
    while (query.step()) {
        const int type = query.integer(0), slot = query.integer(1);
        // Rows outside the known types and slots are passed over, as they would index beyond the
        // arrays.
        if (::skills::isOrderType(type) && ::skills::isOrderSlot(slot))
            orders[static_cast<std::size_t>(type)][static_cast<std::size_t>(slot)] = query.integer(2);
    }
    return orders;
}

// Writes all four slots, zeros included, so nothing of a longer earlier order remains.
void saveSkillOrder(Database& db, std::int64_t uid, int type, const std::array<int, 4>& ids) {
    for (int slot = 0; slot < 4; ++slot)
        db.prepare("INSERT OR REPLACE INTO skill_orders (uid, type, slot, skill) VALUES (?, ?, ?, ?)")
            .bind(1, uid)
            .bind(2, type)
            .bind(3, slot)
            .bind(4, ids[static_cast<std::size_t>(slot)])
            .run();
}

// Gives the counts of the day that `now` falls in, indexed by kind. A new day has a new number and
// thus no rows yet, so the counts start from 0 without any job to reset them.
std::array<int, 14> dailyCounts(Database& db, std::int64_t uid, std::int64_t now) {
    std::array<int, 14> counts{};
    Statement query = db.prepare("SELECT kind, count FROM daily_counts WHERE uid = ? AND day = ?");
    query.bind(1, uid).bind(2, now / kSecondsPerDay);
    while (query.step()) {
        const int kind = query.integer(0);
        // A kind that does not fit the array is skipped.
        if (kind >= 0 && kind < static_cast<int>(counts.size()))
            counts[static_cast<std::size_t>(kind)] = query.integer(1);
    }
    return counts;
}

// The first use of the day inserts a 1, and later ones add to that row, in a single statement with
// no read before it.
void bumpDailyCount(Database& db, std::int64_t uid, std::int64_t now, int kind) {
    db.prepare(
          "INSERT INTO daily_counts (uid, day, kind, count) VALUES (?, ?, ?, 1) "
          "ON CONFLICT (uid, day, kind) DO UPDATE SET count = count + 1")
        .bind(1, uid)
        .bind(2, now / kSecondsPerDay)
        .bind(3, kind)
        .run();
}

// Takes one use back on the same day. The count stops at 0, and without a row for that day nothing
// happens.
void lowerDailyCount(Database& db, std::int64_t uid, std::int64_t now, int kind) {
    db.prepare("UPDATE daily_counts SET count = MAX(count - 1, 0) WHERE uid = ? AND day = ? AND kind = ?")
        .bind(1, uid)
        .bind(2, now / kSecondsPerDay)
        .bind(3, kind)
        .run();
}

}  // namespace server::items
