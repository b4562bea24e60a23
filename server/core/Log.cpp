/*
 * Passes each line to the installed sink, else to standard error. The mutex is held during the
 * call, so a sink must not log.
 */
#include "server/core/Log.h"

#include <cstdio>
#include <mutex>

namespace server::log {
namespace {
std::mutex mutex;
Sink sink;
}  // namespace

void setSink(Sink s) {
    std::lock_guard guard(mutex);
    sink = std::move(s);
}

void write(std::string_view text) {
    std::lock_guard guard(mutex);
    if (sink) {
        sink(text);
    } else {
        std::fprintf(stderr, "[server] %.*s\n", static_cast<int>(text.size()), text.data());
    }
}

}  // namespace server::log
