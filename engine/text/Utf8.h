#pragma once
// Tolerant UTF-8 decoding and the character classes that line breaking needs. Text from the server or from a file
// may hold any bytes: nothing here fails, a broken sequence becomes one replacement character.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the character that starts at `pos` and moves `pos` past it. A byte that does not start a well-formed
// sequence (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short) yields the replacement
// character and moves one byte on, so that the next good character is not lost.
char32_t decodeNext(std::string_view text, size_t& pos);

std::u32string decode(std::string_view text);
void appendUtf8(std::string& out, char32_t c);

// Ideographs, kana, hangul, CJK punctuation and full-width forms: a line may break before and after them.
bool isCjk(char32_t c);
// Closing punctuation that may not begin a line (a comma or a full stop after an ideograph stays with it).
bool isNoBreakBefore(char32_t c);
// An opening bracket that may not end a line.
bool isNoBreakAfter(char32_t c);

}  // namespace engine::text
