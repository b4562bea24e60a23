#pragma once
// The game's music and sound effects by short relative name ("UISound/UITAB"): one music track at a time, effects
// now or after a delay counted in frame time, and the two volumes, which are the game's only sound switch.
#include <list>
#include <string>

class AudioPlayer {
public:
    static AudioPlayer* getSigletonPtr();
    virtual ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // The music already playing goes on, whatever loop says.
    void playerMusic(const std::string& name, bool loop);
    void stopMusic(bool releaseData);
    void pauseMusic();
    void resumeMusic();
    const std::string& musicName() const { return music_; }

    // A delay of 0 or more queues the effect, which then plays once, on the first tick after which its delay has
    // run out; a negative delay plays it now. The engine's effect id, or -1 (queued, or nothing played).
    int playerEffect(const std::string& name, float delay, bool loop);
    void stopEffect(int id);  // -1 stops every effect

    void setBackgroundVolume(float volume);
    void setEffectVolume(float volume);

    // The driver's per-frame tick: counts the queued effects down.
    void update(float dt);

private:
    AudioPlayer() = default;

    struct DelayedEffect {
        std::string name;
        float remaining;
    };
    std::string music_;
    std::list<DelayedEffect> delayed_;
};
