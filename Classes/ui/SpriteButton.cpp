#include "ui/SpriteButton.h"

namespace {

constexpr float kPressedScale = 0.9f;
constexpr float kPressSeconds = 0.02f;
constexpr int kLabelTag = 0;
constexpr int kLabelFontSize = 14;
constexpr int kPressActionTag = 0x5b01;

// The widget's own rectangle, edges included; its scale enters only through the conversion.
bool hits(const engine::Node& node, const engine::Touch& touch) {
    engine::Vec2 p = node.convertToNodeSpace(touch.location);
    engine::Size size = node.contentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

void scaleTo(engine::Node& node, float scale, bool* settling = nullptr) {
    node.stopActionByTag(kPressActionTag);
    engine::Action* action = settling
                                 ? node.runAction(engine::sequence(engine::scaleTo(kPressSeconds, scale),
                                                                   engine::call([settling] { *settling = false; })))
                                 : node.runAction(engine::scaleTo(kPressSeconds, scale));
    if (action) action->setTag(kPressActionTag);
}

}  // namespace

// ---- what both share

void Pressable::listenForTouches(engine::Node& widget) {
    engine::Node* w = &widget;
    widget.setTouchHandler(priority_, true,
                           {[this, w](engine::Touch& t) {
                                // A button scrolled out of its list is not there to press.
                                if (!w->isVisible() || !enabled_ || !hits(*w, t) || w->isClippedAt(t.location))
                                    return false;
                                press(*w, true);
                                return true;
                            },
                            [this, w](engine::Touch& t) { press(*w, hits(*w, t)); },
                            [this, w](engine::Touch& t) {
                                if (!releaseCounts(*w)) return;
                                press(*w, false);
                                if (!hits(*w, t)) return;
                                // A handler may close the screen that holds the widget; it lives until the release has
                                // been told.
                                engine::Ref<engine::Node> keep(w);
                                released(t);
                            },
                            [this, w](engine::Touch&) { press(*w, false); }});
}

void Pressable::changePriority(engine::Node& widget, int priority) {
    if (priority == priority_) return;
    priority_ = priority;
    widget.setTouchPriority(priority);
}

bool Pressable::onProperty(const std::string& name, const engine::SceneProperty& value) {
    if (name != "touchPriority") return false;
    priority_ = value.integer;  // the widget is not on stage yet: nothing to register again
    return true;
}

void Pressable::press(engine::Node& widget, bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    // The pressed look is relative to the widget's own scale (a shorter design may have scaled it down); while it
    // is still settling back from a press, that scale is the one it settles to.
    if (pressed && !settling_) restScale_ = widget.scale();
    settling_ = true;
    if (pressed)
        scaleTo(widget, restScale_ * kPressedScale);
    else
        scaleTo(widget, restScale_, &settling_);
}

// ---- sprite button

SpriteButton::SpriteButton() = default;

engine::Ref<SpriteButton> SpriteButton::create() { return engine::make<SpriteButton>(); }

void SpriteButton::onEnter() {
    listenForTouches(*this);
    Sprite::onEnter();
}

void SpriteButton::setTouchPriority(int priority) { changePriority(*this, priority); }

bool SpriteButton::onProperty(const std::string& name, const engine::SceneProperty& value) {
    if (Pressable::onProperty(name, value)) return true;
    if (name == "Enabled") {
        setEnabled(value.integer == 1);
        return true;
    }
    return false;
}

HtmlLabel* SpriteButton::label() const { return childAs<HtmlLabel>(kLabelTag); }

void SpriteButton::setLabel(const std::string& text) {
    HtmlLabel* caption = label();
    if (!caption)
        caption = static_cast<HtmlLabel*>(addChild(HtmlLabel::create(text, "", kLabelFontSize), 0, kLabelTag));
    caption->setString(text);
    caption->setPosition(contentSize().width / 2, contentSize().height / 2);
}

void SpriteButton::setLabelFontSize(int size) {
    if (HtmlLabel* caption = label()) caption->setFontSize(float(size));
}

void SpriteButton::released(engine::Touch&) { clicked.emit(this); }

// ---- touch label

engine::Ref<TouchLabel> TouchLabel::create() {
    auto label = engine::make<TouchLabel>();
    label->initWithString("", "", kLabelFontSize);
    return label;
}

void TouchLabel::onEnter() {
    listenForTouches(*this);
    HtmlLabel::onEnter();
}

void TouchLabel::setTouchPriority(int priority) { changePriority(*this, priority); }

bool TouchLabel::onProperty(const std::string& name, const engine::SceneProperty& value) {
    return Pressable::onProperty(name, value);
}

void TouchLabel::released(engine::Touch&) { tapped.emit(this, true); }
