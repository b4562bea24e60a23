#pragma once
// Reply dispatch: workers queue each outcome under a mutex; once a frame the engine's thread hands every queued
// reply, in arrival order, to the handlers registered for its command, in registration order. A handler ends with
// its receiver; handlers may register, unregister, or close the dispatch while they run.
#include "foundation/Signal.h"
#include "net/Stream.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

class NetClient {
public:
    using Handlers = c_signal<int, CMemoryStream*, Nill, Nill>;

    static NetClient* getInstance();

    NetClient() = default;
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;
    ~NetClient();

    // The same handler registered twice is called twice.
    template <class T, class U>
    void register_net_cmd(int command, T* object, int (U::*method)(CMemoryStream*)) {
        if (!enabled_) return;
        auto& handlers = handlers_[command];
        if (!handlers) handlers = std::make_shared<Handlers>();
        handlers->connect(object, method);
    }

    // Removes the first matching handler; a command left without handlers is forgotten.
    template <class T, class U>
    void unregister_net_cmd(int command, T* object, int (U::*method)(CMemoryStream*)) {
        if (!enabled_) return;
        const auto it = handlers_.find(command);
        if (it == handlers_.end()) return;
        it->second->disconnect(object, method);
        if (it->second->empty()) handlers_.erase(it);
    }

    // Removes every handler of one receiver, for a screen that leaves the stage.
    void unregister_all(const void* object);

    // Any thread. Queues a copy of `reply`; null stands for a failed transfer.
    void insert(int command, CStream* reply);
    // Engine's thread, once a frame: dispatches every queued entry, also those that arrive meanwhile.
    void update();
    // Disables the dispatch for good: handlers are dropped, queued replies deleted, later calls do nothing.
    void close();

    bool isOpen() const { return enabled_; }
    std::size_t queued() const;
    bool hasHandlers(int command) const { return handlers_.count(command) != 0; }
    // How many handlers each command has now, for tests that look for who listens.
    std::map<int, std::size_t> handlerCounts() const {
        std::map<int, std::size_t> counts;
        for (const auto& [command, handlers] : handlers_) counts[command] = handlers->size();
        return counts;
    }

private:
    std::atomic<bool> enabled_{true};
    mutable std::mutex mutex_;
    std::deque<std::pair<int, std::unique_ptr<CMemoryStream>>> queue_;
    std::map<int, std::shared_ptr<Handlers>> handlers_;
};
