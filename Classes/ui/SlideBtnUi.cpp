#include "ui/SlideBtnUi.h"

#include "ui/UiTools.h"

#include <algorithm>
#include <charconv>

namespace {
constexpr float kTapSlop = 10;
constexpr float kNoBorder = 0.001f;  // below this the knob travels a quarter of the track
}  // namespace

engine::Ref<SlideBtnUi> SlideBtnUi::create() { return engine::make<SlideBtnUi>(); }

void SlideBtnUi::onEnter() {
    setTouchHandler(priority_, true,
                    {[this](engine::Touch& t) { return began(t); }, [this](engine::Touch& t) { moved(t); },
                     [this](engine::Touch& t) { ended(t); }, [this](engine::Touch&) { dragging_ = false; }});
    Node::onEnter();
}

float SlideBtnUi::travel() const {
    if (border_ > kNoBorder) return border_;
    engine::Node* track = getChildByTag(kTrackTag);
    return track ? track->contentSize().width / 4 : 0;
}

void SlideBtnUi::setPowerSwitch(bool on) {
    on_ = on;
    if (engine::Node* knob = getChildByTag(kKnobTag)) knob->setPosition(on ? travel() : -travel(), knob->position().y);
}

void SlideBtnUi::setTouchPriority(int priority) {
    if (priority == priority_) return;
    priority_ = priority;
    Node::setTouchPriority(priority);
}

bool SlideBtnUi::onProperty(const std::string& name, const engine::SceneProperty& value) {
    if (name == "Border") {
        border_ = value.number;
    } else if (name == "PowerSwitch") {
        on_ = value.check;  // the knob moves at the next setPowerSwitch
    } else if (name == "Priority") {
        // A touch priority written as text; one that is not a number leaves the default.
        int priority = 0;
        const char* end = value.text.data() + value.text.size();
        auto [stop, error] = std::from_chars(value.text.data(), end, priority);
        if (error == std::errc() && stop == end) priority_ = priority;
    } else {
        return false;
    }
    return true;
}

bool SlideBtnUi::began(engine::Touch& touch) {
    start_ = dragFrom_ = touch.location;
    dragging_ = false;
    if (!UiTools::isTouchOnNodeContent(getChildByTag(kTrackTag), touch, false)) return false;
    dragging_ = UiTools::isTouchOnNodeContent(getChildByTag(kKnobTag), touch, false);
    return true;
}

void SlideBtnUi::moved(engine::Touch& touch) {
    engine::Node* knob = getChildByTag(kKnobTag);
    if (!dragging_ || !knob) return;
    // The reference stays where the touch began, so the knob runs ahead of a long drag.
    float limit = travel();
    float x = std::clamp(knob->position().x + (touch.location.x - dragFrom_.x), -limit, limit);
    knob->setPosition(x, knob->position().y);
    on_ = x > 0;
}

void SlideBtnUi::ended(engine::Touch& touch) {
    if (dragging_) {
        dragging_ = false;
        setPowerSwitch(on_);
        tell();
        return;
    }
    if (touch.location.distance(start_) > kTapSlop) return;
    if (!UiTools::isTouchOnNodeContent(getChildByTag(kTrackTag), touch, false)) return;
    if (UiTools::isTouchOnNodeContent(getChildByTag(kKnobTag), touch, false)) return;
    setPowerSwitch(!on_);
    tell();
}

void SlideBtnUi::tell() {
    if (!callback_) return;
    engine::Ref<SlideBtnUi> self(this);  // the owner may close the screen that holds the switch
    Callback callback = callback_;
    callback(this, on_);
}
