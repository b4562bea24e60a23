#pragma once
// The stand-in server's log: one line per event on standard error, or to a sink that a host installs. Lines name
// command ids only, never a URL, a query or a key.
#include <fmt/format.h>

#include <functional>
#include <string_view>

namespace server::log {

using Sink = std::function<void(std::string_view line)>;
void setSink(Sink sink);  // an empty sink restores standard error
void write(std::string_view line);

template <class... Args>
void line(fmt::format_string<Args...> format, Args&&... args) {
    write(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace server::log
