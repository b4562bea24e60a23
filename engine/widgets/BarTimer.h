#pragma once
// A horizontal bar over a sprite's picture: of the picture, only the share given by the percentage shows, growing
// from the left edge, or from the right one when reversed. The sprite is not a child; the bar draws its picture.
#include "engine/scene/Sprite.h"

namespace engine {

class BarTimer : public Node {
public:
    static constexpr float kFull = 100;

    static Ref<BarTimer> create(Ref<Sprite> sprite);
    BarTimer();

    // Takes the sprite's content size; its frame, flips, colour and blending shape what the bar draws.
    void setSprite(Ref<Sprite> sprite);
    Sprite* sprite() const { return sprite_.get(); }
    void setPercentage(float percentage);  // clamped to 0..100
    float percentage() const { return percentage_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    // The colour is the picture's.
    void setColor(Color3 color) override;

    void draw(DrawContext& context, const Transform& toWorld) override;

private:
    Ref<Sprite> sprite_;
    float percentage_ = 0;
    bool reverse_ = false;
};

}  // namespace engine
