/*
 * Shows the mail box, its rows and the reply window. Callers push mails in through
 * MailUi::addItem; each becomes a row that keeps the mail's id and sender, and the box stacks the
 * rows in a scroll container and tracks the selected one by id. A row's delete button removes the
 * mail from the store and then its row through MailUi::popItem. Its reply button opens the reply
 * window and passes it the sender, and that window sends the text only if the id belongs to a
 * friend. The box keeps plain pointers to its rows, so its list and the container must change
 * together.
 */
#include "social/mail/MailUi.h"

#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "social/FriendMger.h"
#include "ui/SpriteButton.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/NineSlice.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

enum BoxChild { kListFrame = 0, kScroll = 1, kBoxTitle = 4 };
enum RowChild { kBack = 0, kBodyPlace = 1, kSender = 2, kCaption = 3, kHighlight = 4, kIcon = 5, kButtons = 6 };
enum RowButton { kReplyItem = 0 };
enum ReplyChild { kHeader = 0, kFieldPlace = 1 };

constexpr int kCmdSendMail = 9301;
constexpr const char* kFieldTo = "ToUserID";
constexpr const char* kFieldToName = "ToUserName";
constexpr const char* kFieldContent = "Content";
constexpr float kWait = 15;

constexpr int kTextBoxTitle = 2016;  // a UI text
constexpr int kTextSystemSender = 100267;
constexpr int kTextFrom = 100268;
constexpr int kTextFromAfter = 100269;
constexpr int kTextWriteTo = 100270;
constexpr int kTextTooLong = 100271;
constexpr int kTextNotFriend = 30002;
constexpr int kBodySize = 14;
constexpr const char* kBodyColour = "000000";
constexpr const char* kIconRead = "util_email_icon_h";
constexpr const char* kIconUnread = "util_email_icon";

// Lower numbers are served first. The box's buttons at -3 come before the box itself at -2, and
// the reply window with -4 and -5 comes before both, because it opens over the box.
constexpr int kBoxMenuPriority = -3;
constexpr int kBoxPriority = -2;
constexpr int kReplyPriority = -4;
constexpr int kReplyMenuPriority = -5;
constexpr int kFieldFontSize = 16;
constexpr float kTapSlop = 10;

MailUiLayer* shownBox() { return UiMger::getInstance().getUiNode<MailUiLayer>(kTagMailUi); }
RaplyUiLayer* shownReply() { return UiMger::getInstance().getUiNode<RaplyUiLayer>(kTagRaplyUi); }

// The limit is included: a move of 6 by 8 is exactly 10 and counts as a tap, while anything longer
// is a scroll.
bool isTap(engine::Vec2 from, engine::Vec2 to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    return std::sqrt(dx * dx + dy * dy) <= kTapSlop;
}

// Drops the editing keys from an insert; tells whether a line feed was among them.
}  // namespace

namespace mail {
std::string bodyMarkup(int type, const std::string& body) {
    // The game's own letters are written in markup; a player's is text.
    return UiTools::getHLStr(type == kTypeSystem ? body : HtmlLabel::convertLessSign(body), kBodySize, kBodyColour);
}
}  // namespace mail

// ---- facades

engine::Ref<engine::Node> MailUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "mailui", {{"MailUiLayer", zunoLoader<MailUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void MailUi::addItem(const mailNode& mail, bool read) {
    if (MailUiLayer* box = shownBox()) box->addItem(mail, read);
}
void MailUi::popItem(unsigned id) {
    if (MailUiLayer* box = shownBox()) box->popItem(id);
}

engine::Ref<engine::Node> RaplyUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("MailReplyUi", {{"RaplyUiLayer", zunoLoader<RaplyUiLayer>::loader()}},
                                                sheets());
}

void RaplyUi::setRoleId(const std::string& userId) {
    if (RaplyUiLayer* reply = shownReply()) reply->setRoleId(userId);
}
void RaplyUi::setName(const std::string& name) {
    if (RaplyUiLayer* reply = shownReply()) reply->setName(name);
}

// ---- a row

engine::Ref<MailItemUi> MailItemUi::openui() {
    engine::SceneReader reader({{"MailItemUi", zunoLoader<MailItemUi>::loader()}});
    engine::Ref<engine::Node> root =
        reader.read(CFGReader::instance().get_profile_string("Art", "UI", "") + "mailitemui.ccbi");
    // The cast gives null when the scene's root is missing or is no row; addItem then leaves the
    // mail out.
    return engine::Ref<MailItemUi>(dynamic_cast<MailItemUi*>(root.get()));
}

void MailItemUi::onSceneLoaded() {
    if (auto label = UiTools::createHTMLLabel(getChildByTag(kBodyPlace))) {
        // body_ is a plain pointer to a child of this row, so it lives as long as the row does. It
        // stays null if no label could be made, and setMailDoc then does nothing.
        body_ = label.get();
        addChild(label);
    }
}

std::function<void(engine::Node*)> MailItemUi::resolveSelector(std::string_view name) {
    using Handler = void (MailItemUi::*)(engine::Node*);
    Handler handler = nullptr;
    if (name == "onHuiFuBtn") handler = &MailItemUi::onHuiFuBtn;
    if (name == "onShanChuBtn") handler = &MailItemUi::onShanChuBtn;
    // An unknown name yields an empty function, so no button is tied to a missing handler.
    if (!handler) return nullptr;
    // The button's callback holds a watch and not the bare pointer. A press that arrives after the
    // row has been destroyed finds null and does nothing.
    engine::Watch<MailItemUi> watch(this);
    return [watch, handler](engine::Node* sender) {
        if (MailItemUi* row = watch.get()) (row->*handler)(sender);
    };
}

void MailItemUi::setData(const mailNode& mail) {
    id_ = mail.id;
    type_ = mail.type;
    senderId_ = mail.senderId;
    senderName_ = mail.senderName;
    // The body goes in before the box asks for the row's height, because a long text makes the row
    // taller.
    setMailDoc(mail::bodyMarkup(mail.type, mail.text));
    UiTools::setLableStr(getChildByTag(kCaption), mail.info);
    StringMgr& texts = StringMgr::getInstance();
    // Three cases: a system mail gets a fixed sender text, a player's mail sets the name between
    // two texts, and any other type shows the bare name.
    std::string sender = mail.senderName;
    if (mail.type == mail::kTypeSystem) sender = texts.getString(kTextSystemSender);
    if (mail.type == mail::kTypePlayer)
        sender = texts.getString(kTextFrom) + mail.senderName + texts.getString(kTextFromAfter);
    UiTools::setLableStr(getChildByTag(kSender), sender);
    // A system mail has no one to answer, so its reply button is switched off as well as hidden.
    // The delete button stays.
    if (mail.type == mail::kTypeSystem) {
        engine::Node* holder = getChildByTag(kButtons);
        if (auto* item = holder ? dynamic_cast<engine::MenuItem*>(ui::findByTag(holder, kReplyItem)) : nullptr) {
            item->setEnabled(false);
            item->setVisible(false);
        }
    }
}

void MailItemUi::setMailDoc(const std::string& markup) {
    if (!body_) return;
    body_->setMarkup(markup);
    engine::Node* back = getChildByTag(kBack);
    engine::Node* place = getChildByTag(kBodyPlace);
    // The background grows by just the height that the text lacks. With a background of 80, a
    // place of 40 and a text of 100, it becomes 80 + 100 - 40 = 140. A shorter text leaves the row
    // at its size from the scene file.
    if (back && place && body_->contentSize().height > place->contentSize().height) {
        const engine::Size grown{back->contentSize().width, back->contentSize().height + body_->contentSize().height -
                                                                place->contentSize().height};
        back->setContentSize(grown);
        // The highlight has to match the background, or a selected long mail would be only partly
        // marked.
        if (engine::Node* highlight = getChildByTag(kHighlight)) highlight->setContentSize(grown);
    }
    // The row hangs below its origin, so its lower edge is at minus the background's height, and
    // the buttons move there: -140 in the example above. This has to follow the growth.
    if (engine::Node* holder = getChildByTag(kButtons))
        holder->setPosition(holder->position().x, back ? -back->contentSize().height : 0);
}

void MailItemUi::setRead(bool read) {
    read_ = read;
    if (auto* icon = dynamic_cast<engine::Sprite*>(getChildByTag(kIcon)))
        if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(read ? kIconRead : kIconUnread))
            icon->setFrame(frame);
}

void MailItemUi::setSelect(bool selected) {
    if (engine::Node* highlight = getChildByTag(kHighlight)) highlight->setVisible(selected);
}

// updateHeight stacks the rows by this value, so it has to include what setMailDoc added.
float MailItemUi::get_height() const {
    const engine::Node* back = getChildByTag(kBack);
    return back ? back->contentSize().height : 0;
}

bool MailItemUi::onTouch(const engine::Touch& touch) const {
    return UiTools::isTouchOnNodeContent(getChildByTag(kBack), touch, false);
}

void MailItemUi::onHuiFuBtn(engine::Node*) {
    // The sender is copied first, so nothing read after the window opens depends on this row still
    // being there.
    const std::string id = senderId_, name = senderName_;
    MailStore::getInstance().throwRecycle(id_);
    UiMger::getInstance().openui(kTagRaplyUi);
    RaplyUi::setRoleId(id);
    RaplyUi::setName(name);
}

void MailItemUi::onShanChuBtn(engine::Node*) {
    const unsigned id = id_;  // the row goes with the last call
    MailStore::getInstance().removeMail(id);
    MailStore::getInstance().removeRecycle(id);
    MailUi::popItem(id);
}

// ---- the mail box

void MailUiLayer::onLoaded() {
    onSelector("onCloseBtn", &MailUiLayer::onCloseBtn);
    selected_ = mail::kNoMail;
    UiTools::setAllChildernPriority<engine::Menu>(this, kBoxMenuPriority);
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kBoxMenuPriority);
    scroll_ = child<engine::ScrollView>(kScroll);
    // Rows need a container of their own. Until it exists addItem refuses every mail, and
    // updateHeight does nothing.
    if (scroll_) {
        auto container = engine::Node::create();
        container_ = container.get();
        scroll_->setContainer(container);
        scroll_->setTouchPriority(kBoxMenuPriority);
    }
    UiTools::setLableStr(getChildByTag(kBoxTitle), StringMgr::getInstance().getString2(kTextBoxTitle));
}

void MailUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kBoxPriority);
    setTouchHandler(kBoxPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void MailUiLayer::onExit() { Screen::onExit(); }

MailItemUi* MailUiLayer::getMailItem(unsigned id) const {
    // With kNoMail this finds nothing as long as no mail carries that id, which is how touchEnded
    // copes with an empty selection.
    auto found = std::find_if(rows_.begin(), rows_.end(), [id](MailItemUi* row) { return row->mailId() == id; });
    return found == rows_.end() ? nullptr : *found;
}

void MailUiLayer::addItem(const mailNode& mail, bool read) {
    // A mail whose id already has a row is ignored, so adding the same inbox twice doesn't double
    // the list.
    if (!container_ || isVecItemId(mail.id)) return;
    auto row = MailItemUi::openui();
    if (!row) return;
    row->setData(mail);
    row->setRead(read);
    // Rows come after the box was loaded: their buttons take the box's menu priority here.
    UiTools::setAllChildernPriority<engine::Menu>(row.get(), kBoxMenuPriority);
    container_->addChild(row);
    rows_.push_back(row.get());
    updateHeight();
}

void MailUiLayer::popItem(unsigned id) {
    if (id == mail::kNoMail) return;
    auto found = std::find_if(rows_.begin(), rows_.end(), [id](MailItemUi* row) { return row->mailId() == id; });
    if (found == rows_.end()) return;
    MailItemUi* row = *found;
    // The pointer leaves the list before the row leaves the scene, since the removal may destroy
    // the row and updateHeight walks the list right after.
    rows_.erase(found);
    // Dropping the selection too keeps a later mail with this id from counting as already
    // selected.
    if (selected_ == id) selected_ = mail::kNoMail;
    row->removeFromParent(true);
    updateHeight();
}

// Stacks the rows upwards in the order they were added. Each hangs below its origin, so its
// position is the sum including its own height: heights of 60 and 100 give positions 60 and 160
// and a content height of 160. The latest mail is therefore on top.
void MailUiLayer::updateHeight() {
    if (!scroll_ || !container_) return;
    float sum = 0;
    for (MailItemUi* row : rows_) {
        sum += row->get_height();
        row->setPosition(row->position().x, sum);
    }
    container_->setContentSize({scroll_->viewSize().width, sum});
    // The offset is set after the size because its lower limit follows from the size. The sideways
    // offset is kept.
    scroll_->setContentOffset({scroll_->contentOffset().x, scroll_->minContainerOffset().y});
}

// Claims every touch wherever it lands; whether it was a tap on a row is decided when it ends.
bool MailUiLayer::touchBegan(engine::Touch& touch) {
    touchStart_ = touch.location;
    return true;
}

void MailUiLayer::touchEnded(engine::Touch& touch) {
    if (!isTap(touchStart_, touch.location)) return;
    // Rows scrolled out of view still have a position, so the tap has to lie inside the visible
    // list frame before any row is asked.
    if (!UiTools::isTouchOnNodeContent(getChildByTag(kListFrame), touch, false)) return;
    for (MailItemUi* row : rows_) {
        if (!row->onTouch(touch)) continue;
        // The old row is cleared before the new one is marked, so a second tap on the same row
        // leaves it selected.
        if (MailItemUi* old = getMailItem(selected_)) old->setSelect(false);
        row->setSelect(true);
        selected_ = row->mailId();
        return;
    }
}

void MailUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagMailUi); }

// ---- the reply window

void RaplyUiLayer::onLoaded() {
    onSelector("onCloseBtn", &RaplyUiLayer::onCloseBtn);
    onSelector("onReplyBtn", &RaplyUiLayer::onReplyBtn);
    engine::Node* place = child(kFieldPlace);
    if (auto field = UiTools::createInputWithContent(place, kFieldFontSize, true, "")) {
        field->setDelegate(this);
        field->setColor({0, 0, 0});
        // The scene owns the field; this pointer is only for reading and focusing it. It stays
        // null if no field was made, and the users below check for that.
        field_ = field.get();
        place->parent()->addChild(field);  // beside its place, in the window's own coordinates
    }
    // Above the mail box's rows, which would otherwise take a tap meant for this window.
    UiTools::setAllChildernPriority<engine::Menu>(this, kReplyMenuPriority);
}

void RaplyUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kReplyPriority);
    setTouchHandler(
        kReplyPriority, true,
        {[](engine::Touch&) { return true; }, nullptr, [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

bool RaplyUiLayer::touchBegan(engine::Touch&) { return true; }

void RaplyUiLayer::touchEnded(engine::Touch& touch) {
    if (!field_) return;
    // A tap on the field's place opens the keyboard, and a tap elsewhere in or around the window
    // closes it.
    if (UiTools::isTouchOnNodeContent(child(kFieldPlace), touch, false))
        field_->attachWithIME();
    else
        field_->detachWithIME();
}

void RaplyUiLayer::setName(const std::string& name) {
    UiTools::setLableStr(child(kHeader), StringMgr::getInstance().getString(kTextWriteTo) + name);
}

bool RaplyUiLayer::onTextFieldInsertText(HtmlTextField* field, const char* text, int length) {
    bool lineFeed = false;
    field->setString(typedText(text, length, lineFeed));
    // A line feed ends the input, so the enter key closes the keyboard.
    if (lineFeed) field->detachWithIME();
    return true;
}

bool RaplyUiLayer::onTextFieldDeleteBackward(HtmlTextField* field, const char*, int length) {
    field->setString(withoutLast(field->getString(), length));
    return true;
}

void RaplyUiLayer::onReplyBtn(engine::Node*) {
    const std::string text = field_ ? field_->getString() : std::string();
    StringMgr& texts = StringMgr::getInstance();
    // The limit counts bytes, not characters: 120 bytes pass and 121 don't, so a text of
    // three-byte UTF-8 characters ends at 40. The early return leaves the window and the text in
    // place, so that the player can shorten it.
    if (text.size() > mail::kReplyLimit) {
        TipUi::getInstance()->pushStr(texts.getString(kTextTooLong));
        return;
    }
    std::string name;
    // The lookup uses the id and fills in the name, so the name sent is the friend list's, not the
    // one in the window's heading.
    if (friendMger::getInstance()->findFriend(roleId_, name)) {
        int to = 0;
        // The id is kept as text but sent as a number; `to` stays 0 if the text is no number or
        // doesn't fit an int.
        std::from_chars(roleId_.data(), roleId_.data() + roleId_.size(), to);
        CNetWriter::resetDataNoRefCount();
        CNetWriter::writeInt32(kFieldTo, to);
        CNetWriter::writeString(kFieldToName, name.c_str());
        CNetWriter::writeString(kFieldContent, text.c_str());
        HttpUrl::getInstance()->sendMesg(kCmdSendMail, kWait);
    } else {
        TipUi::getInstance()->pushStr(texts.getString(kTextNotFriend));
    }
    // Reached after sending and after the "not a friend" tip alike: both clear the field and close
    // the window.
    if (field_) field_->setString("");
    UiMger::getInstance().closeui(kTagRaplyUi);
}

void RaplyUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagRaplyUi); }
