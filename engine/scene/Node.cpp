/*
 * Keeps a tree of nodes and carries transforms, drawing, stage entry, timers, actions and touches
 * through it. The geometry setters only mark matrices dirty; nodeToParentTransform works the local
 * one out on demand, and visit hands world matrices down from parent to child. addChild and
 * removeChild link nodes and start or stop them when they join or leave a running parent, and
 * onEnter and onExit spread that state through the subtree. Actions, timers and touch
 * registrations live in the director's managers, so the destructor has to withdraw them there.
 */
#include "engine/scene/Node.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

Node::~Node() {
    // Children kept alive elsewhere (toasts, parked screens) must not point at a dead parent.
    for (auto& child : children_) child->parent_ = nullptr;
    // The managers were given this node's raw pointer and callbacks that capture it, so whatever
    // is still registered must go before the memory does.
    Director& director = Director::instance();
    director.actionManager().removeAll(this);
    director.scheduler().unscheduleAll(this);
    if (touchId_) director.touchDispatcher().remove(touchId_);
}

// ---- geometry

void Node::setPosition(Vec2 position) {
    // An unchanged value keeps the cached matrices, so repeating a call costs nothing further; the
    // other geometry setters do the same.
    if (position == position_) return;
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    if (anchor == anchor_) return;
    anchor_ = anchor;
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    if (size == size_) return;
    size_ = size;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    if (scaleX == scaleX_ && scaleY == scaleY_) return;
    scaleX_ = scaleX, scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setTurn(float degrees) {
    if (degrees == turn_) return;
    turn_ = degrees;
    markTransformDirty();
}

void Node::setTilt(float degrees) {
    if (degrees == tilt_) return;
    tilt_ = degrees;
    markTransformDirty();
}

// Two flags, because the two caches are refreshed at different times: asking for the local matrix
// clears localDirty_, while only visit clears worldDirty_. With a single flag, a getter called
// between frames would hide the move from visit, which would then draw the node at its old place.
void Node::markTransformDirty() {
    localDirty_ = true;
    worldDirty_ = true;
}

Transform Node::nodeToParentTransform() const {
    if (localDirty_) {
        constexpr float kRadians = std::numbers::pi_v<float> / 180;
        // Negated because y points up, where a positive angle turns counter-clockwise: 90 degrees
        // gives cosine 0 and sine -1, which sends (1, 0) to (0, -1).
        float radians = -rotation_ * kRadians;  // clockwise
        float cosine = std::cos(radians), sine = std::sin(radians);
        // Turning about the vertical axis narrows the node as seen from the front; tilting about the horizontal one
        // flattens it.
        float sx = scaleX_ * std::cos(turn_ * kRadians), sy = scaleY_ * std::cos(tilt_ * kRadians);
        // The anchor is a fraction of the content size. For a 100 x 40 node with anchor (0.5, 0.5)
        // it is the point (50, 20); at position (200, 100), scale 2 and no rotation, tx becomes
        // 200 - 2 * 50 = 100 and ty 100 - 2 * 20 = 60, so that (50, 20) maps to (200, 100).
        Vec2 anchor{anchor_.x * size_.width, anchor_.y * size_.height};
        Transform t{cosine * sx, sine * sx, -sine * sy, cosine * sy, position_.x, position_.y};
        // Move so that the anchor lands on the position.
        t.tx -= t.a * anchor.x + t.c * anchor.y;
        t.ty -= t.b * anchor.x + t.d * anchor.y;
        local_ = t;
        localDirty_ = false;
    }
    return local_;
}

Transform Node::nodeToWorldTransform() const {
    Transform t = nodeToParentTransform();
    // Climbs through the local matrices instead of using world_, which is only as fresh as the
    // last visit. The parent stands on the left because its matrix applies after the child's.
    for (Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Vec2 Node::convertToNodeSpaceAR(Vec2 world) const {
    return convertToNodeSpace(world) - Vec2{anchor_.x * size_.width, anchor_.y * size_.height};
}

Rect Node::boundingBox() const { return nodeToParentTransform().bounds(Rect{{0, 0}, size_}); }

bool Node::containsWorldPoint(Vec2 world) const {
    return Rect{{0, 0}, size_}.contains(convertToNodeSpace(world)) && !isClippedAt(world);
}

bool Node::isClippedAt(Vec2 world) const {
    for (const Node* n = parent_; n; n = n->parent_) {
        // Each clip is given in its owner's space, so the point is converted anew for each
        // ancestor that has one.
        if (const Rect* clip = n->clipRect(); clip && !clip->contains(n->convertToNodeSpace(world))) return true;
    }
    return false;
}

// ---- look

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

uint8_t Node::displayedOpacity() const {
    int opacity = opacity_;
    // The division rounds down at each step: 128 under a parent of 128 gives 128 * 128 / 255 = 64.
    for (const Node* n = parent_; n; n = n->parent_) opacity = opacity * n->opacity_ / 255;
    return uint8_t(opacity);
}

// ---- tree

Node* Node::addChild(Ref<Node> child, int z, int tag) {
    if (!child || child.get() == this) return nullptr;
    if (child->parent_) {
        VODRA_ASSERT(child->parent_ == nullptr, "a node is added that already has a parent");
        // No clean-up here, so the child's actions and timers survive the move to its new parent.
        child->removeFromParent(false);
    }
    // Without a tag argument the child keeps the tag it already had.
    if (tag != kNoTag) child->tag_ = tag;
    child->z_ = z;
    // Settles ties in z: of two children at z 0, the later one has the higher number and is drawn
    // on top.
    child->arrival_ = nextArrival_++;
    child->parent_ = this;
    child->markTransformDirty();
    Node* raw = child.get();
    children_.push_back(std::move(child));
    childrenSorted_ = false;
    // Comes last, so that onEnter finds the child linked to its parent and present in the list.
    if (running_) raw->onEnter();
    return raw;
}

Node* Node::addChild(Ref<Node> child, int z, int tag, const std::string& name) {
    if (child) child->setName(name);
    return addChild(std::move(child), z, tag);
}

void Node::removeChild(Node* child, bool cleanupChild) {
    auto found = std::find_if(children_.begin(), children_.end(), [&](const Ref<Node>& c) { return c.get() == child; });
    if (found == children_.end()) return;
    // The child may be running its own code right now: keep it until the frame ends.
    keepUntilFrameEnd(child);
    // onExit and cleanup run while parent_ is still set, so an override of onExit can still reach
    // the tree above it.
    if (child->running_) child->onExit();
    if (cleanupChild) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(found);
}

void Node::removeFromParent(bool cleanupSelf) {
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

void Node::removeAllChildren(bool cleanupChildren) {
    std::vector<Ref<Node>> children;
    // The list is emptied before any onExit runs, so code called from there may change children_
    // without upsetting this loop.
    children.swap(children_);
    for (auto& child : children) {
        keepUntilFrameEnd(child.get());
        if (child->running_) child->onExit();
        if (cleanupChildren) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanupChild);
}

// Searches direct children only and returns the first match in list order; where tags repeat,
// sorting by z can change which child that is.
Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

void Node::setZOrder(int z) {
    // The parent has to do it, since its list must be marked unsorted and the child numbered anew.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        z_ = z;
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->z_ = z;
    // A fresh number brings the child in front of its siblings of equal z, even when z itself did
    // not change.
    child->arrival_ = nextArrival_++;
    childrenSorted_ = false;
}

void Node::sortChildren() {
    // Adding and reordering only clear the flag, so many changes before a visit cost one sort.
    // Children with (z, arrival) of (1, 0), (0, 1) and (0, 2) end up as (0, 1), (0, 2), (1, 0).
    if (childrenSorted_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Ref<Node>& a, const Ref<Node>& b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenSorted_ = true;
}

// ---- stage

void Node::onEnter() {
    // Set first, so that a child added during the walk below enters at once through addChild; the
    // copy does not hold it.
    running_ = true;
    Director::instance().scheduler().resumeTarget(this);
    if (hasTouch_) registerTouch();
    // A child may be removed by another's onEnter; walk a copy.
    std::vector<Ref<Node>> children = children_;
    for (auto& child : children) {
        // Passes over a child that was taken away or has already entered in the meantime, so that
        // none enters twice.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    running_ = false;
    // Timers are paused and not dropped: a node removed without clean-up carries on with them when
    // onEnter resumes it.
    Director::instance().scheduler().pauseTarget(this);
    unregisterTouch();
    std::vector<Ref<Node>> children = children_;
    for (auto& child : children) {
        if (child->running_) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    for (auto& child : children_) child->cleanup();
}

// ---- drawing

void Node::visit(DrawContext& context, const Transform& parentToWorld, bool parentMoved) {
    if (!visible_) return;
    // A move is handed down as parentMoved, because a child's own flags stay clean when only an
    // ancestor moved.
    bool moved = parentMoved || worldDirty_ || localDirty_;
    if (moved) {
        world_ = parentToWorld * nodeToParentTransform();
        worldDirty_ = false;
        transformChanged();
    }
    const Rect* clip = clipRect();
    // The clip is popped after a false answer too, so each push made here has its pop.
    if (clip && !context.pushClip(world_.bounds(*clip))) {
        context.popClip();
        return;
    }
    sortChildren();
    auto visitChild = [&](Node& child) {
        if (cullsChildren_ && child.isOutside(context, world_)) {
            // Its cached transform is stale once this node has moved: it is worked out again when it comes back.
            child.worldDirty_ = child.worldDirty_ || moved;
            return;
        }
        child.visit(context, world_, moved);
    };
    size_t i = 0;
    // Sorting lets one index serve both loops: with z values -2, -1, 0 and 3 the first loop stops
    // at i = 2, this node draws itself, and the second loop goes on from there.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) visitChild(*children_[i]);
    draw(context, world_);
    for (; i < children_.size(); ++i) visitChild(*children_[i]);
    if (clip) context.popClip();
}

bool Node::isOutside(const DrawContext& context, const Transform& parentToWorld) const {
    if (size_.width <= 0 || size_.height <= 0) return false;
    // Works from the parent's matrix and not from the child's world_, which may be stale after
    // frames in which it was skipped.
    return !(parentToWorld * nodeToParentTransform()).bounds({{0, 0}, size_}).intersects(context.visibleRect());
}

void Node::draw(DrawContext&, const Transform&) {}

// ---- actions

Action* Node::runAction(ActionRef action) { return Director::instance().actionManager().add(this, std::move(action)); }
void Node::stopAllActions() { Director::instance().actionManager().removeAll(this); }
void Node::stopActionByTag(int tag) { Director::instance().actionManager().removeByTag(this, tag); }
int Node::numberOfRunningActions() const { return Director::instance().actionManager().count(const_cast<Node*>(this)); }

// ---- scheduling

void Node::scheduleUpdate(int priority) {
    Director::instance().scheduler().scheduleUpdate(
        this, [this](float dt) { update(dt); }, priority);
    // Off stage, the update just registered has to wait; onEnter resumes it.
    if (!running_) Director::instance().scheduler().pauseTarget(this);
}

void Node::unscheduleUpdate() { Director::instance().scheduler().unscheduleUpdate(this); }

Scheduler::Key Node::schedule(Scheduler::Callback callback, float interval, int repeat, float delay) {
    if (!running_) Director::instance().scheduler().pauseTarget(this);
    return Director::instance().scheduler().schedule(this, std::move(callback), interval, repeat, delay);
}

Scheduler::Key Node::scheduleOnce(std::function<void()> callback, float delay) {
    if (!running_) Director::instance().scheduler().pauseTarget(this);
    return Director::instance().scheduler().scheduleOnce(this, std::move(callback), delay);
}

void Node::unschedule(Scheduler::Key key) { Director::instance().scheduler().unschedule(key); }
void Node::unscheduleAll() { Director::instance().scheduler().unscheduleAll(this); }

// ---- touches

void Node::setTouchHandler(int priority, bool swallow, TouchHandler handler) {
    // The old registration goes first, because registerTouch does nothing while an id is held.
    unregisterTouch();
    touch_ = std::move(handler);
    touchPriority_ = priority;
    touchSwallow_ = swallow;
    hasTouch_ = true;
    if (running_) registerTouch();
}

void Node::clearTouchHandler() {
    unregisterTouch();
    hasTouch_ = false;
    touch_ = {};
}

void Node::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    // The dispatcher was told the priority when the handler was added, so a change needs a new
    // registration. A node that is not registered just keeps the value for its next one.
    if (touchId_) {
        unregisterTouch();
        registerTouch();
    }
}

void Node::setTouchSwallow(bool swallow) {
    if (swallow == touchSwallow_) return;
    touchSwallow_ = swallow;
    if (touchId_) {
        unregisterTouch();
        registerTouch();
    }
}

void Node::registerTouch() {
    if (touchId_) return;
    // The handler is called through the node, which the dispatcher checks is still alive.
    TouchHandler forward;
    // Only callbacks that are set get a forwarder. Each forwarder tests again when called, since
    // clearTouchHandler may have emptied touch_ by then.
    if (touch_.began) forward.began = [this](Touch& t) { return touch_.began && touch_.began(t); };
    if (touch_.moved)
        forward.moved = [this](Touch& t) {
            if (touch_.moved) touch_.moved(t);
        };
    if (touch_.ended)
        forward.ended = [this](Touch& t) {
            if (touch_.ended) touch_.ended(t);
        };
    if (touch_.cancelled)
        forward.cancelled = [this](Touch& t) {
            if (touch_.cancelled) touch_.cancelled(t);
        };
    touchId_ = Director::instance().touchDispatcher().add(this, touchPriority_, touchSwallow_, std::move(forward));
}

void Node::unregisterTouch() {
    if (!touchId_) return;
    Director::instance().touchDispatcher().remove(touchId_);
    // Zero means not registered, which lets unregisterTouch be called repeatedly.
    touchId_ = 0;
}

}  // namespace engine
