#include "text_support.h"

#include <gtest/gtest.h>

using namespace engine::text;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using texttest::drawnText;
using texttest::lay;

TEST(TextLayout, WrapsAtSpacesWithinTheWidth) {
    // Words of 30, spaces of 5: "aaa bbb" is 65 wide and fits in 75; the space before "ccc" hangs.
    TextLayout t = lay("aaa bbb ccc", 75);
    EXPECT_EQ(drawnText(t), "aaabbb|ccc");
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.size, (Size{65, 20}));
    EXPECT_EQ(t.glyphs[6].x, 0);
    EXPECT_EQ(t.glyphs[6].baseline, 18);

    EXPECT_EQ(drawnText(lay("aaa bbb ccc", 65)), "aaabbb|ccc");    // an exact fit stays on the line
    EXPECT_EQ(drawnText(lay("aaa bbb ccc")), "aaabbbccc");         // no width: no wrap
    EXPECT_EQ(drawnText(lay("aaaaaaaaaa", 35)), "aaa|aaa|aaa|a");  // a word longer than the line is cut
    EXPECT_EQ(drawnText(lay("abc", 1)), "a|b|c");                  // never an endless loop, never an empty line

    // A word that overflows halfway moves whole to the next line, and the line it left is only as wide as what
    // stays there: centred, "aaa" sits in the middle of the six b's.
    LayoutOptions centred;
    centred.align = Align::Center;
    t = lay("aaa bbbbbb", 75, centred);
    EXPECT_EQ(drawnText(t), "aaa|bbbbbb");
    EXPECT_EQ(t.size.width, 60);
    EXPECT_EQ(t.glyphs[0].x, 15);
}

TEST(TextLayout, BreaksBetweenCjkCharactersButNotBeforeClosingPunctuation) {
    EXPECT_EQ(drawnText(lay("\u4E2D\u6587\u5B57\u7B26\u6D4B\u8BD5", 50)), "\u4E2D\u6587|\u5B57\u7B26|\u6D4B\u8BD5");
    // The comma may not begin a line, so it takes the character before it along.
    EXPECT_EQ(drawnText(lay("\u4E2D\u6587\uFF0C\u5B57", 40)), "\u4E2D|\u6587\uFF0C|\u5B57");
    // Latin next to CJK breaks at the boundary; inside the Latin word it does not.
    EXPECT_EQ(drawnText(lay("ab\u4E2Dcd", 35)), "ab|\u4E2D|cd");
}

TEST(TextLayout, SpacesAtTheEndsOfRunsAreKept) {
    EXPECT_EQ(lay("<font>a </font><font>b</font>").size.width, 25);
    EXPECT_EQ(lay("a  ").size.width, 20);
    EXPECT_EQ(lay("  a").glyphs[0].x, 10);
}

TEST(TextLayout, LineBreaksAndEmptyLines) {
    EXPECT_EQ(lay("a<br/>").lines.size(), 1u);  // a break at the very end adds no empty line
    TextLayout t = lay("a<br/><br/>b");
    EXPECT_EQ(drawnText(t), "a||b");
    EXPECT_EQ(t.size.height, 30);
    EXPECT_EQ(lay("<br/><br/><br/>").lines.size(), 3u);
    EXPECT_EQ(lay("").size, (Size{0, 0}));
    EXPECT_EQ(lay("<p style='margin:3px'></p>").size, (Size{0, 0}));
}

TEST(TextLayout, FontInsideParagraphAndParagraphInsideFont) {
    // The label's own form: margin and padding inset the paragraph on every side.
    TextLayout t = lay("<p style=\"text-align:center;margin:3px; padding:3px\">\n<font face='big'>Hi</font></p>");
    EXPECT_EQ(drawnText(t), "Hi");
    EXPECT_EQ(t.size, (Size{52, 32}));
    EXPECT_EQ(t.glyphs[0].x, 6);
    EXPECT_EQ(t.glyphs[0].baseline, 22);

    // A font element wrapping ready-made paragraphs styles all of them.
    t = lay("<font face='big'><p>A</p><p>BB</p></font>");
    EXPECT_EQ(drawnText(t), "A|BB");
    for (auto& g : t.glyphs) EXPECT_EQ(g.font, texttest::FakeMetrics::kBig);
    EXPECT_EQ(t.size, (Size{40, 40}));
}

TEST(TextLayout, AlignmentWithinTheWidestLine) {
    TextLayout t = lay("<p style='text-align:right'>a<br/>bbb</p><p style='text-align:center'>c</p>");
    EXPECT_EQ(drawnText(t), "a|bbb|c");
    EXPECT_EQ(t.glyphs[0].x, 20);
    EXPECT_EQ(t.glyphs[1].x, 0);
    EXPECT_EQ(t.glyphs[4].x, 10);

    LayoutOptions options;
    options.align = Align::Right;
    t = lay("a<br/>bbb<p style='text-align:left'>c</p>", 0, options);
    EXPECT_EQ(t.glyphs[0].x, 20);
    EXPECT_EQ(t.glyphs[4].x, 0);
}

TEST(TextLayout, LineSpacingAndMargin) {
    LayoutOptions options;
    options.lineSpacing = 4;
    options.margin = 2;
    TextLayout t = lay("ab<br/>c", 0, options);
    EXPECT_EQ(t.size, (Size{24, 2 + 10 + 4 + 10 + 2}));
    EXPECT_EQ(t.glyphs[2].x, 2);
    EXPECT_EQ(t.lines[1].top, 16);
    // The margin narrows the wrap width.
    EXPECT_EQ(drawnText(lay("aa bb", 30, options)), "aa|bb");
}

TEST(TextLayout, CellsLieSideBySideUntilTheBreak) {
    const std::string cell =
        "<td width=\"50%\" height=\"100%\" valign=\"middle\" align=\"left\"><img src=\"32x32.png\"/></td>";
    TextLayout t = lay(cell + cell + cell + "<br/>x");
    ASSERT_EQ(t.objects.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.objects[i].rect, (Rect{{32.f * i, 0}, {32, 32}})) << i;
    }
    ASSERT_EQ(t.glyphs.size(), 1u);
    EXPECT_EQ(t.glyphs[0].x, 0);
    EXPECT_EQ(t.glyphs[0].baseline, 32 + 8);
    EXPECT_EQ(t.size, (Size{96, 42}));

    // A row of cells too wide for the label goes on below.
    t = lay(cell + cell + cell, 70);
    EXPECT_EQ(t.objects[2].rect.origin, (Vec2{0, 32}));

    // Text beside a taller cell is centred on it, as the cell's valign asks.
    t = lay("ab<td valign='middle'><img src='16x40.png'/></td>");
    EXPECT_EQ(t.lines[0].height, 40);
    EXPECT_EQ(t.glyphs[0].baseline, 15 + 8);
    EXPECT_EQ(t.objects[0].rect, (Rect{{20, 0}, {16, 40}}));
}

TEST(TextLayout, PicturesSitOnTheBaselineAndMissingOnesTakeNoRoom) {
    TextLayout t = lay("a<img src='20x30.png'/>b<img src='missing.png'/>c");
    ASSERT_EQ(t.objects.size(), 1u);
    EXPECT_EQ(t.objects[0].rect, (Rect{{10, 0}, {20, 30}}));
    EXPECT_EQ(t.glyphs[0].baseline, 30);
    EXPECT_EQ(t.glyphs[2].x, 40);
}

TEST(TextLayout, ButtonAreasAndTheirIds) {
    const char* markup =
        "<p style=\"text-align:left;margin:3px;padding:3px\">"
        "<button id = \"7\" name = \"onTap\" value = \"1\" bgcolor = \"#00000000\">[Bob]:</button>hello<br/>"
        "<button id = \"8\" name = \"onTap\" value = \"1\" bgcolor = \"#00000000\">[Al]:</button>hi<br/></p>";
    TextLayout t = lay(markup);
    ASSERT_EQ(t.buttons.size(), 2u);
    EXPECT_EQ(t.buttons[0].rect, (Rect{{6, 6}, {60, 10}}));
    EXPECT_EQ(t.buttons[1].rect, (Rect{{6, 16}, {50, 10}}));
    // The layout names a button by its index in the document, which holds the id.
    Document doc = parseMarkup(markup);
    EXPECT_EQ(doc.buttons[t.buttons[1].button].id, 8);
    EXPECT_EQ(t.buttonAt({10, 10}), 0);
    EXPECT_EQ(t.buttonAt({20, 20}), 1);
    EXPECT_EQ(t.buttonAt({70, 10}), -1);  // on "hello"
    EXPECT_EQ(t.buttonAt({2, 10}), -1);   // in the margin

    // A button that wraps has one area on each line.
    t = lay("<button id='1'>aaa bbb</button>", 40);
    ASSERT_EQ(t.buttons.size(), 2u);
    EXPECT_EQ(t.buttonAt({5, 15}), 0);
}

// Whatever the bytes, layout finishes and shows what a reader would expect (spaces are not among the glyphs).
TEST(TextLayout, BrokenMarkupAndInvalidUtf8) {
    struct Case {
        std::string markup;
        std::string shown;
    };
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<p><td><font face='big'><button id='1'>";
    const Case cases[] = {
        {"<", "<"},
        {"<font face='big'", "<fontface='big'"},  // spaces draw no glyph
        {"</font></p></td></button>x", "x"},
        {"a\xFF"
         "b\xE4\xB8",
         "a\uFFFDb\uFFFD\uFFFD"},
        {"\xC0\xAF<font face='\xFF'>x</font>", "\uFFFD\uFFFDx"},
        {std::string("a\0b", 3), "ab"},
        {"<td><td><td>x", "x"},
        {"<img src=><img src='x'/><ccb/>y", "y"},
        {"<font color='#zzzzzz'>x</font>", "x"},
        {"<p style='margin:-5px;padding:1e30px'>x</p>", "x"},
        {"<<<>>>", "<<<>>>"},
        {"&&amp;&;&#;&#x;", "&&&;&#;&#x;"},
        {deep + "z", "z"},
    };
    for (auto& c : cases) {
        TextLayout t = lay(c.markup, 1000);
        EXPECT_EQ(drawnText(t), c.shown) << c.markup.substr(0, 60);
        EXPECT_TRUE(std::isfinite(t.size.width) && std::isfinite(t.size.height));
    }
}
