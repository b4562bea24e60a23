/*
 * Fills the status bar with the role's values and keeps them current. The static setters of mainUi
 * look the bar up by its screen tag and hand the value to mainUiLayer, which writes it into a
 * child of the layout's panel. Once loaded, the layer fills itself, connects to the signals of the
 * role and backpack managers, and requests the friend lists and the mail.
 */
#include "shell/MainUi.h"

#include "battle/MapMger.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/RoleMger.h"
#include "shell/MailStore.h"
#include "shell/jniManager.h"
#include "social/FriendMger.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"

#include <algorithm>

namespace {

enum Child { kPanel = 0 };
// These are the tags the children carry in the layout, so a change here must go with one there.
enum PanelChild {
    kLevel = 0,
    kVip = 1,
    kExpBar = 2,
    kDiamonds = 3,
    kCoins = 4,
    kWinRate = 5,
    kPower = 6,
    kName = 7,
    kMapName = 8,
    kHelpButton = 9,
    kPortrait = 10,
};
constexpr int kTextWinRate = 100272;
constexpr int kTextMapPrefix = 100273;
constexpr int kLanguageChinese = 1;
constexpr float kLeastWinRate = 0.01f;
constexpr int kButtonPriority = -1;
constexpr int kRoleHeadKind = 1;
constexpr engine::Color3 kBonusLevelColour{255, 0, 0};
constexpr engine::Color3 kLevelColour{255, 255, 255};

// Null while the bar is not built, which is why the callers below test it.
mainUiLayer* statusBar() { return UiMger::getInstance().getUiNode<mainUiLayer>(kTagMainUi); }
int attr(roleArrT index) { return roleMger::getInstance()->getAtrr(index); }

}  // namespace

// ---- facade

engine::Ref<engine::Node> mainUi::openUi() {
    // The class names in the layout are matched to C++ types here; a name changed on one side only
    // would no longer find its loader.
    return UiMger::getInstance().readUiFromCCBI(
        "mainui", {{"MainUiLayer", zunoLoader<mainUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

// The tutorial check runs even when there is no bar to refresh.
void mainUi::updataData() {
    if (mainUiLayer* layer = statusBar()) layer->updataData();
    roleMger::getInstance()->refNewGuide();
}

void mainUi::setLeve(int level) {
    if (mainUiLayer* layer = statusBar()) layer->setLeve(level);
}
void mainUi::setVip(int vip) {
    if (mainUiLayer* layer = statusBar()) layer->setVip(vip);
}
void mainUi::setGoldNum(unsigned diamonds) {
    if (mainUiLayer* layer = statusBar()) layer->setGoldNum(diamonds);
}
void mainUi::setGameCoin(unsigned coins) {
    if (mainUiLayer* layer = statusBar()) layer->setGameCoin(coins);
}
void mainUi::setCombat(int power) {
    if (mainUiLayer* layer = statusBar()) layer->setCombat(power);
}
void mainUi::setShengLv(float rate) {
    if (mainUiLayer* layer = statusBar()) layer->setShengLv(rate);
}
// The argument is ignored; the layer asks MapMger for the current name.
void mainUi::setCurMapName(int) {
    if (mainUiLayer* layer = statusBar()) layer->setCurMapName();
}

// ---- layer

void mainUiLayer::onLoaded() {
    setPosition(0, 0);
    onTap(kHelpButton, &mainUiLayer::onaddGodBtn);
    if (engine::Node* panel = child(kPanel)) {
        // The experience bar takes over the layout's sprite and has to be set up before
        // updataData, which sets its progress.
        exp_.initWithSprite(dynamic_cast<engine::Sprite*>(panel->getChildByTag(kExpBar)), true, false);
        exp_.addToParent(panel);
    }
    updataData();
    roleMger::getInstance()->news.summaryRead.connect(this, &mainUiLayer::updataData);
    roleMger::getInstance()->news.ownDetailRead.connect(this, &mainUiLayer::updataData);
    BackpackMager::getInstance()->news.diamondsChanged.connect(this, &mainUiLayer::onDiamondsChanged);
    friendMger::getInstance()->sendFriendList();
    friendMger::getInstance()->sendAccFriendList();
    BackpackMager::getInstance()->news.roleChanged.connect(this, &mainUiLayer::updataData);
    // The reply goes to MailStore::onMailList, which sets the mail badge, and not to this layer.
    MailStore::getInstance().sendGetMailList();
    // The win rate is set here because updataData leaves it out. The cast comes before the
    // division: 55 gives 0.55, where whole numbers would give 0.
    setShengLv(float(attr(kAttrWinRate)) / 100);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
}

// Gives null when the panel or the child is missing.
engine::Node* mainUiLayer::field(int tag) const {
    engine::Node* panel = getChildByTag(kPanel);
    return panel ? panel->getChildByTag(tag) : nullptr;
}

// Reads everything afresh from the role manager, so it can be called at any time. Win rate and map
// name are not among these fields and change only through their own setters.
void mainUiLayer::updataData() {
    setLeve(attr(kAttrLevel));
    setVip(attr(kAttrVip));
    setGoldNum(unsigned(attr(kAttrDiamonds)));
    setGameCoin(unsigned(attr(kAttrCoins)));
    UiTools::setLableStr(field(kName), roleMger::getInstance()->getName());
    setExp(attr(kAttrExp), attr(kAttrExpNext));
    setCombat(attr(kAttrPower));
    auto* portrait = dynamic_cast<engine::Sprite*>(field(kPortrait));
    // Before the hero's detail has come there is no face to show.
    if (portrait && attr(kAttrProfession) > 0) {
        engine::SpriteFrame* head =
            getRoleIcon(attr(kAttrProfession), attr(kAttrSex), roleCareer2ToType(attr(kAttrClass)), kRoleHeadKind);
        // With no matching icon the portrait keeps its present picture.
        if (head) portrait->setFrame(head);
    }
}

// Peak levels are added to the shown level and turn it red: level 80 with 5 peak levels shows 85
// in red, with none 80 in white.
void mainUiLayer::setLeve(int level) {
    auto* label = dynamic_cast<HtmlLabel*>(field(kLevel));
    if (!label) return;
    int bonus = attr(kAttrPeakLevel);
    label->setString(UiTools::detail::toText(bonus >= 1 ? level + bonus : level));
    label->setColor(bonus >= 1 ? kBonusLevelColour : kLevelColour);
}

void mainUiLayer::setVip(int vip) {
    // A negative level is raised to 0 before the cast, which would otherwise turn -1 into
    // 4294967295.
    UiTools::setLableStr(field(kVip), UiTools::detail::toText(unsigned(std::max(vip, 0))));
}

void mainUiLayer::setGoldNum(unsigned diamonds) {
    UiTools::setLableStr(field(kDiamonds), UiTools::detail::toText(diamonds));
}

// The signal brings no amount, so the new one is read from the role.
void mainUiLayer::onDiamondsChanged() { setGoldNum(unsigned(attr(kAttrDiamonds))); }

void mainUiLayer::setGameCoin(unsigned coins) { UiTools::setLableStr(field(kCoins), UiTools::detail::toText(coins)); }

void mainUiLayer::setCombat(int power) {
    UiTools::setLableStr(field(kPower), UiTools::detail::toText(unsigned(power)));
}

void mainUiLayer::setExp(int current, int maximum) { exp_.setProgress(current, maximum); }

// Takes a fraction and shows a percentage: 0.55 becomes 55, while 0 is first raised to 0.01 and
// shows as 1.
void mainUiLayer::setShengLv(float rate) {
    float shown = std::max(rate, kLeastWinRate);
    UiTools::setLableStr(field(kWinRate), StringMgr::getInstance().getString(kTextWinRate) +
                                              UiTools::detail::toText(double(shown * 100)) + "%");
}

// Only the Chinese text puts a prefix before the map's name.
void mainUiLayer::setCurMapName() {
    std::string name = MapMger::getInstance()->getCurMapName();
    if (jniManager::getLanguage() == kLanguageChinese) name = StringMgr::getInstance().getString(kTextMapPrefix) + name;
    UiTools::setLableStr(field(kMapName), name);
}

// The help screen does not open over the fighting or the skill screen; while either is open the
// tap has no effect.
void mainUiLayer::onaddGodBtn(SpriteButton*) {
    UiMger& screens = UiMger::getInstance();
    if (!screens.isopenui(kTagFightingUi) && !screens.isopenui(kTagSkillUi)) screens.openui(kTagHelpUi);
}
