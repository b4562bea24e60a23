#pragma once
// The action that shows a BSAnimation on a sprite. It may start before it has an animation (the animation's picture
// is still being decoded); it then shows nothing until it is given one.
#include "ui/anim/BSAnimation.h"

#include "engine/action/Action.h"

class BSAnimate : public engine::IntervalAction {
public:
    static engine::Ref<BSAnimate> create();
    // Plays the animation at twice its own speed.
    static engine::Ref<BSAnimate> create(BSAnimation* animation);

    bool initWithAnimation(BSAnimation* animation);
    void setAnimation(BSAnimation* animation);
    // The duration becomes rate x the animation's length (0.5 plays twice as fast).
    void setSpeedRate(float rate);
    BSAnimation* animation() const { return animation_.get(); }

    void start(engine::Node* target) override;

protected:
    void update(float t) override;

private:
    static constexpr float kCreatedSpeedRate = 0.5f;

    engine::Ref<BSAnimation> animation_;
    size_t nextFrame_ = 0;
    float lastT_ = 0;
};
