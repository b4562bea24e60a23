/*
 * Formats printf-style text through a temporary buffer into the string itself, and replaces
 * occurrences in place, giving the resulting length or the count.
 */
#include "net/VrelString.h"

#include <cstdio>
#include <cstring>
#include <vector>

int CVrelString::Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = FormatV(format, arguments);
    va_end(arguments);
    return length;
}

int CVrelString::FormatV(const char* format, va_list arguments) {
    if (!format) {
        clear();
        return 0;
    }
    std::vector<char> room(std::strlen(format) + kExtraRoom + 1);
    const int wanted = std::vsnprintf(room.data(), room.size(), format, arguments);
    if (wanted < 0) {
        clear();
        return 0;
    }
    assign(room.data());  // cut at the room's end when the result was longer
    return static_cast<int>(size());
}

int CVrelString::ReplaceStr(std::string_view from, std::string_view to) {
    if (from.empty()) return 0;
    int replaced = 0;
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text still ends: "a" to "aa" turns "aa" into "aaaa" and gives 2.
    for (std::size_t at = find(from); at != npos; at = find(from, at + to.size())) {
        replace(at, from.size(), to);
        ++replaced;
    }
    return replaced;
}
