/*
 * Builds the player's guild window from its scene file and keeps it in step with the guild
 * manager. Loading wires the buttons, creates the labels and the hit-point bar, connects to the
 * manager's signals, sends two requests and then draws what the manager already holds. Later
 * signals land in the same setters, which outside callers reach through the static facade. Button
 * handlers either send a request through the manager or open another window; they leave the
 * display alone until a signal reports a change. Two panels share one place, and the boss state
 * decides which of them is on screen.
 */
#include "social/guild/MyGuildUi.h"

#include "items/ItemWire.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "shell/World.h"
#include "social/guild/FlagNode.h"
#include "social/guild/GuildMgr.h"
#include "social/guild/GuildRules.h"
#include "social/guild/GuildScreens.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"

namespace {

// Tags of the window's direct children, as the scene file numbers them. A value changed here
// without the scene makes the lookup return nothing or the wrong node.
enum Child {
    kInfoPlace = 0,
    kAnnouncementPlace = 5,
    kClosedPanel = 6,
    kRunningPanel = 7,
    kWarButton = 9,
    kSignButton = 10,
    kMembersButton = 11,
    kExchangeButton = 12,
    kRankButton = 13,
    kBuildingsButton = 14,
    kSkillsButton = 15,
    kFlag = 16
};
// Numbered inside the closed panel: 6 and 7 also exist in Child, so a lookup must start from the
// panel and not from the window.
enum ClosedChild { kBossLevel = 6, kBossCost = 7, kOpenButton = 8, kClosedCaption = 9 };
// Numbered inside the running panel. The node at kDigits has children of its own, tagged 1 to 6,
// one for each countdown digit.
enum RunningChild {
    kDigits = 0,
    kHpPlace = 1,
    kDamageRankButton = 2,
    kCheerButton = 3,
    kCheerPlace = 4,
    kJoinButton = 5,
    kJoinedMark = 6,
    kTimeCaption = 7,
    kHpCaption = 8
};

constexpr int kTextGuild = 1184, kTextLevel = 1185, kTextMembers = 1186, kTextExperience = 1187;
constexpr int kTextAnnouncement = 1188;
constexpr int kTextClosedCaption = 1191, kTextTimeCaption = 1192, kTextHpCaption = 1193;
constexpr int kTextBossLevel = 100351, kTextBossTitle = 100352, kTextCost = 60072;
constexpr int kTextCheerLine = 100353, kTextCheerDamage = 100354, kTextCheerCoins = 100589, kTextCheerPrice = 100590;
constexpr int kTextOpenAsk = 100581, kTextNoOpenings = 100582, kTextLeaderOnly = 60036;

constexpr const char* kHeading = "f6b641";
constexpr const char* kValue = "3ddef2";
constexpr const char* kCheerColour = "4375b9";
constexpr const char* kCheerPriceColour = "a1a26f";
constexpr int kCardSize = 16, kAnnouncementSize = 14, kCheerSize = 16;
constexpr float kInfoLineSpacing = 3;
constexpr int kCheerAlignment = 2;
// Gains per cheer, multiplied by the number of cheers: three cheers show 60 and 15.
constexpr int kCheerDamagePercent = 20, kCheerCoinPercent = 5;
// Added to the guild's level to give the total of boss openings, so a level 3 guild has 15.
constexpr int kOpeningsAboveLevel = 12;
// Horizontal positions of a panel in view and of one moved aside.
constexpr float kPanelIn = 0, kPanelOut = 480;
constexpr int kLayerPriority = 0, kButtonPriority = -1;
constexpr float kWaitSeconds = 15;

// Null while the window is not open, which turns the facade's setters into no-ops; the window
// reads the manager itself when it loads.
myGuildUiLayer* shown() { return UiMger::getInstance().getUiNode<myGuildUiLayer>(kTagMyGuildUi); }

std::string hl(const std::string& text, int size, const char* colour) { return UiTools::getHLStr(text, size, colour); }

// Text 100354 with its first "%u" shown as a gain.
std::string cheerDamageFormat() {
    // Only the placeholder changes, so the result is still a format string for setBossAttack to
    // fill. A text without "%u" comes back as it was.
    std::string t = guild_ui::text(kTextCheerDamage);
    if (const auto at = t.find("%u"); at != std::string::npos) t.replace(at, 2, "+%u");
    return t;
}

// Accepts a null parent and a missing child, so callers need not check either.
void setShown(engine::Node* parent, int tag, bool visible) {
    if (engine::Node* node = parent ? parent->getChildByTag(tag) : nullptr) node->setVisible(visible);
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> myGuildUi::openUi() {
    // The names on the left are the custom classes the scene file asks for. Without these loaders
    // the casts to SpriteButton and FlagNode further down would find no such nodes.
    return UiMger::getInstance().readUiFromCCBI("myguildui",
                                                {{"myguildui", zunoLoader<myGuildUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()},
                                                 {"FlagNode", zunoLoader<FlagNode>::loader()}},
                                                sheets());
}

void myGuildUi::setdata(const _myGuildInfo& info) {
    if (auto* layer = shown()) layer->setdata(info);
}
void myGuildUi::setWowLevels(int level) {
    if (auto* layer = shown()) layer->setWowLevels(level);
}
void myGuildUi::setWowContribution(int cost) {
    if (auto* layer = shown()) layer->setWowContribution(cost);
}
void myGuildUi::setBugState(bool active, bool joined) {
    if (auto* layer = shown()) layer->setBugState(active, joined);
}
void myGuildUi::setBossAttack(const _BossAttack& attack) {
    if (auto* layer = shown()) layer->setBossAttack(attack);
}
void myGuildUi::setFlag(const _GuildFlag& flag) {
    if (auto* layer = shown()) layer->setFlag(flag);
}

// ---- the window

engine::Node* myGuildUiLayer::closedPanel() const { return getChildByTag(kClosedPanel); }
engine::Node* myGuildUiLayer::runningPanel() const { return getChildByTag(kRunningPanel); }

// Order matters here: labels and bar come first, then the signal connections, then the requests,
// and the first drawing last, because the setters skip whatever does not exist yet.
void myGuildUiLayer::onLoaded() {
    engine::Node* closed = closedPanel();
    engine::Node* running = runningPanel();
    if (auto* open = closed ? dynamic_cast<SpriteButton*>(closed->getChildByTag(kOpenButton)) : nullptr)
        open->clicked.connect(this, &myGuildUiLayer::onOpenWowBtn);
    UiTools::setLableStr(closed ? closed->getChildByTag(kClosedCaption) : nullptr,
                         guild_ui::uiText(kTextClosedCaption));
    if (running) {
        if (auto* b = dynamic_cast<SpriteButton*>(running->getChildByTag(kDamageRankButton)))
            b->clicked.connect(this, &myGuildUiLayer::onContributionRankBtn);
        if (auto* b = dynamic_cast<SpriteButton*>(running->getChildByTag(kCheerButton)))
            b->clicked.connect(this, &myGuildUiLayer::onGuWuBtn);
        if (auto* b = dynamic_cast<SpriteButton*>(running->getChildByTag(kJoinButton)))
            b->clicked.connect(this, &myGuildUiLayer::onJoinBtn);
        hpBar_ = std::make_unique<ProgressBar>();
        hpBar_->initWithSprite(dynamic_cast<engine::Sprite*>(running->getChildByTag(kHpPlace)), true, false);
        hpBar_->addToParent(running);
        UiTools::setLableStr(running->getChildByTag(kTimeCaption), guild_ui::uiText(kTextTimeCaption));
        UiTools::setLableStr(running->getChildByTag(kHpCaption), guild_ui::uiText(kTextHpCaption));
        if (auto label = UiTools::createHTMLLabel(running->getChildByTag(kCheerPlace))) {
            label->setAlignment(kCheerAlignment);
            // A plain pointer that owns nothing: the label lives on because the panel takes it as
            // a child before the local reference ends. The same goes for info_ and announcement_
            // with the window as parent.
            cheer_ = label.get();
            running->addChild(label);
        }
    }
    onTap(kWarButton, &myGuildUiLayer::onEventsBtn);
    onTap(kSignButton, &myGuildUiLayer::onSignInBtn);
    onTap(kMembersButton, &myGuildUiLayer::onMembersBtn);
    onTap(kExchangeButton, &myGuildUiLayer::onExchange);
    onTap(kRankButton, &myGuildUiLayer::onRankBtn);
    onTap(kBuildingsButton, &myGuildUiLayer::onJianSheBtn);
    onTap(kSkillsButton, &myGuildUiLayer::onSkillBtn);
    if (auto label = UiTools::createHTMLLabel(getChildByTag(kInfoPlace))) {
        label->setLineSpacing(kInfoLineSpacing);
        info_ = label.get();
        addChild(label);
    }
    if (auto label = UiTools::createHTMLLabel(getChildByTag(kAnnouncementPlace))) {
        announcement_ = label.get();
        addChild(label);
    }

    GuildMgr* guilds = GuildMgr::getInstance();
    // The signal carries no data to the card; refresh reads everything from the manager again.
    guilds->news.myGuildRead.connect(this, &myGuildUiLayer::refresh);
    guilds->news.bossStateChanged.connect(this, &myGuildUiLayer::setBugState);
    guilds->news.bossAttackChanged.connect(this, &myGuildUiLayer::setBossAttack);
    guilds->news.flagChanged.connect(this, &myGuildUiLayer::setFlag);
    // Sent after the connections are made, so that no announcement caused by a reply is missed.
    guilds->sendGuildMember();
    guilds->sendGuildSkillList();
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);

    // Shows the data at hand at once, without waiting for the replies.
    refresh();
    // Needs the bar and the cheer label to exist already, since it hides both for a player who has
    // not joined the fight.
    setBugState(guilds->isBossAtk(), guilds->getMyGuildData().joined);
}

// What the manager holds now: the card, the boss level and cost, the flag.
void myGuildUiLayer::refresh() {
    GuildMgr* guilds = GuildMgr::getInstance();
    setdata(guilds->GetMyInfo());
    const int level = guilds->getMyGuildData().bossLevel;
    setWowLevels(level);
    // The cost is not stored: it is worked out from the boss level, so the two must be set
    // together.
    setWowContribution(guild::bossContribution(level));
    setFlag(guilds->getFlag());
}

void myGuildUiLayer::onEnter() {
    Screen::onEnter();
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return UiTools::isTouchOnNodeContent(this, t, false); }, nullptr,
                     nullptr, nullptr});
}

void myGuildUiLayer::onExit() {
    // The role summary brings the guild id after a leave; when the world closes it is not asked for, or its reply
    // would open the world again.
    if (world::getInstance()->isOpened()) {
        // Clears the shared writer before the send; no field is added afterwards, so the request
        // goes out without any.
        CNetWriter::resetDataNoRefCount();
        HttpUrl::getInstance()->sendMesg(items::kCmdRoleSummary, kWaitSeconds);
    }
    // The bar's nodes hang in the running panel, so they are taken out before the owning object is
    // destroyed. Setters called later find hpBar_ null and skip it.
    if (hpBar_) hpBar_->removeFromParent();
    hpBar_.reset();
    Screen::onExit();
}

void myGuildUiLayer::setdata(const _myGuildInfo& info) {
    // Both labels are needed: if either place was missing from the scene, neither text is written.
    if (!info_ || !announcement_) return;
    // Names and announcements are written by players: shown as they are, never as markup.
    const std::string name = HtmlLabel::convertLessSign(info.shownText);
    info_->setMarkup(hl(guild_ui::uiText(kTextGuild), kCardSize, kHeading) + hl(name, kCardSize, kValue) + "<br/>" +
                     hl(guild_ui::uiText(kTextLevel), kCardSize, kHeading) +
                     hl(std::to_string(info.level), kCardSize, kValue) + "<br/>" +
                     hl(guild_ui::uiText(kTextMembers), kCardSize, kHeading) +
                     hl(FormatStr("%d/%d", info.members, info.memberCap), kCardSize, kValue) + "<br/>" +
                     hl(guild_ui::uiText(kTextExperience), kCardSize, kHeading) +
                     hl(FormatStr("%d/%d", info.ratioValue, info.ratioLimit), kCardSize, kValue));
    announcement_->setMarkup(hl(guild_ui::uiText(kTextAnnouncement), kAnnouncementSize, kHeading) +
                             hl(HtmlLabel::convertLessSign(info.announcement), kAnnouncementSize, kValue));
}

void myGuildUiLayer::setWowLevels(int level) {
    // The level is put into a format text, whereas the cost below is simply appended to its
    // caption.
    if (engine::Node* panel = closedPanel())
        UiTools::setLableStr(panel->getChildByTag(kBossLevel), FormatStr(guild_ui::text(kTextBossLevel), level));
}

void myGuildUiLayer::setWowContribution(int cost) {
    if (engine::Node* panel = closedPanel())
        UiTools::setLableStr(panel->getChildByTag(kBossCost), guild_ui::text(kTextCost) + std::to_string(cost));
}

// Called on loading and again whenever the boss state changes. Both panels stay in the tree and
// trade places: active puts the running one at x 0 and the closed one at 480, each keeping its own
// y.
void myGuildUiLayer::setBugState(bool active, bool joined) {
    engine::Node* closed = closedPanel();
    engine::Node* running = runningPanel();
    if (closed) closed->setPosition(active ? kPanelOut : kPanelIn, closed->position().y);
    if (running) running->setPosition(active ? kPanelIn : kPanelOut, running->position().y);
    // With no boss running, the running panel is out of view, so its children keep their last
    // visibility until the next active call sets them.
    if (!active || !running) return;
    // Before joining only the join button shows; after it, the cheer and damage rank buttons, the
    // joined mark, the bar and the bonus text take its place.
    setShown(running, kCheerButton, joined);
    setShown(running, kDamageRankButton, joined);
    setShown(running, kJoinButton, !joined);
    setShown(running, kJoinedMark, joined);
    if (hpBar_) hpBar_->setVisible(joined);
    if (cheer_) cheer_->setVisible(joined);
}

void myGuildUiLayer::setBossAttack(const _BossAttack& attack) {
    setBossHp(static_cast<unsigned>(attack.hp), static_cast<unsigned>(attack.maxHp));
    // Tags start at 1 and the array at 0, so digits[0] goes to tag 1 and digits[5] to tag 6.
    for (int k = 1; k <= 6; ++k) setBossTime(k, attack.digits[static_cast<std::size_t>(k - 1)]);
    if (!cheer_) return;
    cheer_->setMarkup(
        hl(guild_ui::text(kTextCheerLine), kCheerSize, kCheerColour) + "<br/>" +
        hl(FormatStr(cheerDamageFormat(), attack.cheers * kCheerDamagePercent, "%"), kCheerSize, kCheerColour) +
        "<br/>" +
        hl(FormatStr("%s+%d%s", guild_ui::text(kTextCheerCoins), attack.cheers * kCheerCoinPercent, "%"), kCheerSize,
           kCheerColour) +
        "<br/>" + hl(guild_ui::text(kTextCheerPrice), kCheerSize, kCheerPriceColour) + "<br/>");
}

void myGuildUiLayer::setBossHp(unsigned now, unsigned max) {
    if (hpBar_) hpBar_->setProgress(now, max);
}

void myGuildUiLayer::setBossTime(int digitTag, int digit) {
    engine::Node* running = runningPanel();
    engine::Node* digits = running ? running->getChildByTag(kDigits) : nullptr;
    auto* sprite = digits ? dynamic_cast<engine::Sprite*>(digits->getChildByTag(digitTag)) : nullptr;
    // A digit outside 0 to 9 leaves the old picture in place.
    if (!sprite || digit < 0 || digit > 9) return;
    // Two places with a leading zero: 7 gives "fightnub_07".
    const std::string name = FormatStr("fightnub_%02d", digit);
    // Checked first, so that an unloaded frame also leaves the sprite as it was.
    if (engine::FrameCache::instance().get(name)) sprite->setFrameName(name);
}

void myGuildUiLayer::setFlag(const _GuildFlag& flag) {
    if (auto* node = dynamic_cast<FlagNode*>(getChildByTag(kFlag))) node->setData(flag);
}

// ---- buttons

void myGuildUiLayer::onOpenWowBtn(SpriteButton*) {
    const _myGuildData& g = GuildMgr::getInstance()->getMyGuildData();
    // Turns away plain members only; the leader and the second rank both pass, although the text
    // constant speaks of the leader.
    if (g.position == guild::kPositionMember) {
        TipUi::getInstance()->pushStr(guild_ui::text(kTextLeaderOnly));
        return;
    }
    // A level 5 guild that has opened 15 bosses has 5 + 12 - 15 = 2 left; after 17 the result is 0
    // and only the tip appears.
    const int left = g.level + kOpeningsAboveLevel - g.openingCount;
    if (left < 1) {
        TipUi::getInstance()->pushStr(guild_ui::text(kTextNoOpenings));
        return;
    }
    engine::Node* scene = UiMger::getInstance().getCurScene();
    // The number left replaces the "*" in the question.
    auto box = MsgBoxUi::create(guild_ui::text(kTextBossTitle),
                                UiTools::replaceStr(guild_ui::text(kTextOpenAsk), "*", left), false);
    if (!box || !scene) return;
    box->showTitle(false);
    // Nothing is sent until the player confirms; the box's signal then runs onOpen.
    box->okSignal.connect(this, &myGuildUiLayer::onOpen);
    // The box goes into the current scene rather than this window, at the depth it asks for.
    scene->addChild(box, box->zOrder());
}

// The panels do not switch here; that happens when the manager announces the new boss state.
void myGuildUiLayer::onOpen() { GuildMgr::getInstance()->sendOpenBoss(); }
void myGuildUiLayer::onJoinBtn(SpriteButton*) { GuildMgr::getInstance()->sendJoinBoss(); }
void myGuildUiLayer::onGuWuBtn(SpriteButton*) { GuildMgr::getInstance()->sendGuwu(); }
void myGuildUiLayer::onSignInBtn() { GuildMgr::getInstance()->sendSign(); }
// Members and ranking are opened with this window's touch priority passed along; the remaining
// windows are opened by tag alone.
void myGuildUiLayer::onMembersBtn() { guild_ui::openAbove(kTagGuildMemberUi, touchPriority()); }
void myGuildUiLayer::onRankBtn() { guild_ui::openAbove(kTagGuildRankUi, touchPriority()); }
void myGuildUiLayer::onExchange() { UiMger::getInstance().openui(kTagGuildExchangeUi); }
void myGuildUiLayer::onJianSheBtn() { UiMger::getInstance().openui(kTagGongHuiJianSheUi); }
void myGuildUiLayer::onSkillBtn() { UiMger::getInstance().openui(kTagGuildSkillUi); }
void myGuildUiLayer::onEventsBtn() { UiMger::getInstance().openui(kTagGuildStarCraftUi); }
void myGuildUiLayer::onContributionRankBtn(SpriteButton*) { UiMger::getInstance().openui(kTagContributionRankUi); }
