#pragma once
// Sound: one music track at a time and any number of short effects, from ".ogg" files of the package read through
// the file layer (so that the resource pack may replace a sound). Without a sound device every call is silent and
// the game plays on. Game thread only.
#include <memory>
#include <string>

namespace engine {

class Audio {
public:
    static constexpr int kNoEffect = -1;

    static Audio& instance();

    // Opens the sound device; later calls answer at once. Every other call opens it on first use, so calling this
    // is needed only to say early, once, that there is no device.
    bool open();
    // Stops everything and lets go of the device and the decoded sounds; the host calls it before it shuts SDL down.
    void close();
    bool hasDevice() const;

    // Music: a packaged file name, for example "Audio/UISound/verse.ogg".
    void playMusic(const std::string& file, bool loop);
    // Keeping the data makes playing the same file again cheap.
    void stopMusic(bool releaseData = true);
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const;  // playing and not paused

    // Effects: decoded once and kept. playEffect gives an id for stopEffect, or kNoEffect when nothing plays.
    int playEffect(const std::string& file, bool loop = false);
    void stopEffect(int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

    // Volumes from 0 (silent) to 1; values outside are clamped. They hold without a device too.
    void setMusicVolume(float volume);
    float musicVolume() const;
    void setEffectVolume(float volume);
    float effectVolume() const;

    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

private:
    Audio();
    ~Audio();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
