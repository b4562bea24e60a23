/*
 * Runs two guild screens: one shows the guild's funds, level and announcement with its two
 * upgradable buildings, the other offers four donations. The building layer pulls its figures from
 * the guild manager in refresh, once on loading and again whenever the manager reports changed
 * buildings; the facade's setters can also push a single figure into it while it is open. Building
 * levels go in as plain numbers, and the layer derives price, effect text and required guild level
 * from them. Upgrade and donation taps only send requests through the manager and change no label
 * themselves.
 */
#include "social/guild/GongHuiJianSheUi.h"

#include "social/guild/GuildMgr.h"
#include "social/guild/GuildScreens.h"
#include "social/guild/GuildWire.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/text/RichLabel.h"

namespace {

enum Child {
    kClose = 0,
    kFundsPlace = 1,
    kLevelPlace = 2,
    kDonateButton = 3,
    kRankButton = 4,
    kAcademyLevel = 5,
    kAcademyEffect = 6,
    kAcademyPrice = 7,
    kAcademyNeeds = 8,
    kAcademyButton = 9,
    kShopLevel = 10,
    kShopEffect = 11,
    kShopPrice = 12,
    kShopNeeds = 13,
    kShopButton = 14,
    kAnnouncement = 15,
    kFirstCaption = 16
};
constexpr int kCaptionTexts[] = {1092, 1095, 1100};
constexpr int kTextFunds = 1090, kTextLevel = 1091;
constexpr int kTextAcademyLevel = 100219, kTextAcademyPrice = 100220, kTextAcademyNeeds = 100221;
constexpr int kTextShopLevel = 100222, kTextShopPrice = 100223, kTextShopNeeds = 100224;
// The academy has one effect text per level, starting here for level 0. Levels 0 to 20 use 90001
// to 90021 and so stay below the shop's single text at 90022.
constexpr int kTextAcademyEffectBase = 90001, kTextShopEffect = 90022;
constexpr const char* kHeading = "e2d4a4";
constexpr const char* kValue = "50fefe";
constexpr int kSize = 16;
constexpr int kLayerPriority = -2, kButtonPriority = -3;
constexpr int kShopBonusPerLevel = 5;

enum Panel { kFirstPanel = 1, kLastPanel = 4 };
// These tags are looked up inside one panel node, so they may repeat the numbers used for the
// layer's own children.
enum PanelChild { kPanelButton = 0, kPanelTitle = 1, kPanelCost = 2, kPanelReward = 3 };
constexpr int kDonationCaption = 5;
constexpr int kTextDonationCaption = 1070;
// Each id starts a run of four, one text per panel: titles 90030 to 90033, costs 90034 to 90037,
// rewards 90038 to 90041.
constexpr int kTextTitles = 90030, kTextCosts = 90034, kTextRewards = 90038;

// Null while the building screen is not open, which turns the facade's setters into no-ops.
GongHuiJianSheUiLayer* shown() { return UiMger::getInstance().getUiNode<GongHuiJianSheUiLayer>(kTagGongHuiJianSheUi); }

// Builds markup for one line, heading and value each in its own colour, so the result belongs in a
// rich label's setMarkup and not in a plain label.
std::string pair(int heading, const std::string& value) {
    return UiTools::getHLStr(guild_ui::uiText(heading), kSize, kHeading) + UiTools::getHLStr(value, kSize, kValue);
}

// Accepts every touch offered to the layer and does nothing with it, so touches the buttons leave
// over are not passed on to what lies behind the screen.
void claimAll(engine::Node* layer) {
    layer->setTouchHandler(kLayerPriority, true, {[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> GongHuiJianSheUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("GongHuiJianSheUi",
                                                {{"GongHuiJianSheUi", zunoLoader<GongHuiJianSheUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()}},
                                                sheets());
}
void GongHuiJianSheUi::setGuildCoin(int funds) {
    if (auto* layer = shown()) layer->setGuildCoin(funds);
}
void GongHuiJianSheUi::setXYLv(int level) {
    if (auto* layer = shown()) layer->setXYLv(level);
}
void GongHuiJianSheUi::setSDLv(int level) {
    if (auto* layer = shown()) layer->setSDLv(level);
}

// ---- the buildings

void GongHuiJianSheUiLayer::onLoaded() {
    onTap(kClose, &GongHuiJianSheUiLayer::onCloseBtn);
    onTap(kDonateButton, &GongHuiJianSheUiLayer::onDonationBtn);
    onTap(kRankButton, &GongHuiJianSheUiLayer::onRankBtn);
    onTap(kAcademyButton, &GongHuiJianSheUiLayer::onXueYuanBtn);
    onTap(kShopButton, &GongHuiJianSheUiLayer::onShangDianBtn);
    engine::Node* fundsPlace = child(kFundsPlace);
    if (auto label = UiTools::createHTMLLabel(fundsPlace)) {
        // The label becomes a sibling of its placeholder and is owned by their parent; funds_
        // merely points at it. level_ is handled the same way.
        funds_ = label.get();
        fundsPlace->parent()->addChild(label);
    }
    engine::Node* levelPlace = child(kLevelPlace);
    if (auto label = UiTools::createHTMLLabel(levelPlace)) {
        level_ = label.get();
        levelPlace->parent()->addChild(label);
    }
    // Comes after both labels are made, because refresh and setGuildCoin skip a label that is
    // still null and its line would stay blank until the next news.
    refresh();
    for (int i = 0; i < 3; ++i)
        UiTools::setLableStr(ui::findByTag(this, kFirstCaption + i), guild_ui::uiText(kCaptionTexts[i]));
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    // Each later change reruns the whole refresh, so levels, funds and announcement are read anew
    // together.
    GuildMgr::getInstance()->news.buildingsChanged.connect(this, &GongHuiJianSheUiLayer::refresh);
}

// Reads everything from the manager instead of taking arguments, which lets it serve both the
// first fill and the signal.
void GongHuiJianSheUiLayer::refresh() {
    GuildMgr* guilds = GuildMgr::getInstance();
    const _myGuildInfo info = guilds->GetMyInfo();
    if (level_) level_->setMarkup(pair(kTextLevel, std::to_string(info.level)));
    // A plain label: the announcement is shown as written.
    UiTools::setLableStr(ui::findByTag(this, kAnnouncement), info.announcement);
    setXYLv(guilds->getAcademyLevel());
    setSDLv(guilds->getShopLevel());
    setGuildCoin(guilds->getFunds());
}

void GongHuiJianSheUiLayer::onEnter() {
    Screen::onEnter();
    claimAll(this);
}

void GongHuiJianSheUiLayer::setGuildCoin(int funds) {
    if (funds_) funds_->setMarkup(pair(kTextFunds, std::to_string(funds)));
}

// Rewrites all four academy labels from the current level, so they cannot disagree with one
// another.
void GongHuiJianSheUiLayer::setXYLv(int level) {
    UiTools::setLableStr(ui::findByTag(this, kAcademyLevel),
                         "lv." + std::to_string(level) + guild_ui::text(kTextAcademyLevel));
    setXYUpCoin(GuildMgr::academyPrice(level));
    setXYEndStr(guild_ui::text(kTextAcademyEffectBase + level));
    // Integer division makes the required guild level rise on every second academy level: 0 and 1
    // need 1, 2 and 3 need 2, and 5 needs 3.
    setXYUpGuildLv(level / 2 + 1);
}

// The shop counterpart of setXYLv, except that the required guild level rises with every shop
// level and one text serves all levels.
void GongHuiJianSheUiLayer::setSDLv(int level) {
    UiTools::setLableStr(ui::findByTag(this, kShopLevel),
                         "lv." + std::to_string(level) + guild_ui::text(kTextShopLevel));
    setSDUpCoin(GuildMgr::shopPrice(level));
    setSDUpGuildLv(level + 1);
    // The star in the text is replaced by five times the level plus five: level 0 shows 5 and
    // level 3 shows 20.
    setSDEndStr(
        UiTools::replaceStr(guild_ui::text(kTextShopEffect), "*", kShopBonusPerLevel * level + kShopBonusPerLevel));
}

void GongHuiJianSheUiLayer::setXYUpCoin(int price) {
    UiTools::setLableStr(ui::findByTag(this, kAcademyPrice), guild_ui::text(kTextAcademyPrice) + std::to_string(price));
}
void GongHuiJianSheUiLayer::setXYUpGuildLv(int level) {
    UiTools::setLableStr(ui::findByTag(this, kAcademyNeeds), guild_ui::text(kTextAcademyNeeds) + std::to_string(level));
}
void GongHuiJianSheUiLayer::setXYEndStr(const std::string& text) {
    UiTools::setLableStr(ui::findByTag(this, kAcademyEffect), text);
}
void GongHuiJianSheUiLayer::setSDUpCoin(int price) {
    UiTools::setLableStr(ui::findByTag(this, kShopPrice), guild_ui::text(kTextShopPrice) + std::to_string(price));
}
void GongHuiJianSheUiLayer::setSDUpGuildLv(int level) {
    UiTools::setLableStr(ui::findByTag(this, kShopNeeds), guild_ui::text(kTextShopNeeds) + std::to_string(level));
}
void GongHuiJianSheUiLayer::setSDEndStr(const std::string& text) {
    UiTools::setLableStr(ui::findByTag(this, kShopEffect), text);
}

void GongHuiJianSheUiLayer::onCloseBtn() { UiMger::getInstance().closeui(kTagGongHuiJianSheUi); }
void GongHuiJianSheUiLayer::onDonationBtn() {
    // Closing comes first, and only the UI manager is used afterwards, because this layer may no
    // longer exist by then.
    UiMger::getInstance().closeui(kTagGongHuiJianSheUi);
    UiMger::getInstance().openui(kTagDonationUi);
}
void GongHuiJianSheUiLayer::onRankBtn() {
    UiMger::getInstance().closeui(kTagGongHuiJianSheUi);
    UiMger::getInstance().openui(kTagDonationRankUi);
}
// Sends which building to raise and no level or price; the labels change when refresh or a setter
// runs next.
void GongHuiJianSheUiLayer::onXueYuanBtn() { GuildMgr::getInstance()->sendUpLvl(guild::kBuildingAcademy); }
void GongHuiJianSheUiLayer::onShangDianBtn() { GuildMgr::getInstance()->sendUpLvl(guild::kBuildingShop); }

// ---- donations

engine::Ref<engine::Node> DonationUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "DonationUi",
        {{"DonationUi", zunoLoader<DonationUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void DonationUiLayer::onLoaded() {
    onTap(kClose, &DonationUiLayer::onCloseBtn);
    // Ordered by panel: panel 1 takes entry 0 and panel 4 entry 3. Adding a panel needs a handler
    // here as well as a higher kLastPanel, or the index below runs past the end.
    void (DonationUiLayer::*const handlers[])(SpriteButton*) = {
        &DonationUiLayer::onDon1Btn, &DonationUiLayer::onDon2Btn, &DonationUiLayer::onDon3Btn,
        &DonationUiLayer::onDon4Btn};
    for (int panel = kFirstPanel; panel <= kLastPanel; ++panel) {
        engine::Node* node = ui::findByTag(this, panel);
        // A panel that is absent, or whose child 0 is not a SpriteButton, is left without a click
        // handler and the others are still connected.
        if (auto* button = node ? dynamic_cast<SpriteButton*>(node->getChildByTag(kPanelButton)) : nullptr)
            button->clicked.connect(this, handlers[panel - kFirstPanel]);
    }
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    for (int panel = kFirstPanel; panel <= kLastPanel; ++panel) {
        const int k = panel - kFirstPanel;
        // Panel 3 has k = 2 and so takes texts 90032, 90036 and 90040.
        setData(panel,
                {guild_ui::text(kTextTitles + k), guild_ui::text(kTextCosts + k), guild_ui::text(kTextRewards + k)});
    }
    UiTools::setLableStr(ui::findByTag(this, kDonationCaption), guild_ui::uiText(kTextDonationCaption));
}

void DonationUiLayer::onEnter() {
    Screen::onEnter();
    claimAll(this);
}

// The panel number is the node's tag, 1 to 4; an absent panel is ignored.
void DonationUiLayer::setData(int panel, const _dontaionInfo& info) {
    engine::Node* node = ui::findByTag(this, panel);
    if (!node) return;
    UiTools::setLableStr(node->getChildByTag(kPanelTitle), info.title);
    UiTools::setLableStr(node->getChildByTag(kPanelCost), info.cost);
    UiTools::setLableStr(node->getChildByTag(kPanelReward), info.reward);
}

void DonationUiLayer::onCloseBtn() { UiMger::getInstance().closeui(kTagDonationUi); }
// Donations are numbered from 0 in the request, one less than the panel's tag, so this order must
// match the handlers table.
void DonationUiLayer::onDon1Btn(SpriteButton*) { GuildMgr::getInstance()->sendJuanxian(0); }
void DonationUiLayer::onDon2Btn(SpriteButton*) { GuildMgr::getInstance()->sendJuanxian(1); }
void DonationUiLayer::onDon3Btn(SpriteButton*) { GuildMgr::getInstance()->sendJuanxian(2); }
void DonationUiLayer::onDon4Btn(SpriteButton*) { GuildMgr::getInstance()->sendJuanxian(3); }
