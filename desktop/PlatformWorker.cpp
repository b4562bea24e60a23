/*
 * Runs queued jobs on one thread and passes their answers to the game thread through a per-frame
 * callback. One mutex guards both queues and the stop flag, while an atomic counter tracks
 * unfinished jobs across all workers.
 */
#include "desktop/PlatformWorker.h"

#include "engine/app/Director.h"

#include <atomic>
#include <limits>

namespace desktop {

namespace {

std::atomic<int> busyJobs{0};  // waiting or running, over every worker

}  // namespace

bool PlatformWorker::anyBusy() { return busyJobs.load() > 0; }

PlatformWorker::PlatformWorker() : pump_(engine::make<Pump>()) {
    engine::Director::instance().scheduler().scheduleUpdate(
        pump_.get(), [this](float) { deliver(); }, std::numeric_limits<int>::min());
    worker_ = std::thread([this] { work(); });
}

PlatformWorker::~PlatformWorker() {
    // Delivery stops first, so no answer runs while the worker is being shut down.
    engine::Director::instance().scheduler().unscheduleUpdate(pump_.get());
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PlatformWorker::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Counted under the lock, before the worker can take the job and subtract it again.
        ++busyJobs;
    }
    wake_.notify_one();
}

void PlatformWorker::later(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(call));
}

void PlatformWorker::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) {
                // Jobs that will never run must leave the shared count too, or anyBusy() would
                // stay true.
                busyJobs -= static_cast<int>(jobs_.size());
                jobs_.clear();
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        // Lowered only after the job returns, so answers it queued with later() are already
        // waiting when anyBusy() turns false.
        --busyJobs;
    }
}

void PlatformWorker::deliver() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        // The swap lets the calls run without the lock, so they may use enqueue() or later()
        // themselves. Answers added meanwhile wait for the next frame.
        ready.swap(answers_);
    }
    for (auto& call : ready) call();
}

}  // namespace desktop
