#include "foundation/MyHandler.h"

#include "engine/base/Log.h"

MyHandler* MyHandler::getInstance() {
    static MyHandler instance;
    return &instance;
}

void MyHandler::cancel(const void* object) {
    forEachInt([object](IntEntry& e) { e.signal.disconnectObject(object); });
    forEachText([object](_HandlerStruct2& e) { e.signal.disconnectObject(object); });
}

void MyHandler::clear() {
    forEachInt([](IntEntry& e) { e.signal.disconnectAll(); });
    forEachText([](_HandlerStruct2& e) { e.signal.disconnectAll(); });
    ints_.clear();
    texts_.clear();
}

void MyHandler::updata(float dt) {
    VODRA_ASSERT(!ticking_, "MyHandler::updata called from one of its own callbacks");
    if (ticking_) return;
    ticking_ = true;

    // Take the due entries out first: whatever a callback queues is counted from the next tick on.
    for (auto it = ints_.begin(); it != ints_.end();) {
        (*it)->delay -= dt;
        if ((*it)->delay <= 0) {
            dueInts_.push_back(std::move(*it));
            it = ints_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        (*it)->delay -= dt;
        if ((*it)->delay <= 0) {
            dueTexts_.push_back(std::move(*it));
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }

    // Indexes, not iterators: a cancel from a callback only marks delegates, it never changes these vectors.
    for (std::size_t i = 0; i < dueInts_.size(); ++i)  // NOLINT(modernize-loop-convert)
        dueInts_[i]->signal.emit(dueInts_[i]->argument);
    for (std::size_t i = 0; i < dueTexts_.size(); ++i)  // NOLINT(modernize-loop-convert)
        dueTexts_[i]->signal.emit(dueTexts_[i]->argument, dueTexts_[i]->text);

    dueInts_.clear();
    dueTexts_.clear();
    ticking_ = false;
}

NewsBackOff* NewsBackOff::getInstance() {
    static NewsBackOff instance;
    return &instance;
}

void NewsBackOff::cancel(const engine::Object* target) {
    for (auto& e : entries_)
        if (e.target == target) e.cancelled = true;
}

std::size_t NewsBackOff::pending() const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (!e.cancelled) ++n;
    return n;
}

void NewsBackOff::newsUpdate(float dt) {
    // std::list keeps iterators valid while callbacks append; a cancelled entry is only marked and dropped here.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->cancelled) {
            it = entries_.erase(it);
            continue;
        }
        it->delay -= dt;
        if (it->delay > 0) {
            ++it;
            continue;
        }
        it->cancelled = true;  // it is done: a cancel or clear from inside the call must not run it twice
        auto call = std::move(it->call);
        const int argument = it->argument;
        call(argument);
        it = entries_.erase(it);
    }
}
