/*
 * Shows the world and guild chat in two scroll views, sends typed lines and offers the emoticon
 * picker. The facade functions reach the layer while it is on screen. Incoming lines pass through
 * setMsgList, which keeps those with a new serial and has updataHeight rebuild the view's label
 * from viewMarkup. Typed text lives in an invisible input field and is mirrored in a display
 * label; the picker feeds its codes into the same field. onLoaded has to build the views and
 * labels before it loads the lines that world stored.
 */
#include "social/chat/ChatUi.h"

#include "battle/FightingUi.h"
#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "items/roleLookUi.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "shell/Login.h"
#include "shell/SystemUi.h"
#include "social/guild/GuildMgr.h"
#include "ui/ClippingNode.h"
#include "ui/SpriteButton.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/res/Files.h"
#include "engine/widgets/Menu.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace {

// The first two values are also the view numbers: they index views_, labels_ and lines_ and are
// the tags of the tabs inside the menu. kPicker is looked up in the face button, not in the layer.
enum Child {
    kWorldView = 0,
    kGuildView = 1,
    kTabMenu = 2,
    kInputBox = 3,
    kPicker = 4,
    kFaceButton = 5,
    kMessageArea = 6
};
enum LabelTag { kViewLabel = 0 };
enum PickerChild { kPickerPanel = 0 };

constexpr int kCmdChatSend = 9203;
constexpr int kCmdTyped = 1000;
constexpr const char* kFieldChatType = "ChatType";
constexpr const char* kFieldContent = "Content";
constexpr const char* kFieldCmd = "Cmd";
constexpr const char* kCommandPrefix = "gm.";
constexpr float kWait = 15;

constexpr int kTextNoGuild = 60073;
constexpr int kFontSize = 16;
constexpr int kInputFontSize = 16;
constexpr float kLabelHeightFactor = 24;
// The view not selected is moved to this x instead of being made invisible.
constexpr float kParked = 960;
constexpr float kShownX = 24;
constexpr float kDisplayInset = 8;
constexpr int kLayerPriority = -1;
constexpr int kMenuPriority = -2, kScrollPriority = -1, kButtonPriority = -2;
constexpr int kPickerPriority = 0;
constexpr int kLineTapPriority = 0;

constexpr const char* kBlack = "000000";
constexpr const char* kWhite = "ffffff";
constexpr unsigned kNameFemale = 0xe84cd4;
constexpr unsigned kNameMale = 0x3d64e9;
constexpr unsigned kClassTag = 0x6e6868;

constexpr const char* kParagraphOpen = "<p style=\"text-align:left;margin:3px;padding:3px\">";
constexpr const char* kButtonOpen = "<button id = \"";
constexpr const char* kButtonWorld = "\" name = \"onHTMLClickedWrold\" value = \"1\" bgcolor = \"#00000000\">";
constexpr const char* kButtonGuild = "\" name = \"onHTMLClickedGuild\" value = \"1\" bgcolor = \"#00000000\">";
constexpr const char* kFaceOpen = "<ccb src=\"";
constexpr const char* kFaceClose = "\" play=\"auto\" anim=\"anim\"/>";
constexpr const char* kFaceTable = "facetable";

// Class names by profession (rows) and career type 1 to 4, then any other career type.
constexpr int kClassNames[3][5] = {
    {70004, 70006, 70005, 70007, 70001}, {70008, 70010, 70009, 70011, 70002}, {70012, 70014, 70013, 70015, 70003}};

std::string hex(unsigned colour) { return fmt::format("{:06x}", colour); }

std::string font(const std::string& text, const std::string& colour) {
    return UiTools::getHLStr(text, kFontSize, colour);
}

bool isView(int view) { return view == 0 || view == 1; }

ChatUiLayer* shownLayer() { return UiMger::getInstance().getUiNode<ChatUiLayer>(kTagChatUi); }

// Profession 2 with career type 3 reads row 1, column 2, text 70009; career type 0 or 5 falls to
// the last column, 70002. A profession outside 1 to 3 gives no tag.
std::string classTag(int profession, int careerType) {
    if (profession < 1 || profession > 3) return std::string();
    const int column = careerType >= 1 && careerType <= 4 ? careerType - 1 : 4;
    const std::string name = StringMgr::getInstance().getString(kClassNames[profession - 1][column]);
    return font(FormatStr("[%s]", name), hex(kClassTag));
}

bool touchIn(const engine::Node* node, const engine::Touch& touch) {
    return node && node->isVisible() && UiTools::isTouchOnNodeContent(node, touch, false);
}

// Drops the bytes that the keyboard sends for editing keys; tells whether a line feed was among them.
}  // namespace

// ---- facade

engine::Ref<engine::Node> ChatUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("ChatUi",
                                                {{"ChatUiLayer", zunoLoader<ChatUiLayer>::loader()},
                                                 {"ClippingNode", ClippingNode::loader()},
                                                 {"ChatFaceNode", zunoLoader<ChatFaceNode>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()}},
                                                sheets());
}

void ChatUi::setMsgList(int view, const std::vector<ChatInfo>& lines) {
    // Calls made while the chat is closed are dropped here; onLoaded fetches world's stored lines
    // when the screen opens.
    if (ChatUiLayer* layer = shownLayer()) layer->setMsgList(view, lines);
}
void ChatUi::clearItem(int view) {
    if (ChatUiLayer* layer = shownLayer()) layer->clearItem(view);
}
void ChatUi::popItem(int view, int serial) {
    if (ChatUiLayer* layer = shownLayer()) layer->popItem(view, serial);
}
void ChatUi::clearContext() {
    if (ChatUiLayer* layer = shownLayer()) layer->clearContext();
}
void ChatUi::appendFace(const std::string& code) {
    if (ChatUiLayer* layer = shownLayer()) layer->appendFace(code);
}

std::string ChatUi::getFace(int index) { return chat::faceCode(index); }

std::string ChatUi::faceFolder() { return CFGReader::instance().get_profile_string("Art", "face", ""); }

// Takes the code with its brackets: "[3]" gives face_henhao.ccbi in the face folder. The length
// test also keeps size() - 2 from wrapping below zero.
std::string ChatUi::getFileOfFace(const std::string& faceText) {
    if (faceText.size() < 2) return std::string();
    return chat::faceFile(faceFolder(), faceText.substr(1, faceText.size() - 2));
}

std::vector<ChatCell> ChatUi::checkFace(const std::string& text) { return chat::checkFace(text, faceFolder()); }

void ChatUi::appendChatCell(std::vector<ChatCell>& cells, const ChatCell& cell) { chat::appendChatCell(cells, cell); }

// ---- the layer

void ChatUiLayer::onLoaded() {
    onSelector("onCloseBtn", &ChatUiLayer::onCloseBtn);
    onSelector("onSendBtn", &ChatUiLayer::onSendBtn);
    onSelector("onWorldBtn", &ChatUiLayer::onWorldBtn);
    onSelector("onGuildBtn", &ChatUiLayer::onGuildBtn);
    onSelector("onReturnFigUiBtn", &ChatUiLayer::onReturnFigUiBtn);
    selected_ = -1;

    if (engine::Node* box = child(kInputBox)) {
        if (auto field = UiTools::createInputWithContent(box, kInputFontSize, true, "")) {
            field->setVisible(false);
            field->setDelegate(this);
            field_ = field.get();
            addChild(field);
        }
        auto display = engine::RichLabel::create();
        display->setAnchorPoint({0, 0.5f});
        display->setPosition(0, box->contentSize().height / 2);
        display_ = display.get();
        box->addChild(display);
    }

    for (int view = 0; view < kViews; ++view) {
        auto* scroll = child<engine::ScrollView>(view);
        views_[static_cast<std::size_t>(view)] = scroll;
        if (!scroll) continue;
        auto container = engine::Node::create();
        container->setPosition(0, 0);
        scroll->setContainer(container);
        auto label = engine::RichLabel::create();
        label->setAnchorPoint({0, 1});
        label->setPreferredSize({std::floor(scroll->viewSize().width), kLabelHeightFactor});
        label->setPosition(0, 0);
        label->setTag(kViewLabel);
        engine::Watch<ChatUiLayer> watch(this);
        label->setClickHandler(
            [watch, view](engine::Touch& touch, int id) {
                if (ChatUiLayer* self = watch.get()) self->onLineTapped(view, id, touch);
            },
            kLineTapPriority);
        labels_[static_cast<std::size_t>(view)] = label.get();
        scroll->container()->addChild(label);
        // setSelectView parks the view that was selected before, and at first there is none, so
        // the guild view is parked here.
        if (view == kGuildView) scroll->setPosition(kParked, scroll->position().y);
    }
    setSelectView(kWorldView);

    UiTools::setAllChildernPriority<engine::Menu>(this, kMenuPriority);
    UiTools::setAllChildernPriority<engine::ScrollView>(this, kScrollPriority);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    // Sending goes by chatType_, not by selected_, so it must match the view selected above.
    chatType_ = kChatTypeWorld;

    world* controller = world::getInstance();
    for (int view = 0; view < kViews; ++view)
        if (const std::vector<ChatInfo>* stored = controller->getChitMsg(view)) setMsgList(view, *stored);

    if (auto* button = child<SpriteButton>(kFaceButton)) button->clicked.connect(this, &ChatUiLayer::onChatFaceBtn);
}

void ChatUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr, nullptr, nullptr});
    world::getInstance()->setChatPolling(true);
}

void ChatUiLayer::onExit() {
    world::getInstance()->setChatPolling(false);
    if (field_) field_->detachWithIME();
    Screen::onExit();
}

// Returns whether the layer claims the touch. System buttons are left alone before anything else,
// the input box opens the keyboard, and a touch elsewhere closes it. The message area is not
// claimed, which leaves the touch to the scroll view and the name buttons.
bool ChatUiLayer::touchBegan(engine::Touch& touch) {
    if (systemUi::isTouchBtnRect(touch)) return false;
    if (touchIn(child(kInputBox), touch)) {
        if (field_) field_->attachWithIME();
        return true;
    }
    if (field_) field_->detachWithIME();
    return !touchIn(child(kMessageArea), touch);
}

// Swaps the views by x position and the tabs by visibility: the tab of the shown view is disabled
// and hidden. Selecting the same view again parks it and brings it back, with no net change. The
// message type is not touched, so callers set chatType_ themselves.
void ChatUiLayer::setSelectView(int view) {
    if (!isView(view)) return;
    engine::Node* menu = child(kTabMenu);
    const auto tab = [menu](int tag) {
        return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    };
    if (isView(selected_)) {
        if (engine::ScrollView* old = views_[static_cast<std::size_t>(selected_)])
            old->setPosition(kParked, old->position().y);
        if (engine::MenuItem* item = tab(selected_)) {
            item->setEnabled(true);
            item->setVisible(true);
        }
    }
    selected_ = view;
    if (engine::ScrollView* shown = views_[static_cast<std::size_t>(view)])
        shown->setPosition(kShownX, shown->position().y);
    if (engine::MenuItem* item = tab(view)) {
        item->setEnabled(false);
        item->setVisible(false);
    }
}

// The pointer leads into the view's vector and is valid until that list next changes. An unknown
// serial gives null.
ChatInfo* ChatUiLayer::getItem(int view, int serial) {
    if (!isView(view)) return nullptr;
    auto& list = lines_[static_cast<std::size_t>(view)];
    auto found = std::find_if(list.begin(), list.end(), [serial](const ChatInfo& l) { return l.serial == serial; });
    return found == list.end() ? nullptr : &*found;
}

// Adds to the list rather than replacing it, and skips serials already there: with 4 and 5 stored,
// a delivery of 5 and 6 leaves 4, 5, 6.
void ChatUiLayer::setMsgList(int view, const std::vector<ChatInfo>& lines) {
    if (!isView(view)) return;
    for (const ChatInfo& line : lines)
        if (!getItem(view, line.serial)) lines_[static_cast<std::size_t>(view)].push_back(line);
    updataHeight(view);
}

void ChatUiLayer::clearItem(int view) {
    if (!isView(view)) return;
    lines_[static_cast<std::size_t>(view)].clear();
    updataHeight(view);
}

void ChatUiLayer::popItem(int view, int serial) {
    if (!isView(view) || lines_[static_cast<std::size_t>(view)].empty()) return;
    auto& list = lines_[static_cast<std::size_t>(view)];
    // Removes a line only when it is the oldest. In a list of 4, 5, 6, serial 4 goes, while serial
    // 5 leaves the list as it is.
    if (list.front().serial == serial) list.erase(list.begin());
    updataHeight(view);
}

void ChatUiLayer::clearContext() {
    if (display_) display_->setMarkup("");
    if (field_) field_->setString("");
}

void ChatUiLayer::appendFace(const std::string& code) {
    if (!field_) return;
    // onTextFieldInsertText replaces the field's content, so the whole new text is passed: "hi"
    // and code 3 give "hi[3]".
    const std::string text = field_->getString() + "[" + code + "]";
    onTextFieldInsertText(field_, text.c_str(), static_cast<int>(text.size()));
}

// Builds one paragraph with a line per message. The sender's name is a button whose id is the
// serial; the tap handler gets that id back and onLineTapped finds the line by it.
std::string ChatUiLayer::viewMarkup(int view) const {
    if (!isView(view)) return std::string();
    std::string markup = kParagraphOpen;
    for (const ChatInfo& line : lines_[static_cast<std::size_t>(view)]) {
        markup += kButtonOpen;
        markup += std::to_string(line.serial);
        markup += view == kWorldView ? kButtonWorld : kButtonGuild;
        markup += font("[", kBlack);
        // Another player's name is text, never markup.
        markup += font(HtmlLabel::convertLessSign(line.senderName), hex(line.sex != 0 ? kNameFemale : kNameMale));
        markup += font("]:", kBlack);
        markup += "</button>";
        // The text is escaped before it is cut, so a typed "<" is plain text by the time the face
        // tags are added around it.
        for (const ChatCell& cell : ChatUi::checkFace(HtmlLabel::convertLessSign(line.text))) {
            if (cell.face) {
                markup += kFaceOpen;
                markup += cell.text;
                markup += kFaceClose;
            } else {
                markup += font(cell.text, kBlack);
            }
        }
        markup += classTag(line.roleType, line.careerType);
        markup += "<br/>";
    }
    markup += "</p>";
    return markup;
}

void ChatUiLayer::updataHeight(int view) {
    if (!isView(view)) return;
    engine::ScrollView* scroll = views_[static_cast<std::size_t>(view)];
    engine::RichLabel* label = labels_[static_cast<std::size_t>(view)];
    if (!scroll || !label) return;
    label->setMarkup(viewMarkup(view));
    // In a view 300 high, text of 120 gives a container of 300 and text of 500 one of 500. The
    // label hangs from its top left corner, so placing it at that height starts the text at the
    // top.
    const float height = std::max(label->contentSize().height, scroll->viewSize().height);
    scroll->container()->setContentSize({scroll->viewSize().width, height});
    label->setPosition(label->position().x, height);
}

// ---- input

bool ChatUiLayer::onTextFieldInsertText(HtmlTextField* field, const char* text, int length) {
    // The text handed in is the complete content, not an addition. A line feed closes the keyboard
    // but does not send the message.
    bool lineFeed = false;
    field->setString(typedText(text, length, lineFeed));
    if (lineFeed) field->detachWithIME();
    showTyped();
    return true;
}

bool ChatUiLayer::onTextFieldDeleteBackward(HtmlTextField* field, const char*, int length) {
    field->setString(withoutLast(field->getString(), length));
    showTyped();
    return true;
}

void ChatUiLayer::showTyped() {
    if (!display_ || !field_) return;
    // The display shows what was typed, "<" included, as text.
    display_->setMarkup(font(HtmlLabel::convertLessSign(field_->getString()), kWhite));
    engine::Node* box = child(kInputBox);
    const float boxWidth = box ? box->contentSize().width : 0;
    const float width = display_->contentSize().width;
    // Text that fills the box is shifted left to keep its end in sight: box 200 and text 260 give
    // 200 - 260 - 8 = -68. Shorter text starts at 0.
    display_->setPosition(width >= boxWidth ? boxWidth - width - kDisplayInset : 0, display_->position().y);
}

// ---- sending

bool ChatUiLayer::praseGMCmd(const std::string& text) {
    // Matches at the very start of the text. The whole line, prefix included, then goes out as its
    // own command, and true tells onSendBtn not to send it as chat.
    if (text.rfind(kCommandPrefix, 0) != 0) return false;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(kFieldCmd, text.c_str());
    HttpUrl::getInstance()->sendMesg(kCmdTyped, kWait);
    return true;
}

// The checks run in this order: command, guild, empty text. So a player without a guild gets the
// tip even with nothing typed, and what was typed is discarded. After a send the text stays in the
// field until clearContext is called.
void ChatUiLayer::onSendBtn(engine::Node*) {
    const std::string text = field_ ? field_->getString() : std::string();
    if (praseGMCmd(text)) return;
    if (chatType_ == kChatTypeGuild && !GuildMgr::getInstance()->hasGuild()) {
        TipUi::getInstance()->pushStr(StringMgr::getInstance().getString(kTextNoGuild));
        clearContext();
        return;
    }
    if (text.empty()) return;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(kFieldChatType, chatType_);
    CNetWriter::writeString(kFieldContent, text.c_str());
    HttpUrl::getInstance()->sendMesg(kCmdChatSend, kWait);
}

// ---- buttons

// Closing the way the battle screen's toggle does puts its buttons and log back.
void ChatUiLayer::onCloseBtn(engine::Node*) { FightingUi::showChatUi(false); }
void ChatUiLayer::onReturnFigUiBtn(engine::Node*) { FightingUi::showChatUi(false); }

// The scene file binds these crosswise: the world tab's item calls onGuildBtn.
void ChatUiLayer::onWorldBtn(engine::Node*) {
    // View and message type change together, so that what is typed goes to the chat being shown.
    setSelectView(kGuildView);
    chatType_ = kChatTypeGuild;
}
void ChatUiLayer::onGuildBtn(engine::Node*) {
    setSelectView(kWorldView);
    chatType_ = kChatTypeWorld;
}

void ChatUiLayer::onChatFaceBtn(SpriteButton* button) {
    auto* picker = button ? dynamic_cast<ChatFaceNode*>(button->getChildByTag(kPicker)) : nullptr;
    if (!picker) {
        VODRA_ASSERT(false, "the emoticon button has no picker");
        return;
    }
    if (picker->isShown())
        picker->hide();
    else
        picker->show();
}

void ChatUiLayer::onLineTapped(int view, int serial, engine::Touch& touch) {
    if (!touchIn(child(kMessageArea), touch)) return;
    const ChatInfo* line = getItem(view, serial);
    if (!line || line->senderId == login::getInstance()->info().userId) return;
    roleLookUi::openFor(line->roleType, line->senderId, touchPriority());
}

// ---- the emoticon picker

void ChatFaceNode::onEnter() {
    engine::Node::onEnter();
    // The scene's y is saved once. hide() moves the node, so saving on a later entry would add the
    // window height again: with y 40 and a window of 640, 680 would be taken for the shown
    // position.
    if (!placed_) {
        savedY_ = position().y;
        placed_ = true;
    }
    hide();
    setTouchHandler(kPickerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void ChatFaceNode::onExit() {
    clearTouchHandler();
    engine::Node::onExit();
}

void ChatFaceNode::show() {
    setPosition(position().x, savedY_);
    engine::Node* inner = panel();
    if (!tableRead_) {
        // Set before the read, so a missing table is reported once and not looked for again.
        tableRead_ = true;
        const std::string path = ChatUi::faceFolder() + kFaceTable;
        if (auto text = engine::Files::instance().readText(path))
            tableText_ = std::move(*text);
        else
            engine::log::warn("the face table {} is missing", path);
    }
    // hide() removes the label, so it is built anew on the next opening from the text kept in
    // tableText_.
    if (inner && !table_) {
        auto label = engine::RichLabel::create(tableText_, inner->contentSize(), "default");
        label->setAnchorPoint({0, 1});
        label->setPosition(0, inner->contentSize().height);
        table_ = label.get();
        inner->addChild(label);
    }
    setVisible(true);
}

void ChatFaceNode::hide() {
    setPosition(position().x, engine::Director::instance().winSize().height + savedY_);
    if (table_) {
        table_->removeFromParent(true);
        table_ = nullptr;
    }
    setVisible(false);
}

// A touch outside the panel closes the picker and is not claimed, so it can still reach what lies
// beneath.
bool ChatFaceNode::touchBegan(engine::Touch& touch) {
    if (!isVisible()) return false;
    if (touchIn(panel(), touch)) return true;
    hide();
    return false;
}

void ChatFaceNode::touchEnded(engine::Touch& touch) {
    engine::Node* inner = panel();
    if (inner && UiTools::isTouchOnNodeContent(inner, touch, false)) {
        // pickerIndex expects the panel's own coordinates. A release at (50, 130) is column 1 of
        // the top row, index 2, and adds "[2]" to the text. A point beyond the grid gives an empty
        // code.
        const engine::Vec2 at = inner->convertToNodeSpace(touch.location);
        const std::string code = ChatUi::getFace(chat::pickerIndex(at.x, at.y));
        if (!code.empty()) ChatUi::appendFace(code);
    }
    hide();
}
