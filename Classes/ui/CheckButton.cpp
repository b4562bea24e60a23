/*
 * Turns a touch into a toggled check state and keeps a set of such boxes exclusive. A tap runs
 * through began, which notes where it started, and ended, which flips the state and emits the
 * button's changed signal; setCheck itself is silent. The group listens to that signal, unchecks
 * the previous choice through setCheck and emits its own changed signal, so its corrections do not
 * come back to it as taps.
 */
#include "ui/CheckButton.h"

#include "ui/UiTools.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace {
constexpr float kTapSlop = 10;  // a touch that moves this far is not a tap
}  // namespace

// ---- check button

engine::Ref<CheckButton> CheckButton::create() { return engine::make<CheckButton>(); }

// priority_ is read here, so a priority given before the box enters the stage needs only the
// field.
void CheckButton::onEnter() {
    setTouchHandler(
        priority_, true,
        {[this](engine::Touch& t) { return began(t); }, nullptr, [this](engine::Touch& t) { ended(t); }, nullptr});
    Sprite::onEnter();
}

// A box starts checked, so a scene value of 1 returns early, while 0 makes the sign and hides it.
void CheckButton::setCheck(bool checked, bool /*notify*/) {
    if (checked == checked_) return;
    checked_ = checked;
    getCheckSignSprite()->setVisible(checked_);
}

engine::Sprite* CheckButton::getCheckSignSprite() {
    if (auto* sign = childAs<engine::Sprite>(kSignTag)) return sign;
    auto sign = engine::Sprite::create();
    sign->setVisible(checked_);
    return static_cast<engine::Sprite*>(addChild(sign, 0, kSignTag));
}

void CheckButton::setCheckSignSprite(const std::string& frameName) {
    engine::SpriteFrame* frame = engine::FrameCache::instance().get(frameName);
    VODRA_ASSERT(frame != nullptr, "no sprite frame named " + frameName + " for a check sign");
    if (!frame) return;
    engine::Sprite* sign = getCheckSignSprite();
    sign->setFrame(frame);
    sign->setPosition(contentSize().width * 0.5f, contentSize().height * 0.5f);
}

void CheckButton::setTouchPriority(int priority) {
    if (priority == priority_) return;
    priority_ = priority;
    Node::setTouchPriority(priority);
}

bool CheckButton::onProperty(const std::string& name, const engine::SceneProperty& value) {
    if (name == "signSprite") {
        setCheckSignSprite(value.text);
    } else if (name == "touchPriority") {
        priority_ = value.integer;  // not on stage yet
    } else if (name == "check") {
        setCheck(value.integer != 0, true);
    } else {
        return false;
    }
    return true;
}

bool CheckButton::began(engine::Touch& touch) {
    // A box scrolled out of its list's view takes no touch.
    if (!isVisible() || !UiTools::isTouchOnNodeContent(this, touch, false) || isClippedAt(touch.location)) return false;
    start_ = convertToNodeSpace(touch.location);
    return true;
}

void CheckButton::ended(engine::Touch& touch) {
    if (!isVisible() || !UiTools::isTouchOnNodeContent(this, touch, false)) return;
    // Both points are in the box's own space: from (5, 5) to (11, 13) is a distance of 10, which
    // already fails as a tap.
    if (convertToNodeSpace(touch.location).distance(start_) >= kTapSlop) return;
    setCheck(!checked_, true);
    // A handler may close the screen that holds this button.
    engine::Ref<CheckButton> self(this);
    changed.emit(this, checked_);
}

// ---- radio group

MutexCheckButtonGroup::~MutexCheckButtonGroup() { clear(); }

bool MutexCheckButtonGroup::isBtnInGroup(CheckButton* button) const {
    return std::any_of(members_.begin(), members_.end(),
                       [button](const engine::Ref<CheckButton>& member) { return member.get() == button; });
}

// New boxes start checked, so adding A and then B leaves B selected and A unchecked. Ignoring a
// repeated button also keeps the signal from being connected twice.
void MutexCheckButtonGroup::addCheckButton(CheckButton* button) {
    if (!button || isBtnInGroup(button)) return;
    members_.emplace_back(button);
    button->changed.connect(this, &MutexCheckButtonGroup::onCheckStateChanged);
    if (button->isCheck()) {
        if (selected_) selected_->setCheck(false, true);
        selected_ = button;
    } else if (!selected_) {
        selected_ = button;
        button->setCheck(true, true);
    }
}

void MutexCheckButtonGroup::onCheckStateChanged(CheckButton* button, bool checked) {
    // ended has already cleared the box; this puts the check back, and for the selected box the
    // next line leaves without a signal.
    if (!checked) button->setCheck(true, true);  // a radio button is not cleared by a tap
    if (button == selected_) return;
    if (CheckButton* old = selected_) {
        old->setCheck(false, true);
        // selected() still returns the old button while this signal runs.
        changed.emit(old, false);
    }
    selected_ = button;
    changed.emit(button, true);
}

void MutexCheckButtonGroup::removeCheckButton(CheckButton* button) {
    auto found = std::find_if(members_.begin(), members_.end(),
                              [button](const engine::Ref<CheckButton>& member) { return member.get() == button; });
    if (found == members_.end()) return;
    // selected_ is a bare pointer and is dropped before the erase, which may free the button; no
    // other member takes its place.
    if (selected_ == button) selected_ = nullptr;
    button->changed.disconnect(this, &MutexCheckButtonGroup::onCheckStateChanged);
    members_.erase(found);
}

void MutexCheckButtonGroup::selectNull() {
    if (selected_) selected_->setCheck(false, true);
    selected_ = nullptr;
}

void MutexCheckButtonGroup::clear() {
    for (const auto& member : members_) member->changed.disconnect(this, &MutexCheckButtonGroup::onCheckStateChanged);
    members_.clear();
    selected_ = nullptr;
}
