#pragma once
// A window onto a larger container that the finger drags, along one axis or both, with a short glide after the
// finger lifts. It never swallows a touch: lists read the same touch to tell a tap from a drag. It clips its
// container to the view, and what is clipped out takes no touch.
#include "engine/scene/Node.h"

namespace engine {

enum class ScrollDirection { Horizontal, Vertical, Both };

constexpr int kScrollViewTouchPriority = 0;

class ScrollView : public Node {
public:
    static Ref<ScrollView> create(Size viewSize = {}, Ref<Node> container = nullptr);
    ScrollView();

    // The view is the node's content size.
    void setViewSize(Size size) { setContentSize(size); }
    Size viewSize() const { return contentSize(); }
    // Replaces the container (a new empty one for null); the old one is removed with clean-up. Children of the
    // container that lie wholly outside the view by their content size are not visited.
    void setContainer(Ref<Node> container);
    Node* container() const { return container_; }
    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection direction() const { return direction_; }
    void setClipping(bool clipping) { clipping_ = clipping; }
    bool isClipping() const { return clipping_; }

    // The container's position in the view. The minimum shows the container's top right end, the maximum (0, 0) its
    // bottom left; a container smaller than the view sits at the top.
    void setContentOffset(Vec2 offset);
    Vec2 contentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {0, 0}; }
    // The offset brought within the two.
    Vec2 clampOffset(Vec2 offset) const;

    // Whether the current touch has moved far enough to count as a drag.
    bool isDragging() const { return dragging_; }
    bool isGliding() const { return gliding_; }
    void stopGliding();

    const Rect* clipRect() const override;
    void update(float dt) override;

private:
    bool began(Touch& touch);
    void moved(Touch& touch);
    void ended(Touch& touch);
    void cancelled(Touch& touch);
    Vec2 alongDirection(Vec2 delta) const;

    Node* container_ = nullptr;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool clipping_ = true;
    bool tracking_ = false, dragging_ = false, gliding_ = false;
    int touchId_ = 0;
    Vec2 velocity_;  // points per frame of 1/30 s
    mutable Rect clip_;
};

}  // namespace engine
