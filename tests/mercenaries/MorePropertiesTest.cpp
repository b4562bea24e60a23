// The attribute sheet's text: what the primary attributes feed, the profession's extra bonuses, the shares of the
// combat attributes at a level, safe arithmetic for values that no real role has, and the artifact lines.
#include "foundation/StringMgr.h"
#include "mercenaries/MorePropertiesUi.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Sheet : public testing_support::GameFixture {
protected:
    static std::string sheet(const roleData& role, const std::vector<equipItem>& pieces = {}) {
        return MorePropertiesUi::sheetMarkup(role, pieces);
    }
    static std::string green(const std::string& value) {
        return "<font face='fontEN14' color='#00ff00'>" + value + "</font>";
    }
    static roleData role(int level, int value, int profession = 0) {
        roleData r;
        r.name = "Brannoc";
        r.attr[kAttrLevel] = level;
        r.attr[kAttrProfession] = profession;
        for (int i = 13; i <= 30; ++i)
            if (i != kAttrProfession && i != kAttrClass && i != kAttrLevel) r.attr[i] = value;
        return r;
    }
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
};

TEST_F(Sheet, TheSharesOfTheCombatAttributesAtALevel) {
    struct Case {
        int level, value;
        const char *armour, *block, *critical, *criticalEquals;
    };
    for (const Case& c : {Case{10, 100, "18", "15.2672", "20", "10"}, Case{10, 200, "31", "26.3158", "34", "17"},
                          Case{0, 0, "0", "0", "0", "0"}}) {
        const std::string text = sheet(role(c.level, c.value));
        const std::string armourShare = green(c.armour) + green("%");
        EXPECT_NE(text.find(armourShare), std::string::npos) << c.level << "/" << c.value;
        EXPECT_GE(count(text, green(c.block) + green("%")), 2) << c.value;  // block and resistance alike
        EXPECT_NE(text.find(green(c.critical) + green("%")), std::string::npos) << c.value;
        EXPECT_NE(text.find(green(c.criticalEquals) + green("% ")), std::string::npos) << c.value;
        EXPECT_NE(text.find(green("180%")), std::string::npos);
    }
}

TEST_F(Sheet, ThePrimaryAttributesFeedTheirBonusesAndTheMainOneTwoMore) {
    // 101 gives +101 and +60, +101 and +20, +101 and +10; the main attribute adds +55 and +111.
    for (int profession : {0, 1, 2, 3, 4}) {
        const std::string text = sheet(role(10, 101, profession));
        EXPECT_NE(text.find(green("+60 ")), std::string::npos);
        EXPECT_NE(text.find(green("+20 ")), std::string::npos);
        EXPECT_NE(text.find(green("+10 ")), std::string::npos);
        EXPECT_NE(text.find(green("+1010 ")), std::string::npos);
        const int extended = profession >= 1 && profession <= 3 ? 1 : 0;
        EXPECT_EQ(count(text, green("+55 ")), extended) << profession;
        EXPECT_EQ(count(text, green("+111 ")), extended) << profession;
    }
    // Which line is extended: the warrior's strength, the archer's agility, the mage's intellect.
    const auto lineOf = [](const std::string& text, const std::string& what) {
        return count(text.substr(0, text.find(green("+55 "))), "<br/>") ==
               count(text.substr(0, text.find(what)), "<br/>");
    };
    EXPECT_TRUE(lineOf(sheet(role(10, 101, 1)), "Strength"));
    EXPECT_TRUE(lineOf(sheet(role(10, 101, 3)), "Agility"));
    EXPECT_TRUE(lineOf(sheet(role(10, 101, 2)), "Intellect"));
}

TEST_F(Sheet, CaptionsAndFiguresFollowOneAnotherAsTheTextsHaveThem) {
    // The pieces add no blanks of their own: a caption runs straight into its figure, and whatever spacing the
    // words need is in the texts.
    const auto grey = [](const std::string& value) {
        return "<font face='fontEN14' color='#887698'>" + value + "</font>";
    };
    const auto text = [](int id) { return StringMgr::getInstance().getString(id); };
    const std::string sheetText = sheet(role(10, 101, 1));
    // Strength: block and toughness, then the warrior's damage and life.
    EXPECT_NE(sheetText.find(grey("[ " + text(100500)) + green("+101 ") + grey(text(100501)) + green("+60 ") +
                             grey(text(100524)) + green("+55 ") + grey(text(100525)) + green("+111 ") + grey("]")),
              std::string::npos);
    // The critical line ends with its last caption and a plain " ]" that takes the place of its line break.
    EXPECT_NE(sheetText.find(grey(text(100517)) + green("180%") + grey(text(100518)) + " ]<br/>"), std::string::npos);
}

TEST_F(Sheet, ValuesNoRoleHasGiveZeroNotAFault) {
    // A zero denominator on every share line, a root of a negative intellect, and a product past 32 bits.
    roleData odd = role(0, -10);
    const std::string text = sheet(odd);
    EXPECT_NE(text.find(green("0") + green("%")), std::string::npos);
    roleData huge = role(1, 2000000000);
    EXPECT_NE(sheet(huge).find(green("99") + green("%")), std::string::npos);
}

TEST_F(Sheet, ThePlayersNameIsTextAndTheArtifactsHaveALineEach) {
    roleData r = role(10, 5);
    r.name = "<b>Brannoc";
    std::string text = sheet(r);
    EXPECT_EQ(text.find("<b>"), std::string::npos);
    EXPECT_NE(text.find("&lt;b>Brannoc"), std::string::npos);

    // No artifacts: the last section is its title alone, then the end of the paragraph.
    EXPECT_EQ(text.substr(text.size() - 9), "<br/></p>");
    equipItem piece;
    piece.itemTypeId = 1010101;
    piece.data.artifacts = {ArtifactInfo{3, 420, 6}, ArtifactInfo{12, 180, 3}};
    text = sheet(r, {piece});
    EXPECT_EQ(count(text, "color='#ff0000'"), 2);
}

}  // namespace
