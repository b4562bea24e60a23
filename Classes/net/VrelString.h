#pragma once
// The transport's text helper: a string that formats printf-style into itself and replaces every occurrence of a
// text. Formatting has room for the format's length plus 1024 characters; a longer result is cut there.
#include <cstdarg>
#include <string>
#include <string_view>

class CVrelString : public std::string {
public:
    static constexpr std::size_t kExtraRoom = 1024;

    CVrelString() = default;
    CVrelString(std::string text) : std::string(std::move(text)) {}

    // The text becomes the formatted one; gives its length.
    int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int FormatV(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));
    // Every occurrence of from becomes to, scanning on after each replacement; gives the number replaced.
    int ReplaceStr(std::string_view from, std::string_view to);
};
