#pragma once
// A node that cuts the drawing of its children to its own rectangle on the window, and keeps touches that land
// outside it from them. Its rectangle takes the place of any clip around it while its children draw, and it clips
// nothing while its lower left corner lies left of or below the window.
#include "ui/UiMger.h"

#include "engine/scene/Node.h"

class ClippingNode : public engine::Node {
public:
    static engine::Ref<ClippingNode> create() { return engine::make<ClippingNode>(); }
    static engine::SceneReader::Factory loader() { return zunoLoader<ClippingNode>::loader(); }

    void visit(engine::DrawContext& context, const engine::Transform& parentToWorld, bool parentMoved) override;
    const engine::Rect* clipRect() const override;

    // Whether the last frame clipped.
    bool clipped() const { return clipping_; }

private:
    engine::Rect window_;
    mutable engine::Rect content_;
    bool clipping_ = false;
    bool visiting_ = false;
};
