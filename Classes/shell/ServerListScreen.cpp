/*
 * Builds the server list screen from its layout and runs the choice of a zone and then of a
 * server. ServerListUiLayer starts with the zone panel in and the server panel out. A confirmed
 * zone becomes SeverList's current choice and starts the download of its servers; once they are
 * read, updataList slides the zones out and has the server panel rebuild its rows. In both panels
 * touchBegan stores the start point and touchEnded acts on a tap, taking the zone or server id
 * from the row's tag. The enter-game button hands over to ServerJoin.
 */
#include "shell/ServerListScreen.h"

#include "foundation/AudioPlayer.h"
#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "shell/Login.h"
#include "shell/ShellTexts.h"
#include "shell/jniManager.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"

#include <algorithm>
#include <cmath>

namespace {

// Tags under which the layer looks up its children; the layout has to give its nodes the same
// numbers.
enum Child {
    kChosenName = 0,
    kVersion = 1,
    kServerPanel = 2,
    kAccountMenu = 3,
    kFooter = 4,
    kListButton = 5,
    kGameButton = 6,
    kZonePanel = 7,
    kChosenBar = 8,
    kGameBar = 9
};
enum MenuItem { kSwitchAccountItem = 0 };
// Numbers restart in each of these enums because a tag is looked up among the children of one
// parent. The scroll view is a direct child of the zone panel, but sits one level deeper, in the
// inner panel, on the server side.
enum PanelChild { kScroll = 0, kListArea = 1 };
enum ServerPanelChild { kRecentGroup = 1, kAllCaption = 2 };
enum RecentChild { kRecentName = 0, kRecentCaption = 1 };
enum RowChild { kRowLabel = 0 };

constexpr int kTextCancel = 1182;
constexpr int kTextOk = 1183;
constexpr int kTextRecent = 2012;
constexpr int kTextAllServers = 2013;
constexpr const char* kRowFrame = "serverui_itemback";
constexpr engine::Size kBlankRow{295, 44};
constexpr const char* kZonePicture = "serverui_";
constexpr const char* kRealmZone = "cn";  // the zone that the platform side lists for its own server
constexpr int kTextRealmZone = 2052;      // that zone's name on its row
constexpr float kZoneEmblemX = 36;        // the emblem at the row's left end, the name in the middle
constexpr engine::Color3 kZoneTitleColour{0xf4, 0xec, 0xd8};
constexpr float kListInset = 16;  // between the zone list's frame and its rows
constexpr const char* kMusic = "UISound/verse";
constexpr const char* kBackdrop = "loginui_back.jpg";
constexpr int kBackdropPriority = 0;
constexpr const char* kNoSwitchChannel = "34";
// Bounds on height divided by width, both inclusive: a 640 by 960 frame gives 1.5 and counts as
// short, 640 by 1136 gives 1.775 and does not.
constexpr float kShortScreenMin = 1.45f, kShortScreenMax = 1.5f;
constexpr float kMenuTopY = 826, kFooterY = 13;
constexpr int kMenuPriority = -3, kButtonPriority = -1, kScrollPriority = -3, kPanelPriority = -2;
constexpr float kTapSlop = 10;  // points a finger may move and still choose
constexpr int kRowFontSize = 16, kTipFontSize = 14;

float windowWidth() { return engine::Director::instance().winSize().width; }

// Empty for -1 and for an id that is not in the current list, which clears the label that shows
// it.
std::string serverName(int serverId) {
    const Server* server = SeverList::getInstance()->get_server(serverId);
    return server ? server->name : std::string();
}

// The blank row has a real size because addRow stacks by height and rowAt tests the bounding box:
// rows without a size would lie on top of each other and could not be tapped.
engine::Ref<engine::Sprite> rowSprite() {
    if (engine::FrameCache::instance().get(kRowFrame)) return engine::Sprite::createWithFrameName(kRowFrame);
    engine::log::error("the row frame {} is missing", kRowFrame);
    auto blank = engine::Sprite::create();
    blank->setContentSize(kBlankRow);
    return blank;
}

// A zone's name as the player reads it: the local zone's from the texts, any other one's as its list names it.
std::string zoneTitle(const std::string& name) {
    return name == kRealmZone ? StringMgr::getInstance().getString2(kTextRealmZone) : name;
}

// The point is taken into the node's own space, so the test holds wherever the panel has slid to.
// A null node contains nothing, which lets callers pass a lookup's result unchecked.
bool contains(const engine::Node* node, engine::Vec2 point) {
    return node && engine::Rect{{0, 0}, node->contentSize()}.contains(node->convertToNodeSpace(point));
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> ServerListScreen::openUi() {
    // The loaders tie the class names in the layout to the types here; onLoaded relies on this
    // when it asks for the two panels by type.
    return UiMger::getInstance().readUiFromCCBI("ServerListUi",
                                                {{"ServerListUiLayer", zunoLoader<ServerListUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()},
                                                 {"serverListNode", zunoLoader<serverListNode>::loader()},
                                                 {"zoneListNode", zunoLoader<zoneListNode>::loader()}},
                                                sheets());
}

// ---- the panels

void ServerListPanel::onSceneLoaded() {
    scroll_ = findScrollView();
    // Without a scroll view scroll_ stays null, and the row methods below return early instead of
    // failing.
    if (!scroll_) {
        engine::log::error("a server list panel has no scroll view");
        return;
    }
    scroll_->setContainer(nullptr);
    scroll_->setTouchPriority(kScrollPriority);
}

void ServerListPanel::onEnter() {
    engine::Node::onEnter();
    // The handlers call virtual methods, so each panel decides what a touch does. Nothing is
    // handled between start and end: how far the finger went is judged once, in touchEnded.
    setTouchHandler(kPanelPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

// Only the position changes; rows and visibility stay as they are, so a panel can be filled while
// it is out of view.
void ServerListPanel::slideOut() { setPosition(windowWidth(), position().y); }

// Straight distance between the start and the end of the touch: 6 across and 8 up gives exactly 10
// and is a tap, 8 and 8 gives about 11.3 and is a scroll. The path between does not count, so a
// drag that returns to its start is a tap too.
bool ServerListPanel::isTap(const engine::Touch& touch) const {
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    return std::sqrt(dx * dx + dy * dy) <= kTapSlop;
}

engine::Node* ServerListPanel::rowAt(const engine::Touch& touch) const {
    // The view is tested first because rows scrolled out of sight are still in the container and
    // would otherwise answer touches outside the list.
    if (!scroll_ || !contains(scroll_, touch.location)) return nullptr;
    for (const auto& row : scroll_->container()->children()) {
        const engine::Rect box = row->boundingBox();
        // A bounding box is in the parent's coordinates, so the touch is converted to the
        // container's space, not the row's.
        if (box.contains(scroll_->container()->convertToNodeSpace(touch.location))) return row.get();
    }
    return nullptr;
}

void ServerListPanel::clearRows() {
    // Height and rows are reset together; a height left from the old rows would leave a gap below
    // the new ones.
    rowsHeight_ = 0;
    if (scroll_) scroll_->container()->removeAllChildren();
}

void ServerListPanel::addRow(const engine::Ref<engine::Node>& row) {
    if (!scroll_) return;
    // With the anchor at the bottom centre, y is the row's lower edge. Two rows of 44 go to 0 and
    // 44 and leave rowsHeight_ at 88; since y grows upwards, the row added last is the topmost.
    row->setAnchorPoint({0.5f, 0});
    row->setPosition(scroll_->viewSize().width / 2, rowsHeight_);
    rowsHeight_ += row->contentSize().height;
    scroll_->container()->addChild(row);
}

void ServerListPanel::finishRows() {
    if (!scroll_) return;
    engine::Node* container = scroll_->container();
    // Call this after the last addRow. The size is set before the offset because the offset's
    // limit depends on how tall the content is.
    container->setContentSize({scroll_->viewSize().width, rowsHeight_});
    scroll_->setContentOffset(scroll_->minContainerOffset());
}

// ---- zones

engine::ScrollView* zoneListNode::findScrollView() { return dynamic_cast<engine::ScrollView*>(getChildByTag(kScroll)); }

void zoneListNode::setZoneList(const std::vector<_ZoneE>& zones) {
    // The copy is kept for touchEnded and onXuanQu, which find a zone by its id later. It holds
    // closed zones too, but these get no row and so cannot be tapped.
    zones_ = zones;
    clearRows();
    // From the last to the first, so that the first open zone of the file ends at the top.
    for (auto zone = zones_.rbegin(); zone != zones_.rend(); ++zone) {
        if (!zone->isOpen) continue;
        auto row = rowSprite();
        // The tag carries the zone's id to touchEnded, so the order of the rows does not matter
        // there.
        row->setTag(zone->id);
        const std::string picture = kZonePicture + zone->name;
        // The frame's name is the prefix and the zone's raw name, so zone cn looks for
        // serverui_cn. A zone without a picture gets an empty sprite and keeps its title.
        auto emblem = engine::FrameCache::instance().get(picture) ? engine::Sprite::createWithFrameName(picture)
                                                                  : engine::Sprite::create();
        emblem->setPosition(kZoneEmblemX, row->contentSize().height / 2);
        row->addChild(emblem);
        auto title = HtmlLabel::create(zoneTitle(zone->name), "", kRowFontSize);
        title->setColor(kZoneTitleColour);
        title->setPosition(row->contentSize().width / 2, row->contentSize().height / 2);
        row->addChild(title, 1, kRowLabel);
        addRow(row);
    }
    finishRows();
    // Comes after the rows are stacked, because the frame is sized from rowsHeight_.
    fitListArea();
}

// The frame ends below the last zone, hanging from its top edge: a short list shows no empty panel, a long one
// scrolls within the whole view.
void zoneListNode::fitListArea() {
    engine::Node* area = getChildByTag(kListArea);
    engine::ScrollView* scroll = scrollView();
    if (!area || !scroll) return;
    const engine::Size size = area->contentSize();
    // The top edge is worked out from the present position and then held while the height changes.
    // For example, at y 100 with height 400 and anchor 0.5 the top is 300; four rows of 44 and two
    // insets of 16 make 208, and the new y of 196 puts the top at 300 again. This also makes
    // repeated calls stable.
    const float top = area->position().y + size.height * (1 - area->anchorPoint().y);
    const float height = std::min(rowsHeight_ + 2 * kListInset, scroll->viewSize().height + 2 * kListInset);
    area->setContentSize({size.width, height});
    area->setPosition(area->position().x, top - height * (1 - area->anchorPoint().y));
}

bool zoneListNode::touchBegan(engine::Touch& touch) {
    // The whole node is tested here, not just the list's frame; touchEnded drops a touch that ends
    // outside the frame.
    if (!contains(this, touch.location)) return false;
    touchStart_ = touch.location;
    return true;
}

void zoneListNode::touchEnded(engine::Touch& touch) {
    if (!isTap(touch) || !contains(getChildByTag(kListArea), touch.location)) return;
    engine::Node* row = rowAt(touch);
    // The box needs a scene to hang on, so without a current scene the tap has no effect.
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!row || !scene) return;
    StringMgr& texts = StringMgr::getInstance();
    for (const _ZoneE& zone : zones_) {
        if (zone.id != row->tag()) continue;
        auto box = MsgBoxUi::create(texts.getString(shell_texts::kTextEnterZone), "", false);
        if (!box) return;
        box->setOkBtnText(texts.getString2(kTextOk));
        box->setNoBtnText(texts.getString2(kTextCancel));
        // The zone's id travels with the box to onXuanQu. Until the player confirms, neither the
        // current choice nor the lists change.
        box->intTag = row->tag();
        box->setMsg(UiTools::getHLStr(zone.tip, kTipFontSize, "ffffff"));
        box->okIntSignal.connect(this, &zoneListNode::onXuanQu);
        scene->addChild(box, box->zOrder());
    }
}

void zoneListNode::onXuanQu(int zoneId) {
    // The zone is looked up afresh, since the list may have been replaced while the box was open.
    // A zone without a host is refused, as there would be nowhere to fetch servers from.
    auto zone = std::find_if(zones_.begin(), zones_.end(),
                             [zoneId](const _ZoneE& z) { return z.id == zoneId && !z.ip.empty(); });
    if (zone == zones_.end()) return;
    // Server id -1 means that no server is chosen yet. The choice is stored before the download
    // starts because SeverList's retry takes the host from it.
    SeverList::getInstance()->setCurSer({zone->name, zone->ip, -1});
    jniManager::DowServerList(zone->ip);
}

// ---- servers

engine::ScrollView* serverListNode::findScrollView() {
    // A missing inner panel gives null, which onSceneLoaded reports like a missing scroll view.
    engine::Node* inner = panel();
    return inner ? dynamic_cast<engine::ScrollView*>(inner->getChildByTag(kScroll)) : nullptr;
}

void serverListNode::onSceneLoaded() {
    // The base finds the scroll view first; the captions are filled in even when it found none.
    ServerListPanel::onSceneLoaded();
    engine::Node* inner = panel();
    if (!inner) return;
    StringMgr& texts = StringMgr::getInstance();
    if (auto* caption = dynamic_cast<HtmlLabel*>(inner->getChildByTag(kAllCaption)))
        caption->setString(texts.getString2(kTextAllServers));
    if (engine::Node* group = inner->getChildByTag(kRecentGroup))
        if (auto* caption = dynamic_cast<HtmlLabel*>(group->getChildByTag(kRecentCaption)))
            caption->setString(texts.getString2(kTextRecent));
}

// Shows the server's name under the recent caption; -1 or an unlisted id empties it. Nothing is
// stored here.
void serverListNode::setZuiJin(int serverId) {
    engine::Node* inner = panel();
    engine::Node* group = inner ? inner->getChildByTag(kRecentGroup) : nullptr;
    if (auto* label = group ? dynamic_cast<HtmlLabel*>(group->getChildByTag(kRecentName)) : nullptr)
        label->setString(serverName(serverId));
}

void serverListNode::refList() {
    clearRows();
    SeverList* lists = SeverList::getInstance();
    const std::list<Server> servers = lists->servers();
    // In file order from the bottom up: the last server of the file is what the list shows first.
    for (const Server& server : servers) {
        auto row = rowSprite();
        // The serial is the id that touchEnded passes on and get_server searches for.
        row->setTag(server.serial);
        auto label = HtmlLabel::create(server.name, "", kRowFontSize);
        label->setTag(kRowLabel);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(row->contentSize().width / 2, row->contentSize().height / 2);
        row->addChild(label);
        addRow(row);
    }
    finishRows();

    const _Zones remembered = lists->getZJSer();
    // A remembered server counts only within its own zone. If zone A is current and B is
    // remembered, or nothing is, the memory is wiped, the name emptied and the list slid in. If
    // both are A with server 7, then 7 becomes the current choice and the list stays where it is.
    if (lists->getCurSer().zoneName != remembered.zoneName) {
        lists->setZJSer({"", "", -1});
        ServerListUi::setCurSer(-1);
        slideIn();  // another zone: the player chooses
        return;
    }
    // The two calls do different work: this one changes the labels, the next one the choice that
    // ServerJoin reads. If the remembered server is no longer listed, the name stays empty and
    // joining shows the tip.
    ServerListUi::setCurSer(remembered.serverId);
    lists->setCurServerId(remembered.serverId);
}

bool serverListNode::touchBegan(engine::Touch& touch) {
    // The node takes touches around the inner panel as well; that is how a touch beside the list
    // is noticed.
    if (!contains(this, touch.location)) return false;
    touchStart_ = touch.location;
    if (!contains(panel(), touch.location)) slideOut();  // a tap beside the list closes it
    return true;
}

void serverListNode::touchEnded(engine::Touch& touch) {
    if (!isTap(touch) || !contains(panel(), touch.location)) return;
    engine::Node* row = rowAt(touch);
    if (!row) return;
    const int serverId = row->tag();
    // Labels first, then the choice in SeverList. The choice is written to the settings only when
    // the player joins, so a tap here alone is not remembered.
    ServerListUi::setCurSer(serverId);
    slideOut();
    SeverList::getInstance()->setCurServerId(serverId);
}

// ---- the login backdrop

engine::Ref<engine::Node> loginUi::openUi() { return loginUiLayer::create(); }

engine::Ref<loginUiLayer> loginUiLayer::create() {
    auto layer = engine::make<loginUiLayer>();
    const engine::Size win = engine::Director::instance().winSize();
    layer->setContentSize(win);
    const std::string folder = CFGReader::instance().get_profile_string("Art", "UI", "");
    // The picture's path is the configured folder and the file name, joined without a separator.
    // If no sprite comes back, the layer is still returned and still blocks touches.
    if (auto picture = engine::Sprite::createWithFile(folder + kBackdrop)) {
        picture->setPosition(win.width / 2, win.height / 2);
        layer->addChild(picture);
    }
    // Claims and swallows every touch, and does nothing with it.
    layer->setTouchHandler(kBackdropPriority, true, {[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
    return layer;
}

// ---- the screen's layer

void ServerListUiLayer::onLoaded() {
    AudioPlayer::getSigletonPtr()->playerMusic(kMusic, true);
    onTap(kListButton, &ServerListUiLayer::onXuanFuBtn);
    onTap(kGameButton, &ServerListUiLayer::onGameBtn);
    onSelector("onGengHuanBtn", &ServerListUiLayer::onGengHuanBtn);
    // On this one channel the switch-account item is hidden and disabled from the start.
    if (login::getInstance()->platformLogin().RetailID == kNoSwitchChannel) showGenHuanBtn(false);

    const engine::Size frame = UiMger::getInstance().getFrameSize();
    // A width of zero gives ratio 0, which is outside the short-screen range and leaves the layout
    // as it is.
    const float ratio = frame.width > 0 ? frame.height / frame.width : 0;
    if (ratio >= kShortScreenMin && ratio <= kShortScreenMax) {
        // Menu and footer move apart by half the screen offset: an offset of 40 puts the menu at
        // 846 and the footer at -7.
        const float offset = UiMger::getInstance().screenOffset().height / 2;
        if (engine::Node* menu = child(kAccountMenu)) menu->setPosition(menu->position().x, kMenuTopY + offset);
        if (engine::Node* footer = child(kFooter)) footer->setPosition(footer->position().x, kFooterY - offset);
    }
    UiTools::setAllChildernPriority<engine::Menu>(this, kMenuPriority);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);

    // Both pointers are set before the calls below use them. They do not own the panels, which
    // belong to the node tree.
    servers_ = child<serverListNode>(kServerPanel);  // a missing panel has been reported; its uses are skipped
    zones_ = child<zoneListNode>(kZonePanel);
    if (servers_) servers_->slideOut();
    if (zones_) zones_->slideIn();
    // The chosen server's bar and the game bar stay hidden until updataList has servers to show.
    for (int tag : {kChosenBar, kGameBar})
        if (engine::Node* node = child(tag)) node->setVisible(false);
    setCurSer(-1);
}

void ServerListUiLayer::setVersion(const std::string& text) {
    if (auto* label = child<HtmlLabel>(kVersion)) label->setString(text);
}

void ServerListUiLayer::showGenHuanBtn(bool shown) {
    engine::Node* menu = child(kAccountMenu);
    auto* item = menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kSwitchAccountItem)) : nullptr;
    if (!item) return;
    // Both flags change together, so a hidden item is disabled as well.
    item->setEnabled(shown);
    item->setVisible(shown);
}

// Changes the display only: the name on the screen and the recent name in the server panel. The
// choice itself is kept in SeverList.
void ServerListUiLayer::setCurSer(int serverId) {
    if (auto* label = child<HtmlLabel>(kChosenName)) label->setString(serverName(serverId));
    if (servers_) servers_->setZuiJin(serverId);
}

void ServerListUiLayer::updataList() {
    if (zones_) zones_->slideOut();
    for (int tag : {kChosenBar, kGameBar})
        if (engine::Node* node = child(tag)) node->setVisible(true);
    // Comes last because refList calls back into setCurSer of this layer and may slide the server
    // panel in.
    if (servers_) servers_->refList();
}

void ServerListUiLayer::setZoneList(const std::vector<_ZoneE>& zones) {
    if (zones_) zones_->setZoneList(zones);
}

void ServerListUiLayer::onXuanFuBtn() {
    // Opens the list again, which is how the player replaces a server that was restored from the
    // settings.
    if (servers_) servers_->slideIn();
}

void ServerListUiLayer::onGengHuanBtn(engine::Node*) { jniManager::userLogOut(); }

void ServerListUiLayer::onGameBtn() { ServerJoin::getInstance().onGameBtn(); }
