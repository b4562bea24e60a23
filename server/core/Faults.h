#pragma once
// Switches with which tests make the server misbehave: each fault applies to the next `times` replies of one
// command (or of any command, 0). A fault with a delay holds its reply that long first.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace server {

struct Fault {
    enum class Kind {
        Delay,       // answer normally, `delay` later
        Refuse,      // answer HTTP 503 with a page that is not a reply; nothing is done
        Cut,         // send only the first half of the reply
        Garble,      // scramble the reply after its length prefix
        Empty,       // send an empty body (the client then logs in again)
        Result,      // answer with `result` and `text`, doing nothing
        Reorder,     // wait until a request that came later has been answered (at most `delay`), then answer normally
        GarbleBody,  // scramble only what follows the reply's header, which stays sound and says all is well
        CutBody,     // end the reply halfway through what follows its header, its length prefix saying so
    };
    Kind kind = Kind::Delay;
    int command = 0;
    int times = 1;
    std::chrono::milliseconds delay{0};
    int result = 0;
    std::string text{};
    std::uint64_t seed = 0;  // Garble, GarbleBody: the scramble's own random source; 0 takes the server's
};

class Faults {
public:
    void add(const Fault& fault) {
        std::lock_guard guard(mutex_);
        faults_.push_back(fault);
    }
    void clear() {
        std::lock_guard guard(mutex_);
        faults_.clear();
    }
    std::size_t pending() {
        std::lock_guard guard(mutex_);
        return faults_.size();
    }
    // The first fault that applies to this command, used up by one.
    std::optional<Fault> take(int command) {
        std::lock_guard guard(mutex_);
        for (auto it = faults_.begin(); it != faults_.end(); ++it) {
            if (it->command != 0 && it->command != command) continue;
            Fault fault = *it;
            if (--it->times <= 0) faults_.erase(it);
            return fault;
        }
        return std::nullopt;
    }

private:
    std::mutex mutex_;
    std::deque<Fault> faults_;
};

}  // namespace server
