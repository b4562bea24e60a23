/*
 * Runs the three-button dialog: it loads the scene, shows the chosen buttons, fits the frame to
 * the message and closes on a button or an outside tap. The static calls reach the open layer
 * through its screen tag, so the dialog must be opened before they can change anything. All
 * buttons start hidden, and each showBtn call spreads the visible ones anew. The sizes measured at
 * load are the base for every later message.
 */
#include "ui/MsgBoxEx.h"

#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/app/Director.h"
#include "engine/widgets/NineSlice.h"

#include <algorithm>
#include <cmath>

namespace {

enum Child { kMessage = 3, kTitle = 4, kTitleBanner = 5, kFrame = 6 };
constexpr int kDialogPriority = -127;
constexpr int kButtonPriority = -128;
constexpr float kTapSlop = 10;  // a touch that moves this far is a drag, not a tap outside
constexpr float kTwoButtonSpread = 80, kThreeButtonSpread = 110;

MsgBoxExLayer* openLayer() { return UiMger::getInstance().getUiNode<MsgBoxExLayer>(kTagMsgBoxEx); }

}  // namespace

// ---- facade

engine::Ref<engine::Node> MsgBoxEx::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "MsgBoxExUi",
        {{"MsgBoxExUi", zunoLoader<MsgBoxExLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void MsgBoxEx::setMsg(const std::string& text) {
    if (MsgBoxExLayer* layer = openLayer()) layer->setMsg(text);
}

void MsgBoxEx::setTitle(const std::string& text) {
    if (MsgBoxExLayer* layer = openLayer()) {
        if (auto* title = layer->child<HtmlLabel>(kTitle)) title->setString(text);
    }
}

// The row is laid out again after the visibility has changed, since layoutButtons counts only
// visible buttons. Hiding one of three therefore moves the other two to the two-button places.
void MsgBoxEx::showBtn(bool show, int index) {
    MsgBoxExLayer* layer = openLayer();
    if (!layer || index < 0 || index >= int(layer->buttons_.size())) return;
    if (SpriteButton* button = layer->buttons_[size_t(index)]) {
        button->setEnabled(show);
        button->setVisible(show);
    }
    layer->layoutButtons();
}

// Leaves the visibility alone, so a disabled button keeps its place in the row.
void MsgBoxEx::setBtnEnabled(int index, bool enabled) {
    MsgBoxExLayer* layer = openLayer();
    if (!layer || index < 0 || index >= int(layer->buttons_.size())) return;
    if (SpriteButton* button = layer->buttons_[size_t(index)]) button->setEnabled(enabled);
}

void MsgBoxEx::setTouchClose(bool close) {
    if (MsgBoxExLayer* layer = openLayer()) layer->touchClose_ = close;
}

bool MsgBoxEx::isTouchClose() {
    MsgBoxExLayer* layer = openLayer();
    return !layer || layer->touchClose_;
}

engine::Rect MsgBoxEx::getBtn2Rect() {
    MsgBoxExLayer* layer = openLayer();
    // A closed dialog and a scene without this button both end in the empty rectangle.
    SpriteButton* button = layer ? layer->buttons_[kMsgBtnFight] : nullptr;
    if (!button) return {};
    return {button->convertToWorldSpace({0, 0}), button->contentSize()};
}

// ---- layer

void MsgBoxExLayer::onLoaded() {
    touchClose_ = true;
    // These measurements must be taken before the first setMsg, which resizes the dialog. The
    // title is remembered by its distance from the top edge, so that it can follow that edge when
    // the height changes.
    if (auto* message = child<HtmlLabel>(kMessage)) messageAtLoad_ = message->getDimensions();
    sizeAtLoad_ = contentSize();
    if (auto* title = child<HtmlLabel>(kTitle)) titleOffset_ = sizeAtLoad_.height - title->position().y;
    engine::Size win = engine::Director::instance().winSize();
    setPosition(win.width / 2, win.height / 2);
    // The index doubles as the child tag in the scene, the slot in buttons_ and the slot in
    // signals_, so the three must stay in step. A button the scene lacks leaves a null slot.
    for (int index : {kMsgBtnSweep, kMsgBtnFight, kMsgBtnHardFight}) {
        onTap(index, &MsgBoxExLayer::tapped);
        buttons_[size_t(index)] = child<SpriteButton>(index);
    }
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    for (SpriteButton* button : buttons_) {
        if (!button) continue;
        button->setVisible(false);
        button->setEnabled(false);
    }
}

void MsgBoxExLayer::onEnter() {
    Screen::onEnter();
    setTouchHandler(kDialogPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

// The button's slot in buttons_ selects the signal of the same index. The signal is emitted before
// the close, because it belongs to this layer, which the close may release.
void MsgBoxExLayer::tapped(SpriteButton* button) {
    auto found = std::find(buttons_.begin(), buttons_.end(), button);
    if (found == buttons_.end()) return;
    signals_[size_t(found - buttons_.begin())].emit();
    UiMger::getInstance().closeui(kTagMsgBoxEx);
}

// Visible buttons are placed from left to right in index order, and only x changes. In a dialog
// 400 wide, two stand at 120 and 280, three at 90, 200 and 310. With none visible xs stays empty
// and nothing moves.
void MsgBoxExLayer::layoutButtons() {
    std::vector<SpriteButton*> shown;
    for (SpriteButton* button : buttons_)
        if (button && button->isVisible()) shown.push_back(button);
    float middle = contentSize().width * 0.5f;
    std::vector<float> xs;
    if (shown.size() == 1) xs = {middle};
    if (shown.size() == 2) xs = {middle - kTwoButtonSpread, middle + kTwoButtonSpread};
    if (shown.size() == 3) xs = {middle - kThreeButtonSpread, middle, middle + kThreeButtonSpread};
    for (size_t i = 0; i < xs.size(); ++i) shown[i]->setPosition(xs[i], shown[i]->position().y);
}

// Sizes are worked out from the values at load, not the current ones, so repeated calls do not add
// up and a shorter text shrinks the dialog again, though never below its loaded height. With 60
// points of room, a text 84.3 high needs 25 more, and a dialog of 200 becomes 225.
void MsgBoxExLayer::setMsg(const std::string& text) {
    auto* message = child<HtmlLabel>(kMessage);
    if (!message) return;
    message->setString(text);
    // The dialog grows upward by what the text needs beyond the label's room, in whole points.
    float extra = std::max(0.f, std::ceil(message->contentSize().height - messageAtLoad_.height));
    engine::Size size{sizeAtLoad_.width, sizeAtLoad_.height + extra};
    setContentSize(size);
    if (auto* frame = child<engine::NineSlice>(kFrame)) frame->setPreferredSize(size);
    // Keeps the title's distance from the top: loaded at 180 of 200, it goes to 205 of 225, and
    // the banner to 206.
    float titleY = size.height - titleOffset_;
    if (auto* title = child<HtmlLabel>(kTitle)) title->setPosition(title->position().x, titleY);
    if (auto* banner = child(kTitleBanner)) banner->setPosition(banner->position().x, titleY + 1);
    message->setPosition(message->position().x, std::round(size.height * 0.5f));
}

bool MsgBoxExLayer::touchBegan(engine::Touch& touch) {
    touchStart_ = touch.location;
    return true;
}

void MsgBoxExLayer::touchEnded(engine::Touch& touch) {
    float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    // A move of exactly 10 points is already a drag here: 6 by 8 gives 100, which meets the limit.
    if (dx * dx + dy * dy >= kTapSlop * kTapSlop || !touchClose_) return;
    auto* frame = child<engine::NineSlice>(kFrame);
    if (!frame) return;
    // The test runs in the frame's own coordinates, where its corner is the origin, and uses its
    // present size, so the part added for a long message counts as inside.
    engine::Vec2 local = frame->convertToNodeSpace(touch.location);
    if (engine::Rect{{0, 0}, frame->contentSize()}.contains(local)) return;
    UiMger::getInstance().closeui(kTagMsgBoxEx);
}
