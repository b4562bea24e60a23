/*
 * Plays one music track and many overlapping effects through SDL_mixer, with all state in one
 * Impl. Playing or preloading opens the device on first use, and a failed attempt is not repeated
 * until close resets it. Effects are decoded whole and cached by file name, while music keeps its
 * file's bytes in memory as it streams. Volumes are stored with or without a device and applied
 * when it opens.
 */
#include "engine/audio/Audio.h"

#include "engine/base/Log.h"
#include "engine/res/Files.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;  // stereo
constexpr int kChunkFrames = 1024;  // about 23 ms of latency
constexpr int kFirstMixChannels = 16;
constexpr int kMostMixChannels = 64;

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

int mixerVolume(float volume) { return int(std::lround(volume * MIX_MAX_VOLUME)); }

// Not a number counts as silence.
float clampVolume(float volume) { return volume >= 0 ? std::min(volume, 1.f) : 0.f; }

}  // namespace

struct Audio::Impl {
    // Set once open has run, whatever the result; the next field says whether it succeeded.
    bool tried = false;
    bool device = false;
    float musicVolume = 1;
    float effectVolume = 1;

    // The music streams from its file's bytes, so they live as long as the track; the track goes first.
    std::string musicFile;
    Bytes musicData;
    // Declared after the bytes because members are destroyed in reverse order.
    MusicPtr music;

    std::map<std::string, ChunkPtr, std::less<>> effects;
    // Indexed by channel number and kept as long as the number of allocated channels; 0 means that
    // no id is recorded.
    std::vector<int> channelIds;  // the effect id that each mixing channel plays last
    int nextId = 1;
    std::set<std::string, std::less<>> unplayable;  // warned about once

    bool open();
    void close();
    // The set also spares later calls from reading a bad file again. It survives close, so a
    // reopened device does not retry those files.
    void warnOnce(const std::string& file, const char* why) {
        if (unplayable.insert(file).second) log::warn("{}: {}", file, why);
    }
    Mix_Chunk* effect(const std::string& file);
    // The order matters: the decoder reads from the bytes, so the track is halted and freed before
    // they are cleared.
    void freeMusic() {
        if (music) Mix_HaltMusic();
        music.reset();
        musicData.clear();
        musicFile.clear();
    }
};

bool Audio::Impl::open() {
    if (tried) return device;
    tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::debug("no audio driver: {}", SDL_GetError());
        log::info("no sound device: playing on without sound");
        return false;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
        log::debug("cannot open the audio device: {}", Mix_GetError());
        log::info("no sound device: playing on without sound");
        // Undoes the step above, so that a failed open leaves the audio subsystem as it was.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Mix_Init returns the decoders that are ready. Lacking this one only logs a warning, and the
    // device still counts as open.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        log::warn("the sound library cannot decode .ogg: {}", Mix_GetError());
    device = true;
    Mix_AllocateChannels(kFirstMixChannels);
    channelIds.assign(kFirstMixChannels, 0);
    // Volumes set before the device opened take effect here; channel -1 stands for all of them.
    Mix_VolumeMusic(mixerVolume(musicVolume));
    Mix_Volume(-1, mixerVolume(effectVolume));
    return true;
}

void Audio::Impl::close() {
    if (device) {
        // Chunks and music are freed while the mixer is still open, since they must not outlive
        // it.
        Mix_HaltChannel(-1);
        freeMusic();
        effects.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    channelIds.clear();
    device = false;
    // Lets the next use try the device again.
    tried = false;
}

// The cache owns the chunk it returns, so the pointer holds only until the effect is unloaded or
// the device closed. Null means that the file is missing or cannot be decoded.
Mix_Chunk* Audio::Impl::effect(const std::string& file) {
    if (auto it = effects.find(file); it != effects.end()) return it->second.get();
    if (unplayable.count(file)) return nullptr;
    std::optional<Bytes> bytes = Files::instance().read(file);
    if (!bytes) {
        warnOnce(file, "no such sound");
        return nullptr;
    }
    // Decoded whole now; the bytes may go.
    ChunkPtr chunk(Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1));
    if (!chunk) {
        warnOnce(file, "not a sound that can be decoded");
        return nullptr;
    }
    return effects.emplace(file, std::move(chunk)).first->second.get();
}

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

Audio::Audio() : impl_(std::make_unique<Impl>()) {}
// After an explicit close this finds no device and makes no SDL calls.
Audio::~Audio() { impl_->close(); }

bool Audio::open() { return impl_->open(); }
void Audio::close() { impl_->close(); }
bool Audio::hasDevice() const { return impl_->device; }

// ---- music

void Audio::playMusic(const std::string& file, bool loop) {
    if (!impl_->open()) return;
    Impl& a = *impl_;
    // A track that is still loaded, as after stopMusic(false), starts again without reading the
    // file.
    if (!a.music || a.musicFile != file) {
        a.freeMusic();
        if (a.unplayable.count(file)) return;
        std::optional<Bytes> bytes = Files::instance().read(file);
        if (!bytes) {
            a.warnOnce(file, "no such sound");
            return;
        }
        // SDL_RWFromConstMem does not copy, so the bytes must be in their lasting place before the
        // stream is made over them.
        a.musicData = std::move(*bytes);
        a.music.reset(Mix_LoadMUS_RW(SDL_RWFromConstMem(a.musicData.data(), int(a.musicData.size())), 1));
        if (!a.music) {
            a.musicData.clear();
            a.warnOnce(file, "not a sound that can be decoded");
            return;
        }
        // Recorded only after a successful load, so the name always belongs to the loaded track.
        a.musicFile = file;
    }
    // Music counts plays, so once is 1; Mix_PlayChannel counts extra repeats, so once is 0 there.
    constexpr int kForever = -1, kOnce = 1;
    if (Mix_PlayMusic(a.music.get(), loop ? kForever : kOnce) != 0) log::warn("{}: {}", file, Mix_GetError());
}

void Audio::stopMusic(bool releaseData) {
    if (!impl_->device) return;
    Mix_HaltMusic();
    if (releaseData) impl_->freeMusic();
}

void Audio::pauseMusic() {
    if (impl_->device) Mix_PauseMusic();
}

void Audio::resumeMusic() {
    if (impl_->device) Mix_ResumeMusic();
}

// The mixer reports paused music as playing, hence the separate test.
bool Audio::isMusicPlaying() const { return impl_->device && Mix_PlayingMusic() && !Mix_PausedMusic(); }

// ---- effects

int Audio::playEffect(const std::string& file, bool loop) {
    if (!impl_->open()) return kNoEffect;
    Impl& a = *impl_;
    Mix_Chunk* chunk = a.effect(file);
    if (!chunk) return kNoEffect;
    constexpr int kAnyChannel = -1, kForever = -1, kOnce = 0;
    int channel = Mix_PlayChannel(kAnyChannel, chunk, loop ? kForever : kOnce);
    // Doubling takes the channels from 16 to 32 to 64; at 64 a further effect is not played.
    if (channel < 0 && int(a.channelIds.size()) < kMostMixChannels) {
        // Every channel is busy: make more, up to a limit past which a new effect would be lost in the noise anyway.
        int channels = std::min(kMostMixChannels, int(a.channelIds.size()) * 2);
        Mix_AllocateChannels(channels);
        a.channelIds.resize(size_t(channels), 0);
        // Set again so that the new channels get the current volume too.
        Mix_Volume(-1, mixerVolume(a.effectVolume));
        channel = Mix_PlayChannel(kAnyChannel, chunk, loop ? kForever : kOnce);
    }
    if (channel < 0 || channel >= int(a.channelIds.size())) return kNoEffect;
    int id = a.nextId;
    // Wraps to 1, which skips 0, the mark of a channel without an id, and the negative kNoEffect.
    a.nextId = a.nextId == INT_MAX ? 1 : a.nextId + 1;
    // Overwrites the id of the channel's earlier effect, so stopping by that old id cannot halt
    // the new one.
    a.channelIds[size_t(channel)] = id;
    return id;
}

void Audio::stopEffect(int id) {
    if (!impl_->device || id == kNoEffect) return;
    for (size_t channel = 0; channel < impl_->channelIds.size(); ++channel) {
        if (impl_->channelIds[channel] != id) continue;
        impl_->channelIds[channel] = 0;
        Mix_HaltChannel(int(channel));
    }
}

void Audio::stopAllEffects() {
    if (!impl_->device) return;
    Mix_HaltChannel(-1);
    // Forgets the ids as well, so that a later stopEffect with one of them matches nothing.
    std::fill(impl_->channelIds.begin(), impl_->channelIds.end(), 0);
}

void Audio::pauseAllEffects() {
    if (impl_->device) Mix_Pause(-1);
}

void Audio::resumeAllEffects() {
    if (impl_->device) Mix_Resume(-1);
}

void Audio::preloadEffect(const std::string& file) {
    if (impl_->open()) impl_->effect(file);
}

// A name that is not cached is ignored. Playing the effect again reads and decodes it anew.
void Audio::unloadEffect(const std::string& file) {
    // Freeing a chunk halts the channels that play it.
    if (auto it = impl_->effects.find(file); it != impl_->effects.end()) impl_->effects.erase(it);
}

// ---- volumes

void Audio::setMusicVolume(float volume) {
    impl_->musicVolume = clampVolume(volume);
    if (impl_->device) Mix_VolumeMusic(mixerVolume(impl_->musicVolume));
}

float Audio::musicVolume() const { return impl_->musicVolume; }

void Audio::setEffectVolume(float volume) {
    impl_->effectVolume = clampVolume(volume);
    if (impl_->device) Mix_Volume(-1, mixerVolume(impl_->effectVolume));
}

float Audio::effectVolume() const { return impl_->effectVolume; }

}  // namespace engine
