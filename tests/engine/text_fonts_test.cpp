/*
 * Checks the font registry and its glyph atlas: alias lookup, language choice, advances,
 * rasterising and the reuse of pages. The fixture gives each test a registry whose default is the
 * Latin face at size 14, and the tests register further aliases and look them up by id. The atlas
 * test needs no font; it feeds a plain block to a very small atlas until the atlas starts again.
 */
#include "text_support.h"

#include "engine/text/Fonts.h"

#include "support/Warnings.h"

#include <gtest/gtest.h>

using namespace engine::text;
using testing_support::ExpectWarning;
using testing_support::loggedWarnings;

namespace {

class TextFonts : public ::testing::Test {
protected:
    void SetUp() override {
        latin = texttest::latinFont();
        cjk = texttest::cjkFont();
        // GTEST_SKIP also returns from SetUp, so the default font is never set from an empty path
        // and the test body does not run.
        if (latin.empty() || cjk.empty()) GTEST_SKIP() << "the Lato and WenQuanYi fonts are not installed";
        fonts.setDefaultFont(latin, 14);
    }

    Fonts fonts;  // a registry of its own, so that the tests leave the shared one alone
    std::string latin, cjk;
};

}  // namespace

TEST_F(TextFonts, AliasesAndTheLanguageTag) {
    FontSpec definition;
    definition.file = cjk;
    definition.size = 16;
    definition.strokeWidth = 2;  // accepted, drawn plain
    ASSERT_TRUE(fonts.createFont("fontCN16", definition));
    EXPECT_TRUE(fonts.hasFont("fontCN16"));
    EXPECT_EQ(fonts.definition(fonts.find("fontCN16")).size, 16);

    EXPECT_EQ(fonts.aliasOf("font"), "fontEN");
    fonts.setLanguage("CN");
    EXPECT_EQ(fonts.aliasOf("font"), "fontCN");
    ExpectWarning unknown("unknown language");
    // CN is in force at this point, so the check below shows that an unknown language falls back
    // to EN instead of keeping the last one.
    fonts.setLanguage("FR");
    EXPECT_EQ(fonts.language(), "EN");
    // Unknown aliases draw in the default font.
    EXPECT_EQ(fonts.find("fontXX99"), fonts.find(kDefaultFont));
    EXPECT_EQ(fonts.find(""), fonts.find(kDefaultFont));
}

TEST_F(TextFonts, AnUnreadableFileIsRefusedAndTheAliasFallsBack) {
    ExpectWarning unreadable("cannot read the font");
    FontSpec definition;
    definition.file = "no/such/font.ttf";
    EXPECT_FALSE(fonts.createFont("fontEN16", definition));
    EXPECT_FALSE(fonts.hasFont("fontEN16"));
    EXPECT_EQ(fonts.find("fontEN16"), fonts.find(kDefaultFont));
    // The refusal itself is the one warning; asking for the missing alias with hasFont and find
    // adds none.
    EXPECT_EQ(loggedWarnings().size(), 1u);
}

TEST_F(TextFonts, AdvancesFollowTheSizeAndBorrowMissingCharacters) {
    FontSpec definition;
    definition.file = latin;
    definition.size = 28;
    ASSERT_TRUE(fonts.createFont("big", definition));
    FontId small = fonts.find(kDefaultFont), big = fonts.find("big");
    EXPECT_GT(fonts.advance(small, U'A'), 5);
    // Size 28 is twice the default 14, and the advance scales with it, without rounding to whole
    // points.
    EXPECT_FLOAT_EQ(fonts.advance(big, U'A'), 2 * fonts.advance(small, U'A'));
    EXPECT_NEAR(fonts.lineMetrics(big).lineHeight, 2 * fonts.lineMetrics(small).lineHeight, 0.01);

    // Lato has no ideographs; once a CJK face is loaded the Latin font borrows from it.
    EXPECT_LT(fonts.advance(small, U'\u4E2D'), 14);
    definition.file = cjk;
    definition.size = 14;
    // Creating the alias is enough: the Latin font's own id now gives a full ideograph of about 14
    // points, so the narrower advance measured before must not stick.
    ASSERT_TRUE(fonts.createFont("fontCN14", definition));
    EXPECT_NEAR(fonts.advance(small, U'\u4E2D'), 14, 0.5);
}

TEST_F(TextFonts, GlyphsAreRasterisedAtThePixelScaleAndCached) {
    FontId font = fonts.find(kDefaultFont);
    const GlyphImage* one = fonts.glyph(font, U'H', 1);
    ASSERT_NE(one, nullptr);
    // Copied by value, so the comparison below does not lean on the first pointer after another
    // glyph is made.
    AtlasRegion atOne = one->region;
    const GlyphImage* two = fonts.glyph(font, U'H', 2);
    ASSERT_NE(two, nullptr);
    // Sizes are whole pixels at both scales, so doubling is only good to a pixel or two.
    EXPECT_NEAR(two->region.height, 2 * atOne.height, 2);
    EXPECT_NEAR(two->top, 2 * fonts.glyph(font, U'H', 1)->top, 2);
    EXPECT_EQ(fonts.glyph(font, U'H', 2), two);  // from the cache
    // A space has no ink and so no image; null is a normal answer that callers have to expect.
    EXPECT_EQ(fonts.glyph(font, U' ', 2), nullptr);

    // An outline of one point grows the image by about a point on each side.
    const GlyphImage* outlined = fonts.glyph(font, U'H', 2, 1);
    ASSERT_NE(outlined, nullptr);
    // One point at scale 2 is 2 pixels, so the width gains 2 + 2 = 4 and the left edge moves out
    // by 2.
    EXPECT_NEAR(outlined->region.width, two->region.width + 4, 2);
    EXPECT_NEAR(outlined->left, two->left - 2, 1);

    // The coverage really is in the atlas.
    const uint8_t* page = fonts.atlas().pixels(two->region.page);
    int inked = 0;
    for (int y = 0; y < two->region.height; ++y) {
        for (int x = 0; x < two->region.width; ++x)
            inked += page[(two->region.y + y) * fonts.atlas().pageSize() + two->region.x + x] > 128;
    }
    // The H has two upright stems, so a filled image averages more than two well covered pixels a
    // row.
    EXPECT_GT(inked, two->region.height * 2);
}

TEST(TextGlyphAtlas, FillsPagesThenStartsAgain) {
    GlyphAtlas atlas(64, 2);
    std::vector<uint8_t> block(20 * 20, 200);
    int generation = atlas.generation();
    std::vector<AtlasRegion> placed;
    // A new generation means the atlas was emptied and earlier regions no longer hold. The add
    // that causes it still succeeds, so the last region belongs to the new generation and the
    // overlap check leaves it out.
    while (atlas.generation() == generation) {
        auto region = atlas.add(20, 20, block.data(), 20);
        ASSERT_TRUE(region);
        placed.push_back(*region);
    }
    // The last block went into a fresh page; the ones before it never overlap.
    EXPECT_EQ(atlas.pageCount(), 1);
    EXPECT_GE(placed.size(), 6u);
    for (size_t i = 0; i + 1 < placed.size() - 1; ++i) {
        for (size_t j = i + 1; j < placed.size() - 1; ++j) {
            bool overlap = placed[i].page == placed[j].page && placed[i].x < placed[j].x + 20 &&
                           placed[j].x < placed[i].x + 20 && placed[i].y < placed[j].y + 20 &&
                           placed[j].y < placed[i].y + 20;
            EXPECT_FALSE(overlap) << i << " " << j;
        }
    }
    // One pixel wider than the page of 64, so it is refused, not cut.
    EXPECT_FALSE(atlas.add(65, 1, block.data(), 65));
    auto rows = atlas.takeChangedRows(0);
    EXPECT_LT(rows.first, rows.last);
    // Taking the changed rows also clears them, so a second call with nothing added in between
    // gives an empty range.
    rows = atlas.takeChangedRows(0);
    EXPECT_EQ(rows.first, rows.last);
    EXPECT_EQ(atlas.pixels(0)[0], 255);  // the solid block survives a new start
}
