/*
 * Shows the friend screen: two scrolling lists, friends and applications, and the find panel, one
 * of them in view at a time. List data comes from the friend manager, whose news signals reach the
 * facade; the facade passes them to the layer if the screen is open and drops them otherwise. The
 * layer keeps the rows of each list in order and stacks them again when one is added or removed.
 * Buttons on a row go the other way, sending a request through the manager and then asking it to
 * drop the row, which may destroy the row whose handler is running.
 */
#include "social/friends/FriendUi.h"

#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "items/roleLookUi.h"
#include "shell/SystemUi.h"
#include "social/friends/FindFriendUi.h"
#include "social/mail/MailUi.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"

#include <algorithm>
#include <cmath>

namespace {

// The first three tags double as view numbers: the layer looks up a list by its view number and
// uses that same number as the index into its arrays.
enum LayerChild { kFriendsView = 0, kApplicationsView = 1, kFindPanel = 2, kTabMenu = 3, kListArea = 4, kAside = 5 };
enum RowChild { kHead = 0, kLevel = 1, kSummaryPlace = 2, kFriendButtons = 3, kApplicationButtons = 4 };
enum RowButton { kFirstButton = 0, kSecondButton = 1 };

constexpr int kTextDeleteTitle = 100199;
constexpr int kTextDeleteAsk = 30001;
constexpr int kTextName = 100197;
constexpr int kTextProfession = 100198;
constexpr int kTextWarrior = 100476;  // then 100477 mage, 100478 ranger
constexpr int kSummarySize = 14;
constexpr const char* kNameColour = "b7a97b";
constexpr const char* kProfessionColour = "7070c5";
constexpr const char* kVipColour = "f6c500";
constexpr int kHeadKind = 1;

// Views are moved aside instead of hidden. A list is 480 wide, so at x 960 it covers 960 to 1440,
// well clear of the 0 to 480 it fills when shown.
constexpr float kParked = 960;
constexpr float kPanelShownX = 240;
constexpr float kAsideShownX = 240, kAsideParkedX = 840;
constexpr float kListWidth = 480;
constexpr float kTapSlop = 10;
// Touches are offered in rising order: the screen's own menus and scroll views at -1, then the
// layer at 0, then the row buttons at 1. The layer therefore sees a press on a row button first
// and has to decline it for the button to work.
constexpr int kLayerPriority = 0;
constexpr int kOwnPriority = -1;
constexpr int kRowMenuPriority = 1;

// Null while the friend screen is not open, which makes the facade calls below do nothing.
FriendUiLayer* shownLayer() { return UiMger::getInstance().getUiNode<FriendUiLayer>(kTagFriendUi); }

// Accepts a null node and answers false, so callers can pass a child that was removed from the row
// or is absent from the scene.
bool touchOn(const engine::Node* node, const engine::Touch& touch) {
    return node && UiTools::isTouchOnNodeContent(node, touch, false);
}

// The three names have consecutive text ids: role type 2 gives 100476 + 2 - 1 = 100477. Other
// types get dashes, as the sum would point at some unrelated text.
std::string professionText(int roleType) {
    if (roleType < 1 || roleType > 3) return "--";
    return StringMgr::getInstance().getString(kTextWarrior + roleType - 1);
}

}  // namespace

// ---- facade

FriendUi::FriendUi() {
    // The facade listens for as long as it exists, not just while the screen is shown; the
    // handlers look up the layer anew each time.
    FriendNews& news = friendMger::getInstance()->news;
    news.viewsCleared.connect(this, &FriendUi::onViewsCleared);
    news.rowRead.connect(this, &FriendUi::onRowRead);
    news.rowDropped.connect(this, &FriendUi::onRowDropped);
}

engine::Ref<engine::Node> FriendUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("friendui",
                                                {{"FriendUiLayer", zunoLoader<FriendUiLayer>::loader()},
                                                 {"FindFriendInputUi", zunoLoader<FindFriendInputUiLyaer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()}},
                                                sheets());
}

void FriendUi::clearItem(int view) {
    if (FriendUiLayer* layer = shownLayer()) layer->clearItem(view);
}
void FriendUi::addItem(int view, const friendInfo& info) {
    if (FriendUiLayer* layer = shownLayer()) layer->addItem(view, info);
}
void FriendUi::popItem(int view, const std::string& id) {
    if (FriendUiLayer* layer = shownLayer()) layer->popItem(view, id);
}
void FriendUi::setItemData(int view, const friendInfo& info) {
    if (FriendUiLayer* layer = shownLayer()) layer->setItemData(view, info);
}
void FriendUi::backToMain() {
    if (FriendUiLayer* layer = shownLayer()) layer->setSelectView(kViewFriends);
}

// Runs when the player confirms the message box. It uses only the id, so it still works if the
// row, or the whole screen, has gone by then. The row is dropped at once, without waiting for the
// server's answer.
void FriendUi::deleteFriend(const std::string& id) {
    friendMger* friends = friendMger::getInstance();
    friends->sendDelFriend(id);
    friends->popFrind(kViewFriends, id);
}

void FriendUi::onViewsCleared() {
    clearItem(kViewFriends);
    clearItem(kViewApplications);
}
void FriendUi::onRowRead(int view, const friendInfo& info) { addItem(view, info); }
void FriendUi::onRowDropped(int view, const std::string& id) { popItem(view, id); }

// ---- a row

engine::Ref<FriendItemUi> FriendItemUi::openui() {
    engine::SceneReader reader({{"FriendItemUi", zunoLoader<FriendItemUi>::loader()}});
    const std::string path = CFGReader::instance().get_profile_string("Art", "UI", "") + "FriendItemUi.ccbi";
    engine::Ref<engine::Node> root = reader.read(path);
    // The returned reference shares ownership with root, so the row survives the end of this
    // function. If the scene's root is of another type, the cast gives null and the caller has to
    // check for it.
    return engine::Ref<FriendItemUi>(dynamic_cast<FriendItemUi*>(root.get()));
}

void FriendItemUi::onSceneLoaded() {
    // The label is owned by the row as a child, and label_ only borrows it. Without a summary
    // place label_ stays null, and the text is then kept in summary_ alone.
    if (auto label = UiTools::createHTMLLabel(getChildByTag(kSummaryPlace))) {
        label_ = label.get();
        addChild(label);
    }
    UiTools::setAllChildernPriority<engine::Menu>(this, kRowMenuPriority);
}

// Maps the button names in the scene file to methods; an unknown name gives an empty function.
std::function<void(engine::Node*)> FriendItemUi::resolveSelector(std::string_view name) {
    using Handler = void (FriendItemUi::*)(engine::Node*);
    Handler handler = nullptr;
    if (name == "onEraseBtn") handler = &FriendItemUi::onEraseBtn;
    if (name == "onReplyMailBtn") handler = &FriendItemUi::onReplyMailBtn;
    if (name == "onAddFriendBtn") handler = &FriendItemUi::onAddFriendBtn;
    if (name == "onLgnoreBtn") handler = &FriendItemUi::onLgnoreBtn;
    if (!handler) return nullptr;
    // The callback holds a watch instead of a plain this, so a press that arrives after the row
    // has been destroyed finds null and does nothing.
    engine::Watch<FriendItemUi> watch(this);
    return [watch, handler](engine::Node* sender) {
        if (FriendItemUi* row = watch.get()) (row->*handler)(sender);
    };
}

// Cuts the row down to the buttons its type may use, then fills in the data. The removal is final:
// a row set up as a friend has lost its application buttons and cannot become an application
// later. To refresh a row, use the overload without a type, which leaves the buttons alone.
void FriendItemUi::setData(int rowType, const friendInfo& info) {
    rowType_ = rowType;
    const auto drop = [this](int tag) {
        if (engine::Node* node = getChildByTag(tag)) node->removeFromParent(true);
    };
    if (rowType == kRowFriend) drop(kApplicationButtons);
    if (rowType == kRowApplication) drop(kFriendButtons);
    if (rowType == kRowFound || rowType == kRowFoundAlone) {
        // A search result keeps one button, the first of the application group.
        drop(kFriendButtons);
        if (engine::Node* group = getChildByTag(kApplicationButtons))
            if (engine::Node* second = group->getChildByTag(kSecondButton)) second->removeFromParent(true);
    }
    setData(info);
}

void FriendItemUi::setData(const friendInfo& info) {
    // The record is stored before anything is drawn, because the button handlers and the layer's
    // search by id read it from here.
    info_ = info;
    // A role type without a head (the empty record of a search row) keeps the picture the scene drew.
    if (info.roleType >= 1 && info.roleType <= 3)
        if (engine::SpriteFrame* frame =
                ::getRoleIcon(info.roleType, info.sex, roleCareer2ToType(info.career), kHeadKind))
            if (auto* head = dynamic_cast<engine::Sprite*>(getChildByTag(kHead))) head->setFrame(frame);
    StringMgr& texts = StringMgr::getInstance();
    // Another player's name is text, never markup; the record keeps it as it came.
    summary_ = UiTools::getHLStr(texts.getString(kTextName), kSummarySize, kNameColour) +
               UiTools::getHLStr(HtmlLabel::convertLessSign(info.name), kSummarySize, kNameColour) + "<br/>" +
               UiTools::getHLStr(texts.getString(kTextProfession), kSummarySize, kProfessionColour) +
               UiTools::getHLStr(professionText(info.roleType), kSummarySize, kProfessionColour) + "<br/>" +
               UiTools::getHLStr("VIP", kSummarySize, kVipColour) +
               UiTools::getHLStr(info.vip, kSummarySize, kVipColour) + "<br/>";
    if (label_) label_->setMarkup(summary_);
    UiTools::setLableStr(getChildByTag(kLevel), FormatStr("LV.%d", info.level));
}

bool FriendItemUi::onTocuh(const engine::Touch& touch) const { return touchOn(getChildByTag(kHead), touch); }

// Tells the layer whether a press belongs to the row's buttons. Which groups exist depends on the
// row type, so missing groups are skipped and a missing button simply does not match.
bool FriendItemUi::isTouchBtn(const engine::Touch& touch) const {
    for (int group : {kFriendButtons, kApplicationButtons}) {
        engine::Node* buttons = getChildByTag(group);
        if (!buttons) continue;
        for (int button : {kFirstButton, kSecondButton})
            if (touchOn(buttons->getChildByTag(button), touch)) return true;
    }
    return false;
}

// The fraction is cut off, so 99.6 counts as 99; the layer stacks the rows by these whole heights.
int FriendItemUi::getHeight() const { return static_cast<int>(contentSize().height); }

// Only asks; nothing is sent before the player confirms. The signal is connected to the facade, so
// without a scene to hold the box or a facade to receive the answer, no box is made.
void FriendItemUi::onEraseBtn(engine::Node*) {
    if (rowType_ != kRowFriend) return;
    engine::Node* scene = UiMger::getInstance().getCurScene();
    auto* facade = UiMger::getInstance().getUi<FriendUi>(kTagFriendUi);
    if (!scene || !facade) return;
    StringMgr& texts = StringMgr::getInstance();
    auto box = MsgBoxUi::create(texts.getString(kTextDeleteTitle),
                                UiTools::getHLStr(texts.getString(kTextDeleteAsk), kSummarySize, "ffffff"), false);
    if (!box) return;
    // The box outlives this row if a list reply comes meanwhile: it carries the id, not the row.
    box->textTag = info_.id;
    box->okTextSignal.connect(facade, &FriendUi::deleteFriend);
    scene->addChild(box, box->zOrder());
}

void FriendItemUi::onReplyMailBtn(engine::Node*) {
    // The copy keeps the id and name at hand whatever opening another screen does to this row. The
    // reply screen is opened first and given its recipient afterwards.
    const friendInfo player = info_;
    UiMger::getInstance().openui(kTagRaplyUi);
    RaplyUi::setRoleId(player.id);
    RaplyUi::setName(player.name);
}

void FriendItemUi::onAddFriendBtn(engine::Node*) {
    // Removing the row ends this object: keep what the calls need first.
    const std::string id = info_.id;
    // The row type also serves as the list's view number, because addItem passes its view as the
    // type. That is how the manager learns which list loses the row.
    const int type = rowType_;
    friendMger::getInstance()->OpSomeone(id, true);
    friendMger::getInstance()->popFrind(type, id);
}

void FriendItemUi::onLgnoreBtn(engine::Node*) {
    if (rowType_ != kRowApplication) return;
    // As with accepting, id and type are copied first: the last call can destroy this row, and the
    // id is passed on by reference.
    const std::string id = info_.id;
    const int type = rowType_;
    friendMger::getInstance()->OpSomeone(id, false);
    friendMger::getInstance()->popFrind(type, id);
}

// ---- the layer

void FriendUiLayer::onLoaded() {
    onSelector("onCloseBtn", &FriendUiLayer::onCloseBtn);
    onSelector("onFriendListBtn", &FriendUiLayer::onFriendListBtn);
    onSelector("onShenQingBtn", &FriendUiLayer::onShenQingBtn);
    onSelector("onSouSuoBtn", &FriendUiLayer::onSouSuoBtn);
    // No view is selected yet, so the first setSelectView below has nothing to park.
    selected_ = -1;
    for (int view = 0; view < kViews; ++view) {
        auto* scroll = child<engine::ScrollView>(view);
        views_[static_cast<std::size_t>(view)] = scroll;
        if (!scroll) continue;
        // Both lists start parked and setSelectView then brings in the first. Each gets an empty
        // container of its own, to which addItem adds the rows.
        scroll->setPosition(kParked, scroll->position().y);
        scroll->setContainer(engine::Node::create());
        scroll->setContentOffset(scroll->minContainerOffset());
    }
    setSelectView(kViewFriends);
    UiTools::setAllChildernPriority<engine::Menu>(this, kOwnPriority);
    UiTools::setAllChildernPriority<engine::ScrollView>(this, kOwnPriority);
}

void FriendUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    // The layer handles press and release only; moves are left to the scroll views.
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void FriendUiLayer::onExit() {
    // Leaving the screen also turns off the friend message effect, however the screen was closed.
    systemUi::showFriendMsgEffe(false);
    Screen::onExit();
}

// Swaps the visible view by changing x and keeping each node's y. Going from friends to find parks
// the list at 960 and frees its tab, then puts the panel at 240, moves the aside node out to 840
// and disables the find tab. Unknown view numbers are ignored.
void FriendUiLayer::setSelectView(int view) {
    if (!isView(view) && view != kViewFind) return;
    engine::Node* menu = getChildByTag(kTabMenu);
    const auto tab = [menu](int tag) {
        return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    };
    engine::Node* aside = getChildByTag(kAside);
    // The old view is parked before the new one is placed. Selecting the current view again
    // therefore ends with it shown and its tab disabled; in the reverse order it would vanish.
    if (selected_ != -1) {
        engine::Node* old =
            selected_ == kViewFind ? getChildByTag(kFindPanel) : views_[static_cast<std::size_t>(selected_)];
        if (old) old->setPosition(kParked, old->position().y);
        if (engine::MenuItem* item = tab(selected_)) item->setEnabled(true);
    }
    selected_ = view;
    // The find panel is a plain child rather than an entry in views_, so it needs its own branch;
    // indexing the array with its number would run past the two lists.
    if (view == kViewFind) {
        if (engine::Node* panel = getChildByTag(kFindPanel)) panel->setPosition(kPanelShownX, panel->position().y);
        if (aside) aside->setPosition(kAsideParkedX, aside->position().y);
    } else {
        if (engine::ScrollView* scroll = views_[static_cast<std::size_t>(view)])
            scroll->setPosition(0, scroll->position().y);
        if (aside) aside->setPosition(kAsideShownX, aside->position().y);
    }
    if (engine::MenuItem* item = tab(view)) item->setEnabled(false);
}

// Gives the first row with this id, or null for an unknown id and for the find view, which has no
// rows.
FriendItemUi* FriendUiLayer::getFriendItem(int view, const std::string& id) const {
    if (!isView(view)) return nullptr;
    for (FriendItemUi* row : rows_[static_cast<std::size_t>(view)])
        if (row->info().id == id) return row;
    return nullptr;
}

void FriendUiLayer::addItem(int view, const friendInfo& info) {
    // An id already in the list is left as it is, neither doubled nor refreshed; setItemData is
    // the way to change a row that exists.
    if (!isView(view) || getFriendItem(view, info.id)) return;
    engine::ScrollView* scroll = views_[static_cast<std::size_t>(view)];
    if (!scroll) return;
    auto row = FriendItemUi::openui();
    if (!row) return;
    row->setData(view, info);
    // The container owns the row, while rows_ keeps a borrowed pointer that fixes the order. Both
    // must change together, here and in popItem and clearItem, or the layout would touch a
    // destroyed row.
    scroll->container()->addChild(row);
    rows_[static_cast<std::size_t>(view)].push_back(row.get());
    updataHeight(view);
}

void FriendUiLayer::popItem(int view, const std::string& id) {
    if (!isView(view)) return;
    auto& rows = rows_[static_cast<std::size_t>(view)];
    auto found = std::find_if(rows.begin(), rows.end(), [&id](FriendItemUi* row) { return row->info().id == id; });
    if (found != rows.end()) {
        FriendItemUi* row = *found;
        // The pointer leaves the list before the node is removed, since removal can destroy the
        // row. The id is not read after this point, so it may even refer to that row's own record.
        rows.erase(found);
        row->removeFromParent(true);
    }
    updataHeight(view);
}

void FriendUiLayer::clearItem(int view) {
    if (!isView(view)) return;
    // Nodes go first and the pointers right after, with nothing reading rows_ in between. The
    // stack is not laid out again here; the next addItem does that.
    for (FriendItemUi* row : rows_[static_cast<std::size_t>(view)]) row->removeFromParent(true);
    rows_[static_cast<std::size_t>(view)].clear();
}

void FriendUiLayer::setItemData(int view, const friendInfo& info) {
    // Updates the row in place, keeping its type, buttons and position; an id that is not listed
    // is ignored.
    if (FriendItemUi* row = getFriendItem(view, info.id)) row->setData(info);
}

void FriendUiLayer::updataHeight(int view) {
    if (!isView(view)) return;
    engine::ScrollView* scroll = views_[static_cast<std::size_t>(view)];
    if (!scroll || scroll->container()->children().empty()) return;
    // From the last row up: the first row ends highest, each row hanging below its own y.
    float sum = 0;
    // With three rows of height 100, the last gets y 100, the middle 200 and the first 300, and
    // the container becomes 300 high. Each y is a row's top edge, so the sum is raised before it
    // is assigned.
    auto& rows = rows_[static_cast<std::size_t>(view)];
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        sum += static_cast<float>((*row)->getHeight());
        (*row)->setPosition((*row)->position().x, sum);
    }
    scroll->container()->setContentSize({kListWidth, sum});
    // Set after the new size, because the minimum offset depends on it. Each added or removed row
    // thus resets the scroll position.
    scroll->setContentOffset(scroll->minContainerOffset());
}

// Declines a press only when it falls on a row button inside the list area, so that it can travel
// on to the row's menu. The area check matters because rows scrolled out of the window still have
// a position, and their unseen buttons would otherwise match presses elsewhere on the screen.
bool FriendUiLayer::touchBegan(engine::Touch& touch) {
    touchStart_ = touch.location;
    if (!isView(selected_)) return true;
    if (!touchOn(getChildByTag(kListArea), touch)) return true;
    for (FriendItemUi* row : rows_[static_cast<std::size_t>(selected_)])
        if (row->isTouchBtn(touch)) return false;  // the row's own menu takes it
    return true;
}

// Opens a player's details after a tap on the head picture. A release more than 10 from the press
// is taken as scrolling, and one outside the list area is ignored, since a row scrolled out of
// sight may lie there.
void FriendUiLayer::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop) return;
    if (!isView(selected_) || !touchOn(getChildByTag(kListArea), touch)) return;
    for (FriendItemUi* row : rows_[static_cast<std::size_t>(selected_)]) {
        if (!row->onTocuh(touch)) continue;
        // Copied so that the id stays valid while the other screen opens. That screen is given
        // this layer's touch priority.
        const friendInfo player = row->info();
        roleLookUi::openFor(player.roleType, player.id, touchPriority());
        return;
    }
}

void FriendUiLayer::onCloseBtn(engine::Node*) {
    // Closing can end this layer, so the line after it uses the manager alone and no member.
    UiMger::getInstance().closeui(kTagFriendUi);
    UiMger::getInstance().OpenUiToMianUi(kTagRoleUi);
}

void FriendUiLayer::onFriendListBtn(engine::Node*) {
    // The tab changes at once with the rows already held; the list is requested anew on each
    // press.
    setSelectView(kViewFriends);
    friendMger::getInstance()->sendFriendList();
}

void FriendUiLayer::onShenQingBtn(engine::Node*) {
    setSelectView(kViewApplications);
    friendMger::getInstance()->sendAccFriendList();
    // The applications are now in view, so the effect that announces friend messages is switched
    // off.
    systemUi::showFriendMsgEffe(false);
}

// Unlike the other two tabs this one requests nothing, as the find panel has no list to load.
void FriendUiLayer::onSouSuoBtn(engine::Node*) { setSelectView(kViewFind); }
