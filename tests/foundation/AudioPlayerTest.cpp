// The audio player over the engine's audio, on the package's sounds and SDL's dummy device: which file a name
// plays, when a delayed effect plays, and the one track of music.
#include "foundation/AudioPlayer.h"
#include "support/Package.h"
#include "support/Warnings.h"

#include "engine/audio/Audio.h"
#include "engine/res/Files.h"
#include "engine/res/Package.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Audio::instance().close();  // sounds are decoded again, so every play reads its file
        ASSERT_TRUE(engine::openPackage(testing_support::packageFolder())) << "the tests read the built package";
        engine::Files::instance().setOverlay([this](std::string_view name) -> std::optional<engine::Bytes> {
            read.emplace_back(name);
            return std::nullopt;
        });
        player().stopMusic(true);
    }
    void TearDown() override {
        player().stopMusic(true);
        player().update(3600);  // nothing stays queued for the next test
        engine::Files::instance().setOverlay(nullptr);
        engine::Audio::instance().close();
        ::unsetenv("SDL_AUDIODRIVER");
    }
    static AudioPlayer& player() { return *AudioPlayer::getSigletonPtr(); }
    std::vector<std::string> take() { return std::exchange(read, {}); }

    std::vector<std::string> read;
};

TEST_F(AudioPlayerTest, ANameIsAnOggFileOfTheAudioFolderAndShortNamesPlayNothing) {
    EXPECT_NE(player().playerEffect("UISound/UITAB", -1, false), engine::Audio::kNoEffect);
    EXPECT_EQ(take(), (std::vector<std::string>{"Audio/UISound/UITAB.ogg"}));
    EXPECT_EQ(player().playerEffect("ab", -1, false), -1);
    player().playerMusic("ab", true);
    EXPECT_TRUE(take().empty());
    testing_support::ExpectWarning missing("Audio/abc.ogg");
    EXPECT_EQ(player().playerEffect("abc", -1, false), -1);  // three bytes is a name; this one is no sound
    EXPECT_EQ(take(), (std::vector<std::string>{"Audio/abc.ogg"}));
}

TEST_F(AudioPlayerTest, DelayedEffectsPlayOnceTheirDelayHasRunOutInThatOrder) {
    EXPECT_EQ(player().playerEffect("UISound/UITAB", 0.5f, true), -1);
    EXPECT_EQ(player().playerEffect("UISound/miandan", 0.2f, false), -1);
    EXPECT_EQ(player().playerEffect("UISound/emoef", 0, false), -1);
    EXPECT_TRUE(take().empty());  // a delay of 0 does not play inside the call
    player().update(0.1f);
    EXPECT_EQ(take(), (std::vector<std::string>{"Audio/UISound/emoef.ogg"}));
    player().update(0.1f);  // 0.2 s: the delay has run out but is not below zero yet
    EXPECT_TRUE(take().empty());
    player().update(0.05f);
    EXPECT_EQ(take(), (std::vector<std::string>{"Audio/UISound/miandan.ogg"}));
    player().update(0.3f);
    EXPECT_EQ(take(), (std::vector<std::string>{"Audio/UISound/UITAB.ogg"}));
    player().update(1);
    EXPECT_TRUE(take().empty());
}

TEST_F(AudioPlayerTest, TheMusicAlreadyPlayingGoesOnAndAnotherNameReplacesIt) {
    ASSERT_TRUE(engine::Audio::instance().open());
    player().playerMusic("UISound/verse", true);
    EXPECT_EQ(player().musicName(), "UISound/verse");
    EXPECT_TRUE(engine::Audio::instance().isMusicPlaying());
    player().pauseMusic();
    player().playerMusic("UISound/verse", false);  // not started again: it stays paused
    EXPECT_FALSE(engine::Audio::instance().isMusicPlaying());
    player().resumeMusic();
    EXPECT_TRUE(engine::Audio::instance().isMusicPlaying());
    player().playerMusic("UISound/chrose", true);
    EXPECT_EQ(player().musicName(), "UISound/chrose");
    EXPECT_EQ(take(), (std::vector<std::string>{"Audio/UISound/verse.ogg", "Audio/UISound/chrose.ogg"}));
    player().stopMusic(true);
    EXPECT_EQ(player().musicName(), "");
    EXPECT_FALSE(engine::Audio::instance().isMusicPlaying());
}

TEST_F(AudioPlayerTest, TheVolumesAreTheEnginesAndStopEffectMinusOneStopsThemAll) {
    player().setBackgroundVolume(0.25f);
    player().setEffectVolume(0);
    EXPECT_FLOAT_EQ(engine::Audio::instance().musicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(engine::Audio::instance().effectVolume(), 0);
    player().setEffectVolume(1);
    const int looping = player().playerEffect("UISound/UITAB", -1, true);
    ASSERT_NE(looping, engine::Audio::kNoEffect);
    player().stopEffect(-1);
    player().stopEffect(looping);  // already stopped: nothing happens
}

}  // namespace
