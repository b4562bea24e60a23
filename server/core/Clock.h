#pragma once
// The server's clock: it runs with real time from a value that can be set, and tests can move it by hand or hold it,
// so that it moves only when they move it.
// Times are seconds since 1970-01-01 00:00:00 in the server's own zone (no zone conversion is made).
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace server {

inline constexpr std::int64_t kSecondsPerDay = 86400;

class Clock {
public:
    Clock();

    std::int64_t now() const;
    void set(std::int64_t seconds);
    void advance(std::int64_t seconds);
    // From now on the time stands still but for set() and advance().
    void hold();

    // "YYYY-MM-DD HH:MM:SS"
    static std::optional<std::int64_t> parse(std::string_view text);
    static std::string format(std::int64_t seconds);

private:
    mutable std::mutex mutex_;
    std::int64_t base_ = 0;
    bool held_ = false;
    std::chrono::steady_clock::time_point since_;
};

}  // namespace server
