/*
 * Shows one piece of equipment with its texts and buttons, and turns taps into requests or further
 * screens. The static setters look up the open layer through the screen manager and forward to it,
 * doing nothing when the tip is closed. The layer's setData fills the widgets and remembers the
 * item id, and the button handlers work from that id instead of a kept pointer. The role id
 * decides whose equipment is put on, taken off or replaced, so it has to be set before those
 * buttons are used. While the layer is on stage, the bag's news signals keep its texts and lock
 * buttons current.
 */
#include "items/EquipTipUi.h"

#include "foundation/StringMgr.h"
#include "items/EquipSelectionUi.h"
#include "items/EquipText.h"
#include "items/ItemWire.h"
#include "items/JianDingUi.h"
#include "items/RoleMger.h"
#include "items/SuccinctUi.h"
#include "items/forge/RuneInheritUi.h"
#include "items/forge/RuneSwallowUi.h"
#include "items/gems/PreciousStonesUi.h"
#include "ui/HtmlLabel.h"
#include "ui/ItemNode.h"
#include "ui/MsgBoxUi.h"
#include "ui/NewPlayerGuide.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/widgets/Menu.h"

#include <fmt/format.h>

namespace {

// Tags as the layout has them. kPanel is a child of the layer and the others are children of the
// panel, so kIconBox can share the value 1 with the layer's kLockBtn.
enum Child { kPanel = 0, kIconBox = 1, kLevelLabel = 2, kSlotLabel = 3, kPropertyPlace = 4 };
enum IconChild { kIcon = 0 };

constexpr int kLayerPriority = -2;
constexpr int kChildPriority = -3;
constexpr float kColumnStep = 65;
constexpr int kArtifactManyKind = 3;
constexpr int kQualityOrange = 5;
constexpr int kEntryFontSize = 14;
constexpr int kTipFontSize = 16;
constexpr const char* kRed = "ff0000";
constexpr const char* kWhite = "ffffff";

// The sale's question: a piece of the best quality asks first, a piece with gems goes to its gems.
enum SaleChoice { kSaleNone = 0, kSaleConfirm = 1, kSaleGemsFirst = 2 };

constexpr int kTextArtifactLevel = 100174;
constexpr int kTextSaleTitle = 100175;
constexpr int kTextSaleConfirm = 100176;
constexpr int kTextSaleConfirmOk = 100177;
constexpr int kTextSaleGems = 100178;
constexpr int kTextSaleGemsOk = 100179;
constexpr int kTextBagFull = 100541;

// The careers of the mercenaries 30001-30004 when they change a piece.
constexpr std::array<int, items::kMercenaryCount> kMercenaryCareers = {1, 2, 3, 1};

// Null while the tip is closed, so callers test the result before use.
EquipTipUiLayer* openLayer() { return UiMger::getInstance().getUiNode<EquipTipUiLayer>(kTagEquipTipUi); }

std::string text(int id) { return StringMgr::getInstance().getString(id); }

// The artifact lines of a piece: the level line, then each entry's text, every entry filled at the first entry's
// level.
std::string artifactLines(const equipItem& piece, int position) {
    if (!piece.isArtifact()) return {};
    // front() relies on an artifact piece having at least one entry, which is why isArtifact is
    // asked first.
    const int level = piece.data.artifacts.front().level;
    // The string table's entry is itself the format, so its text has to take one integer.
    std::string lines = UiTools::getHLStr(FormatStr(text(kTextArtifactLevel), level), kEntryFontSize, kRed);
    lines += "<br/>";
    for (const ArtifactInfo& entry : piece.data.artifacts) {
        // Declared inside the loop so that an entry without a database row gives an empty line and
        // not the previous entry's text. Only the first description is shown; the other two
        // strings just receive what getGodItem writes.
        std::string name, first, second;
        getGodItem(position, getGodToType(entry.kind), name, first, second, true, level);
        lines += UiTools::getHLStr(first, kEntryFontSize, kRed) + "<br/>";
    }
    return lines;
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> EquipTipUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("EquipTipUi",
                                                {{"EquipTipUi", zunoLoader<EquipTipUiLayer>::loader()},
                                                 {"ItemNode", ItemNodeLoader::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()}},
                                                sheets());
}

void EquipTipUi::setData(equipItem* piece) {
    if (EquipTipUiLayer* layer = openLayer()) layer->setData(piece);
}
void EquipTipUi::setRoleId(unsigned generalId) {
    if (EquipTipUiLayer* layer = openLayer()) layer->setRoleId(generalId);
}
unsigned EquipTipUi::getRoleId() {
    EquipTipUiLayer* layer = openLayer();
    return layer ? layer->getRoleId() : 0;
}
void EquipTipUi::setLock(bool locked) {
    if (EquipTipUiLayer* layer = openLayer()) layer->setLock(locked);
}
void EquipTipUi::hideLockBtn() {
    if (EquipTipUiLayer* layer = openLayer()) layer->hideLockBtn();
}
void EquipTipUi::setBtnStatus(bool takeOff, bool putOn, bool sell, bool replace, bool strengthen, bool refine,
                              bool inlay) {
    if (EquipTipUiLayer* layer = openLayer())
        layer->setBtnStatus(takeOff, putOn, sell, replace, strengthen, refine, inlay);
}
void EquipTipUi::setBtnStatus2(bool feed, bool inherit) {
    if (EquipTipUiLayer* layer = openLayer()) layer->setBtnStatus2(feed, inherit);
}
void EquipTipUi::setBtnStatus3(bool appraise) {
    if (EquipTipUiLayer* layer = openLayer()) layer->setBtnStatus3(appraise);
}
void EquipTipUi::showNewPGQiangHua() {
    if (EquipTipUiLayer* layer = openLayer()) layer->showNewPGQiangHua();
}

// With setArtifactButtons off, feed and inherit stay as they were. The appraise button isn't part
// of the set either: it keeps its state, and the restacking in setBtnStatus leaves room for it if
// it is shown.
void EquipTipUi::applyButtons(const TipButtons& b) {
    if (b.setArtifactButtons) setBtnStatus2(b.feed, b.inherit);
    setBtnStatus(b.takeOff, b.putOn, b.sell, b.replace, b.strengthen, b.refine, b.inlay);
}

void EquipTipUi::showReadOnly(const equipItem& piece, int priority) {
    UiMger::getInstance().openui(kTagEquipTipUi);
    EquipTipUiLayer* layer = openLayer();
    if (!layer) return;
    // setData takes a non-const pointer, so it gets a local copy and the caller's piece stays out
    // of reach. The layer keeps the id and the built text, not this pointer.
    equipItem copy = piece;
    layer->setData(&copy);
    layer->setBtnStatus(false, false, false, false, false, false, false);
    layer->setBtnStatus2(false, false);
    layer->setBtnStatus3(false);
    layer->hideLockBtn();
    ui::setLayerTouchPriority(*layer, priority, true);
}

// ---- the layer

void EquipTipUiLayer::onLoaded() {
    roleId_ = 0;
    appraisalLevel_ = 0;
    panel_ = child(kPanel);
    if (panel_) {
        if (auto label = UiTools::createHTMLLabel(panel_->getChildByTag(kPropertyPlace))) {
            // A plain pointer beside the panel's reference: it is valid as long as the label stays
            // a child of the panel.
            propLabel_ = label.get();
            panel_->addChild(label);
        }
    }
    // The column starts where the file stands the strengthen button: y 553 on the layout, in the window's space.
    if (engine::Node* top = child(kStrengthenBtn)) columnTop_ = top->position().y;
    // Comes after columnTop_ is read, because setBtnStatus restacks the column from that value,
    // which is 0 until then. All action buttons start hidden and show only when the opener asks
    // for them.
    setBtnStatus(false, false, false, false, false, false, false);
    setBtnStatus2(false, false);
    setBtnStatus3(false);
    onTap(kLockBtn, &EquipTipUiLayer::onLockBtn);
    onTap(kUnlockBtn, &EquipTipUiLayer::onUnLockBtn);
    onTap(kInlayBtn, &EquipTipUiLayer::onInlayBtn);
    onTap(kStrengthenBtn, &EquipTipUiLayer::onStrengthenBtn);
    onTap(kRefineBtn, &EquipTipUiLayer::onSuccinctBtn);
    onTap(kSellBtn, &EquipTipUiLayer::onSellBtn);
    onTap(kAppraiseBtn, &EquipTipUiLayer::onJianDingBtn);
    onTap(kTakeOffBtn, &EquipTipUiLayer::onUnloadEquipBtn);
    onTap(kReplaceBtn, &EquipTipUiLayer::onGengHuanBtn);
    onTap(kPutOnBtn, &EquipTipUiLayer::onPutOnEquipBtn);
    onTap(kFeedBtn, &EquipTipUiLayer::onRuneSwallowBtn);
    onTap(kInheritBtn, &EquipTipUiLayer::onRuneInheritUiBtn);
    onTap(kCloseBtn, &EquipTipUiLayer::onCloseBtn);
    setLock(false);
    // The buttons stand one step before the layer's own priority, so a tap reaches them ahead of
    // the handler that onEnter sets for the whole tip.
    UiTools::setAllChildernPriority<engine::Menu>(this, kChildPriority);
    UiTools::setAllChildernPriority<SpriteButton>(this, kChildPriority);
}

void EquipTipUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return UiTools::isTouchOnNodeContent(this, t, false); }, nullptr,
                     nullptr, nullptr});
    // While on stage only: a closed tip may outlive its removal until the frame ends, without its children.
    BagNews& news = BackpackMager::getInstance()->news;
    news.lockChanged.connect(this, &EquipTipUiLayer::onLockChanged);
    news.pieceChanged.connect(this, &EquipTipUiLayer::onPieceChanged);
}

void EquipTipUiLayer::onExit() {
    // The mirror of onEnter: each signal connected there is disconnected here, or the bag would go
    // on calling a layer that has left the stage.
    BagNews& news = BackpackMager::getInstance()->news;
    news.lockChanged.disconnect(this, &EquipTipUiLayer::onLockChanged);
    news.pieceChanged.disconnect(this, &EquipTipUiLayer::onPieceChanged);
    Screen::onExit();
}

// Can run again on an open tip, as onPieceChanged does, since the text is rebuilt from the start
// and not added to. It leaves the role id, the lock buttons and the action buttons alone; those
// are set by their own calls. A null piece changes nothing.
void EquipTipUiLayer::setData(equipItem* piece) {
    if (!piece) return;
    BackpackMager* bag = BackpackMager::getInstance();
    appraisalLevel_ = piece->getJianDingLv();
    itemId_ = piece->UserItemID;
    const comBuildInfo head = piece->data.info;
    const itemTypeData row = bag->getItemTypeDate(static_cast<unsigned>(piece->itemTypeId));
    engine::Node* box = panel_ ? panel_->getChildByTag(kIconBox) : nullptr;
    if (auto* icon = dynamic_cast<ItemNode*>(box ? box->getChildByTag(kIcon) : nullptr)) {
        icon->setData(piece);
        icon->setJianDiangLv(appraisalLevel_);
    } else {
        VODRA_ASSERT(false, "Classes/EquipTipUi setData: the tip has no item icon");
    }
    if (auto* slot = dynamic_cast<HtmlLabel*>(panel_ ? panel_->getChildByTag(kSlotLabel) : nullptr))
        slot->setString(getEquipPos(row.position));
    if (auto* level = dynamic_cast<HtmlLabel*>(panel_ ? panel_->getChildByTag(kLevelLabel) : nullptr))
        level->setString(fmt::format("LV.{}", row.level));
    itemLevel_ = row.level;
    position_ = row.position;
    quality_ = head.quality;
    strengthenLevel_ = head.strengthenLevel;

    std::string artifactName;
    if (piece->isArtifact()) {
        const ArtifactInfo& first = piece->data.artifacts.front();
        // Finds the name for the header line. A single entry uses the row of its own kind, while
        // several entries share the row of kind 3. The descriptions fetched along with it are
        // dropped here, because artifactLines builds the entries' texts itself.
        const int kind = piece->getGodNum() == 1 ? getGodToType(first.kind) : kArtifactManyKind;
        std::string first1, second;
        getGodItem(row.position, kind, artifactName, first1, second, true, first.level);
    }
    const std::array<int, 4>& stats = head.extraStats;
    const int score = 2 * (stats[0] + stats[1] + stats[2] + stats[3]);
    // The true lists the career requirement even when the hero has that career, so the career
    // passed beside it makes no difference here. The blocks are appended in reading order and
    // reach the label in one call.
    propertyText_ = getBasicProperty(head, score, artifactName, roleMger::getInstance()->getAtrr(kAttrProfession), true,
                                     piece->getbagPosType());
    propertyText_ += artifactLines(*piece, row.position);
    propertyText_ += getGemProperty(piece->data.gems.data(), items::kGemSockets) + "<br/>";
    if (propLabel_) propLabel_->setMarkup(propertyText_);
}

// Visible and enabled change together, so a hidden button can't take a tap. refBtnPos goes by
// visibility, so a change to a button of the column has to be followed by it, as in setBtnStatus
// and setBtnStatus3.
void EquipTipUiLayer::showButton(int tag, bool on) {
    if (auto* button = child<SpriteButton>(tag)) {
        button->setVisible(on);
        button->setEnabled(on);
    }
}

// Shows one button of the pair and hides the other. This also brings the pair back after
// hideLockBtn, so a caller that wants neither has to call hideLockBtn last.
void EquipTipUiLayer::setLock(bool locked) {
    if (engine::Node* lock = child(kLockBtn)) lock->setVisible(!locked);
    if (engine::Node* unlock = child(kUnlockBtn)) unlock->setVisible(locked);
}

void EquipTipUiLayer::hideLockBtn() {
    for (int tag : {kLockBtn, kUnlockBtn})
        if (engine::Node* button = child(tag)) button->setVisible(false);
}

void EquipTipUiLayer::setBtnStatus(bool takeOff, bool putOn, bool sell, bool replace, bool strengthen, bool refine,
                                   bool inlay) {
    showButton(kTakeOffBtn, takeOff);
    showButton(kPutOnBtn, putOn);
    showButton(kSellBtn, sell);
    showButton(kReplaceBtn, replace);
    showButton(kStrengthenBtn, strengthen);
    showButton(kRefineBtn, refine);
    showButton(kInlayBtn, inlay);
    refBtnPos();
}

// No restacking is needed here: feed and inherit aren't in the column and keep their places from
// the layout.
void EquipTipUiLayer::setBtnStatus2(bool feed, bool inherit) {
    showButton(kFeedBtn, feed);
    showButton(kInheritBtn, inherit);
}

void EquipTipUiLayer::setBtnStatus3(bool appraise) {
    showButton(kAppraiseBtn, appraise);
    // The appraise button stands in the middle of the column, so showing or hiding it moves the
    // buttons below.
    refBtnPos();
}

// The shown buttons of the column stand one under the other from its top; put on comes last.
void EquipTipUiLayer::refBtnPos() {
    // Only y changes. From a top of 553 with strengthen, sell and take off shown, they stand at
    // 553, 488 and 423, and put on would follow at 358. Hidden buttons take no step, so no gap is
    // left. Inlay isn't listed and keeps its own place.
    float y = columnTop_;
    for (int tag : {kStrengthenBtn, kRefineBtn, kSellBtn, kAppraiseBtn, kTakeOffBtn, kReplaceBtn}) {
        engine::Node* button = child(tag);
        if (!button || !button->isVisible()) continue;
        button->setPosition(button->position().x, y);
        y -= kColumnStep;
    }
    engine::Node* putOn = child(kPutOnBtn);
    if (putOn && putOn->isVisible()) putOn->setPosition(putOn->position().x, y);
}

void EquipTipUiLayer::showNewPGQiangHua() {
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // Acts at one step of the guide only; at others the call does nothing. The step handed to show
    // below is the one onStrengthenBtn looks for later.
    if (guide->getType() != kGuideEquipSlot2) return;
    if (engine::Node* button = child(kStrengthenBtn)) {
        // Corner to corner, so that the box is the one drawn when a shorter design scales the window down.
        const engine::Vec2 low = button->convertToWorldSpace({0, 0});
        const engine::Vec2 high =
            button->convertToWorldSpace({button->contentSize().width, button->contentSize().height});
        guide->show({low, {high.x - low.x, high.y - low.y}}, kGuideTipStrengthen);
    }
}

// The tip's changes after a lock toggle: the lock buttons, then the button set of the piece's new state.
void EquipTipUiLayer::onLockChanged(const std::string& id, bool locked) {
    if (id != itemId_) return;
    // Done before the lookup, so the lock buttons follow the news even when the piece can't be
    // found; the action buttons then stay as they are.
    setLock(locked);
    BackpackMager* bag = BackpackMager::getInstance();
    roleMger* role = roleMger::getInstance();
    auto* piece = dynamic_cast<equipItem*>(bag->getItem(id, true));
    if (!piece) return;
    const itemTypeData row = bag->getItemTypeDate(static_cast<unsigned>(piece->itemTypeId));
    TipContext context;
    context.locked = locked;
    // The tip is for the hero when its role id equals the hero's general id; otherwise the id is
    // taken as a mercenary's, and that one's equipment is searched.
    context.own = roleId_ == static_cast<unsigned>(role->getAtrr(kAttrGeneralId));
    // Tells whether the role's slot is taken at all: any piece in it counts, not just the one
    // shown.
    context.wornThere = context.own ? role->getLPPosEq(row.position) != nullptr
                                    : role->getMercenaryEquipItem(roleId_, row.position) != nullptr;
    // A type with pro 0 suits all careers.
    context.careerOk = row.pro == 0 || row.pro == role->getAtrr(kAttrProfession);
    context.bagOpen = UiMger::getInstance().isopenui(kTagBackpackUi);
    context.pageOpen = UiMger::getInstance().isopenui(kTagRoleEquipUi);
    context.artifact = piece->isArtifact();
    EquipTipUi::applyButtons(tipButtonsAfterLock(context));
}

void EquipTipUiLayer::onPieceChanged(const std::string& id) {
    if (id != itemId_) return;
    // The piece is fetched anew by id, because the tip holds no pointer to it. If the bag no
    // longer finds it, the tip keeps its last text.
    if (auto* piece = dynamic_cast<equipItem*>(BackpackMager::getInstance()->getItem(id, true))) setData(piece);
}

// Opens a screen of an action above the tip: the tip's own priority, its children one before it.
void EquipTipUiLayer::openWithMyPriority(int tag) {
    UiMger& screens = UiMger::getInstance();
    // The screen has to be open before its node can be fetched. The callers close the tip only
    // after this, since the tip's priority is read here.
    screens.openui(tag);
    if (engine::Node* layer = screens.getUInode(tag)) ui::setLayerTouchPriority(*layer, touchPriority(), true);
}

// Both buttons send the same request, which carries just the id. The buttons aren't swapped here;
// that waits for the news that reaches onLockChanged.
void EquipTipUiLayer::onLockBtn() { BackpackMager::getInstance()->sendEquipLock(itemId_); }
void EquipTipUiLayer::onUnLockBtn() { BackpackMager::getInstance()->sendEquipLock(itemId_); }

void EquipTipUiLayer::onPutOnEquipBtn() {
    BackpackMager::getInstance()->sendWearEquipOps(roleId_, itemId_, items::kWearOn);
    onCloseBtn();
}

void EquipTipUiLayer::onUnloadEquipBtn() {
    BackpackMager* bag = BackpackMager::getInstance();
    // The piece taken off needs a free place: 40 pieces at a capacity of 40 count as full, and the
    // tip then stays open. The max keeps a negative capacity from turning into a huge unsigned
    // number, which would make the bag look endless; it counts as 0 and so as full.
    if (bag->bags[kBagEquip].size() >= static_cast<std::size_t>(std::max(bag->bagCapacity[kBagEquip], 0))) {
        DisplayTipsUi::getInstance()->pushLine(text(kTextBagFull), kTipFontSize, kRed);
        return;
    }
    bag->sendWearEquipOps(roleId_, itemId_, items::kWearOff);
    onCloseBtn();
}

void EquipTipUiLayer::onGengHuanBtn() {
    BackpackMager* bag = BackpackMager::getInstance();
    auto* piece = dynamic_cast<equipItem*>(bag->getItem(itemId_, true));
    if (!piece) return;
    const itemTypeData row = bag->getItemTypeDate(static_cast<unsigned>(piece->itemTypeId));
    roleMger* role = roleMger::getInstance();
    // These defaults stand when the role is neither the hero nor a mercenary: career 0 and the
    // tip's own piece. For the hero, current becomes whatever is worn in the slot; for a mercenary
    // it stays the tip's piece and only the career changes.
    int career = 0;
    equipItem* current = piece;
    if (roleId_ == static_cast<unsigned>(role->getAtrr(kAttrGeneralId))) {
        career = role->getAtrr(kAttrProfession);
        current = role->getLPPosEq(row.position);
    } else if (items::isMercenary(roleId_)) {
        // isMercenary has to hold first, as the difference is used as an index without a further
        // check. Id 30003 gives index 2 and so career 3.
        career = kMercenaryCareers[roleId_ - items::kMercenaryFirst];
    }
    UiMger::getInstance().openui(kTagEquipSelectionUi);
    EquipSelectionUi::setCuerEquip(static_cast<int>(roleId_), current);
    EquipSelectionUi::setData(row.position, career);
    // After the rows are built, so that their wear buttons stand before the dialog too.
    setUITouchPriority<EquipSelectionUiLayer>(kTagEquipSelectionUi, touchPriority(), true);
    onCloseBtn();
}

void EquipTipUiLayer::onSellBtn() {
    // Searches the equipment bag alone, unlike the lookups by id in the other handlers. A piece
    // that isn't there ends the sale without a message, and so does an artifact.
    auto* piece = dynamic_cast<equipItem*>(BackpackMager::getInstance()->getItem(kBagEquip, itemId_));
    if (!piece || piece->isArtifact()) return;
    const bool gems = piece->gemNum() > 0;
    SaleChoice choice = kSaleNone;
    // Gems are tested before quality, so an orange piece with gems gets the gem question and not
    // the plain confirmation.
    if (gems) {
        choice = kSaleGemsFirst;
    } else if (piece->data.info.quality == kQualityOrange) {
        choice = kSaleConfirm;
    }
    if (choice == kSaleNone) {
        BackpackMager::getInstance()->sendSellItem(itemId_, 0);
        onCloseBtn();
        return;
    }
    engine::Ref<MsgBoxUi> box = MsgBoxUi::create(text(kTextSaleTitle), "", false);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return;
    // The choice travels with the box and comes back as the argument of onSell. Only the OK signal
    // is connected, so leaving the box another way sells nothing.
    box->intTag = choice;
    box->okIntSignal.connect(this, &EquipTipUiLayer::onSell);
    const bool confirm = choice == kSaleConfirm;
    box->setMsg(UiTools::getHLStr(text(confirm ? kTextSaleConfirm : kTextSaleGems), kEntryFontSize, kWhite));
    box->setOkBtnText(text(confirm ? kTextSaleConfirmOk : kTextSaleGemsOk));
    scene->addChild(box, box->zOrder());
}

void EquipTipUiLayer::onSell(int choice) {
    if (choice == kSaleConfirm) {
        BackpackMager::getInstance()->sendSellItem(itemId_, 0);
        onCloseBtn();
    } else if (choice == kSaleGemsFirst) {
        // Opens the gem screen and sells nothing: once the gems are dealt with, the sale has to be
        // started again from a tip.
        onInlayBtn();
    }
}

void EquipTipUiLayer::onStrengthenBtn() {
    BackpackMager* bag = BackpackMager::getInstance();
    bag->sendPackEquip(kBagArticle, true);
    auto* piece = dynamic_cast<equipItem*>(bag->getItem(itemId_, true));
    if (!piece) return;
    // The strengthen screen gets the piece as it is at this moment; the bag's pointer isn't used
    // after this line, while screens open and close.
    const equipItem copy = *piece;
    openWithMyPriority(kTagStrengthenUi);
    StrengthenUi::openFor(copy);
    onCloseBtn();
    // Runs after the tip has been closed, so it uses only the guide and the other screen, and no
    // member of this layer.
    if (NewPlayerGuide::getInstance()->getType() == kGuideTipStrengthen) StrengthenUi::showGuideQiangHua();
}

void EquipTipUiLayer::onSuccinctBtn() {
    auto* piece = dynamic_cast<equipItem*>(BackpackMager::getInstance()->getItem(itemId_, true));
    if (!piece) return;
    const equipItem copy = *piece;
    openWithMyPriority(kTagSuccinctUi);
    SuccinctUi::openFor(copy);
    onCloseBtn();
}

void EquipTipUiLayer::onInlayBtn() {
    // The id is copied before any screen changes, so the calls below don't depend on the tip's
    // member. The handlers for appraisal, feeding and inheritance do the same.
    const std::string id = itemId_;
    openWithMyPriority(kTagPreciousStonesUi);
    PreciousStonesUi::setData(id);
    BackpackMager::getInstance()->sendPackEquip(kBagArticle, true);
    onCloseBtn();
}

void EquipTipUiLayer::onJianDingBtn() {
    const std::string id = itemId_;
    // Opened directly and not through openWithMyPriority, so this screen keeps its own touch
    // priority.
    UiMger::getInstance().openui(kTagJianDingUi);
    JianDingUi::setData(id);
    onCloseBtn();
}

void EquipTipUiLayer::onRuneSwallowBtn() {
    const std::string id = itemId_;
    openWithMyPriority(kTagRuneSwallowUi);
    RuneSwallowUi::setGod(id);
    onCloseBtn();
}

void EquipTipUiLayer::onRuneInheritUiBtn() {
    const std::string id = itemId_;
    openWithMyPriority(kTagRuneInheritUi);
    RuneInheritUi::setItem(id);
    onCloseBtn();
}

// Handlers that open a screen hand over the piece or its id before they call this, because the
// tip's children may be gone afterwards.
void EquipTipUiLayer::onCloseBtn() { UiMger::getInstance().closeui(kTagEquipTipUi); }
