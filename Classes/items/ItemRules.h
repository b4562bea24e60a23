#pragma once
// The equipment score that every comparison of pieces uses (bag order, the best piece of a slot, reminders). Pure
// code: the stand-in server includes it too.
#include <array>
#include <charconv>
#include <limits>
#include <string_view>
#include <system_error>

namespace items {

// Truncated toward zero and kept within an int, whatever a catalogue text holds.
inline int clampScore(double value) {
    constexpr double kLow = -2147483648.0, kHigh = 2147483647.0;
    if (!(value == value)) return 0;
    value = value < kLow ? kLow : value > kHigh ? kHigh : value;
    return static_cast<int>(value);
}

// A catalogue text read as a number from its start, as the C library's strtod reads it in the "C" locale: blanks,
// a sign, then a decimal number with its fraction and exponent, a hexadecimal one after "0x", or an infinity or
// not-a-number. Whatever follows is not read; a text that starts with no number is 0.
inline double catalogueNumber(std::string_view text) {
    const char* first = text.data();
    const char* const last = text.data() + text.size();
    while (first != last && (*first == ' ' || (*first >= '\t' && *first <= '\r'))) ++first;
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) negative = *first++ == '-';
    if (first == last || *first == '+' || *first == '-') return 0;  // one sign only
    double value = 0;
    std::chars_format format = std::chars_format::general;
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        const char next = first[2];
        const bool digit = (next >= '0' && next <= '9') || (next >= 'a' && next <= 'f') || (next >= 'A' && next <= 'F');
        const bool fraction = next == '.' && last - first > 3 &&
                              ((first[3] >= '0' && first[3] <= '9') || (first[3] >= 'a' && first[3] <= 'f') ||
                               (first[3] >= 'A' && first[3] <= 'F'));
        if (digit || fraction) {
            first += 2;
            format = std::chars_format::hex;
        }
    }
    const std::from_chars_result read = std::from_chars(first, last, value, format);
    if (read.ec == std::errc::result_out_of_range) {
        // Beyond a double, as strtod has it: too large is infinite, too small (a negative exponent) is 0.
        const char* mark = read.ptr;
        while (mark != first && *(mark - 1) >= '0' && *(mark - 1) <= '9') --mark;
        const bool tiny = mark != first && *(mark - 1) == '-';
        value = tiny ? 0 : std::numeric_limits<double>::infinity();
    } else if (read.ec != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

// The catalogue's main value ("desc1", read as a number from its start) weighed by the slot: the slots whose values
// run large or small are brought to one scale. An empty or unreadable text is 0.
inline int itemScore(std::string_view desc1, int position) {
    const double value = catalogueNumber(desc1);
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

// The main value that strengthening grows: the same reading as the score's, in single precision, truncated.
inline int strengthenBase(std::string_view desc1) { return clampScore(static_cast<float>(catalogueNumber(desc1))); }

// Two points for each point of the extra stats, plus the item's own score.
inline int equipScore(const std::array<int, 4>& extraStats, int ownScore) {
    double sum = double(extraStats[0]) + extraStats[1] + extraStats[2] + extraStats[3];
    return clampScore(2 * sum + ownScore);
}

}  // namespace items
