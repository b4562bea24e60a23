#include "ui/ClippingNode.h"

#include "engine/app/Director.h"
#include "engine/render/DrawContext.h"

void ClippingNode::visit(engine::DrawContext& context, const engine::Transform& parentToWorld, bool parentMoved) {
    if (!isVisible()) return;
    engine::Transform toWorld = parentToWorld * nodeToParentTransform();
    engine::Vec2 p0 = toWorld.apply({0, 0});
    engine::Vec2 p1 = toWorld.apply({contentSize().width, contentSize().height});

    // Where the rectangle lies on the window, in pixels from the lower left.
    auto& director = engine::Director::instance();
    engine::PixelRect viewport = director.viewport();
    float vx = float(viewport.x), vy = director.frameSize().height - float(viewport.y + viewport.height);
    float sx = director.scaleX(), sy = director.scaleY();
    window_ = {{sx * p0.x + vx, sy * p0.y + vy}, {sx * (p1.x - p0.x), sy * (p1.y - p0.y)}};
    clipping_ = window_.origin.x >= 0 && window_.origin.y >= 0;
    if (!clipping_) {
        Node::visit(context, parentToWorld, parentMoved);
        return;
    }
    if (context.replaceClip({p0, {p1.x - p0.x, p1.y - p0.y}})) {
        visiting_ = true;  // the clip is in place: the node's own visit must not add it again
        Node::visit(context, parentToWorld, parentMoved);
        visiting_ = false;
    }
    context.popClip();
}

const engine::Rect* ClippingNode::clipRect() const {
    if (visiting_ || !clipping_) return nullptr;
    content_ = {{0, 0}, contentSize()};
    return &content_;
}
