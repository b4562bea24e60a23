/*
 * Shows the three rewards of a chest and sends the request that opens it. The static setId() finds
 * the open node by its tag and passes it the chest number; the node then goes back to the facade
 * for the reward row, fills in icons and counts, and asks the map manager whether the chest is
 * ready. The button is disabled on loading, so setId() has to follow the opening of the box before
 * the button can work. Pressing the button or tapping outside closes the box.
 */
#include "battle/ChestMsgBoxUi.h"

#include "battle/BattleCommands.h"
#include "battle/MapMger.h"
#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"

#include <array>
#include <cmath>

namespace {

// Tags of the layout's children. Icons take 0 to 2 and counts 3 to 5, so a fourth reward would run
// into the tags of the counts and the button.
enum Child { kOpenButton = 6, kCaption = 7 };
constexpr int kFirstIcon = 0, kFirstCount = 3, kRewards = 3;
constexpr int kChestRowBase = 4000;
// This id belongs to the chest table. In the reward lists that GetBaoXiangStr reads, 1 means coins
// and diamonds are 3, so the two sets of ids must not be mixed.
constexpr int kDiamonds = 1;
constexpr int kReady = 1;
constexpr int kButtonPriority = -128, kBoxPriority = -127;
constexpr float kTapSlop = 10;
constexpr int kTextOpen = 1052;  // uitext
constexpr const char* kFrameDiamonds = "zhanKuangUi_s_zuan";
constexpr const char* kFrameOpen = "huodongui_6_f03";
constexpr const char* kFrameOpenOff = "huodongui_6_f03_d";

ChestMsgBoxUi* facade() { return UiMger::getInstance().getUi<ChestMsgBoxUi>(kTagChestMsgBoxUi); }

}  // namespace

// ---- facade

engine::Ref<engine::Node> ChestMsgBoxUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "ChestMsgBoxUi",
        {{"ChestMsgBoxUi", zunoLoader<ChestMsgBoxUiNode>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

bool ChestMsgBoxUi::getChestInfo(int id, _ChestInfo& info) {
    // Only rows that were found are cached; an id without a row is queried again at each call.
    if (auto cached = cache_.find(id); cached != cache_.end()) {
        info = cached->second;
        return true;
    }
    // Marks the result as not found until a row overwrites it. On failure the items and counts
    // keep whatever the caller had in them, so they may be used only after a true result.
    info.id = -1;
    c_db_manager& db = c_db_manager::getSingleton();
    c_sql_command* command = db.begin_operation("SELECT * FROM Fstar WHERE id = ?1");
    if (command) command->set_integer32(1, id);
    c_sql_table* table = db.create_table();
    while (table && table->retrieve_row()) {
        auto column = [&](const char* name) { return table->get_integer32(table->get_index(name)); };
        info.id = column("id");
        info.item1 = column("item1");
        info.num1 = column("num1");
        info.item2 = column("item2");
        info.num2 = column("num2");
        info.item3 = column("item3");
        info.num3 = column("num3");
        cache_[info.id] = info;
    }
    db.destroy_table(table);
    db.end_operation(command);
    return info.id != -1;
}

void ChestMsgBoxUi::setId(int chestId) {
    // Does nothing when the box is not open; the chest number is not kept for a later opening.
    if (auto* node = UiMger::getInstance().getUiNode<ChestMsgBoxUiNode>(kTagChestMsgBoxUi)) node->setId(chestId);
}

// ---- the box

void ChestMsgBoxUiNode::onLoaded() {
    const engine::Size win = engine::Director::instance().winSize();
    setPosition(win.width / 2, win.height / 2);
    onTap(kOpenButton, &ChestMsgBoxUiNode::onControlBtn);
    if (auto* button = child<SpriteButton>(kOpenButton)) button->setTouchPriority(kButtonPriority);
    setBtnState(false);
    if (engine::Node* caption = ui::findByTag(this, kCaption))
        UiTools::setLableStr(caption, StringMgr::getInstance().getString2(kTextOpen));
}

void ChestMsgBoxUiNode::onEnter() {
    ui::Screen<ChestMsgBoxUiNode>::onEnter();
    setTouchHandler(kBoxPriority, true,
                    engine::TouchHandler{[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                                         [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

// Undoes onEnter in reverse order. The handler's callbacks capture this node, so they are removed
// before the node leaves the scene.
void ChestMsgBoxUiNode::onExit() {
    clearTouchHandler();
    ui::Screen<ChestMsgBoxUiNode>::onExit();
}

// The chest number counts from 1 and is turned into three different keys. Chest 3 reads row 4003
// of the chest table, looks up chest state index 2, and is opened with request id 3001.
void ChestMsgBoxUiNode::setId(int chestId) {
    chestId_ = chestId;
    _ChestInfo info;
    ChestMsgBoxUi* box = facade();
    if (box && box->getChestInfo(chestId + kChestRowBase, info)) {
        const std::array<int, kRewards> items = {info.item1, info.item2, info.item3};
        const std::array<int, kRewards> counts = {info.num1, info.num2, info.num3};
        for (int k = 0; k < kRewards; ++k) {
            const auto i = static_cast<std::size_t>(k);
            if (auto* icon = dynamic_cast<engine::Sprite*>(getChildByTag(kFirstIcon + k))) {
                engine::SpriteFrame* frame =
                    items[i] == kDiamonds
                        ? engine::FrameCache::instance().get(kFrameDiamonds)
                        : UiTools::getIconFrameByName(
                              BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(items[i])).icon);
                // Without a frame the icon keeps its previous picture, while its count is still
                // updated below.
                if (frame) icon->setFrame(frame);
            }
            if (engine::Node* count = getChildByTag(kFirstCount + k))
                UiTools::setLableStr(count, FormatStr("x%d", counts[i]));
        }
    }
    // Outside the row check on purpose of state: the button follows the map manager's chest state
    // even when no reward row was found.
    setBtnState(MapMger::getInstance()->getChestState(chestId - 1) == kReady);
}

void ChestMsgBoxUiNode::setBtnState(bool enabled) {
    auto* button = dynamic_cast<SpriteButton*>(getChildByTag(kOpenButton));
    if (!button) return;
    button->setEnabled(enabled);
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(enabled ? kFrameOpen : kFrameOpenOff))
        button->setFrame(frame);
}

void ChestMsgBoxUiNode::onControlBtn() {
    // The request is built from the stored chest number before the box closes, and no member is
    // used after the close.
    MapMger::getInstance()->sendOpenChest(chestId_ * battle::kPlotPerMap + battle::kPlotMonsters);
    UiMger::getInstance().closeui(kTagChestMsgBoxUi);
}

bool ChestMsgBoxUiNode::touchBegan(engine::Touch& touch) {
    // The starting point is kept so that touchEnded can tell a tap from a drag. Each touch is
    // accepted, wherever it begins.
    touchStart_ = touch.location;
    return true;
}

void ChestMsgBoxUiNode::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    // A finger that moved 10 units or more is a drag and never closes the box: 6 across and 8 up
    // make exactly 10 and are ignored.
    if (std::sqrt(dx * dx + dy * dy) >= kTapSlop) return;
    if (!UiTools::isTouchOnNodeContent(this, touch, false)) UiMger::getInstance().closeui(kTagChestMsgBoxUi);
}
