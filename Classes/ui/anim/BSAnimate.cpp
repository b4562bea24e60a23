/*
 * Shows the frames of an animation on a sprite as the action's progress passes each frame's split
 * time. An action can run without an animation, in which case update does nothing until
 * initWithAnimation supplies one.
 */
#include "ui/anim/BSAnimate.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

engine::Ref<BSAnimate> BSAnimate::create() { return engine::make<BSAnimate>(); }

engine::Ref<BSAnimate> BSAnimate::create(BSAnimation* animation) {
    engine::Ref<BSAnimate> action = create();
    action->initWithAnimation(animation);
    action->setSpeedRate(kCreatedSpeedRate);
    return action;
}

// A null animation leaves the action unchanged.
bool BSAnimate::initWithAnimation(BSAnimation* animation) {
    if (!animation) return false;
    setDuration(animation->totalTime());
    nextFrame_ = 0;
    animation_ = animation;
    return true;
}

void BSAnimate::setAnimation(BSAnimation* animation) {
    animation_ = animation;
    if (animation_) setDuration(animation_->totalTime());
}

// The rate multiplies the length, so 2 makes a one-second animation last two seconds.
void BSAnimate::setSpeedRate(float rate) {
    if (animation_) setDuration(rate * animation_->totalTime());
}

void BSAnimate::start(engine::Node* target) {
    VODRA_ASSERT(target, "an animation needs a target");
    IntervalAction::start(target);
    nextFrame_ = 0;
}

void BSAnimate::update(float t) {
    if (t < lastT_) nextFrame_ = 0;  // restarted, as inside a repeat
    lastT_ = t;
    auto* sprite = dynamic_cast<engine::Sprite*>(target_);
    // Returning before the index moves lets a hidden sprite catch up once it is visible.
    if (!animation_ || !sprite || !sprite->isVisible()) return;
    const auto& frames = animation_->frames();
    const auto& splits = animation_->splitTimes();
    // Every frame whose time has come is shown in turn; the last one stays.
    while (nextFrame_ < frames.size() && t >= splits[nextFrame_]) {
        const BSAnimation::Frame& frame = frames[nextFrame_++];
        sprite->setFrame(frame.spriteFrame);
        if (frame.zOrder == BSAnimation::kKeepZOrder || frame.zOrder == sprite->zOrder()) continue;
        VODRA_ASSERT(sprite->parent(), "an animated sprite with a z order needs a parent");
        if (engine::Node* parent = sprite->parent()) parent->reorderChild(sprite, frame.zOrder);
    }
}
