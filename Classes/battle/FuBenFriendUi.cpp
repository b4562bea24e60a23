/*
 * Lists the friends who can still join the dungeon party and puts the chosen one into a party
 * slot. The facade's static calls look up the open layer by its tag and do nothing without one, so
 * a caller opens the picker first and names the slot afterwards. A tapped row emits its member;
 * the layer keeps a copy, asks the server for the skills and, when the reply comes, hands both to
 * the dungeon screen. Until then the layer is only moved out of view, because the reply is handled
 * on it.
 */
#include "battle/FuBenFriendUi.h"

#include "battle/BattleCommands.h"
#include "foundation/CFGReader.h"
#include "foundation/MyHandler.h"
#include "foundation/StringMgr.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "ui/HtmlLabel.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/ScrollView.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

enum LayerChild { kScroll = 0, kPanel = 1, kClose = 2 };
enum RowChild { kHead = 0, kLevel = 1, kTextPlace = 2, kInvite = 3 };

constexpr float kWait = 15;
// The row buttons share the layer's priority, which is why touchBegan has to decline a touch that
// lies on one of them.
constexpr int kLayerPriority = -2, kScrollPriority = -3, kButtonPriority = -3, kRowButtonPriority = -2;
constexpr float kTapSlop = 10;
constexpr float kCloseDelay = 1.0f / 30;
constexpr int kTextSize = 14, kTipSize = 16;
constexpr int kTextName = 100197, kTextProfession = 100198;
constexpr int kTextWarrior = 100476;  // 100477 and 100478 follow for role types 2 and 3
constexpr int kRoleTypes = 3;
constexpr const char* kNameColour = "b7a97b";
constexpr const char* kProfessionColour = "7070c5";
constexpr const char* kVipColour = "f6c500";
constexpr const char* kRed = "ff0000";
constexpr const char* kBreak = "<br/>";

std::string text(int id) { return StringMgr::getInstance().getString(id); }
FuBenFriendUiLayer* layer() { return UiMger::getInstance().getUiNode<FuBenFriendUiLayer>(kTagFuBenFriendUi); }

// Type 2 gives text 100476 + 2 - 1 = 100477; a type outside 1 to 3 shows dashes instead of looking
// up an unrelated text.
std::string professionName(int roleType) {
    return roleType >= 1 && roleType <= kRoleTypes ? text(kTextWarrior + roleType - 1) : std::string("--");
}

}  // namespace

// ---- facade

FuBenFriendUi::FuBenFriendUi() {
    setType(0);
    friendMger::getInstance()->news.friendsRead.connect(this, &FuBenFriendUi::onFriendsRead);
}

engine::Ref<engine::Node> FuBenFriendUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "FuBenFriendUi",
        {{"FuBenFriendUi", zunoLoader<FuBenFriendUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

// Has to follow the opening of the picker: without a layer the slot is dropped, and onLoaded sets
// it to -1.
void FuBenFriendUi::setIndex(int slotTag) {
    if (FuBenFriendUiLayer* l = layer()) l->setSelectTage(slotTag);
}

void FuBenFriendUi::refFriendList() {
    if (FuBenFriendUiLayer* l = layer()) l->refFriendList();
}

// ---- a row

engine::Ref<FBFListItem> FBFListItem::creates() {
    engine::SceneReader reader(
        {{"FBFListItem", zunoLoader<FBFListItem>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}});
    engine::Ref<engine::Node> root =
        reader.read(CFGReader::instance().get_profile_string("Art", "UI", "") + "FBFListItem.ccbi");
    // A root of another class gives a null row, which the list builder takes as a failed read.
    return engine::Ref<FBFListItem>(dynamic_cast<FBFListItem*>(root.get()));
}

void FBFListItem::onSceneLoaded() {
    if (auto* invite = dynamic_cast<SpriteButton*>(getChildByTag(kInvite)))
        invite->clicked.connect(this, &FBFListItem::onInviteTapped);
    if (engine::Node* place = getChildByTag(kTextPlace)) {
        text_ = UiTools::createHTMLLabel(place);
        if (text_) addChild(text_, place->zOrder());
    }
    UiTools::setAllChildernPriority<SpriteButton>(this, kRowButtonPriority);
    // creates() reads the scene before a friend is set, so this call then stops at the empty id
    // and setData does the drawing.
    fill();
}

void FBFListItem::setData(const friendInfo& info) {
    id_ = info.id;
    friend_ = info;
    fill();
}

void FBFListItem::fill() {
    if (id_.empty()) return;
    // Only the three professions have heads.
    auto* head = dynamic_cast<engine::Sprite*>(getChildByTag(kHead));
    if (head && friend_.roleType >= 1 && friend_.roleType <= kRoleTypes)
        if (engine::SpriteFrame* frame =
                getRoleIcon(friend_.roleType, friend_.sex, roleCareer2ToType(friend_.career), 1))
            head->setFrame(frame);
    UiTools::setLableStr(getChildByTag(kLevel), fmt::format("Lv.{}", friend_.level));
    if (!text_) return;
    // Names are the players' own: they are shown, never read as markup.
    text_->setMarkup(UiTools::getHLStr(text(kTextName), kTextSize, kNameColour) +
                     UiTools::getHLStr(HtmlLabel::convertLessSign(friend_.name), kTextSize, kNameColour) + kBreak +
                     UiTools::getHLStr(text(kTextProfession), kTextSize, kProfessionColour) +
                     UiTools::getHLStr(professionName(friend_.roleType), kTextSize, kProfessionColour) + kBreak +
                     UiTools::getHLStr("VIP", kTextSize, kVipColour) +
                     UiTools::getHLStr(friend_.vip, kTextSize, kVipColour) + kBreak);
}

bool FBFListItem::isBtnTouch(const engine::Touch& touch) const {
    const engine::Node* invite = getChildByTag(kInvite);
    return invite && invite->isVisible() && UiTools::isTouchOnNodeContent(invite, touch, false);
}

_FBFInfo FBFListItem::member() const {
    _FBFInfo m;
    m.level = friend_.level;
    m.profession = friend_.roleType;
    m.career = friend_.career;
    m.sex = friend_.sex;
    m.userId = id_;
    m.name = friend_.name;
    return m;
}

// The signal passes a reference, so the member needs a local to live in; the layer copies it
// before the emit returns.
void FBFListItem::onYaoQingBtn() {
    _FBFInfo m = member();
    choose_.emit(m);
}

// ---- the layer

void FuBenFriendUiLayer::onLoaded() {
    onTap(kClose, &FuBenFriendUiLayer::onCloseBtn);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    listen(Command::FriendSkills, &FuBenFriendUiLayer::onGetFriendSkill);
    selected_ = -1;
    scroll_ = child<engine::ScrollView>(kScroll);
    if (scroll_) {
        scroll_->setContainer(engine::Node::create());
        scroll_->setTouchPriority(kScrollPriority);
        scroll_->setDirection(engine::ScrollDirection::Vertical);
    }
    // Uses the friends already held. If they give no row, rows_ stays empty and the next
    // friendsRead builds the list.
    refFriendList();
}

void FuBenFriendUiLayer::onEnter() {
    ui::Screen<FuBenFriendUiLayer>::onEnter();
    setTouchHandler(kLayerPriority, true,
                    engine::TouchHandler{[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                                         [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void FuBenFriendUiLayer::onExit() {
    clearTouchHandler();
    // Drops a closeLater that is still waiting, so that it does not run for a layer that has left.
    MyHandler::getInstance()->cancel(this);
    ui::Screen<FuBenFriendUiLayer>::onExit();
}

void FuBenFriendUiLayer::refFriendList() {
    // rows_ holds plain pointers to rows that the container owns. Clearing the container below is
    // right only because rows_ is empty here.
    if (!rows_.empty() || !scroll_) return;
    const std::vector<std::string> party = FuBenUi::getDuiYou();
    engine::Node* container = scroll_->container();
    container->removeAllChildren();
    // Each row stands at the sum of the heights before it: three rows of 80 get y 0, 80 and 160,
    // and the container becomes 240 high.
    float total = 0;
    for (const friendInfo& info : friendMger::getInstance()->getArrFriend(kViewFriends)) {
        if (std::find(party.begin(), party.end(), info.id) != party.end()) continue;
        engine::Ref<FBFListItem> row = FBFListItem::creates();
        if (!row) break;
        row->setData(info);
        row->setPosition(0, total);
        total += row->contentSize().height;
        container->addChild(row);
        row->connect(this, &FuBenFriendUiLayer::onYaoQing);
        rows_.push_back(row.get());
    }
    container->setContentSize({scroll_->viewSize().width, total});
    scroll_->setContentOffset(scroll_->minContainerOffset());
}

void FuBenFriendUiLayer::onYaoQing(_FBFInfo& member) {
    // Moved aside, not closed: onGetFriendSkill still has to run on this layer and needs chosen_
    // and selected_.
    setPosition(engine::Director::instance().winSize().width, position().y);
    // Without a slot to fill there is nothing to ask for: back to the dungeon screen.
    if (selected_ == -1) {
        giveUp();
        return;
    }
    chosen_ = member;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString("UserID", member.userId.c_str());
    HttpUrl::getInstance()->sendMesg(Command::FriendSkills, kWait);
}

int FuBenFriendUiLayer::onGetFriendSkill(CMemoryStream* stream) {
    CNetReader& reader = *CNetReader::getInstance();
    // Both failures end in giveUp. The picker and the dungeon screen are out of view by now, so a
    // bare return would leave the player with neither.
    if (!reader.pushNetStreamEx(stream)) {
        giveUp();
        return 0;
    }
    if (reader.getResult() != 0) {
        DisplayTipsUi::getInstance()->push(
            UiTools::getHLStr(HtmlLabel::convertLessSign(reader.getErrMsg()), kTipSize, kRed));
        giveUp();
        return 0;
    }
    // A short reply leaves the other places at 0, which the slot skips: two records fill places 0
    // and 1 only.
    chosen_.skills.fill(0);
    const int count = reader.getListCount();
    for (int j = 0; j < count && reader.bytesLeft() > 0; ++j) {
        reader.recordBegin();
        const int id = reader.getInt();
        reader.recordEnd();
        // A record beyond the last place is still read, so the reader moves on, but its id is
        // dropped.
        if (j < static_cast<int>(chosen_.skills.size())) chosen_.skills[static_cast<std::size_t>(j)] = id;
    }
    FuBenUi::setFriend(selected_, chosen_);
    FuBenUi::setVisible(true);
    // The close comes about 0.033 seconds later, so the layer is still there when its own reply
    // handler returns.
    MyHandler::getInstance()->connect(this, &FuBenFriendUiLayer::closeLater, 0, kCloseDelay);
    return 0;
}

void FuBenFriendUiLayer::closeLater(int) { UiMger::getInstance().closeui(kTagFuBenFriendUi); }

void FuBenFriendUiLayer::onCloseBtn() { giveUp(); }

// Leaves the party as it was; the picker fills a slot only after a good skill reply.
void FuBenFriendUiLayer::giveUp() {
    FuBenUi::setVisible(true);
    UiMger::getInstance().closeui(kTagFuBenFriendUi);
}

bool FuBenFriendUiLayer::touchBegan(engine::Touch& touch) {
    touchStart_ = touch.location;
    const engine::Node* panel = getChildByTag(kPanel);
    // A touch beside the panel is kept without asking the rows, since touchEnded may close the
    // picker on it.
    if (!panel || !UiTools::isTouchOnNodeContent(panel, touch, false)) return true;
    for (const FBFListItem* row : rows_)
        if (row->isBtnTouch(touch)) return false;  // the invite button takes it
    return true;
}

void FuBenFriendUiLayer::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    // Farther than 10 from the start is a drag, not a tap: a move of (6, 8) is exactly 10 and
    // still counts as a tap.
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop) return;
    const engine::Node* panel = getChildByTag(kPanel);
    if (panel && UiTools::isTouchOnNodeContent(panel, touch, false)) return;
    giveUp();  // a tap beside the panel closes the picker, as the close button does
}
