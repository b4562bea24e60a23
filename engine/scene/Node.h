#pragma once
// The scene graph. A node holds its children; a removed node lives until the frame ends, so that it may remove
// itself from inside its own touch, action or timer callback. Origin at the lower left, y up, in points.
#include "engine/action/Action.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/input/Touch.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class DrawContext;

class Node : public Object {
public:
    static constexpr int kNoTag = -1;  // 0 is a real tag

    static Ref<Node> create() { return make<Node>(); }
    Node() = default;
    ~Node() override;

    // Geometry
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 position() const { return position_; }
    void setAnchorPoint(Vec2 anchor);
    Vec2 anchorPoint() const { return anchor_; }
    virtual void setContentSize(Size size);
    Size contentSize() const { return size_; }
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scale) { setScale(scale, scaleY_); }
    void setScaleY(float scale) { setScale(scaleX_, scale); }
    float scale() const { return scaleX_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setRotation(float degrees);  // clockwise
    float rotation() const { return rotation_; }
    // Turns the node about its vertical axis (degrees); its children turn with it.
    void setTurn(float degrees);
    float turn() const { return turn_; }
    // Tilts the node about its horizontal axis (degrees); its children tilt with it.
    void setTilt(float degrees);
    float tilt() const { return tilt_; }
    Rect boundingBox() const;  // in the parent's space

    // Look
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    bool isVisibleInTree() const;  // this node and every ancestor visible
    virtual void setColor(Color3 color) { color_ = color; }
    Color3 color() const { return color_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    // A node that carries its opacity in what it draws answers its own.
    virtual uint8_t opacity() const { return opacity_; }
    uint8_t displayedOpacity() const;  // own opacity times the ancestors'

    // Tree
    Node* addChild(Ref<Node> child, int z = 0, int tag = kNoTag);
    Node* addChild(Ref<Node> child, int z, int tag, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    Node* getChildByTag(int tag) const;
    template <class T>
    T* childAs(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    const std::vector<Ref<Node>>& children() const { return children_; }
    Node* parent() const { return parent_; }
    void setZOrder(int z);
    int zOrder() const { return z_; }
    void reorderChild(Node* child, int z);
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }
    template <class T>
    bool is() const {
        return dynamic_cast<const T*>(this) != nullptr;
    }

    // Space conversions; "AR" is relative to the anchor point.
    Transform nodeToParentTransform() const;
    Transform nodeToWorldTransform() const;
    Transform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    Vec2 convertToNodeSpaceAR(Vec2 world) const;
    // Whether a world point lies within this node's content rectangle, and is not clipped away by an ancestor.
    bool containsWorldPoint(Vec2 world) const;
    bool isClippedAt(Vec2 world) const;

    // Stage
    virtual void onEnter();
    virtual void onExit();
    virtual void onEnterTransitionDidFinish() {}
    bool isRunning() const { return running_; }
    // Stops actions and timers (removal with clean-up does this).
    void cleanup();

    // Drawing: visit draws the children with negative z, then this node, then the rest.
    virtual void visit(DrawContext& context, const Transform& parentToWorld, bool parentMoved);
    virtual void draw(DrawContext& context, const Transform& toWorld);
    // A clip in node space that applies to the children (and the node itself), or none.
    virtual const Rect* clipRect() const { return nullptr; }
    // Skips the children that lie wholly outside what is visible, as the rows of a long list do. A child counts by
    // its content rectangle; one without a size is always visited.
    void setCullsChildren(bool culls) { cullsChildren_ = culls; }

    // Actions
    Action* runAction(ActionRef action);
    void stopAllActions();
    void stopActionByTag(int tag);
    int numberOfRunningActions() const;

    // Scheduling: update(dt) every frame, or a timer; both end with the node and wait while it is off stage.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float) {}
    Scheduler::Key schedule(Scheduler::Callback callback, float interval, int repeat = Scheduler::kForever,
                            float delay = 0);
    Scheduler::Key scheduleOnce(std::function<void()> callback, float delay);
    void unschedule(Scheduler::Key key);
    void unscheduleAll();

    // Touches: registered while the node is on stage.
    void setTouchHandler(int priority, bool swallow, TouchHandler handler);
    void clearTouchHandler();
    void setTouchPriority(int priority);
    int touchPriority() const { return touchPriority_; }
    void setTouchSwallow(bool swallow);
    bool touchSwallows() const { return touchSwallow_; }
    bool hasTouchHandler() const { return hasTouch_; }

protected:
    // Called when a transform of this node or an ancestor changed since the last frame.
    virtual void transformChanged() {}
    void markTransformDirty();
    const Transform& cachedWorldTransform() const { return world_; }
    void sortChildren();

private:
    void registerTouch();
    bool isOutside(const DrawContext& context, const Transform& parentToWorld) const;
    void unregisterTouch();

    Vec2 position_, anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, turn_ = 0, tilt_ = 0;
    bool visible_ = true, running_ = false;
    Color3 color_;
    uint8_t opacity_ = 255;
    int tag_ = kNoTag, z_ = 0;
    unsigned arrival_ = 0;
    std::string name_;

    Node* parent_ = nullptr;
    std::vector<Ref<Node>> children_;
    bool childrenSorted_ = true, cullsChildren_ = false;
    unsigned nextArrival_ = 0;

    mutable Transform local_;
    mutable bool localDirty_ = true;
    Transform world_;
    bool worldDirty_ = true;

    TouchHandler touch_;
    int touchPriority_ = 0;
    bool touchSwallow_ = false, hasTouch_ = false;
    TouchDispatcher::Id touchId_ = 0;
};

}  // namespace engine
