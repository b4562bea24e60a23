#pragma once
// The thread primitives of the animation pipeline: a plain mutex, and a worker that carries one piece of shared data
// under its own lock and runs until its owner destroys it.
#include "engine/base/Log.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

using c_mutex = std::mutex;

// The start routine loops while `running()`, takes the shared data with `lock_user_data` and rests with `yield`
// between passes. Destruction clears the flag, calls the stop callback and waits for the routine to return.
template <class UserData>
class c_thread {
public:
    using Routine = std::function<void(c_thread&)>;

    c_thread(Routine start, Routine stop, UserData* userData)
        : start_(std::move(start)), stop_(std::move(stop)), userData_(userData) {
        try {
            worker_ = std::thread([this] {
                if (start_) start_(*this);
            });
        } catch (const std::system_error& failure) {
            engine::log::warn("cannot start a thread: {}", failure.what());
        }
    }

    ~c_thread() {
        {
            std::lock_guard lock(mutex_);
            running_ = false;
        }
        if (stop_) stop_(*this);
        if (!worker_.joinable()) return;
        if (worker_.get_id() == std::this_thread::get_id()) {
            VODRA_ASSERT(false, "a thread cannot wait for itself");
            worker_.detach();
            return;
        }
        worker_.join();
    }

    c_thread(const c_thread&) = delete;
    c_thread& operator=(const c_thread&) = delete;

    bool started() const { return worker_.joinable(); }
    bool running() const { return running_; }
    static void yield() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

    // The shared data with the lock held, or null (and no lock) when there is none.
    UserData* lock_user_data() {
        if (!userData_) return nullptr;
        mutex_.lock();
        return userData_;
    }
    void unlock_user_data() { mutex_.unlock(); }

private:
    Routine start_;
    Routine stop_;
    c_mutex mutex_;
    UserData* userData_;
    std::atomic<bool> running_{true};
    std::thread worker_;  // last: it starts once everything above is ready
};
