/*
 * Keeps one set of hooks and one view pointer, through which the battle code reaches the screens
 * around it. The hooks are built from the defaults at the first hooks() call, and resetHooks()
 * assigns fresh defaults to the same object, so a reference taken from hooks() stays valid across
 * a reset. The view pointer starts at a static object whose methods do nothing, and setView()
 * falls back to it on null, so callers of view() need no null check.
 */
#include "battle/BattleHooks.h"

#include "battle/BattleTexts.h"
#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "items/RoleEquipUi.h"
#include "items/RoleMger.h"
#include "shell/MainUi.h"
#include "ui/MsgBoxUi.h"
#include "ui/NewPlayerGuide.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

namespace battle {

namespace {

constexpr int kFirstMap = 1, kLastMap = 55;

// The map table's row, read as the map manager reads it.
MapRow readMapRow(int mapId) {
    MapRow row;
    c_db_manager& db = c_db_manager::getSingleton();
    c_sql_command* command = db.begin_operation("SELECT * FROM mapinfo WHERE mapid = ?1");
    command->set_integer32(1, mapId);
    c_sql_table* table = db.create_table();
    if (table->retrieve_row()) {
        // The id is filled in only when a row is found, so an unknown map keeps the defaults of
        // MapRow: id -1 and 20 seconds.
        row.id = mapId;
        row.name = table->get_text(table->get_index("name"));
        row.searchSeconds = static_cast<float>(table->get_integer32(table->get_index("basetime")));
    }
    db.destroy_table(table);
    db.end_operation(command);
    return row;
}

void showReport(const std::string& report) {
    auto box = MsgBoxUi::create(StringMgr::getInstance().getString(battle_texts::kTextOfflineTitle), "", true);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return;
    box->setMsg(report);
    box->setAlign(MsgBoxUi::kAlignLeft);
    scene->addChild(box, box->zOrder());
}

Hooks defaults() {
    Hooks h;
    h.currentMap = [] {
        // The attribute is clamped to the range of maps: 0 gives map 1 and 60 gives map 55.
        const int map = roleMger::getInstance()->getAtrr(kAttrMapId);
        return map < kFirstMap ? kFirstMap : map > kLastMap ? kLastMap : map;
    };
    h.mapInfo = readMapRow;
    h.tutorialActive = [] { return NewPlayerGuide::getInstance()->getType() != kGuideNone; };
    // The mercenary's own detail says whether it is deployed.
    h.isDeployed = [](unsigned generalId) {
        roleData mercenary;
        // A mercenary that the role manager cannot find counts as not deployed; its attributes are
        // read only after a successful lookup.
        return roleMger::getInstance()->getMercenaryAtrr(generalId, mercenary) && mercenary.attr[kAttrDeployed] != 0;
    };
    h.showPrizeItem = [](const _BattleData&) {};
    h.resetStatistics = [] {};
    h.refreshStatistics = [] {};
    h.setStatistics = [](float, int, int, int, int) {};
    h.setChestState = [](int, int) {};
    h.refreshMapScreen = [] {};
    h.showOfflineReport = showReport;
    h.refreshEquipPage = &RoleEquipUi::updataData;
    h.refreshStatusBar = [] {
        // While the main screen is not open there is no bar to update and the call does nothing.
        if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
    };
    return h;
}

BattleView silentView;
BattleView* installedView = &silentView;

}  // namespace

Hooks& hooks() {
    static Hooks installed = defaults();
    return installed;
}

void resetHooks() { hooks() = defaults(); }

BattleView& view() { return *installedView; }

void setView(BattleView* view) { installedView = view ? view : &silentView; }

}  // namespace battle
