/*
 * Turns UTF-8 bytes into code points and back, and sorts characters for line breaking. Decoding a
 * whole text is a loop around the single-character decoder, which moves the position by at least
 * one byte per call, so the loop ends on any input. Nothing is kept between calls; the character
 * classes are searches in constant tables.
 */
#include "engine/text/Utf8.h"

#include <algorithm>
#include <array>

namespace engine::text {

// The first byte is read without a bounds check, so `pos` must be below text.size(). For E4 B8 AD
// the lead leaves 0x4, the next byte makes it 0x138 and the last 0x4E2D, with `pos` moved by 3.
char32_t decodeNext(std::string_view text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    // C0 and C1 could only begin overlong forms and F5 upwards only values beyond U+10FFFF, so
    // they fall to the last branch together with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return kReplacementCharacter;
    }
    // Tested before the loop, which may then read up to pos + length - 1 without leaving the view.
    if (pos + length > text.size()) {
        ++pos;
        return kReplacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kReplacementCharacter;
        }
        c = c << 6 | (next & 0x3F);
    }
    // These faults show only in the finished value: E0 80 80 gives 0, below the minimum 0x800, and
    // ED A0 80 gives the surrogate 0xD800.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return kReplacementCharacter;
    }
    pos += length;
    return c;
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    // The byte count is an upper bound for the characters, so the loop never reallocates.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) out.push_back(decodeNext(text, pos));
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    // Such values have no UTF-8 form; replaced here, they leave through the three-byte branch.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // The shift binds tighter than the bitwise or. U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isCjk(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr std::array<Range, 12> kRanges{{
        {0x1100, 0x11FF},    // hangul jamo
        {0x2E80, 0x2FDF},    // radicals
        {0x3000, 0x303F},    // CJK symbols and punctuation
        {0x3040, 0x30FF},    // hiragana, katakana
        {0x3100, 0x31FF},    // bopomofo, kanbun, katakana extensions
        {0x3200, 0x4DBF},    // enclosed, compatibility, extension A
        {0x4E00, 0x9FFF},    // unified ideographs
        {0xAC00, 0xD7AF},    // hangul syllables
        {0xF900, 0xFAFF},    // compatibility ideographs
        {0xFE30, 0xFE4F},    // compatibility forms
        {0xFF00, 0xFFEF},    // half-width and full-width forms
        {0x20000, 0x3FFFF},  // supplementary ideographs
    }};
    return std::any_of(kRanges.begin(), kRanges.end(), [c](const Range& r) { return c >= r.first && c <= r.last; });
}

bool isNoBreakBefore(char32_t c) {
    // ASCII marks stand beside their full-width forms, and the percent and degree signs keep to
    // the number before them.
    static constexpr std::u32string_view kClosing =
        U"!%),.:;?]}\u00A2\u00B0\u2019\u201D\u2030\u2103\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017"
        U"\u301E\u30FC\uFE5A\uFE5C\uFE5E\uFF01\uFF05\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF5E";
    return kClosing.find(c) != std::u32string_view::npos;
}

bool isNoBreakAfter(char32_t c) {
    // Currency signs such as U+00A3 are here too, since the amount follows them.
    static constexpr std::u32string_view kOpening =
        U"([{\u00A3\u00A5\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u301D\uFE59\uFE5B\uFE5D\uFF04"
        U"\uFF08\uFF3B\uFF5B\uFFE1\uFFE5";
    return kOpening.find(c) != std::u32string_view::npos;
}

}  // namespace engine::text
