// The kit's text helpers: typed formatting, font runs, replacing a marker, clipping to a width, JSON fragments,
// splitting, and the game's vocabulary.
#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "support/Package.h"
#include "ui/UiTools.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The arguments keep their C++ types, so a conversion that does not suit its argument falls back
// on that type where printf would read garbage. Got and wanted texts stand side by side, and one
// loop compares them all.
TEST(FormatStr, WritesEachArgumentAsItsOwnType) {
    struct Case {
        std::string got, want;
    };
    // Three rules show in the odd rows. A conversion with no argument left stays as written, so
    // "%d of %d" with only 3 gives "3 of %d". An unknown one such as %y stays too. %n writes
    // nothing but still uses up its argument, so "%n%d" with 1 and 2 gives "2".
    const Case cases[] = {
        {FormatStr("%s has %d coins", "Aldric", 12), "Aldric has 12 coins"},
        {FormatStr("%5.2f|%-4d|%04d|%x|%X|%o|%#x", 3.14159, 7, 42, 255, 255, 8, 255), " 3.14|7   |0042|ff|FF|10|0xff"},
        {FormatStr("%+d|% d|%.3d|%5s|%-5s|%.2s", 5, 5, 7, "ab", "cd", "xyz"), "+5| 5|007|   ab|cd   |xy"},
        {FormatStr("%u %lld %c %g %e", -1, 1LL << 40, 65, 0.5, 12345.678),
         "4294967295 1099511627776 A 0.5 1.234568e+04"},
        {FormatStr("%*d|%-*d|", 5, 42, 3, 1), "   42|1  |"},
        {FormatStr("100%% sure"), "100% sure"},
        // A text from the database may ask for what the caller did not pass.
        {FormatStr("%d of %d", 3), "3 of %d"},
        {FormatStr("%d", "Bob"), "Bob"},
        {FormatStr("%s and %f", 12, 2), "12 and 2.000000"},
        {FormatStr("%n%d", 1, 2), "2"},
        {FormatStr("%y %"), "%y %"},
        {FormatStr("%s", static_cast<const char*>(nullptr)), ""},
        {FormatStr(static_cast<const char*>(nullptr), 1), ""},
        {FormatStr(std::string("%s+%s"), std::string("a"), std::string_view("b")), "a+b"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FormatStr, NeverGrowsPastItsLimit) {
    // The result is cut at the limit, not refused. The limit covers the whole text: a long
    // argument, a huge width and a huge precision all end at exactly kFormatLimit bytes, so a bad
    // number in a database text cannot ask for a gigabyte.
    EXPECT_EQ(FormatStr("%s!", std::string(200000, 'a')).size(), kFormatLimit);
    EXPECT_EQ(FormatStr("%999999999d", 1).size(), kFormatLimit);
    EXPECT_EQ(FormatStr("%.999999999f", 1.0).size(), kFormatLimit);
}

TEST(FontRun, FaceFollowsTheText) {
    // The face name is built from the script of the text and the point size: plain ASCII at 16
    // gives fontEN16, Chinese gives fontCN16. The colour is passed without its "#", which the
    // helper adds.
    EXPECT_EQ(UiTools::getHLStr("abc", 16, "ff0000"), "<font face='fontEN16' color='#ff0000'>abc</font>");
    EXPECT_EQ(UiTools::getHLStr(std::string("铁剑"), 16, "ff0000"),
              "<font face='fontCN16' color='#ff0000'>铁剑</font>");
    EXPECT_EQ(UiTools::getHLStr(1234, 14, "00ff00"), "<font face='fontEN14' color='#00ff00'>1234</font>");
    // This is above INT_MAX, so it checks that unsigned values are not squeezed through int, where
    // they would come out negative.
    EXPECT_EQ(UiTools::getHLStr(4000000000u, 14, "ffffff"), "<font face='fontEN14' color='#ffffff'>4000000000</font>");
    EXPECT_EQ(UiTools::getHLStr(2.5, 14, "ffffff"), "<font face='fontEN14' color='#ffffff'>2.5</font>");
    // Doubles are written with up to six significant digits and without trailing zeros: a third
    // becomes 0.333333, while 2.5 stays 2.5.
    EXPECT_EQ(UiTools::getHLStr(1.0 / 3, 14, "ffffff"), "<font face='fontEN14' color='#ffffff'>0.333333</font>");
    EXPECT_EQ(UiTools::getHLStr(static_cast<const char*>(nullptr), 14, "ffffff"),
              "<font face='fontEN14' color='#ffffff'></font>");
    // Only the first 1024 bytes decide.
    std::string late = std::string(1024, 'a') + "剑";
    // The Chinese character starts at byte 1024, just past the part that is looked at, so the run
    // keeps the EN face. Eighteen characters reach exactly to the end of "fontEN".
    EXPECT_EQ(UiTools::getHLStr(late, 16, "ffffff").substr(0, 18), "<font face='fontEN");
}

TEST(ReplaceStr, OnlyTheFirstMarker) {
    EXPECT_EQ(UiTools::replaceStr("* of *", "*", 3), "3 of *");
    // An empty marker is found at the very start, so the value is put in front of the text.
    EXPECT_EQ(UiTools::replaceStr("Lv", "", 7), "7Lv");
    EXPECT_EQ(UiTools::replaceStr("no marker", "*", 1), "no marker");
    EXPECT_EQ(UiTools::replaceStr("", "*", 1), "");
    EXPECT_EQ(UiTools::replaceStr("x *", "*", 2.5f), "x 2.5");
    EXPECT_EQ(UiTools::replaceStr("x *", "*", "text"), "x text");
    // Markers that contain each other are replaced one after another, each at its first place.
    std::string date = "*-**-*** ****h";
    // Traced: "****" gives "*-**-*** 10h", then "***" gives "*-**-1 10h", "**" gives "*-5-1 10h",
    // and "*" takes the one star that is left.
    for (auto [marker, value] : {std::pair{"****", 10}, {"***", 1}, {"**", 5}, {"*", 2024}})
        date = UiTools::replaceStr(date, marker, value);
    EXPECT_EQ(date, "2024-5-1 10h");
}

TEST(ClipToWidth, TwoLettersTakeTheRoomOfOneCharacter) {
    // The width is counted in Chinese characters, and a letter takes half of one. Room for 4
    // therefore holds eight letters: "abcdefgh" just fits, and ten letters lose their last two.
    EXPECT_EQ(__getStrLen("abcdefgh", 4), "abcdefgh");
    EXPECT_EQ(__getStrLen("abcdefghij", 4), "abcdefgh");
    EXPECT_EQ(__getStrLen("一二三四五", 4), "一二三四");
    EXPECT_EQ(__getStrLen("", 4), "");
    // The emoji comes out as a single "?" instead of its four bytes, and the letter after it is
    // still read correctly.
    EXPECT_EQ(__getStrLen("\xF0\x9F\x98\x80z", 4), "?z") << "a four-byte character is one unit";

    // Filled with x so that the check on out[0] can only pass if the call itself wrote the
    // terminator.
    char out[8] = {'x', 'x'};
    // This overload writes into the caller's buffer and returns the number of bytes written,
    // without counting the terminator.
    EXPECT_EQ(__getStrLen("", out, sizeof out, 4), 0);
    EXPECT_EQ(out[0], '\0') << "empty input still terminates";
    // Three Chinese characters need nine bytes: only whole ones go into eight.
    EXPECT_EQ(__getStrLen("一二三", out, sizeof out, 4), 6);
    // Two characters of three bytes plus the terminator fill seven of the eight bytes. The width
    // limit of 4 would have let the third in, so here it is the buffer that cuts.
    EXPECT_STREQ(out, "一二");
}

TEST(Json, TextsAreEscaped) {
    EXPECT_EQ(__getPuJosnStr(1, "abc", 1, 50), R"({"Type":1,"item":"abc","itemNumber":1,"priceInVirtualCurrency":50})");
    EXPECT_EQ(__getJsonStr("roleName", "say \"hi\"\\\n\x01"), R"("roleName":"say \"hi\"\\\n\u0001")");
    EXPECT_EQ(__getJsonStr("p", 0.1), R"("p":0.1)");
    // Numbers keep six significant digits here as well, so a larger price loses its last digits:
    // 1234567 is written as 1.23457e+06.
    EXPECT_EQ(__getJsonStr("p", 1234567.0), R"("p":1.23457e+06)");
    EXPECT_EQ(__getJsonStr("n", -3), R"("n":-3)");
}

TEST(SplitStr, EmptyPiecesOnlyWhenAsked) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(splitStr("2024-05-01 10:20:30", ' ', true), (Pieces{"2024-05-01", "10:20:30"}));
    // With false, the gap between the two dashes and the end after the last dash both vanish. With
    // true, each of them gives an empty piece, which makes four in all.
    EXPECT_EQ(splitStr("a--b-", '-', false), (Pieces{"a", "b"}));
    EXPECT_EQ(splitStr("a--b-", '-', true), (Pieces{"a", "", "b", ""}));
    EXPECT_EQ(splitStr("", '-', false), Pieces{});
    // When empty pieces are kept, an empty text counts as one empty piece, so the result has size
    // 1 and not 0.
    EXPECT_EQ(splitStr("", '-', true), Pieces{""});
}

TEST(Vocabulary, QualitiesCareersAndGods) {
    EXPECT_EQ(QUALITY_COLOR(1), "ffffff");
    // Values outside the table, such as 0 here and 9 below, fall back to white in both the text
    // and the Color3 form.
    EXPECT_EQ(QUALITY_COLOR(0), "ffffff");
    EXPECT_EQ(QUALITY_COLOR(4), "d460d8");
    EXPECT_EQ(QUALITY_COLOR_C(5), (engine::Color3{255, 127, 0}));
    EXPECT_EQ(QUALITY_COLOR_C(9), (engine::Color3{255, 255, 255}));

    // The rows fit a cycle of four over careers 1 to 12: 7 gives (7 - 1) % 4 + 1 = 3 and 12 gives
    // 4. Anything outside that range gives 0.
    const int careerTypes[][2] = {{0, 0}, {1, 1}, {2, 2}, {5, 1}, {6, 2}, {7, 3}, {12, 4}, {13, 0}, {-1, 0}};
    for (auto [career, type] : careerTypes) EXPECT_EQ(roleCareer2ToType(career), type) << career;
    // Everything below 10 counts as type 1, negative numbers included. 10 to 19 give type 2, and
    // 20 is already outside.
    const int godTypes[][2] = {{-5, 1}, {9, 1}, {10, 2}, {19, 2}, {20, 0}};
    for (auto [god, type] : godTypes) EXPECT_EQ(getGodToType(god), type) << god;
}

// Each text of a fixture database is "#" and its id, so that a test sees which id was asked for.
class Texts : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's file.
        path_ = std::filesystem::temp_directory_path() / ("vodra-ui-texts-" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(path_);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        std::string sql = "CREATE TABLE string (id INTEGER, context TEXT);";
        for (int id = 70001; id <= 70015; ++id)
            sql += "INSERT INTO string VALUES (" + std::to_string(id) + ", '#" + std::to_string(id) + "');";
        for (int id = 100479; id <= 100523; ++id)
            sql += "INSERT INTO string VALUES (" + std::to_string(id) + ", '#" + std::to_string(id) + "');";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // The handle that wrote the fixture is closed before the manager opens the same file for
        // the code under test.
        sqlite3_close(db);
        ASSERT_TRUE(c_db_manager::getSingleton().create_a_connection(path_.string(), "", false));
        forgetCachedTexts();
    }
    void TearDown() override {
        c_db_manager::getSingleton().destroy_a_connection("texts");
        // StringMgr outlives the test, so a "#70001" left in its cache would turn up in later
        // tests that read another database.
        forgetCachedTexts();
        std::filesystem::remove(path_);
    }
    // The tag is moved away and then set to EN, so there is a real change even if it was EN
    // before.
    static void forgetCachedTexts() {
        StringMgr::getInstance().setLanguageTag("");
        StringMgr::getInstance().setLanguageTag("EN");
    }
    std::filesystem::path path_;
};

TEST_F(Texts, SlotsAttributesAndProfessionsByTheirIds) {
    // The ids do not follow the positions: 4 has 100482 but 5 has 100485, and 6 and 7 are crossed.
    // Replacing the table by a base plus the position would give wrong names.
    const std::pair<int, const char*> slots[] = {{1, "#100479"}, {4, "#100482"}, {5, "#100485"}, {6, "#100487"},
                                                 {7, "#100486"}, {8, "#100488"}, {9, "#100484"}, {10, "#100483"},
                                                 {0, ""},        {11, ""}};
    for (auto [position, name] : slots) EXPECT_EQ(getEquipPos(position), name) << position;

    // The ids jump here too, and an attribute without a name, such as 21, gives an empty text.
    const std::pair<int, const char*> attributes[] = {
        {13, "#100499"}, {14, "#100496"}, {16, "#100498"}, {19, "#100508"}, {24, "#100523"},
        {25, "#100500"}, {27, "#100502"}, {30, "#100507"}, {21, ""},        {12, ""}};
    for (auto [attribute, name] : attributes) EXPECT_EQ(gettext(attribute), name) << attribute;

    struct Profession {
        int career, kind;
        const char* name;
    };
    // With kind 0 the career decides, folded into its type first, so career 9 is named like career
    // 1. Otherwise the kind picks the name, and kinds outside the range, 13 and -1, get the name
    // of kind 1.
    const Profession professions[] = {{1, 0, "#70001"},  {2, 0, "#70002"},  {3, 0, "#70003"}, {9, 0, "#70001"},
                                      {2, 1, "#70004"},  {2, 2, "#70006"},  {1, 6, "#70014"}, {1, 7, "#70005"},
                                      {1, 12, "#70015"}, {1, 13, "#70004"}, {1, -1, "#70004"}};
    for (const Profession& p : professions) EXPECT_EQ(getRoleProStr(p.career, p.kind), p.name) << p.career << p.kind;
}

// Every name that the vocabulary hands out is written in the package.
TEST(PackagedTexts, EveryNameIsThere) {
    ASSERT_TRUE(c_db_manager::getSingleton().create_a_connection(testing_support::packageFolder() + "/Nelvar955.db", "",
                                                                 false));
    // Drops texts cached from another database, so that the names below come from the one just
    // connected.
    StringMgr::getInstance().setLanguageTag("");
    StringMgr::getInstance().setLanguageTag("EN");
    for (int position = 1; position <= 10; ++position) EXPECT_NE(getEquipPos(position), "") << position;
    // Attribute 21 is left out because it has no name, as the fixture test above expects.
    for (int attribute : {13, 14, 15, 16, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30})
        EXPECT_NE(gettext(attribute), "") << attribute;
    for (int career = 1; career <= 3; ++career) EXPECT_NE(getRoleProStr(career, 0), "") << career;
    for (int kind = 1; kind <= 12; ++kind) EXPECT_NE(getRoleProStr(1, kind), "") << kind;
    c_db_manager::getSingleton().destroy_a_connection("package");
}

}  // namespace
