#pragma once
// Actions change a node over time. All are linear. A step hands back the part of its time that it did not use, so
// that a sequence is exact to the frame whatever the frame length.
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace engine {

class Node;
class SpriteFrame;

class Action : public Object {
public:
    virtual void start(Node* target);
    // Advances by dt seconds; returns the time left over once the action is done.
    virtual float step(float dt) = 0;
    virtual void stop();
    virtual bool isDone() const = 0;
    virtual float duration() const { return 0; }

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = -1;
};

// The base of actions that last: start, update(t) with t from 0 to 1, stop. The duration may be set.
class IntervalAction : public Action {
public:
    explicit IntervalAction(float duration = 0) : duration_(duration) {}
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    float elapsed() const { return elapsed_; }

protected:
    virtual void update(float t) = 0;

private:
    float duration_;
    float elapsed_ = 0;
    bool done_ = false;
};

using ActionRef = Ref<Action>;

// Node changes
ActionRef moveTo(float duration, Vec2 position);
ActionRef moveBy(float duration, Vec2 delta);
ActionRef jumpTo(float duration, Vec2 position, float height, int jumps);
ActionRef scaleTo(float duration, float scale);
ActionRef scaleTo(float duration, float scaleX, float scaleY);
ActionRef rotateTo(float duration, float degrees);  // the short way round

// Turns a node to an angle. By default it goes the short way round; a subclass that overrides path() may go
// another way, for example straight from the start angle to the target without wrapping at -180.
class RotateTo : public IntervalAction {
public:
    RotateTo(float duration, float degrees) : IntervalAction(duration), to_(degrees) {}
    void start(Node* node) override;

protected:
    // The turn, in degrees, from the start angle to the target.
    virtual float path(float from, float to) const;
    void update(float t) override;
    float from() const { return from_; }

private:
    float to_, from_ = 0, by_ = 0;
};
ActionRef fadeIn(float duration);
ActionRef fadeOut(float duration);
ActionRef fadeTo(float duration, uint8_t opacity);
// Follows a cardinal spline through the points (tension 0 gives a Catmull-Rom curve).
ActionRef cardinalSplineTo(float duration, std::vector<Vec2> points, float tension);
// Shows the frames in turn, `delay` seconds each.
ActionRef animate(std::vector<Ref<SpriteFrame>> frames, float delay);

// Instants
ActionRef delay(float seconds);
ActionRef place(Vec2 position);
ActionRef show();
ActionRef hide();
ActionRef call(std::function<void()> function);
ActionRef callWithNode(std::function<void(Node*)> function);
ActionRef removeSelf(bool cleanup = true);

// Composition
ActionRef sequence(std::vector<ActionRef> actions);
ActionRef parallel(std::vector<ActionRef> actions);
ActionRef repeat(ActionRef action, int times);
ActionRef repeatForever(ActionRef action);

template <class... A>
ActionRef sequence(ActionRef first, A... rest) {
    return sequence(std::vector<ActionRef>{std::move(first), std::move(rest)...});
}
template <class... A>
ActionRef parallel(ActionRef first, A... rest) {
    return parallel(std::vector<ActionRef>{std::move(first), std::move(rest)...});
}

// Runs the actions of every node on stage, once per frame, in the order they were started.
class ActionManager {
public:
    Action* add(Node* target, ActionRef action);
    void removeAll(Node* target);
    void removeByTag(Node* target, int tag);
    int count(Node* target) const;
    void tick(float dt);
    void clear();

private:
    struct Entry {
        Node* target;
        ActionRef action;
        bool removed = false;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
