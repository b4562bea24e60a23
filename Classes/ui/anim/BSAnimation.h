#pragma once
// A timed list of sprite frames. Each frame knows where it starts as a fraction of the whole (its split time), so
// that an action of any length can find the frame for its progress.
#include "engine/base/Object.h"
#include "engine/scene/Sprite.h"

#include <vector>

class BSAnimation : public engine::Object {
public:
    static constexpr int kKeepZOrder = -1;  // a frame that leaves the sprite's z order alone

    struct Frame {
        float delay = 0;  // seconds
        int zOrder = kKeepZOrder;
        engine::Ref<engine::SpriteFrame> spriteFrame;
    };

    static engine::Ref<BSAnimation> create();

    void addSpriteFrame(engine::SpriteFrame* frame, float delay, int zOrder);
    engine::SpriteFrame* getOrigSpriteFrame() const;

    float totalTime() const { return total_; }
    const std::vector<Frame>& frames() const { return frames_; }
    const std::vector<float>& splitTimes() const { return splits_; }

private:
    float total_ = 0;
    std::vector<Frame> frames_;
    std::vector<float> splits_;
};
