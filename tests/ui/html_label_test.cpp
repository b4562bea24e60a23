// The game's label and text field: the markup they write and how the field edits its text.
#include "ui/HtmlLabel.h"

#include "support/GameFixture.h"

#include "engine/action/Action.h"
#include "engine/app/Director.h"
#include "engine/render/Backend.h"
#include "engine/text/RichLabel.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The built package's fonts, registered as at launch.
class Labels : public testing_support::GameFixture {};

TEST_F(Labels, MarkupFollowsTheText) {
    EXPECT_EQ(HtmlLabel::getHtmlString("", {1, 2, 3}, 255, 16, 0), "");
    EXPECT_EQ(HtmlLabel::getHtmlString("a<b>&c\nd", {255, 0, 16}, 128, 14, 2),
              "<p style=\"text-align:right;margin:3px; padding:3px\">\n"
              "<font face=\"fontEN14\" color=\"#ff001080\">a&lt;b>&c<br/>d</font></p>");
    // Any byte from 0x80 to 0xEF picks the Chinese face.
    EXPECT_NE(HtmlLabel::getHtmlString("剑", {}, 255, 16, 1).find("face=\"fontCN16\""), std::string::npos);
    EXPECT_NE(HtmlLabel::getHtmlString("x", {}, 255, 16, 1).find("text-align:center"), std::string::npos);
}

TEST_F(Labels, SizeIsKnownAtOnceAndSameValuesDoNotRebuild) {
    auto label = HtmlLabel::create("Moonsteel Blade", "", 16);
    float width = label->contentSize().width;
    EXPECT_GT(width, 60);
    std::string before = label->markup();
    label->setColor({255, 255, 255});
    label->setFontSize(16);
    EXPECT_EQ(label->markup(), before);
    label->setString("Moonsteel Blade of the North");
    EXPECT_GT(label->contentSize().width, width);
    EXPECT_EQ(label->getString(), "Moonsteel Blade of the North");
}

// The label's opacity is written into its markup and drawn once: a white label at half opacity over the black
// ground is half bright, not a quarter; a fade starts from the opacity the label has.
TEST_F(Labels, TheOpacityReachesTheMarkupAndIsDrawnOnce) {
    auto full = HtmlLabel::create("MMMM", "", 16);
    auto half = HtmlLabel::create("MMMM", "", 16);
    full->setPosition(120, 600);
    half->setPosition(360, 600);
    half->setOpacity(128);
    scene()->addChild(full);
    scene()->addChild(half);
    frames(1);
    EXPECT_NE(half->markup().find("color=\"#ffffff80\""), std::string::npos);
    EXPECT_EQ(half->getOpacity(), 128);
    EXPECT_EQ(half->displayedOpacity(), 255);  // the node itself does not fade the text a second time

    std::vector<uint8_t> rgba;
    ASSERT_TRUE(director().backend()->readPixels(rgba));
    auto brightest = [&](const HtmlLabel& label) {
        engine::Vec2 c = centreOf(label);
        int most = 0;
        for (int y = int(850 - c.y) - 6; y < int(850 - c.y) + 6; ++y) {
            for (int x = int(c.x) - 20; x < int(c.x) + 20; ++x) most = std::max<int>(most, rgba[(y * 480 + x) * 4]);
        }
        return most;
    };
    EXPECT_GT(brightest(*full), 240);
    EXPECT_NEAR(brightest(*half), 128, 12);

    half->runAction(engine::fadeTo(1, 255));
    seconds(0.5f);
    EXPECT_NEAR(half->getOpacity(), 192, 4);
    EXPECT_NE(half->markup().find(fmt::format("#ffffff{:02x}", half->getOpacity())), std::string::npos);
}

// The default spacing stands between the lines of the text shown and of every later one, whatever else changes.
TEST_F(Labels, TheDefaultSpacingStandsBetweenTheLinesOfEveryText) {
    auto plain = HtmlLabel::create("Moonsteel\nBlade\nof the North", "", 16);
    auto spaced = HtmlLabel::create("Moonsteel\nBlade", "", 16);
    const float twoLines = spaced->contentSize().height;
    spaced->setDefaultSpacing(6);
    EXPECT_FLOAT_EQ(spaced->contentSize().height, twoLines + 6);  // one gap
    spaced->setColor({255, 0, 0});
    spaced->setString("Moonsteel\nBlade\nof the North");
    EXPECT_FLOAT_EQ(spaced->contentSize().height, plain->contentSize().height + 2 * 6);
    EXPECT_NE(spaced->markup().find("#ff0000"), std::string::npos);
}

TEST_F(Labels, TextFieldEditsAndSecureMode) {
    auto field = HtmlTextField::textFieldWithPlaceHolder("Name", "", 16);
    EXPECT_EQ(field->markup().find("Name") != std::string::npos, true);
    field->insertText("剑士", 6);
    EXPECT_EQ(field->getCharCount(), 2);
    field->setSecureTextEntry(true);
    EXPECT_NE(field->markup().find("******"), std::string::npos);  // one star per byte
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "剑");
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    EXPECT_NE(field->markup().find("Name"), std::string::npos);
    EXPECT_NE(field->markup().find("#7f7f7f"), std::string::npos);  // the placeholder's colour

    struct Refuse : HtmlTextFieldDelegate {
        bool onTextFieldInsertText(HtmlTextField*, const char*, int) override { return true; }
    } refuse;
    field->setDelegate(&refuse);
    field->insertText("abc", 3);
    EXPECT_EQ(field->getString(), "");
    field->setDelegate(nullptr);
    field->insertText("abc", 3);
    field->insertText("abc", 0);  // the whole text is handed over: length 0 empties it
    EXPECT_EQ(field->getString(), "");
}

TEST_F(Labels, ANewFieldShowsItsPlaceholderInThePlaceholderColour) {
    // Before anything is typed, as a field made in code first appears.
    auto field = HtmlTextField::textFieldWithPlaceHolder("Gift code", "", 16);
    EXPECT_NE(field->markup().find("#7f7f7fff"), std::string::npos);
    auto sized = HtmlTextField::textFieldWithPlaceHolder("Name", {200, 30}, 0, "", 14);
    EXPECT_NE(sized->markup().find("#7f7f7fff"), std::string::npos);
    sized->setColorSpaceHolder({10, 20, 30});
    sized->setPlaceHolder("Other name");
    EXPECT_NE(sized->markup().find("#0a141eff"), std::string::npos);
    sized->insertText("Aldric", 6);
    EXPECT_NE(sized->markup().find("#ffffffff"), std::string::npos);
}

TEST_F(Labels, TypingReachesTheAttachedField) {
    auto field = HtmlTextField::textFieldWithPlaceHolder("", "", 16);
    auto& input = engine::Director::instance().textInput();
    ASSERT_TRUE(field->attachWithIME());
    input.typeCharacters("Al");
    input.typeCharacters("dric");
    input.pressBackspace();
    EXPECT_EQ(field->getString(), "Aldri");
    input.pressEnter();
    EXPECT_EQ(field->getString(), "Aldri\n");
    EXPECT_TRUE(field->detachWithIME());
}

TEST(TypedText, DropsBackspacesAndLineFeedsAndTellsOfEnter) {
    bool enter = true;
    EXPECT_EQ(HtmlTextFieldDelegate::typedText("Al\bdric", 7, enter), "Aldric");
    EXPECT_FALSE(enter);
    EXPECT_EQ(HtmlTextFieldDelegate::typedText("Aldric\n", 7, enter), "Aldric");
    EXPECT_TRUE(enter);
    EXPECT_EQ(HtmlTextFieldDelegate::typedText("Aldric", 3, enter), "Ald") << "only the length handed over";
    EXPECT_EQ(HtmlTextFieldDelegate::typedText(nullptr, 4, enter), "");
    EXPECT_FALSE(enter);
    EXPECT_EQ(HtmlTextFieldDelegate::withoutLast("Aldric", 2), "Aldr");
    EXPECT_EQ(HtmlTextFieldDelegate::withoutLast("Al", 5), "");
    EXPECT_EQ(HtmlTextFieldDelegate::withoutLast("Al", -1), "Al");
}

}  // namespace

namespace {

TEST_F(Labels, AFontDefinitionGivesSizeAlignmentAndColour) {
    FontDefinition look{16, {200, 0}, 2, {232, 193, 112}};
    auto label = HtmlLabel::createWithFontDefinition("Gold", look);
    EXPECT_EQ(label->getFontSize(), 16);
    EXPECT_EQ(label->getHorizontalAlignment(), 2);
    EXPECT_EQ(label->getColor(), (engine::Color3{232, 193, 112}));
    EXPECT_NE(label->markup().find("#e8c170"), std::string::npos);
    EXPECT_EQ(label->getTextDefinition(), nullptr);
    EXPECT_EQ(label->getVerticalAlignment(), 2);
}

}  // namespace
