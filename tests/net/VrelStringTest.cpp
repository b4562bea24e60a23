// The transport's text helper: printf-style formatting into the string, cut at its room, and replacing all.
#include "net/VrelString.h"

#include <gtest/gtest.h>

namespace {

TEST(VrelString, FormatsIntoItselfAndCutsAtItsRoom) {
    CVrelString text("old");
    EXPECT_EQ(text.Format("%s=%d", "ActionID", 1004), 13);
    EXPECT_EQ(text, "ActionID=1004");

    // "%s" leaves room for 2 + 1024 characters: a longer argument is cut there, never written past.
    const std::string longer(3000, 'x');
    EXPECT_EQ(text.Format("%s", longer.c_str()), int(2 + CVrelString::kExtraRoom));
    EXPECT_EQ(text, longer.substr(0, 2 + CVrelString::kExtraRoom));
}

TEST(VrelString, ReplacesEveryOccurrenceOnce) {
    const struct {
        const char* text;
        const char* from;
        const char* to;
        int count;
        const char* result;
    } cases[] = {
        {"a-b-c", "-", "--", 2, "a--b--c"},  // the new text is not scanned again
        {"aaaa", "aa", "b", 2, "bb"},
        {"none here", "x", "y", 0, "none here"},
        {"keep", "", "z", 0, "keep"},  // an empty pattern replaces nothing
    };
    for (const auto& c : cases) {
        CVrelString text(c.text);
        EXPECT_EQ(text.ReplaceStr(c.from, c.to), c.count) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
}

}  // namespace
