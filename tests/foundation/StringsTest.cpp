// Texts by id, with the neutral faces named for the language, and the UTF-8/UTF-16 unit counters.
#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "foundation/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

using foundation_test::TempFolder;

namespace {

// Gives each test a small database with the two text tables, opened through the same connection
// manager that StringMgr reads from. Manager and StringMgr are both singletons, so connection and
// caches have to be reset around each test.
class Strings : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = folder / "texts.db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The rows are chosen for the tests: 10001 is in both tables with different texts, 10002
        // names a face that already has its language, and 10003 occurs twice.
        const char* sql =
            "CREATE TABLE string (id INTEGER, context TEXT);"
            "CREATE TABLE uitext (id INTEGER, context TEXT);"
            "INSERT INTO string VALUES (10001, '<font face=\"font14\">Gold</font><font face=\"font16\">!</font>'),"
            " (10002, '<font face=\"fontCN14\">Kept</font>'), (10003, 'first'), (10003, 'second');"
            "INSERT INTO uitext VALUES (10001, 'From the other table');";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ASSERT_TRUE(c_db_manager::getSingleton().create_a_connection(path, "", false));
        // A change of language starts the caches afresh.
        strings().setLanguageTag("");
        // The previous test may have left CN set, and setting it again would be no change; the
        // step through another tag makes it one.
        strings().setLanguageTag("CN");
    }
    // Runs before `folder` is destroyed, so the database is closed before its file is removed.
    void TearDown() override { c_db_manager::getSingleton().destroy_a_connection("texts"); }
    static StringMgr& strings() { return StringMgr::getInstance(); }
    TempFolder folder;
};

TEST_F(Strings, NeutralFacesTakeTheLanguage) {
    EXPECT_EQ(strings().getString(10001), "<font face=\"fontCN14\">Gold</font><font face=\"fontCN16\">!</font>");
    // "fontCN14" does not contain "font14", so a face that already names a language is left alone,
    // under EN as well.
    EXPECT_EQ(strings().getString(10002), "<font face=\"fontCN14\">Kept</font>");
    strings().setLanguageTag("EN");
    // The CN text of this id was cached a moment ago, so the right answer here shows that the
    // change of language dropped it.
    EXPECT_EQ(strings().getString(10001), "<font face=\"fontEN14\">Gold</font><font face=\"fontEN16\">!</font>");
    EXPECT_EQ(strings().getString(10002), "<font face=\"fontCN14\">Kept</font>");
}

TEST_F(Strings, TablesAreSeparateAndLookedUpOnce) {
    EXPECT_EQ(strings().getString(10003), "second") << "the last row wins";
    EXPECT_EQ(strings().getString2(10001), "From the other table");
    EXPECT_EQ(strings().getString(99999), "");
    // 10003 exists only in the other table, and a miss does not fall back to it.
    EXPECT_EQ(strings().getString2(10003), "");

    // Without the database, what was asked before still answers, the empty texts too.
    c_db_manager::getSingleton().destroy_a_connection("texts");
    EXPECT_EQ(strings().getString(10003), "second");
    EXPECT_EQ(strings().getString(99999), "");
    EXPECT_EQ(strings().getString(10002), "") << "never asked for, and no database to ask";
}

TEST(StringReplace, FromTheLeftWithoutOverlaps) {
    EXPECT_EQ(StringMgr::replaceArrStr("aaaa", "aa", "b"), "bb");
    // After the match at 0 the scan goes on behind it: "aa" becomes "a" and the last "a" is
    // copied. Scanning the result again would shrink it to "a".
    EXPECT_EQ(StringMgr::replaceArrStr("aaa", "aa", "a"), "aa");
    // The replacement contains the pattern, so a scan that went back over its own output would
    // never end.
    EXPECT_EQ(StringMgr::replaceArrStr("x font14 y", "font14", "font14x"), "x font14x y");
    EXPECT_EQ(StringMgr::replaceArrStr("", "a", "b"), "");
    // An empty pattern gives an empty result, not the unchanged input.
    EXPECT_EQ(StringMgr::replaceArrStr("abc", "", "b"), "");
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    // Counted in UTF-16 units, not in bytes.
    unsigned capacity;
    std::vector<uint16_t> units;
};

class Utf8Units : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Units, NeverReadPastTheLength) {
    const Utf8Case& c = GetParam();
    // The bytes sit in a buffer of their exact size, so a read past the end is caught by the sanitizer.
    std::vector<char> source(c.bytes.begin(), c.bytes.end());
    // One unit more than the capacity, filled with a marker that shows a write past the end. It
    // also keeps the buffer non-empty when the capacity is 0.
    std::vector<uint16_t> target(c.capacity + 1, 0xBEEF);
    unsigned written = Utf8ToUtf16(source.data(), target.data(), c.capacity, static_cast<unsigned>(source.size()));
    EXPECT_EQ(std::vector<uint16_t>(target.begin(), target.begin() + written), c.units);
    EXPECT_EQ(target[c.capacity], 0xBEEF) << "nothing is written past the capacity";
}

// A broken or four-byte sequence costs one question mark, and decoding goes on at the next
// character: e6 followed by 'A' gives '?' and 'A'. Some literals are split because 'A' and 'b' are
// hex digits and would otherwise be taken into the \x escape before them.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Units,
                         ::testing::Values(Utf8Case{"Ascii", "Gold", 8, {'G', 'o', 'l', 'd'}},
                                           Utf8Case{"TwoAndThreeBytes", "\xc3\xa9\xe6\x97\xa5", 8, {0xE9, 0x65E5}},
                                           Utf8Case{"FourBytesAreOneQuestionMark",
                                                    "a\xf0\x9f\x98\x80"
                                                    "b",
                                                    8,
                                                    {'a', '?', 'b'}},
                                           Utf8Case{"CutAtTheEnd", "a\xe6\x97", 8, {'a', '?'}},
                                           Utf8Case{"CutByAnotherCharacter",
                                                    "\xe6"
                                                    "A",
                                                    8,
                                                    {'?', 'A'}},
                                           Utf8Case{"StrayContinuationByte",
                                                    "\x80"
                                                    "A",
                                                    8,
                                                    {'?', 'A'}},
                                           Utf8Case{"StopsAtTheCapacity", "abcdef", 3, {'a', 'b', 'c'}},
                                           Utf8Case{"NoCapacity", "abc", 0, {}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Utf16Units, EncodeWhatFitsAndCountToTheTerminator) {
    const uint16_t text[] = {'a', 0xE9, 0x65E5, 0xD83D, 0};
    char out[16] = {};
    // 1 + 2 + 3 + 3 bytes. The lone surrogate 0xD83D is encoded like any other three-byte unit, as
    // ed a0 bd, and the last argument 0 means to read up to the terminator.
    EXPECT_EQ(Utf16ToUtf8(text, out, sizeof out, 0), 9u);
    EXPECT_EQ(std::string(out, 9), "a\xc3\xa9\xe6\x97\xa5\xed\xa0\xbd");
    EXPECT_EQ(Utf16ToUtf8(text, out, 4, 0), 3u) << "the three-byte unit does not fit in the last byte";
    // With a count of 2 only 'a' and 0xE9 are read, which makes 1 + 2 bytes.
    EXPECT_EQ(Utf16ToUtf8(text, out, sizeof out, 2), 3u);
    const uint16_t empty[] = {0};
    EXPECT_EQ(Utf16ToUtf8(empty, out, sizeof out, 0), 0u);
    EXPECT_EQ(Utf8ToUtf16("", reinterpret_cast<uint16_t*>(out), 4, 0), 0u);
}

}  // namespace
