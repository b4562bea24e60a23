#pragma once
// Problems found in the sources, each reported as "file:line: reason".
#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pack {

// Where a source construct stands: a file (as the user should open it) and a line counted from 1; 0 for the
// whole file.
struct Place {
    std::string file;
    int line = 0;

    std::string str() const { return line > 0 ? fmt::format("{}:{}", file, line) : file; }
};

class Diagnostics {
public:
    template <class... Args>
    void error(const Place& place, fmt::format_string<Args...> format, Args&&... args) {
        lines_.push_back(fmt::format("{}: {}", place.str(), fmt::format(format, std::forward<Args>(args)...)));
    }

    void merge(const Diagnostics& other) { lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end()); }

    bool failed() const { return !lines_.empty(); }
    const std::vector<std::string>& lines() const { return lines_; }
    void print(std::FILE* to) const;

private:
    std::vector<std::string> lines_;
};

}  // namespace pack
