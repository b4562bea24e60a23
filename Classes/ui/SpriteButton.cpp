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

void scaleTo(engine::Node& node, float scale) {
    node.stopActionByTag(kPressActionTag);
    engine::Action* action = node.runAction(engine::scaleTo(kPressSeconds, scale));
    if (action) action->setTag(kPressActionTag);
}

bool priorityProperty(const std::string& name, const engine::SceneProperty& value, int& priority) {
    if (name != "touchPriority") return false;
    priority = value.integer;
    return true;
}

}  // namespace

// ---- sprite button

SpriteButton::SpriteButton() = default;

engine::Ref<SpriteButton> SpriteButton::create() { return engine::make<SpriteButton>(); }

void SpriteButton::onEnter() {
    setTouchHandler(priority_, true,
                    {[this](engine::Touch& t) { return began(t); }, [this](engine::Touch& t) { moved(t); },
                     [this](engine::Touch& t) { ended(t); }, [this](engine::Touch&) { press(false); }});
    Sprite::onEnter();
}

void SpriteButton::setTouchPriority(int priority) {
    if (priority == priority_) return;
    priority_ = priority;
    Node::setTouchPriority(priority);
}

bool SpriteButton::onProperty(const std::string& name, const engine::SceneProperty& value) {
    if (priorityProperty(name, value, priority_)) return true;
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

bool SpriteButton::began(engine::Touch& touch) {
    if (!isVisible() || !enabled_ || !hits(*this, touch)) return false;
    press(true);
    return true;
}

void SpriteButton::moved(engine::Touch& touch) { press(hits(*this, touch)); }

void SpriteButton::ended(engine::Touch& touch) {
    press(false);
    if (!hits(*this, touch)) return;
    // A handler may close the screen that holds this button; it lives until the click has been told.
    engine::Ref<SpriteButton> self(this);
    clicked.emit(this);
}

void SpriteButton::press(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    scaleTo(*this, pressed ? kPressedScale : 1.0f);
}

// ---- touch label

engine::Ref<TouchLabel> TouchLabel::create() {
    auto label = engine::make<TouchLabel>();
    label->initWithString("", "", kLabelFontSize);
    return label;
}

void TouchLabel::onEnter() {
    setTouchHandler(priority_, true,
                    {[this](engine::Touch& t) { return began(t); }, [this](engine::Touch& t) { moved(t); },
                     [this](engine::Touch& t) { ended(t); }, [this](engine::Touch&) { press(false); }});
    HtmlLabel::onEnter();
}

void TouchLabel::setTouchPriority(int priority) {
    if (priority == priority_) return;
    priority_ = priority;
    Node::setTouchPriority(priority);
}

bool TouchLabel::onProperty(const std::string& name, const engine::SceneProperty& value) {
    return priorityProperty(name, value, priority_);
}

bool TouchLabel::began(engine::Touch& touch) {
    if (!isVisible() || !enabled_ || !hits(*this, touch)) return false;
    press(true);
    return true;
}

void TouchLabel::moved(engine::Touch& touch) { press(hits(*this, touch)); }

void TouchLabel::ended(engine::Touch& touch) {
    if (!isVisible() || !enabled_) return;
    press(false);
    if (!hits(*this, touch)) return;
    engine::Ref<TouchLabel> self(this);
    tapped.emit(this, true);
}

void TouchLabel::press(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    scaleTo(*this, pressed ? kPressedScale : 1.0f);
}
