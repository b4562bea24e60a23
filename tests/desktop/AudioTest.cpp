// The audio layer: silent without a device, and with one (SDL's dummy device) music, effects and their ids, sounds
// read through the file layer and decoded once, one warning per broken sound.
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/res/Files.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::Audio;
namespace fs = std::filesystem;

constexpr int kRate = 22050;
constexpr float kToneSeconds = 0.2f;
constexpr double kPi = 3.14159265358979323846;

// A short, real Ogg Vorbis tone.
void writeTone(const fs::path& path) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A failed ASSERT leaves only this function, which must return void for it, and SetUp()
    // carries on.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // 22050 samples a second for 0.2 seconds make 4410 samples.
    std::vector<float> samples(size_t(kRate * kToneSeconds));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * float(std::sin(2 * kPi * 440 * double(i) / kRate));
    sf_write_float(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
}

// Gives each test a package folder of its own, with one good and one broken sound, and a count of
// reads by name. The audio layer and the file layer are single instances that outlive a test, so
// what is set on them here has to be undone in TearDown().
class AudioLayer : public ::testing::Test {
protected:
    void SetUp() override {
        package = fs::temp_directory_path() / ("vodra-audio-" + std::to_string(::getpid()));
        fs::create_directories(package / "Audio");
        writeTone(package / "Audio" / "tone.ogg");
        // The file exists, so it fails in decoding and not in the lookup, unlike missing.ogg,
        // which is never written.
        std::ofstream(package / "Audio" / "broken.ogg") << "not a sound at all";
        engine::Files::instance().setPackageRoot(package.string());
        // Counts what the audio layer reads, and lets the package answer.
        engine::Files::instance().setOverlay([this](std::string_view name) -> std::optional<engine::Bytes> {
            ++reads[std::string(name)];
            return std::nullopt;
        });
    }
    void TearDown() override {
        Audio::instance().close();
        // The overlay holds a pointer to this fixture and must be gone before the fixture is.
        engine::Files::instance().setOverlay(nullptr);
        ::unsetenv("SDL_AUDIODRIVER");
        fs::remove_all(package);
    }
    static void useDriver(const char* name) {
        // SDL reads the variable when its audio starts, so a device still open from before would
        // keep the old driver.
        Audio::instance().close();
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    fs::path package;
    std::map<std::string, int> reads;
};

TEST_F(AudioLayer, WithoutADeviceEveryCallIsSilentAndSaysSoOnce) {
    useDriver("no-such-driver");
    std::vector<std::string> infos;
    // The sink writes into the local infos, so the previous one is put back before the test ends.
    auto previous = engine::log::setSink([&](engine::log::Level level, std::string_view line) {
        if (level == engine::log::Level::Info) infos.emplace_back(line);
    });
    Audio& audio = Audio::instance();
    EXPECT_FALSE(audio.open());
    // Asked twice on purpose: the second failure must add no second message to infos.
    EXPECT_FALSE(audio.open());
    audio.playMusic("Audio/tone.ogg", true);
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.playEffect("Audio/tone.ogg"), Audio::kNoEffect);
    audio.stopEffect(1);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.pauseMusic();
    audio.resumeMusic();
    audio.stopMusic();
    audio.setMusicVolume(0.25f);
    // A volume is kept even though there is no device to apply it to.
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.25f);
    engine::log::setSink(std::move(previous));

    EXPECT_EQ(infos, std::vector<std::string>{"no sound device: playing on without sound"});
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_TRUE(reads.empty()) << "nothing is read when nothing can play";
}

TEST_F(AudioLayer, EffectsHaveIdsAndAreDecodedOnce) {
    useDriver("dummy");
    Audio& audio = Audio::instance();
    ASSERT_TRUE(audio.open());
    int first = audio.playEffect("Audio/tone.ogg");
    int second = audio.playEffect("Audio/tone.ogg", /*loop=*/true);
    EXPECT_NE(first, Audio::kNoEffect);
    EXPECT_NE(second, Audio::kNoEffect);
    EXPECT_NE(first, second);
    // Two plays but one read: the second uses the sound decoded for the first.
    EXPECT_EQ(reads["Audio/tone.ogg"], 1);
    audio.stopEffect(second);
    // Callers may pass on the id of a play that failed without checking it.
    audio.stopEffect(Audio::kNoEffect);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();

    // More effects at once than the mixer starts with: it makes room instead of dropping them.
    std::vector<int> ids;
    ids.reserve(40);
    // Looped, because a tone of 0.2 seconds could end and free its place before all 40 have
    // started, and the test would then prove less.
    for (int i = 0; i < 40; ++i) ids.push_back(audio.playEffect("Audio/tone.ogg", true));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), Audio::kNoEffect), 0);
    audio.stopAllEffects();

    // Unloading forgets the decoded sound; the next play reads it again.
    audio.unloadEffect("Audio/tone.ogg");
    EXPECT_NE(audio.playEffect("Audio/tone.ogg"), Audio::kNoEffect);
    EXPECT_EQ(reads["Audio/tone.ogg"], 2);
}

TEST_F(AudioLayer, OneMusicTrackPausesResumesAndStops) {
    useDriver("dummy");
    Audio& audio = Audio::instance();
    // open() isn't called first here: playing music has to open the device by itself.
    audio.playMusic("Audio/tone.ogg", /*loop=*/true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    // Paused music counts as not playing, although it can be resumed.
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic(/*releaseData=*/false);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("Audio/tone.ogg", true);  // kept: not read again
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(reads["Audio/tone.ogg"], 1);
    // The default releases the data, so the next play raises the count of reads from 1 to 2.
    audio.stopMusic();
    audio.playMusic("Audio/tone.ogg", true);
    EXPECT_EQ(reads["Audio/tone.ogg"], 2);
}

TEST_F(AudioLayer, AMissingOrBrokenSoundWarnsOnceAndPlaysNothing) {
    useDriver("dummy");
    testing_support::ExpectWarning missing("Audio/missing.ogg: no such sound");
    testing_support::ExpectWarning broken("Audio/broken.ogg: not a sound that can be decoded");
    Audio& audio = Audio::instance();
    // Three rounds try the broken sound six times, three as an effect and three as music. Both
    // ways share one warning, and with the one for the missing file that makes two in all.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio.playEffect("Audio/missing.ogg"), Audio::kNoEffect);
        EXPECT_EQ(audio.playEffect("Audio/broken.ogg"), Audio::kNoEffect);
        audio.playMusic("Audio/broken.ogg", false);
        EXPECT_FALSE(audio.isMusicPlaying());
    }
    const auto& warnings = testing_support::loggedWarnings();
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& w) { return w.find("Audio/broken.ogg") != std::string::npos; }),
              1);
    EXPECT_EQ(warnings.size(), 2u);
}

// Uses no fixture: the volumes need neither a device nor files.
TEST(AudioVolumes, AreClampedToZeroToOne) {
    Audio& audio = Audio::instance();
    const struct {
        // NaN has its own case because it compares false with every bound, so a plain clamp would
        // let it through. The last case leaves both volumes of the shared instance at 1.
        float given, kept;
    } cases[] = {{0.5f, 0.5f}, {2.f, 1.f}, {-1.f, 0.f}, {std::nanf(""), 0.f}, {0.f, 0.f}, {1.f, 1.f}};
    for (const auto& c : cases) {
        audio.setMusicVolume(c.given);
        audio.setEffectVolume(c.given);
        EXPECT_FLOAT_EQ(audio.musicVolume(), c.kept) << c.given;
        EXPECT_FLOAT_EQ(audio.effectVolume(), c.kept) << c.given;
    }
}

}  // namespace
