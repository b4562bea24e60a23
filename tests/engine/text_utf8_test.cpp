/*
 * Feeds fixed byte strings to the decoder, sends code points back through the encoder, and probes
 * the character classes one character at a time. The tests share no state, so they run in any
 * order.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

using namespace engine::text;

TEST(TextUtf8, BrokenSequencesBecomeOneReplacementPerByte) {
    struct Case {
        std::string bytes;
        std::u32string decoded;
    };
    // Some literals are split because a hex escape swallows following hex digits: "\xFFb" would be
    // one escape. The last case passes its length, 3, since the zero would otherwise end the
    // string.
    const Case cases[] = {
        {"a\xC3\xA9z", U"a\u00E9z"},
        {"\xE4\xB8\xAD", U"\u4E2D"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"\xE4\xB8", U"\uFFFD\uFFFD"},  // cut short at the end
        {"\xE4"
         "a",
         U"\uFFFDa"},                                       // cut short by a plain character
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\x80\x80", U"\uFFFD\uFFFD"},
        {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (auto& c : cases) EXPECT_EQ(decode(c.bytes), c.decoded);
}

TEST(TextUtf8, EncodesWhatItDecodes) {
    std::string out;
    for (char32_t c : std::u32string(U"a\u00E9\u4E2D\U0001F600")) appendUtf8(out, c);
    // One character of each encoded length: 1 + 2 + 3 + 4 bytes.
    EXPECT_EQ(out, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
}

TEST(TextUtf8, CharacterClasses) {
    EXPECT_TRUE(isCjk(U'\u4E2D'));
    EXPECT_TRUE(isCjk(U'\u3042'));
    EXPECT_TRUE(isCjk(U'\uFF0C'));
    EXPECT_FALSE(isCjk(U'a'));
    EXPECT_FALSE(isCjk(U'\u00E9'));
    EXPECT_TRUE(isNoBreakBefore(U'\u3002'));
    EXPECT_TRUE(isNoBreakBefore(U','));
    EXPECT_TRUE(isNoBreakAfter(U'\u300C'));
}
