#include "ui/anim/BSAnimation.h"

#include "engine/base/Log.h"

engine::Ref<BSAnimation> BSAnimation::create() { return engine::make<BSAnimation>(); }

void BSAnimation::addSpriteFrame(engine::SpriteFrame* frame, float delay, int zOrder) {
    VODRA_ASSERT(frame, "an animation frame needs a sprite frame");
    VODRA_ASSERT(delay > 0, "an animation frame needs a delay above 0");
    if (!frame) return;
    frames_.push_back({delay, zOrder, frame});
    total_ += delay;
    // A frame starts where the delays before it end; with nothing to divide by every frame starts at 0.
    splits_.clear();
    float start = 0;
    for (const Frame& f : frames_) {
        splits_.push_back(total_ > 0 ? start / total_ : 0);
        start += f.delay;
    }
}

engine::SpriteFrame* BSAnimation::getOrigSpriteFrame() const {
    return frames_.empty() ? nullptr : frames_.front().spriteFrame.get();
}
