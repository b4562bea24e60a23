/*
 * Builds the message box from two nodes: an outer box that carries the tags, the signals and the
 * touch block, and an inner layer, read from the scene file, that holds the widgets and does the
 * layout. Text and alignment pass from the box down to the layer, while a button press passes from
 * the layer up to its parent box, which emits its signals and then takes itself off the stage. A
 * box enters itself in a shared registry when it comes on stage and leaves it on exit, so that
 * open boxes can be closed together. The layout depends on measurements taken once at load, before
 * a first message is set.
 */
#include "ui/MsgBoxUi.h"

#include "foundation/StringMgr.h"
#include "ui/HtmlLabel.h"
#include "ui/Screen.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/app/Director.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/NineSlice.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The numbers under which onLoaded looks up its children. kMessage is a placeholder that gives the
// message its place and room; the text itself goes into a label created at load.
enum Child {
    kBackground = 0,
    kMessage = 1,
    kTitle = 2,
    kCancelButton = 3,
    kOkButton = 4,
    kTitleBanner = 5,
    kMessageGround = 6
};
constexpr int kTextOk = 1183;
constexpr int kTextCancel = 1182;
constexpr int kBoxZ = 1000;
constexpr int kBoxPriority = -127;
constexpr int kButtonPriority = -128;  // the box's own buttons go before the box that blocks everything else
constexpr engine::Color3 kTitleColour{234, 194, 140};
constexpr int kTitleSize = 16, kTitleSizeEnglish = 14;
constexpr int kMessageSize = 16;
constexpr const char* kMessageColour = "7070c5";
constexpr uint32_t kMessageDefaultColour = 0x38F9F7;
constexpr int kButtonTextSize = 14;

// The sheets of the box's scene file, shared by every box and outside the screens' counts.
std::set<std::string>& boxSheets() {
    static std::set<std::string> sheets;
    return sheets;
}

}  // namespace

// The widgets and the layout of the box. It has to be a direct child of a MsgBoxUi, because
// press() finds the box to report to through parent(). The widgets that the scene file lacks stay
// null, so each use checks first.
class MsgBoxUiLayer : public ui::Screen<MsgBoxUiLayer> {
public:
    void setMsg(const std::string& markup);
    void setAlign(int align);
    void hideNoBtn();

    engine::ControlButton* okButton() const { return okButton_; }
    engine::ControlButton* cancelButton() const { return cancelButton_; }
    HtmlLabel* title() const { return title_; }

protected:
    void onLoaded() override;

private:
    void onOk(engine::Node*) { press(true); }
    void onCancel(engine::Node*) { press(false); }
    // Both buttons end here. With a parent that is no MsgBoxUi the cast gives null and the press
    // has no effect.
    void press(bool ok) {
        if (auto* box = dynamic_cast<MsgBoxUi*>(parent())) box->pressed(ok);
    }

    engine::NineSlice* background_ = nullptr;
    engine::NineSlice* ground_ = nullptr;  // the deep ground under the message, which grows with the box
    engine::Node* placeholder_ = nullptr;
    engine::Node* banner_ = nullptr;
    HtmlLabel* title_ = nullptr;
    engine::RichLabel* message_ = nullptr;
    engine::ControlButton* okButton_ = nullptr;
    engine::ControlButton* cancelButton_ = nullptr;
    // Sizes before a message stretched anything; setMsg adds its growth to these and not to the
    // current sizes.
    engine::Size backgroundAtLoad_, groundAtLoad_;
    // Distances from the layer's top edge down to the widgets' positions, taken at load. Positions
    // count from the bottom, so these let setMsg keep the widgets at the same depth below a top
    // edge that moves.
    float titleOffset_ = 0, messageOffset_ = 0, groundOffset_ = 0;
    int align_ = MsgBoxUi::kAlignCentre;
};

// ---- layer

void MsgBoxUiLayer::onLoaded() {
    onSelector("onQueDingBtn", &MsgBoxUiLayer::onOk);
    onSelector("onQuXiaoBtn", &MsgBoxUiLayer::onCancel);
    background_ = child<engine::NineSlice>(kBackground);
    ground_ = child<engine::NineSlice>(kMessageGround);
    placeholder_ = child(kMessage);
    title_ = child<HtmlLabel>(kTitle);
    banner_ = child(kTitleBanner);
    okButton_ = child<engine::ControlButton>(kOkButton);
    cancelButton_ = child<engine::ControlButton>(kCancelButton);
    // The buttons need their priority raised over that of the box, since create() gives the box a
    // handler that swallows touches.
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kButtonPriority);

    // The height at load, from which the offsets below are measured; it has to be read before
    // setMsg changes the content size.
    float height = contentSize().height;
    if (background_) backgroundAtLoad_ = background_->contentSize();
    if (title_) titleOffset_ = height - title_->position().y;
    if (ground_) {
        groundAtLoad_ = ground_->contentSize();
        groundOffset_ = height - ground_->position().y;
    }
    if (placeholder_) {
        messageOffset_ = height - placeholder_->position().y;
        auto label = UiTools::createHTMLLabel(placeholder_);
        // Only a plain pointer is kept; adding the label as a child keeps it alive. message_ and
        // placeholder_ are set together, so a check of message_ covers both.
        message_ = label.get();
        addChild(label);
    }
}

void MsgBoxUiLayer::setMsg(const std::string& markup) {
    if (!message_) return;
    message_->setMarkup(markup);
    // The box grows upward by what the message needs beyond its room, in whole points; the buttons keep their
    // places. It grows from its size at load, so that a second message does not add to the first.
    float extra = std::max(0.f, std::ceil(message_->contentSize().height - placeholder_->contentSize().height));
    // With a room of 60 and a message 95.4 high, extra is 36 and a background of 200 becomes 236.
    // A message of 40 gives extra 0, so a short text brings the box back to its size at load and
    // never below it.
    engine::Size size{backgroundAtLoad_.width, backgroundAtLoad_.height + extra};
    if (background_) {
        background_->setPreferredSize(size);
        // The layer takes the background's size, so the height read below is already the new one.
        setContentSize(size);
    }
    if (align_ != MsgBoxUi::kAlignCentre) {
        // The label gets the placeholder's full width, so that with the anchor set by setAlign it
        // covers the room from edge to edge and the paragraph's alignment has that width to work
        // in.
        message_->setContentSize({placeholder_->contentSize().width, message_->contentSize().height});
    }
    float height = contentSize().height;
    // Just the height changes here; x belongs to setAlign. If the height was 200 at load and the
    // offset 50, the label sat at 150, and at a height of 236 it goes to 186, still 50 below the
    // top.
    message_->setPosition(message_->position().x, height - messageOffset_);
    message_->setDefaultColor(kMessageDefaultColour);
    if (ground_) {
        ground_->setPreferredSize({groundAtLoad_.width, groundAtLoad_.height + extra});
        ground_->setPosition(ground_->position().x, height - groundOffset_);
    }
    if (title_) title_->setPosition(title_->position().x, height - titleOffset_);
    // The banner uses the title's offset, so both always end up at the same height.
    if (banner_) banner_->setPosition(banner_->position().x, height - titleOffset_);
}

// Moves the label by changing its anchor and x together, keeping y. The placeholder's x counts as
// its middle: with x 150 and width 240, the left edge is 30 and the right edge 270. The label's
// width is not touched until the next setMsg, so set the alignment before the message.
void MsgBoxUiLayer::setAlign(int align) {
    align_ = align;
    if (!message_) return;
    float x = placeholder_->position().x, halfWidth = placeholder_->contentSize().width / 2;
    float y = message_->position().y;
    switch (align) {
        case MsgBoxUi::kAlignLeft:
            message_->setAnchorPoint({0, 1});
            message_->setPosition(x - halfWidth, y);
            break;
        case MsgBoxUi::kAlignRight:
            message_->setAnchorPoint({1, 1});
            message_->setPosition(x + halfWidth, y);
            break;
        default:
            message_->setAnchorPoint({0.5f, 1});
            message_->setPosition(x, y);
    }
}

void MsgBoxUiLayer::hideNoBtn() {
    if (cancelButton_) {
        // Disabled as well as hidden, so that the button cannot be pressed while out of sight.
        cancelButton_->setEnabled(false);
        cancelButton_->setVisible(false);
    }
    // Centres OK in the layer's current width, which setMsg may have changed.
    if (okButton_) okButton_->setPosition(contentSize().width / 2, okButton_->position().y);
}

// ---- box

engine::Ref<MsgBoxUi> MsgBoxUi::create(const std::string& title, const std::string& message, bool hideNoBtn) {
    engine::Ref<engine::Node> root = UiMger::getInstance().readUiFromCCBI(
        "MsgBoxUi", {{"MsgBoxUi", zunoLoader<MsgBoxUiLayer>::loader()}}, boxSheets());
    auto* layer = dynamic_cast<MsgBoxUiLayer*>(root.get());
    if (!layer) return nullptr;  // the reader has said why

    auto box = engine::make<MsgBoxUi>();
    box->layer_ = layer;
    // The box now holds the layer, which keeps the plain pointer layer_ valid after the local
    // reference is gone.
    box->addChild(root);
    if (HtmlLabel* label = layer->title()) {
        label->setColor(kTitleColour);
        label->setFontSize(StringMgr::getInstance().languageTag() == "EN" ? kTitleSizeEnglish : kTitleSize);
        label->setString(title);
    }
    // The text is wrapped in size and colour markup here. A later direct call of setMsg gets no
    // such wrapping, so its caller supplies the markup.
    box->setMsg(UiTools::getHLStr(message, kMessageSize, kMessageColour));
    engine::Size win = engine::Director::instance().winSize();
    box->setPosition(win.width / 2, win.height / 2);
    // Comes after setMsg, because the OK button is centred by the content width that setMsg
    // leaves.
    if (hideNoBtn) layer->hideNoBtn();
    box->setZOrder(kBoxZ);
    if (auto* ok = layer->okButton()) ok->setTitle(StringMgr::getInstance().getString2(kTextOk));
    if (auto* cancel = layer->cancelButton()) cancel->setTitle(StringMgr::getInstance().getString2(kTextCancel));
    // Every touch that the box's own buttons do not take stops here.
    box->setTouchHandler(kBoxPriority, true, {[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
    return box;
}

// A centred message goes through as it is; for the other alignments it is put into a paragraph
// with its side, a margin and a padding. The text is inserted without escaping, so it has to be
// valid markup already.
void MsgBoxUi::setMsg(const std::string& message) {
    if (align_ == kAlignCentre) {
        layer_->setMsg(message);
        return;
    }
    const char* side = align_ == kAlignRight ? "right" : "left";
    layer_->setMsg("<p style=\"text-align:" + std::string(side) + ";margin:3px;padding:3px\">" + message + "</p>");
}

// The alignment is kept twice: here it picks the paragraph for setMsg, in the layer it picks the
// label's anchor and width. Change both together.
void MsgBoxUi::setAlign(int align) {
    align_ = align;
    layer_->setAlign(align);
}

void MsgBoxUi::setOkBtnText(const std::string& text) {
    UiTools::setBtnLable(layer_->okButton(), text, kButtonTextSize);
}

void MsgBoxUi::setNoBtnText(const std::string& text) {
    UiTools::setBtnLable(layer_->cancelButton(), text, kButtonTextSize);
}

void MsgBoxUi::hideNoBtn() { layer_->hideNoBtn(); }

void MsgBoxUi::setNoEnabled(bool enabled) {
    if (auto* cancel = layer_->cancelButton()) cancel->setEnabled(enabled);
}

// Without an OK button the result is a default rect. The corner is converted to world points when
// asked, so ask after the layout is done and the box is in its place.
engine::Rect MsgBoxUi::getOkBtnWinPos() const {
    engine::ControlButton* ok = layer_->okButton();
    if (!ok) return {};
    return {ok->convertToWorldSpace({0, 0}), ok->contentSize()};
}

void MsgBoxUi::onEnter() {
    Node::onEnter();
    MsgBoxUiMger::getInstance()->addNode(this);
}

// The registry holds plain pointers, so the box has to leave it here, before it can be destroyed.
void MsgBoxUi::onExit() {
    MsgBoxUiMger::getInstance()->popNode(this);
    Node::onExit();
}

// Emits the plain signal, then the int one, then the text one, and removes the box last, so
// handlers still find it intact. The tags are read at each emit, so a change made by an earlier
// handler reaches the later signals.
void MsgBoxUi::pressed(bool ok) {
    engine::Ref<engine::Node> keep(this);  // a handler may remove the box or close every box
    if (ok) {
        okSignal.emit();
        okIntSignal.emit(intTag);
        okTextSignal.emit(textTag);
    } else {
        cancelSignal.emit();
        cancelIntSignal.emit(intTag);
        cancelTextSignal.emit(textTag);
    }
    removeFromParent(true);
}

// ---- the boxes on stage

namespace {
std::unique_ptr<MsgBoxUiMger>& boxes() {
    static std::unique_ptr<MsgBoxUiMger> instance;
    return instance;
}
}  // namespace

MsgBoxUiMger* MsgBoxUiMger::getInstance() {
    if (!boxes()) boxes() = std::make_unique<MsgBoxUiMger>();
    return boxes().get();
}

// A later getInstance() makes a new, empty registry, so a box that exits after this call just
// erases nothing.
void MsgBoxUiMger::destroy() { boxes().reset(); }

void MsgBoxUiMger::addNode(engine::Node* box) { boxes_.insert(box); }

void MsgBoxUiMger::popNode(engine::Node* box) { boxes_.erase(box); }

void MsgBoxUiMger::closeArrUi() {
    std::set<engine::Node*> open;
    // Removing a box runs its onExit, which erases it from boxes_. Swapping the set out first
    // keeps that erase away from the set being walked, where it would invalidate the loop's
    // iterator.
    open.swap(boxes_);
    for (engine::Node* box : open) box->removeFromParent(true);
}
