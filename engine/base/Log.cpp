/*
 * Passes each line to one replaceable sink under a mutex, so lines from several threads do not
 * mix. The lock is held while the sink runs, so a sink must not log or call setSink itself.
 */
#include "engine/base/Log.h"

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
        // A string_view need not end in a zero, hence the explicit length.
        std::fprintf(stderr, "[%s] %.*s\n", kNames[static_cast<int>(level)], static_cast<int>(line.size()),
                     line.data());
    };
    return sink;
}

}  // namespace

Sink setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void write(Level level, std::string_view line) {
    std::lock_guard lock(sinkMutex());
    // An empty sink drops the line.
    if (currentSink()) currentSink()(level, line);
}

void assertionFailed(std::string_view what, const char* file, const char* function, int line) {
    error("assertion failed: {} ({}, {}, line {})", what, file, function, line);
}

}  // namespace engine::log
