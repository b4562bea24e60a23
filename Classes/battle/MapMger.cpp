/*
 * Keeps which map the player is on, the map and story tables, and the open state of each map's
 * chest, and supplies them to the battle through its hooks. `init` must run first: it loads the
 * tables, fills the hooks and registers the reply handlers, and `close` undoes the registrations.
 * A map change takes two round trips: the change request, then a role summary whose arrival lets
 * the screens show the new map. Opening a chest takes one, and its reply updates the chest state
 * and the diamonds together.
 */
#include "battle/MapMger.h"

#include "battle/BattleCommands.h"
#include "battle/BattleHooks.h"
#include "battle/FightingMger.h"
#include "battle/FightingUi.h"
#include "battle/MapUi.h"
#include "battle/PrizeReport.h"
#include "battle/StatisticsUi.h"
#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/MainUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include <algorithm>

namespace {

enum : int { kCmdChangeMap = 2002, kCmdOpenChest = 4005, kCmdRoleSummary = 1008 };
constexpr float kWait = 15;
constexpr int kFirstMap = 1;
constexpr int kResultOpened = 1;  // the server's other way of saying the chest opened
constexpr int kTextChestOpened = 100531;
constexpr int kTipSize = 16;
constexpr const char* kGreen = "00ff00";
constexpr const char* kWhite = "ffffff";

// Map ids run from 1 to `kMapCount`, while chest states are indexed from 0, so a valid id becomes
// a valid index by subtracting 1.
bool isMap(int id) { return id >= kFirstMap && id <= MapMger::kMapCount; }

}  // namespace

// The static reference keeps one manager for the rest of the run, so what `close` does not clear,
// such as the stories, is still there at the next `init`.
MapMger* MapMger::getInstance() {
    static engine::Ref<MapMger> manager(engine::make<MapMger>());
    return manager.get();
}

void MapMger::init() {
    if (inited_) return;
    inited_ = true;
    chestPending_ = false;
    // The medal list that the battle asks for as the world opens says which chests are open: none of another
    // account's or server's is carried in.
    chestStates_.fill(0);
    loadTables();
    // The battle reads the current map and each map's pause through its hooks.
    battle::Hooks& hooks = battle::hooks();
    // These lambdas capture nothing and look the manager up on each call. `close` leaves them
    // installed; with the map table cleared, `mapInfo` then answers with the default row.
    hooks.currentMap = [] { return MapMger::getInstance()->getCurMapId(); };
    hooks.mapInfo = [](int id) {
        const mapInfo& row = MapMger::getInstance()->getMapInfo(id);
        battle::MapRow shown;
        shown.id = row.mapid;
        shown.name = row.name;
        shown.searchSeconds = row.basetime;
        return shown;
    };
    hooks.setChestState = [](int index, int state) { MapMger::getInstance()->setChestState(index, state); };
    // The screens around the battle, each a no-op while it is closed.
    hooks.refreshMapScreen = &MapUi::updataData;
    hooks.showPrizeItem = &battle::showPrizeReport;
    hooks.setStatistics = [](float cycle, int wins, int losses, int exp, int coins) {
        if (auto* panel = UiMger::getInstance().getUi<StatisticsUi>(kTagStatisticsUi))
            panel->setData(cycle, wins, losses, exp, coins);
    };
    hooks.resetStatistics = [] {
        if (auto* panel = UiMger::getInstance().getUi<StatisticsUi>(kTagStatisticsUi)) panel->reset();
    };
    hooks.refreshStatistics = [] {
        if (auto* panel = UiMger::getInstance().getUi<StatisticsUi>(kTagStatisticsUi)) panel->updataData();
    };
    const int map = roleMger::getInstance()->getAtrr(kAttrMapId);
    // Forced, because the id from the role can differ from the one held here, and an unforced call
    // would then be ignored.
    set_CurMapId(isMap(map) ? map : kFirstMap, true);  // a summary that names no map starts at the first
    roleMger::getInstance()->news.mapRead.connect(this, &MapMger::onMapRead);
    NetClient* net = NetClient::getInstance();
    net->register_net_cmd(kCmdChangeMap, this, &MapMger::onCurMap);
    net->register_net_cmd(kCmdOpenChest, this, &MapMger::onOpenChest);
}

// Clearing `inited_` is what lets a later `init` reload the table and register again. The handlers
// and the signal are released with the same arguments that `init` used.
void MapMger::close() {
    mapTable_.clear();
    NetClient* net = NetClient::getInstance();
    net->unregister_net_cmd(kCmdChangeMap, this, &MapMger::onCurMap);
    net->unregister_net_cmd(kCmdOpenChest, this, &MapMger::onOpenChest);
    roleMger::getInstance()->news.mapRead.disconnect(this, &MapMger::onMapRead);
    inited_ = false;
}

void MapMger::loadTables() {
    c_db_manager& db = c_db_manager::getSingleton();
    mapTable_.clear();
    c_sql_command* command = db.begin_operation("SELECT * FROM mapinfo");
    c_sql_table* table = db.create_table();
    while (table->retrieve_row()) {
        mapInfo row;
        row.mapid = table->get_integer32(table->get_index("mapid"));
        row.name = table->get_text(table->get_index("name"));
        row.filename = table->get_text(table->get_index("filename"));
        row.basetime = static_cast<float>(table->get_integer32(table->get_index("basetime")));
        row.maplvl = table->get_integer32(table->get_index("maplvl"));
        row.droppro = table->get_text(table->get_index("droppro"));
        row.bg = table->get_text(table->get_index("bg"));
        mapTable_.push_back(std::move(row));
    }
    db.destroy_table(table);
    db.end_operation(command);

    // Stories are read once and survive `close`, whereas the map table is rebuilt on every load.
    if (!stories_.empty()) return;
    command = db.begin_operation("SELECT * FROM Story");
    table = db.create_table();
    while (table->retrieve_row()) {
        _story story;
        story.name = table->get_text(table->get_index("name"));
        story.context = table->get_text(table->get_index("context"));
        stories_.push_back(std::move(story));
    }
    db.destroy_table(table);
    db.end_operation(command);
}

// The reference points into `mapTable_`, so it must not be held across `close` or `loadTables`. An
// unknown id yields the default row, never a null.
const mapInfo& MapMger::getMapInfo(int id) const {
    for (const mapInfo& row : mapTable_) {
        if (row.mapid == id) return row;
    }
    return defaultMapInfo_;
}

std::string MapMger::getCurMapName() const { return getMapInfo(curMapId_).name; }

// The index is the row's position in the query result, not an id; outside the range an empty story
// comes back.
_story MapMger::getStory(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= stories_.size()) return {};
    return stories_[static_cast<std::size_t>(i)];
}

int MapMger::getMaxMapId() const {
    if (mapTable_.empty()) return defaultMapInfo_.mapid;
    // The attribute is a position from 0 in the table, not a map id: with ten rows, 3 picks the
    // fourth row and 10 or more the last. The cast turns a negative value into a huge one, which
    // also ends at the last row.
    const auto opened = static_cast<unsigned>(roleMger::getInstance()->getAtrr(kAttrMaxMapIndex));
    if (opened < mapTable_.size()) return mapTable_[opened].mapid;
    return mapTable_.back().mapid;
}

// Without `force` this only confirms the current map: any other id is dropped, so a summary naming
// a different map does not move the screens. The role attribute and `curMapId_` are both set
// before `mapShown` is emitted, so its listeners see the two agree.
void MapMger::set_CurMapId(int id, bool force) {
    if (id != curMapId_ && !force) return;
    FightingUi::setMapName(id);
    FightingUi::setMapIcon(id);
    const int before = curMapId_;
    roleMger::getInstance()->setAtrr(kAttrMapId, id);
    curMapId_ = id;
    mainUi::setCurMapName(id);
    mapShown.emit(id);
    if (id != before) FightingMger::getInstance()->reInitStat();
}

void MapMger::onMapRead() {
    set_CurMapId(roleMger::getInstance()->getAtrr(kAttrMapId), false);
    FightingUi::hideNextBtn();
}

// The id is clamped, so 0 asks for map 1, and remembered, because `onCurMap` takes the new map
// from here and not from the reply.
void MapMger::sendCurMapId(int id, bool) {
    pendingCityId_ = std::clamp(id, kFirstMap, kMapCount);
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32("CityID", pendingCityId_);
    HttpUrl::getInstance()->sendMesg(kCmdChangeMap, kWait);
}

int MapMger::onCurMap(CMemoryStream* stream) {
    CNetReader* reader = CNetReader::getInstance();
    if (!reader->pushNetStreamEx(stream) || reader->getResult() != 0) return 0;
    roleMger::getInstance()->setAtrr(kAttrWinRate, reader->getInt());
    // Set before the summary is requested: when the summary is read, `onMapRead` passes its map id
    // unforced, and that is accepted only if it equals this value. A failed reply returns earlier
    // and leaves the current map as it was.
    curMapId_ = pendingCityId_;
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(kCmdRoleSummary, kWait);
    return 0;
}

// One request at a time: further calls are ignored until `onOpenChest` clears the flag.
void MapMger::sendOpenChest(int plotId) {
    if (chestPending_) return;
    chestPending_ = true;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32("PlotID", plotId);
    HttpUrl::getInstance()->sendMesg(kCmdOpenChest, kWait);
}

int MapMger::onOpenChest(CMemoryStream* stream) {
    // Cleared before the reply is examined, so that an unreadable or refused one does not block
    // the next chest.
    chestPending_ = false;
    CNetReader* reader = CNetReader::getInstance();
    if (!reader->pushNetStreamEx(stream)) return 0;
    const int result = reader->getResult();
    if (result != 0 && result != kResultOpened) {
        DisplayTipsUi::getInstance()->pushLine(reader->getErrMsg(), kTipSize, kWhite);
        return 0;
    }
    // A reply without its payload (or naming no map) reads as plot 0: nothing of it is applied.
    const int map = reader->getInt() / battle::kPlotPerMap;
    if (!isMap(map)) return 0;
    setChestState(map - 1, kChestOpened);
    // The reply is read in order, the plot first and then the new diamond total, which replaces
    // the old value instead of being added to it.
    const int diamonds = reader->getInt();
    roleMger::getInstance()->setAtrr(kAttrDiamonds, diamonds);
    mainUi::setGoldNum(static_cast<unsigned>(diamonds));
    chestOpened.emit(map);
    DisplayTipsUi::getInstance()->push(
        UiTools::getHLStr(StringMgr::getInstance().getString(kTextChestOpened), kTipSize, kGreen));
    return 0;
}

int MapMger::getChestState(int index) const {
    if (index < 0 || index >= kMapCount) return 0;
    return chestStates_[static_cast<std::size_t>(index)];
}

// An index outside the array is ignored, which matters because the battle also calls this through
// its hook. Map 1 is index 0.
void MapMger::setChestState(int index, int value) {
    if (index < 0 || index >= kMapCount) return;
    chestStates_[static_cast<std::size_t>(index)] = value;
}

// Zero means that nothing is waiting. The signal goes out whether or not the fighting screen is
// open; only the `force` call depends on that.
void MapMger::sendCache() {
    if (pendingBossMap_ == 0) return;
    bossReady.emit(pendingBossMap_);
    if (UiMger::getInstance().isopenui(kTagFightingUi)) FightingUi::force();
}
