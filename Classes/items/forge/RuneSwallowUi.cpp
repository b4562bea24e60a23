/*
 * Feeds up to six artifacts to another one and shows its level, progress and descriptions. setGod
 * has to come first, as the cost, the display and the request depend on the id it stores. The
 * selection dialog and the automatic choice both hand their ids to updataData, which fills the
 * slots and sets the cost. The slots are the record of the choice: materialIds reads them back for
 * the next dialog, the automatic choice and the request. The bag's artifactFed signal then redraws
 * the fed piece and empties the slots.
 */
#include "items/forge/RuneSwallowUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/EquipText.h"
#include "items/RoleMger.h"
#include "items/forge/ArtifactRules.h"
#include "items/forge/MeltingSelectionUi.h"
#include "ui/ItemNode.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/widgets/ControlButton.h"

#include <algorithm>

namespace {

constexpr int kLayerPriority = -4;
constexpr int kButtonPriority = -5;
constexpr int kDialogStep = 2;
constexpr unsigned kMaterialCap = 6;
constexpr float kTapSlop = 10;
constexpr int kShownEntries = 2;  // the screen has description lines for two entries
// The screen reads 100/1000 until setGod finds an artifact.
constexpr int kStartProgress = 100, kStartSpan = 1000;

constexpr int kUiTextCaption = 1208;
constexpr int kUiTextCost = 1209;
constexpr int kUiTextLevel = 1210;
constexpr int kTextNoCoins = 100005;
constexpr const char* kLevelFormat = "Lv.%d";
constexpr engine::Color3 kLevelColour{99, 212, 255};
constexpr engine::Color3 kShortColour{255, 0, 0};

RuneSwallowUiLayer* shown() { return UiMger::getInstance().getUiNode<RuneSwallowUiLayer>(kTagRuneSwallowUi); }

equipItem* pieceOf(const std::string& id) {
    return id.empty() ? nullptr : dynamic_cast<equipItem*>(BackpackMager::getInstance()->getItem(id, true));
}

int catalogueLevel(const equipItem& piece) {
    return BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(piece.itemTypeId)).level;
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> RuneSwallowUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "RuneSwallowUi",
        {{"RuneSwallowUi", zunoLoader<RuneSwallowUiLayer>::loader()}, {"ItemNode", ItemNodeLoader::loader()}},
        sheets());
}

void RuneSwallowUi::setGod(const std::string& id) {
    if (RuneSwallowUiLayer* layer = shown()) layer->setGod(id);
}

void RuneSwallowUi::setExp2(int experience) {
    if (RuneSwallowUiLayer* layer = shown()) layer->setExp2(experience);
}

void RuneSwallowUi::PlayAni(int) {
    if (RuneSwallowUiLayer* layer = shown()) layer->PlayAni();
}

void RuneSwallowUi::updataData(const std::vector<std::string>& ids) {
    if (RuneSwallowUiLayer* layer = shown()) layer->updataData(ids);
}

void RuneSwallowUi::setExp(int progress, int span) {
    if (RuneSwallowUiLayer* layer = shown()) layer->setExp(progress, span);
}

void RuneSwallowUi::setCoin(std::int64_t cost) {
    if (RuneSwallowUiLayer* layer = shown()) layer->setCoin(cost);
}

void RuneSwallowUi::setGodDesc1(const std::string& text) {
    if (RuneSwallowUiLayer* layer = shown()) layer->setGodDesc(0, text);
}

void RuneSwallowUi::setGodDesc2(const std::string& text) {
    if (RuneSwallowUiLayer* layer = shown()) layer->setGodDesc(1, text);
}

// ---- the layer

void RuneSwallowUiLayer::onLoaded() {
    bar_ = std::make_unique<ProgressBar>();
    auto* shape = child<engine::Sprite>(kBarShape);
    bar_->initWithSprite(shape, true, false);
    // Beside its shape, whose position the bar takes over.
    bar_->addToParent(shape && shape->parent() ? shape->parent() : this);
    // A cost of 0 cannot exceed the coins, which setCoin counts as at least 0, so the screen
    // starts with feeding allowed.
    setCoin(0);
    setExp(kStartProgress, kStartSpan);
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kButtonPriority);
    UiTools::setLableStr(child(kCaption), StringMgr::getInstance().getString2(kUiTextCaption));
    onSelector("onCloseBtn", &RuneSwallowUiLayer::onCloseBtn);
    onSelector("onAutoFilter", &RuneSwallowUiLayer::onAutoFilter);
    onSelector("onSwallow", &RuneSwallowUiLayer::onSwallow);
    BackpackMager::getInstance()->news.artifactFed.connect(this, &RuneSwallowUiLayer::onFed);
}

void RuneSwallowUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

// The bar hangs in the node tree but is owned by this layer, so it is taken out of its parent
// before it is destroyed. From then on setExp changes the text line alone.
void RuneSwallowUiLayer::onExit() {
    Screen::onExit();
    if (bar_) bar_->removeFromParent();
    bar_.reset();
}

ItemNode* RuneSwallowUiLayer::slot(int index) const { return child<ItemNode>(index); }

void RuneSwallowUiLayer::setGod(const std::string& id) {
    fedId_ = id;
    equipItem* piece = pieceOf(id);
    if (!piece) return;
    if (ItemNode* icon = slot(kFed)) {
        icon->setData(piece);
        icon->setLvStr(FormatStr(kLevelFormat, catalogueLevel(*piece)), kLevelColour);
        icon->showLevels(true);
    }
    if (piece->isArtifact()) showFed(piece->data.artifacts.front().exp, false);
}

// Redraws the piece after a feed with the experience from the reply, where setGod uses the value
// stored in the piece's first entry. The level shown therefore does not depend on that stored
// value being up to date.
void RuneSwallowUiLayer::setExp2(int experience) {
    equipItem* piece = pieceOf(fedId_);
    if (!piece) return;
    if (ItemNode* icon = slot(kFed)) {
        icon->setData(piece);
        icon->setLvStr(FormatStr(kLevelFormat, catalogueLevel(*piece)), kLevelColour);
        icon->showLevels(true);
    }
    if (piece->isArtifact()) showFed(experience, true);
}

// The level line, the bar and the descriptions of the fed piece at that experience. After a feed the descriptions
// grow with the level the experience reached; before, each entry's own level counts.
void RuneSwallowUiLayer::showFed(int experience, bool levelFromExperience) {
    equipItem* piece = pieceOf(fedId_);
    if (!piece) return;
    // The level depends on the number of entries as well as on the experience, so both go in
    // together.
    const items::ArtifactLevel at = items::artifactLevel(experience, piece->getGodNum());
    UiTools::setLableStr(child(kLevelLine), FormatStr(StringMgr::getInstance().getString2(kUiTextLevel), at.level));
    setExp(at.progress, at.span);
    setGodDesc(1, "");
    const int position =
        BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(piece->itemTypeId)).position;
    const int shownEntries = std::min(piece->getGodNum(), kShownEntries);
    for (int j = 0; j < shownEntries; ++j) {
        const ArtifactInfo& entry = piece->data.artifacts[static_cast<std::size_t>(j)];
        std::string name, first, second;
        getGodItem(position, getGodToType(entry.kind), name, first, second, true,
                   levelFromExperience ? at.level : entry.level);
        setGodDesc(j, first);
    }
}

void RuneSwallowUiLayer::setGodDesc(int index, const std::string& text) {
    if (index < 0 || index >= kShownEntries) return;
    UiTools::setLableStr(child(kDesc1 + index), text);
}

// Replaces the whole choice. Each id keeps its position, so one that no longer fits leaves a gap,
// and slots beyond the end of the list are emptied: two ids fill the first two slots and clear the
// rest. Ids beyond the last slot are ignored. The cost follows from the summed experience and the
// fed piece's item level, and is 0 when that piece is gone.
void RuneSwallowUiLayer::updataData(const std::vector<std::string>& ids) {
    std::int64_t experience = 0;
    for (int k = 0; k < kSlots; ++k) {
        ItemNode* icon = slot(kFirstSlot + k);
        const auto at = static_cast<std::size_t>(k);
        // A material that has left the bag, or that carries no artifact entry, leaves its slot empty.
        equipItem* material = at < ids.size() ? pieceOf(ids[at]) : nullptr;
        if (material && material->isArtifact()) {
            if (icon) icon->setData(ids[at]);
            // Just the first entry's experience counts, and a negative one counts as 0: materials
            // with 300, -5 and 200 give 500.
            experience += std::max(material->data.artifacts.front().exp, 0);
        } else if (icon) {
            icon->setBareToBtn();
        }
    }
    equipItem* fed = pieceOf(fedId_);
    setCoin(fed ? items::feedCost(experience, catalogueLevel(*fed)) : 0);
}

// Besides writing the cost line this sets affordable_, which onSwallow relies on. The flag is
// reset on each call, so a cheaper choice allows feeding again. Having exactly the cost is enough:
// 500 coins pay for 500.
void RuneSwallowUiLayer::setCoin(std::int64_t cost) {
    affordable_ = true;
    auto* label = child<HtmlLabel>(kCostLine);
    if (!label) return;
    label->setString(StringMgr::getInstance().getString2(kUiTextCost) + std::to_string(cost));
    const std::int64_t coins = std::max(roleMger::getInstance()->getAtrr(kAttrCoins), 0);
    // Once red, the line stays red while the screen is open; only the feeding follows the cheaper choice.
    if (cost > coins) {
        label->setColor(kShortColour);
        affordable_ = false;
    }
}

void RuneSwallowUiLayer::setExp(int progress, int span) {
    if (bar_) bar_->setProgress(progress, span, "", "");
    UiTools::setLableStr(child(kExpLine), std::to_string(progress) + "/" + std::to_string(span));
}

// Returns one entry per slot, in slot order, with an empty string where no item lies. The request
// sends the list in this form; the dialog and the automatic choice drop the empty strings first.
std::vector<std::string> RuneSwallowUiLayer::materialIds() const {
    std::vector<std::string> ids;
    for (int k = 0; k < kSlots; ++k) {
        ItemNode* icon = slot(kFirstSlot + k);
        ids.push_back(icon ? icon->itemId() : std::string());
    }
    return ids;
}

bool RuneSwallowUiLayer::touchBegan(engine::Touch& touch) {
    if (!UiTools::isTouchOnNodeContent(this, touch, false)) return false;
    touchStart_ = touch.location;
    return true;
}

void RuneSwallowUiLayer::touchEnded(engine::Touch& touch) {
    if (touch.location.distance(touchStart_) > kTapSlop) return;
    // Whichever material slot is hit, the same dialog opens for the whole choice; returning at the
    // first hit keeps it from opening twice.
    for (int k = 0; k < kSlots; ++k) {
        ItemNode* icon = slot(kFirstSlot + k);
        if (icon && icon->onTouch(touch)) {
            chooseMaterials();
            return;
        }
    }
}

void RuneSwallowUiLayer::chooseMaterials() {
    UiMger::getInstance().openui(kTagMeltingSelectionUi);
    MeltingSelectionUiLayer* dialog = MeltingSelectionUi::layer();
    if (!dialog) return;
    std::vector<s_item*> candidates;
    BackpackMager::getInstance()->getFilterEquip(kFilterArtifacts, candidates, true);
    // Pieces with gems are not offered, the same rule onAutoFilter applies. The fed piece is not
    // removed from the list here; its id is passed to the dialog instead.
    std::erase_if(candidates, [](s_item* item) {
        auto* piece = dynamic_cast<equipItem*>(item);
        return !piece || piece->gemNum() != 0;
    });
    MeltingSelectionUi::setCurItemId(fedId_);
    MeltingSelectionUi::setMaxSelectNum(kMaterialCap);
    dialog->confirmed.connect(this, &RuneSwallowUiLayer::updataData);
    // A confirmed list replaces all slots, so the current materials are handed over as
    // preselected; without that, adding one more would drop the others.
    std::vector<std::string> preselected;
    for (const std::string& id : materialIds())
        if (!id.empty()) preselected.push_back(id);
    MeltingSelectionUi::setData(candidates, preselected);
    setUITouchPriority<MeltingSelectionUiLayer>(kTagMeltingSelectionUi, touchPriority() - kDialogStep, true);
}

void RuneSwallowUiLayer::PlayAni() {
    for (int k = 0; k < kSlots; ++k) {
        ItemNode* icon = slot(kFirstSlot + k);
        // A catalogue id of -1 marks an empty slot, which gets no effect. The check has to come
        // before setBareToBtn, which empties the slot.
        if (!icon || icon->catalogueId() == -1) continue;
        icon->setBareToBtn();
        icon->runUpAnima();
    }
    UiTools::setLableStr(child(kCostLine), "0");
}

// Tops up the present choice instead of starting anew: with four materials in place at most two
// more are added, in the order of the bag's filtered list. The fed piece, pieces with gems and
// those already chosen are passed over, so pressing the button again with full slots adds nothing.
void RuneSwallowUiLayer::onAutoFilter(engine::Node*) {
    std::vector<std::string> chosen;
    for (const std::string& id : materialIds())
        if (!id.empty()) chosen.push_back(id);
    std::vector<s_item*> view;
    BackpackMager::getInstance()->getFilterEquip(kFilterArtifacts, view, true);
    for (s_item* item : view) {
        if (chosen.size() >= kMaterialCap) break;
        auto* piece = dynamic_cast<equipItem*>(item);
        if (!piece || !piece->isArtifact() || piece->gemNum() != 0 || piece->UserItemID == fedId_) continue;
        if (std::find(chosen.begin(), chosen.end(), piece->UserItemID) != chosen.end()) continue;
        chosen.push_back(piece->UserItemID);
    }
    updataData(chosen);
}

void RuneSwallowUiLayer::onSwallow(engine::Node*) {
    // The flag comes from the last setCoin call; coins are not counted again at this point.
    if (!affordable_) {
        TipUi::getInstance()->pushStr(StringMgr::getInstance().getString(kTextNoCoins));
        return;
    }
    BackpackMager::getInstance()->sendEquipSwallow(fedId_, materialIds());
}

// The reply's experience updates the fed piece, and the materials are then cleared from their
// slots with the effect.
void RuneSwallowUiLayer::onFed(int experience) {
    setExp2(experience);
    PlayAni();
}

void RuneSwallowUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagRuneSwallowUi); }
