/*
 * Wraps a text in a font tag, choosing the face by the bytes the text starts with.
 */
#include "shell/ShellTexts.h"

#include <algorithm>

namespace shell_texts {

namespace {
constexpr std::size_t kBytesLooked = 1024;
}

std::string fontRun(const std::string& text, int size, const std::string& colour) {
    const std::size_t looked = std::min(text.size(), kBytesLooked);
    const bool cn = std::any_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(looked), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // One byte of a multi-byte UTF-8 character is enough; pure ASCII gets the EN face.
        return byte >= 0x80 && byte <= 0xEF;
    });
    return "<font face=\"font" + std::string(cn ? "CN" : "EN") + std::to_string(size) + "\" color=\"#" + colour +
           "\">" + text + "</font>";
}

}  // namespace shell_texts
