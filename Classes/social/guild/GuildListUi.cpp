/*
 * Shows one page of guilds in seven prepared rows and turns the buttons around them into requests
 * to the guild manager. Loading hides the rows, connects setList to the manager's listRead news
 * and then asks for the list, so pages arrive through setList whoever asked for them. Each row
 * keeps the id of its guild, which its join button sends. Searching and founding first ask for a
 * text, and the dialog's signal brings it back to onSearch or onCreate.
 */
#include "social/guild/GuildListUi.h"

#include "social/guild/GuildMgr.h"
#include "social/guild/GuildScreens.h"
#include "social/guild/GuildWire.h"
#include "ui/HtmlLabel.h"
#include "ui/InputUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/widgets/ScrollView.h"

namespace {

enum Child {
    kFirstRow = 0,
    kLastRow = 6,
    kNextButton = 7,
    kSearchButton = 8,
    kCreateButton = 9,
    kCupButton = 10,
    kRankButton = 11,
    kCaption = 12,
    kRowView = 13
};
enum RowChild { kRowLevel = 0, kRowName = 1, kRowMembers = 2, kRowJoin = 3 };

constexpr int kTextCaption = 1106;
constexpr int kTextSearchTitle = 100253;
constexpr int kTextSearchHint = 100254;
constexpr int kTextCreateTitle = 100255;
constexpr int kTextCreatePrompt = 100256;
constexpr int kTextDiamonds = 60003;
constexpr int kTextCreateHint = 100257;
constexpr int kLayerPriority = 0;
constexpr int kButtonPriority = -1;

guilduiLayer* shown() { return UiMger::getInstance().getUiNode<guilduiLayer>(kTagGuildUi); }

// The rows stand in a list view, which a short frame makes lower than the page: it then scrolls to the rows below.
engine::ScrollView* rowView(engine::Node* layer) {
    return dynamic_cast<engine::ScrollView*>(layer->getChildByTag(kRowView));
}

// Row tags are looked up inside the list view's container when there is a view, and directly under
// the layer otherwise, so both layouts of the scene work. The result is null when the tag is
// absent or is not a row.
guildListItem* row(engine::Node* layer, int tag) {
    engine::ScrollView* view = rowView(layer);
    return dynamic_cast<guildListItem*>(view ? view->container()->getChildByTag(tag) : layer->getChildByTag(tag));
}

// Only the vertical offset comes from the view; x is set to 0. The lowest container offset is the
// one that brings the top of the content into sight.
void showFirstRow(engine::Node* layer) {
    if (engine::ScrollView* view = rowView(layer)) view->setContentOffset({0, view->minContainerOffset().y});
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> guildui::openUi() {
    return UiMger::getInstance().readUiFromCCBI("guildlistUi",
                                                {{"guildlistUi", zunoLoader<guilduiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()},
                                                 {"guildListItem", zunoLoader<guildListItem>::loader()}},
                                                sheets());
}

void guildui::setList(const std::vector<_guildInfo>& list) {
    if (guilduiLayer* layer = shown()) layer->setList(list);
}

// ---- a row

void guildListItem::onSceneLoaded() {
    if (auto* join = dynamic_cast<SpriteButton*>(getChildByTag(kRowJoin)))
        join->clicked.connect(this, &guildListItem::onJoinGuildBtn);
}

// The id has no label, but it must be set with the rest: the join button sends it, so a row with
// new texts and an old id would join the wrong guild.
void guildListItem::setData(const _guildInfo& info) {
    setGuildId(info.guildId);
    setLevels(info.level);
    setName(info.name);
    setMembers(info.members, info.memberCap);
}

void guildListItem::setLevels(int level) { setlabel(kRowLevel, FormatStr("LV.%d", level)); }
void guildListItem::setName(const std::string& name) { setlabel(kRowName, name); }
void guildListItem::setMembers(int members, int cap) {
    setlabel(kRowMembers, std::to_string(members) + "/" + std::to_string(cap));
}

void guildListItem::setlabel(int tag, const std::string& text) {
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag))) label->setString(text);
}

void guildListItem::onJoinGuildBtn(SpriteButton*) {
    // setList hides surplus rows without clearing them, so a hidden row can still carry the id of
    // a guild from an earlier page.
    if (isVisible()) GuildMgr::getInstance()->joinGuild(guildId_);
}

// ---- the window

void guilduiLayer::onLoaded() {
    onTap(kNextButton, &guilduiLayer::onRefBtn);
    onTap(kSearchButton, &guilduiLayer::onSearchBtn);
    onTap(kCreateButton, &guilduiLayer::onCreateBtn);
    onTap(kCupButton, &guilduiLayer::onStarCraftBtn);
    onTap(kRankButton, &guilduiLayer::onRankBtn);
    for (int tag = kFirstRow; tag <= kLastRow; ++tag)
        if (guildListItem* item = row(this, tag)) item->setVisible(false);
    showFirstRow(this);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    GuildMgr* guilds = GuildMgr::getInstance();
    // The connection comes before the request, so an answer given at once is not lost.
    guilds->news.listRead.connect(this, &guilduiLayer::setList);
    guilds->sendGuildList();
    if (auto* caption = child<HtmlLabel>(kCaption)) caption->setString(guild_ui::uiText(kTextCaption));
}

void guilduiLayer::onEnter() {
    Screen::onEnter();
    // The layer claims a touch only when it falls on its own content; other touches are left to
    // whatever lies behind.
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return UiTools::isTouchOnNodeContent(this, t, false); }, nullptr,
                     nullptr, nullptr});
}

void guilduiLayer::setList(const std::vector<_guildInfo>& list) {
    for (int tag = kFirstRow; tag <= kLastRow; ++tag) {
        guildListItem* item = row(this, tag);
        if (!item) continue;
        const auto index = static_cast<std::size_t>(tag - kFirstRow);
        // Five guilds show tags 0 to 4 and hide 5 and 6; an empty list hides all seven. Entries
        // past the seventh are not shown.
        item->setVisible(index < list.size());
        if (index < list.size()) item->setData(list[index]);
    }
    // A player who had scrolled down would otherwise start the new page in its middle.
    showFirstRow(this);
}

void guilduiLayer::onRefBtn() { GuildMgr::getInstance()->refreshList(); }

void guilduiLayer::onSearchBtn() {
    // askText can give no dialog, and then there is nothing to connect. The text comes later
    // through the signal, not from this call.
    if (inputUiLayer* dialog =
            guild_ui::askText({guild_ui::text(kTextSearchTitle), guild_ui::text(kTextSearchHint), "", -1}))
        dialog->textSignal.connect(this, &guilduiLayer::onSearch);
}

void guilduiLayer::onSearch(const std::string& text) { GuildMgr::getInstance()->searchGuild(text); }

void guilduiLayer::onCreateBtn() {
    // The price in the prompt is built from the same constant as elsewhere in the guild code, so
    // the wording follows when the constant changes.
    const std::string prompt =
        guild_ui::text(kTextCreatePrompt) + std::to_string(guild::kCreateDiamonds) + guild_ui::text(kTextDiamonds);
    if (inputUiLayer* dialog =
            guild_ui::askText({guild_ui::text(kTextCreateTitle), guild_ui::text(kTextCreateHint), prompt, -1}))
        dialog->textSignal.connect(this, &guilduiLayer::onCreate);
}

void guilduiLayer::onCreate(const std::string& name) { GuildMgr::getInstance()->createGuild(name); }

void guilduiLayer::onStarCraftBtn() { UiMger::getInstance().openui(kTagWorldCupUi); }

void guilduiLayer::onRankBtn() { guild_ui::openAbove(kTagGuildRankUi, touchPriority()); }
