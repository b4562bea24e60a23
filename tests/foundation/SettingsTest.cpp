// The settings file: its format, its escapes, sealed passwords and writes that never lose the old file.
#include "foundation/ClientCfg.h"
#include "foundation/TempFolder.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

using foundation_test::TempFolder;
using testing_support::ExpectWarning;

namespace {

using Sections = std::map<std::string, CFGReader2::Section>;

struct ParseCase {
    const char* name;
    const char* text;
    Sections expected;
};

class SettingsParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SettingsParse, ReadsAsTheFormatSays) {
    // Compares the whole map, so an extra section or key fails the case just as a missing one
    // does.
    EXPECT_EQ(CFGReader2::parse(GetParam().text).sections(), GetParam().expected);
}

// In x=1=2 the text from the second equals sign on is dropped. %5B is read as an opening bracket,
// while %ok is no code and stays. The function at the end names each test after its case, so case
// names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsParse,
    ::testing::Values(
        ParseCase{"ValueStopsAtItsFirstEquals", "[a]\nk=v\n[b]\nx=1=2\n", {{"a", {{"k", "v"}}}, {"b", {{"x", "1"}}}}},
        ParseCase{"EmptyValueIsNotReadBack", "[a]\nk=\n", {{"a", {}}}},
        ParseCase{"LaterSectionOfTheSameNameWins", "[a]\nk=1\n[a]\nj=2\n", {{"a", {{"j", "2"}}}}},
        ParseCase{"TwoByteLinesAreSkipped", "[a]\nab\na=b\n", {{"a", {{"a", "b"}}}}},
        ParseCase{"NoTrimming", "[a]\n k = v \r\n", {{"a", {{" k ", " v \r"}}}}},
        ParseCase{"LastOfARepeatedKeyWins", "[a]\nk=1\nk=2\n", {{"a", {{"k", "2"}}}}},
        ParseCase{"HashLineWithEqualsIsAKey", "[a]\n#c=1\nno equals\n", {{"a", {{"#c", "1"}}}}},
        ParseCase{"TextBeforeTheFirstSectionIsSkipped", "stray=1\n[a]\nk=v\n", {{"a", {{"k", "v"}}}}},
        ParseCase{"HeaderWithoutBodyIsSkipped", "[a]\nk=v\n[b]", {{"a", {{"k", "v"}}}}},
        ParseCase{"DoubledBracketsNameTheSectionAfterThem", "[[a]]\nk=v\n", {{"a", {{"k", "v"}}}}},
        ParseCase{"UnknownPercentCodesStay", "[a]\nk=100%ok%5B\n", {{"a", {{"k", "100%ok["}}}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Settings, WritesSectionsAndKeysInByteOrder) {
    TempFolder folder;
    CFGReader2 file;
    file.set_profile_string("z", "a", "1");
    file.set_profile_string("b", "c", "2");
    file.set_profile_string("b", "cc", "3");
    // Byte order puts capitals first, so C (0x43) is written before c (0x63), and c before the
    // longer cc.
    file.set_profile_string("b", "C", "4");
    file.set_profile_string("e", "gone", "5");
    // Removing the only key leaves the section behind, and it is written as a bare [e] line.
    file.remove_profile_string("e", "gone");
    ASSERT_TRUE(file.write(folder / "s.cfg"));
    EXPECT_EQ(folder.read("s.cfg"), "[b]\nC=4\nc=2\ncc=3\n[e]\n[z]\na=1\n");

    struct stat info {};
    ASSERT_EQ(::stat((folder / "s.cfg").c_str(), &info), 0);
    // The mask drops the file-type bits; what remains lets only the owner read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Settings, NastyBytesSurviveARoundTrip) {
    TempFolder folder;
    // Every character with a meaning in the format is used, in a key as well as in a value. The
    // account already contains %25, which must come back as those three characters, so a percent
    // sign has to be escaped itself.
    const std::string zone = "[eu]=west\n100%";
    const std::string account = "a]b[c=d%25\nline two \xe6\x97\xa5";
    CFGReader2 file;
    file.set_profile_string("login", "_User_" + zone, account);
    file.set_profile_string("[odd]", "k", "v");
    ASSERT_TRUE(file.write(folder / "s.cfg"));
    CFGReader2 back(folder / "s.cfg");
    EXPECT_EQ(back.sections(), file.sections());
    EXPECT_EQ(back.get_profile_string("login", "_User_" + zone, "none"), account);
}

class ClientSettings : public ::testing::Test {
protected:
    // The folder member is built before SetUp runs, so the reload reads from the new empty folder
    // and drops what an earlier test left in the singleton.
    void SetUp() override { settings().reload(); }
    void TearDown() override {
        // Leave nothing to be written at exit.
        folder.write("playerClient.cfg", "");
        settings().reload();
    }
    static ClientCfg& settings() { return ClientCfg::getInstance(); }
    TempFolder folder;
};

TEST_F(ClientSettings, NumbersAndDefaults) {
    settings().setString("a", "mixed", "12abc");
    settings().setString("a", "word", "abc");
    settings().setInt64("a", "big", -9000000000LL);
    settings().setDWORD("a", "unsigned", 4000000000UL);
    // A number is read from the leading digits, so 12abc gives 12. The value abc gives 0 and not
    // the default of 7, which is used only when the key is missing.
    EXPECT_EQ(settings().getInt("a", "mixed", 7), 12);
    EXPECT_EQ(settings().getInt("a", "word", 7), 0);
    EXPECT_EQ(settings().getInt("a", "missing", 7), 7);
    // -9000000000 does not fit in 32 bits, and 4000000000 is above the signed 32-bit limit of
    // 2147483647, so a narrower type on the way would change either value.
    EXPECT_EQ(settings().getInt64("a", "big", 0), -9000000000LL);
    EXPECT_EQ(settings().getDWORD("a", "unsigned", 0), 4000000000UL);
    EXPECT_EQ(settings().getString("a", "missing", "fallback"), "fallback");

    ASSERT_TRUE(settings().flush());
    settings().reload();
    EXPECT_EQ(settings().getInt64("a", "big", 0), -9000000000LL);
}

TEST_F(ClientSettings, PasswordsAreSealedWithAKeyOfTheDevice) {
    settings().setString("login", "_User", "guest42");
    settings().setString("login", "_Prase", "hunter2");
    // Stores the same password under a second key, so that two sealed forms of one text can be
    // compared below.
    settings().setString("login", "_Prase_eu", "hunter2");
    settings().setString("login", "_gamePassword", "s3cret=[x]");
    ASSERT_TRUE(settings().flush());

    std::string text = folder.read("playerClient.cfg");
    EXPECT_NE(text.find("_User=guest42"), std::string::npos);
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    CFGReader2 stored = CFGReader2::parse(text);
    std::string sealed = stored.get_profile_string("login", "_Prase", "");
    // Sealed values are lowercase hex, which has no character that the file format would need to
    // escape.
    EXPECT_EQ(sealed.find_first_not_of("0123456789abcdef"), std::string::npos) << sealed;
    EXPECT_NE(sealed, stored.get_profile_string("login", "_Prase_eu", "")) << "every value gets its own nonce";

    struct stat info {};
    ASSERT_EQ(::stat((folder / "playerClient.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Forgets the values in memory, so the passwords below have to be opened from the stored file
    // with the stored key.
    settings().reload();
    EXPECT_EQ(settings().getString("login", "_Prase"), "hunter2");
    EXPECT_EQ(settings().getString("login", "_Prase_eu"), "hunter2");
    EXPECT_EQ(settings().getString("login", "_gamePassword"), "s3cret=[x]");
}

TEST_F(ClientSettings, APasswordThatDoesNotOpenIsNoPassword) {
    settings().setString("login", "_Prase", "hunter2");
    ASSERT_TRUE(settings().flush());
    std::string sealed = CFGReader2(folder / "playerClient.cfg").get_profile_string("login", "_Prase", "");
    // A 0 becomes 1 and any other digit becomes 0, so the value changes whatever digit it ended
    // in, and stays hex of the same length.
    sealed[sealed.size() - 1] = sealed.back() == '0' ? '1' : '0';  // one bit of the tag
    folder.write("playerClient.cfg", "[login]\n_Prase=" + sealed + "\n_Prase_plain=hunter2\n");
    settings().reload();

    ExpectWarning warning("cannot be read");
    // A value that fails its check gives the caller's default, just as a missing key would.
    EXPECT_EQ(settings().getString("login", "_Prase", "none"), "none");
    EXPECT_EQ(settings().getString("login", "_Prase_plain", "none"), "none") << "clear text is not a sealed value";
}

TEST_F(ClientSettings, AnExistingKeyIsNeverReplaced) {
    settings().setString("login", "_Prase", "hunter2");
    // The key file already exists before any flush: storing the first password creates it.
    std::string key = folder.read("playerClient.key");
    ASSERT_EQ(key.size(), stored_secret::kKeySize);
    // After the reload the key has to come from the file again; a new one would make passwords
    // sealed earlier unreadable.
    settings().reload();
    settings().setString("login", "_Prase", "again");
    EXPECT_EQ(folder.read("playerClient.key"), key);

    // A damaged key stays too: passwords are then neither stored nor read.
    folder.write("playerClient.key", "short");
    // The key is looked at afresh after a reload, which is how the damaged file gets noticed.
    settings().reload();
    ExpectWarning damaged("damaged");
    ExpectWarning notRemembered("not remembered");
    settings().setString("login", "_Prase", "hunter2");
    EXPECT_EQ(settings().getString("login", "_Prase", "none"), "none");
    EXPECT_EQ(folder.read("playerClient.key"), "short");
}

TEST_F(ClientSettings, AFailedWriteKeepsTheOldFile) {
    settings().setString("server", "_zone", "old");
    ASSERT_TRUE(settings().flush());
    const std::string old = folder.read("playerClient.cfg");
    settings().setString("server", "_zone", "new");

    {
        // Something that cannot be removed stands where the new file is written first.
        std::filesystem::create_directories(folder / "playerClient.cfg.tmp/x");
        ExpectWarning warning("cannot write");
        EXPECT_FALSE(settings().flush());
        EXPECT_EQ(folder.read("playerClient.cfg"), old);
        // Clears the obstacle, so that the next failure can only come from the size limit.
        std::filesystem::remove_all(folder / "playerClient.cfg.tmp");
    }
    {
        // The disk fills up halfway through the new file.
        struct rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Writing past the size limit raises SIGXFSZ, which ends the process by default. It must
        // be ignored before the limit is set, so that the write fails with an error instead.
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tiny = saved;
        // Only the soft limit is lowered, which is why it can be raised again below. Eight bytes
        // are used up by "[server]" alone, so the write breaks off inside the file.
        tiny.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        // The result is kept and checked only after the limit is lifted, because the limit holds
        // for every file the process writes, test output included.
        bool written = settings().flush();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        ExpectWarning warning("cannot write");
        EXPECT_FALSE(written);
        EXPECT_EQ(folder.read("playerClient.cfg"), old);
        // A failed write also clears away its unfinished temporary file.
        EXPECT_FALSE(std::filesystem::exists(folder / "playerClient.cfg.tmp"));
    }
    // Memory still holds the change, and the next good write saves it.
    EXPECT_TRUE(settings().flush());
    settings().reload();
    EXPECT_EQ(settings().getString("server", "_zone"), "new");
}

}  // namespace
