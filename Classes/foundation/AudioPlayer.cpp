/*
 * Maps short sound names to .ogg files below the audio folder and hands them to the engine. The
 * current music is remembered by name, which is how a repeated request is recognised. Delayed
 * effects wait in a list that only the per-frame update works through, so without that tick they
 * never sound.
 */
#include "foundation/AudioPlayer.h"

#include "engine/audio/Audio.h"
#include "foundation/CFGReader.h"

namespace {

constexpr std::size_t kShortestName = 3;  // shorter names are no sound of the game
constexpr int kEveryEffect = -1;
constexpr int kNothingPlayed = -1;

std::string fileOf(const std::string& name) {
    return CFGReader::instance().get_profile_string("Audio", "SoundEft", "") + name + ".ogg";
}

}  // namespace

AudioPlayer* AudioPlayer::getSigletonPtr() {
    static AudioPlayer player;
    return &player;
}

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::playerMusic(const std::string& name, bool loop) {
    if (name.size() < kShortestName || name == music_) return;
    if (!music_.empty()) stopMusic(true);
    music_ = name;
    engine::Audio::instance().playMusic(fileOf(name), loop);
}

void AudioPlayer::stopMusic(bool releaseData) {
    // Forgetting the name lets the same track be started again; otherwise playerMusic would take
    // it for still playing.
    music_.clear();
    engine::Audio::instance().stopMusic(releaseData);
}

void AudioPlayer::pauseMusic() { engine::Audio::instance().pauseMusic(); }

void AudioPlayer::resumeMusic() { engine::Audio::instance().resumeMusic(); }

int AudioPlayer::playerEffect(const std::string& name, float delay, bool loop) {
    if (name.size() < kShortestName) return kNothingPlayed;
    if (delay >= 0) {
        delayed_.push_back({name, delay});
        return kNothingPlayed;
    }
    return engine::Audio::instance().playEffect(fileOf(name), loop);
}

void AudioPlayer::stopEffect(int id) {
    if (id == kEveryEffect)
        engine::Audio::instance().stopAllEffects();
    else
        engine::Audio::instance().stopEffect(id);
}

void AudioPlayer::setBackgroundVolume(float volume) { engine::Audio::instance().setMusicVolume(volume); }

void AudioPlayer::setEffectVolume(float volume) { engine::Audio::instance().setEffectVolume(volume); }

void AudioPlayer::update(float dt) {
    for (auto effect = delayed_.begin(); effect != delayed_.end();) {
        // With a delay of 0.05 and ticks of 0.02 the remainder runs 0.03, 0.01, -0.01, so the
        // effect sounds on the third tick.
        effect->remaining -= dt;
        if (effect->remaining < 0) {
            engine::Audio::instance().playEffect(fileOf(effect->name), false);
            // erase returns the next entry, so the iterator is advanced only in the other branch.
            effect = delayed_.erase(effect);
        } else {
            ++effect;
        }
    }
}
