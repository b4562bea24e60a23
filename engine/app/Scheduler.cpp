/*
 * Keeps one list of entries, per-frame updates ahead of timers, and runs them from tick.
 * Unscheduling only flags an entry; tick skips flagged entries and those whose target has gone,
 * then erases them at its end. Because tick walks a snapshot of shared pointers, a callback may
 * add or remove entries while it runs.
 */
#include "engine/app/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler::Entry& Scheduler::add(const Object* target, Callback callback) {
    auto entry = std::make_shared<Entry>();
    entry->key = next_++;
    entry->target = target;
    // An empty weak pointer reads as expired, so this flag is what keeps an entry without a target
    // alive.
    entry->hasTarget = target != nullptr;
    if (target) entry->life = target->lifetime();
    entry->callback = std::move(callback);
    entries_.push_back(entry);
    return *entry;
}

void Scheduler::scheduleUpdate(const Object* target, Callback callback, int priority) {
    unscheduleUpdate(target);
    Entry& entry = add(target, std::move(callback));
    entry.update = true;
    entry.priority = priority;
    // Updates run before timers, in priority order; a stable sort keeps the order of scheduling among equals.
    std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        if (a->update != b->update) return a->update;
        return a->update && a->priority < b->priority;
    });
}

void Scheduler::unscheduleUpdate(const Object* target) {
    for (auto& e : entries_) {
        if (e->update && e->target == target) e->removed = true;
    }
}

Scheduler::Key Scheduler::schedule(const Object* target, Callback callback, float interval, int repeat, float delay) {
    Entry& entry = add(target, std::move(callback));
    entry.interval = std::max(0.f, interval);
    entry.repeat = repeat;
    entry.delay = std::max(0.f, delay);
    return entry.key;
}

Scheduler::Key Scheduler::scheduleOnce(const Object* target, std::function<void()> callback, float delay) {
    return schedule(
        target, [callback = std::move(callback)](float) { callback(); }, 0, 0, delay);
}

void Scheduler::unschedule(Key key) {
    for (auto& e : entries_) {
        if (e->key == key) e->removed = true;
    }
}

void Scheduler::unscheduleAll(const Object* target) {
    for (auto& e : entries_) {
        if (e->target == target) e->removed = true;
    }
    paused_.erase(target);
}

void Scheduler::pauseTarget(const Object* target) {
    if (target) paused_.insert(target);
}

void Scheduler::resumeTarget(const Object* target) { paused_.erase(target); }

bool Scheduler::paused(const Object* target) const { return target && paused_.count(target) != 0; }

void Scheduler::tick(float dt) {
    // Entries added during this tick wait for the next one.
    snapshot_.assign(entries_.begin(), entries_.end());
    // Tested just before each call, since an earlier callback in the same tick may have removed or
    // paused this entry.
    for (const auto& entry : snapshot_) {
        if (!alive(*entry) || paused(entry->target)) continue;
        if (entry->update) {
            entry->callback(dt);
            continue;
        }
        entry->elapsed += dt;
        entry->sinceLast += dt;
        // The delay stands in for the interval on the first call only: interval 1 with delay 3
        // fires at 3, then every 1.
        float due = entry->delay > 0 ? entry->delay : entry->interval;
        // Time past due carries over, capped at one interval: with interval 1, reaching 1.25
        // leaves 0.25, and reaching 3.5 leaves 1.
        if (entry->elapsed < due) continue;
        // A long frame fires a timer once, not once per missed interval.
        entry->elapsed = entry->interval > 0 ? std::min(entry->elapsed - due, entry->interval) : 0;
        entry->delay = 0;
        // Settled before the call: a repeat of 2 gives three calls in all, and a negative one is
        // never counted down.
        if (entry->repeat == 0)
            entry->removed = true;
        else if (entry->repeat > 0)
            --entry->repeat;
        // A timer hears the time since it last ran, so that one which adds it up counts true.
        float since = entry->sinceLast;
        entry->sinceLast = 0;
        entry->callback(since);
    }
    snapshot_.clear();
    std::erase_if(entries_, [this](const auto& e) { return !alive(*e); });
}

void Scheduler::clear() {
    // When a callback calls this, the snapshot still holds the entries; the flag stops tick from
    // running the rest.
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
    paused_.clear();
}

}  // namespace engine
