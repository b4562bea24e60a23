#include "engine/widgets/BarTimer.h"

#include "engine/render/DrawContext.h"

#include <algorithm>
#include <tuple>

namespace engine {

BarTimer::BarTimer() { setAnchorPoint({0.5f, 0.5f}); }

Ref<BarTimer> BarTimer::create(Ref<Sprite> sprite) {
    auto bar = make<BarTimer>();
    bar->setSprite(std::move(sprite));
    return bar;
}

void BarTimer::setSprite(Ref<Sprite> sprite) {
    sprite_ = std::move(sprite);
    if (sprite_) setContentSize(sprite_->contentSize());
}

void BarTimer::setPercentage(float percentage) { percentage_ = std::clamp(percentage, 0.f, kFull); }

void BarTimer::setColor(Color3 color) {
    Node::setColor(color);
    if (sprite_) sprite_->setColor(color);
}

void BarTimer::draw(DrawContext& context, const Transform& toWorld) {
    if (!sprite_ || !sprite_->frame() || percentage_ <= 0) return;
    SpriteFrame* frame = sprite_->frame();
    // The shown band of the bar, in the bar's own space.
    float width = contentSize().width, share = percentage_ / kFull;
    float bandStart = reverse_ ? width * (1 - share) : 0, bandEnd = reverse_ ? width : width * share;
    // The sprite's picture may cover only part of the bar (a trimmed frame): cut the band out of it.
    Rect drawn = sprite_->drawnRect();
    float x0 = std::max(drawn.minX(), bandStart), x1 = std::min(drawn.maxX(), bandEnd);
    if (x1 <= x0 || drawn.size.width <= 0) return;
    float from = (x0 - drawn.minX()) / drawn.size.width, to = (x1 - drawn.minX()) / drawn.size.width;
    // A picture flipped left to right runs the other way through its texture.
    if (sprite_->isFlipX()) std::tie(from, to) = std::pair{1 - to, 1 - from};
    const Rect& pixels = frame->rect();
    Rect source{{pixels.minX() + from * pixels.size.width, pixels.minY()},
                {(to - from) * pixels.size.width, pixels.size.height}};
    Rect local{{x0, drawn.minY()}, {x1 - x0, drawn.size.height}};
    Color3 c = sprite_->color();
    auto opacity = uint8_t(displayedOpacity() * sprite_->opacity() / 255);
    Blend previous = context.blend();
    context.setBlend(sprite_->blend());
    context.quad(frame->texture(), source, toWorld, local, {c.r, c.g, c.b, opacity}, sprite_->isFlipX(),
                 sprite_->isFlipY());
    context.setBlend(previous);
}

}  // namespace engine
