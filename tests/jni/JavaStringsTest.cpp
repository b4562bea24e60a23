/*
 * Checks the conversion between UTF-8 and UTF-16 in both directions, first with well-formed text
 * and then with broken input. Broken UTF-8 turns into U+FFFD, a lone surrogate into a question
 * mark.
 */
#include "jni/JavaStrings.h"

#include <gtest/gtest.h>

namespace {

using vodra_jni::utf16ToUtf8;
using vodra_jni::utf8ToUtf16;

TEST(JavaStrings, EveryCharacterCrossesBothWays) {
    const std::string text = "a Ærø 東京 🐉 \U0010FFFF";
    const std::u16string utf16 = u"a Ærø 東京 🐉 \U0010FFFF";
    EXPECT_EQ(utf8ToUtf16(text), utf16);
    EXPECT_EQ(utf16ToUtf8(utf16), text);
    EXPECT_EQ(utf8ToUtf16(""), u"");
}

TEST(JavaStrings, BrokenUtf8BecomesReplacementsAndKeepsWhatFollows) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    // Each rejected byte gives one replacement, not each sequence: the two bytes E6 9D give two. A
    // zero byte in the middle is kept in this direction.
    const Case cases[] = {
        {"\xC3", u"\uFFFD"},                                // cut at the end
        {"\xE6\x9D", u"\uFFFD\uFFFD"},                      // cut three-byte sequence
        {"\xF0\x9F\x90x", u"\uFFFD\uFFFD\uFFFDx"},          // cut four-byte sequence before a letter
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\x80z", u"\uFFFDz"},                              // a lone continuation byte
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToUtf16(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(JavaStrings, LoneSurrogatesBecomeQuestionMarksAndTextEndsAtZero) {
    EXPECT_EQ(utf16ToUtf8(u"x\xD800y"), "x?y");
    EXPECT_EQ(utf16ToUtf8(u"x\xDC00"), "x?");
    EXPECT_EQ(utf16ToUtf8(u"\xD83D"), "?");
    // The explicit length 5 keeps the zero in the input; the result stops before it, so "cd" is
    // lost.
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"ab\0cd", 5)), "ab");
}

}  // namespace
