#pragma once
// The schedule of team battles: at 14:00 and 20:00 server time, results from half past.
#include <array>

namespace team_rules {

enum Phase { kWaitEvening = 0, kWaitAfternoon = 1, kRunning = 2, kResults = 3 };

constexpr int phaseAt(int hour, int minute) {
    if (hour >= 15 && hour <= 19) return kWaitEvening;
    if (hour >= 21 || hour <= 13) return kWaitAfternoon;
    return minute > 30 ? kResults : kRunning;
}

// Seconds left to the last second before the next battle; only for the two waiting phases.
constexpr int secondsLeft(int hour, int minute, int second) {
    const int tail = (59 - minute) * 60 + (59 - second);
    if (phaseAt(hour, minute) == kWaitEvening) return (19 - hour) * 3600 + tail;
    return (hour <= 13 ? 13 - hour : 37 - hour) * 3600 + tail;
}

// Six digits: hours, minutes and seconds, two each.
constexpr std::array<int, 6> digits(int s) {
    return {s / 36000, (s / 3600) % 10, ((s / 60) % 60) / 10, ((s / 60) % 60) % 10, (s % 60) / 10, (s % 60) % 10};
}

constexpr int kickPrice(int kicks) { return kicks * 10 + 10; }
constexpr int kCreatePrice = 50;
constexpr int kTeamCap = 10;

}  // namespace team_rules
