#pragma once
// The equipment score that every comparison of pieces uses (bag order, the best piece of a slot, reminders). Pure
// code: the stand-in server includes it too.
#include <array>
#include <charconv>
#include <string_view>

namespace items {

// Truncated toward zero and kept within an int, whatever a catalogue text holds.
inline int clampScore(double value) {
    constexpr double kLow = -2147483648.0, kHigh = 2147483647.0;
    if (!(value == value)) return 0;
    value = value < kLow ? kLow : value > kHigh ? kHigh : value;
    return static_cast<int>(value);
}

// The catalogue's main value ("desc1", read as a decimal number from its start) weighed by the slot: the slots whose
// values run large or small are brought to one scale. An empty or unreadable text is 0.
inline int itemScore(std::string_view desc1, int position) {
    double value = 0;
    const char* first = desc1.data();
    const char* last = desc1.data() + desc1.size();
    while (first != last && (*first == ' ' || *first == '\t')) ++first;
    if (first != last && *first == '+') ++first;
    std::from_chars(first, last, value, std::chars_format::fixed);
    double weight = 1;
    switch (position) {
        case 1:
            weight = 1.1;
            break;
        case 6:
            weight = 0.1;
            break;
        case 8:
            weight = 5;
            break;
        case 10:
            weight = 0.2;
            break;
        default:
            break;
    }
    return clampScore(value * weight);
}

// Two points for each point of the extra stats, plus the item's own score.
inline int equipScore(const std::array<int, 4>& extraStats, int ownScore) {
    double sum = double(extraStats[0]) + extraStats[1] + extraStats[2] + extraStats[3];
    return clampScore(2 * sum + ownScore);
}

}  // namespace items
