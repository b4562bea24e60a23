/*
 * Runs the mercenary panel: shows one mercenary's figure, equipment, attributes and skills, and
 * sends deployment changes and skill refreshes. The facade receives news from the role and
 * backpack managers and passes it to the layer while that is on screen; it also keeps the
 * equipment reminder flags, so they outlive a redraw. The layer draws from the managers through
 * setData and updateData, both keyed on shownId_, which the button, touch and network handlers use
 * too. A skill refresh goes through up to two message boxes before the request is sent, and its
 * reply updates the balance and asks for fresh role data.
 */
#include "mercenaries/MercenaryUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/EquipSelectionUi.h"
#include "items/EquipTipUi.h"
#include "items/ItemWire.h"
#include "items/RoleEquipUi.h"
#include "items/RoleMger.h"
#include "mercenaries/MQueue.h"
#include "mercenaries/MercenaryTrainingUi.h"
#include "mercenaries/MercenaryWire.h"
#include "mercenaries/MorePropertiesUi.h"
#include "net/HttpUrl.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/MainUi.h"
#include "shell/RoleUi.h"
#include "shell/jniManager.h"
#include "skills/SkillMger.h"
#include "skills/SkillUi.h"
#include "ui/CheckButton.h"
#include "ui/ItemNode.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"

#include <array>

namespace {

enum LayerChild { kEquipment = 0, kInfo = 1 };
enum EquipmentChild { kPortrait = 0 };  // slots 1-4 are the equipment positions
// In the info node tags 1 to 3 are the skill icons, 4 to 17 the attribute texts, and the locks of
// the three skills follow from 21, so slot 2 has its lock at 22.
enum InfoChild { kLevelLabel = 18, kPowerLabel = 19, kButtons = 20, kFirstLock = 21 };
enum ButtonChild { kDeployButton = 0, kWithdrawButton = 1 };
constexpr int kReminderMark = 100;
constexpr int kSlots = 4, kSkillSlots = 3;
constexpr int kStateDeploy = 1, kStateWithdraw = 2;
// The button of the pair that does not apply is moved to this x instead of being hidden.
constexpr float kParkedX = 960;

// A lower number is served first, so the buttons at -1 get a touch before the layer at 0.
constexpr int kLayerPriority = 0, kButtonPriority = -1;
constexpr int kRaise = 2;  // a screen opened from the panel takes touches this far before it
constexpr float kTapSlop = 10;
constexpr int kLanguageEnglish = 2;
constexpr float kEnglishPowerX = 410;
constexpr float kInfoTop = 850, kShortScreenTop = 930;
constexpr float kShortScreenMin = 1.45f, kShortScreenMax = 1.5f;
constexpr int kTipLevel = 9;  // pieces above this level may be upgraded from the tip

// What each mercenary brings: its figure, its empty skill frame, and the career of its equipment choice.
struct MercenaryLook {
    const char* portrait;
    const char* emptySkill;
    int career;
};
// Indexed by id minus kMercenaryFirst, so the rows must stay in id order and cover the whole range
// that isMercenary accepts. The fourth mercenary shares the skill frame and career of the first.
constexpr std::array<MercenaryLook, 4> kLooks = {{{"rs_mer1", "Mercenary_s1", 1},
                                                  {"rs_mer2", "Mercenary_s2", 2},
                                                  {"rs_mer3", "Mercenary_s3", 3},
                                                  {"rs_mer4", "Mercenary_s1", 1}}};
// Returns null for ids outside the mercenary range; callers use that as their test, and the check
// keeps the subtraction within the table.
const MercenaryLook* lookOf(unsigned generalId) {
    return items::isMercenary(generalId) ? &kLooks[generalId - items::kMercenaryFirst] : nullptr;
}

// The attribute lines: label tag, ui text (a format of one number), attribute.
struct Line {
    int tag;
    int text;
    int attribute;
};
// The first row, for example, formats text 1166 with attribute 14 into label 4. Each text must
// take exactly one number, because updateData passes just one.
constexpr std::array<Line, 13> kLines = {{{4, 1166, 14},
                                          {7, 1169, 15},
                                          {10, 1172, 16},
                                          {13, 1175, 13},
                                          {16, 1178, 30},
                                          {5, 1167, 19},
                                          {8, 1170, 24},
                                          {11, 1173, 25},
                                          {14, 1176, 26},
                                          {6, 1168, 20},
                                          {9, 1171, 28},
                                          {12, 1174, 29},
                                          {15, 1177, 27}}};
constexpr int kRangeLabel = 17, kTextRange = 1179;

// Texts of the table "string".
constexpr int kTextEmptySkill = 60070;
constexpr int kTextRefreshTitle = 100341, kTextRefreshAsk = 100342, kTextPriceTitle = 100343, kTextPrice = 30117;
constexpr char kPriceMarker[] = "##";
constexpr char kPurchaseSkillRefresh[] = "5";
constexpr float kWaitSeconds = 15;
constexpr int kTipNameSize = 16, kTipBodySize = 14;
constexpr char kTipNameColour[] = "fe9814", kTipBodyColour[] = "6fd8ff";

// Looked up again on each call, so the facade holds no pointer to a layer that may have been
// closed.
MercenaryUiLayer* shown() { return UiMger::getInstance().getUiNode<MercenaryUiLayer>(kTagMercenaryUi); }
MercenaryUi* facade() { return UiMger::getInstance().getUi<MercenaryUi>(kTagMercenaryUi); }

// Guards the reminder table: positions count from 1 while its columns count from 0, so position 4
// is column 3 and position 0 must be refused.
bool validSlot(unsigned generalId, int position) {
    return items::isMercenary(generalId) && position >= 1 && position <= kSlots;
}

}  // namespace

// ---- facade

MercenaryUi::MercenaryUi() {
    // The three connections are made once for the facade, not per opened panel; the handlers look
    // up the layer themselves and skip drawing when there is none.
    roleMger::getInstance()->news.mercenaryRead.connect(this, &MercenaryUi::onMercenaryRead);
    // Another role's detail may have moved the deployment queue: the panel shows it again.
    roleMger::getInstance()->news.otherRoleRead.connect(this, &MercenaryUi::onOtherRoleRead);
    BackpackMager::getInstance()->news.merReminderChanged.connect(this, &MercenaryUi::showEquipReminder);
}

// The loaders for ItemNode, CheckButton and SpritEx make the layout create these classes. The
// layer finds its cells, locks and skill icons by dynamic_cast and skips a node of another class.
engine::Ref<engine::Node> MercenaryUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("MercenaryUi",
                                                {{"MercenaryUi", zunoLoader<MercenaryUiLayer>::loader()},
                                                 {"ItemNode", ItemNodeLoader::loader()},
                                                 {"CheckButton", CheckButtonLoader::loader()},
                                                 {"SpritEx", SpritExLoader::loader()}},
                                                sheets());
}

// Goes through setData, not updateData, so the panel switches to the mercenary that was just read,
// even if it showed another one.
void MercenaryUi::onMercenaryRead(unsigned generalId) { setData(generalId); }
void MercenaryUi::onOtherRoleRead() { updateData(); }

void MercenaryUi::setData(unsigned generalId) {
    if (MercenaryUiLayer* layer = shown()) layer->setData(generalId);
}
void MercenaryUi::updateData() {
    if (MercenaryUiLayer* layer = shown()) layer->updateData();
}
void MercenaryUi::setBtnState(int state) {
    if (MercenaryUiLayer* layer = shown()) layer->setBtnState(state);
}
// False when the panel is closed, which a caller cannot tell from an unlocked skill.
bool MercenaryUi::isSkillCheck(int slot) {
    MercenaryUiLayer* layer = shown();
    return layer && layer->isSkillCheck(slot);
}
void MercenaryUi::setSkillId(const _MerSkill& skills) {
    if (MercenaryUiLayer* layer = shown()) layer->setSkillId(skills);
}

bool MercenaryUi::isEquipReminder(unsigned generalId, int position) const {
    return validSlot(generalId, position) && reminders_[generalId - items::kMercenaryFirst][position - 1];
}
void MercenaryUi::setShowEquipReminder(unsigned generalId, int position, bool show) {
    if (validSlot(generalId, position)) reminders_[generalId - items::kMercenaryFirst][position - 1] = show;
}
// The mark changes at once if this mercenary is on the panel. The flag is stored either way, so a
// reminder for another mercenary appears when updateData draws that one.
void MercenaryUi::showEquipReminder(unsigned generalId, int position, bool show) {
    if (position < 1 || position > kSlots) return;
    if (MercenaryUiLayer* layer = shown()) layer->showTag(generalId, position, show);
    setShowEquipReminder(generalId, position, show);
}

// ---- the panel

void MercenaryUiLayer::onLoaded() {
    // No mercenary is chosen until setData; the handlers that send requests check for one first.
    shownId_ = 0;
    equipment_ = getChildByTag(kEquipment);
    info_ = getChildByTag(kInfo);
    VODRA_ASSERT(equipment_ != nullptr, "the mercenary panel has no equipment node");
    VODRA_ASSERT(info_ != nullptr, "the mercenary panel has no info node");
    if (engine::Node* buttons = info_ ? info_->getChildByTag(kButtons) : nullptr) {
        // The designed x of the deploy button has to be read before setBtnState moves anything;
        // later it serves as the visible place for both buttons.
        if (engine::Node* deploy = buttons->getChildByTag(kDeployButton)) deployX_ = deploy->position().x;
    }
    for (int slot = 1; slot <= kSlots; ++slot) {
        auto* cell = equipment_ ? dynamic_cast<ItemNode*>(equipment_->getChildByTag(slot)) : nullptr;
        if (!cell) continue;
        cell->setBareToBtn();
        if (engine::Node* mark = cell->getChildByTag(kReminderMark)) mark->setVisible(false);
    }
    onSelector("onPlayBtn", &MercenaryUiLayer::onPlayBtn);
    onSelector("onOveBtn", &MercenaryUiLayer::onOveBtn);
    onSelector("onTrainingBtn", &MercenaryUiLayer::onTrainingBtn);
    onSelector("onLookBtn", &MercenaryUiLayer::onLookBtn);
    onSelector("onSkillBtn", &MercenaryUiLayer::onSkillBtn);
    // Registers onSkillRefresh for the reply to the command that sendSkillRefresh sends.
    listen(mercenaries::kCmdSkillRefresh, &MercenaryUiLayer::onSkillRefresh);
    UiTools::setAllChildernPriority<engine::Menu>(this, kButtonPriority);
    UiTools::setAllChildernPriority<CheckButton>(this, kButtonPriority);

    // The info node hangs from the top of the visible design.
    const float offset = UiMger::getInstance().screenOffset().height;
    const engine::Size frame = UiMger::getInstance().getFrameSize();
    // A zero width gives ratio 0, which falls outside the short screen range and takes the normal
    // placement.
    const float ratio = frame.width > 0 ? frame.height / frame.width : 0;
    if (info_) {
        // A 640 by 960 frame has ratio 1.5 and counts as short: with an offset of -100 the node
        // goes to 930 - 100 = 830. On another ratio the same offset gives 850 - 50 = 800, and a
        // positive offset leaves it at 850.
        const float y = ratio >= kShortScreenMin && ratio <= kShortScreenMax && offset < 0
                            ? kShortScreenTop + offset
                            : kInfoTop + std::min(offset / 2, 0.f);
        info_->setPosition(info_->position().x, y);
    }
}

void MercenaryUiLayer::onEnter() {
    Screen::onEnter();
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
    // The label with tag 2 on the system bar is shown just while this panel is open; onExit hides
    // it again.
    if (engine::Node* bar = UiMger::getInstance().getUInode(kTagSystemUi)) {
        if (engine::Node* label = bar->getChildByTag(2)) label->setVisible(true);
    }
}

void MercenaryUiLayer::onExit() {
    if (engine::Node* bar = UiMger::getInstance().getUInode(kTagSystemUi)) {
        if (engine::Node* label = bar->getChildByTag(2)) label->setVisible(false);
    }
    // Leaving the panel counts as having seen the reminders of this mercenary, so its four flags
    // are cleared in the facade as well as the mark on the role screen.
    if (MercenaryUi* ui = facade())
        for (int position = 1; position <= kSlots; ++position) ui->setShowEquipReminder(shownId_, position, false);
    skilltip::getInstance()->close();
    // The last digit of the id plus one selects the mark: an id ending in 2 clears mark 3.
    if (shownId_ != 0) roleUi::showEquipReminder(static_cast<int>(shownId_ % 10) + 1, false);
    // The screens opened from the panel go with it.
    UiMger::getInstance().closeui(kTagMercenaryTrainingUi);
    UiMger::getInstance().closeui(kTagMorePropertiesUi);
    Screen::onExit();
    // The figure is loaded again next time.
    if (const MercenaryLook* look = lookOf(shownId_)) engine::FrameCache::instance().remove(look->portrait);
}

bool MercenaryUiLayer::shownIsMercenary() const { return items::isMercenary(shownId_); }

void MercenaryUiLayer::setData(unsigned generalId) {
    // The id is stored before the check, so an id outside the four stays as shownId_ even though
    // nothing is redrawn here.
    shownId_ = generalId;
    const MercenaryLook* look = lookOf(generalId);
    if (!look) return;
    auto* portrait = equipment_ ? dynamic_cast<engine::Sprite*>(equipment_->getChildByTag(kPortrait)) : nullptr;
    // A figure that cannot be found leaves the previous one in place, and the rest of the panel is
    // still updated.
    if (engine::SpriteFrame* frame = UiTools::GetFrameByName(look->portrait, "RoleSprit"); frame && portrait)
        portrait->setFrame(frame);
    updateData();
}

void MercenaryUiLayer::updateData() {
    // The button pair follows the queue: a mercenary in battle can be withdrawn, the others
    // deployed.
    setBtnState(MQueue::getInstance()->isBattle(static_cast<int>(shownId_)) ? kStateWithdraw : kStateDeploy);
    roleData role;
    std::vector<equipItem> pieces;
    roleMger::getInstance()->getMercenaryAtrr(shownId_, role);
    roleMger::getInstance()->getMercenaryEquip(shownId_, pieces);
    // Ids other than the four mercenaries' show empty skill slots.
    setSkillId(shownIsMercenary() ? skillMger::getInstance()->getMerSkill(shownId_) : _MerSkill{});

    // Level 12 gives "Lv.12 " followed by the name.
    setLabel(kLevelLabel, "Lv." + std::to_string(role.attr[kAttrLevel]) + " " + role.name);
    if (jniManager::getLanguage() == kLanguageEnglish && info_) {
        if (engine::Node* power = info_->getChildByTag(kPowerLabel))
            power->setPosition(kEnglishPowerX, power->position().y);
    }
    setLabel(kPowerLabel, std::to_string(role.attr[kAttrPower]));
    StringMgr& texts = StringMgr::getInstance();
    for (const Line& line : kLines)
        setLabel(line.tag, FormatStr(texts.getString2(line.text), role.attr[line.attribute]));
    setLabel(kRangeLabel,
             texts.getString2(kTextRange) + std::to_string(role.attr[22]) + "-" + std::to_string(role.attr[23]));

    MercenaryUi* ui = facade();
    for (int slot = 1; slot <= kSlots; ++slot) {
        auto* cell = equipment_ ? dynamic_cast<ItemNode*>(equipment_->getChildByTag(slot)) : nullptr;
        if (!cell) continue;
        // Each cell is reset before the pieces are put in, so a slot whose piece was taken off
        // does not keep the old icon. The reminder mark is restored from the facade's flags.
        cell->setBareToBtn();
        showTag(shownId_, slot, ui && ui->isEquipReminder(shownId_, slot));
    }
    for (equipItem& piece : pieces) {
        auto* cell =
            equipment_ ? dynamic_cast<ItemNode*>(equipment_->getChildByTag(piece.data.info.position)) : nullptr;
        // The piece's position serves as the cell's tag. Position 0 would find the portrait, which
        // is no ItemNode, and is skipped like a position without a cell.
        if (!cell) continue;
        cell->setData(&piece);
        cell->showLevels(true);
    }
}

void MercenaryUiLayer::setBtnState(int state) {
    // Other states leave the buttons as they are.
    if (state != kStateDeploy && state != kStateWithdraw) return;
    engine::Node* buttons = info_ ? info_->getChildByTag(kButtons) : nullptr;
    if (!buttons) return;
    engine::Node* deploy = buttons->getChildByTag(kDeployButton);
    engine::Node* withdraw = buttons->getChildByTag(kWithdrawButton);
    if (deploy) deploy->setPosition(state == kStateDeploy ? deployX_ : kParkedX, deploy->position().y);
    if (withdraw) withdraw->setPosition(state == kStateWithdraw ? deployX_ : kParkedX, withdraw->position().y);
}

void MercenaryUiLayer::showTag(unsigned generalId, int position, bool show) {
    // News about a mercenary that is not on the panel must not touch the marks of the one that is.
    if (generalId != shownId_ || !equipment_) return;
    engine::Node* cell = equipment_->getChildByTag(position);
    if (engine::Node* mark = cell ? cell->getChildByTag(kReminderMark) : nullptr) mark->setVisible(show);
}

bool MercenaryUiLayer::isSkillCheck(int slot) const {
    if (slot < 1 || slot > kSkillSlots || !info_) return false;
    // Slot 1 reads tag 21, slot 3 tag 23. A missing lock counts as open.
    auto* lock = dynamic_cast<CheckButton*>(info_->getChildByTag(kFirstLock - 1 + slot));
    return lock && lock->isCheck();
}

void MercenaryUiLayer::setSkillId(int slot, int skillId) {
    auto* icon = info_ ? dynamic_cast<SpritEx*>(info_->getChildByTag(slot)) : nullptr;
    if (!icon) return;
    engine::SpriteFrame* frame = nullptr;
    // Id 0 stands for an empty slot and takes the mercenary's own empty frame; without a known
    // mercenary there is no frame and the picture stays.
    if (skillId != 0) {
        frame = UiTools::GetFrameByName(std::to_string(skillId), "skill");
    } else if (const MercenaryLook* look = lookOf(shownId_)) {
        frame = engine::FrameCache::instance().get(look->emptySkill);
    }
    // The id is set even when no picture was found, because showSkillTip chooses its text by it.
    icon->set_id(skillId);
    if (frame) icon->setFrame(frame);
}

void MercenaryUiLayer::setSkillId(const _MerSkill& skills) {
    for (int slot = 1; slot <= kSkillSlots; ++slot) setSkillId(slot, skills.ids[static_cast<std::size_t>(slot - 1)]);
}

void MercenaryUiLayer::setLabel(int tag, const std::string& text) {
    if (info_) UiTools::setLableStr(info_->getChildByTag(tag), text);
}

void MercenaryUiLayer::setLabel(int tag, unsigned value) { setLabel(tag, std::to_string(value)); }

// ---- buttons

void MercenaryUiLayer::onPlayBtn(engine::Node*) {
    // Just hands the change to the queue. The buttons stay as they are until updateData or
    // setBtnState runs.
    if (shownIsMercenary()) MQueue::getInstance()->oper({static_cast<int>(shownId_), true});
}

void MercenaryUiLayer::onOveBtn(engine::Node*) {
    if (shownIsMercenary()) MQueue::getInstance()->oper({static_cast<int>(shownId_), false});
}

void MercenaryUiLayer::onTrainingBtn(engine::Node*) {
    if (!shownIsMercenary()) return;
    // The screen must be open before the next two calls: raise looks up its node by tag, and
    // setRoleData does nothing while the screen is not shown.
    UiMger::getInstance().openui(kTagMercenaryTrainingUi);
    raise(kTagMercenaryTrainingUi);
    MercenaryTrainingUi::setRoleData(shownId_);
}

void MercenaryUiLayer::onLookBtn(engine::Node*) {
    UiMger::getInstance().openui(kTagMorePropertiesUi);
    raise(kTagMorePropertiesUi);
    roleData role;
    std::vector<equipItem> pieces;
    roleMger::getInstance()->getMercenaryAtrr(shownId_, role);
    roleMger::getInstance()->getMercenaryEquip(shownId_, pieces);
    MorePropertiesUi::setData(role, pieces);
}

void MercenaryUiLayer::raise(int tag) {
    // With the panel at priority 0 the opened screen gets -2, ahead of the panel's buttons at -1;
    // a smaller step would let those buttons compete for its touches.
    if (engine::Node* layer = UiMger::getInstance().getUInode(tag))
        ui::setLayerTouchPriority(*layer, touchPriority() - kRaise, true);
}

// ---- the skill refresh

void MercenaryUiLayer::onSkillBtn(engine::Node*) {
    if (!shownIsMercenary()) return;
    StringMgr& texts = StringMgr::getInstance();
    auto box = MsgBoxUi::create(texts.getString(kTextRefreshTitle), texts.getString(kTextRefreshAsk), false);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return;
    box->showTitle(false);
    // Confirming leads to onRefresh, which either sends at once or asks a second time with the
    // price.
    box->okSignal.connect(this, &MercenaryUiLayer::onRefresh);
    scene->addChild(box, box->zOrder());
}

void MercenaryUiLayer::onRefresh() {
    const int base = mercenaries::skillRefreshBase(CountMgr::getInstance()->getSpeCount(kCountMercenarySkillRefreshes));
    // A base price of 0 means this refresh is free, so the price box is skipped.
    if (base == 0) {
        sendSkillRefresh();
        return;
    }
    int locked = 0;
    for (int slot = 1; slot <= kSkillSlots; ++slot) locked += isSkillCheck(slot) ? 1 : 0;
    StringMgr& texts = StringMgr::getInstance();
    // Each locked skill adds the base price once more: a base of 20 with two locks shows 20 * 3 =
    // 60.
    const std::string message = UiTools::replaceStr(texts.getString(kTextPrice), kPriceMarker, base * (1 + locked));
    auto box = MsgBoxUi::create(texts.getString(kTextPriceTitle), message, false);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return;
    box->okSignal.connect(this, &MercenaryUiLayer::onSkillRe);
    scene->addChild(box, box->zOrder());
}

void MercenaryUiLayer::onSkillRe() {
    // The base is worked out again because the count may have changed while the box was open.
    const int base = mercenaries::skillRefreshBase(CountMgr::getInstance()->getSpeCount(kCountMercenarySkillRefreshes));
    // The balance is held against the base price; the server decides on the rest.
    if (!BackpackMager::getInstance()->isRequire(kBagEquip, 2, base)) return;
    sendSkillRefresh();
}

void MercenaryUiLayer::sendSkillRefresh() {
    if (!shownIsMercenary()) return;
    // The writer is shared, so fields left from an earlier message are cleared before this one is
    // built.
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(mercenaries::kFieldGeneralId, static_cast<int>(shownId_));
    // Locks are read at the moment of sending and written as 1 or 0, one field per slot.
    for (int slot = 1; slot <= kSkillSlots; ++slot)
        CNetWriter::writeInt32(mercenaries::kFieldLock[slot - 1], isSkillCheck(slot) ? 1 : 0);
    HttpUrl::getInstance()->sendMesg(mercenaries::kCmdSkillRefresh, kWaitSeconds);
}

int MercenaryUiLayer::onSkillRefresh(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    const int diamonds = reply->getInt();
    roleMger* roles = roleMger::getInstance();
    // The old balance has to be read before it is overwritten, since the reported spending is the
    // difference: 500 before and 440 in the reply give 60.
    const int before = roles->getAtrr(kAttrDiamonds);
    roles->setAtrr(kAttrDiamonds, diamonds);
    clientUpdata::getInstance()->setPurchase(
        __getPuJosnStr(1, kPurchaseSkillRefresh, 1, static_cast<double>(before - diamonds)));
    if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
    RoleEquipUi::updataData();
    // The new count is requested because the next refresh takes its price from it. The new skills
    // are not read from this reply; the role data request below asks for the mercenary's current
    // state.
    CountMgr::getInstance()->sendCountRequest();
    roles->sendRoleData(static_cast<int>(shownId_), "");
    return 0;
}

// ---- touches

bool MercenaryUiLayer::touchBegan(engine::Touch& touch) {
    // Done before the hit test, so a touch outside the panel closes the tip too.
    skilltip::getInstance()->close();
    touchStart_ = touch.location;
    // Returning false leaves a touch outside the panel's content to others.
    if (!UiTools::isTouchOnNodeContent(this, touch, false)) return false;
    if (!info_) return true;
    for (int slot = 1; slot <= kSkillSlots; ++slot) {
        engine::Node* icon = info_->getChildByTag(slot);
        if (icon && UiTools::isTouchOnNodeContent(icon, touch, false)) showSkillTip(icon);
    }
    return true;
}

void MercenaryUiLayer::showSkillTip(engine::Node* icon) {
    auto* skill = dynamic_cast<SpritEx*>(icon);
    if (!skill) return;
    std::string markup;
    if (skill->get_id() != 0) {
        const skillInfo& row = skillMger::getInstance()->getSkillData(skill->get_id());
        markup = UiTools::getHLStr(row.name, kTipNameSize, kTipNameColour) + "<br/>" +
                 UiTools::getHLStr(row.desc, kTipBodySize, kTipBodyColour) + "<br/>";
    } else {
        markup = UiTools::getHLStr(StringMgr::getInstance().getString(kTextEmptySkill), kTipNameSize, kTipNameColour) +
                 "<br/>";
    }
    skilltip* tip = skilltip::getInstance();
    tip->openUi();
    tip->setString(markup);
    // Icon positions are relative to the info node, so they are converted to world space for the
    // tip, which is not its child.
    tip->setPosition(info_->convertToWorldSpace(icon->position()));
}

void MercenaryUiLayer::touchEnded(engine::Touch& touch) {
    // A finger that moved more than 10 units was dragging; exactly 10 still counts as a tap.
    if (touch.location.distance(touchStart_) > kTapSlop) return;
    for (int slot = 1; slot <= kSlots; ++slot) {
        auto* cell = equipment_ ? dynamic_cast<ItemNode*>(equipment_->getChildByTag(slot)) : nullptr;
        if (cell && cell->onTouch(touch)) tapSlot(slot);
    }
}

void MercenaryUiLayer::tapSlot(int slot) {
    // A tap counts as seeing the reminder, whether the slot is filled or empty.
    if (MercenaryUi* ui = facade()) ui->showEquipReminder(shownId_, slot, false);
    auto* cell = dynamic_cast<ItemNode*>(equipment_->getChildByTag(slot));
    // A filled cell opens the tip for its piece; an empty one falls through to the choice of
    // equipment. If the cell has an item but the role manager has no piece, nothing opens.
    if (cell && !cell->itemId().empty()) {
        equipItem* piece = roleMger::getInstance()->getMercenaryEquipItem(shownId_, slot);
        if (!piece) return;
        UiMger::getInstance().openui(kTagEquipTipUi);
        EquipTipUi::setRoleId(shownId_);
        EquipTipUi::setData(piece);
        const itemTypeData row =
            BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(piece->itemTypeId));
        // Level 9 gives false, level 10 true.
        EquipTipUi::setBtnStatus3(row.level > kTipLevel);
        EquipTipUi::setLock(piece->isLock());
        const int quality = piece->data.info.quality;
        // Pieces of quality 1 and 2 get no refine button, locked or not.
        const bool refine = quality != 1 && quality != 2;
        // A locked piece keeps only its refine button here; it is not even taken off.
        if (piece->isLock()) {
            EquipTipUi::setBtnStatus2(false, false);
            EquipTipUi::setBtnStatus(false, false, false, false, false, refine, false);
        } else {
            if (piece->isArtifact()) EquipTipUi::setBtnStatus2(true, true);
            EquipTipUi::setBtnStatus(true, false, false, true, true, refine, true);
        }
        raise(kTagEquipTipUi);
        return;
    }
    const MercenaryLook* look = lookOf(shownId_);
    UiMger::getInstance().openui(kTagEquipSelectionUi);
    EquipSelectionUi::setCuerEquip(static_cast<int>(shownId_), nullptr);
    // The career narrows the choice to this mercenary's; 0 is passed when the id is not one of the
    // four.
    EquipSelectionUi::setData(slot, look ? look->career : 0);
    raise(kTagEquipSelectionUi);
}
