// Start-up: the design resolution for the device's shape, the copies into the writable folder, and the application
// object's launch, logo, hand-over, music, back key, background and foreground, played on the built package.
#include "TempFolder.h"
#include "battle/CombatSetData.h"
#include "foundation/ClientCfg.h"
#include "foundation/Database.h"
#include "foundation/LogoScene.h"
#include "foundation/MyHandler.h"
#include "foundation/PlatformCallbacks.h"
#include "foundation/Startup.h"
#include "foundation/StringMgr.h"
#include "net/HttpUrl.h"
#include "shell/ClientUpdata.h"
#include "shell/Login.h"
#include "support/OwnProcess.h"
#include "support/Package.h"
#include "support/PlatformStub.h"
#include "support/Warnings.h"
#include "ui/UiMger.h"

#include "engine/app/Director.h"
#include "engine/audio/Audio.h"
#include "engine/render/SdlBackend.h"
#include "engine/res/Package.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/text/Fonts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using foundation_test::TempFolder;

// ---- the design resolution

struct ShapeCase {
    // Shape means height divided by width here: a frame of 600 by 870 has the shape 870 / 600 =
    // 1.45.
    engine::Size frame;
    float designHeight, offsetHeight;
};

class DesignResolution : public ::testing::TestWithParam<ShapeCase> {};

// From 1.45 up to 850/480 the design takes the frame's shape at a fixed width of 480, and the
// offset is the design height less 850. A frame of 640 by 960 has the shape 1.5, so the height is
// 480 * 1.5 = 720 and the offset 720 - 850 = -130. Outside that range the design stays at 850 with
// no offset.
TEST_P(DesignResolution, FollowsTheShapeOfTheFrameFrom145UpTo850Over480) {
    const ShapeCase& c = GetParam();
    const auto resolution = designResolutionFor(c.frame);
    EXPECT_FLOAT_EQ(resolution.design.width, 480);
    EXPECT_NEAR(resolution.design.height, c.designHeight, 1e-3);
    EXPECT_FLOAT_EQ(resolution.screenOffset.width, 0);
    EXPECT_NEAR(resolution.screenOffset.height, c.offsetHeight, 1e-3);
}

// The rows sit close to both edges of the range: 867/598 is about 1.4498 and still gets the full
// 850, while 870/600 is 1.45 and already follows the frame, so the lower bound is inclusive.
INSTANTIATE_TEST_SUITE_P(Shapes, DesignResolution,
                         ::testing::Values(ShapeCase{{768, 1024}, 850, 0},          // 4/3, a tablet
                                           ShapeCase{{598, 867}, 850, 0},           // just below 1.45
                                           ShapeCase{{600, 870}, 696, -154},        // 1.45 exactly
                                           ShapeCase{{500, 740}, 710.4f, -139.6f},  // 1.48
                                           ShapeCase{{640, 960}, 720, -130},        // 1.5
                                           ShapeCase{{800, 1280}, 768, -82},        // 1.6
                                           ShapeCase{{600, 1000}, 800, -50},        // 5/3
                                           ShapeCase{{480, 850}, 850, 0},           // 1.7708334, the design's own
                                           ShapeCase{{1080, 1920}, 850, 0},         // 16/9
                                           ShapeCase{{1000, 2170}, 850, 0}));       // 2.17

// ---- copies into the writable folder

class CopyFile : public ::testing::Test {
protected:
    // Making the two folders only moves the writable path, so the package root has to be set by
    // hand.
    void SetUp() override { engine::Files::instance().setPackageRoot(package.path()); }
    TempFolder package;  // made first: the writable folder is the one made last
    // Destroyed before `package`, so the writable path steps back to the package folder and then
    // to the one in use before the test.
    TempFolder writable;
};

TEST_F(CopyFile, CopiesWhatIsMissingOrOfAnotherSizeAndKeepsACopyOfTheSameSize) {
    package.write("yuan.ttf", "packaged font");
    package.write("serverCfg2.xml", "<r/>");
    // Both texts are 13 bytes long. An unforced copy goes by size alone, so the older bytes must
    // survive it.
    writable.write("yuan.ttf", "older of size");  // as long as the packaged one
    EXPECT_TRUE(copyFile("yuan.ttf", false));
    EXPECT_EQ(writable.read("yuan.ttf"), "older of size");
    EXPECT_TRUE(copyFile("serverCfg2.xml", false));
    EXPECT_EQ(writable.read("serverCfg2.xml"), "<r/>");
    // 13 bytes against the packaged 4, so even a newer file in the writable folder gives way to
    // the packaged one.
    writable.write("serverCfg2.xml", "<downloaded/>");
    EXPECT_TRUE(copyFile("serverCfg2.xml", false));
    EXPECT_EQ(writable.read("serverCfg2.xml"), "<r/>");
}

TEST_F(CopyFile, AForcedCopyReplacesOtherBytesAndAMissingPackagedFileCopiesNothing) {
    package.write("Nelvar955.db", "game data");
    // Nine bytes, the same as the packaged text: without the force flag this file would be kept.
    writable.write("Nelvar955.db", "old data!");
    EXPECT_TRUE(copyFile("Nelvar955.db", true));
    EXPECT_EQ(writable.read("Nelvar955.db"), "game data");
    // The same bytes are not written again: the file is the one that was there.
    struct stat before {
    }, after{};
    // The inode number tells a file that was left alone from a new one put in its place under the
    // same name.
    ASSERT_EQ(::stat((writable / "Nelvar955.db").c_str(), &before), 0);
    EXPECT_TRUE(copyFile("Nelvar955.db", true));
    ASSERT_EQ(::stat((writable / "Nelvar955.db").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(copyFile("yuanCN.ttf", true));
    EXPECT_FALSE(engine::Files::fileExists(writable / "yuanCN.ttf"));
}

// A zip archive of one member, stored or deflated, as the archivers write it.
std::string zipOf(const std::string& name, const std::string& content, bool deflated) {
    // A stored member holds the content unchanged, so both size fields of the headers are then
    // equal.
    std::string data = content;
    if (deflated) {
        // compressBound gives an upper limit for the output, so the single deflate call with
        // Z_FINISH has room to complete. The string is cut to the real length afterwards.
        data.resize(compressBound(uLong(content.size())));
        z_stream stream{};
        // Negative window bits make raw deflate data, without zlib's own header and checksum,
        // which is the form a zip member holds.
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
        stream.avail_in = uInt(content.size());
        stream.next_out = reinterpret_cast<Bytef*>(data.data());
        stream.avail_out = uInt(data.size());
        deflate(&stream, Z_FINISH);
        data.resize(stream.total_out);
        deflateEnd(&stream);
    }
    // Zip fields are little-endian whatever the host is: 0x04034b50 goes out as the bytes 50 4b 03
    // 04, which begin with "PK".
    auto u16 = [](std::string& out, unsigned v) { out += char(v & 0xff), out += char(v >> 8 & 0xff); };
    auto u32 = [&](std::string& out, unsigned long v) { u16(out, unsigned(v & 0xffff)), u16(out, unsigned(v >> 16)); };
    // The checksum covers the content before compression, so it is the same for a stored and a
    // deflated member.
    const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(content.data()), uInt(content.size()));
    const unsigned method = deflated ? 8 : 0;
    std::string zip;
    // The local header: signature, version needed, flags, method, time and date, followed by
    // checksum, packed size, full size, name length and extra length. Name and data must follow it
    // directly.
    u32(zip, 0x04034b50), u16(zip, 20), u16(zip, 0), u16(zip, method), u16(zip, 0), u16(zip, 0);
    u32(zip, crc), u32(zip, data.size()), u32(zip, content.size()), u16(zip, unsigned(name.size())), u16(zip, 0);
    zip += name + data;
    // The end record needs the directory's offset and length, so the offset is noted before the
    // directory is appended.
    const size_t central = zip.size();
    // The directory entry repeats the local header's values. Its last field is the offset of the
    // local header, which is 0 because the only member starts the archive.
    u32(zip, 0x02014b50), u16(zip, 20), u16(zip, 20), u16(zip, 0), u16(zip, method), u16(zip, 0), u16(zip, 0);
    u32(zip, crc), u32(zip, data.size()), u32(zip, content.size()), u16(zip, unsigned(name.size()));
    u16(zip, 0), u16(zip, 0), u16(zip, 0), u16(zip, 0), u32(zip, 0), u32(zip, 0);
    zip += name;
    const size_t centralSize = zip.size() - central;
    // The end record: one entry on this disk and one in total, then the directory's size and
    // offset and an empty archive comment.
    u32(zip, 0x06054b50), u16(zip, 0), u16(zip, 0), u16(zip, 1), u16(zip, 1), u32(zip, centralSize);
    u32(zip, central), u16(zip, 0);
    return zip;
}

TEST_F(CopyFile, AnEntryIsUnpackedBesideTheCopyAndOnlyIntoTheWritableFolder) {
    for (bool deflated : {false, true}) {
        SCOPED_TRACE(deflated ? "deflated" : "stored");
        package.write("fonts.zip", zipOf("inner.ttf", "the inner font, the inner font", deflated));
        // The unpacked file goes by the member's name in the writable folder, not by the
        // archive's.
        EXPECT_TRUE(copyFile("fonts.zip", true, "inner.ttf"));
        EXPECT_EQ(writable.read("inner.ttf"), "the inner font, the inner font");
        // Without the removal, the deflated round could pass on the file that the stored round
        // left behind.
        std::filesystem::remove(writable / "inner.ttf");
    }
    package.write("climb.zip", zipOf("../outside.ttf", "x", false));
    // A member name that climbs out of the folder makes the whole call fail, unlike a member that
    // is merely absent.
    EXPECT_FALSE(copyFile("climb.zip", true, "../outside.ttf"));
    EXPECT_FALSE(engine::Files::fileExists(writable / "../outside.ttf"));
    // A member that is not there, or an archive that is none, is skipped.
    EXPECT_TRUE(copyFile("fonts.zip", true, "other.ttf"));
    package.write("broken.zip", "PK not really");
    // The result is still true, so a caller can't tell from it whether a member was unpacked.
    EXPECT_TRUE(copyFile("broken.zip", true, "inner.ttf"));
}

// ---- the application object

class GameStart : public ::testing::Test {
protected:
    // At this step 90 ticks make three seconds, which is where the frame counts of the tests below
    // come from.
    static constexpr float kFrame = 1.f / 30;

    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // SDL picks its driver when audio starts, so audio is closed after the variable is set and
        // before a launch opens it again.
        engine::Audio::instance().close();
        ASSERT_TRUE(engine::openPackage(testing_support::packageFolder())) << "the tests read the built package";
        // GameMusic writes into this process-wide object, so it is reloaded before each test, when
        // `writable` is already the writable folder.
        ClientCfg::getInstance().reload();
        net::useKeys({"00112233445566778899AABBCCDDEEFF", "Test1234"});  // the keys of a game server
        engine::SceneReader::clearCache();
        director().reset();
        // 480 by 850 is the design's own shape, so a launch gives no offset unless a test sets
        // another frame size first.
        backend_ = engine::SdlBackend::offscreen(480, 850);
        director().setBackend(backend_.get());
        director().setFrameSize(480, 850);
    }

    // The director is handed plain pointers to the delegate and the backend, so it has to let go
    // of each before the fixture destroys it. The delegate goes first, while the backend is still
    // there.
    void TearDown() override {
        director().setAppDelegate(nullptr);
        app_.reset();
        director().setDesignResolution(480, 850);
        UiMger::getInstance().setScreenOffset({});
        // What the launch opened, and the state it reached: the next test launches from nothing again.
        MyHandler::getInstance()->clear();
        login::getInstance()->close();
        clientUpdata::getInstance()->setCurScene(kSceneNone);
        c_db_manager::getSingleton().destroy_a_connection("game");
        director().reset();
        director().setBackend(nullptr);
        // The overlay captures this fixture, so it must be gone before the fixture is, or a later
        // read would call into a dead object.
        engine::Files::instance().setOverlay(nullptr);
        engine::Audio::instance().close();
        ::unsetenv("SDL_AUDIODRIVER");
    }

    // Makes and launches the application; every sound read from then on is noted, and `replaced` files are read
    // as the test says.
    void launch() {
        app_ = platform_callbacks::createApplication();
        // The overlay is set before the launch, so it also sees the launch's own reads. Returning
        // no value leaves the read to the ordinary files.
        engine::Files::instance().setOverlay([this](std::string_view name) -> std::optional<engine::Bytes> {
            if (name.starts_with("Audio/")) soundsRead.emplace_back(name);
            if (auto found = replaced.find(std::string(name)); found != replaced.end()) return found->second;
            return std::nullopt;
        });
        director().setAppDelegate(app_.get());
        director().launch();
    }

    static engine::Director& director() { return engine::Director::instance(); }
    // Game time moves only through these ticks, so the timing checks don't depend on how fast the
    // machine is.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director().tick(kFrame);
    }
    // Looks only at the direct children of the running scene. Null means there is no running scene
    // or no logo in it.
    static LogoScene* logo() {
        engine::Scene* scene = director().runningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->children())
            if (auto* found = dynamic_cast<LogoScene*>(child.get())) return found;
        return nullptr;
    }
    static float musicVolume() { return engine::Audio::instance().musicVolume(); }
    static float effectVolume() { return engine::Audio::instance().effectVolume(); }
    static eSceneType state() { return clientUpdata::getInstance()->getCurScene(); }

    TempFolder writable;
    testing_support::PlatformStub platform;
    // Kept in the order of reading; GameMusic relies on this when it checks the first entry.
    std::vector<std::string> soundsRead;
    // Keyed by the name as the reader asks for it. Entries for files that the launch reads must be
    // in place before launch().
    std::map<std::string, engine::Bytes> replaced;

private:
    std::unique_ptr<engine::SdlBackend> backend_;
    std::unique_ptr<engine::AppDelegate> app_;
};

// The first launch of a process installs the crash writer (once a process), so this one runs in a process of its own.
TEST_F(GameStart, CopiesItsFilesOpensTheDatabaseAndShowsTheLogoForThreeSeconds) {
    // In this style the child process runs the test binary afresh with this test alone, so SetUp
    // and the launch start from a clean process rather than from a fork of one that has launched
    // before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The parent sees only how the child ends: exit code 0 passes, and the empty pattern accepts
    // whatever the child prints.
    EXPECT_EXIT(
        testing_support::exitWithChecks(
            [&] {
                // The size differs from the packaged font's, so the launch has to replace this
                // file.
                writable.write("yuan.ttf", "an old font of another size");
                launch();
                for (const char* name : {"yuan.ttf", "yuanCN.ttf", "Nelvar955.db", "serverCfg2.xml"}) {
                    EXPECT_EQ(engine::Files::fileSize(writable / name), engine::Files::instance().read(name)->size())
                        << name;
                }
                // The text comes out of the database, so a match shows that the launch opened it
                // as well as copied it.
                EXPECT_EQ(StringMgr::getInstance().getString2(3999), "An idle tale of steel and spells");
                EXPECT_FLOAT_EQ(director().winSize().height, 850);
                EXPECT_DOUBLE_EQ(director().animationInterval(), 1.0 / 30);
                for (const char* alias : {"fontEN16", "fontEN14", "fontCN16", "fontCN14"})
                    EXPECT_TRUE(engine::text::Fonts::instance().hasFont(alias)) << alias;
                EXPECT_TRUE(std::filesystem::is_directory(writable / "log"));

                ASSERT_NE(logo(), nullptr);
                // 89 ticks are about 2.97 s and the two further ones reach 3.03 s. Staying a tick
                // clear on either side keeps float rounding out of the result.
                frames(89);  // just under 3 s
                EXPECT_NE(logo(), nullptr);
                EXPECT_EQ(state(), kSceneNone);
                frames(2);
                EXPECT_EQ(state(), kSceneLogin);
                EXPECT_TRUE(director().isInTransition());  // the login scene fades in over 1.2 s
                // 37 ticks are about 1.23 s, just longer than the fade.
                frames(37);
                EXPECT_FALSE(director().isInTransition());
                EXPECT_EQ(logo(), nullptr);
            },
            writable.path()),
        testing::ExitedWithCode(0), "");
}

TEST_F(GameStart, WithoutALogoAnEmptySceneStillHandsOverAfterThreeSeconds) {
    // Two warnings are due: one that names the unreadable scene file and one from the launch about
    // the logo it could not build.
    testing_support::ExpectWarning unreadable("logoScene");
    testing_support::ExpectWarning asserted("the logo scene could not be built");
    // Three bytes that form no scene file, so the read succeeds and the failure comes from
    // parsing.
    replaced["Art/UI/logoScene.ccbi"] = {'<', 'n', 'o'};
    launch();
    EXPECT_EQ(logo(), nullptr);
    ASSERT_NE(director().runningScene(), nullptr);
    frames(89);
    EXPECT_EQ(state(), kSceneNone);
    frames(2);
    EXPECT_EQ(state(), kSceneLogin);
}

struct MusicCase {
    const char* name;
    // -1 leaves the choice to the stored setting, 1 is on, and other answers such as 0 and 7 are
    // off.
    int musicSwitch;       // the platform's answer
    const char* audio;     // the stored setting, or null for none
    bool logoSound;        // played at launch
    float launchVolume;    // music, while the logo shows
    float handOverVolume;  // music and effects, from the hand-over on
    // A decided platform answer overwrites the setting: 0 turns a stored "1" into "0". An
    // undecided one leaves it as it was, even when there is none.
    const char* stored;    // the setting afterwards, or null for none
};

class GameMusic : public GameStart, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(GameMusic, FollowsThePlatformsSwitchOrElseTheStoredSetting) {
    const MusicCase& c = GetParam();
    platform.musicSwitch = c.musicSwitch;
    // Has to come before launch(), which already chooses the logo sound and the first volume by
    // it.
    if (c.audio) ClientCfg::getInstance().setString("CombatSet", "_Audio", c.audio);
    launch();
    // The logo sound must be the very first sound read, not just one of them.
    EXPECT_EQ(!soundsRead.empty() && soundsRead.front() == "Audio/UISound/logoendef.ogg", c.logoSound);
    EXPECT_FLOAT_EQ(musicVolume(), c.launchVolume);
    frames(91);
    ASSERT_EQ(state(), kSceneLogin);
    EXPECT_FLOAT_EQ(musicVolume(), c.handOverVolume);
    EXPECT_FLOAT_EQ(effectVolume(), c.handOverVolume);
    const std::string stored = ClientCfg::getInstance().getString("CombatSet", "_Audio", "none");
    // "none" is the default passed to getString, so it stands for a setting that was never stored.
    EXPECT_EQ(stored, c.stored ? c.stored : "none");
    // The expected volume is exactly 0 or 1 in each row, so comparing the float with == is sound.
    EXPECT_EQ(CombatSetData::getInstance()->isData(CombatSetData::kAudio), c.handOverVolume == 1);
}

// With no answer and no setting, sound counts as on: half volume under the logo, then full.
INSTANTIATE_TEST_SUITE_P(Switches, GameMusic,
                         ::testing::Values(MusicCase{"UndecidedAndNoSetting", -1, nullptr, true, 0.5f, 1, nullptr},
                                           MusicCase{"UndecidedAndSoundOff", -1, "0", false, 0, 0, "0"},
                                           MusicCase{"UndecidedAndSoundOn", -1, "1", true, 0.5f, 1, "1"},
                                           MusicCase{"PlatformOff", 0, "1", false, 0, 0, "0"},
                                           MusicCase{"PlatformOn", 1, "0", true, 0.5f, 1, "1"},
                                           MusicCase{"PlatformOther", 7, nullptr, false, 0, 0, "0"}),
                         [](const auto& test) { return std::string(test.param.name); });

struct LanguageCase {
    int answer;
    const char* tag;
};

class GameLanguage : public GameStart, public ::testing::WithParamInterface<LanguageCase> {};

// Fonts and texts keep the language separately, so both are checked; a mismatch would have texts
// name faces of the other language.
TEST_P(GameLanguage, TwoIsEnglishAndAnythingElseChinese) {
    platform.language = GetParam().answer;
    launch();
    EXPECT_EQ(engine::text::Fonts::instance().language(), GetParam().tag);
    EXPECT_EQ(StringMgr::getInstance().languageTag(), GetParam().tag);
}

INSTANTIATE_TEST_SUITE_P(Answers, GameLanguage,
                         ::testing::Values(LanguageCase{2, "EN"}, LanguageCase{1, "CN"}, LanguageCase{0, "CN"}));

TEST_F(GameStart, TheBackKeyGoesToThePlatform) {
    launch();
    director().keyBack();
    director().keyBack();
    // take() gives the calls the platform received, in order. Two presses must arrive as two
    // calls.
    EXPECT_EQ(platform.take(), (std::vector<std::string>{"backKeyPressed", "backKeyPressed"}));
}

TEST_F(GameStart, TheBackgroundPausesTheEngineAndTheMusicAndTheForegroundResumesThem) {
    launch();
    frames(91);
    ASSERT_EQ(state(), kSceneLogin);
    // Starts a track of its own, so that there is music to pause and to resume.
    engine::Audio::instance().playMusic("Audio/UISound/verse.ogg", true);
    director().enterBackground();
    EXPECT_TRUE(director().isPaused());
    EXPECT_FALSE(director().isAnimating());
    EXPECT_FALSE(engine::Audio::instance().isMusicPlaying());
    director().enterForeground();
    EXPECT_FALSE(director().isPaused());
    EXPECT_TRUE(director().isAnimating());
    EXPECT_TRUE(engine::Audio::instance().isMusicPlaying());
    EXPECT_FLOAT_EQ(musicVolume(), 1);  // outside the world, the volumes stay as they were
}

TEST_F(GameStart, TheDesignTakesTheFramesShapeAndTheScreensHearTheOffset) {
    // The frame size must be set before the launch, which works out the design from it.
    director().setFrameSize(640, 960);
    launch();
    EXPECT_FLOAT_EQ(director().winSize().height, 720);
    EXPECT_FLOAT_EQ(UiMger::getInstance().screenOffset().height, -130);
    EXPECT_FLOAT_EQ(director().screenOffset().height, -130) << "the scene reader's offset";
    // The design of 480 by 720 has the same 1.5 shape as the frame, so it fills it completely.
    EXPECT_EQ(director().viewport().width, 640) << "no bars";
    EXPECT_EQ(director().viewport().height, 960);
}

TEST_F(GameStart, ATabletShowsTheWholeDesignWithBarsAtItsSides) {
    director().setFrameSize(1000, 1300);  // 1.3
    launch();
    EXPECT_FLOAT_EQ(director().winSize().height, 850);
    EXPECT_FLOAT_EQ(UiMger::getInstance().screenOffset().height, 0);
    // 1.3 is below 1.45, so the design stays 480 by 850. Fitted to the height of 1300 it is about
    // 480 * 1300 / 850 = 734 wide, and the rest of the 1000 is bars.
    EXPECT_LT(director().viewport().width, 1000);
}

}  // namespace
