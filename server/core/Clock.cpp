/*
 * Keeps the time as a base in seconds plus the real time passed since the base was taken, and
 * turns times into text and back. One mutex guards the base, its starting point and the held flag.
 * The text functions touch none of these and rest on two calendar helpers that undo each other.
 */
#include "server/core/Clock.h"

#include <fmt/format.h>

#include <charconv>

namespace server {

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so that a leap day falls at the end: January and February belong
    // to the year before. 1970-01-01 becomes year 1969 with era 4, yoe 369, doy 306 and doe
    // 135080, and 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool readNumber(std::string_view text, std::size_t at, std::size_t width, int& out) {
    if (at + width > text.size()) return false;
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, first + width, out);
    return error == std::errc() && end == first + width;
}

}  // namespace

Clock::Clock() : since_(std::chrono::steady_clock::now()) {
    base_ =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::int64_t Clock::now() const {
    std::lock_guard guard(mutex_);
    if (held_) return base_;
    // Elapsed time comes from the steady clock, so a change of the system's time does not move the
    // server's.
    const auto elapsed = std::chrono::steady_clock::now() - since_;
    return base_ + std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
}

void Clock::set(std::int64_t seconds) {
    std::lock_guard guard(mutex_);
    base_ = seconds;
    since_ = std::chrono::steady_clock::now();
}

void Clock::advance(std::int64_t seconds) {
    std::lock_guard guard(mutex_);
    base_ += seconds;
}

void Clock::hold() {
    // now() locks the mutex itself and the mutex is not recursive, so this call has to come before
    // the guard.
    const std::int64_t at = now();
    std::lock_guard guard(mutex_);
    base_ = at;
    held_ = true;
}

std::optional<std::int64_t> Clock::parse(std::string_view text) {
    int year, month, day, hour, minute, second;
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    if (!readNumber(text, 0, 4, year) || !readNumber(text, 5, 2, month) || !readNumber(text, 8, 2, day) ||
        !readNumber(text, 11, 2, hour) || !readNumber(text, 14, 2, minute) || !readNumber(text, 17, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // The range check lets day 31 through in every month, so the date goes to days and back: 31
    // April returns as 1 May, and the differing day refuses it.
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    if (static_cast<int>(d) != day) return std::nullopt;  // 31 April and the like
    return days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

std::string Clock::format(std::int64_t seconds) {
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t rest = seconds % kSecondsPerDay;
    // Division truncates toward zero, so times before 1970 borrow a day: -1 becomes day -1 with
    // rest 86399, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", y, m, d, rest / 3600, rest / 60 % 60, rest % 60);
}

}  // namespace server
