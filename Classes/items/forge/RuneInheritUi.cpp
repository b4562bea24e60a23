/*
 * Drives the dialog in which an artifact hands its effect to another piece. setItem has to come
 * first: it stores the source's id, and the tap on the target slot, the candidate list, the cost
 * and the request each look the piece up again from that id, since it may be gone by then. The
 * selection dialog's choice returns through onInheritItem, which fills the target slot and the
 * cost line. The inherit button sends the ids held by the two slots, and the reply comes back
 * through the bag's artifactInherited signal.
 */
#include "items/forge/RuneInheritUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/EquipText.h"
#include "items/RoleMger.h"
#include "items/forge/ArtifactRules.h"
#include "items/forge/MeltingSelectionUi.h"
#include "social/guild/GuildMgr.h"
#include "ui/ItemNode.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/text/RichLabel.h"
#include "engine/widgets/ControlButton.h"

#include <algorithm>

namespace {

// The selection dialog opened from here gets -4 - 2 = -6, which lies beyond both the layer's -4
// and the buttons' -5.
constexpr int kLayerPriority = -4;
constexpr int kButtonPriority = -5;
constexpr int kDialogStep = 2;
constexpr unsigned kTargetCap = 1;
constexpr float kTapSlop = 10;
constexpr float kCostBelowSecondLine = 20;
constexpr int kCostSize = 14, kTipSize = 16;

constexpr int kUiTextAttribute = 1206;
constexpr int kUiTextCost = 1207;
constexpr int kUiTextTargetTooLow = 2028;
constexpr const char* kLevelFormat = "Lv.%d";
constexpr const char* kWhite = "ffffff";
constexpr const char* kRed = "ff0000";
constexpr engine::Color3 kLevelColour{99, 212, 255};

RuneInheritUiLayer* shown() { return UiMger::getInstance().getUiNode<RuneInheritUiLayer>(kTagRuneInheritUi); }

// Null for an empty id, for a lookup that finds nothing and for an item that is not equipment, so
// callers need a single test.
equipItem* pieceOf(const std::string& id) {
    return id.empty() ? nullptr : dynamic_cast<equipItem*>(BackpackMager::getInstance()->getItem(id, true));
}

itemTypeData rowOf(const s_item& item) {
    return BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(item.itemTypeId));
}

std::string uiText(int id) { return StringMgr::getInstance().getString2(id); }

}  // namespace

// ---- facade

engine::Ref<engine::Node> RuneInheritUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "RuneInheritUi",
        {{"RuneInheritUi", zunoLoader<RuneInheritUiLayer>::loader()}, {"ItemNode", ItemNodeLoader::loader()}},
        sheets());
}

void RuneInheritUi::setItem(const std::string& id) {
    if (RuneInheritUiLayer* layer = shown()) layer->setItem(id);
}

void RuneInheritUi::Revert(int level) {
    if (RuneInheritUiLayer* layer = shown()) layer->Revert(level);
}

void RuneInheritUi::PlayAni() {
    if (RuneInheritUiLayer* layer = shown()) layer->PlayAni();
}

void RuneInheritUi::setCoin(std::int64_t cost, int) {
    if (RuneInheritUiLayer* layer = shown()) layer->setCoin(cost);
}

void RuneInheritUi::setGodAttr1(const std::string& text) {
    if (RuneInheritUiLayer* layer = shown()) layer->setGodAttr1(text);
}

void RuneInheritUi::setGodAttr2(const std::string& text) {
    if (RuneInheritUiLayer* layer = shown()) layer->setGodAttr2(text);
}

// ---- the layer

void RuneInheritUiLayer::onLoaded() {
    for (int tag : {kAttr1, kAttr2, kCostPlace}) UiTools::setLableStr(child(tag), "");
    engine::Node* place = child(kCostPlace);
    if (engine::Ref<engine::RichLabel> line = UiTools::createHTMLLabel(place)) {
        // The local reference ends with this block. The parent's child list then keeps the label
        // alive, and costLine_ merely points to it; it stays null when no label was made, which
        // its users check.
        costLine_ = line.get();
        // Beside its placeholder, so that the position it took over means the same.
        engine::Node* parent = place->parent() ? place->parent() : this;
        parent->addChild(line);
    }
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kButtonPriority);
    onSelector("onCloseBtn", &RuneInheritUiLayer::onCloseBtn);
    onSelector("onInheritBtn", &RuneInheritUiLayer::onInheritBtn);
    BackpackMager::getInstance()->news.artifactInherited.connect(this, &RuneInheritUiLayer::onInherited);
}

void RuneInheritUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

ItemNode* RuneInheritUiLayer::icon(int tag) const { return child<ItemNode>(tag); }

// The id is stored before the lookup, so an unknown id still replaces the old source and later
// steps find no piece. The entry count is kept in sourceEntries_ because Revert needs it for the
// target's glow, when the source may have no entries left to count.
void RuneInheritUiLayer::setItem(const std::string& id) {
    sourceId_ = id;
    equipItem* piece = pieceOf(id);
    if (!piece) return;
    const itemTypeData row = rowOf(*piece);
    if (ItemNode* source = icon(kSource)) {
        source->setData(piece);
        source->setLvStr(FormatStr(kLevelFormat, row.level), kLevelColour);
        source->showLevels(true);
    }
    sourceEntries_ = piece->getGodNum();
    if (!piece->isArtifact()) return;
    // Cleared directly and not through setGodAttr2, which would also move the cost line. Entries
    // after the second have no label and are not shown.
    UiTools::setLableStr(child(kAttr2), "");
    for (std::size_t j = 0; j < piece->data.artifacts.size(); ++j) {
        const ArtifactInfo& entry = piece->data.artifacts[j];
        std::string name, first, second;
        getGodItem(row.position, getGodToType(entry.kind), name, first, second, true, entry.level);
        if (j == 0) setGodAttr1(first);
        if (j == 1) setGodAttr2(first);
    }
}

void RuneInheritUiLayer::setGodAttr1(const std::string& text) {
    UiTools::setLableStr(child(kAttr1), FormatStr(uiText(kUiTextAttribute), text));
}

// The cost line and its placeholder go to the height of the second text, or 20 below it when that
// text is filled: with the label at y = 100 they land at 80, and an empty text puts them at 100.
// Repeated calls do not add up, because the height is read from the label and not from the cost
// line.
void RuneInheritUiLayer::setGodAttr2(const std::string& text) {
    engine::Node* second = child(kAttr2);
    engine::Node* place = child(kCostPlace);
    if (!second) return;
    float y = second->position().y;
    if (text.empty()) {
        UiTools::setLableStr(second, "");
    } else {
        UiTools::setLableStr(second, FormatStr(uiText(kUiTextAttribute), text));
        y -= kCostBelowSecondLine;
    }
    if (costLine_) costLine_->setPosition(costLine_->position().x, y);
    if (place) place->setPosition(place->position().x, y);
}

std::vector<s_item*> RuneInheritUiLayer::candidates() const {
    std::vector<s_item*> out;
    equipItem* source = pieceOf(sourceId_);
    if (!source) return out;
    const int position = rowOf(*source).position;
    BackpackMager* bag = BackpackMager::getInstance();
    std::vector<s_item*> all, fitting;
    bag->getBag(kBagEquip, all);
    getEuiItemList(all, static_cast<equipFilterType>(position), fitting, false);
    // The worn piece comes from the role and joins the bag's pieces. Leaving out a worn artifact
    // also keeps a worn source from being offered as its own target.
    if (equipItem* worn = roleMger::getInstance()->getLPPosEq(position); worn && !worn->isArtifact())
        fitting.push_back(worn);
    const auto score = [bag](s_item* item) { return bag->getEquipScore(static_cast<equipItem*>(item)->data.info); };
    // Groups are appended in filter order and sorted by score only within themselves, so a high
    // score cannot lift a piece out of its group. Equal scores have no fixed order, as std::sort
    // is not stable. The cast in score relies on these lists holding equipItem objects.
    for (int filter = kFilterQuality1; filter <= kFilterArtifacts; ++filter) {
        std::vector<s_item*> group;
        getEuiItemList(fitting, static_cast<equipFilterType>(filter), group, false);
        std::sort(group.begin(), group.end(), [&](s_item* a, s_item* b) { return score(a) > score(b); });
        out.insert(out.end(), group.begin(), group.end());
    }
    return out;
}

bool RuneInheritUiLayer::touchBegan(engine::Touch& touch) {
    if (!UiTools::isTouchOnNodeContent(this, touch, false)) return false;
    touchStart_ = touch.location;
    return true;
}

// The limit is inclusive: a finger that moved 6 across and 8 up ends exactly 10 away and still
// counts as a tap. The dialog opens only while the source exists and is an artifact, since
// candidates() depends on it.
void RuneInheritUiLayer::touchEnded(engine::Touch& touch) {
    if (touch.location.distance(touchStart_) > kTapSlop) return;
    ItemNode* target = icon(kTarget);
    equipItem* source = pieceOf(sourceId_);
    if (target && target->onTouch(touch) && source && source->isArtifact()) chooseTarget();
}

void RuneInheritUiLayer::chooseTarget() {
    const std::vector<s_item*> list = candidates();
    UiMger::getInstance().openui(kTagMeltingSelectionUi);
    MeltingSelectionUiLayer* dialog = MeltingSelectionUi::layer();
    if (!dialog) return;
    MeltingSelectionUi::setMaxSelectNum(kTargetCap);
    // Nothing is preselected, so an earlier target has to be picked again; confirming an empty
    // choice leaves it in its slot.
    MeltingSelectionUi::setData(list, {});
    dialog->confirmed.connect(this, &RuneInheritUiLayer::onInheritItem);
    setUITouchPriority<MeltingSelectionUiLayer>(kTagMeltingSelectionUi, touchPriority() - kDialogStep, true);
}

void RuneInheritUiLayer::onInheritItem(const std::vector<std::string>& ids) {
    if (ids.empty()) return;
    equipItem* target = pieceOf(ids.front());
    equipItem* source = pieceOf(sourceId_);
    if (!target) return;
    const itemTypeData targetRow = rowOf(*target);
    if (ItemNode* slot = icon(kTarget)) {
        slot->setData(ids.front());
        slot->setLvStr(FormatStr(kLevelFormat, targetRow.level), kLevelColour);
        slot->showLevels(true);
    }
    // A source that has gone or lost its entries has no price to show.
    if (!source || !source->isArtifact()) return;
    // The experience is that of the first entry; the check above has to come before front(), which
    // needs a non-empty list.
    setCoin(items::inheritCost(source->getGodNum(), source->data.artifacts.front().exp, rowOf(*source).level,
                               targetRow.level));
}

void RuneInheritUiLayer::setCoin(std::int64_t cost) {
    if (!costLine_) return;
    costLine_->setMarkup(UiTools::getHLStr(FormatStr(uiText(kUiTextCost), cost), kCostSize, kWhite) +
                         UiTools::getHLStr(GuildMgr::getInstance()->getGoldSkill(kGoldRuneInherit), kCostSize, kRed));
}

void RuneInheritUiLayer::onInheritBtn(engine::Node*) {
    equipItem* source = pieceOf(sourceId_);
    if (!source || !source->isArtifact()) return;
    ItemNode* sourceSlot = icon(kSource);
    ItemNode* targetSlot = icon(kTarget);
    if (!sourceSlot || !targetSlot) return;
    // The level is read from the catalogue row of the item in the slot, the same slot whose id is
    // sent. A target exactly at the minimum level is accepted.
    const int level =
        BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(targetSlot->catalogueId())).level;
    if (level >= items::kInheritMinTargetLevel) {
        BackpackMager::getInstance()->sendEquipInherit(sourceSlot->itemId(), targetSlot->itemId());
    } else {
        DisplayTipsUi::getInstance()->pushLine(uiText(kUiTextTargetTooLow), kTipSize, kRed);
    }
}

// Moves the look of the artifact from one icon to the other: the source drops to level 0, its
// plain quality and no glow, while the target takes the new level and a glow for the remembered
// number of entries. If the source piece is gone, its quality is left as it was.
void RuneInheritUiLayer::Revert(int level) {
    if (ItemNode* source = icon(kSource)) {
        source->setJianDiangLv(0);
        if (equipItem* piece = pieceOf(sourceId_)) source->setQuality(piece->data.info.quality);
        source->stopGodAnima();
        source->stopAnim2();  // the second layer of a two-entry glow runs apart from the first
    }
    if (ItemNode* target = icon(kTarget)) {
        target->setJianDiangLv(level);
        target->runGodAnima(sourceEntries_, level);
    }
    PlayAni();
}

void RuneInheritUiLayer::PlayAni() {
    if (ItemNode* source = icon(kSource)) source->runUpAnima();
}

// A reply whose pieces are gone has no result to show, but the effect still plays.
void RuneInheritUiLayer::onInherited(int level) {
    // Level 0 is a result like any other; a negative value stands for a reply without one.
    if (level >= 0)
        Revert(level);  // plays the effect itself
    else
        PlayAni();
}

void RuneInheritUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagRuneInheritUi); }
