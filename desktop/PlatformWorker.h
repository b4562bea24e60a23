#pragma once
// The platform side's worker: jobs (downloads, account requests) run one after another off the game thread, and
// what they report back runs on the game thread at the start of a frame, before the game's own code, and so never
// inside one of the game's calls to the platform.
#include "engine/base/Object.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace desktop {

class PlatformWorker {
public:
    // Starts the worker and the per-frame delivery (the Director must be ready for the run).
    PlatformWorker();
    // Waits for the job that is running; jobs not started and answers not delivered are dropped.
    ~PlatformWorker();
    PlatformWorker(const PlatformWorker&) = delete;
    PlatformWorker& operator=(const PlatformWorker&) = delete;

    // Any thread.
    void enqueue(std::function<void()> job);
    void later(std::function<void()> call);

    // Whether a job of any worker is waiting or running; its answers are then still to come (the journey driver
    // waits for them before each frame).
    static bool anyBusy();

private:
    class Pump : public engine::Object {};
    void work();
    void deliver();

    engine::Ref<Pump> pump_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::deque<std::function<void()>> answers_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace desktop
