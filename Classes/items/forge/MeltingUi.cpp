/*
 * Runs the smelting screen: it fills slots with equipment from the bag, sends the ids to be
 * smelted and shows what the reply brings. chosen_ is the list that is sent and the slots are its
 * picture; updataData and clear change both together. The choice comes from the bag's automatic
 * filter or from the selection dialog. outstanding_ holds back a second request until the reply,
 * and a reply with new items sets newItems_, which lets setEqupOp propose pieces in the replace
 * popup. The popup then works through recommended_ as pieces are worn or leave the bag.
 */
#include "items/forge/MeltingUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/EquipText.h"
#include "items/ItemWire.h"
#include "items/ReplyLists.h"
#include "items/RoleMger.h"
#include "items/build/CommonBuildUi.h"
#include "items/forge/MeltingSelectionUi.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "shell/SystemUi.h"
#include "ui/ItemNode.h"
#include "ui/MsgBoxUi.h"
#include "ui/NewPlayerGuide.h"
#include "ui/SpriteButton.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"

namespace {

constexpr double kWaitSeconds = 15.0;

constexpr int kLayerPriority = 0;
constexpr int kChildPriority = -1;
constexpr int kDialogStep = 2;  // the selection dialog stands this far in front
constexpr int kDialogPriority = -6;
constexpr float kTapSlop = 10;
// The popup is put away by moving it to this x, not by hiding its node.
constexpr float kPopupHiddenX = 1000;
constexpr int kQualityAsked = 4;  // pieces above it need a confirmation

constexpr int kTextNothingToSmelt = 100294;
constexpr int kTextOrangeTitle = 100295;
constexpr int kTextOrangeMessage = 100296;
constexpr int kTextBonus = 30118;  // "#" is the count
constexpr int kTextGainedBefore = 60009;
constexpr int kTextGainedAfter = 60010;
constexpr int kTextNewItem = 100000;
constexpr int kTextNewArtifact = 100001;
constexpr int kTextNewItemEnd = 100002;
constexpr int kUiTextValue = 1152;
constexpr int kTipSize = 16, kSmallTipSize = 14;
constexpr const char* kWhite = "ffffff";
constexpr const char* kGreen = "00ff00";
constexpr const char* kRed = "ff0000";
constexpr const char* kArtifactNameColour = "b69e78";
constexpr engine::Color3 kValueColour{58, 148, 229};
constexpr int kArtifactNameKind = 1;

std::string text(int id) { return StringMgr::getInstance().getString(id); }

MeltingUiLayer* shown() { return UiMger::getInstance().getUiNode<MeltingUiLayer>(kTagMeltingUi); }

// Null when the id has left the bag or names something other than equipment. Pieces are looked up
// at each use, since a new bag list replaces the objects and a kept pointer would dangle.
equipItem* bagPiece(const std::string& id) {
    return dynamic_cast<equipItem*>(BackpackMager::getInstance()->getItem(kBagEquip, id));
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> MeltingUi::openUi() {
    engine::Ref<engine::Node> node =
        UiMger::getInstance().readUiFromCCBI("MeltingUi",
                                             {{"MeltingUiLayer", zunoLoader<MeltingUiLayer>::loader()},
                                              {"ItemNode", ItemNodeLoader::loader()},
                                              {"SpriteButton", SpriteButtonLoader::loader()}},
                                             sheets());
    // The list is asked for at each opening; when it has been read, equipListRead runs refFilter
    // and the slots are filled from it.
    if (node) BackpackMager::getInstance()->sendPackEquip(kBagEquip, true);
    return node;
}

void MeltingUi::clear() {
    if (MeltingUiLayer* layer = shown()) layer->clear();
}

void MeltingUi::setMeltingValue(unsigned value) {
    if (MeltingUiLayer* layer = shown()) layer->setMeltingValue(value);
}

engine::Rect MeltingUi::getMeltingBtnRect() {
    MeltingUiLayer* layer = shown();
    return layer ? layer->getMeltingBtnRect() : engine::Rect{};
}

void MeltingUi::updataData(const std::vector<std::string>& ids) {
    if (MeltingUiLayer* layer = shown()) layer->updataData(ids);
}

void MeltingUi::refFilter() {
    if (MeltingUiLayer* layer = shown()) layer->refFilter();
}

void MeltingUi::onFilterBtn() {
    if (MeltingUiLayer* layer = shown()) layer->onFilterBtn();
}

void MeltingUi::setEqupOp(const std::vector<std::string>& ids) {
    if (MeltingUiLayer* layer = shown()) layer->setEqupOp(ids);
}

void MeltingUi::popEqupOp(const std::string& id) {
    if (MeltingUiLayer* layer = shown()) layer->popEqupOp(id);
}

// ---- the layer

void MeltingUiLayer::onLoaded() {
    newItems_ = false;
    setMeltingValue(static_cast<unsigned>(roleMger::getInstance()->getAtrr(kAttrBuildValue)));
    UiTools::setAllChildernPriority<engine::Menu>(this, kChildPriority);
    UiTools::setAllChildernPriority<SpriteButton>(this, kChildPriority);
    onSelector("onCloseBtn", &MeltingUiLayer::onCloseBtn);
    onSelector("onCommonBuildBtn", &MeltingUiLayer::onCommonBuildBtn);
    onSelector("onSpecialBuildBtn", &MeltingUiLayer::onSpecialBuildBtn);
    onSelector("onFilterBtn", &MeltingUiLayer::onFilterBtn);
    onSelector("onMeltingBtn", &MeltingUiLayer::onMeltingBtn);
    listen(items::kCmdSmelt, &MeltingUiLayer::onMelting);
    // Fills the slots from the bag as it stands now; the list that openUi asks for can fill them
    // again later.
    refFilter();
    showPopup(false);
    if (engine::Node* popup = child(kPopup)) {
        UiTools::setLableStr(popup->getChildByTag(kPopupLabel), "");
        if (auto* replace = dynamic_cast<SpriteButton*>(popup->getChildByTag(kPopupReplace))) {
            replace->clicked.connect(this, &MeltingUiLayer::onReplaceTapped);
        }
    }
    BagNews& news = BackpackMager::getInstance()->news;
    news.equipListRead.connect(this, &MeltingUiLayer::refFilter);
    news.wearDone.connect(this, &MeltingUiLayer::onWorn);
}

void MeltingUiLayer::onEnter() {
    Screen::onEnter();
    // Entering starts free, so a request that was left without a reply does not block the button.
    outstanding_ = false;
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

ItemNode* MeltingUiLayer::slot(int index) const { return child<ItemNode>(kFirstSlot + index); }

bool MeltingUiLayer::touchBegan(engine::Touch& touch) {
    if (!UiTools::isTouchOnNodeContent(this, touch, false)) return false;
    touchStart_ = touch.location;
    return true;
}

void MeltingUiLayer::touchEnded(engine::Touch& touch) {
    // A lift farther away than the slop is a drag, not a tap. From (100, 100) a lift at (106, 108)
    // is exactly 10 away and still counts; one at (107, 108) does not.
    if (touch.location.distance(touchStart_) > kTapSlop) return;
    for (int i = 0; i < kSlots; ++i) {
        ItemNode* icon = slot(i);
        // It does not matter which slot was hit: the dialog edits the whole choice, not a single
        // slot.
        if (icon && icon->onTouch(touch)) {
            openSelection();
            return;
        }
    }
}

void MeltingUiLayer::openSelection() {
    UiMger& screens = UiMger::getInstance();
    screens.openui(kTagMeltingSelectionUi);
    MeltingSelectionUiLayer* dialog = MeltingSelectionUi::layer();
    // The calls below act on the dialog's layer, so the screen has to be opened first and there is
    // nothing to fill without it.
    if (!dialog) return;
    std::vector<s_item*> pieces;
    BackpackMager::getInstance()->getFilterEquip(kFilterAll, pieces, false);
    MeltingSelectionUi::setPriority(kDialogPriority);
    dialog->confirmed.connect(this, &MeltingUiLayer::updataData);
    std::vector<std::string> preselected;
    for (int i = 0; i < kSlots; ++i)
        if (ItemNode* icon = slot(i); icon && !icon->itemId().empty()) preselected.push_back(icon->itemId());
    // The pieces now in the slots come up ticked, so confirming without a change keeps them. No
    // cap is set here, so the dialog's default of 6 holds.
    MeltingSelectionUi::setData(pieces, preselected);
    // Rows are built in later frames and take their priority from the dialog, so this still comes
    // in time for their check boxes. With this layer at 0 the value passed is -2.
    setUITouchPriority<MeltingSelectionUiLayer>(kTagMeltingSelectionUi, touchPriority() - kDialogStep, true);
}

// The list and the slots are emptied together: a slot left filled would show a piece that is no
// longer sent, and openSelection would preselect it.
void MeltingUiLayer::clear() {
    chosen_.clear();
    for (int i = 0; i < kSlots; ++i)
        if (ItemNode* icon = slot(i)) icon->setBareToBtn();
}

void MeltingUiLayer::setMeltingValue(unsigned value) {
    if (auto* label = child<HtmlLabel>(kValueLabel)) {
        label->setColor(kValueColour);
        label->setString(StringMgr::getInstance().getString2(kUiTextValue) + std::to_string(value));
    }
}

engine::Rect MeltingUiLayer::getMeltingBtnRect() const {
    engine::Node* holder = child(kSmeltHolder);
    engine::Node* button = holder ? holder->getChildByTag(0) : nullptr;
    // The rectangle is empty when the holder or its child 0 is missing, the same answer the static
    // function gives for a closed screen.
    if (!button) return {};
    return {button->convertToWorldSpace({0, 0}), button->contentSize()};
}

// Replaces the choice, it does not add to it. Ids no longer in the bag are dropped and the rest
// move up: given 11, 12 and 13 with 12 gone, the first two slots show 11 and 13 and the others are
// bare.
void MeltingUiLayer::updataData(const std::vector<std::string>& ids) {
    std::vector<std::string> kept;
    for (const std::string& id : ids)
        if (BackpackMager::getInstance()->getItem(kBagEquip, id)) kept.push_back(id);
    chosen_ = std::move(kept);
    for (int i = 0; i < kSlots; ++i) {
        ItemNode* icon = slot(i);
        if (!icon) continue;
        const auto at = static_cast<std::size_t>(i);
        if (at < chosen_.size()) {
            icon->setData(chosen_[at]);
        } else {
            icon->setBareToBtn();
        }
    }
}

void MeltingUiLayer::refFilter() {
    std::vector<std::string> ids;
    BackpackMager::getInstance()->getAutoFilterEquip(ids);
    // An empty result leaves the present choice alone, since this runs unasked when a bag list
    // arrives. onFilterBtn, the answer to a press, empties the slots in that case.
    if (!ids.empty()) updataData(ids);
}

void MeltingUiLayer::onFilterBtn(engine::Node*) {
    std::vector<std::string> ids;
    BackpackMager::getInstance()->getAutoFilterEquip(ids);
    updataData(ids);
    // setEqupOp and onWorn call this function too, so the tip can also appear without a press.
    if (ids.empty()) DisplayTipsUi::getInstance()->pushLine(text(kTextNothingToSmelt), kTipSize, kRed);
}

void MeltingUiLayer::onMeltingBtn(engine::Node*) {
    if (chosen_.empty()) return;
    bool asks = false;
    for (const std::string& id : chosen_) {
        auto* piece = dynamic_cast<equipItem*>(BackpackMager::getInstance()->getItem(id, false));
        // Strictly above: a choice of quality 4 and lower goes without a question, and a single
        // piece of quality 5 is enough to ask about the whole choice.
        if (piece && piece->data.info.quality > kQualityAsked) asks = true;
    }
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (asks && scene) {
        // Nothing is sent until OK is pressed. sendMelting reads chosen_ at that moment, not as it
        // was when the box opened.
        auto box = MsgBoxUi::create(text(kTextOrangeTitle), text(kTextOrangeMessage), false);
        if (box) {
            // The connection ends with this screen: an OK after it closed sends nothing.
            box->okSignal.connect(this, &MeltingUiLayer::sendMelting);
            scene->addChild(box, box->zOrder());
        }
    } else {
        sendMelting();
    }
    // The guide step ends with the press itself, even while the question is still open.
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    if (guide->getType() == kGuideMeltBtn) {
        guide->hide();
        guide->guideEnd();
    }
}

void MeltingUiLayer::sendMelting() {
    // Tested here instead of in the button handler, because the OK of the box leads here as well.
    // An empty choice is possible by then, since a reply clears the slots.
    if (chosen_.empty() || outstanding_) return;
    CNetWriter::resetDataNoRefCount();
    // Each slot has its field, numbered from 1. With two pieces chosen, fields 1 and 2 carry their
    // ids and the remaining ones carry kSmeltEmptySlot.
    for (int i = 0; i < kSlots; ++i) {
        const std::string key = items::kFieldUserItemId + std::to_string(i + 1);
        const auto at = static_cast<std::size_t>(i);
        CNetWriter::writeString(key.c_str(), at < chosen_.size() ? chosen_[at].c_str() : items::kSmeltEmptySlot);
    }
    HttpUrl::getInstance()->sendMesg(items::kCmdSmelt, kWaitSeconds);
    outstanding_ = true;
}

int MeltingUiLayer::onMelting(CMemoryStream* stream) {
    // Both flags fall before any return, so a reply that cannot be read frees the button too and
    // leaves no new items announced.
    newItems_ = false;
    outstanding_ = false;
    BackpackMager::getInstance()->onMelting(stream);
    CNetReader* reply = ui::acceptReplyQuietly(stream);  // a reply that cannot be read ends without a word
    if (!reply) return 0;
    // The reply is read in sequence: the gain, the bonus count, then the list. Both numbers are
    // taken before either tip is shown, so the tips may change places but the reads may not.
    const int gained = reply->getInt();
    const int count = reply->getInt();
    if (count != 0)
        DisplayTipsUi::getInstance()->push(
            UiTools::getHLStr(UiTools::replaceStr(text(kTextBonus), "#", count), kSmallTipSize, kGreen));
    if (gained != 0) {
        roleMger* role = roleMger::getInstance();
        // The reply carries the gain, not the total: 1200 held and 35 gained make 1235, which is
        // stored in the role and shown on the label.
        const int total = role->getAtrr(kAttrBuildValue) + gained;
        role->setAtrr(kAttrBuildValue, total);
        setMeltingValue(static_cast<unsigned>(total));
        DisplayTipsUi::getInstance()->push(UiTools::getHLStr(text(kTextGainedBefore), kTipSize, kWhite) +
                                           UiTools::getHLStr(gained, kTipSize, kGreen) +
                                           UiTools::getHLStr(text(kTextGainedAfter), kTipSize, kWhite));
    }
    BackpackMager* bag = BackpackMager::getInstance();
    const int records = items::forEachRecord(*reply, reply->getListCount(), [&] {
        // Each record has to be read whole and in this order; leaving out the unused string would
        // shift every field after it.
        reply->getString();  // not shown
        const int itemTypeId = reply->getInt();
        const int quality = reply->getInt();
        const bool artifact = reply->getInt() != 0;
        const std::string colour = QUALITY_COLOR(quality);
        const itemTypeData row = bag->getItemTypeDate(static_cast<unsigned>(itemTypeId));
        std::string head = text(kTextNewItem);
        if (artifact) head += text(kTextNewArtifact);
        head += text(kTextNewItemEnd);
        std::string line = UiTools::getHLStr(head, kTipSize, colour) + UiTools::getHLStr(row.name, kTipSize, colour);
        if (artifact) {
            // Only the name goes into the tip; the other two strings are there because the call
            // takes three.
            std::string name, first, second;
            getGodItem(row.position, kArtifactNameKind, name, first, second, false, 1);
            line += UiTools::getHLStr("[" + name + "]", kTipSize, kArtifactNameColour);
        }
        DisplayTipsUi::getInstance()->push(line);
    });
    // The smelt has changed the bag, so its list is asked for again; the reading of that list
    // leads back to refFilter, which makes the next choice.
    bag->sendPackEquip(kBagEquip, true);
    clear();
    systemUi::showBagEff(false);
    // Set from the number of records read: a smelt that gave no item leaves the flag down, and
    // setEqupOp then proposes nothing.
    if (records > 0) newItems_ = true;
    return 0;
}

// ---- the replace popup

bool MeltingUiLayer::popupShown() const {
    engine::Node* popup = child(kPopup);
    // An exact comparison of floats is enough here, because showPopup assigns this very constant.
    return popup && popup->position().x != kPopupHiddenX;
}

void MeltingUiLayer::showPopup(bool on) {
    // Shown means centred: in a layer 480 wide x becomes 240. The height is left as the scene set
    // it.
    if (engine::Node* popup = child(kPopup))
        popup->setPosition(on ? contentSize().width * 0.5f : kPopupHiddenX, popup->position().y);
}

// Replaces the earlier recommendations, and takes the new ones only after a smelt that brought
// items. Duplicate ids fall together, and the first proposal is the first in the container's own
// order, which need not be the first of ids. With nothing to propose the popup is put away.
void MeltingUiLayer::setEqupOp(const std::vector<std::string>& ids) {
    recommended_.clear();
    if (newItems_ && !ids.empty()) recommended_.insert(ids.begin(), ids.end());
    if (recommended_.empty()) {
        showPopup(false);
        return;
    }
    showProposal(*recommended_.begin());
    onFilterBtn();
}

// Proposes the id, or the next one after it when it has left the bag; hides the popup when none is left.
void MeltingUiLayer::showProposal(const std::string& id) {
    // An id that is not on the list ends the whole proposal, not just this one.
    if (!recommended_.count(id)) {
        recommended_.clear();
        showPopup(false);
        return;
    }
    // The callers pass a reference to an element of this container. It must not be read below this
    // line, because the erase in the loop can destroy that element.
    auto at = recommended_.find(id);
    while (at != recommended_.end()) {
        if (equipItem* piece = bagPiece(*at)) {
            engine::Node* popup = child(kPopup);
            if (auto* icon = popup ? dynamic_cast<ItemNode*>(popup->getChildByTag(kPopupIcon)) : nullptr)
                icon->setData(piece);
            showPopup(true);
            return;
        }
        // erase returns the next element, so the walk goes on from there. With 11, 12 and 13
        // listed and 11 gone from the bag, 11 is erased and 12 is proposed.
        at = recommended_.erase(at);
    }
    showPopup(false);
}

void MeltingUiLayer::onReplaceTapped(SpriteButton*) { onReplace(); }

void MeltingUiLayer::onReplace() {
    engine::Node* popup = child(kPopup);
    auto* icon = popup ? dynamic_cast<ItemNode*>(popup->getChildByTag(kPopupIcon)) : nullptr;
    if (!icon) return;
    // Taken from the icon, so the piece acted on is the one the player sees. It is a copy, since
    // the icon may be given another piece below.
    const std::string id = icon->itemId();
    if (bagPiece(id)) {
        // The popup stays as it is until wearDone reports the change; onWorn then drops the id and
        // moves on to the next.
        BackpackMager::getInstance()->sendWearEquipOps(
            static_cast<unsigned>(roleMger::getInstance()->getAtrr(kAttrGeneralId)), id, items::kWearOn);
        return;
    }
    // The piece left the bag while it was proposed, so nothing is sent and the next one takes its
    // place.
    recommended_.erase(id);
    if (recommended_.empty()) {
        showPopup(false);
    } else {
        showProposal(*recommended_.begin());
    }
}

void MeltingUiLayer::onWorn(const std::string& id) {
    // The proposal moves on first; then the filter runs again, because wearing a piece changes
    // what the bag holds.
    popEqupOp(id);
    onFilterBtn();
}

void MeltingUiLayer::popEqupOp(const std::string& id) {
    // An id that is not listed erases nothing, and the first of the remaining ones is shown again.
    recommended_.erase(id);
    if (recommended_.empty()) {
        showPopup(false);
    } else {
        showProposal(*recommended_.begin());
    }
}

// ---- the other buttons

void MeltingUiLayer::onCommonBuildBtn(engine::Node*) {
    // Read first: opening the forge closes this screen.
    const int refreshed = CountMgr::getInstance()->getSpeCount(kCountBuildRefreshes);
    UiMger::getInstance().OpenUiToMianUi(kTagCommonBuildUi);
    // Works from the local value and static calls alone, since this layer may be gone by now.
    CommonBuildUi::setTodayValue(CommonBuildUi::freeRefreshesLeft(refreshed));
}

void MeltingUiLayer::onSpecialBuildBtn(engine::Node*) { UiMger::getInstance().OpenUiToMianUi(kTagSpecialBuildUi); }

void MeltingUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagMeltingUi); }
