/*
 * Keeps a running copy of the server's date and time. setTime cuts the fields out of a text at
 * fixed positions and notes the current local second. update, which does nothing until then,
 * compares the local second with the noted one, advances the clock and passes the new time to the
 * display. The two difference functions only compute from the stored fields.
 */
#include "foundation/ServerTime.h"

#include "engine/base/Log.h"

#include <chrono>
#include <cstdlib>

namespace {

constexpr size_t kShortestText = 14;  // "YYYY-MM-DD HH:"; the minute may be missing and then reads as 0
constexpr size_t kMonthAt = 5;
constexpr size_t kDayAt = 8;
constexpr size_t kHourAt = 11;
constexpr size_t kMinuteAt = 14;
constexpr int kDaysPerMonth = 30;
constexpr int kMinutesPerHour = 60;

// The two characters at `at`, read as the C library reads a number (up to the first non-digit).
int twoDigits(const std::string& text, size_t at) {
    // substr throws when the start lies beyond the end, hence the test. A 14-character text ends
    // where the minute would begin, so the field is empty and atoi gives 0.
    std::string field = at < text.size() ? text.substr(at, 2) : std::string();
    return std::atoi(field.c_str());
}

long long wallSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ServerTime& ServerTime::getInstance() {
    static ServerTime clock;
    return clock;
}

ServerTime::ServerTime() : now_(wallSeconds) {}

void ServerTime::setSecondsSource(SecondsSource source) {
    // An empty source restores the wall clock, so now_ can always be called.
    now_ = source ? std::move(source) : SecondsSource(wallSeconds);
}

void ServerTime::setTime(const std::string& text) {
    // Checked before any field is written, so a refused text leaves no partly changed time.
    if (text.size() < kShortestText) {
        engine::log::warn("server time \"{}\" is too short; the clock is left as it was", text);
        return;
    }
    text_ = text;
    set_ = true;
    month_ = twoDigits(text, kMonthAt);
    day_ = twoDigits(text, kDayAt);
    hour_ = twoDigits(text, kHourAt);
    minute_ = twoDigits(text, kMinuteAt);
    lastLocalSecond_ = now_();
}

void ServerTime::update() {
    if (!set_) return;
    long long now = now_();
    if (now <= lastLocalSecond_) return;
    // second_ starts at -1, so the first advance brings it to 0.
    if (++second_ >= 60) {
        second_ = 0;
        if (++minute_ >= 60) {
            minute_ = 0;
            if (++hour_ > 23) {
                hour_ = 0;
                ++day_;
            }
        }
    }
    if (display_) display_(month_, day_, hour_, minute_);
    lastLocalSecond_ = now;
}

int ServerTime::difDays(const _BossDate& date) const {
    // For example, 2 March counts as 92 and 28 February as 88, which gives 4 days in either
    // direction.
    return std::abs((day_ + kDaysPerMonth * month_) - (date.day + kDaysPerMonth * date.month));
}

void ServerTime::difTime(int& hours, int& minutes) const {
    // The last hour of the current quarter of the day: 5, 11, 17 or 23.
    int lastHour = hour_ <= 5 ? 5 : hour_ <= 11 ? 11 : hour_ <= 17 ? 17 : 23;
    // At 14:20 the last hour is 17, so the result is 3 h 40 min, which ends at 18:00.
    hours = lastHour - hour_;
    minutes = kMinutesPerHour - minute_;
}
