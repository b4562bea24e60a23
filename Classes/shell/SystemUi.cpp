/*
 * Switches the main area between screens and scrolls announcement lines, one at a time. The static
 * functions of the facade look up the live layer by its screen tag on each call and forward to it,
 * so callers hold no pointer to it. A tab's handler first calls openUI, which closes the previous
 * screen, then sends that page's requests, plays its sound and music, and moves the tutorial on if
 * its current step waits for this tab. Both strips keep the line on show at the front of their
 * queue until its scroll ends, and the end of the scroll starts the next one.
 */
#include "shell/SystemUi.h"

#include "battle/FightingUi.h"
#include "foundation/AudioPlayer.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/DFLevel.h"
#include "items/RoleMger.h"
#include "shell/MailStore.h"
#include "shell/MainUi.h"
#include "shell/RoleUi.h"
#include "shop/events/GiftMgr.h"
#include "shop/mall/MallUi.h"
#include "skills/SkillUi.h"
#include "social/FriendMger.h"
#include "ui/NewPlayerGuide.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/action/Action.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"

#include <memory>

namespace {

enum Child { kBackground = 0, kStrip = 1, kCaption = 2 };
enum BackgroundChild { kMenu = 0, kBagEffect = 2, kFriendBadge = 11, kChosenTab = 12 };
// The menu items' tags, used to place the light in lightTab and to find the rectangles the
// tutorial points at.
enum Item { kHomeItem = 0, kBattleItem = 1, kBagItem = 2, kSkillItem = 3, kFriendItem = 4, kMallItem = 5 };
constexpr int kTextCaption = 100571;
// The tab that lights up for each screen of the main area.
constexpr std::pair<int, int> kTabOfScreen[] = {{kTagRoleUi, 0},  {kTagFightingUi, 1}, {kTagBackpackUi, 2},
                                                {kTagSkillUi, 3}, {kTagFriendUi, 4},   {kTagMallUi, 5}};
enum HubGate { kArenaGate = 0, kSmeltingGate = 1, kGuildGate = 2 };  // the hub's carousel items
constexpr int kMenuPriority = -2;
constexpr int kMapGuideBelowLevel = 3;  // the maps are shown unasked only to a hero below this level
constexpr float kStripSpeed = 50;       // points a second
constexpr float kLanternPeriod = 30;
constexpr int kSceneStripZ = 100;
constexpr float kSceneStripHeight = 0.57f;  // of the window, from the bottom
constexpr int kSceneStripFontSize = 16;
// An x for the status bar on the pages that do without it; the bar is moved there instead of being
// closed.
constexpr float kParkedX = 960;
constexpr char kTabSound[] = "UISound/UITAB";
constexpr char kHomeMusic[] = "UISound/verse";
constexpr char kBattleMusic[] = "UISound/chrose";

systemUiLayer* bar() { return UiMger::getInstance().getUiNode<systemUiLayer>(kTagSystemUi); }
systemUi* facade() { return UiMger::getInstance().getUi<systemUi>(kTagSystemUi); }

// Takes 0xRRGGBB apart: 0xffd070 gives 255, 208, 112. Bits above the lowest 24 are ignored.
engine::Color3 colourOf(int colour) {
    return {uint8_t((colour >> 16) & 0xff), uint8_t((colour >> 8) & 0xff), uint8_t(colour & 0xff)};
}

// Starts the label just off the right edge and moves it off the left one at an even speed, then calls `done`.
void scrollAcross(HtmlLabel& label, std::function<void()> done) {
    float window = engine::Director::instance().winSize().width;
    // Measured here, so the text must be set before the call. The width decides both the end point
    // and the duration.
    float width = label.contentSize().width;
    label.setPosition(window, label.position().y);
    // The way is the window plus the label, so the speed stays the same for long and short lines:
    // a window of 640 and a label of 360 make 1000 points, 20 seconds.
    label.runAction(engine::sequence(engine::moveTo((width + window) / kStripSpeed, {-width, label.position().y}),
                                     engine::call(std::move(done))));
}

void playTab(const char* music) {
    AudioPlayer* audio = AudioPlayer::getSigletonPtr();
    audio->playerEffect(kTabSound, -1, false);
    audio->playerMusic(music, true);
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> systemUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("systemUi", {{"systemUi", zunoLoader<systemUiLayer>::loader()}},
                                                sheets());
}

void systemUi::child_openUi(eworldChildTag tag) {
    if (systemUiLayer* layer = bar()) layer->openUI(tag);
}

int systemUi::getCurUI() {
    systemUi* ui = facade();
    // Needs the layer as well as the facade: without the layer the tab kept in the facade is not
    // reported.
    return bar() && ui ? ui->curTab_ : -1;
}

void systemUi::pushStr(const std::string& text, int colour) {
    if (systemUiLayer* layer = bar()) layer->pushStr(text, colour);
}

void systemUi::showBagEff(bool show) {
    systemUiLayer* layer = bar();
    if (!layer || !layer->background()) return;
    if (engine::Node* effect = layer->background()->getChildByTag(kBagEffect)) effect->setVisible(show);
}

void systemUi::showFriendMsgEffe(bool show) {
    systemUiLayer* layer = bar();
    if (!layer || !layer->background()) return;
    if (engine::Node* badge = layer->background()->getChildByTag(kFriendBadge)) badge->setVisible(show);
}

bool systemUi::isTouchBtnRect(const engine::Touch& touch) {
    systemUiLayer* layer = bar();
    // Tests the background's area, so a touch between two items counts as well as one on an item.
    return layer && layer->background() && UiTools::isTouchOnNodeContent(layer->background(), touch, false);
}

engine::Rect systemUi::getRoleBtnWinPos() { return bar() ? bar()->itemWinRect(kHomeItem) : engine::Rect{}; }
engine::Rect systemUi::getAttBtnWinPos() { return bar() ? bar()->itemWinRect(kBattleItem) : engine::Rect{}; }
engine::Rect systemUi::getBagBtnWinPos() { return bar() ? bar()->itemWinRect(kBagItem) : engine::Rect{}; }
engine::Rect systemUi::getSkllBtnWinPos() { return bar() ? bar()->itemWinRect(kSkillItem) : engine::Rect{}; }
engine::Rect systemUi::getMallBtnWinPos() { return bar() ? bar()->itemWinRect(kMallItem) : engine::Rect{}; }

// ---- layer

void systemUiLayer::onLoaded() {
    onSelector("onMainHomeBtn", &systemUiLayer::onMainHomeBtn);
    onSelector("onAttackBtn", &systemUiLayer::onAttackBtn);
    onSelector("onPackageBtn", &systemUiLayer::onPackageBtn);
    onSelector("onSkillBtn", &systemUiLayer::onSkillBtn);
    onSelector("onFriendBtn", &systemUiLayer::onFriendBtn);
    onSelector("onMallBtn", &systemUiLayer::onMallBtn);

    // Set again whenever the layer is loaded, so openUI skips the battle music on the first switch
    // after each load.
    firstBattleTab_ = true;
    UiTools::setAllChildernPriority<engine::Menu>(this, kMenuPriority);
    strip_ = child<HtmlLabel>(kStrip);
    background_ = child<engine::Sprite>(kBackground);  // a missing one has been reported; its uses are skipped
    if (background_) {
        // The effect, the badge and the light start hidden, whatever the layout file shows; later
        // calls turn them on.
        if (engine::Node* effect = background_->getChildByTag(kBagEffect)) effect->setVisible(false);
        if (engine::Node* badge = background_->getChildByTag(kFriendBadge)) badge->setVisible(false);
        if (engine::Node* light = background_->getChildByTag(kChosenTab)) light->setVisible(false);
    }
    // From here on the bag's signal drives the effect through onBagFull, with no polling.
    BackpackMager::getInstance()->news.bagFullChanged.connect(this, &systemUiLayer::onBagFull);
    if (auto* caption = child<HtmlLabel>(kCaption))
        caption->setString(StringMgr::getInstance().getString(kTextCaption));
}

// Moves the single light sprite onto the tab that belongs to the screen with this tag.
void systemUiLayer::lightTab(int tag) {
    engine::Node* light = background_ ? background_->getChildByTag(kChosenTab) : nullptr;
    engine::Node* menu = background_ ? background_->getChildByTag(kMenu) : nullptr;
    if (!light || !menu) return;
    // Hidden first, so a screen that has no entry in the table leaves no tab lit.
    light->setVisible(false);
    for (auto [screen, item] : kTabOfScreen) {
        engine::Node* tab = menu->getChildByTag(item);
        if (screen != tag || !tab) continue;
        light->setPosition(tab->position());
        light->setVisible(true);
    }
}

void systemUiLayer::onBagFull(bool full) { systemUi::showBagEff(full); }

// Makes the screen with this tag the main one. Tag 0 is ignored, and so is the current screen
// while it is still open.
void systemUiLayer::openUI(int tag) {
    UiMger& screens = UiMger::getInstance();
    // A page that closed itself (its own close button) opens again from its tab.
    if (tag == 0 || (tag == curTab_ && screens.isopenui(tag))) return;
    // The old screen closes while curTab_ still names it; the new tag is stored only afterwards.
    // At the first call curTab_ is -1 and there is nothing to close.
    if (curTab_ != -1) screens.closeui(curTab_);
    curTab_ = tag;
    // The facade keeps its own copy for getCurUI, so both must change together, and before the new
    // screen opens, in case it asks which tab is current.
    if (systemUi* ui = facade()) ui->curTab_ = tag;
    screens.openui(tag);
    lightTab(tag);
    // Looked up after openui, and null is allowed for, so a screen that did not open is passed
    // over.
    if (UiInterface* opened = screens.getUI(tag)) opened->setType(1);

    engine::Node* statusBar = screens.getUInode(kTagMainUi);
    // These three pages push the status bar aside and return early; any other page brings it back
    // at the end of this function.
    if (tag == kTagRoleEquipUi || tag == kTagSkillUi || tag == kTagMercenaryUi) {
        if (statusBar) statusBar->setPosition(kParkedX, statusBar->position().y);
        return;
    }
    if (tag == kTagFightingUi) {
        // The world's own first switch to the battle screen plays no music.
        if (firstBattleTab_) {
            // Uses up the flag: the next switch to the battle screen takes the other branch.
            firstBattleTab_ = false;
        } else {
            AudioPlayer::getSigletonPtr()->playerMusic(kBattleMusic, true);
        }
    }
    // Undoes the parking; only x changes, and y stays as it was.
    if (statusBar) statusBar->setPosition(screens.screenOffset().width * 0.5f, statusBar->position().y);
}

engine::Rect systemUiLayer::itemWinRect(int item) const {
    // An empty rectangle is the answer at each missing step: no background, no menu, no such item.
    if (!background_) return {};
    engine::Node* menu = background_->getChildByTag(kMenu);
    engine::Node* node = menu ? menu->getChildByTag(item) : nullptr;
    if (!node) return {};
    // The item's own origin is converted to world space, so the position already includes the
    // offsets of the menu, the background and the bar. The size is the item's unscaled content
    // size.
    return {node->convertToWorldSpace({0, 0}), node->contentSize()};
}

// The hub's tab. The screen is opened before anything else because the guide steps below ask
// roleUi for positions of its controls.
void systemUiLayer::onMainHomeBtn(engine::Node*) {
    openUI(kTagRoleUi);
    // The lists are requested again on each tap, even when the hub is already the open screen and
    // openUI returned at once.
    MailStore::getInstance().sendGetMailList();
    friendMger::getInstance()->sendAccFriendList();
    GiftMgr::getInstance()->sendGetAllGift();
    DFLevel::getInstance()->sendDFLevel();
    // The attribute counts in hundredths: 5525 is handed on as 55.25. The cast comes before the
    // division, which would otherwise drop the fraction.
    mainUi::setShengLv(float(roleMger::getInstance()->getAtrr(kAttrWinRate)) / 100);
    playTab(kHomeMusic);
    // The tutorial's steps that lead back home point at the hub next.
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // Each waiting step has its own follow-up, and other steps are left untouched, so a tap on
    // this tab never disturbs a tutorial that is busy elsewhere.
    switch (guide->getType()) {
        case kGuideRoleBtn4:
            guide->show(roleUi::getlpRolePos(), kGuideHero4);
            break;
        case kGuideRoleBtn5:
            roleUi::showGuide(kGuildGate);
            break;
        case kGuideRoleBtn3:
            guide->show(roleUi::getLiBaoBtnPos(), kGuideGiftBtn);
            break;
        case kGuideRoleBtn:
            guide->show(roleUi::getlpRolePos(), kGuideHero2);
            break;
        case kGuideRoleBtn2:
            guide->show(roleUi::getlpRolePos(), kGuideHero3);
            break;
        case kGuideRoleBtn6:
            roleUi::showGuide(kArenaGate);
            break;
        case kGuideRoleBtn7:
            roleUi::showGuide(kSmeltingGate);
            break;
        default:
            break;
    }
}

// The battle tab. Most tutorial steps that wait for it go on to the map button, each with a
// different next step, so the guide knows which round it is in.
void systemUiLayer::onAttackBtn(engine::Node*) {
    openUI(kTagFightingUi);
    playTab(kBattleMusic);
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    roleMger* role = roleMger::getInstance();
    switch (guide->getType()) {
        case kGuideNone:
            // A hero that has not fought yet is shown the maps even without the first steps.
            if (role->getAtrr(kAttrMaxMapIndex) == 0 && !guide->isFinish(kStageAttack) &&
                role->getAtrr(kAttrLevel) < kMapGuideBelowLevel)
                guide->show(FightingUi::getMapBtnWinPos(), kGuideMapBtn);
            // Breaks even when the hero does not qualify; with no step going, nothing is shown
            // then.
            break;
        case kGuideAttack:
            guide->show(FightingUi::getMapBtnWinPos(), kGuideMapBtn);
            break;
        case kGuideAttack2:
            // After the class transfer the card step has no control to point at yet.
            guide->hide();
            // The step is set by hand because nothing is shown here that would carry it.
            guide->setType(kGuideCards);
            break;
        case kGuideAttack3:
            guide->show(FightingUi::getMapBtnWinPos(), kGuideMapBtn2);
            break;
        case kGuideAttack4:
            guide->show(FightingUi::getMapBtnWinPos(), kGuideMapBtn3);
            break;
        case kGuideNoScreen47:
            guide->show(FightingUi::getMapBtnWinPos(), kGuideMapBtn4);
            break;
        // The one step here that points at another control than the map button.
        case kGuideAttack5:
            guide->show(FightingUi::getKuaiSuBtnPos(), kGuideFastCombat);
            break;
        default:
            break;
    }
}

void systemUiLayer::onPackageBtn(engine::Node*) {
    openUI(kTagBackpackUi);
    playTab(kHomeMusic);
}

void systemUiLayer::onSkillBtn(engine::Node*) {
    openUI(kTagSkillUi);
    playTab(kHomeMusic);
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // Both tests read the type afresh. The first show() may change the step, so the order matters
    // if these steps are ever made to follow each other.
    if (guide->getType() == kGuideSkillBtn) guide->show(skillui::getZhuanBtnWinPosL(), kGuideTransferL);
    if (guide->getType() == kGuideSkillBtn2) guide->show(skillui::getBrushBtnRect(), kGuideSkillBrush);
}

void systemUiLayer::onFriendBtn(engine::Node*) {
    openUI(kTagFriendUi);
    friendMger::getInstance()->sendFriendList();
    // Opening the page counts as having seen the messages, so the badge goes out at once, without
    // waiting for the reply.
    systemUi::showFriendMsgEffe(false);
    playTab(kHomeMusic);
}

void systemUiLayer::onMallBtn(engine::Node*) {
    // An open mall is neither asked again nor played again; only the tutorial's hand-off below still runs.
    if (!UiMger::getInstance().isopenui(kTagMallUi)) {
        openUI(kTagMallUi);
        BackpackMager::getInstance()->sendGetMallArr();
        playTab(kHomeMusic);
    }
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // Runs after the mall has been opened, since the position is asked of the mall's own card
    // button.
    if (guide->getType() == kGuideMallBtn) guide->show(MallUi::getCardBtnPos(), kGuideCardDraw);
}

// Adds a line. An empty queue means nothing is scrolling, so the line starts at once; otherwise it
// waits its turn.
void systemUiLayer::pushStr(const std::string& text, int colour) {
    if (queue_.empty()) moveStr(text, colour);
    // The line is queued even when it was just started: the front entry marks the strip as busy,
    // and onRunMoveStr removes it at the end of the scroll.
    queue_.emplace_back(colour, text);
}

void systemUiLayer::moveStr(const std::string& text, int colour) {
    if (!strip_) return;
    // Drops a scroll still running, so that two moves never pull at the label and the old one's
    // end does not advance the queue.
    strip_->stopAllActions();
    strip_->setString(text);
    strip_->setColor(colourOf(colour));
    // The callback outlives this call, so it holds a watch rather than a bare pointer and does
    // nothing once the layer is gone.
    engine::Watch<systemUiLayer> watch(this);
    scrollAcross(*strip_, [watch] {
        if (systemUiLayer* layer = watch.get()) layer->onRunMoveStr();
    });
}

// Ends one line and starts the next. With A and B queued, A is removed and B starts but stays at
// the front until its own scroll is over.
void systemUiLayer::onRunMoveStr() {
    if (!queue_.empty()) queue_.pop_front();
    if (!queue_.empty()) moveStr(queue_.front().second, queue_.front().first);
}

// ---- the strip over any scene

SystemStr* SystemStr::instance() {
    static std::unique_ptr<SystemStr> strip(new SystemStr());
    return strip.get();
}

SystemStr::SystemStr() : label_(HtmlLabel::create()) {
    // Anchored at the middle of its left edge, so x equal to the window's width puts the whole
    // label outside, as scrollAcross expects.
    label_->setAnchorPoint({0, 0.5f});
    label_->setFontSize(kSceneStripFontSize);
}

void SystemStr::pushStr(const std::string& text, int colour) {
    if (queue_.empty()) moveStr(text, colour);
    queue_.emplace_back(colour, text);
}

void SystemStr::moveStr(const std::string& text, int colour) {
    label_->stopAllActions();
    // The label may still hang in a scene shown earlier; a node has one parent, so it is taken out
    // before it joins the current scene.
    label_->removeFromParent(false);
    if (engine::Node* scene = UiMger::getInstance().getCurScene()) scene->addChild(label_, kSceneStripZ);
    label_->setString(text);
    engine::Size window = engine::Director::instance().winSize();
    label_->setPosition(window.width, window.height * kSceneStripHeight);
    label_->setColor(colourOf(colour));
    // A bare this is enough here: the strip is a static object that stays until the process ends.
    scrollAcross(*label_, [this] { onRunMoveStr(); });
}

void SystemStr::onRunMoveStr() {
    if (!queue_.empty()) queue_.pop_front();
    if (!queue_.empty()) {
        moveStr(queue_.front().second, queue_.front().first);
    } else {
        // With the queue empty the label leaves the scene; the Ref member keeps it alive for the
        // next line.
        label_->removeFromParent(false);
    }
}

void SystemStr::update(float dt) {
    countdown_ -= dt;
    if (countdown_ <= 0) {
        // Restarted from the full period, so a long frame brings one call and not several to catch
        // up.
        countdown_ = kLanternPeriod;
        onGetLantern();
    }
}
