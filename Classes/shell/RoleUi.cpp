/*
 * Splits the hub into a lasting facade and a layer that is rebuilt at each opening. The facade's
 * static calls look the layer up by tag and pass over it when it is not built; the reminder flags
 * and the chosen gate stay in the facade for the next layer to read. The layer fills itself in
 * onLoaded(), refreshes on signals from the role and the deployment queue, and offers each tap to
 * the carousel first and then to the hero. The gate table feeds both the pictures and the opening
 * test, so a gate's look and its behaviour come from one rule.
 */
#include "shell/RoleUi.h"

#include "foundation/AudioPlayer.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/RoleEquipUi.h"
#include "items/RoleMger.h"
#include "items/forge/MeltingUi.h"
#include "mercenaries/MQueue.h"
#include "shell/jniManager.h"
#include "shop/events/HuoDongMgr.h"
#include "social/FriendMger.h"
#include "social/arena/ArenaRules.h"
#include "social/arena/ArenaUi.h"
#include "social/guild/GuildMgr.h"
#include "social/mail/MailUi.h"
#include "ui/HtmlLabel.h"
#include "ui/NewPlayerGuide.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"

#include <cmath>

namespace {

// Tags of the layer's direct children, by which the code finds the nodes. Lookups that miss are
// skipped quietly, so a number that no longer fits the layout shows up as an update that does
// nothing. Slot n has the tag kFirstSlot - 1 + n, which makes slot 3 tag 9.
enum Child {
    kFirstSlot = 7,  // 7 to 10: mercenary slots 1 to 4
    kHero = 11,
    kCarouselBox = 12,
    kReminders = 13,
    kMessageBadges = 14,
    kHiddenA = 15,
    kHiddenB = 16,
    kServerTime = 17,
    kButtons = 18,
};
enum SlotChild { kSlotButton = 0, kSlotMark = 1 };
enum HeroChild { kHeroSprite = 0 };
enum ButtonItem { kGiftItem = 2 };
constexpr int kMessageBadgeCount = 4;
constexpr int kActivityBadge = 1;  // the activity centre's badge among the message badges
constexpr int kSlotCount = 4;
constexpr int kFirstMercenary = 30000;  // slot n holds general 30000 + n
constexpr int kCarouselZ = 100;
constexpr int kPriority = -1;
constexpr float kTapSlop = 10;
constexpr int kLanguageEnglish = 2;
constexpr int kTextLevelBefore = 100400, kTextLevelAfter = 100401;
constexpr int kTipFontSize = 16;
constexpr int kCaptionFontSize = 16;
constexpr char kTipColour[] = "ff0000";
constexpr char kTabSound[] = "UISound/UITAB";

// These values index kGates and are also the carousel's item numbers and the stored selection, so
// the enum, the table and the carousel must keep the same order.
enum Gate { kArena = 0, kSmelting = 1, kGuild = 2, kTeamBattles = 3, kBullTask = 4, kFishing = 5, kDungeons = 6 };
enum Threshold { kNone, kPower, kLevel };
// One gate's rule. The test chooses which role attribute is compared with the least value, and
// reaching that value is enough: a power of 1000 opens the arena, 999 does not. For kNone the
// least value is ignored.
struct GateRule {
    int screen;
    Threshold test;
    int least;
    const char* open;
    const char* locked;  // empty: the gate is always open
    int caption;         // uitext
};
constexpr int kGateCount = 7;
constexpr GateRule kGates[kGateCount] = {
    {kTagArenaUi, kPower, 1000, "mainui_jingji_btn", "mainui_jingji_btn_d", 2201},
    {kTagMeltingUi, kNone, 0, "mainui_ronglian_btn", "", 2202},
    {kTagGuildUi, kLevel, 12, "mainui_guild_btn", "mainui_guild_btn_d", 2203},
    {kTagTeamBattlesUi, kPower, 1500, "mainui_teamBution_btn", "mainui_teamBution_btn_d", 2204},
    {kTagCowBoyUi, kLevel, 30, "mainui_lailiu_btn", "mainui_lailiu_btn_d", 2205},
    {kTagFishingUi, kLevel, 15, "mainui_fishing_btn", "mainui_fishing_btn_d", 2206},
    {kTagFuBenUi, kLevel, 40, "mainui_shishi_btn", "mainui_shishi_btn_d", 2207},
};

int attr(roleArrT index) { return roleMger::getInstance()->getAtrr(index); }

// Reads the role's attributes afresh at each call. A picture set earlier can therefore lag behind
// the role until updataData() runs, but openGate() decides on the current values.
bool gateMet(const GateRule& gate) {
    switch (gate.test) {
        case kPower:
            return attr(kAttrPower) >= gate.least;
        case kLevel:
            return attr(kAttrLevel) >= gate.least;
        default:
            return true;
    }
}

// The open picture also serves a gate that has no locked one, so an empty frame name is not handed
// to the carousel. For fishing, level 14 gives "mainui_fishing_btn_d" and level 15
// "mainui_fishing_btn".
const char* gateFrame(int index) {
    const GateRule& gate = kGates[index];
    return gateMet(gate) || !*gate.locked ? gate.open : gate.locked;
}

// A mercenary slot opens at level 15, 20, 25 and 30.
constexpr int slotLevel(int slot) { return 5 * slot + 10; }

// Callers must allow for null here, since the layer comes and goes with the main area.
RoleUiLayer* hub() { return UiMger::getInstance().getUiNode<RoleUiLayer>(kTagRoleUi); }
roleUi* facade() { return UiMger::getInstance().getUi<roleUi>(kTagRoleUi); }

// The node's origin in world space with its content size. A null node gives an empty rectangle, so
// callers can pass a failed lookup straight in.
engine::Rect winRect(engine::Node* node) {
    return node ? engine::Rect{node->convertToWorldSpace({0, 0}), node->contentSize()} : engine::Rect{};
}

// Null at either level gives null, and a dynamic_cast of null is null again, so callers can chain
// lookup, cast and test in one expression.
engine::Node* grandChild(engine::Node* layer, int tag, int childTag) {
    engine::Node* node = layer ? layer->getChildByTag(tag) : nullptr;
    return node ? node->getChildByTag(childTag) : nullptr;
}

}  // namespace

// ---- facade

roleUi::roleUi() {
    // The facade connects once and outlives the layers, so both signals are heard even while no
    // hub is built.
    BackpackMager::getInstance()->news.tipsDue.connect(this, &roleUi::onBagTips);
    CountMgr::getInstance()->countsChanged.connect(this, &roleUi::onCounts);
}

void roleUi::onCounts() { setMsgEffe(kActivityBadge, HuoDongMgr::getInstance()->isHuoDongTishi()); }

// The tutorial check comes last because it reads the hero's reminder flag and the equipment page's
// weapon mark.
void roleUi::onBagTips(const std::vector<std::string>& newIds) {
    BackpackMager* bag = BackpackMager::getInstance();
    bag->showTiShi(newIds);
    bag->HideTiShi();
    showNewPlayerGuide();
}

engine::Ref<engine::Node> roleUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "roleui", {{"RoleUiLayer", zunoLoader<RoleUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void roleUi::updataData() {
    if (RoleUiLayer* layer = hub()) layer->updataData();
}

// Unlike a reminder, this state is not stored: a badge switched on while the hub is not built is
// lost, and a new layer starts with its message badges hidden.
void roleUi::setMsgEffe(int badge, bool on) {
    if (engine::Node* node = grandChild(hub(), kMessageBadges, badge)) node->setVisible(on);
}

// Positions count from 1 and the flags from 0, so position 1 is reminders_[0]. The flag is stored
// before the badge is looked up, which lets updataData() restore it in a later layer.
void roleUi::showEquipReminder(int position, bool on) {
    if (position < 1 || position > kReminderCount) return;
    if (roleUi* ui = facade()) ui->reminders_[position - 1] = on;
    if (engine::Node* node = grandChild(hub(), kReminders, position)) node->setVisible(on);
}

bool roleUi::isShowEquipReminder(int position) {
    roleUi* ui = facade();
    return ui && position >= 1 && position <= kReminderCount && ui->reminders_[position - 1];
}

// Only records the choice; the carousel does not move. The next onLoaded() shows the recorded
// gate.
void roleUi::setSelectIndex(int index) {
    if (roleUi* ui = facade()) ui->selected_ = index;
}

void roleUi::setRoleItemStatus(const std::string& frame, int index) {
    RoleUiLayer* layer = hub();
    if (layer && layer->carousel()) layer->carousel()->setItemFrame(frame, index);
}

void roleUi::setMercenaryState(int slot, int deployed) {
    if (RoleUiLayer* layer = hub()) layer->setMercenaryState(slot, deployed != 0);
}

// The month and the day are accepted but not shown.
void roleUi::setserverTime(int, int, int hour, int minute) {
    if (RoleUiLayer* layer = hub()) layer->setserverTime(hour, minute);
}

void roleUi::showNewPlayerGuide() {
    if (RoleUiLayer* layer = hub()) layer->showNewPlayerGuide();
}

// Without a hub there is no gate to point at, so the guide is hidden.
void roleUi::showGuide(int index) {
    if (RoleUiLayer* layer = hub()) {
        layer->showGuide(index);
    } else {
        NewPlayerGuide::getInstance()->hide();
    }
}

engine::Rect roleUi::getlpRolePos() { return winRect(grandChild(hub(), kReminders, 1)); }

engine::Rect roleUi::getLiBaoBtnPos() {
    // Tag 2 also belongs to a reminder and to a message badge, so the search for the gift button
    // starts from the button group and not from the layer.
    engine::Node* group = hub() ? ui::findByTag(hub(), kButtons) : nullptr;
    return winRect(group ? ui::findByTag(group, kGiftItem) : nullptr);
}

// ---- layer

void RoleUiLayer::onLoaded() {
    // Four selectors, "onWattBtn1" to "onWattBtn4", share one handler, which tells the slots apart
    // by the sender.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        onSelector("onWattBtn" + std::to_string(slot), &RoleUiLayer::onWattBtn);
    }
    onSelector("onShangChengBtn", &RoleUiLayer::onShangChengBtn);
    onSelector("onChatBtn", &RoleUiLayer::onChatBtn);
    onSelector("onChongZhiBtn", &RoleUiLayer::onChongZhiBtn);
    onSelector("onRankBtn", &RoleUiLayer::onRankBtn);
    onSelector("onLiBaoBtn", &RoleUiLayer::onLiBaoBtn);
    onSelector("onHuoDongBtn", &RoleUiLayer::onHuoDongBtn);
    onSelector("onEmailBtn", &RoleUiLayer::onEmailBtn);
    onSelector("onAddBtn", &RoleUiLayer::onAddBtn);

    heroFrame_.clear();
    carousel_ = myScrollView::create();
    // Items are added in Gate order with the index as their number. labelGate() needs the item to
    // exist, so it follows addItem().
    for (int index = 0; index < kGateCount; ++index) {
        carousel_->addItem(gateFrame(index), index);
        labelGate(index);
    }
    roleUi* ui = facade();
    if (engine::Node* box = child(kCarouselBox)) {
        box->addChild(carousel_, kCarouselZ);
        // The stored gate is shown before the signal is connected, so restoring it cannot come
        // back through onSelected().
        carousel_->showIndex(ui ? ui->selected_ : 0);
        carousel_->selected.connect(this, &RoleUiLayer::onSelected);
    }
    // Hidden here first; updataData() below then shows those whose flag is set. In the reverse
    // order the stored reminders would be wiped from the screen.
    if (engine::Node* reminders = child(kReminders)) {
        for (int position = 1; position <= roleUi::kReminderCount; ++position) {
            if (engine::Node* badge = reminders->getChildByTag(position)) badge->setVisible(false);
        }
    }
    if (engine::Node* badges = child(kMessageBadges)) {
        for (int badge = 1; badge <= kMessageBadgeCount; ++badge) {
            if (engine::Node* node = badges->getChildByTag(badge)) node->setVisible(false);
        }
    }
    updataData();
    // Either answer about the role refreshes the whole layer, as level and power affect slots and
    // gates alike.
    roleMger::getInstance()->news.summaryRead.connect(this, &RoleUiLayer::updataData);
    roleMger::getInstance()->news.ownDetailRead.connect(this, &RoleUiLayer::updataData);
    MQueue::getInstance()->changed.connect(this, &RoleUiLayer::onDeployment);
    // These passes run after the carousel has been attached, so its nodes are already in the tree.
    UiTools::setAllChildernPriority<engine::Menu>(this, kPriority);
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kPriority);
    UiTools::setAllChildernPriority<SpriteButton>(this, kPriority);
    showNewPlayerGuide();
    for (int tag : {kHiddenA, kHiddenB}) {
        if (engine::Node* node = child(tag)) node->setVisible(false);
    }
}

// Each gate's name under its picture, scaled with it.
void RoleUiLayer::labelGate(int index) {
    engine::Sprite* item = carousel_->getChide(index);
    if (!item) return;
    auto caption = HtmlLabel::create(StringMgr::getInstance().getString2(kGates[index].caption), "", kCaptionFontSize);
    // Anchored at its top centre and placed at y = -4, the caption hangs just below the picture:
    // under one 120 wide it is centred at x = 60.
    caption->setAnchorPoint({0.5f, 1});
    caption->setPosition(item->contentSize().width / 2, -4);
    item->addChild(caption);
}

void RoleUiLayer::onEnter() {
    Screen::onEnter();
    setTouchHandler(0, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, [this](engine::Touch& t) { touchMoved(t); },
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void RoleUiLayer::onExit() {
    // Once the layer is leaving, a selection reported by the carousel must no longer reach it.
    if (carousel_) carousel_->selected.disconnectObject(this);
    clearTouchHandler();
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // Only these two steps end with the hub. The others have to survive its exit: openGate() still
    // tests for kGuideMeltEntry after it has opened the furnace's screen.
    if (guide->getType() == kGuideHero || guide->getType() == kGuideGuildEntry) guide->hide();
    Screen::onExit();
}

// The name joins profession, career type and sex + 1: profession 2, type 1 and sex 0 give
// "bridge/rs211". If no such frame is found, the sprite keeps its present picture.
void RoleUiLayer::updateHero() {
    roleMger* role = roleMger::getInstance();
    heroFrame_ = FormatStr("bridge/rs%d%d%d", role->getAtrr(kAttrProfession),
                           roleCareer2ToType(role->getAtrr(kAttrClass)), role->getAtrr(kAttrSex) + 1);
    if (auto* hero = dynamic_cast<engine::Sprite*>(grandChild(this, kHero, kHeroSprite))) {
        if (engine::SpriteFrame* frame = UiTools::GetFrameByName(heroFrame_, "")) hero->setFrame(frame);
    }
}

void RoleUiLayer::updataData() {
    roleMger* role = roleMger::getInstance();
    // Before the hero's detail has come there is no figure to show.
    if (role->getAtrr(kAttrProfession) > 0) updateHero();
    int level = role->getAtrr(kAttrLevel);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // For whole levels this means "at least slotLevel": slot 1 needs 15, so level 15 gives
        // "rolesprit_watt_11" and level 14 "rolesprit_watt_10".
        std::string frame = "rolesprit_watt_" + std::to_string(slot) + (level > slotLevel(slot) - 1 ? "1" : "0");
        UiTools::setContBtnSprit(
            dynamic_cast<engine::ControlButton*>(grandChild(this, kFirstSlot - 1 + slot, kSlotButton)), frame, frame,
            frame);
        setMercenaryState(slot, MQueue::getInstance()->isBattle(kFirstMercenary + slot));
    }
    // Brings the badges in line with the facade's flags, including those that changed while no
    // layer was built.
    if (roleUi* ui = facade()) {
        for (int position = 1; position <= roleUi::kReminderCount; ++position) {
            if (engine::Node* badge = grandChild(this, kReminders, position))
                badge->setVisible(ui->reminders_[position - 1]);
        }
    }
    if (carousel_) {
        // Smelting is left out because its rule yields a single picture. For the arena this also
        // takes back the open picture that showGuide() may have set, if the power is still too
        // low.
        for (int index : {kArena, kGuild, kTeamBattles, kBullTask, kFishing, kDungeons})
            carousel_->setItemFrame(gateFrame(index), index);
    }
}

// Slot 3 shows "mainui_merType_3h" when deployed and "mainui_merType_3n" when not.
void RoleUiLayer::setMercenaryState(int slot, bool deployed) {
    if (auto* mark = dynamic_cast<engine::Sprite*>(grandChild(this, kFirstSlot - 1 + slot, kSlotMark))) {
        mark->setFrameName("mainui_merType_" + std::to_string(slot) + (deployed ? "h" : "n"));
    }
}

// The marks follow the deployment queue, which the details and the deploy buttons change.
void RoleUiLayer::onDeployment() {
    for (int slot = 1; slot <= kSlotCount; ++slot)
        setMercenaryState(slot, MQueue::getInstance()->isBattle(kFirstMercenary + slot));
}

void RoleUiLayer::setserverTime(int hour, int minute) {
    // Minutes take two digits: 9:05, never 9:5, which reads as ten to.
    std::string text = jniManager::getLanguage() == kLanguageEnglish ? FormatStr("Server time:%d:%02d", hour, minute)
                                                                     : FormatStr("%d:%02d", hour, minute);
    UiTools::setLableStr(child(kServerTime), text);
}

// The first step: a new hero with a better piece for the weapon slot waiting in the bag. The equipment page's own
// mark of that slot is its recommendation.
void RoleUiLayer::showNewPlayerGuide() {
    roleUi* ui = facade();
    RoleEquipUi* page = RoleEquipUi::facade();
    // An equipment page that does not exist counts as having no mark, so the step does not start.
    const bool weaponWaits = page && page->isEquipReminder(kPositionWeapon);
    if (attr(kAttrLevel) == 1 && ui && ui->reminders_[0] && weaponWaits)
        NewPlayerGuide::getInstance()->show(roleUi::getlpRolePos(), kGuideHero);
}

void RoleUiLayer::showGuide(int index) {
    // Stored before the carousel is checked, so a later layer opens on this gate even if there is
    // nothing to show now.
    if (roleUi* ui = facade()) ui->selected_ = index;
    if (!carousel_) return;
    // The gate is brought into view before its rectangle is measured; measured earlier, the guide
    // could frame the place it had before.
    carousel_->showIndex(index);
    engine::Sprite* item = carousel_->getChide(index);
    const engine::Rect rect = winRect(item);
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    if (index == kGuild) {
        guide->show(rect, kGuideGuildEntry);
    } else if (index == kArena) {
        // During this step openGate() lets the arena open below its power threshold, so the
        // picture must not look locked.
        carousel_->setItemFrame(kGates[kArena].open, kArena);
        guide->show(rect, kGuideArenaEntry);
    } else if (index == kSmelting) {
        guide->show(rect, kGuideMeltEntry);
    }
}

void RoleUiLayer::openGate(int index) {
    // The guild gate ends its tutorial step whether or not it is open yet.
    if (index == kGuild && NewPlayerGuide::getInstance()->getType() == kGuideGuildEntry)
        NewPlayerGuide::getInstance()->hide();
    // Must precede the table access below, because index goes straight into kGates.
    if (index < 0 || index >= kGateCount) return;
    // The arena's tutorial step opens it before the power does.
    const bool arenaStep = index == kArena && NewPlayerGuide::getInstance()->getType() == kGuideArenaEntry;
    if (!gateMet(kGates[index]) && !arenaStep) return;
    int screen = kGates[index].screen;
    // A role that has a guild goes to its own guild's screen. The checks below compare the final
    // screen, not the index.
    if (screen == kTagGuildUi && GuildMgr::getInstance()->hasGuild()) screen = kTagMyGuildUi;
    UiMger::getInstance().OpenUiToMianUi(screen);
    // Follows the opening and passes what is left of the day's challenges: an allowance of 10 with
    // 3 used would give 7.
    if (screen == kTagArenaUi)
        ArenaUi::setArenaNum(arena_rules::kDailyChallenges -
                             CountMgr::getInstance()->getSpeCount(kCountArenaChallenges));
    if (screen == kTagFuBenUi) friendMger::getInstance()->sendFriendList();  // the dungeon's companions
    // The tutorial goes on from the furnace's gate to its smelt button.
    if (screen == kTagMeltingUi && NewPlayerGuide::getInstance()->getType() == kGuideMeltEntry)
        NewPlayerGuide::getInstance()->show(MeltingUi::getMeltingBtnRect(), kGuideMeltBtn);
}

void RoleUiLayer::openMercenary(int generalId) {
    // General 30002 is slot 2, which opens at level 20. The id is expected to lie between 30001
    // and 30004.
    int slot = generalId - kFirstMercenary;
    if (attr(kAttrLevel) < slotLevel(slot)) {
        StringMgr& texts = StringMgr::getInstance();
        std::string tip =
            texts.getString(kTextLevelBefore) + std::to_string(slotLevel(slot)) + texts.getString(kTextLevelAfter);
        DisplayTipsUi::getInstance()->pushLine(tip, kTipFontSize, kTipColour);
    } else {
        UiMger::getInstance().OpenUiToMianUi(kTagMercenaryUi);
        roleMger::getInstance()->sendRoleData(generalId, "");
    }
    // Runs on both paths, so a tap on a locked slot clears its reminder as well. Position 1 is the
    // hero's, hence the + 1: slot 2 clears position 3.
    roleUi::showEquipReminder(slot + 1, false);
}

void RoleUiLayer::onWattBtn(engine::Node* sender) {
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // The test for a null sender matters because the lookup gives null for a missing button,
        // and two nulls would compare equal.
        if (sender && sender == grandChild(this, kFirstSlot - 1 + slot, kSlotButton))
            openMercenary(kFirstMercenary + slot);
    }
}

void RoleUiLayer::onMenuSound() { AudioPlayer::getSigletonPtr()->playerEffect(kTabSound, -1, false); }

void RoleUiLayer::onChatBtn(engine::Node*) {
    onMenuSound();
    UiMger::getInstance().openui(kTagCombatSetUi);
}
void RoleUiLayer::onChongZhiBtn(engine::Node*) {
    onMenuSound();
    UiMger::getInstance().OpenUiToMianUi(kTagRechargeUi);
}
void RoleUiLayer::onRankBtn(engine::Node*) {
    onMenuSound();
    UiMger::getInstance().openui(kTagRankUi);
}
void RoleUiLayer::onLiBaoBtn(engine::Node*) {
    onMenuSound();
    UiMger::getInstance().openui(kTagLiBaoUi);
}
void RoleUiLayer::onHuoDongBtn(engine::Node*) {
    onMenuSound();
    UiMger::getInstance().openui(kTagHuoDongUi);
}
void RoleUiLayer::onEmailBtn(engine::Node*) {
    onMenuSound();
    friendMger::getInstance()->sendFriendList();  // the mail box writes to friends
    UiMger::getInstance().openui(kTagMailUi);
    // The answered mails first, so that a mail in both lists shows once, as read.
    const MailStore& mails = MailStore::getInstance();
    for (const mailNode& mail : mails.recycle()) MailUi::addItem(mail, true);
    for (const mailNode& mail : mails.inbox()) MailUi::addItem(mail, false);
}
void RoleUiLayer::onAddBtn(engine::Node*) { onMenuSound(); }
void RoleUiLayer::onShangChengBtn(engine::Node*) {}

// Each touch starts out as a possible tap; its start point is kept for touchMoved() to measure
// from.
bool RoleUiLayer::touchBegan(engine::Touch& touch) {
    touchStill_ = true;
    touchStart_ = touch.location;
    return UiTools::isTouchOnNodeContent(this, touch, false);
}

void RoleUiLayer::touchMoved(engine::Touch& touch) {
    // Measures the straight distance from the start: a move of 6 by 8 is exactly 10 and still a
    // tap, 7 by 8 is not. Once lost, the tap stays lost for this touch, even if the finger
    // returns.
    if (std::hypot(touch.location.x - touchStart_.x, touch.location.y - touchStart_.y) > kTapSlop) touchStill_ = false;
}

void RoleUiLayer::touchEnded(engine::Touch& touch) {
    if (!touchStill_) return;
    // A negative result means that no gate was hit, and only then is the hero tried. Where the two
    // overlap, the gate wins.
    int gate = carousel_ ? carousel_->onTouch(touch) : -1;
    if (gate >= 0) {
        openGate(gate);
    } else if (engine::Node* hero = child(kHero); hero && UiTools::isTouchOnNodeContent(hero, touch, false)) {
        onHero();
    }
}

void RoleUiLayer::onHero() {
    // Read before the page opens, because leaving the hub runs onExit(), which hides the
    // kGuideHero step; read afterwards, the step could be gone and the switch below would miss it.
    const int step = NewPlayerGuide::getInstance()->getType();
    UiMger::getInstance().OpenUiToMianUi(kTagRoleEquipUi);
    BackpackMager::getInstance()->sendPackEquip(kBagEquip, true);
    // The equipment page carries on the step that brought the player here.
    switch (step) {
        case kGuideHero:
            // Leaving the hub ended step 0; the page carries it on from the slot that the better piece fits.
            NewPlayerGuide::getInstance()->setType(kGuideHero);
            RoleEquipUi::showNewPlayerGuide();
            break;
        case kGuideHero4:
            RoleEquipUi::showNewPGQiangHua();
            break;
        case kGuideHero2:
            RoleEquipUi::showGuideTitle();
            break;
        case kGuideHero3:
            RoleEquipUi::showGuideHuanZhuang();
            break;
        default:
            break;
    }
}
