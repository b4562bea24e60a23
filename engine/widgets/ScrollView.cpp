#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kDragDistance = 8;       // points the finger moves before a touch becomes a drag
constexpr float kFramesPerSecond = 30;   // the glide is tuned for this frame rate, and scaled for others
constexpr float kGlideDecay = 0.85f;     // speed kept from one frame to the next
constexpr float kGlideStopSpeed = 0.5f;  // points per frame
}  // namespace

ScrollView::ScrollView() {
    setTouchHandler(kScrollViewTouchPriority, false,
                    {[this](Touch& t) { return began(t); }, [this](Touch& t) { moved(t); },
                     [this](Touch& t) { ended(t); }, [this](Touch& t) { cancelled(t); }});
    setContainer(nullptr);
}

Ref<ScrollView> ScrollView::create(Size viewSize, Ref<Node> container) {
    auto view = make<ScrollView>();
    view->setViewSize(viewSize);
    if (container) view->setContainer(std::move(container));
    return view;
}

void ScrollView::setContainer(Ref<Node> container) {
    if (!container) container = Node::create();
    if (container.get() == container_) return;
    stopGliding();
    if (container_) container_->removeFromParent(true);
    container->setAnchorPoint({0, 0});
    // A long list draws only the rows in sight.
    container->setCullsChildren(true);
    container_ = addChild(std::move(container));
}

void ScrollView::setContentOffset(Vec2 offset) { container_->setPosition(offset); }

Vec2 ScrollView::contentOffset() const { return container_->position(); }

Vec2 ScrollView::minContainerOffset() const {
    Size view = viewSize(), content = container_->contentSize();
    return {view.width - content.width * container_->scaleX(), view.height - content.height * container_->scaleY()};
}

Vec2 ScrollView::clampOffset(Vec2 offset) const {
    Vec2 low = minContainerOffset(), high = maxContainerOffset();
    // When the container is smaller than the view, the minimum wins: it keeps the container at the top.
    return {std::max(low.x, std::min(high.x, offset.x)), std::max(low.y, std::min(high.y, offset.y))};
}

const Rect* ScrollView::clipRect() const {
    if (!clipping_) return nullptr;
    clip_ = {{0, 0}, viewSize()};
    return &clip_;
}

Vec2 ScrollView::alongDirection(Vec2 delta) const {
    if (direction_ == ScrollDirection::Horizontal) delta.y = 0;
    if (direction_ == ScrollDirection::Vertical) delta.x = 0;
    return delta;
}

void ScrollView::stopGliding() {
    if (!gliding_) return;
    gliding_ = false;
    velocity_ = {};
    unscheduleUpdate();
}

bool ScrollView::began(Touch& touch) {
    if (tracking_ || !isVisibleInTree() || !containsWorldPoint(touch.location)) return false;
    stopGliding();
    tracking_ = true;
    dragging_ = false;
    touchId_ = touch.id;
    velocity_ = {};
    return true;
}

void ScrollView::moved(Touch& touch) {
    if (!tracking_ || touch.id != touchId_) return;
    if (!dragging_) {
        if (alongDirection(touch.location - touch.startLocation).length() < kDragDistance) return;
        dragging_ = true;
    }
    // Deltas in world points, brought into the view's own scale.
    Vec2 here = convertToNodeSpace(touch.location), before = convertToNodeSpace(touch.previousLocation);
    Vec2 delta = alongDirection(here - before);
    Vec2 offset = contentOffset();
    setContentOffset(clampOffset(offset + delta));
    velocity_ = delta;
}

void ScrollView::ended(Touch& touch) {
    if (!tracking_ || touch.id != touchId_) return;
    tracking_ = false;
    bool glide = dragging_ && velocity_.length() >= kGlideStopSpeed;
    dragging_ = false;
    if (glide) {
        gliding_ = true;
        scheduleUpdate();
    }
}

// A touch taken away (a scene change, the background) leaves the container where it is.
void ScrollView::cancelled(Touch& touch) {
    if (!tracking_ || touch.id != touchId_) return;
    tracking_ = dragging_ = false;
}

void ScrollView::update(float dt) {
    if (!gliding_) return;
    float frames = dt * kFramesPerSecond;
    Vec2 wanted = contentOffset() + velocity_ * frames;
    Vec2 reached = clampOffset(wanted);
    setContentOffset(reached);
    // An edge stops the glide along its axis.
    if (reached.x != wanted.x) velocity_.x = 0;
    if (reached.y != wanted.y) velocity_.y = 0;
    velocity_ = velocity_ * std::pow(kGlideDecay, frames);
    if (velocity_.length() < kGlideStopSpeed) stopGliding();
}

}  // namespace engine
