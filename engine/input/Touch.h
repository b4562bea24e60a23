#pragma once
// Targeted touch handlers. Lower priority is offered a touch first; among equal priorities the handler registered
// last goes first. A handler claims a touch by returning true from began; only claimers see its moves and its end.
// A swallowing claimer keeps the touch from everyone after it.
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {

struct Touch {
    int id = 0;
    Vec2 location;          // world points
    Vec2 startLocation;     // where it began
    Vec2 previousLocation;  // at the previous event
};

struct TouchHandler {
    std::function<bool(Touch&)> began;
    std::function<void(Touch&)> moved;
    std::function<void(Touch&)> ended;
    std::function<void(Touch&)> cancelled;
};

constexpr int kMenuTouchPriority = -5;

class TouchDispatcher {
public:
    using Id = uint64_t;

    // The handler ends with its owner: once the owner is destroyed it is never called.
    Id add(const Object* owner, int priority, bool swallow, TouchHandler handler);
    void remove(Id id);
    void removeAll(const Object* owner);
    bool contains(Id id) const;

    void began(int touchId, Vec2 location);
    void moved(int touchId, Vec2 location);
    void ended(int touchId, Vec2 location);
    void cancelled(int touchId, Vec2 location);
    void cancelAll();  // a scene change or the background ends every touch in progress

    void clear();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Id id;
        int priority;
        bool swallow;
        bool hasOwner;
        std::weak_ptr<void> owner;
        TouchHandler handler;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    static bool alive(const Entry& entry);
    EntryPtr find(Id id) const;
    void finish(int touchId, Vec2 location, bool cancel);

    std::vector<EntryPtr> entries_;  // kept in dispatch order
    std::map<int, std::vector<std::weak_ptr<Entry>>> claims_;
    std::map<int, Touch> touches_;
    Id next_ = 1;
};

}  // namespace engine
