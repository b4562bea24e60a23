/*
 * Draws the battle screen and takes its button presses. The battle manager calls a registered
 * view, the view calls static facade functions, and these look up the open layer and pass the call
 * on, dropping it when there is no layer. The layer holds the log, countdown, banners, map details
 * and one icon per fighter, and its buttons lead to other screens or send requests through the
 * managers. Fighter updates work only after setData has built the icons, because they find their
 * target by side and position among them.
 */
#include "battle/FightingUi.h"

#include "battle/BattleCommands.h"
#include "battle/BattleHooks.h"
#include "battle/FastCombatRules.h"
#include "battle/FightingMger.h"
#include "battle/HitSound.h"
#include "battle/MapMger.h"
#include "battle/MapUi.h"
#include "battle/RoleIconUi.h"
#include "foundation/AudioPlayer.h"
#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/RoleMger.h"
#include "shell/jniManager.h"
#include "ui/ClippingNode.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxEx.h"
#include "ui/MsgBoxUi.h"
#include "ui/NewPlayerGuide.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"
#include "ui/anim/AnimationPlayer.h"

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"

#include <cstdlib>

namespace {

// Tags of the layer's direct children. The layout has to use the same numbers, since the code
// finds the nodes by tag alone and skips whatever it does not find.
enum Child {
    kBackground = 0,
    kMapName = 1,
    kLogBox = 2,
    kCountdown = 3,
    kOrnament = 4,
    kBackdrop = 5,
    kBadge = 6,
    kButtonBar = 7,
    kMedals = 8,
    kNextMap = 9,
};
// Tags beneath the button bar, searched for with ui::findByTag rather than as children of the
// layer.
enum BarChild { kMapButton = 0, kFastButton = 1 };
// Tags 0 to 3 in the medal group are the medals, addressed by loop index, so the label takes the
// next number. Adding a medal means moving this tag as well.
enum MedalChild { kMedalBonusLabel = 4 };
constexpr int kMedalCount = 4;
constexpr float kMedalGap = 40;
// Percentage each medal adds, by medal index. Medals 0 and 2 together give 30 + 30 = 60.
constexpr int kMedalBonus[kMedalCount] = {30, 40, 30, 20};

constexpr int kMenuPriority = -1;
constexpr int kLayerPriority = 0;
// The inset is the total width taken from the log label; half of it becomes the left offset, which
// leaves 4 on each side.
constexpr float kLogMargin = 3, kLogInset = 8;
constexpr short kLogSpacing = 6;
// Fighter icons are added at kFrontZ - 1, so the order from back to front is fighters, countdown
// group, banner, flash.
constexpr int kFrontZ = 2, kBannerZ = 3, kFlashZ = 100;
// A banner starts at 1.2 times its size, shrinks to 1 over 0.14 and stays for 0.56, so it lives
// for 0.7 in all.
constexpr float kBannerScale = 1.2f, kBannerGrow = 0.14f, kBannerStay = 0.56f;
constexpr float kOrnamentLow = 0.9f, kOrnamentDown = 0.7f, kOrnamentUp = 0.8f;

constexpr int kLanguageEnglish = 2;
constexpr int kSmallNameSize = 14;

// Icon layout: fighters hang from the top of the design area.
constexpr float kDesignTop = 850;
constexpr float kRowDrop = 70;  // our other fighters and the arena's sit this far below the top
constexpr float kRowStart = 3, kRowGap = 10;
// Range of frame height divided by width that gets the extra lift in setData. A 640 by 960 frame
// gives 1.5 and still counts, as both ends are included.
constexpr float kShortRatioMin = 1.45f, kShortRatioMax = 1.5f, kShortLift = 80;
// The alive and dead values are passed as a pair to setmScale; enemies outside the arena use one
// scale for both.
constexpr float kHeroAlive = 0.7f, kHeroDead = 1.1f, kOtherAlive = 0.7f, kOtherDead = 1.0f, kEnemyScale = 1.05f;

constexpr int kBossTicket = 1100003;
constexpr int kBossDaresUsedUp = 3;
constexpr int kPlotSweep = 2;
constexpr int kDiamonds = 2;  // isRequire's currency code

constexpr int kTextBattleBegins = 100139, kTextVictory = 100140;
constexpr int kTextMedalBonus = 1073;  // uitext, one %d
constexpr int kTextNoTicket = 100292, kTextUseTicketTitle = 100293, kTextUseTicket = 30116;
constexpr int kTextFastTitle = 100180, kTextFastMessage = 30019, kTextNoFastLeft = 30024;

constexpr const char* kFrameBegins = "FightingUi_att_ok";
constexpr const char* kFrameVictory = "FightingUi_VictoryInBattle";
constexpr const char* kFrameBoss = "FightingUi_attVsBOSS";
constexpr const char* kFrameArena = "FightingUi_img_202";
constexpr const char* kSoundDemon = "UISound/emoef";

std::string text(int id) { return StringMgr::getInstance().getString(id); }
int attr(roleArrT index) { return roleMger::getInstance()->getAtrr(index); }

// Looked up again on each call instead of being cached, so no pointer can outlive the screen.
// Callers have to test the result for null.
FightingUiLayer* layer() { return UiMger::getInstance().getUiNode<FightingUiLayer>(kTagFightingUi); }
// Asked in addition to layer() where a sound or effect should start only while the screen is open.
bool screenOpen() { return UiMger::getInstance().isopenui(kTagFightingUi); }

// Walks the whole subtree, because menus can sit at any depth. Other nodes keep their priority but
// are still searched for menus below them.
void setMenuPriority(engine::Node* node, int priority) {
    for (const auto& childNode : node->children()) {
        if (childNode->is<engine::Menu>()) childNode->setTouchPriority(priority);
        setMenuPriority(childNode.get(), priority);
    }
}

// Rectangle whose origin is the node's own (0, 0) converted to world space. A null node gives an
// empty rectangle, so callers need no check of their own.
engine::Rect winRect(engine::Node* node) {
    return node ? engine::Rect{node->convertToWorldSpace({0, 0}), node->contentSize()} : engine::Rect{};
}

}  // namespace

// ---- the battle manager's view of the screen

class FightingUi::View : public battle::BattleView {
public:
    // The overrides here name FightingUi explicitly. Without the qualifier the call would find the
    // override itself and recurse without end.
    void showChallengeType(int mode) override { FightingUi::showChallengeType(mode); }
    void setMapName(int mapId) override { FightingUi::setMapName(mapId); }
    void playHitSound(int actorId) override { FightingUi::playHitSound(actorId); }
    void setDoc(const std::string& doc) override { FightingUi::setDoc(doc); }
    void setLoginTime(int seconds, bool visible) override { FightingUi::setLoginTime(seconds, visible); }
    void showBattle(bool show) override { FightingUi::showBattle(show); }
    void showBattleBegins() override { FightingUi::showBattleBegins(); }
    void showVictory() override { FightingUi::showVictory(); }
    void setData(const std::vector<Character>& ours, const std::vector<Character>& enemies, int type) override {
        FightingUi::setData(ours, enemies, type);
    }
    void addAttrSkill(bool knockBack, int side, int position, int skillId, int effect, int name, int style, int value,
                      int buff) override {
        FightingUi::addAttrSkill(knockBack, side, position, skillId, effect, name, style, value, buff);
    }
    void setMP(int side, int position, int mp) override { FightingUi::setMP(side, position, mp); }
    void setHP(int side, int position, int hp) override { FightingUi::setHP(side, position, hp); }
    void setBuff(int side, int position, const std::vector<process::BUFF>& buffs, bool keep) override {
        FightingUi::setBuff(side, position, buffs, keep);
    }
    void runTriggerSkill(int side, int position, int code, bool showName) override {
        FightingUi::runTriggerSkill(side, position, code, showName);
    }
    void runSkillName(int side, int position, int skillId) override {
        FightingUi::runSkillName(side, position, skillId);
    }
    void runSkillEffe(int side, int position, int skillId) override {
        FightingUi::runSkillEffe(side, position, skillId);
    }
    void AreAttack(int side, int position, int style, int value, int buff) override {
        FightingUi::AreAttack(side, position, style, value, buff);
    }
};

// ---- facade

FightingUi::FightingUi() : view_(std::make_unique<View>()) {
    setType(1);
    // The battle code receives a bare pointer while view_ keeps ownership, which is why the
    // destructor has to withdraw it.
    battle::setView(view_.get());
}

// The body runs before the members are destroyed, so the pointer is withdrawn while the view still
// exists.
FightingUi::~FightingUi() { battle::setView(nullptr); }

engine::Ref<engine::Node> FightingUi::openUi() {
    // The loaders tie class names used in the layout to the C++ classes that are to be created for
    // them. A new custom class in the layout needs its entry here.
    return UiMger::getInstance().readUiFromCCBI("FightingUi",
                                                {{"FightingUiLayer", zunoLoader<FightingUiLayer>::loader()},
                                                 {"ClippingNode", ClippingNode::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()}},
                                                sheets());
}

void FightingUi::setDoc(const std::string& doc) {
    if (FightingUiLayer* l = layer()) l->setDoc(doc);
}
void FightingUi::setLoginTime(int seconds, bool visible) {
    if (FightingUiLayer* l = layer()) l->setLoginTime(seconds, visible);
}
void FightingUi::showBattleBegins() {
    if (FightingUiLayer* l = layer()) l->showBanner(kFrameBegins, kTextBattleBegins);
}
void FightingUi::showVictory() {
    if (FightingUiLayer* l = layer()) l->showBanner(kFrameVictory, kTextVictory);
}
void FightingUi::showBattle(bool show) {
    if (FightingUiLayer* l = layer()) l->showBattle(show);
}
void FightingUi::setData(const std::vector<Character>& ours, const std::vector<Character>& enemies, int type) {
    if (FightingUiLayer* l = layer()) l->setData(ours, enemies, type);
}
void FightingUi::showChallengeType(int mode) {
    if (FightingUiLayer* l = layer()) l->showChallengeType(mode);
}
void FightingUi::setMapName(int mapId) {
    if (FightingUiLayer* l = layer()) l->setMapName(mapId);
}
void FightingUi::setMapIcon(int mapId) {
    if (FightingUiLayer* l = layer()) l->setMapIcon(mapId);
}
void FightingUi::hideNextBtn() {
    if (FightingUiLayer* l = layer()) l->hideNextBtn();
}
void FightingUi::force() {
    if (FightingUiLayer* l = layer()) l->force();
}
// Closing works even without a battle layer, so a chat screen left open can still be dismissed.
// Opening needs the layer, because its buttons and log have to make room.
void FightingUi::showChatUi(bool show) {
    if (FightingUiLayer* l = layer()) {
        l->showChatUi(show);
    } else if (!show) {
        UiMger::getInstance().closeui(kTagChatUi);
    }
}
engine::Rect FightingUi::getMapBtnWinPos() {
    FightingUiLayer* l = layer();
    if (!l) return {};
    // An open chat has pushed the button bar sideways by the frame width. Closing it first puts
    // the bar back at x 0, so the rectangle returned is where the player sees the button.
    if (UiMger::getInstance().isopenui(kTagChatUi)) l->showChatUi(false);
    return l->buttonWinRect(kMapButton);
}
engine::Rect FightingUi::getKuaiSuBtnPos() {
    FightingUiLayer* l = layer();
    return l ? l->buttonWinRect(kFastButton) : engine::Rect{};
}

void FightingUi::setMP(int side, int position, int mp) {
    if (FightingUiLayer* l = layer()) l->setMP(side, position, mp);
}
void FightingUi::setHP(int side, int position, int hp) {
    if (FightingUiLayer* l = layer()) l->setHP(side, position, hp);
}
// The icon calls from here on share one pattern: no layer, or no icon at that side and position,
// means the call is dropped. Effects for a fighter who is not on display are therefore harmless to
// send.
void FightingUi::AreAttack(int side, int position, int style, int value, int buff) {
    FightingUiLayer* l = layer();
    if (roleIconUi* icon = l ? l->getCharacter(side, position) : nullptr) icon->AreAttack(style, value, buff);
}
void FightingUi::runSkillName(int side, int position, int skillId) {
    FightingUiLayer* l = layer();
    if (roleIconUi* icon = l ? l->getCharacter(side, position) : nullptr) icon->runSkillName(skillId);
}
void FightingUi::runSkillEffe(int side, int position, int skillId) {
    FightingUiLayer* l = layer();
    // Checked on top of the layer lookup, so the effect is not started while the screen is closed.
    if (!screenOpen()) return;
    if (roleIconUi* icon = l ? l->getCharacter(side, position) : nullptr) icon->runSkillEffe(skillId);
}
// Side and position only select the icon; the remaining values are handed to it unchanged.
void FightingUi::addAttrSkill(bool knockBack, int side, int position, int skillId, int effectSkillId, int nameSkillId,
                              int numberStyle, int numberValue, int buff) {
    FightingUiLayer* l = layer();
    if (roleIconUi* icon = l ? l->getCharacter(side, position) : nullptr)
        icon->addAttrSkill(knockBack, skillId, effectSkillId, nameSkillId, numberStyle, numberValue, buff);
}
void FightingUi::runTriggerSkill(int side, int position, int code, bool showName) {
    FightingUiLayer* l = layer();
    if (roleIconUi* icon = l ? l->getCharacter(side, position) : nullptr) icon->runTriggerSkill(code, showName);
}
void FightingUi::setBuff(int side, int position, const std::vector<process::BUFF>& buffs, bool keepOpacity) {
    FightingUiLayer* l = layer();
    if (roleIconUi* icon = l ? l->getCharacter(side, position) : nullptr) icon->setBuff(buffs, keepOpacity);
}

void FightingUi::playHitSound(int actorId) {
    if (!screenOpen()) return;
    // The random number lets hitSound choose among sounds for the actor. An empty result means
    // that nothing is played.
    const std::string sound = battle::hitSound(actorId, static_cast<long>(lrand48()));
    if (!sound.empty()) AudioPlayer::getSigletonPtr()->playerEffect(sound, -1, false);
}

// ---- layer

void FightingUiLayer::onLoaded() {
    // Covers the menus that came with the layout; a menu added later would keep its own priority.
    setMenuPriority(this, kMenuPriority);
    // These strings are the handler names that the layout's buttons refer to, so renaming a method
    // does not require changing the string, but changing the string cuts the button off.
    onSelector("onCutoverMapBtn", &FightingUiLayer::onCutoverMapBtn);
    onSelector("onFastCombatBtn", &FightingUiLayer::onFastCombatBtn);
    onSelector("onCombatSetBtn", &FightingUiLayer::onCombatSetBtn);
    onSelector("onCombatStatisticsBtn", &FightingUiLayer::onCombatStatisticsBtn);

    if (engine::Node* box = child(kLogBox)) {
        auto log = engine::make<HtmlLabel>();
        log->setDefaultSpacing(kLogSpacing);
        logLabel_ = log;
        // Narrower than the box by the inset. In a box 300 wide the label is 292 wide and starts
        // at x 4.
        logLabel_->setPreferredSize({box->contentSize().width - kLogInset, box->contentSize().height});
        logLabel_->setInnerMargin(kLogMargin);
        // Anchored at the lower left, because setDoc works out the label's y as the distance of
        // its bottom edge from the bottom of the box.
        logLabel_->setAnchorPoint({0, 0});
        logLabel_->setPosition(kLogInset / 2, 0);
        // A long log keeps its newest lines at the bottom of the page; the older ones are cut at its top edge
        // instead of running over the fighters.
        engine::Ref<ClippingNode> page = ClippingNode::create();
        page->setContentSize(box->contentSize());
        page->addChild(logLabel_);
        box->addChild(page);
    }
    if (engine::Node* ornament = child(kOrnament)) {
        // Shrinks to 0.9 over 0.7 and returns to 1 over 0.8, then starts again; it keeps running
        // while the ornament is hidden.
        ornament->runAction(engine::repeatForever(
            engine::sequence(engine::scaleTo(kOrnamentDown, kOrnamentLow), engine::scaleTo(kOrnamentUp, 1.0f))));
    }
    // Starts with the countdown and its ornament hidden until the battle manager sends a time.
    setLoginTime(0, false);
    // The plain map mode has no badge, so this hides the one from the layout.
    showChallengeType(kModeMap);
    const int map = MapMger::getInstance()->getCurMapId();
    setMapName(map);
    setMapIcon(map);
    if (engine::Node* backdrop = child(kBackdrop)) {
        const engine::Vec2 at = backdrop->position();
        // Moves the backdrop by half of the screen offset, the same amount that setData starts
        // from when it places the fighters.
        backdrop->setPosition(at.x, at.y + UiMger::getInstance().screenOffset().height / 2);
    }
    // The countdown last, so that it draws over its ring.
    for (int tag : {kOrnament, kBackdrop, kBadge, kCountdown}) {
        if (engine::Node* node = child(tag)) node->setZOrder(kFrontZ);
    }
    onTap(kNextMap, &FightingUiLayer::onNextbtn);
    hideNextBtn();
    // Fills in the log text the manager already holds. This has to follow the creation of
    // logLabel_, since setDoc returns early without it.
    setDoc(FightingMger::getInstance()->getDoc());
}

void FightingUiLayer::onEnter() {
    // The base class enters first and leaves last, so the touch handler exists only while the base
    // screen is entered.
    ui::Screen<FightingUiLayer>::onEnter();
    setTouchHandler(
        kLayerPriority, true,
        engine::TouchHandler{[this](engine::Touch& t) { return touchBegan(t); }, nullptr, nullptr, nullptr});
}

void FightingUiLayer::onExit() {
    clearTouchHandler();
    ui::Screen<FightingUiLayer>::onExit();
}

// Claims touches that land on the layer's content and lets the others pass. The remaining handler
// slots are null, so nothing follows from a claimed touch here.
bool FightingUiLayer::touchBegan(engine::Touch& touch) { return UiTools::isTouchOnNodeContent(this, touch, false); }

void FightingUiLayer::setDoc(const std::string& doc) {
    engine::Node* box = child(kLogBox);
    // The label exists only if the layout had a log box, so both are tested before any text is
    // set.
    if (!logLabel_ || !box) return;
    logLabel_->setMarkup(doc);
    const float boxHeight = box->contentSize().height;
    const float height = logLabel_->contentSize().height;
    // The height is read after the markup is set, as it depends on the text. In a box 200 high, a
    // text of 120 is put at y 80 and so begins at the top edge; a text of 260 is put at y 0, which
    // shows its last 200 and clips the first 60.
    logLabel_->setPosition(logLabel_->position().x, height < boxHeight ? boxHeight - height : 0);
}

// The ornament follows the countdown's visibility. The number is written even when hidden, so it
// is already right when the label is shown.
void FightingUiLayer::setLoginTime(int seconds, bool visible) {
    auto* countdown = dynamic_cast<engine::BitmapLabel*>(getChildByTag(kCountdown));
    if (!countdown) return;
    countdown->setString(std::to_string(seconds));
    countdown->setVisible(visible);
    if (engine::Node* ornament = getChildByTag(kOrnament)) ornament->setVisible(visible);
}

void FightingUiLayer::showBanner(const std::string& frameName, int caption) {
    engine::SpriteFrame* frame = engine::FrameCache::instance().get(frameName);
    engine::Node* at = getChildByTag(kCountdown);
    // The countdown serves as the banner's anchor point, so without it, or without the picture, no
    // banner appears.
    if (!frame || !at) return;
    auto banner = engine::Sprite::createWithFrame(frame);
    banner->setPosition(at->position());
    banner->setScale(kBannerScale);
    const std::string words = text(caption);
    // An empty caption leaves just the picture. The label is a child of the banner, so it scales
    // and disappears with it.
    if (!words.empty()) {
        auto label = HtmlLabel::create();
        label->setMarkup(UiTools::getHLStr(words, 16, "3a2a10"));
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(banner->contentSize().width / 2, banner->contentSize().height / 2);
        banner->addChild(label);
    }
    // The banner removes itself at the end and nobody keeps a pointer to it. Two banners shown in
    // quick succession run independently and overlap.
    banner->runAction(
        engine::sequence(engine::scaleTo(kBannerGrow, 1.0f), engine::delay(kBannerStay), engine::removeSelf()));
    addChild(banner, kBannerZ);
}

void FightingUiLayer::showBattle(bool show) {
    if (engine::Node* backdrop = getChildByTag(kBackdrop)) backdrop->setVisible(show);
}

void FightingUiLayer::showChallengeType(int mode) {
    auto* badge = dynamic_cast<engine::Sprite*>(getChildByTag(kBadge));
    if (!badge) return;
    // Boss, bull and dungeon battles share one picture and the arena has its own. Any other mode
    // yields null, which hides the badge.
    const char* frameName = mode == kModeBoss || mode == kModeBull || mode == kModeDungeon ? kFrameBoss
                            : mode == kModeArena                                           ? kFrameArena
                                                                                           : nullptr;
    if (!frameName) {
        badge->setVisible(false);
        return;
    }
    // If the picture is not in the cache, the badge keeps the frame it had and is still shown.
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(frameName)) badge->setFrame(frame);
    badge->setVisible(true);
}

void FightingUiLayer::setMapName(int mapId) {
    auto* name = dynamic_cast<HtmlLabel*>(getChildByTag(kMapName));
    if (name) {
        // English names are set in the smaller size. The size is changed before the text is
        // assigned.
        if (jniManager::getLanguage() == kLanguageEnglish) name->setFontSize(kSmallNameSize);
        UiTools::setLableStr(name, MapMger::getInstance()->getMapInfo(mapId).name);
    }
    engine::Node* group = getChildByTag(kMedals);
    if (!group) return;
    bool shown[kMedalCount] = {};
    // The medal query counts maps from 0 while map ids here count from 1, hence the subtraction.
    // The four flags are filled in by the call.
    FightingMger::getInstance()->getXunzhang(mapId - 1, shown[0], shown[1], shown[2], shown[3]);
    // A first pass counts the medals, because the position of the first one depends on how many
    // will be shown.
    int bonus = 0, visible = 0;
    for (int i = 0; i < kMedalCount; ++i) {
        if (shown[i]) {
            bonus += kMedalBonus[i];
            ++visible;
        }
    }
    int placed = 0;
    for (int i = 0; i < kMedalCount; ++i) {
        engine::Node* medal = group->getChildByTag(i);
        if (!medal) continue;
        medal->setVisible(shown[i]);
        // Lines the shown medals up so that the last one sits at x 0 and the others extend to the
        // left, without gaps for hidden ones. With three shown the positions are -80, -40 and 0.
        if (shown[i]) medal->setPosition(-kMedalGap * static_cast<float>(visible - 1 - placed++), medal->position().y);
    }
    if (bonus > 0) {
        // The percent sign is appended after formatting, so the text itself needs only its %d.
        UiTools::setLableStr(group->getChildByTag(kMedalBonusLabel),
                             FormatStr(StringMgr::getInstance().getString2(kTextMedalBonus), bonus) + "%");
    }
    // Without any bonus the whole group goes, including the label, whose old text is left as it
    // was.
    group->setVisible(bonus > 0);
}

void FightingUiLayer::setMapIcon(int mapId) {
    auto* background = dynamic_cast<engine::Sprite*>(getChildByTag(kBackground));
    if (!background) return;
    const std::string& picture = MapMger::getInstance()->getMapInfo(mapId).bg;
    // A map without a picture keeps the background that is already there.
    if (picture.empty()) return;
    background->initWithFile(CFGReader::instance().get_profile_string("Art", "UI", "") + picture + ".jpg");
}

// Hides the button once the highest map reached is the last in the list. It never shows the button
// again, and an empty list changes nothing, which also keeps back() from being called on it.
void FightingUiLayer::hideNextBtn() {
    const std::vector<mapInfo>& maps = MapMger::getInstance()->getMapList();
    engine::Node* next = getChildByTag(kNextMap);
    if (next && !maps.empty() && maps.back().mapid == MapMger::getInstance()->getMaxMapId()) next->setVisible(false);
}

engine::Rect FightingUiLayer::buttonWinRect(int item) const {
    engine::Node* bar = getChildByTag(kButtonBar);
    return winRect(bar ? ui::findByTag(bar, item) : nullptr);
}

void FightingUiLayer::showChatUi(bool show) {
    UiMger& screens = UiMger::getInstance();
    // Without a chat screen to come back from, the strip would take the buttons away for good.
    if (show && !screens.getUI(kTagChatUi)) return;
    if (show) {
        screens.openui(kTagChatUi);
    } else {
        screens.closeui(kTagChatUi);
    }
    // The bar is moved out by a full frame width instead of being hidden, and returns to x 0. With
    // a frame 640 wide it goes to x 640.
    if (engine::Node* bar = getChildByTag(kButtonBar))
        bar->setPosition(show ? screens.getFrameSize().width : 0, bar->position().y);
    // The log gives way to the chat and comes back when the chat closes.
    if (engine::Node* box = getChildByTag(kLogBox)) box->setVisible(!show);
}

// ---- buttons

// The tutorial's pointers at the map rows (steps 4, 21, 44 and 48) come with the tutorial driver and the map screen.
void FightingUiLayer::onCutoverMapBtn(engine::Node*) {
    // Switching to a map screen that does not exist would leave the main area empty.
    if (!UiMger::getInstance().getUI(kTagMapUi)) return;
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // The step is read before the screens are switched, and the decisions below rely on that
    // value.
    const int step = guide->getType();
    UiMger::getInstance().OpenUiToMianUi(kTagMapUi);
    BackpackMager::getInstance()->sendPackEquip(kBagArticle, true);
    // The tutorial points at the map that its stage leads to.
    const int reached = attr(kAttrMaxMapIndex);
    // The first pointer needs both the matching step and a player who has reached no map yet; the
    // row positions are requested only after the map screen has been opened above.
    if (reached == 0 && step == kGuideMapBtn) {
        guide->show(MapUi::getMapItemWinPos(1), kGuideMapItem1);
    } else if (step == kGuideMapBtn2) {
        // This step points at row 2 only while the player has reached exactly map 1. For anyone
        // else the guide is closed, because the pointer would no longer match their progress.
        if (reached == 1) {
            guide->show(MapUi::getMapItemWinPos(2), kGuideMapItem2);
        } else {
            guide->hide();
        }
    } else if (step == kGuideMapBtn3) {
        guide->show(MapUi::getMapItemWinPos(3), kGuideMapItem3);
    } else if (step == kGuideMapBtn4) {
        guide->show(MapUi::getMapItemWinPos(4), kGuideMapItem4);
    }
}

void FightingUiLayer::onFastCombatBtn(engine::Node*) {
    const int done = CountMgr::getInstance()->getSpeCount(kCountFastCombats);
    const int vip = attr(kAttrVip);
    const int price = battle::fastCombatPrice(done);
    // The allowance depends on the VIP level, the price on the number already done. With an
    // allowance of 5 and 2 done, 3 remain.
    const int remaining = battle::fastCombatAllowance(vip) - done;
    // The text marks the price with Z, the VIP level with ** and the remainder with +. The
    // inserted values are plain integers and so cannot contain a marker that is replaced later.
    std::string message = UiTools::replaceStr(text(kTextFastMessage), "Z", price);
    message = UiTools::replaceStr(message, "**", vip);
    message = UiTools::replaceStr(message, "+", remaining);
    // Kept for onFast, which runs when the box is confirmed. The box opens even with none left;
    // the refusal comes only after OK.
    fastCombatLeft_ = remaining > 0;  // a negative remainder leaves none
    auto box = MsgBoxUi::create(text(kTextFastTitle), "", false);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (box && scene) {
        box->setMsg(message);
        box->setAlign(MsgBoxUi::kAlignLeft);
        box->okSignal.connect(this, &FightingUiLayer::onFast);
        scene->addChild(box, box->zOrder());
    }
    // Pressing the button is what this tutorial step asked for, so the guide closes whatever the
    // player answers.
    if (NewPlayerGuide::getInstance()->getType() == kGuideFastCombat) NewPlayerGuide::getInstance()->hide();
}

void FightingUiLayer::onFast() {
    if (!fastCombatLeft_) {
        TipUi::getInstance()->pushStr(text(kTextNoFastLeft));
        return;
    }
    // The price is worked out again on confirmation, as the count may have changed while the box
    // was open.
    const int price = battle::fastCombatPrice(CountMgr::getInstance()->getSpeCount(kCountFastCombats));
    // The request goes out only if the check against the player's diamonds succeeds.
    if (BackpackMager::getInstance()->isRequire(kBagEquip, kDiamonds, price))
        FightingMger::getInstance()->sendFastCombat();
}

void FightingUiLayer::onCombatSetBtn(engine::Node*) { showChatUi(true); }

void FightingUiLayer::onCombatStatisticsBtn(engine::Node*) { UiMger::getInstance().openui(kTagStatisticsUi); }

void FightingUiLayer::onNextbtn(SpriteButton*) {
    // As long as the count differs from 3 the boss choice opens directly. At 3 a further fight
    // costs a ticket, which needs the question below.
    if (CountMgr::getInstance()->getSpeCount(kCountBossDares) != kBossDaresUsedUp) {
        force();
        return;
    }
    const int tickets = BackpackMager::getInstance()->getItemNum(kBagArticle, kBossTicket);
    if (tickets == 0) {
        TipUi::getInstance()->pushStr(text(kTextNoTicket));
        return;
    }
    // The target is stored before the question appears, because onUseBoss sends only the ticket
    // and names no map.
    MapMger::getInstance()->setPendingBoss(MapMger::getInstance()->getMaxMapId(), 1);
    auto box =
        MsgBoxUi::create(text(kTextUseTicketTitle), UiTools::replaceStr(text(kTextUseTicket), "*", tickets), false);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return;
    // Connected before the box joins the scene, so it cannot be confirmed without a handler.
    box->okSignal.connect(this, &FightingUiLayer::onUseBoss);
    scene->addChild(box, box->zOrder());
}

void FightingUiLayer::onUseBoss() {
    BackpackMager* bag = BackpackMager::getInstance();
    // Looked up again instead of being remembered from onNextbtn, since the ticket may be gone by
    // the time the box is confirmed. In that case nothing is sent.
    s_item* ticket = bag->getItem(static_cast<unsigned>(kBossTicket), kBagArticle);
    if (!ticket) return;
    // The use-item reply calls MapMger::sendCache, which opens the boss choice.
    bag->sendUseItem(ticket->UserItemID, 0);
    bag->bossTicketPending = true;
}

// Offers the ways to take on the boss of the highest map reached. The number passed to showBtn and
// to connect is the same button index, so the two have to be kept in step: 0 for onSaoDang, 1 for
// onFight, 2 for onXuanSi.
void FightingUiLayer::force() {
    UiMger& screens = UiMger::getInstance();
    screens.openui(kTagMsgBoxEx);
    MsgBoxEx::showBtn(true, 1);
    MsgBoxEx::showBtn(true, 2);
    auto* box = screens.getUiNode<MsgBoxExLayer>(kTagMsgBoxEx);
    MapMger* maps = MapMger::getInstance();
    const std::vector<mapInfo>& list = maps->getMapList();
    // Button 0 is offered only to VIP players who have reached the last map of the list, by the
    // same comparison that hideNextBtn makes.
    if (box && attr(kAttrVip) > 0 && !list.empty() && list.back().mapid == maps->getMaxMapId()) {
        MsgBoxEx::showBtn(true, 0);
        box->connect(this, &FightingUiLayer::onSaoDang, 0);
    }
    if (box) {
        box->connect(this, &FightingUiLayer::onFight, 1);
        box->connect(this, &FightingUiLayer::onXuanSi, 2);
    }
    // The story is chosen by the player's map index attribute, whereas the fights use the highest
    // map id. The local copy keeps title and message from the same story.
    const _story story = maps->getStory(attr(kAttrMaxMapIndex));
    MsgBoxEx::setTitle(story.name);
    MsgBoxEx::setMsg(story.context);
}

void FightingUiLayer::onSaoDang() {
    // Builds one number from the map and the kind of fight. If kPlotPerMap were 10, map 7 would
    // give 7 * 10 + 2 = 72.
    FightingMger::getInstance()->sendSaodang(MapMger::getInstance()->getMaxMapId() * battle::kPlotPerMap + kPlotSweep);
}

void FightingUiLayer::onFight() {
    FightingMger::getInstance()->attBoss(static_cast<unsigned>(MapMger::getInstance()->getMaxMapId()), 0);
}

// Differs from onFight only in the last argument, 1 instead of 0.
void FightingUiLayer::onXuanSi() {
    FightingMger::getInstance()->attBoss(static_cast<unsigned>(MapMger::getInstance()->getMaxMapId()), 1);
}

// ---- fighters

void FightingUiLayer::setData(const std::vector<Character>& ours, const std::vector<Character>& enemies, int type) {
    // The layer owns the icons as children and the two lists hold bare pointers. The icons have to
    // be removed before the lists are cleared, or the old ones would stay on screen with nothing
    // left to find them by.
    for (roleIconUi* icon : ourIcons_) icon->removeFromParent(true);
    for (roleIconUi* icon : enemyIcons_) icon->removeFromParent(true);
    ourIcons_.clear();
    enemyIcons_.clear();

    UiMger& screens = UiMger::getInstance();
    float base = screens.screenOffset().height / 2;
    const engine::Size frame = screens.getFrameSize();
    // A frame without width gives ratio 0, which falls outside the range below and avoids the
    // division.
    const float ratio = frame.width > 0 ? frame.height / frame.width : 0;
    if (ratio >= kShortRatioMin && ratio <= kShortRatioMax && base < 0) {
        // Within the ratio range a negative offset is doubled and then lifted by 80: -60 becomes
        // -40. Elsewhere a negative offset stays as it is and a positive one becomes 0, so the
        // icons do not rise above the design top.
        base = 2 * base + kShortLift;
    } else if (base > 0) {
        base = 0;
    }
    const float width = engine::Director::instance().winSize().width;

    // The scales of the enemies of a battle other than the arena are set after their data: their first life bar
    // still shows the head at its own size.
    enum class Scales { kFirst, kAfterData };
    // Creates one icon and registers it with its side. The order matters: the scale is set before
    // or after the data as requested, and refIcon runs once the icon is in the layer and in the
    // list. The list's pointer stays valid because the layer holds a reference.
    auto place = [this](roleIconUi::roleIconType kind, const Character& fighter, engine::Vec2 at, float alive,
                        float dead, bool hideHp, std::vector<roleIconUi*>& side, Scales when = Scales::kFirst) {
        engine::Ref<roleIconUi> icon = roleIconUi::create(kind);
        if (when == Scales::kFirst) icon->setmScale(alive, dead);
        icon->setPosition(at);
        // setdata takes a reference that is not const, while the fighters arrive as const, hence
        // the cast.
        icon->setdata(const_cast<Character&>(fighter));
        if (when == Scales::kAfterData) icon->setmScale(alive, dead);
        icon->setPos(at);
        if (hideHp) icon->HideHpText();
        roleIconUi* raw = icon.get();
        addChild(icon, kFrontZ - 1);
        side.push_back(raw);
        raw->refIcon();
        return raw;
    };

    // Heroes start at the left edge and our other fighters form a row to the right, each placed by
    // the size of the one before. Icons 60 wide stand at x 3, 73 and 143.
    float heroDrop = base, rowX = kRowStart;
    for (const Character& fighter : ours) {
        if (fighter.kind == kFighterHero) {
            roleIconUi* icon =
                place(roleIconUi::kHero, fighter, {0, kDesignTop + heroDrop}, kHeroAlive, kHeroDead, false, ourIcons_);
            // In a dungeon several heroes are stacked downwards by icon height. In other modes
            // heroDrop does not change, so a hero keeps the top place.
            if (type == kModeDungeon) heroDrop -= icon->getsize().height;
        } else {
            roleIconUi* icon = place(roleIconUi::kOther, fighter, {rowX, kDesignTop + base - kRowDrop}, kOtherAlive,
                                     kOtherDead, true, ourIcons_);
            rowX += icon->getsize().width + kRowGap;
        }
    }
    if (type == kModeArena) {
        // The arena mirrors our side, with the row growing from the right edge to the left. At a
        // width of 640, icons 60 wide are placed at x 637 and 567.
        float x = width - kRowStart;
        for (const Character& fighter : enemies) {
            if (fighter.kind == kFighterHero) {
                place(roleIconUi::kEnemy, fighter, {width, kDesignTop + base}, kHeroAlive, kHeroDead, false,
                      enemyIcons_);
            } else {
                roleIconUi* icon = place(roleIconUi::kEnemyOther, fighter, {x, kDesignTop + base - kRowDrop},
                                         kOtherAlive, kOtherDead, true, enemyIcons_);
                x -= icon->getsize().width + kRowGap;
            }
        }
        return;
    }
    // Outside the arena the enemies form one column at the right edge whatever their kind. With
    // base 0 and icons 100 high they are placed at y 850, 750 and 650.
    float drop = 0;
    for (const Character& fighter : enemies) {
        roleIconUi* icon = place(roleIconUi::kEnemy, fighter, {width, kDesignTop + base - drop}, kEnemyScale,
                                 kEnemyScale, false, enemyIcons_, Scales::kAfterData);
        drop += icon->getsize().height;
    }
}

roleIconUi* FightingUiLayer::getCharacter(int side, int position) const {
    // Any other side number has no list and gives null.
    if (side != 0 && side != 1) return nullptr;
    for (roleIconUi* icon : side == 0 ? ourIcons_ : enemyIcons_) {
        // Compares the battle position kept by the icon, not its index in the list, so gaps and
        // the order of the fighters do not matter.
        if (icon->getPosition() == position) return icon;
    }
    return nullptr;
}

void FightingUiLayer::setHP(int side, int position, int hp) {
    // The maximum comes from the manager's record and the current value from the caller. Both the
    // record and the icon must exist, otherwise the bar stays as it is.
    Character* fighter = FightingMger::getInstance()->getCharacterData(side, position);
    roleIconUi* icon = getCharacter(side, position);
    if (fighter && icon) icon->setHp(hp, fighter->maxHp);
}

void FightingUiLayer::setMP(int side, int position, int mp) {
    Character* fighter = FightingMger::getInstance()->getCharacterData(side, position);
    roleIconUi* icon = getCharacter(side, position);
    if (fighter && icon) icon->setMp(mp, fighter->maxMp);
}

void FightingUiLayer::runTriggerSkill2(int side, int position, int code) {
    constexpr int kDemonForm = 58;
    constexpr float kFlashIn = 0.2f, kFlashStay = 1.0f;
    // One code alone has a full-field effect; the others end here.
    if (code != kDemonForm) return;
    if (engine::Node* field = getChildByTag(kBackground)) {
        const engine::Size size = field->contentSize();
        auto flash = engine::ColorLayer::create({0, 0, 0, 255}, size);
        // The field's position is its centre and the flash is placed by its lower left corner,
        // hence half the size is subtracted. A field of 640 by 400 at (320, 600) puts the flash at
        // (0, 400).
        flash->setPosition(field->position().x - size.width / 2, field->position().y - size.height / 2);
        // Starts invisible so that the fade-in has something to fade from. At the end it is
        // removed at once, without fading out.
        flash->setOpacity(0);
        flash->runAction(engine::sequence(engine::fadeIn(kFlashIn), engine::delay(kFlashStay), engine::removeSelf()));
        addChild(flash, kFlashZ);
    }
    // Runs at the flash's depth, so it is not covered by the layers below it. A fighter who is not
    // on display loses only this animation; the flash and the sound do not depend on the icon.
    if (roleIconUi* icon = getCharacter(side, position))
        AnimationPlayer::getInstance().runAnimInfo(this, "emo1", icon->getIconPos(), kFlashZ);
    if (screenOpen()) AudioPlayer::getSigletonPtr()->playerEffect(kSoundDemon, -1, false);
}
