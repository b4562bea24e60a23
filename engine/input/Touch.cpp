/*
 * Routes touch events to registered handlers through three tables: the entries in dispatch order,
 * the touches in progress, and the claims that link a touch to its claimers. began() fills the
 * last two, moved() reads them and finish() empties them, so a move or an end for an id with no
 * open touch does nothing. Callbacks may change these tables, so the dispatch loops walk local
 * copies and check each entry again before calling it.
 */
#include "engine/input/Touch.h"

#include <algorithm>

namespace engine {

TouchDispatcher::Id TouchDispatcher::add(const Object* owner, int priority, bool swallow, TouchHandler handler) {
    auto entry = std::make_shared<Entry>(Entry{next_++, priority, swallow, owner != nullptr,
                                               owner ? owner->lifetime() : std::weak_ptr<void>{}, std::move(handler)});
    // Before every entry of the same priority: the one registered last is served first.
    auto at = std::lower_bound(entries_.begin(), entries_.end(), priority,
                               [](const EntryPtr& e, int p) { return e->priority < p; });
    // With priorities -5, 0, 0, 3 a new 0 goes in at index 1, ahead of both others.
    entries_.insert(at, std::move(entry));
    return next_ - 1;
}

void TouchDispatcher::remove(Id id) {
    std::erase_if(entries_, [id](const EntryPtr& e) { return e->id == id; });
}

void TouchDispatcher::removeAll(const Object* owner) {
    if (!owner) return;
    auto life = owner->lifetime().lock();
    std::erase_if(entries_, [&](const EntryPtr& e) { return e->owner.lock() == life; });
}

bool TouchDispatcher::alive(const Entry& entry) { return !entry.hasOwner || !entry.owner.expired(); }

bool TouchDispatcher::contains(Id id) const { return find(id) != nullptr; }

TouchDispatcher::EntryPtr TouchDispatcher::find(Id id) const {
    for (const auto& e : entries_) {
        if (e->id == id) return e;
    }
    return nullptr;
}

void TouchDispatcher::began(int touchId, Vec2 location) {
    touches_[touchId] = Touch{touchId, location, location, location};
    claims_[touchId].clear();
    // Handlers may be added or removed by the ones called; walk a copy and skip the removed.
    std::vector<EntryPtr> snapshot = entries_;
    for (const EntryPtr& entry : snapshot) {
        if (!alive(*entry) || !contains(entry->id) || !entry->handler.began) continue;
        // A handler may end every touch (a scene change does): then nobody else is offered this one.
        auto touch = touches_.find(touchId);
        if (touch == touches_.end()) return;
        if (!entry->handler.began(touch->second)) continue;
        // A handler that ended the touch during its own call gets no claim; claims_[touchId] would
        // otherwise bring back a list for a touch that is gone.
        if (!touches_.contains(touchId)) return;
        claims_[touchId].push_back(entry);
        if (entry->swallow) break;
    }
}

void TouchDispatcher::moved(int touchId, Vec2 location) {
    auto found = touches_.find(touchId);
    if (found == touches_.end()) return;
    found->second.previousLocation = found->second.location;
    found->second.location = location;
    std::vector<std::weak_ptr<Entry>> claimers = claims_[touchId];
    for (auto& weak : claimers) {
        EntryPtr entry = weak.lock();
        // A successful lock() does not prove the entry is still registered: a began() loop further
        // up the stack may hold it in its snapshot.
        if (!entry || !alive(*entry) || !contains(entry->id) || !entry->handler.moved) continue;
        auto touch = touches_.find(touchId);
        if (touch == touches_.end()) return;  // ended by an earlier claimer
        entry->handler.moved(touch->second);
    }
}

void TouchDispatcher::ended(int touchId, Vec2 location) { finish(touchId, location, false); }
void TouchDispatcher::cancelled(int touchId, Vec2 location) { finish(touchId, location, true); }

void TouchDispatcher::finish(int touchId, Vec2 location, bool cancel) {
    auto found = touches_.find(touchId);
    if (found == touches_.end()) return;
    // The touch and its claims leave the tables before the callbacks run, so one that calls
    // cancelAll() cannot finish the same touch twice. The callbacks get this local copy.
    Touch touch = found->second;
    touch.previousLocation = touch.location;
    touch.location = location;
    std::vector<std::weak_ptr<Entry>> claimers = std::move(claims_[touchId]);
    claims_.erase(touchId);
    touches_.erase(found);
    for (auto& weak : claimers) {
        EntryPtr entry = weak.lock();
        if (!entry || !alive(*entry) || !contains(entry->id)) continue;
        auto& callback = cancel ? entry->handler.cancelled : entry->handler.ended;
        if (callback) callback(touch);
    }
}

void TouchDispatcher::cancelAll() {
    // cancelled() erases from touches_, so the ids are collected first. One that a callback has
    // already ended is ignored by finish().
    std::vector<std::pair<int, Vec2>> open;
    for (auto& [id, touch] : touches_) open.emplace_back(id, touch.location);
    for (auto& [id, location] : open) cancelled(id, location);
}

// Drops everything without calling ended or cancelled. next_ keeps counting, so an old id does not
// match a newer entry.
void TouchDispatcher::clear() {
    entries_.clear();
    claims_.clear();
    touches_.clear();
}

}  // namespace engine
