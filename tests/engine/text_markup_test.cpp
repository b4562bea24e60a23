/*
 * Checks the markup parser through the document it returns: a flat run of spans in reading order,
 * with styles, paragraphs, buttons and objects kept in lists beside it. Two helpers reduce the
 * spans to a string or to a list of kinds, so that a test can compare a whole document at once.
 * Much of the input is broken on purpose, and the tests pin down what is still shown, what is
 * dropped and which sources are refused with a warning.
 */
#include "text_support.h"

#include "engine/text/Markup.h"

#include "support/Warnings.h"

#include <gtest/gtest.h>

using namespace engine::text;
using engine::Color4;
using testing_support::ExpectWarning;
using testing_support::loggedWarnings;

namespace {

// Joins the text spans and writes a line break as '|'. Paragraphs, cells and objects leave no
// mark, so this shows what is read but not how it is nested; kinds is there for that.
std::string textOf(const Document& doc) {
    std::string out;
    for (auto& span : doc.spans) {
        if (span.kind == Span::Kind::Text) {
            // Spans hold decoded characters, so they are encoded again to compare with UTF-8
            // literals.
            for (char32_t c : span.text) appendUtf8(out, c);
        } else if (span.kind == Span::Kind::LineBreak) {
            out += '|';
        }
    }
    return out;
}

std::vector<Span::Kind> kinds(const Document& doc) {
    std::vector<Span::Kind> out;
    for (auto& span : doc.spans) out.push_back(span.kind);
    return out;
}

}  // namespace

TEST(TextMarkup, NestedFontsInheritWhatTheyDoNotSet) {
    Document doc = parseMarkup("<font face='big' color='#ff0000'>a<font color=\"#00ff0080\">b</font>c</font>d");
    ASSERT_EQ(doc.spans.size(), 4u);
    // A span holds only an index into the document's styles. The spans here are a, b, c and d,
    // since font elements make none of their own.
    auto style = [&](int i) { return doc.styles[doc.spans[i].style]; };
    EXPECT_EQ(style(0).face, "big");
    EXPECT_EQ(style(0).color, (Color4{255, 0, 0, 255}));
    EXPECT_EQ(style(1).face, "big");
    EXPECT_EQ(style(1).color, (Color4{0, 255, 0, 0x80}));
    EXPECT_EQ(style(2).color, (Color4{255, 0, 0, 255}));
    EXPECT_EQ(style(3).face, "");
    // An unset colour is not black: it leaves the choice to whoever draws the text, as the empty
    // face does for the font.
    EXPECT_FALSE(style(3).color);
}

TEST(TextMarkup, AttributeSyntaxAndCharacterReferences) {
    struct Case {
        const char* markup;
        const char* text;
    };
    // What cannot be read as a tag or a reference stays as text, such as \"<font\" without its end
    // or \"&lt\" without its semicolon. A complete but unknown tag is dropped and its content
    // kept. Zero and 0x110000, one past the last Unicode character, both become U+FFFD. A carriage
    // return with its line feed makes one break, not two.
    const Case cases[] = {
        {"<font face = \"big\" color = '#ff0000'>x</font>", "x"},
        {"<FONT FACE=big>x</FONT>", "x"},
        {"&lt;font&gt; &amp; &quot;q&quot; &apos;", "<font> & \"q\" '"},
        {"a & b > c", "a & b > c"},
        {"&#65;&#x42;&#0;&#x110000;", "AB\uFFFD\uFFFD"},
        {"&unknown; &lt", "&unknown; &lt"},
        {"1 < 2", "1 < 2"},
        {"<font color='#ff0000>never closed", "<font color='#ff0000>never closed"},
        {"<font", "<font"},
        {"<unknown attr=1>kept</unknown>", "kept"},
        {"<!-- note -->x", "x"},
        {"a\nb\r\nc", "a|b|c"},
        {"tab\there", "tab here"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(textOf(parseMarkup(c.markup)), c.text) << c.markup;
    }
}

TEST(TextMarkup, ColoursInBothLengths) {
    EXPECT_EQ(parseColor("#38f9f7"), (Color4{0x38, 0xf9, 0xf7, 255}));
    EXPECT_EQ(parseColor("#38F9F7cc"), (Color4{0x38, 0xf9, 0xf7, 0xcc}));
    EXPECT_EQ(parseColor("00ff00"), (Color4{0, 255, 0, 255}));
    // Five digits, a letter that is not hexadecimal and empty text give no colour at all, rather
    // than one filled up with zeros.
    EXPECT_FALSE(parseColor("#12345"));
    EXPECT_FALSE(parseColor("#gg0000"));
    EXPECT_FALSE(parseColor(""));
}

TEST(TextMarkup, ParagraphStyleAndTheLineFeedAfterItsOpener) {
    // The same style in three spellings: spaces around the signs, capitals, and a length without
    // its unit must not change the result.
    const char* styles[] = {"text-align:center;margin:3px; padding:3px",
                            "text-align: center ; margin : 3px;padding:3px", "TEXT-ALIGN:CENTER;MARGIN:3PX;PADDING:3"};
    for (const char* style : styles) {
        Document doc = parseMarkup(std::string("<p style=\"") + style + "\">\nabc</p>");
        ASSERT_EQ(doc.paragraphs.size(), 1u) << style;
        EXPECT_EQ(doc.paragraphs[0].align, Align::Center) << style;
        EXPECT_EQ(doc.paragraphs[0].margin, 3) << style;
        EXPECT_EQ(doc.paragraphs[0].padding, 3) << style;
        EXPECT_EQ(textOf(doc), "abc") << style;
    }
    // Only the first line feed belongs to the opener.
    EXPECT_EQ(textOf(parseMarkup("<p>\n\nabc</p>")), "|abc");
}

TEST(TextMarkup, ContainersAreAlwaysBalanced) {
    using K = Span::Kind;
    // A paragraph closes the open one, a cell the open cell, and the end closes everything.
    EXPECT_EQ(kinds(parseMarkup("<p>a<p>b")), (std::vector<K>{K::ParagraphOpen, K::Text, K::ParagraphClose,
                                                              K::ParagraphOpen, K::Text, K::ParagraphClose}));
    // The inner cell has already closed the outer one, so the first closing tag ends the cell with
    // b and the second finds nothing open and is dropped.
    EXPECT_EQ(kinds(parseMarkup("<td>a<td>b</td></td>")),
              (std::vector<K>{K::CellOpen, K::Text, K::CellClose, K::CellOpen, K::Text, K::CellClose}));
    // A paragraph inside a cell does not close the one around that cell. The closing td first ends
    // the paragraph still open within it, then the cell.
    EXPECT_EQ(kinds(parseMarkup("<p><td><p>x</td></p>")),
              (std::vector<K>{K::ParagraphOpen, K::CellOpen, K::ParagraphOpen, K::Text, K::ParagraphClose, K::CellClose,
                              K::ParagraphClose}));
    EXPECT_EQ(kinds(parseMarkup("</td></p></font></button>x")), (std::vector<K>{K::Text}));
}

TEST(TextMarkup, ButtonsCarryTheirAttributes) {
    Document doc = parseMarkup(
        "<button id = \"17\" name = \"onHTMLClickedWrold\" value = \"1\" bgcolor = \"#00000000\">[Bob]:</button>hi");
    ASSERT_EQ(doc.buttons.size(), 1u);
    EXPECT_EQ(doc.buttons[0].id, 17);
    EXPECT_EQ(doc.buttons[0].name, "onHTMLClickedWrold");
    EXPECT_EQ(doc.buttons[0].value, "1");
    EXPECT_EQ(doc.buttons[0].background, (Color4{0, 0, 0, 0}));
    ASSERT_EQ(doc.spans.size(), 2u);
    // The span holds the button's index in the document, 0, not its id of 17; text outside a
    // button has -1.
    EXPECT_EQ(doc.spans[0].button, 0);
    EXPECT_EQ(doc.spans[1].button, -1);
}

TEST(TextMarkup, SourcesOutsideThePackageAreRefused) {
    ExpectWarning refused("not a file of the package");
    Document doc = parseMarkup(
        "<img src=\"/etc/passwd\"/><img src='../secret.png'/><img src=\"Art/../../x.png\"/><img src='Art\\x.png'/>"
        "<ccb src=\"/tmp/a.ccbi\" play=\"auto\" anim=\"anim\"/><img src=\"\"/><img/>");
    EXPECT_TRUE(doc.objects.empty());
    // Seven elements but five warnings: two absolute paths, two that climb with \"..\" and one
    // with a backslash. The empty and the absent source are dropped without a word.
    EXPECT_EQ(loggedWarnings().size(), 5u);

    doc = parseMarkup("<img src=\"Art/UI/UI_star.png\"/><ccb src='Art/UI/face1.ccbi' play='auto' anim='anim'/>");
    ASSERT_EQ(doc.objects.size(), 2u);
    EXPECT_EQ(doc.objects[0].kind, ObjectSpec::Kind::Picture);
    EXPECT_EQ(doc.objects[0].src, "Art/UI/UI_star.png");
    EXPECT_EQ(doc.objects[1].kind, ObjectSpec::Kind::Scene);
    EXPECT_EQ(doc.objects[1].anim, "anim");
    EXPECT_EQ(doc.objects[1].play, "auto");
}

TEST(TextMarkup, DeepNestingDoesNotGrowWithoutBound) {
    std::string markup;
    for (int i = 0; i < 100000; ++i) markup += "<font color='#ff0000'>";
    markup += "x";
    Document doc = parseMarkup(markup);
    // The 100000 elements are never closed and all ask for the same colour, so the list of styles
    // must not gain an entry for each.
    EXPECT_LT(doc.styles.size(), 100u);
    EXPECT_EQ(textOf(doc), "x");
    // Whatever keeps the list short, the text inside still gets the colour of the elements around
    // it.
    EXPECT_EQ(doc.styles[doc.spans.back().style].color, (Color4{255, 0, 0, 255}));
}
