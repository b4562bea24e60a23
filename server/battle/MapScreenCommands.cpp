// What the map screen and the combat settings ask of the server: opening a map's chest (4005), buying one more boss
// dare (4009), and the five loot switches (1009 stores, 1010 reads).
#include "Classes/battle/BattleCommands.h"
#include "server/battle/BattleArea.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/Catalogue.h"
#include "server/items/RoleStore.h"
#include "server/tables/GameTables.h"

#include <algorithm>
#include <array>
#include <string>

namespace server::battle {

namespace {

enum : int { kCmdOpenChest = 4005, kCmdBuyDare = 4009, kCmdStoreSettings = 1009, kCmdReadSettings = 1010 };
constexpr int kResultRefused = 1;
// Values of the chest column. A map with no row reads as 0, which matches neither and so counts as
// a chest not yet earned.
constexpr int kChestReady = 1, kChestOpened = 2;
constexpr int kChestRowBase = 4000;
constexpr int kRewardDiamonds = 1;
// Places in the array from items::dailyCounts: the dares used today and the dares bought today.
constexpr int kCountBossDares = 6, kCountDarePurchases = 7;
// The columns s1 to s5, the binds in storeSettings and both SELECT lists are written out for five,
// so they must change along with this.
constexpr int kSwitches = 5;
constexpr const char* kTextChestNotReady = "Defeat this map's boss to earn its chest.";
constexpr const char* kTextChestOpened = "This chest is already open.";
constexpr const char* kTextNoMap = "That map is not open yet.";
constexpr const char* kTextDaresFull = "You still have all of today's boss challenges.";
constexpr const char* kTextNoDiamonds = "You do not have enough diamonds.";

// The price of the next dare by the purchases made today; the client shows the same table.
constexpr std::array<int, 10> kDarePrices = {50, 100, 100, 200, 200, 200, 400, 400, 400, 400};
constexpr int kDarePriceAfter = 800;

// `bought` counts the purchases already made: 0 gives 50, 3 gives 200 and 9 gives 400. From 10 on,
// or below 0, the price is 800.
int darePrice(int bought) {
    return bought >= 0 && bought < static_cast<int>(kDarePrices.size()) ? kDarePrices[static_cast<std::size_t>(bought)]
                                                                        : kDarePriceAfter;
}

int chestState(Database& db, std::int64_t uid, int mapId) {
    Statement q = db.prepare("SELECT chest FROM battle_maps WHERE uid = ? AND map = ?");
    q.bind(1, uid).bind(2, mapId);
    return q.step() ? q.integer(0) : 0;
}

// The refusals come before the first write. Diamonds are added to the role in memory and reach the
// database only with saveRole at the end, after the items have been added; a throw on the way
// rolls the whole request back.
void openChest(Context& c) {
    const int plot = c.request.getInt("PlotID");
    // Whole-number division, so any plot of a map names that map; a plot below kPlotPerMap gives 0
    // or less and is refused.
    const int mapId = plot / ::battle::kPlotPerMap;
    items::RoleRow role = items::requireRole(c.db, c.userId);
    // Maps count from 1 but maxMapIndex from 0: with maxMapIndex 2, maps 1 to 3 pass and map 4 is
    // refused.
    if (mapId < 1 || mapId > kMapCount || mapId - 1 > role.maxMapIndex) throw CommandError{kResultRefused, kTextNoMap};
    const int state = chestState(c.db, c.userId, mapId);
    if (state == kChestOpened) throw CommandError{kResultRefused, kTextChestOpened};
    if (state != kChestReady) throw CommandError{kResultRefused, kTextChestNotReady};

    const tables::Table& t = tables::table("Fstar");
    for (std::size_t r = 0; r < t.size(); ++r) {
        if (t.integer(r, t.column("id")) != kChestRowBase + mapId) continue;
        for (const char* k : {"1", "2", "3"}) {
            const int item = static_cast<int>(t.integer(r, t.column(std::string("item") + k)));
            const int count = static_cast<int>(t.integer(r, t.column(std::string("num") + k)));
            if (count <= 0) continue;
            // Diamonds are a field of the role, not an item row. An item that is neither these nor
            // known to itemType is passed over.
            if (item == kRewardDiamonds) {
                role.diamonds += count;
            } else if (items::itemType(item)) {
                items::ItemRow reward;
                reward.type = item;
                reward.count = count;
                items::addItem(c.db, c.userId, reward);
            }
        }
    }
    c.db.prepare("UPDATE battle_maps SET chest = ? WHERE uid = ? AND map = ?")
        .bind(1, kChestOpened)
        .bind(2, c.userId)
        .bind(3, mapId)
        .run();
    items::saveRole(c.db, role);
    c.reply.putInt(mapId * ::battle::kPlotPerMap + ::battle::kPlotMonsters);
    c.reply.putInt(role.diamonds);
}

// A purchase takes one off today's count of dares used, so with none used there is nothing to win
// back. The price is read before bumpDailyCount raises the purchases: the fourth of a day finds 3
// and costs 200.
void buyDare(Context& c) {
    items::RoleRow role = items::requireRole(c.db, c.userId);
    const std::int64_t now = c.clock.now();
    const std::array<int, 14> counts = items::dailyCounts(c.db, c.userId, now);
    if (counts[kCountBossDares] <= 0) throw CommandError{kResultRefused, kTextDaresFull};
    const int price = darePrice(counts[kCountDarePurchases]);
    if (role.diamonds < price) throw CommandError{kResultRefused, kTextNoDiamonds};
    role.diamonds -= price;
    items::lowerDailyCount(c.db, c.userId, now, kCountBossDares);
    items::bumpDailyCount(c.db, c.userId, now, kCountDarePurchases);
    items::saveRole(c.db, role);
    c.reply.putInt(role.diamonds);
}

void storeSettings(Context& c) {
    std::array<int, kSwitches> on{};
    // The request numbers the switches from set1, the array from 0; each value other than 0 is
    // stored as 1.
    for (int i = 0; i < kSwitches; ++i)
        on[static_cast<std::size_t>(i)] = c.request.getInt("set" + std::to_string(i + 1)) != 0;
    c.db.prepare(
            "INSERT INTO loot_switches (uid, s1, s2, s3, s4, s5) VALUES (?, ?, ?, ?, ?, ?) "
            "ON CONFLICT (uid) DO UPDATE SET s1 = excluded.s1, s2 = excluded.s2, s3 = excluded.s3, s4 = excluded.s4, "
            "s5 = excluded.s5")
        .bind(1, c.userId)
        .bind(2, on[0])
        .bind(3, on[1])
        .bind(4, on[2])
        .bind(5, on[3])
        .bind(6, on[4])
        .run();
}

void readSettings(Context& c) {
    Statement q = c.db.prepare("SELECT s1, s2, s3, s4, s5 FROM loot_switches WHERE uid = ?");
    q.bind(1, c.userId);
    const bool stored = q.step();
    for (int i = 0; i < kSwitches; ++i) c.reply.putInt(stored ? q.integer(i) : 0);
}

// A veteran has beaten the bosses of the maps behind it: their medals won, most chests opened, some still waiting.
void prepareMaps(Database& db, const items::RoleRow& role, items::RolePreset preset) {
    // Both tables are cleared for every preset, so nothing of the role's earlier progress stays;
    // only Veteran then gets new map rows.
    db.prepare("DELETE FROM battle_maps WHERE uid = ?").bind(1, role.uid).run();
    db.prepare("DELETE FROM loot_switches WHERE uid = ?").bind(1, role.uid).run();
    if (preset != items::RolePreset::Veteran) return;
    constexpr int kWonAndBoss = 1 | 2, kHard = 4, kWaitingEvery = 4;
    // With maxMapIndex 5, and kMapCount no lower than 6, last is 6. Maps 1 to 5 count as beaten:
    // odd ones get medals 3, even ones 7, and only the chest of map 4 is still ready. Map 6 gets
    // medals 1 and no chest.
    const int last = std::min(kMapCount, role.maxMapIndex + 1);
    for (int map = 1; map <= last; ++map) {
        const bool beaten = map < last;
        const int medals = beaten ? kWonAndBoss | (map % 2 == 0 ? kHard : 0) : 1;
        const int chest = !beaten ? 0 : map % kWaitingEvery == 0 ? kChestReady : kChestOpened;
        db.prepare("INSERT INTO battle_maps (uid, map, medals, chest) VALUES (?, ?, ?, ?)")
            .bind(1, role.uid)
            .bind(2, map)
            .bind(3, medals)
            .bind(4, chest)
            .run();
    }
}

}  // namespace

// `index` counts from 0, so 0 reads s1. An index out of range and a user who never stored the
// switches both give false; step() has to come first, since a column can be read only on a row.
bool lootSwitchOn(Database& db, std::int64_t uid, int index) {
    if (index < 0 || index >= kSwitches) return false;
    Statement q = db.prepare("SELECT s1, s2, s3, s4, s5 FROM loot_switches WHERE uid = ?");
    q.bind(1, uid);
    return q.step() && q.integer(index) != 0;
}

void registerMapScreenCommands(ServerSetup& setup) {
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS loot_switches (uid INTEGER PRIMARY KEY, s1 INTEGER NOT NULL, s2 INTEGER NOT NULL, "
        "s3 INTEGER NOT NULL, s4 INTEGER NOT NULL, s5 INTEGER NOT NULL)");
    items::setPresetHook("battle-maps", prepareMaps);
    setup.commands.add(kCmdOpenChest, openChest);
    setup.commands.add(kCmdBuyDare, buyDare);
    setup.commands.add(kCmdStoreSettings, storeSettings);
    setup.commands.add(kCmdReadSettings, readSettings);
}

}  // namespace server::battle
