#pragma once
// The stand-in server's roles: one role per account, with its currencies and progress, its items (in the bags or
// worn by the hero or a mercenary), its four mercenaries, its three skill orders and its daily counters. Every area
// that changes a role reads and writes it through here, inside the request's transaction.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace server {
class Database;
}

namespace server::items {

// The tables of the roles.
void addRoleSchema(std::vector<std::string>& schema);

struct RoleRow {
    std::int64_t uid = 0;
    std::string name;
    int profession = 1;  // 1 warrior, 2 mage, 3 archer
    int sex = 0;
    int klass = 0;  // 0, or 1-12 after a class transfer
    int level = 1;
    int exp = 0;
    int diamonds = 0;
    int coins = 0;
    int forgePoints = 0;  // role attribute 5
    int honour = 0;       // attribute 6
    int prestige = 0;     // attribute 7
    int gemLuck = 0;
    int vip = 0;
    int payTotal = 0;
    int payExtra = 0;
    int mapId = 1;
    int maxMapIndex = 0;
    int winRate = 0;
    int monthCardDays = 0;
    int dungeonProgress = 0;
    int peakLevel = 0;
    int godLevel = 0;
    int demonLevel = 0;
    int girlState = 0;
    std::string guildId;
    std::array<int, 2> bagCapacity{};
};

struct ArtifactRow {
    int kind = 0;
    int exp = 1;
    int level = 1;
};

struct ItemRow {
    std::int64_t id = 0;  // the item's id on the wire, as decimal text
    int type = 0;
    int quality = 1;
    int strengthen = 0;
    int count = 1;
    std::array<int, 4> extra{};
    int holes = 0;
    std::array<int, 4> gems{};
    bool locked = false;
    int appraisal = 0;
    int wearer = 0;  // 0 in a bag, else the general id that wears it
    std::vector<ArtifactRow> artifacts;
};

struct MercenaryRow {
    int generalId = 0;
    int level = 1;
    int profession = 1;
    bool deployed = false;
    std::array<int, 3> skills{};
};

// The hero's general id: 20000 + the profession.
int heroGeneralId(int profession);
// Experience needed for the next level.
int experienceToNext(int level);

std::optional<RoleRow> loadRole(Database& db, std::int64_t uid);
// A role that must exist: a CommandError for an account without one.
RoleRow requireRole(Database& db, std::int64_t uid);
void saveRole(Database& db, const RoleRow& role);
bool hasRole(Database& db, std::int64_t uid);
// Removes the role with its items, mercenaries and counts: the player has no role, as before its creation.
void deleteRole(Database& db, std::int64_t uid);

// Creates the level-1 role of an account, with its mercenaries and starter kit. A CommandError when the account has
// a role, the name is empty or the profession or sex is out of range.
void createRole(Database& db, std::int64_t uid, const std::string& name, int profession, int sex);

// Prepared roles for journeys and tests. Fresh is what createRole makes; Veteran is at level 100 with every feature
// unlocked, a class transfer, a full bag of real items and worn pieces on the hero and the mercenaries. A role the
// account had is replaced.
enum class RolePreset { Fresh, Veteran };
void prepareRole(Database& db, std::int64_t uid, RolePreset preset, const std::string& name, int profession, int sex);
// What other areas keep for a prepared role (friends, a guild, cards): each hook runs after the role is made, for
// either preset, and starts by dropping what the area held for that player. One hook per name; registering a name
// again replaces its hook.
using PresetHook = std::function<void(Database&, const RoleRow&, RolePreset)>;
void setPresetHook(const std::string& name, PresetHook hook);

// Items. A bag holds the items that nobody wears: bag 0 the equipment, bag 1 the articles.
std::vector<ItemRow> bagItems(Database& db, std::int64_t uid, int bag);
std::vector<ItemRow> wornItems(Database& db, std::int64_t uid, int generalId);
int bagCount(Database& db, std::int64_t uid, int bag);
// Adds an item of a known catalogue type; returns its id. Articles of one type share one stack.
std::int64_t addItem(Database& db, std::int64_t uid, const ItemRow& item);
// An item of the account that lies in a bag (worn ones are not found).
std::optional<ItemRow> bagItem(Database& db, std::int64_t uid, std::int64_t id);
// Takes `count` from a stack in a bag; a stack that reaches 0 is gone. False when the stack holds fewer.
bool takeItem(Database& db, std::int64_t uid, std::int64_t id, int count);

// One item of the role by its id, wherever it is; none for an id of nobody's or another role's.
std::optional<ItemRow> findItem(Database& db, std::int64_t uid, std::int64_t id);
// Writes an item's quality, strengthen level, count, extra stats, holes, gems, lock and appraisal back.
void saveItem(Database& db, std::int64_t uid, const ItemRow& item);
// Takes n of an article type from the article bag; false, and nothing taken, when the bag holds fewer.
bool takeArticles(Database& db, std::int64_t uid, int type, int n);
// Replaces an item's artifact entries with those of the row (none makes it a plain piece again).
void saveArtifacts(Database& db, std::int64_t uid, const ItemRow& item);
// Puts an item on a wearer (a general id), or back into its bag (0).
void setWearer(Database& db, std::int64_t uid, std::int64_t id, int wearer);
// Removes an item of the account whole, with its artifact entries.
void deleteItem(Database& db, std::int64_t uid, std::int64_t id);

std::vector<MercenaryRow> mercenaries(Database& db, std::int64_t uid);
std::optional<MercenaryRow> mercenary(Database& db, std::int64_t uid, int generalId);

// The skill orders: three orders of four slots.
std::array<std::array<int, 4>, 3> skillOrders(Database& db, std::int64_t uid);
void saveSkillOrder(Database& db, std::int64_t uid, int type, const std::array<int, 4>& ids);

// The day's counters (1021); a day is a day of the server clock.
std::array<int, 14> dailyCounts(Database& db, std::int64_t uid, std::int64_t now);
void bumpDailyCount(Database& db, std::int64_t uid, std::int64_t now, int kind);
// Gives one back (a boss dare bought or replaced by a scroll); a counter stays at 0 or above.
void lowerDailyCount(Database& db, std::int64_t uid, std::int64_t now, int kind);

}  // namespace server::items
