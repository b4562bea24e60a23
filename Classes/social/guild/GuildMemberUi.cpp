/*
 * Runs the members window, the popup for acting on one member, and a small separate management
 * window. The members window swaps a list panel and a manage panel, draws first from what the
 * guild manager holds, and redraws when the manager's news arrives. A tap on a row is checked
 * against the positions of both players, then opens the popup and hands it a copy of the member's
 * record. The popup's two buttons look and act according to that member's position. Typed texts
 * come back from input dialogs through a signal.
 */
#include "social/guild/GuildMemberUi.h"

#include "social/guild/FlagNode.h"
#include "social/guild/GuildMgr.h"
#include "social/guild/GuildScreens.h"
#include "social/guild/GuildWire.h"
#include "ui/HtmlLabel.h"
#include "ui/InputUi.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/ScrollView.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// Each of these enums numbers the children of one parent, so a number has no meaning without its
// parent. Tag 2, for example, is the close button of the window, the first caption of the list
// panel and the power button of the manage panel.
enum Child { kLevelPlace = 0, kCountPlace = 1, kCloseButton = 2, kLeaveButton = 3, kListPanel = 5, kManagePanel = 6 };
enum ListChild { kScroll = 0, kManageButton = 1, kFirstCaption = 2 };
enum ManageChild {
    kPowerLine = 0,
    kAnnouncementLine = 1,
    kPowerButton = 2,
    kAnnouncementButton = 3,
    kBackButton = 4,
    kFlagButton = 5,
    kManageFlag = 6,
    kManageCaption1 = 7,
    kManageCaption2 = 8,
    kManageCaption3 = 9
};
// These values are both the tags of a row's labels and the indexes into kRowLabels, so the two
// must keep the same order and start at 0.
enum RowChild { kRowLevel = 0, kRowName = 1, kRowPower = 2, kRowPosition = 3, kRowOnline = 4 };
enum PopupChild {
    kHead = 0,
    kPopupLevel = 1,
    kPopupName = 2,
    kPopupPosition = 3,
    kPopupPower = 4,
    kPopupContribution = 5,
    kLeftButton = 6,
    kRightButton = 7,
    kPopupPanel = 8,
    kPopupCaption = 9
};
enum StandaloneChild { kMgrClose = 0, kMgrPower = 1, kMgrAnnouncement = 2, kMgrLeave = 3, kMgrLabel = 4 };

constexpr const char* kRowFrame = "guildui_back_103";
constexpr float kRowLabelY = 24;
struct RowLabel {
    float x;
    engine::Color3 colour;
};
// One entry for each RowChild value, in that order: the x of the label's centre and its colour. A
// new label needs an entry here and a tag there, or the loop in create leaves it out or reads past
// the end.
constexpr RowLabel kRowLabels[] = {
    {39, {255, 212, 70}}, {125, {255, 0, 0}}, {223, {223, 0, 255}}, {307, {225, 163, 0}}, {385, {0, 254, 0}}};
constexpr int kRowFontSize = 14;

constexpr int kTextLevel = 1111, kTextCount = 1112;
constexpr int kTextLeaveTitle = 100229, kTextLeaveAsk = 60037;
constexpr int kTextConfirmTitle = 100297, kTextHandOverAsk = 60043;
constexpr int kTextPowerBefore = 60064, kTextPowerAfter = 60065;
constexpr int kTextPowerTitle = 60066, kTextPowerHint = 60067, kTextAnnouncementTitle = 60068;
constexpr int kTextMgrPowerTitle = 100226, kTextMgrPowerHint = 100227, kTextMgrAnnouncementTitle = 100228;
// The lengths of these three tables match the fixed loops that use them: three captions from tag
// 7, five from tag 2 and four from tag 9. The tags must follow one another without gaps.
constexpr int kManageCaptionTexts[] = {1107, 1108, 1110};
constexpr int kListCaptionTexts[] = {1113, 1114, 1115, 1116, 1117};
constexpr int kPopupCaptionTexts[] = {1153, 1154, 1155, 1156};
constexpr const char* kHeadingColour = "e0ed4f";
constexpr const char* kValueColour = "00bf00";
constexpr int kHeadingSize = 14;

constexpr const char* kFrameDemote = "guildui_btn_603";
constexpr const char* kFrameHandOver = "guildui_btn_604";
constexpr const char* kFrameExpel = "guildui_btn_601";
constexpr const char* kFrameAppoint = "guildui_btn_602";
constexpr int kTextDemote = 3133, kTextHandOver = 3134, kTextExpel = 3131, kTextAppoint = 3132;

constexpr int kLayerPriority = 0, kButtonPriority = -1, kPopupPriority = -2, kStandalonePriority = -2;
constexpr int kStandaloneButtons = -3;
// How far a finger may travel between touching and lifting and still count as a tap.
constexpr float kTapSlop = 10;
// The x of a panel in view and of one moved aside. touchEnded also reads this x to tell whether
// the list is the panel in view.
constexpr float kPanelIn = 0, kPanelOut = 480;
constexpr int kLeftAlign = 0;

guildMemberUiLayer* shown() { return UiMger::getInstance().getUiNode<guildMemberUiLayer>(kTagGuildMemberUi); }
MemberOperationsUiLayer* popup() {
    return UiMger::getInstance().getUiNode<MemberOperationsUiLayer>(kTagMemberOperationsUi);
}
guildMgerUiLayer* standalone() { return UiMger::getInstance().getUiNode<guildMgerUiLayer>(kTagGuildMgerUi); }

std::string hl(const std::string& text, const char* colour) { return UiTools::getHLStr(text, kHeadingSize, colour); }

// Measures the straight distance, and the limit itself is still a tap: a move of 6 across and 8 up
// is exactly 10 and does not count, while 6 and 9 is about 10.8 and does.
bool moved(engine::Vec2 from, engine::Vec2 to) { return std::hypot(to.x - from.x, to.y - from.y) > kTapSlop; }

// The panel moved out is hidden too: a window scaled down to a shorter design brings x 480 into view.
void showPanel(engine::Node* panel, bool shown) {
    if (!panel) return;
    panel->setPosition(shown ? kPanelIn : kPanelOut, panel->position().y);
    panel->setVisible(shown);
}

// The leading decimal number of a text, read as atoi reads it: white space first (line feeds too), then one
// optional sign. 0 when there is none or it does not fit an int.
int leadingNumber(const std::string& text) {
    // The cast is needed because std::isspace is undefined for negative values, which a plain char
    // can have for bytes outside ASCII.
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    // std::from_chars accepts a minus but not a plus, so the plus is skipped by hand. A digit must
    // then follow, or "+-5" would be read as -5.
    if (at < text.size() && text[at] == '+') {
        ++at;
        if (at == text.size() || text[at] < '0' || text[at] > '9') return 0;  // one sign only
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    (void)end;
    // The error is set both when no digit was found and when the number is too large for an int.
    // Text after the digits is no error; reading just stops there.
    return error == std::errc() ? value : 0;
}

// The frame is looked up before anything changes, so the picture and the caption change together
// or not at all. The caption is the button's child with tag 0.
void setButtonLook(engine::Node* button, const char* frame, int caption) {
    auto* sprite = dynamic_cast<engine::Sprite*>(button);
    if (!sprite || !engine::FrameCache::instance().get(frame)) return;
    sprite->setFrameName(frame);
    UiTools::setLableStr(sprite->getChildByTag(0), guild_ui::uiText(caption));
}

}  // namespace

// ---- facades

engine::Ref<engine::Node> guildMemberUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("guildMemberUi",
                                                {{"guildMemberUi", zunoLoader<guildMemberUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()},
                                                 {"FlagNode", zunoLoader<FlagNode>::loader()}},
                                                sheets());
}
void guildMemberUi::setMembers(const std::vector<_guildMemInfo>& members) {
    if (auto* layer = shown()) layer->setMembers(members);
}
void guildMemberUi::setMembers(int count, int cap) {
    if (auto* layer = shown()) layer->setMembers(count, cap);
}
void guildMemberUi::setLv(int level) {
    if (auto* layer = shown()) layer->setLv(level);
}
void guildMemberUi::setFlag(const _GuildFlag& flag) {
    if (auto* layer = shown()) layer->setFlag(flag);
}
void guildMemberUi::setRequest(int power) {
    if (auto* layer = shown()) layer->setRequest(power);
}
void guildMemberUi::setBulletin(const std::string& text) {
    if (auto* layer = shown()) layer->setBulletin(text);
}

engine::Ref<engine::Node> MemberOperationsUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("MemberOperationsUi",
                                                {{"MemberOperationsUi", zunoLoader<MemberOperationsUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()}},
                                                sheets());
}
// The popup must already be open, since the record goes straight to the window found by its tag;
// without one it is dropped.
void MemberOperationsUi::setData(const _guildMemInfo& member) {
    if (auto* layer = popup()) layer->setData(member);
}

engine::Ref<engine::Node> guildMgerUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "guildMgerUi",
        {{"guildMgerUi", zunoLoader<guildMgerUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}
void guildMgerUi::setRequest(int power) {
    if (auto* layer = standalone()) layer->setRequest(power);
}
void guildMgerUi::setBulletin(const std::string& text) {
    if (auto* layer = standalone()) layer->setBulletin(text);
}

// ---- a row

engine::Ref<guildMerItem> guildMerItem::create() {
    // The row is put together in code, not read from a scene file, because the number of members
    // isn't known beforehand.
    auto row = engine::make<guildMerItem>();
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(kRowFrame))
        row->setFrame(frame);
    else
        engine::log::warn("the member row frame {} is missing", kRowFrame);
    // With the anchor in the lower left corner, the position setMembers gives a row is that
    // corner, so heights can simply be added up.
    row->setAnchorPoint({0, 0});
    guild_ui::addNameGround(row.get(), {kRowLabels[kRowName].x, kRowLabelY});
    for (int tag = kRowLevel; tag <= kRowOnline; ++tag) {
        auto label = HtmlLabel::create();
        const RowLabel& place = kRowLabels[tag];
        label->setFontSize(kRowFontSize);
        label->setColor(place.colour);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(place.x, kRowLabelY);
        row->addChild(label, 0, tag);
    }
    return row;
}

// The whole record is kept besides the texts shown: touchEnded reads the position from it and
// passes the record on to the popup.
void guildMerItem::setData(const _guildMemInfo& m) {
    member_ = m;
    setlabel(kRowLevel, FormatStr("LV.%u", static_cast<unsigned>(m.level)));
    setlabel(kRowName, m.name);
    setlabel(kRowPower, FormatStr("%u", static_cast<unsigned>(m.shownValue)));
    setlabel(kRowPosition, m.positionText);
    setlabel(kRowOnline, m.lastOnlineText);
}

void guildMerItem::setlabel(int tag, const std::string& text) {
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag))) label->setString(text);
}

// ---- the members window

void guildMemberUiLayer::onLoaded() {
    // Finds the panels and the list, connects the buttons, makes the two heading lines, and only
    // then subscribes and fills in, because the setters write to nodes found or made above. A
    // missing panel or list leaves its part empty, as the setters test for null.
    setTouchPriority(kLayerPriority);
    onTap(kCloseButton, &guildMemberUiLayer::onCloseBtn);
    onTap(kLeaveButton, &guildMemberUiLayer::onUnsubscribeBtn);
    list_ = child(kListPanel);
    manage_ = child(kManagePanel);
    // Stays null when the panel or the list is absent, and setMembers and touchEnded then return
    // early.
    scroll_ = list_ ? dynamic_cast<engine::ScrollView*>(list_->getChildByTag(kScroll)) : nullptr;
    if (!scroll_)
        engine::log::error("the members window has no list");
    else
        scroll_->setContainer(engine::Node::create());
    // The panels' buttons share tags with the layer's own children: each is found in its panel.
    auto connect = [this](engine::Node* panel, int tag, void (guildMemberUiLayer::*handler)(SpriteButton*)) {
        if (auto* button = panel ? dynamic_cast<SpriteButton*>(panel->getChildByTag(tag)) : nullptr)
            button->clicked.connect(this, handler);
    };
    connect(list_, kManageButton, &guildMemberUiLayer::onmanagerBtn);
    connect(manage_, kBackButton, &guildMemberUiLayer::onFanHuiBtn);
    connect(manage_, kPowerButton, &guildMemberUiLayer::onRequestBtn);
    connect(manage_, kAnnouncementButton, &guildMemberUiLayer::onBulletinBtn);
    connect(manage_, kFlagButton, &guildMemberUiLayer::onSetQiZhiBtn);
    // The two lines are made beside their places, in the window.
    if (engine::Node* place = child(kLevelPlace); auto label = UiTools::createHTMLLabel(place)) {
        // The parent of the place owns the label; level_ and count_ are plain pointers to it and
        // stay null when no label could be made.
        level_ = label.get();
        place->parent()->addChild(label);
    }
    if (engine::Node* place = child(kCountPlace); auto label = UiTools::createHTMLLabel(place)) {
        count_ = label.get();
        place->parent()->addChild(label);
    }
    // Done after the panels are connected and the labels made. The value puts buttons and list
    // ahead of the layer, whose own handler claims touches over the whole window.
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    UiTools::setAllChildernPriority<engine::ScrollView>(this, kButtonPriority);

    GuildMgr* guilds = GuildMgr::getInstance();
    // All three connections are made before the member request, so no answer can come too early to
    // be seen. The member list arrives through onMembersRead, and a changed flag goes straight to
    // setFlag.
    guilds->news.membersRead.connect(this, &guildMemberUiLayer::onMembersRead);
    guilds->news.myGuildRead.connect(this, &guildMemberUiLayer::onMyGuildRead);
    guilds->news.flagChanged.connect(this, &guildMemberUiLayer::setFlag);
    // Shows what the manager already holds, so the window isn't blank while the request is under
    // way.
    refresh();
    guilds->sendGuildMember();

    for (int i = 0; i < 3; ++i)
        UiTools::setLableStr(manage_ ? manage_->getChildByTag(kManageCaption1 + i) : nullptr,
                             guild_ui::uiText(kManageCaptionTexts[i]));
    for (int i = 0; i < 5; ++i)
        UiTools::setLableStr(list_ ? list_->getChildByTag(kFirstCaption + i) : nullptr,
                             guild_ui::uiText(kListCaptionTexts[i]));
}

// A later reading of the guild brings the member count; the panel keeps what the player typed.
void guildMemberUiLayer::onMyGuildRead() {
    const _myGuildData& g = GuildMgr::getInstance()->getMyGuildData();
    setMembers(g.members, g.memberCap);
}

// What the manager holds: the level and members, and the panel's settings.
void guildMemberUiLayer::refresh() {
    GuildMgr* guilds = GuildMgr::getInstance();
    const _myGuildData& g = guilds->getMyGuildData();
    setLv(g.level);
    setMembers(g.members, g.memberCap);
    setBulletin(g.announcement);
    setRequest(g.combatThreshold);
    setFlag(guilds->getFlag());
}

void guildMemberUiLayer::onEnter() {
    Screen::onEnter();
    // A touch must begin on the window's content to be claimed. No handler is given for moving, as
    // touchEnded compares just the start and the end.
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void guildMemberUiLayer::setLv(int level) {
    if (level_)
        level_->setMarkup(hl(guild_ui::uiText(kTextLevel), kHeadingColour) +
                          hl(FormatStr("%u", static_cast<unsigned>(level)), kValueColour));
}

// A count of 12 and a cap of 30 give "12/30" after the heading. This overload changes the line
// alone; the one taking a vector rebuilds the rows and leaves the line as it is.
void guildMemberUiLayer::setMembers(int count, int cap) {
    if (count_)
        count_->setMarkup(
            hl(guild_ui::uiText(kTextCount), kHeadingColour) +
            hl(FormatStr("%u/%u", static_cast<unsigned>(count), static_cast<unsigned>(cap)), kValueColour));
}

// Builds the list anew on each call instead of updating rows, so pointers to old rows must not be
// kept across it.
void guildMemberUiLayer::setMembers(const std::vector<_guildMemInfo>& members) {
    if (!scroll_) return;
    engine::Node* container = scroll_->container();
    container->removeAllChildren();
    float height = 0;
    // Positions grow upwards from 0, so the last member is placed first and the first member ends
    // on top. Three rows 40 high put the third member at 0, the second at 40 and the first at 80,
    // with a total height of 120.
    for (auto m = members.rbegin(); m != members.rend(); ++m) {
        auto row = guildMerItem::create();
        row->setData(*m);
        row->setPosition(0, height);
        height += row->contentSize().height;
        container->addChild(row);
    }
    // The container takes the summed height before the offset is set, because the lowest offset
    // depends on the container's size. That offset shows the top, where the first member stands.
    container->setContentSize({scroll_->viewSize().width, height});
    scroll_->setContentOffset(scroll_->minContainerOffset());
}

// The number stands between two pieces of translated text, so a language can place words before
// and after it.
void guildMemberUiLayer::setRequest(int power) {
    if (auto* label = manage_ ? dynamic_cast<HtmlLabel*>(manage_->getChildByTag(kPowerLine)) : nullptr)
        label->setString(guild_ui::text(kTextPowerBefore) + std::to_string(power) + guild_ui::text(kTextPowerAfter));
}

void guildMemberUiLayer::setBulletin(const std::string& text) {
    UiTools::setLableStr(manage_ ? manage_->getChildByTag(kAnnouncementLine) : nullptr, text);
}

void guildMemberUiLayer::setFlag(const _GuildFlag& flag) {
    if (auto* node = manage_ ? dynamic_cast<FlagNode*>(manage_->getChildByTag(kManageFlag)) : nullptr)
        node->setData(flag);
}

void guildMemberUiLayer::onCloseBtn() { UiMger::getInstance().closeui(kTagGuildMemberUi); }

// Only asks. Leaving happens in onAbort when the box is confirmed, and without a box or a current
// scene nothing happens at all.
void guildMemberUiLayer::onUnsubscribeBtn() {
    engine::Node* scene = UiMger::getInstance().getCurScene();
    auto box = MsgBoxUi::create(guild_ui::text(kTextLeaveTitle), guild_ui::text(kTextLeaveAsk), false);
    if (!box || !scene) return;
    box->showTitle(false);
    box->okSignal.connect(this, &guildMemberUiLayer::onAbort);
    scene->addChild(box, box->zOrder());
}

void guildMemberUiLayer::onAbort() {
    // Closing may end the life of this window, so what follows uses the manager alone and no
    // member of this object.
    UiMger::getInstance().closeui(kTagGuildMemberUi);
    GuildMgr::getInstance()->leaveGuild();
}

void guildMemberUiLayer::onmanagerBtn(SpriteButton*) {
    // The two calls here and in onFanHuiBtn belong together: exactly one panel is meant to be in
    // view, and taps on rows count only while the list is.
    showPanel(list_, false);
    showPanel(manage_, true);
}

void guildMemberUiLayer::onFanHuiBtn(SpriteButton*) {
    showPanel(list_, true);
    showPanel(manage_, false);
}

void guildMemberUiLayer::onRequestBtn(SpriteButton*) {
    // The dialog may be missing, and nothing is connected then. The typed text arrives later in
    // onRequest.
    if (inputUiLayer* dialog =
            guild_ui::askText({guild_ui::text(kTextPowerTitle), guild_ui::text(kTextPowerHint), "", -1}))
        dialog->textSignal.connect(this, &guildMemberUiLayer::onRequest);
}

void guildMemberUiLayer::onRequest(const std::string& text) {
    const int power = leadingNumber(text);
    // A 0, a text without a number and a number too large for an int all end here, so neither the
    // line nor the manager sees them.
    if (power == 0) return;
    // The line shows what was typed, refused or not, until the window is built again.
    setRequest(power);
    GuildMgr::getInstance()->modifyBattle(power);
}

void guildMemberUiLayer::onBulletinBtn(SpriteButton*) {
    if (inputUiLayer* dialog = guild_ui::askText({guild_ui::text(kTextAnnouncementTitle), "", "", kLeftAlign}))
        dialog->textSignal.connect(this, &guildMemberUiLayer::onBulletin);
}

// Unlike the power, the text isn't tested, so an empty one is passed on too and empties the line.
// The line changes at once, before the manager has an answer.
void guildMemberUiLayer::onBulletin(const std::string& text) {
    setBulletin(text);
    GuildMgr::getInstance()->modifyBoard(text);
}

void guildMemberUiLayer::onSetQiZhiBtn(SpriteButton*) { UiMger::getInstance().openui(kTagFlagSetUi); }

bool guildMemberUiLayer::touchBegan(engine::Touch& touch) {
    // Kept for touchEnded, which needs the start to tell a tap from a drag of the list.
    touchStart_ = touch.location;
    return UiTools::isTouchOnNodeContent(this, touch, false);
}

// Turns a tap on a row into the popup for that member. It gives up step by step: on a drag, with
// the list out of view, outside the list, between rows, and where the player's position gives no
// right over the member.
void guildMemberUiLayer::touchEnded(engine::Touch& touch) {
    // Comparing floats exactly works here because showPanel writes these same constants.
    if (moved(touchStart_, touch.location) || !scroll_ || !list_ || list_->position().x != kPanelIn) return;
    // Only a row that shows inside the list is hit.
    if (!UiTools::isTouchOnNodeContent(scroll_, touch, false)) return;
    const guildMerItem* hit = nullptr;
    for (const auto& node : scroll_->container()->children()) {
        const auto* row = dynamic_cast<const guildMerItem*>(node.get());
        // The container is filled with rows alone, so another kind of child ends the search.
        if (!row) break;
        if (UiTools::isTouchOnNodeContent(row, touch, false)) {
            hit = row;
            break;
        }
    }
    if (!hit) return;
    const int own = GuildMgr::getInstance()->getPosition();
    const int theirs = hit->member().position;
    // The leader may act on anyone but a leader, the second only on plain members. A second
    // tapping another second, or a plain member tapping anyone, gets no popup.
    const bool allowed = (own == guild::kPositionLeader && theirs != guild::kPositionLeader) ||
                         (own == guild::kPositionSecond && theirs == guild::kPositionMember);
    if (!allowed) return;
    // A copy, so that filling the popup doesn't depend on the row still being in the list once the
    // popup has opened.
    const _guildMemInfo member = hit->member();
    // Opening comes first because setData looks the popup up by its tag and would find nothing
    // before.
    guild_ui::openAbove(kTagMemberOperationsUi, touchPriority());
    MemberOperationsUi::setData(member);
}

// ---- the member actions

void MemberOperationsUiLayer::onLoaded() {
    onTap(kLeftButton, &MemberOperationsUiLayer::onleftBtn);
    onTap(kRightButton, &MemberOperationsUiLayer::onRightBtn);
    setTouchPriority(kPopupPriority);
    for (int i = 0; i < 4; ++i)
        UiTools::setLableStr(getChildByTag(kPopupCaption + i), guild_ui::uiText(kPopupCaptionTexts[i]));
}

void MemberOperationsUiLayer::onEnter() {
    Screen::onEnter();
    // Uses the layer's current priority instead of the constant, so a value set after loading and
    // before entering counts.
    setTouchHandler(touchPriority(), true,
                    {[this](engine::Touch& t) {
                         // Each touch offered is claimed, wherever it falls, so the popup also
                         // gets those beside its panel. A tap there closes it on lifting; a drag,
                         // or a tap on the panel, doesn't.
                         touchStart_ = t.location;
                         return true;
                     },
                     nullptr,
                     [this](engine::Touch& t) {
                         if (!moved(touchStart_, t.location) &&
                             !UiTools::isTouchOnNodeContent(getChildByTag(kPopupPanel), t, false))
                             UiMger::getInstance().closeui(kTagMemberOperationsUi);
                     },
                     nullptr});
}

// The record is kept because the buttons need the member's id and position later. For a position
// other than second or plain member the buttons keep the look they have, and pressing them does
// nothing.
void MemberOperationsUiLayer::setData(const _guildMemInfo& m) {
    member_ = m;
    setLabel(kPopupLevel, FormatStr("LV.%d", m.level));
    setLabel(kPopupName, m.name);
    setLabel(kPopupPosition, m.positionText);
    setLabel(kPopupPower, m.shownValue);
    setLabel(kPopupContribution, m.totalContribution);
    // These looks must agree with onleftBtn and onRightBtn, which choose by the same position:
    // demote and hand over for a second, expel and appoint for a plain member.
    if (m.position == guild::kPositionSecond) {
        setButtonLook(getChildByTag(kLeftButton), kFrameDemote, kTextDemote);
        setButtonLook(getChildByTag(kRightButton), kFrameHandOver, kTextHandOver);
    } else if (m.position == guild::kPositionMember) {
        setButtonLook(getChildByTag(kLeftButton), kFrameExpel, kTextExpel);
        setButtonLook(getChildByTag(kRightButton), kFrameAppoint, kTextAppoint);
    }
    // Without an icon for this role, sex and career the picture in place stays.
    if (engine::SpriteFrame* head = getRoleIcon(m.roleType, m.sex, roleCareer2ToType(m.career), 1))
        if (auto* sprite = dynamic_cast<engine::Sprite*>(getChildByTag(kHead))) sprite->setFrame(head);
}

void MemberOperationsUiLayer::setLabel(int tag, const std::string& text) {
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag))) label->setString(text);
}
void MemberOperationsUiLayer::setLabel(int tag, int value) {
    setLabel(tag, FormatStr("%u", static_cast<unsigned>(value)));
}

// commandSb serves both ways: here it is sent for a second, under the demote look, and in
// onRightBtn for a plain member, under the appoint look. Expelling is sent without a further
// question.
void MemberOperationsUiLayer::onleftBtn() {
    if (member_.position == guild::kPositionSecond)
        GuildMgr::getInstance()->commandSb(member_.memberId);
    else if (member_.position == guild::kPositionMember)
        GuildMgr::getInstance()->fireSb(member_.memberId);
}

void MemberOperationsUiLayer::onRightBtn() {
    if (member_.position == guild::kPositionMember) {
        GuildMgr::getInstance()->commandSb(member_.memberId);
        return;
    }
    // Handing over is offered for a second alone, and unlike appointing it is confirmed in a box
    // first.
    if (member_.position != guild::kPositionSecond) return;
    engine::Node* scene = UiMger::getInstance().getCurScene();
    auto box = MsgBoxUi::create(guild_ui::text(kTextConfirmTitle), guild_ui::text(kTextHandOverAsk), false);
    if (!box || !scene) return;
    box->showTitle(false);
    // The member's id goes with the box: the popup may be gone when OK is pressed.
    box->textTag = member_.memberId;
    box->okTextSignal.connect(GuildMgr::getInstance(), &GuildMgr::turnGuild);
    scene->addChild(box, box->zOrder());
}

void MemberOperationsUiLayer::onTurn() { GuildMgr::getInstance()->turnGuild(member_.memberId); }

// ---- the standalone management window

void guildMgerUiLayer::onLoaded() {
    onTap(kMgrClose, &guildMgerUiLayer::onCloseBtn);
    onTap(kMgrPower, &guildMgerUiLayer::onRequestBtn);
    onTap(kMgrAnnouncement, &guildMgerUiLayer::onBulletinBtn);
    onTap(kMgrLeave, &guildMgerUiLayer::onExitGuildBtn);
    UiTools::setAllChildernPriority<SpriteButton>(this, kStandaloneButtons);
    // The wording must be saved before the first setRequest, which overwrites the label and with
    // it the "--" mark.
    if (auto* label = child<HtmlLabel>(kMgrLabel)) template_ = label->getString();
    setRequest(0);
}

void guildMgerUiLayer::onEnter() {
    Screen::onEnter();
    setTouchHandler(kStandalonePriority, true, {[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
}

// Starts from the saved wording each time, so the mark is there again on the second call. A
// wording of "Power -- or more" and 500 gives "Power 500 or more"; without a mark the wording is
// shown unchanged.
void guildMgerUiLayer::setRequest(int power) {
    std::string text = template_;
    if (const auto at = text.find("--"); at != std::string::npos) text.replace(at, 2, std::to_string(power));
    UiTools::setLableStr(ui::findByTag(this, kMgrLabel), text);
}

// Writes to the same label as setRequest, so the later call decides what is shown. The saved
// wording isn't touched.
void guildMgerUiLayer::setBulletin(const std::string& text) {
    UiTools::setLableStr(ui::findByTag(this, kMgrLabel), text);
}

// The standalone window's dialogs come without a cancel button: OK is the only way out.
void guildMgerUiLayer::onRequestBtn() {
    if (inputUiLayer* dialog =
            guild_ui::askText({guild_ui::text(kTextMgrPowerTitle), guild_ui::text(kTextMgrPowerHint), "", -1, false}))
        dialog->textSignal.connect(this, &guildMgerUiLayer::onRequest);
}

void guildMgerUiLayer::onRequest(const std::string& text) {
    // The number is read just as a test; the text itself goes into the wording, so "+250" is shown
    // with its sign.
    if (leadingNumber(text) == 0) return;
    std::string shownText = template_;
    if (const auto at = shownText.find("--"); at != std::string::npos) shownText.replace(at, 2, text);
    UiTools::setLableStr(ui::findByTag(this, kMgrLabel), shownText);
}

void guildMgerUiLayer::onBulletinBtn() {
    if (inputUiLayer* dialog =
            guild_ui::askText({guild_ui::text(kTextMgrAnnouncementTitle), "", "", kLeftAlign, false}))
        dialog->textSignal.connect(this, &guildMgerUiLayer::onBulletin);
}

void guildMgerUiLayer::onCloseBtn() { UiMger::getInstance().closeui(kTagGuildMgerUi); }
