/*
 * Runs a text dialog whose frame and height follow what is typed. The static functions look up the
 * open layer and pass their call on to it. As the field's delegate the layer takes over each edit
 * and writes the text itself, so that setInputStr can resize the dialog and move the parts that
 * hang from its top. That arithmetic starts from the sizes onLoaded measures, so onLoaded has to
 * run first. OK emits the text and closes; cancel only closes.
 */
#include "ui/InputUi.h"

#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/app/Director.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/NineSlice.h"

#include <algorithm>
#include <cmath>

namespace {

enum Child { kTitle = 1, kBackground = 2, kHeader = 3, kMenu = 4, kFrame = 5, kPrompt = 6 };
enum FrameChild { kFieldPlaceholder = 0 };
enum MenuItemTag { kCancelItem = 0, kOkItem = 1 };
constexpr int kDialogPriority = -100;
// The lower number goes first: the buttons get a touch before the dialog's own handler, which
// claims every touch it is offered.
constexpr int kMenuPriority = -101;
constexpr int kFieldFontSize = 14;
constexpr float kTapSlop = 10;
constexpr float kPromptStep = 15;        // each prompt makes the dialog this much taller
constexpr float kOneLineMinHeight = 18;  // a field lower than this has not been laid out yet
constexpr float kFramePadding = 10;      // the frame around a field that holds text
constexpr float kFieldInset = 5;         // from the frame's top to a field aligned to a side
constexpr float kHeaderBelowTop = 36, kTitleBelowTop = 35, kPromptBelowTop = 65;
constexpr float kOkBesideCancel = 80;

inputUiLayer* openLayer() { return UiMger::getInstance().getUiNode<inputUiLayer>(kTagInputUi); }

}  // namespace

// ---- facade

engine::Ref<engine::Node> inputUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("inputUi", {{"inputUi", zunoLoader<inputUiLayer>::loader()}}, sheets());
}

void inputUi::setTitle(const std::string& text) {
    if (inputUiLayer* layer = openLayer()) {
        if (auto* title = layer->child<HtmlLabel>(kTitle)) title->setString(text);
    }
}

void inputUi::setPlaceHolder(const std::string& text) {
    inputUiLayer* layer = openLayer();
    if (layer && layer->field_) layer->field_->setPlaceHolder(text);
}

void inputUi::setAlign(int align) {
    if (inputUiLayer* layer = openLayer()) layer->setAlign(align);
}

void inputUi::setText(const std::string& text) {
    if (inputUiLayer* layer = openLayer()) layer->setText(text);
}

void inputUi::showQuXiaoBtn() {
    if (inputUiLayer* layer = openLayer()) layer->showCancel(true);
}

void inputUi::hiadQuXiaoBtn() {
    if (inputUiLayer* layer = openLayer()) layer->showCancel(false);
}

// ---- layer

void inputUiLayer::onLoaded() {
    onSelector("onQueDingBtn", &inputUiLayer::onOk);
    onSelector("onQuXaoBtn", &inputUiLayer::onCancel);
    align_ = kInputAlignCentre;
    frame_ = child(kFrame);
    placeholder_ = frame_ ? frame_->getChildByTag(kFieldPlaceholder) : nullptr;
    if (placeholder_) {
        auto field = UiTools::createInputWithContent(placeholder_, kFieldFontSize, true, "");
        field->setDelegate(this);
        // A plain pointer; the frame keeps the field alive from the next line on.
        field_ = field.get();
        frame_->addChild(field);
    }
    engine::Size win = engine::Director::instance().winSize();
    // The layer centres itself, as isSetPos answers false.
    setPosition(win.width / 2, win.height / 2);
    sizeAtLoad_ = contentSize();
    if (frame_) {
        // The distance from the dialog's top to the frame: a height of 200 with the frame at 120
        // gives 80. Subtracting it from a new height keeps the frame at the same distance from the
        // top.
        frameOffset_ = sizeAtLoad_.height - frame_->position().y;
        frameAtLoad_ = frame_->contentSize();
    }
    showCancel(false);
    UiTools::setAllChildernPriority<engine::Menu>(this, kMenuPriority);
    placeField();
}

void inputUiLayer::onEnter() {
    Screen::onEnter();
    setTouchHandler(kDialogPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void inputUiLayer::onExit() {
    // Otherwise the input method would stay attached to a field that is leaving the screen.
    if (field_) field_->detachWithIME();
    Screen::onExit();
}

bool inputUiLayer::onTextFieldInsertText(HtmlTextField*, const char* text, int length) {
    // The input method hands over the whole edited text; Enter closes the keyboard.
    bool enter = false;
    const std::string content = typedText(text, length, enter);
    if (enter && field_) field_->detachWithIME();
    setInputStr(content);
    // True stops the field from storing the raw text itself, which would bring back the line feeds
    // and skip the resizing.
    return true;
}

bool inputUiLayer::onTextFieldDeleteBackward(HtmlTextField* field, const char*, int length) {
    // The field reports the byte length of its last character, so a whole character goes.
    // getString gives the typed text even in secure mode.
    setInputStr(withoutLast(field->getString(), length));
    return true;
}

void inputUiLayer::setInputStr(const std::string& text) {
    if (!field_ || !frame_) return;
    field_->setString(text);
    float height = contentSize().height;
    // Read after setString, which lays the text out at once, so this is the new text's height.
    float fieldHeight = field_->contentSize().height;
    // An empty entry shows the placeholder, which may be empty too: the frame goes back to its size at load.
    if (text.empty() || fieldHeight >= kOneLineMinHeight) {
        // With a dialog of 200 and a frame of 30 at load, a text 40.5 high gives a frame of 41 +
        // 10 = 51 and a dialog of 200 + 51 - 30 = 221. Starting from the sizes at load keeps
        // repeated edits from adding up.
        float frameHeight = text.empty() ? frameAtLoad_.height : std::ceil(fieldHeight) + kFramePadding;
        height = sizeAtLoad_.height + frameHeight - frameAtLoad_.height;
        setContentSize({contentSize().width, height});
        frame_->setPosition(frame_->position().x, height - frameOffset_);
        frame_->setContentSize({frameAtLoad_.width, frameHeight});
        if (placeholder_) {
            // touchEnded tests taps against this node, so it has to cover the frame at its new
            // size.
            placeholder_->setContentSize(frame_->contentSize());
            placeholder_->setAnchorPoint({0.5f, 0.5f});
            placeholder_->setPosition(frameAtLoad_.width / 2, frameHeight / 2);
        }
    }
    // From here on the parts follow `height`, which is still the current one if the frame was left
    // alone above.
    if (auto* background = child<engine::NineSlice>(kBackground)) {
        background->setPreferredSize({contentSize().width, height});
    }
    if (auto* header = child(kHeader)) header->setPosition(header->position().x, height - kHeaderBelowTop);
    if (auto* title = child(kTitle)) title->setPosition(title->position().x, height - kTitleBelowTop);
    if (auto* prompt = child(kPrompt)) prompt->setPosition(prompt->position().x, height - kPromptBelowTop);
    placeField();
}

void inputUiLayer::placeField() {
    if (!field_ || !frame_) return;
    engine::Size frame = frame_->contentSize();
    // A side-aligned field hangs from the frame's top, so its first line stays put as the text
    // grows: in a frame of 200 by 30, right alignment puts its top right corner at (200, 25). Any
    // other value centres it.
    switch (align_) {
        case kInputAlignLeft:
            field_->setAnchorPoint({0, 1});
            field_->setPosition(0, frame.height - kFieldInset);
            break;
        case kInputAlignRight:
            field_->setAnchorPoint({1, 1});
            field_->setPosition(frame.width, frame.height - kFieldInset);
            break;
        default:
            field_->setAnchorPoint({0.5f, 0.5f});
            field_->setPosition(frame.width / 2, frame.height / 2);
    }
}

void inputUiLayer::setAlign(int align) {
    align_ = align;
    placeField();
}

void inputUiLayer::setText(const std::string& text) {
    if (auto* prompt = child<HtmlLabel>(kPrompt)) prompt->setString(text);
    // Both base values grow together: height 200 and offset 80 become 215 and 95, so the frame
    // stays at 120 and the new room opens above it. They must change before setInputStr, which
    // computes from them.
    frameOffset_ += kPromptStep;
    sizeAtLoad_.height += kPromptStep;
    engine::Size size{contentSize().width, contentSize().height + kPromptStep};
    setContentSize(size);
    if (auto* background = child<engine::NineSlice>(kBackground)) background->setPreferredSize(size);
    // Moved here as well, because setInputStr leaves the frame alone while a text is still too low
    // to count as laid out.
    if (frame_) frame_->setPosition(frame_->position().x, size.height - frameOffset_);
    // Setting the same text again puts header, title and prompt in place for the new height.
    setInputStr(field_ ? field_->getString() : std::string());
}

void inputUiLayer::showCancel(bool show) {
    auto* menu = child(kMenu);
    if (!menu) return;
    if (auto* cancel = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kCancelItem))) {
        cancel->setEnabled(show);
        cancel->setVisible(show);
    }
    // OK stands at 80 beside a visible cancel and at 0 when it is alone.
    if (auto* ok = menu->getChildByTag(kOkItem)) ok->setPosition(show ? kOkBesideCancel : 0, ok->position().y);
}

void inputUiLayer::onOk(engine::Node*) {
    std::string text = field_ ? field_->getString() : std::string();
    // Emitted before closing, since the signal belongs to the layer that closeui takes down. The
    // handlers get a copy, so changing the field does not alter their text.
    textSignal.emit(text);
    UiMger::getInstance().closeui(kTagInputUi);
}

void inputUiLayer::onCancel(engine::Node*) { UiMger::getInstance().closeui(kTagInputUi); }

bool inputUiLayer::touchBegan(engine::Touch& touch) {
    touchStart_ = touch.location;
    return true;
}

void inputUiLayer::touchEnded(engine::Touch& touch) {
    float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    // Squared distances spare a square root: a move of 6 by 8 is exactly 10 points and still a
    // tap, 8 by 8 is not. A drag leaves the keyboard as it is.
    if (dx * dx + dy * dy > kTapSlop * kTapSlop || !field_) return;
    // The touch is brought into the node's own space because the rectangle starts at its origin. A
    // tap anywhere else puts the keyboard away.
    if (placeholder_ &&
        engine::Rect{{0, 0}, placeholder_->contentSize()}.contains(placeholder_->convertToNodeSpace(touch.location))) {
        field_->attachWithIME();
    } else {
        field_->detachWithIME();
    }
}
