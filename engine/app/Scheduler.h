#pragma once
// Per-frame updates and interval timers. Every entry ends with its target: once the target is destroyed it is never
// called. A timer may unschedule itself (or anything else) from inside its own call.
#include "engine/base/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Key = uint64_t;
    using Callback = std::function<void(float dt)>;
    static constexpr int kForever = -1;

    // Called every frame; lower priority first. One per target.
    void scheduleUpdate(const Object* target, Callback callback, int priority = 0);
    void unscheduleUpdate(const Object* target);

    // Called every `interval` seconds (0: every frame), `repeat` more times after the first (kForever), the first
    // time after `delay`.
    Key schedule(const Object* target, Callback callback, float interval, int repeat = kForever, float delay = 0);
    Key scheduleOnce(const Object* target, std::function<void()> callback, float delay);
    void unschedule(Key key);
    void unscheduleAll(const Object* target);

    // A paused target's entries wait; they keep their remaining time.
    void pauseTarget(const Object* target);
    void resumeTarget(const Object* target);

    void tick(float dt);
    void clear();

private:
    struct Entry {
        Key key;
        const Object* target;
        std::weak_ptr<void> life;
        bool hasTarget;
        Callback callback;
        int priority = 0;
        float interval = 0, elapsed = 0, delay = 0, sinceLast = 0;
        int repeat = kForever;
        bool update = false, removed = false;
    };
    bool alive(const Entry& entry) const { return !entry.removed && (!entry.hasTarget || !entry.life.expired()); }
    bool paused(const Object* target) const;
    Entry& add(const Object* target, Callback callback);

    std::vector<std::shared_ptr<Entry>> entries_;
    std::vector<std::shared_ptr<Entry>> snapshot_;  // kept, so that a frame allocates nothing
    std::unordered_set<const Object*> paused_;
    Key next_ = 1;
};

}  // namespace engine
