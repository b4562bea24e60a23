#include "engine/base/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine::log {
namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

Sink& currentSink() {
    static Sink sink = [](Level level, std::string_view line) {
        static constexpr const char* kNames[] = {"debug", "info", "warning", "error"};
        std::fprintf(stderr, "[%s] %.*s\n", kNames[static_cast<int>(level)], static_cast<int>(line.size()),
                     line.data());
    };
    return sink;
}

std::atomic<int> warnings{0};

}  // namespace

Sink setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void write(Level level, std::string_view line) {
    if (level >= Level::Warning) ++warnings;
    std::lock_guard lock(sinkMutex());
    if (currentSink()) currentSink()(level, line);
}

int warningCount() { return warnings.load(); }
void resetWarningCount() { warnings = 0; }

void assertionFailed(std::string_view what, const char* file, const char* function, int line) {
    error("assertion failed: {} ({}, {}, line {})", what, file, function, line);
}

}  // namespace engine::log
