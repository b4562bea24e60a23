/*
 * Carries replies from worker threads to their handlers. insert() copies a reply into the queue
 * under the mutex, and update() takes entries out singly and emits each one with the lock
 * released. The mutex guards the queue alone; the handler map is used without it and belongs to
 * the thread that runs update().
 */
#include "net/NetClient.h"

#include "net/Stream.h"

NetClient* NetClient::getInstance() {
    static NetClient client;
    return &client;
}

NetClient::~NetClient() { close(); }

void NetClient::unregister_all(const void* object) {
    for (auto it = handlers_.begin(); it != handlers_.end();) {
        it->second->disconnectObject(object);
        it = it->second->empty() ? handlers_.erase(it) : std::next(it);
    }
}

void NetClient::insert(int command, CStream* reply) {
    if (!enabled_) return;
    std::unique_ptr<CMemoryStream> copy;
    if (reply) {
        // Copied before locking, so a large reply does not hold up other threads.
        copy = std::make_unique<CMemoryStream>();
        copy->LoadFrom(reply);
    }
    std::lock_guard guard(mutex_);
    // Checked again because close() may have run during the copy; an entry added before it takes
    // the lock is cleared there.
    if (enabled_) queue_.emplace_back(command, std::move(copy));
}

void NetClient::update() {
    while (enabled_) {
        std::pair<int, std::unique_ptr<CMemoryStream>> entry;
        {
            std::lock_guard guard(mutex_);
            if (queue_.empty()) return;
            entry = std::move(queue_.front());
            queue_.pop_front();
        }
        const auto it = handlers_.find(entry.first);
        if (it == handlers_.end()) continue;
        // Held here: a handler may unregister the last handler of this command, which forgets the signal.
        const std::shared_ptr<Handlers> handlers = it->second;
        handlers->emit(entry.second.get());
    }
}

void NetClient::close() {
    enabled_ = false;
    for (auto& [command, handlers] : handlers_) handlers->disconnectAll();
    handlers_.clear();
    std::lock_guard guard(mutex_);
    queue_.clear();
}

std::size_t NetClient::queued() const {
    std::lock_guard guard(mutex_);
    return queue_.size();
}
