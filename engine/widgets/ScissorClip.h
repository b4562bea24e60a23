#pragma once
// A node that cuts the drawing of its children (and their touches, see Node::containsWorldPoint) to a rectangle.
#include "engine/scene/Node.h"

#include <optional>

namespace engine {

class ScissorClip : public Node {
public:
    static Ref<ScissorClip> create() { return make<ScissorClip>(); }

    // A rectangle in node space; without one, the content rectangle.
    void setClipRectangle(const Rect& rect) { custom_ = rect; }
    void resetClipRectangle() { custom_.reset(); }
    void setClipping(bool clipping) { clipping_ = clipping; }
    bool isClipping() const { return clipping_; }

    const Rect* clipRect() const override;

private:
    std::optional<Rect> custom_;
    mutable Rect current_;
    bool clipping_ = true;
};

}  // namespace engine
