/*
 * Runs the find-friend panel, which turns typed text into a friend request, and a separate dialog
 * that shows a single player row. In the panel, a tap decides whether the keyboard opens, each
 * insert passes through the filter before it reaches the field, and the find button checks the
 * result once more before the friend manager sends it. The dialog works apart from the panel: it
 * fills its row with a fixed record when the scene loads and claims the touches that its own menus
 * leave.
 */
#include "social/friends/FindFriendUi.h"

#include "foundation/StringMgr.h"
#include "shell/Login.h"
#include "social/FriendMger.h"
#include "social/friends/FriendUi.h"
#include "ui/SpriteButton.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/widgets/Menu.h"

#include <algorithm>
#include <cmath>

namespace {

enum PanelChild { kOwnId = 0, kIdPlace = 1 };
enum EndChild { kRow = 0 };

constexpr int kTextNotAnId = 100549;
constexpr int kFieldFontSize = 16;
constexpr int kTipFontSize = 16;
constexpr const char* kTipColour = "ff0000";
constexpr int kMenuPriority = -3;
constexpr int kPanelPriority = -2;
constexpr int kEndPriority = -2;
// A finger may drift this far between press and release and still count as a tap: a move of 6 by 8
// is exactly 10 and passes, 8 by 8 is about 11.3 and does not.
constexpr float kTapSlop = 10;

// Nothing puts a found player into the dialog: its row shows a level-1 warrior without a name.
friendInfo placeholderRecord() {
    friendInfo record;
    record.roleType = 1;
    record.level = 1;
    return record;
}

}  // namespace

namespace find_friend {

std::string filterInsert(std::string_view inserted, bool& closes) {
    const std::string kept =
        HtmlTextFieldDelegate::typedText(inserted.data(), static_cast<int>(inserted.size()), closes);
    // An empty insert empties the field.
    return kept.empty() ? std::string() : ::__getStrLen(kept, kIdWidth);
}

// The empty check is needed because all_of is true for an empty range. Signs, spaces and letters
// fail, so "12a" is refused; full-width digits fail too, as their bytes lie outside '0' to '9'.
bool isUserId(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace find_friend

// ---- the panel

engine::Ref<engine::Node> FindFriendInputUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "FindFriendInputUi", {{"FindFriendInputUiLyaer", zunoLoader<FindFriendInputUiLyaer>::loader()}}, sheets());
}

void FindFriendInputUiLyaer::onLoaded() {
    onSelector("onFindIdBtn", &FindFriendInputUiLyaer::onFindIdBtn);
    onSelector("onCloseBtn", &FindFriendInputUiLyaer::onCloseBtn);
    // Menus stand at -3, ahead of the panel's own handler at -2, so a button gets its touch before
    // the panel treats it as a tap beside the field.
    UiTools::setAllChildernPriority<engine::Menu>(this, kMenuPriority);
    engine::Node* ownId = getChildByTag(kOwnId);
    UiTools::setLableStr(ownId, login::getInstance()->info().userId);
    // The node tree owns the field and field_ only borrows it. It stays null when no field could
    // be made, which is why the later methods test it. The field takes the scale of the own-id
    // label so that both ids are drawn alike.
    if (auto field = UiTools::createInputWithContent(getChildByTag(kIdPlace), kFieldFontSize, true, "")) {
        if (ownId) field->setScale(ownId->scaleX(), ownId->scaleY());
        field->setDelegate(this);
        field_ = field.get();
        addChild(field);
    }
}

void FindFriendInputUiLyaer::onEnter() {
    Screen::onEnter();
    setTouchHandler(kPanelPriority, false,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void FindFriendInputUiLyaer::onExit() {
    // The keyboard is let go while the panel is still entered, so it does not stay attached to a
    // field that has left the stage.
    if (field_) field_->detachWithIME();
    Screen::onExit();
}

bool FindFriendInputUiLyaer::touchBegan(engine::Touch& touch) {
    touchStart_ = touch.location;
    return isVisibleInTree() && UiTools::isTouchOnNodeContent(this, touch, false);
}

void FindFriendInputUiLyaer::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    // A drag changes nothing about the keyboard. Only a tap does: on the id place it opens,
    // anywhere else in the panel it closes.
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop || !field_) return;
    if (UiTools::isTouchOnNodeContent(getChildByTag(kIdPlace), touch, false))
        field_->attachWithIME();
    else
        field_->detachWithIME();
}

bool FindFriendInputUiLyaer::onTextFieldInsertText(HtmlTextField* field, const char* text, int length) {
    bool closes = false;
    // The filtered insert replaces the field's content rather than adding to it. With "123" and a
    // line feed, the field becomes "123" first and then the keyboard goes.
    field->setString(
        find_friend::filterInsert(std::string_view(text ? text : "", length > 0 ? std::size_t(length) : 0), closes));
    if (closes) field->detachWithIME();
    return true;
}

bool FindFriendInputUiLyaer::onTextFieldDeleteBackward(HtmlTextField* field, const char*, int length) {
    field->setString(withoutLast(field->getString(), length));
    return true;
}

void FindFriendInputUiLyaer::onFindIdBtn(engine::Node*) {
    // An empty field is passed over silently, while other text that is not an id gets a tip. The
    // filter does not reject letters, so this is where they are stopped.
    const std::string id = field_ ? field_->getString() : std::string();
    if (id.empty()) return;
    if (!find_friend::isUserId(id)) {
        DisplayTipsUi::getInstance()->push(
            UiTools::getHLStr(StringMgr::getInstance().getString(kTextNotAnId), kTipFontSize, kTipColour));
        return;
    }
    friendMger::getInstance()->sendAddFriend(id);
}

void FindFriendInputUiLyaer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagFindFriendInputUi); }

// ---- the result dialog

engine::Ref<engine::Node> FindFriendEndUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("FindFriendEndUi",
                                                {{"FindFriendEndUiLayer", zunoLoader<FindFriendEndUiLayer>::loader()},
                                                 {"FriendItemUi", zunoLoader<FriendItemUi>::loader()}},
                                                sheets());
}

void FindFriendEndUiLayer::onLoaded() {
    onSelector("onCloseBtn", &FindFriendEndUiLayer::onCloseBtn);
    // One step ahead of the dialog's handler, which takes every touch offered to it; behind it,
    // the close button would get none.
    UiTools::setAllChildernPriority<engine::Menu>(this, kEndPriority - 1);
    if (auto* row = dynamic_cast<FriendItemUi*>(ui::findByTag(this, kRow)))
        row->setData(FriendItemUi::kRowFound, placeholderRecord());
}

void FindFriendEndUiLayer::onEnter() {
    Screen::onEnter();
    setTouchHandler(kEndPriority, true,
                    {[](engine::Touch&) { return true; }, nullptr,
                     [this](engine::Touch& t) {
                         if (auto* row = dynamic_cast<FriendItemUi*>(ui::findByTag(this, kRow))) row->onTocuh(t);
                     },
                     nullptr});
}

void FindFriendEndUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagFindFriendEndUi); }
