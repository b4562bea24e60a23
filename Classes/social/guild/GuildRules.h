#pragma once
// The guild's pure rules: its date texts, the boss's contribution figure and countdown, calendar distances and the
// guild skills' bonus texts. No engine, no singleton: the stand-in server includes it too.
#include "foundation/ServerTime.h"  // _BossDate
#include "social/guild/GuildWire.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace guild {

// "Y/M/D h:m:s"; each piece as the C library reads a number, missing pieces 0.
inline _BossDate parseDate(std::string_view text) {
    _BossDate date;
    const std::size_t space = text.find(' ');
    const std::string_view datePart = text.substr(0, space);
    const std::string_view timePart = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    auto pieces = [](std::string_view part, char separator, std::array<int*, 3> into) {
        std::size_t at = 0;
        for (int* field : into) {
            if (at > part.size()) break;
            const std::size_t end = std::min(part.find(separator, at), part.size());
            *field = std::atoi(std::string(part.substr(at, end - at)).c_str());
            at = end + 1;
        }
    };
    pieces(datePart, '/', {&date.year, &date.month, &date.day});
    pieces(timePart, ':', {&date.hour, &date.minute, &date.second});
    return date;
}

// The date's day on the calendar; none for a date that is not one. A day past the month's end counts on into the
// next month, as the client's clock does.
inline std::optional<std::chrono::sys_days> calendarDay(int year, int month, int day) {
    using namespace std::chrono;
    if (year <= 0 || month < 1 || month > 12 || day < 1) return std::nullopt;
    return sys_days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} / 1} + days{day - 1};
}

// Seconds from `start` to `now`, across midnights too; none when either is not a calendar date.
inline std::optional<long long> elapsedSeconds(const _BossDate& start, const _BossDate& now) {
    const auto from = calendarDay(start.year, start.month, start.day);
    const auto to = calendarDay(now.year, now.month, now.day);
    if (!from || !to) return std::nullopt;
    const long long days = (*to - *from).count();
    return ((days * 24 + (now.hour - start.hour)) * 60 + (now.minute - start.minute)) * 60 +
           (now.second - start.second);
}

// Calendar days from `then` to `now`; none when either is not a date.
inline std::optional<long long> daysBetween(const _BossDate& then, const _BossDate& now) {
    const auto from = calendarDay(then.year, then.month, then.day);
    const auto to = calendarDay(now.year, now.month, now.day);
    if (!from || !to) return std::nullopt;
    return (*to - *from).count();
}

// The boss level's contribution figure: the level's value to the nearest hundred.
inline int bossContribution(int level) {
    const double l = level;
    const double v = l * (l * 0.3998) - l * 0.0824 + 385.5;
    return static_cast<int>(std::floor(static_cast<float>(v) / 100.0f + 0.5f)) * 100;  // v is never negative
}

// The countdown's six digits (h h m m s s) for the seconds since the boss started; the time left stays within the
// fight's four hours.
inline std::array<int, 6> countdownDigits(long long elapsed) {
    const long long left = std::clamp<long long>(kBossSeconds - elapsed, 0, kBossSeconds);
    const int f = static_cast<int>(left);
    const int minutes = (f / 60) % 60;
    return {f / 36000, (f / 3600) % 10, minutes / 10, minutes % 10, (f % 60) / 10, (f % 60) % 10};
}

// The bonus text of a guild skill family at a level: coin purchases, rune inheriting, gem upgrades and refining.
inline std::string skillBonusText(int kind, int level) {
    if (level < 1 || level > kSkillMaxLevel) return {};
    switch (kind) {
        case 0:
            return "+" + std::to_string(level * 10) + "%";
        case 1:
            return "-" + std::to_string(level * 10) + "%";
        case 2:
        case 3:
            return "-" + std::to_string(level * 5) + "%";
        default:
            return {};
    }
}

// The skill family that a bonus kind reads: 1, 2, 3 and 7.
inline int skillBonusFamily(int kind) {
    constexpr std::array<int, 4> kFamilies{1, 2, 3, 7};
    return kind >= 0 && kind < 4 ? kFamilies[static_cast<std::size_t>(kind)] : 0;
}

}  // namespace guild
