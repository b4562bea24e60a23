// The property and gem texts of a piece, over the built package's catalogue and texts.
#include "items/EquipRules.h"
#include "items/EquipText.h"

#include "WorldFixture.h"
#include "ui/UiTools.h"

#include <gtest/gtest.h>

namespace {

constexpr int kBronzeBlade = 9101103;  // level 10, warriors only, slot 1, main value 207

class EquipText : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        const std::string package = testing_support::packageFolder();
        ASSERT_TRUE(c_db_manager::getSingleton().create_a_connection(package + "/Nelvar955.db", "", false));
    }

    static comBuildInfo blade() {
        comBuildInfo piece;
        piece.itemTypeId = kBronzeBlade;
        piece.quality = 5;
        return piece;
    }
    static std::size_t count(const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
};

TEST_F(EquipText, AFullPieceListsEveryPartInOrder) {
    comBuildInfo piece = blade();
    piece.strengthenLevel = 23;
    piece.appraisalLevel = 4;
    piece.extraStats = {5, 0, -3, 8};
    const std::string text = getBasicProperty(piece, 0, "Ember", 2, false, kPosHero);

    const std::vector<std::string> inOrder = {
        "'>LV.10 Bronze Blade</font>",
        "'>[Ember]</font>",
        "&lt;S&gt;",
        "<br/>",
        "Worn by your hero",
        "UI_Crown.png",
        "UI_star.png",
        "Made for the Warrior only",
        "Score 247",
        "Damage 207",
        FormatStr(" +%.1f", static_cast<double>(static_cast<float>(items::strengthenGrowth(207, 23, 5)))),
        FormatStr("Critical+%.1f", static_cast<double>(items::appraisalBonus(1, 5, 10, 23, 4, kBronzeBlade))),
        "Intellect +8",
        "Stamina +5"};
    std::size_t at = 0;
    for (const std::string& part : inOrder) {
        const std::size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << "\"" << part << "\" after position " << at << " in " << text;
        at = found + 1;
    }
    EXPECT_EQ(count(text, "UI_Crown.png"), 2u);
    EXPECT_EQ(count(text, "UI_star.png"), 3u);
    EXPECT_EQ(count(text, "Strength +"), 0u);  // zero and negative stats give no line
    EXPECT_EQ(count(text, "Agility"), 0u);
    EXPECT_NE(text.find("color='#ff7f00'>LV.10"), std::string::npos);  // the header in the quality's colour
}

TEST_F(EquipText, PlainPieceAndTheCareerLine) {
    const comBuildInfo piece = blade();
    const std::string own = getBasicProperty(piece, 0, "", 1, false, kPosBag);
    EXPECT_EQ(own.find("<td"), std::string::npos);  // no marks at strengthen level 0
    EXPECT_EQ(own.find("Made for"), std::string::npos);
    EXPECT_EQ(own.find("Worn by"), std::string::npos);
    EXPECT_EQ(own.find("&lt;"), std::string::npos);
    EXPECT_NE(own.find("Damage 207</font><br/>"), std::string::npos);  // the label alone
    EXPECT_NE(own.find("Score 227"), std::string::npos);               // 207 x 1.1, truncated
    // Always listed, and red all the same, for the tip and the selection rows.
    EXPECT_NE(getBasicProperty(piece, 0, "", 1, true, kPosBag).find("color='#ff0000'>Made for the Warrior only"),
              std::string::npos);

    comBuildInfo ten = blade();
    ten.strengthenLevel = 10;
    const std::string marks = getBasicProperty(ten, 0, "", 1, false, kPosNone);
    EXPECT_EQ(count(marks, "UI_Crown.png"), 1u);
    EXPECT_EQ(count(marks, "UI_star.png"), 0u);
}

// The score is a plain run of pure blue, whatever the piece's quality, and a blue piece's own lines are too.
TEST_F(EquipText, TheScoreAndABluePiecesLinesArePlainRuns) {
    comBuildInfo piece = blade();
    piece.quality = 3;
    piece.extraStats = {4, 0, 0, 0};
    const std::string text = getBasicProperty(piece, 0, "", 1, false, kPosBag);
    EXPECT_NE(text.find("<font face='fontEN14' color='#0000ff'>Score 235</font><br/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<font face='fontEN16' color='#0000ff'>LV.10 Bronze Blade</font>"), std::string::npos);
    EXPECT_EQ(text.find("<button"), std::string::npos);
    EXPECT_EQ(text.find("&nbsp;"), std::string::npos);
}

TEST_F(EquipText, TheMercenarysNameIsText) {
    // A mercenary record whose detail name holds markup: it shows as text, it adds no element.
    server::Reply reply;
    reply.putString("<img src='x.png'/>Brannoc");
    reply.putInt(30001);
    reply.putInt(0);
    for (int i = 0; i < 3; ++i) reply.putInt(0);  // experience, its next level, power
    for (int i = 0; i < 4; ++i) reply.putWord(0);
    reply.putInt(1);    // profession
    reply.putShort(0);  // class
    reply.putString("");
    reply.putInt(0);
    reply.putInt(0);
    reply.putShort(30);  // level
    reply.putString("");
    for (int i = 0; i < 9 + 5 + 1; ++i) reply.putInt(0);  // stats, training, deployed
    for (int i = 0; i < 2; ++i) reply.putInt(0);          // no pieces, no skills
    reply.putInt(0);
    reply.putInt(0);  // VIP, peak level
    reply.putInt(0);
    reply.putInt(0);
    roleMger::getInstance()->getLpData().attr[kAttrMercenary1] = 30001;
    roleMger::getInstance()->onLocalPlData(items_test::replyStream(reply, 1403).get());
    const std::string text = getBasicProperty(blade(), 0, "", 1, false, kPosMercenary1);
    EXPECT_NE(text.find("Worn by </font>"), std::string::npos);
    EXPECT_EQ(text.find("<img"), std::string::npos);
    EXPECT_NE(text.find("&lt;img"), std::string::npos);
    // Another mercenary, without a record: an empty name between the two texts.
    EXPECT_NE(getBasicProperty(blade(), 0, "", 1, false, kPosMercenary4).find("Worn by </font>"), std::string::npos);
}

TEST_F(EquipText, Gems) {
    const unsigned none[4] = {0, 0, 0, 0};
    EXPECT_EQ(getGemProperty(none, 4), "<br/>");
    const unsigned two[4] = {3000105, 0, 3000216, 0};
    EXPECT_EQ(getGemProperty(two, 0), "<br/>");
    const std::string text = getGemProperty(two, 4);
    const std::size_t ruby = text.find("Plain Ruby Damage +50");
    const std::size_t sapphire = text.find(" Life +10");  // no such level in the catalogue: no name, value 10
    ASSERT_NE(ruby, std::string::npos) << text;
    ASSERT_NE(sapphire, std::string::npos) << text;
    EXPECT_LT(ruby, sapphire);
    EXPECT_NE(text.find("Art/ICON/gem_ruby_05.png"), std::string::npos);
    EXPECT_EQ(count(text, "<td"), 2u);
    EXPECT_EQ(text.substr(text.size() - 10), "</td><br/>");
}

TEST_F(EquipText, TheAppraisalBonusNamesItsProperty) {
    std::string name = "kept";
    EXPECT_FLOAT_EQ(calcEquipProperty(3, 5, 10, 0, 4, 0, name), 20.0f);
    EXPECT_EQ(name, "Defence");
    EXPECT_FLOAT_EQ(calcEquipProperty(3, 5, 10, 0, 0, 0, name), 0.0f);
    EXPECT_EQ(name, "Defence");
    name = "kept";
    EXPECT_FLOAT_EQ(calcEquipProperty(12, 5, 10, 0, 4, 0, name), 0.0f);
    EXPECT_EQ(name, "kept");
}

}  // namespace
