#pragma once
// Journey scripts: one step a line, words separated by blanks, "quoted text" as one word (with \" and \\ inside),
// and "#" outside quotes starting a comment.
#include <string>
#include <string_view>
#include <vector>

namespace drive {

struct Step {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    std::string source;  // the line as written, without its comment
    bool operator==(const Step& o) const { return line == o.line && verb == o.verb && args == o.args; }
};

struct ParsedScript {
    std::vector<Step> steps;
    std::string error;  // "line N: ..." when the script cannot be read
    bool ok() const { return error.empty(); }
};

ParsedScript parseScript(std::string_view text);

// A decimal number such as 240, -3 or 1.5, read in the "C" locale; false for anything else.
bool parseNumber(std::string_view word, float& value);

}  // namespace drive
