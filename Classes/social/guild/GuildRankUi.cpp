/*
 * Shows three scrolling rankings, boss damage, guilds and donations, from what the guild manager
 * announces. Each layer's onLoaded first takes its list, then connects to one signal of the
 * manager and only then sends the request, so the rows arrive later through the layer's setData.
 * The static setters of the openUi classes reach the same setData when the screen is up. Every
 * announcement rebuilds the whole list through fillList, which asks of a row type only create(),
 * setData() and a settled height. The guild and donation rankings share one layout, and each hides
 * the other's column heads.
 */
#include "social/guild/GuildRankUi.h"

#include "social/guild/GuildMgr.h"
#include "social/guild/GuildScreens.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/widgets/ScrollView.h"

namespace {

constexpr const char* kRowFrame = "guildui_back_103";
constexpr int kRowFontSize = 14;
constexpr float kMemberRowY = 24;
constexpr int kLayerPriority = -2, kButtonPriority = -3;
// Shown as the player's own rank and damage from loading until a ranking arrives that has the
// player in it.
constexpr int kPlaceholderRank = 99999, kPlaceholderDamage = 9999;

// These values are the tags of the nodes in the layout, so a change in the layout's tags must be
// made here too.
enum ContributionChild { kCScroll = 0, kCClose = 1, kCMyRank = 2, kCMyDamage = 3, kCTitles = 4 };
constexpr int kTextMyRank = 1057, kTextMyDamage = 1058;
constexpr int kContributionTitles[] = {1059, 1060, 1061, 1062, 1063};

enum RankChild { kRScroll = 0, kRClose = 1, kGuildHeads = 2, kDonationHeads = 3 };
constexpr int kGuildHeadTexts[] = {1119, 1118, 1123, 1125};
// The position in the array is the tag of the label under the heads node: text 1118 goes to child
// 0, 1126 to child 4. The callers pass the length by hand, so a new column changes that number as
// well.
constexpr int kDonationHeadTexts[] = {1118, 1121, 1122, 1124, 1126};

// Rows stand on their lower left corner; the first row of the list ends on top.
template <class Row, class Entry>
void fillList(engine::ScrollView* scroll, const std::vector<Entry>& entries) {
    // takeScroll leaves a null list when the layout has none; the rows are then dropped here.
    if (!scroll) return;
    engine::Node* container = scroll->container();
    container->removeAllChildren();
    float height = 0;
    // Positions grow upwards from 0, so the entries are placed last to first. With three rows 50
    // high, the third stands at 0, the second at 50, the first at 100, and the container becomes
    // 150 high. No entries leave an empty container of height 0.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        auto row = Row::create();
        row->setData(*entry);
        row->setPosition(0, height);
        height += row->contentSize().height;
        container->addChild(row);
    }
    container->setContentSize({scroll->viewSize().width, height});
    // The offset follows from the container's height, so it is read after the new size is set.
    scroll->setContentOffset(scroll->minContainerOffset());
}

// Swaps in a fresh container for fillList to fill. A missing node and a node of another type both
// end in the logged error and null, which the layers store as it is.
engine::ScrollView* takeScroll(engine::Node* layer, int tag) {
    auto* scroll = dynamic_cast<engine::ScrollView*>(ui::findByTag(layer, tag));
    if (!scroll) {
        engine::log::error("a guild ranking has no list");
        return nullptr;
    }
    scroll->setContainer(engine::Node::create());
    scroll->setTouchPriority(kButtonPriority);
    return scroll;
}

void claimAll(engine::Node* layer) {
    // The handler accepts each touch it is given and does nothing with it; it has no callbacks for
    // the later phases.
    layer->setTouchHandler(kLayerPriority, true, {[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
}

void setHeads(engine::Node* heads, const int* texts, int n) {
    // The null test sits in the loop condition, so a layout without these heads sets no text.
    for (int i = 0; heads && i < n; ++i) UiTools::setLableStr(heads->getChildByTag(i), guild_ui::uiText(texts[i]));
}

}  // namespace

// ---- rows

void GuildLabelRow::addLabels(std::initializer_list<Label> labels, float y) {
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(kRowFrame))
        setFrame(frame);
    else
        engine::log::warn("the row frame {} is missing", kRowFrame);
    setAnchorPoint({0, 0});
    // Tags count up from 0 in the order of the list. The setData of each row addresses its columns
    // by these numbers, so reordering the labels means renumbering there.
    int tag = 0;
    for (const Label& place : labels) {
        auto label = HtmlLabel::create();
        label->setFontSize(kRowFontSize);
        label->setColor(place.colour);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(place.x, y);
        addChild(label, 0, tag++);
    }
}

// Finds the label of that tag or adds one at half the row's height. The position and colour count
// only when it is added; an existing label keeps its own. The row holds the new label as its
// child, which is why a plain pointer can be returned.
HtmlLabel* GuildLabelRow::getLabel(int tag, float x, engine::Color3 colour) {
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag))) return label;
    auto label = HtmlLabel::create();
    label->setFontSize(kRowFontSize);
    label->setColor(colour);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(x, contentSize().height / 2);
    addChild(label, 0, tag);
    return label.get();
}

void GuildLabelRow::setLabel(int tag, const std::string& text) {
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag))) label->setString(text);
}
void GuildLabelRow::setLabel(int tag, int value) { setLabel(tag, FormatStr("%u", static_cast<unsigned>(value))); }

engine::Ref<ContributionRankItem> ContributionRankItem::create() {
    auto row = engine::make<ContributionRankItem>();
    // The y of 0 is provisional: the row has its height only once addLabels has set the frame, so
    // the loop afterwards moves every label to the middle and keeps its x.
    row->addLabels(
        {{26, {255, 254, 58}}, {85, {79, 215, 255}}, {176, {255, 180, 0}}, {287, {0, 196, 0}}, {390, {255, 47, 93}}},
        0);
    for (const auto& label : row->children()) label->setPosition(label->position().x, row->contentSize().height / 2);
    return row;
}

void ContributionRankItem::setData(const _ContributionRankInfo& r) {
    setLabel(0, r.rank);
    setLabel(1, r.level);
    setLabel(2, r.name);
    setLabel(3, r.damage);
    // The share is a fraction and the cast cuts the decimals: 0.256 gives 25.6 and shows as 25%.
    // The percent sign is passed as an argument because a bare one in the format would start a
    // conversion.
    setLabel(4, FormatStr("%d%s", static_cast<int>(r.share * 100), "%"));
}

engine::Ref<guildRankItem> guildRankItem::create() {
    auto row = engine::make<guildRankItem>();
    row->addLabels({{40, {255, 254, 58}}, {112, {93, 206, 255}}, {226, {255, 180, 0}}, {346, {0, 196, 0}}}, 0);
    for (const auto& label : row->children()) label->setPosition(label->position().x, row->contentSize().height / 2);
    return row;
}

void guildRankItem::setData(const _guildRankInfo& r) {
    set_id(r.guildId);
    setLabel(0, r.rank);
    setLabel(1, r.level);
    setLabel(2, r.name);
    setLabel(3, r.thirdText);
}

engine::Ref<DonRankItem> DonRankItem::create() {
    auto row = engine::make<DonRankItem>();
    constexpr float kNameX = 125;
    // The ground and the name label share kNameX and kMemberRowY, so the two move together. This
    // row has a fixed label height and needs no centring loop.
    guild_ui::addNameGround(row.get(), {kNameX, kMemberRowY});
    row->addLabels(
        {{39, {255, 212, 70}}, {kNameX, {255, 0, 0}}, {223, {223, 0, 255}}, {307, {225, 163, 0}}, {385, {0, 254, 0}}},
        kMemberRowY);
    return row;
}

void DonRankItem::setData(const _guildMemInfo& m) {
    member_ = m;
    setLabel(0, FormatStr("LV.%u", static_cast<unsigned>(m.level)));
    setLabel(1, m.name);
    setLabel(2, m.shownValue);
    setLabel(3, m.positionText);
    setLabel(4, m.donation);
}

// ---- the boss damage ranking

engine::Ref<engine::Node> ContributionRankUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("ContributionRankUi",
                                                {{"ContributionRankUi", zunoLoader<ContributionRankUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()}},
                                                sheets());
}

namespace {
// Looks the layer up by its tag on each call instead of keeping a pointer. The setters below test
// the result, so they do nothing while the screen is not there.
ContributionRankUiLayer* contribution() {
    return UiMger::getInstance().getUiNode<ContributionRankUiLayer>(kTagContributionRankUi);
}
}  // namespace

void ContributionRankUi::setMyRank(unsigned rank) {
    if (auto* layer = contribution()) layer->setMyRank(rank);
}
void ContributionRankUi::setMyInjury(unsigned damage) {
    if (auto* layer = contribution()) layer->setMyInjury(damage);
}
void ContributionRankUi::setData(const std::vector<_ContributionRankInfo>& rows) {
    if (auto* layer = contribution()) layer->setData(rows);
}

void ContributionRankUiLayer::onLoaded() {
    onTap(kCClose, &ContributionRankUiLayer::onCloseBtn);
    scroll_ = takeScroll(this, kCScroll);
    setTouchPriority(kLayerPriority);
    setMyRank(kPlaceholderRank);
    setMyInjury(kPlaceholderDamage);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    GuildMgr* guilds = GuildMgr::getInstance();
    // The connection comes before the request so that no answer can be missed. The member request
    // serves this screen because its reply carries the damage ranking along with the members.
    guilds->news.damageRankRead.connect(this, &ContributionRankUiLayer::onRanking);
    guilds->sendGuildMember();
    for (int i = 0; i < 5; ++i) setTitleLabel(i, guild_ui::uiText(kContributionTitles[i]));
}

void ContributionRankUiLayer::onEnter() {
    Screen::onEnter();
    claimAll(this);
}

// The signal gives damage before rank, and both are int, so a swap would still compile. With
// damage 5000 and rank 3 the texts show 3 and 5000; rank 0 refreshes the rows only and leaves both
// texts as they stand.
void ContributionRankUiLayer::onRanking(const std::vector<_ContributionRankInfo>& rows, int damage, int rank) {
    setData(rows);
    // A player missing from the rows keeps the placeholders.
    if (rank > 0) {
        setMyRank(static_cast<unsigned>(rank));
        setMyInjury(static_cast<unsigned>(damage));
    }
}

void ContributionRankUiLayer::setMyRank(unsigned rank) {
    // The text from the table is itself the format string, so it needs one conversion that fits an
    // unsigned value.
    UiTools::setLableStr(ui::findByTag(this, kCMyRank), FormatStr(guild_ui::uiText(kTextMyRank), rank));
}
void ContributionRankUiLayer::setMyInjury(unsigned damage) {
    UiTools::setLableStr(ui::findByTag(this, kCMyDamage), FormatStr(guild_ui::uiText(kTextMyDamage), damage));
}
void ContributionRankUiLayer::setData(const std::vector<_ContributionRankInfo>& rows) {
    fillList<ContributionRankItem>(scroll_, rows);
}
void ContributionRankUiLayer::setTitleLabel(int i, const std::string& text) {
    if (engine::Node* titles = ui::findByTag(this, kCTitles)) UiTools::setLableStr(titles->getChildByTag(i), text);
}
void ContributionRankUiLayer::onCloseBtn() { UiMger::getInstance().closeui(kTagContributionRankUi); }

// ---- the guild ranking and the donation ranking

engine::Ref<engine::Node> guildRankUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "guildRankUi",
        {{"guildRankUi", zunoLoader<guildRankUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}
void guildRankUi::setData(const std::vector<_guildRankInfo>& rows) {
    if (auto* layer = UiMger::getInstance().getUiNode<guildRankUiLayer>(kTagGuildRankUi)) layer->setData(rows);
}

engine::Ref<engine::Node> DonationRankUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "guildRankUi",
        {{"guildRankUi", zunoLoader<DonationRankUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}
void DonationRankUi::setData(const std::vector<_guildMemInfo>& rows) {
    if (auto* layer = UiMger::getInstance().getUiNode<DonationRankUiLayer>(kTagDonationRankUi)) layer->setData(rows);
}

void guildRankUiLayer::onLoaded() {
    onTap(kRClose, &guildRankUiLayer::onCloseBtn);
    scroll_ = takeScroll(this, kRScroll);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    GuildMgr* guilds = GuildMgr::getInstance();
    guilds->news.rankRead.connect(this, &guildRankUiLayer::setData);
    guilds->sendGuildRank(true);
    if (engine::Node* heads = ui::findByTag(this, kDonationHeads)) heads->setVisible(false);
    setHeads(ui::findByTag(this, kGuildHeads), kGuildHeadTexts, 4);
}

void guildRankUiLayer::onEnter() {
    Screen::onEnter();
    claimAll(this);
    setTouchPriority(kLayerPriority);
}

void guildRankUiLayer::setData(const std::vector<_guildRankInfo>& rows) { fillList<guildRankItem>(scroll_, rows); }
void guildRankUiLayer::onCloseBtn() { UiMger::getInstance().closeui(kTagGuildRankUi); }

void DonationRankUiLayer::onLoaded() {
    onTap(kRClose, &DonationRankUiLayer::onCloseBtn);
    scroll_ = takeScroll(this, kRScroll);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    GuildMgr* guilds = GuildMgr::getInstance();
    // The rows are shown in the order the signal delivers them; nothing here sorts by donation.
    // The request below also sets off the damage ranking's signal, so that screen refreshes too if
    // it is open.
    guilds->news.membersRead.connect(this, &DonationRankUiLayer::setData);
    guilds->sendGuildMember();
    if (engine::Node* heads = ui::findByTag(this, kGuildHeads)) heads->setVisible(false);
    setHeads(ui::findByTag(this, kDonationHeads), kDonationHeadTexts, 5);
}

void DonationRankUiLayer::onEnter() {
    Screen::onEnter();
    claimAll(this);
    setTouchPriority(kLayerPriority);
}

void DonationRankUiLayer::setData(const std::vector<_guildMemInfo>& rows) { fillList<DonRankItem>(scroll_, rows); }
void DonationRankUiLayer::onCloseBtn() { UiMger::getInstance().closeui(kTagDonationRankUi); }
