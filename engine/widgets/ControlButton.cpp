/*
 * Keeps one look per state and turns the current state into what is on screen. Setters for titles,
 * colours, sizes, frames and flags store their value and call refresh(), which asks state() for
 * the look to show, fills its gaps from the normal look and lays out the background and the title.
 * The touch handlers go through setHighlighted() and so end in the same refresh(). The last style
 * and frame applied are remembered, so that a refresh which changes neither only redoes the
 * layout.
 */
#include "engine/widgets/ControlButton.h"

#include <algorithm>

namespace engine {
namespace {
constexpr float kDefaultTitleSize = 14;
constexpr float kTitleMargin = 8;  // on each side, when the button fits its title
constexpr int kBackgroundZ = -1;
}  // namespace

ControlButton::ControlButton()
    : background_(static_cast<NineSlice*>(addChild(NineSlice::create(), kBackgroundZ))),
      label_(addChild(makeEmptyLabel(), 0)) {
    setAnchorPoint({0.5f, 0.5f});
    // The fourth handler, for a cancelled touch, only drops the highlight; the callback runs from
    // ended() alone.
    setTouchHandler(kControlTouchPriority, true,
                    {[this](Touch& t) { return began(t); }, [this](Touch& t) { moved(t); },
                     [this](Touch& t) { ended(t); }, [this](Touch&) { setHighlighted(false); }});
    // Needs both children in place. The first call always styles the label, because shownStyle_
    // starts left-aligned and refresh() asks for centred text.
    refresh();
}

void ControlButton::setTitle(ControlState state, std::string title) {
    look(state).title = std::move(title);
    refresh();
}

// Clearing each state's own title first makes them all fall back to the new normal one.
void ControlButton::setTitle(std::string title) {
    for (auto& l : looks_) l.title.reset();
    setTitle(ControlState::Normal, std::move(title));
}

// An empty string that was set counts as a title and hides the normal one; only an unset title
// falls back.
const std::string& ControlButton::title(ControlState state) const {
    static const std::string none;
    if (const auto& own = look(state).title) return *own;
    if (const auto& normal = look(ControlState::Normal).title) return *normal;
    return none;
}

void ControlButton::setTitleColor(ControlState state, Color3 color) {
    look(state).color = color;
    refresh();
}

void ControlButton::setTitleSize(ControlState state, float size) {
    look(state).size = size;
    refresh();
}

void ControlButton::setTitleSize(float size) {
    for (auto& l : looks_) l.size.reset();
    setTitleSize(ControlState::Normal, size);
}

void ControlButton::setBackgroundFrame(ControlState state, SpriteFrame* frame) {
    look(state).frame = frame;
    refresh();
}

void ControlButton::setPreferredSize(Size size) {
    preferred_ = size;
    refresh();
}

void ControlButton::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Otherwise a button disabled under the finger would come back highlighted when enabled again.
    // The flag is written directly because refresh() follows anyway.
    if (!enabled) highlighted_ = false;
    refresh();
}

ControlState ControlButton::state() const {
    if (!enabled_) return ControlState::Disabled;
    return highlighted_ ? ControlState::Highlighted : ControlState::Normal;
}

void ControlButton::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    refresh();
}

// Lays the button out again; only when something it shows changed, never per frame.
void ControlButton::refresh() {
    ControlState now = state();
    const Look& own = look(now);
    const Look& normal = look(ControlState::Normal);

    LabelStyle style;
    style.text = title(now);
    // The state's own size wins, then the normal state's, then 14.
    style.fontSize = own.size.value_or(normal.size.value_or(kDefaultTitleSize));
    style.color = own.color ? own.color : normal.color;
    style.align = TextAlign::Center;
    if (style != shownStyle_) {
        applyLabelStyle(*label_, style);
        shownStyle_ = style;
    }

    SpriteFrame* frame = own.frame ? own.frame.get() : normal.frame.get();
    if (frame != shownFrame_) {
        // NineSlice::setFrame() takes over the size of a non-null picture, so the old size is put
        // back until the layout below sets the final one.
        Size keep = background_->contentSize();
        background_->setFrame(frame);
        background_->setContentSize(keep);
        shownFrame_ = frame;
    }

    Size size = preferred_;
    // One missing side is enough to fit both. With a 100 by 40 picture and a 90 by 20 title, the
    // width is max(100, 90 + 16) = 106 and the height 40. The label must already carry its new
    // style here, since its size is measured.
    if (size.width <= 0 || size.height <= 0) {
        Size picture = normal.frame ? normal.frame->trimmedSize() : Size{};
        Size text = label_->contentSize();
        size = {std::max(picture.width, text.width + 2 * kTitleMargin), std::max(picture.height, text.height)};
    }
    setContentSize(size);
    background_->setAnchorPoint({0.5f, 0.5f});
    background_->setPosition(size.width / 2, size.height / 2);
    background_->setContentSize(size);
    label_->setAnchorPoint({0.5f, 0.5f});
    label_->setPosition(size.width / 2, size.height / 2);
}

bool ControlButton::began(Touch& touch) {
    if (!enabled_ || !isVisibleInTree() || !containsWorldPoint(touch.location)) return false;
    setHighlighted(true);
    return true;
}

void ControlButton::moved(Touch& touch) { setHighlighted(enabled_ && containsWorldPoint(touch.location)); }

void ControlButton::ended(Touch& touch) {
    setHighlighted(false);
    if (!enabled_ || !containsWorldPoint(touch.location) || !callback_) return;
    Ref<Node> self(this);  // the callback may close the screen that holds the button
    // A copy, since the callback may call setCallback() and so replace the function that is
    // running.
    Callback callback = callback_;
    callback(this);
}

}  // namespace engine
