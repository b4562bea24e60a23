/*
 * Draws the role's skill icons and class-transfer buttons, explains them in a floating tooltip and
 * opens the order editor. The static calls look up the shown layer and forward to it. The layer
 * redraws itself from roleMger in updataData, so role attributes have to be written before that
 * call, as onTran does. A transfer runs from a button to a confirmation box, a diamond check, a
 * request and the reply in onTran. Icons and disabled buttons share one tooltip, which hangs in
 * the scene and not in the panel, so the panel closes it on exit.
 */
#include "skills/SkillUi.h"

#include "battle/FightingUi.h"
#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/MainUi.h"
#include "shell/SystemUi.h"
#include "skills/ShenJiUi.h"
#include "skills/SkillMger.h"
#include "skills/SkillSetUi.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/NewPlayerGuide.h"
#include "ui/Replies.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/action/Action.h"
#include "engine/app/Director.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/NineSlice.h"

#include <array>

namespace {

// Tags of the panel's direct children. The layout has to use the same numbers, since the code
// finds these nodes by tag alone.
enum Child { kMenu = 0, kIcons = 1, kResetButton = 2, kBossButton = 3, kGodIcon = 4, kDemonIcon = 5 };
// Tags inside the menu. 1-4 double as tooltip ids: markupOf takes an id in that range for a
// transfer button and any other for a skill.
enum MenuItem { kTransfer1 = 1, kTransfer2 = 2, kTransfer3 = 3, kTransfer4 = 4, kBrushItem = 5 };
// Locked and on-path buttons are both disabled and differ only in their image.
enum TransferState { kStateLocked = 1, kStatePressable = 2, kStateOnPath = 3 };
constexpr int kClassTexts = 5;
constexpr int kIconTagBase = 100;
// The icons tested for touches: branches 0-2 with tiers 1-5. A tag that iconTagOf yields but this
// list lacks would be drawn and yet not answer a tap.
constexpr std::array<int, 15> kIconTags = {101, 102, 103, 104, 105, 111, 112, 113, 114, 115, 121, 122, 123, 124, 125};
// The lower number is served first, so an enabled button takes its tap before the panel's
// touchBegan sees it.
constexpr int kLayerPriority = 0, kButtonPriority = -1;
constexpr int kEditorLift = 2;  // the editor registers this far below the panel, its buttons one further
constexpr int kFirstTransferLevel = 30, kSecondTransferLevel = 50, kDefaultOrderLevel = 5;
// Indexed by profession - 1: the skill offered or sent when an order is still empty.
constexpr std::array<int, 3> kDefaultSkill = {1010101, 1020101, 1030101};
constexpr const char* kBtnNormal = "skillUi_zhuanBtn_n";
constexpr const char* kBtnSelected = "skillUi_zhuanBtn_h";
constexpr const char* kBtnDisabled = "skillUi_zhuanBtn_d";

// Tooltip.
constexpr const char* kTipBack = "util_frame_back_2";
constexpr engine::Size kTipInitialBack{200, 100};
constexpr engine::Vec2 kTipLabelAt{10, -20};
constexpr engine::Size kTipLabelSize{180, 100};
// The width leaves 20 to the right of a label 180 wide that starts at 10. The padding leaves 20
// below the text, matching the 20 above it.
constexpr float kTipWidth = 210, kTipPadding = 40, kTipGap = 32;
constexpr int kTextFirstTransfer = 60074, kTextSecondTransfer = 60075, kTextClassLine = 60076;
constexpr int kTextClassNames = 80001;
constexpr int kTextOpensAt = 100454, kTextOpensAtEnd = 100455;
constexpr int kHeadingSize = 16, kBodySize = 14;

// Class transfer.
constexpr int kCmdClassTransfer = 1402;
constexpr const char* kFieldClass = "ClassEx";
constexpr const char* kFieldOpt = "Opt";
constexpr int kOptTransfer = 0, kOptReset = 1;
constexpr float kWaitSeconds = 15;
constexpr unsigned kCurrencyDiamonds = 2;
// Diamonds, indexed by button - 1.
constexpr std::array<int, 4> kTransferPrice = {50, 50, 500, 500};
constexpr int kResetPrice = 10000, kResetVip = 8;
// The class to ask for, as [button - 1][column]. Buttons 1 and 3 lead to odd classes, 2 and 4 to
// even ones, and transferStates relies on that parity. For profession 2 (column 1), button 3 asks
// for class 9.
constexpr std::array<std::array<int, 3>, 4> kTransferClass = {{{1, 3, 5}, {2, 4, 6}, {7, 9, 11}, {8, 10, 12}}};
constexpr int kTextTransferDesc = 30100, kTextTransferTitle = 100408;
constexpr int kTextResetTitle = 100578, kTextResetMessage = 100579, kTextResetVip = 100588;
constexpr const char* kPurchaseCode = "10";
constexpr int kEffectFrames = 16;
constexpr float kEffectDelay = 0.05f;

// Professions other than 1 and 2 take the third column.
int columnOf(int profession) { return profession == 1 || profession == 2 ? profession - 1 : 2; }

int attr(roleArrT index) { return roleMger::getInstance()->getAtrr(index); }

// Null while the panel is not shown, which is why the callers below test it.
skillUiLayer* shown() { return UiMger::getInstance().getUiNode<skillUiLayer>(kTagSkillUi); }

// Branch 1, tier 3 gives 113.
int iconTagOf(int id) { return kIconTagBase + 10 * skills::branchOf(id) + skills::tierOf(id); }

// The states of buttons 1-4 by level and class.
std::array<int, 4> transferStates(int level, int klass) {
    // Classes 1-6 come from buttons 1 and 2, classes 7-12 from buttons 3 and 4. Odd classes lie on
    // the path of buttons 1 and 3, even ones on that of 2 and 4.
    const bool odd = klass >= 1 && klass <= 6 && klass % 2 == 1, even = klass >= 1 && klass <= 6 && klass % 2 == 0;
    const bool oddSecond = klass >= 7 && klass <= 12 && klass % 2 == 1;
    const bool evenSecond = klass >= 7 && klass <= 12 && klass % 2 == 0;
    // Below level 50 buttons 3 and 4 stay locked whatever the class. At level 40 a role of class 3
    // has button 1 on its path and the other three locked.
    if (level < kSecondTransferLevel) {
        if (odd) return {kStateOnPath, kStateLocked, kStateLocked, kStateLocked};
        if (even) return {kStateLocked, kStateOnPath, kStateLocked, kStateLocked};
        return {kStatePressable, kStatePressable, kStateLocked, kStateLocked};
    }
    // From level 50 the second button of the role's own path opens: class 3 may now press button
    // 3, while 2 and 4 stay locked.
    if (odd) return {kStateOnPath, kStateLocked, kStatePressable, kStateLocked};
    if (even) return {kStateLocked, kStateOnPath, kStateLocked, kStatePressable};
    if (oddSecond) return {kStateOnPath, kStateLocked, kStateOnPath, kStateLocked};
    if (evenSecond) return {kStateLocked, kStateOnPath, kStateLocked, kStateOnPath};
    // Without a class even a high level offers only the first transfer.
    return {kStatePressable, kStatePressable, kStateLocked, kStateLocked};
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> skillui::openUi() {
    return UiMger::getInstance().readUiFromCCBI("skillui",
                                                {{"skillui", zunoLoader<skillUiLayer>::loader()},
                                                 {"SpritEx", SpritExLoader::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()}},
                                                sheets());
}

engine::Rect skillui::getZhuanBtnWinPosL() { return shown() ? shown()->getZhuanBtnWinPosL() : engine::Rect{}; }
engine::Rect skillui::getZhuanBtnWinPosR() { return shown() ? shown()->getZhuanBtnWinPosR() : engine::Rect{}; }
engine::Rect skillui::getBrushBtnRect() { return shown() ? shown()->getBrushBtnRect() : engine::Rect{}; }
void skillui::showZhuanzhiBtn(bool visible) {
    if (skillUiLayer* layer = shown()) layer->showZhuanzhiBtn(visible);
}
void skillui::setTransferState(int tag, int state) {
    if (skillUiLayer* layer = shown()) layer->setTransferState(tag, state);
}
void skillui::updataData() {
    if (skillUiLayer* layer = shown()) layer->updataData();
}

// ---- the panel

void skillUiLayer::onLoaded() {
    // Either container may be null if the layout lacks it, so the methods that use them check
    // first.
    menu_ = dynamic_cast<engine::Menu*>(getChildByTag(kMenu));
    icons_ = getChildByTag(kIcons);
    // These names tie the layout's buttons to the handlers; a different spelling on either side
    // leaves a button without its action.
    onSelector("onShuaTuBtn", &skillUiLayer::onBrushBtn);
    onSelector("onJingJiBtn", &skillUiLayer::onAthleticsBtn);
    onSelector("onTuanZhanBtn", &skillUiLayer::onTeamBattlesBtn);
    onSelector("onCloseBtn", &skillUiLayer::onCloseBtn);
    onSelector("onTransferBtn1", &skillUiLayer::onTransferBtn1);
    onSelector("onTransferBtn2", &skillUiLayer::onTransferBtn2);
    onSelector("onTransferBtn3", &skillUiLayer::onTransferBtn3);
    onSelector("onTransferBtn4", &skillUiLayer::onTransferBtn4);
    listen(kCmdClassTransfer, &skillUiLayer::onTran);

    const int profession = attr(kAttrProfession);
    for (int k = 0; k < kClassTexts && icons_; ++k) {
        // Profession 2 and k = 3 give skillUi_classText_23. When the cache has no such frame, the
        // sprite keeps the image from the layout.
        const std::string name = FormatStr("skillUi_classText_%d%d", profession, k);
        auto* sprite = dynamic_cast<engine::Sprite*>(icons_->getChildByTag(k));
        if (sprite && engine::FrameCache::instance().get(name)) sprite->setFrameName(name);
    }
    updataData();
    if (auto* reset = dynamic_cast<SpriteButton*>(getChildByTag(kResetButton)))
        reset->clicked.connect(this, &skillUiLayer::onZhuanZhi);
    if (auto* boss = dynamic_cast<SpriteButton*>(getChildByTag(kBossButton)))
        boss->clicked.connect(this, &skillUiLayer::onBossSkillBtn);
    UiTools::setAllChildernPriority<engine::Menu>(this, kButtonPriority);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kButtonPriority);
    if (roleCareer2ToType(attr(kAttrClass)) == 0) showZhuanzhiBtn(false);
}

void skillUiLayer::onEnter() {
    Screen::onEnter();
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr, nullptr, nullptr});
}

void skillUiLayer::onExit() {
    skilltip::getInstance()->close();
    // The screens opened from the panel go with it, so that none is left over the next page.
    UiMger::getInstance().closeui(kTagSkillSetUi);
    UiMger::getInstance().closeui(kTagShenJiUi);
    // Both hints belong to this panel's transfer buttons and would otherwise stay on screen after
    // the buttons are gone.
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    if (guide->getType() == kGuideTransferL || guide->getType() == kGuideTransferR) guide->hide();
    Screen::onExit();
}

// Redraws the buttons and icons from the role's current attributes; it keeps no copy, so it can be
// called after each change.
void skillUiLayer::updataData() {
    const int klass = attr(kAttrClass), level = attr(kAttrLevel);
    // All four start disabled. Below level 30 nothing enables them again; from 30 on the states
    // decide.
    for (int tag = kTransfer1; tag <= kTransfer4; ++tag)
        if (auto* item = menu_ ? dynamic_cast<engine::MenuItem*>(menu_->getChildByTag(tag)) : nullptr)
            item->setEnabled(false);
    if (level >= kFirstTransferLevel) {
        const std::array<int, 4> states = transferStates(level, klass);
        for (int tag = kTransfer1; tag <= kTransfer4; ++tag) setTransferState(tag, states[tag - kTransfer1]);
    }
    updataSkill();
}

// Ignores a missing button and a state outside 1-3, leaving the button as it was.
void skillUiLayer::setTransferState(int tag, int state) {
    auto* item = menu_ ? dynamic_cast<engine::MenuItemImage*>(menu_->getChildByTag(tag)) : nullptr;
    if (!item || state < kStateLocked || state > kStateOnPath) return;
    // The last image is the disabled look. An on-path button cannot be pressed either, so it gets
    // the normal image there and does not look locked.
    UiTools::setItemImage(item, kBtnNormal, kBtnSelected, state == kStateOnPath ? kBtnNormal : kBtnDisabled);
    item->setEnabled(state == kStatePressable);
}

void skillUiLayer::updataSkill() {
    std::vector<int> ids;
    skillMger* skills = skillMger::getInstance();
    skills->getSkillArr(attr(kAttrProfession), roleCareer2ToType(attr(kAttrClass)), ids, false);
    // The god and demon icons are added to the profession's skills so that one pass draws them
    // all; the first id of each range stands for its icon.
    ids.push_back(skills::kGodFirst);
    ids.push_back(skills::kDemonFirst);
    for (int id : ids) setSkillIcon(id, skillMger::isSkillOpen(id));
}

// Finds the icon for a skill id and gives it the open or locked image. Ids in the god and demon
// ranges map to two children of the panel, the rest to the icon container by branch and tier.
void skillUiLayer::setSkillIcon(int id, bool open) {
    engine::Node* target = nullptr;
    std::string name;
    if (id >= skills::kGodFirst && id <= skills::kGodLast) {
        target = getChildByTag(kGodIcon);
        name = open ? "tianshen" : "tianshen1";
    } else if (id >= skills::kDemonFirst && id <= skills::kDemonLast) {
        target = getChildByTag(kDemonIcon);
        name = open ? "emo" : "emo2";
    } else {
        target = icons_ ? icons_->getChildByTag(iconTagOf(id)) : nullptr;
        const std::string& icon = skillMger::getInstance()->getSkillData(id).iconName;
        // The locked image has the same name with an "a" in front, so each icon needs both frames.
        name = open ? icon : "a" + icon;
    }
    auto* sprite = dynamic_cast<SpritEx*>(target);
    if (!sprite) return;
    // The id is stored before the image is looked up. touchBegan reads it back from the icon, so
    // the tooltip still finds its skill when the frame is missing.
    sprite->set_id(id);
    if (engine::SpriteFrame* frame = UiTools::GetFrameByName(name, "skill")) sprite->setFrame(frame);
}

void skillUiLayer::showZhuanzhiBtn(bool visible) {
    if (engine::Node* reset = getChildByTag(kResetButton)) reset->setVisible(visible);
}

// The button's origin in world space with its content size, or an empty rectangle without the menu
// or the item. The guide is placed with it, outside the panel's own coordinates.
engine::Rect skillUiLayer::itemRect(int tag) const {
    engine::Node* item = menu_ ? menu_->getChildByTag(tag) : nullptr;
    if (!item) return {};
    return {item->convertToWorldSpace({0, 0}), item->contentSize()};
}

// Shows the tooltip for a skill id or a button 1-4. The text has to be set before the position,
// because setPosition reads the background size that the text determines. Without a space node the
// position of the touched node is used unconverted.
void skillUiLayer::openTip(int id, engine::Node* at, engine::Node* space) {
    skilltip* tip = skilltip::getInstance();
    tip->openUi();
    tip->setSkillId(id);
    tip->setZOrder(zOrder() + 1);
    tip->setPosition(space ? space->convertToWorldSpace(at->position()) : at->position());
}

// Tests icons, then disabled transfer buttons, then the god and demon icons, and stops at the
// first hit. It returns false only for touches on the status bar's buttons or outside the panel; a
// touch elsewhere on the panel is claimed even if it hits nothing.
bool skillUiLayer::touchBegan(engine::Touch& touch) {
    skilltip* tip = skilltip::getInstance();
    if (systemUi::isTouchBtnRect(touch) || !UiTools::isTouchOnNodeContent(this, touch, false)) {
        tip->close();
        return false;
    }
    for (int tag : kIconTags) {
        auto* icon = icons_ ? dynamic_cast<SpritEx*>(icons_->getChildByTag(tag)) : nullptr;
        if (!icon || !icon->isVisible() || !UiTools::isTouchOnNodeContent(icon, touch, false)) continue;
        openTip(icon->get_id(), icon, icons_);
        return true;
    }
    for (int tag = kTransfer1; tag <= kTransfer4; ++tag) {
        auto* item = menu_ ? dynamic_cast<engine::MenuItemImage*>(menu_->getChildByTag(tag)) : nullptr;
        // An enabled button is left to the menu, which opens the confirmation box. Only a disabled
        // one explains itself here.
        if (!item || item->isEnabled() || !UiTools::isTouchOnNodeContent(item, touch, false)) continue;
        // The button's position is taken in the icon container's space, as the menu and it share an origin.
        openTip(tag, item, icons_);
        NewPlayerGuide* guide = NewPlayerGuide::getInstance();
        // The guide advances by these taps: button 1 moves the hint to button 2, and button 2
        // moves it on to the attack button, with the chat hidden first.
        if (guide->getType() == kGuideTransferL && tag == kTransfer1) {
            guide->show(getZhuanBtnWinPosR(), kGuideTransferR);
        } else if (guide->getType() == kGuideTransferR && tag == kTransfer2) {
            FightingUi::showChatUi(false);
            guide->show(systemUi::getAttBtnWinPos(), kGuideAttack2);
        }
        return true;
    }
    for (int tag : {kGodIcon, kDemonIcon}) {
        auto* icon = dynamic_cast<SpritEx*>(getChildByTag(tag));
        if (!icon || !UiTools::isTouchOnNodeContent(icon, touch, false)) continue;
        // An open skill leads to its own screen, a locked one only to the tooltip.
        if (skillMger::isSkillOpen(icon->get_id())) {
            tip->close();
            UiMger::getInstance().openui(kTagShenJiUi);
            ShenJiUi::setSkillId(icon->get_id());
        } else {
            openTip(icon->get_id(), icon, this);
        }
        return true;
    }
    tip->close();
    return true;
}

// Opens the editor for one order and, if that order is still empty, either guides the player to a
// first skill or sends a default. The editor has to be open before its type is set and its
// priority raised, since both act on the shown editor.
void skillUiLayer::openEditor(int type) {
    skilltip::getInstance()->close();
    UiMger& screens = UiMger::getInstance();
    screens.openui(kTagSkillSetUi);
    skillSetUi::setType(static_cast<AbilityType>(type));
    if (auto* editor = screens.getUiNode<skillSetUiLayer>(kTagSkillSetUi))
        editor->raiseTo(touchPriority() - kEditorLift);

    // The order counts as empty only if each of its slots holds 0.
    bool empty = true;
    for (int slot = 0; slot < skills::kOrderSlots; ++slot)
        empty = empty && skillMger::getInstance()->getSkillQuence(type, slot) == 0;
    const int profession = attr(kAttrProfession);
    // 0 for a profession outside 1-3, which below means no hint and nothing sent.
    const int fallback = profession >= 1 && profession <= 3 ? kDefaultSkill[profession - 1] : 0;
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    const bool guided = type == skills::kOrderFarming && guide->getType() == kGuideSkillBrush;
    // From level 5 an empty order is dealt with. While the farming hint runs, the player is shown
    // the up button of the default skill and nothing is sent, so that the step is left to the
    // player.
    if (attr(kAttrLevel) >= kDefaultOrderLevel && empty) {
        if (guided) {
            skillSetUpItem* row = fallback ? skillSetUi::getItem(fallback) : nullptr;
            if (row)
                guide->show(row->getUpBtnRect(), kGuideSkillUp);
            else
                guide->hide();
        } else if (fallback) {
            // The default skill takes the first slot and the other slots are sent as 0.
            skillMger::getInstance()->sendAbility(type, fallback, 0, 0, 0);
        }
        return;
    }
    // The order is already filled or the level is too low, so the hint has no next step.
    if (guided) guide->hide();
}

void skillUiLayer::onBrushBtn(engine::Node*) { openEditor(skills::kOrderFarming); }
void skillUiLayer::onAthleticsBtn(engine::Node*) { openEditor(skills::kOrderArena); }
void skillUiLayer::onBossSkillBtn(SpriteButton*) { openEditor(skills::kOrderBoss); }

void skillUiLayer::onCloseBtn(engine::Node*) {
    engine::Ref<engine::Node> keep(this);  // the button's handler is still running
    UiMger::getInstance().closeui(kTagSkillUi);
}

// ---- class transfer

void skillUiLayer::onTransferBtn(int button) {
    const int column = columnOf(attr(kAttrProfession));
    // Picks the title text, three per button. Profession 2 with button 3 gives 3 * 2 + 1 = 7, so
    // title 100415; its description is 30100 + 6 + 2 + 0 = 30108.
    const int row = 3 * (button - 1) + column;
    StringMgr& texts = StringMgr::getInstance();
    // The box lists the same classes as the button's tooltip, under the button's own description.
    std::string message =
        texts.getString(kTextTransferDesc + (button <= 2 ? 2 * column + button - 1 : 6 + 2 * column + button - 3)) +
        "<br/>";
    // Cuts off the heading, up to and including the first break (5 characters). This depends on
    // markupOf ending its heading with that break. Passing column + 1 keeps the profession within
    // 1-3.
    const std::string tip = skilltip::markupOf(button, column + 1);
    message += tip.substr(tip.find("<br/>") + 5);
    auto box = MsgBoxUi::create(texts.getString(kTextTransferTitle + row), message, false);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return;
    box->showTitle(false);
    // Carries the button number through the box to onTransfer.
    box->intTag = button;
    // The connection ends with the panel, so a box left open never calls a closed one.
    box->okIntSignal.connect(this, &skillUiLayer::onTransfer);
    scene->addChild(box, box->zOrder());
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    if (button == kTransfer1 && (guide->getType() == kGuideTransferL || guide->getType() == kGuideTransferR))
        guide->hide();
}

// Runs on the box's OK. The range check comes first because the number indexes the price and class
// tables.
void skillUiLayer::onTransfer(int button) {
    if (button < kTransfer1 || button > kTransfer4) return;
    const std::size_t index = static_cast<std::size_t>(button - 1);
    // With too few diamonds nothing is sent. Nothing is deducted here either: the new balance
    // arrives with the reply.
    if (!BackpackMager::getInstance()->isRequire(kBagEquip, kCurrencyDiamonds, kTransferPrice[index])) return;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(kFieldClass,
                           kTransferClass[index][static_cast<std::size_t>(columnOf(attr(kAttrProfession)))]);
    CNetWriter::writeInt32(kFieldOpt, kOptTransfer);
    HttpUrl::getInstance()->sendMesg(kCmdClassTransfer, kWaitSeconds);
}

// Plays 16 frames at 0.05 s, about 0.8 s, in the middle of the panel; the sprite then removes
// itself. If the animation cannot be built, the sprite is taken out at once so that no empty node
// stays behind.
void skillUiLayer::runEffe() {
    auto sprite = engine::Sprite::create();
    sprite->setPosition(contentSize().width / 2, contentSize().height / 2);
    addChild(sprite);
    const std::string base = CFGReader::instance().get_profile_string("Art", "SkillEf", "") + "Effe_zhuanZhi";
    engine::ActionRef animation =
        UiTools::createAnima(base + ".plist", base + ".png", "Effe_zhuanZhi_", 1, kEffectFrames, kEffectDelay);
    if (animation)
        sprite->runAction(engine::sequence(std::move(animation), engine::removeSelf()));
    else
        sprite->removeFromParent();
}

// Below VIP 8 the player gets a red line of text and no box. The price is checked only after the
// OK, in Zhuanzhi.
void skillUiLayer::onZhuanZhi(SpriteButton*) {
    StringMgr& texts = StringMgr::getInstance();
    if (attr(kAttrVip) < kResetVip) {
        DisplayTipsUi::getInstance()->pushLine(texts.getString(kTextResetVip), kHeadingSize, "ff0000");
        return;
    }
    auto box = MsgBoxUi::create(texts.getString(kTextResetTitle), texts.getString(kTextResetMessage), false);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return;
    box->okSignal.connect(this, &skillUiLayer::Zhuanzhi);
    scene->addChild(box, box->zOrder());
}

// Uses the same command as a transfer; class 0 and the reset option tell the two apart.
void skillUiLayer::Zhuanzhi() {
    if (!BackpackMager::getInstance()->isRequire(kBagEquip, kCurrencyDiamonds, kResetPrice)) return;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(kFieldClass, 0);
    CNetWriter::writeInt32(kFieldOpt, kOptReset);
    HttpUrl::getInstance()->sendMesg(kCmdClassTransfer, kWaitSeconds);
}

// Handles the reply to both transfer and reset: the new class, then the new diamond balance, read
// in that order.
int skillUiLayer::onTran(CMemoryStream* stream) {
    CNetReader* reply = ui::acceptReplyQuietly(stream);
    if (!reply) return 0;
    const int klass = reply->getInt();
    const int diamonds = reply->getInt();
    roleMger* role = roleMger::getInstance();
    // Has to be computed while the role still holds the old balance: 600 before and 550 in the
    // reply report 50 spent.
    const double spent = static_cast<double>(role->getAtrr(kAttrDiamonds)) - diamonds;
    clientUpdata::getInstance()->setPurchase(__getPuJosnStr(1, kPurchaseCode, 1, spent));
    role->setAtrr(kAttrDiamonds, diamonds);
    if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
    role->setAtrr(kAttrClass, klass);
    // Reads the class just stored, so it must follow setAtrr.
    updataData();
    // A reset leaves a role without a class: nothing to reset then.
    showZhuanzhiBtn(roleCareer2ToType(klass) != 0);
    return 0;
}

// ---- the tooltip

skilltip* skilltip::getInstance() {
    static skilltip tip;
    return &tip;
}

// Builds the tooltip once. Background and label are anchored at their top left corner, so the
// root's position is the top left of the whole tip and the text grows downwards. The root owns
// both; back_ and label_ only point into it.
skilltip::skilltip() : root_(engine::Node::create()) {
    engine::Ref<engine::Node> back;
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(kTipBack))
        back = engine::NineSlice::createWithFrame(frame);
    else
        back = engine::NineSlice::create();
    back->setAnchorPoint({0, 1});
    back->setContentSize(kTipInitialBack);
    back_ = root_->addChild(back);
    auto label = HtmlLabel::create();
    label->setAnchorPoint({0, 1});
    label->setPosition(kTipLabelAt.x, kTipLabelAt.y);
    label->setPreferredSize(kTipLabelSize);
    label_ = label.get();
    root_->addChild(label);
}

void skilltip::openUi() {
    // An open tooltip stays where it is attached, so a tap on another icon only changes its text
    // and place.
    if (root_->parent()) return;
    if (engine::Node* scene = UiMger::getInstance().getCurScene()) scene->addChild(root_, root_->zOrder());
}

void skilltip::close() {
    // Only detaches the root. root_ still holds it, and the next openUi attaches the same nodes
    // again.
    if (root_->parent()) root_->removeFromParent(false);
}

bool skilltip::isOpen() const { return root_->parent() != nullptr; }
void skilltip::setZOrder(int z) { root_->setZOrder(z); }

// Places the tip beside the point and towards the middle of the screen: 32 to the right of a point
// in the left half, otherwise its whole width plus 32 to the left.
void skilltip::setPosition(const engine::Vec2& p) {
    const float width = engine::Director::instance().winSize().width;
    const engine::Size back = back_->contentSize();
    const float x = p.x < width * 0.5f ? p.x + kTipGap : p.x - back.width - kTipGap;
    // If the tip would reach below the screen, its bottom edge is set on 0. With a height of 140,
    // a point at y = 100 puts the top at 140, and one at y = 300 puts it at 332.
    const float y = p.y - back.height < 0 ? back.height : p.y + kTipGap;
    root_->setPosition(x, y);
}

void skilltip::setString(const std::string& markup) {
    label_->setMarkup(markup);
    // The height can be read only after setMarkup has laid out the new text.
    back_->setContentSize({kTipWidth, label_->contentSize().height + kTipPadding});
}

void skilltip::setSkillId(int id) { setString(markupOf(id, attr(kAttrProfession))); }

// Ids 1-4 give a heading and the classes that the button leads to; any other id is looked up as a
// skill and gives name, description and opening level.
std::string skilltip::markupOf(int id, int profession) {
    StringMgr& texts = StringMgr::getInstance();
    std::string m;
    if (id >= kTransfer1 && id <= kTransfer4) {
        m += UiTools::getHLStr(texts.getString(id <= kTransfer2 ? kTextFirstTransfer : kTextSecondTransfer),
                               kHeadingSize, "fe9814") +
             "<br/>";
        // Each profession has four class names: 0 and 1 for buttons 1 and 3, 2 and 3 for buttons 2
        // and 4. A first transfer lists one name, a second transfer two. Button 4 for profession 2
        // reads 80001 + 4 + 2 = 80007 and then 80008.
        const int first = id == kTransfer1 || id == kTransfer3 ? 0 : 2;
        const int lines = id <= kTransfer2 ? 1 : 2;
        for (int k = first; k < first + lines; ++k) {
            m += UiTools::getHLStr(texts.getString(kTextClassLine), kBodySize, "fe1414") + ":";
            if (profession < 1 || profession > 3) continue;
            m += UiTools::getHLStr(texts.getString(kTextClassNames + 4 * (profession - 1) + k), kBodySize, "6fd8ff") +
                 "<br/>";
        }
        return m;
    }
    const skillInfo& r = skillMger::getInstance()->getSkillData(id);
    m += UiTools::getHLStr(r.name, kHeadingSize, "fe9814") + "<br/>";
    m += UiTools::getHLStr(r.desc, kBodySize, "6fd8ff") + "<br/>";
    m += UiTools::getHLStr(texts.getString(kTextOpensAt), kBodySize, "fe1414") +
         UiTools::getHLStr(r.openlv, kBodySize, "fe1414") +
         UiTools::getHLStr(texts.getString(kTextOpensAtEnd), kBodySize, "fe1414") + "<br/>";
    return m;
}
