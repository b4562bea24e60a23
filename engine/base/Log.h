#pragma once
// The log: one line per event, to a sink that the host or a test may replace.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Debug, Info, Warning, Error };

using Sink = std::function<void(Level, std::string_view line)>;

// Replaces the sink (the default one writes to standard error); returns the previous one.
Sink setSink(Sink sink);
void write(Level level, std::string_view line);

template <class... Args>
void debug(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Debug, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void info(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void warn(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void error(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

// An assertion logs one error line naming the real file, function and line of the caller, and the game goes on.
void assertionFailed(std::string_view what, const char* file, const char* function, int line);

}  // namespace engine::log

#define VODRA_ASSERT(condition, what)                                                         \
    do {                                                                                      \
        if (!(condition)) ::engine::log::assertionFailed(what, __FILE__, __func__, __LINE__); \
    } while (false)
