/*
 * Turns text recipes of notes into Ogg Vorbis files, with the samples computed from a table of
 * voices. Planning reads the recipes, checks options and tracks, and turns beats into seconds and
 * pitches into frequencies. A recipe that passes is registered in the catalogue and added to the
 * package with a callback. Only that callback does the heavy work: it mixes the notes into one
 * mono buffer, scales it to the wanted volume and encodes it in memory. A looping piece keeps its
 * exact musical length and wraps its tails, while a plain sound grows to let them fade.
 */
#include "Sounds.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace pack {

namespace {

// Every conversion from seconds to samples uses this rate, and half of it, 22050 Hz, is the
// highest frequency a partial may have.
constexpr int kSampleRate = 44100;
constexpr double kVorbisQuality = 0.5;
constexpr double kDefaultVolume = 0.5;  // the peak of the mix: soft, and far from clipping
constexpr double kMaxVolume = 0.9;
constexpr double kMinAttack = 0.004;  // seconds; shorter ramps click
constexpr double kMaxSeconds = 30;

// How one instrument sounds: an envelope and a set of partials (multiples of the note's frequency).
struct Voice {
    const char* name;
    double attack, decay, sustain, release;           // seconds, seconds, level 0..1, seconds
    std::vector<std::pair<double, double>> partials;  // (ratio, amplitude)
    double partialDamping = 0;  // extra decay per second for each partial above the first: higher dies sooner
    double detune = 0;          // a chorus of three copies this far apart, as a share of the frequency
    double vibrato = 0;         // depth as a share of the frequency, at 5 Hz
    bool noise = false;         // filtered noise whose cut-off is the note's frequency
};

// Tracks keep plain pointers into this table, which stay valid because it is a static that is
// built once and never changed. A voice with sustain 0 dies away even while its note is held. The
// noise voice has no partials because the renderer takes another branch for it.
const std::vector<Voice>& voices() {
    static const std::vector<Voice> table = {
        {"sine", 0.01, 0.2, 0.7, 0.12, {{1, 1}, {2, 0.08}}},
        {"bell", 0.004, 0.9, 0.0, 0.25, {{1, 1}, {2.76, 0.35}, {5.4, 0.15}, {8.93, 0.06}}, 2.5},
        {"pluck", 0.004, 0.45, 0.0, 0.12, {{1, 1}, {2, 0.5}, {3, 0.3}, {4, 0.18}, {5, 0.1}}, 4},
        {"pad", 0.25, 0.6, 0.75, 0.6, {{1, 1}, {2, 0.45}, {3, 0.25}, {4, 0.12}, {5, 0.06}}, 0, 0.004, 0.003},
        {"bass", 0.008, 0.35, 0.55, 0.1, {{1, 1}, {2, 0.3}, {3, 0.08}}},
        {"square", 0.006, 0.15, 0.5, 0.08, {{1, 1}, {3, 0.3}, {5, 0.16}, {7, 0.08}}},
        {"noise", 0.003, 0.09, 0.0, 0.06, {}, 0, 0, 0, true},
    };
    return table;
}

const Voice* findVoice(std::string_view name) {
    for (const Voice& voice : voices())
        if (name == voice.name) return &voice;
    return nullptr;
}

bool findVoiceName(std::string_view name) { return findVoice(name) != nullptr; }

struct Note {
    double start = 0, length = 0;     // seconds
    std::vector<double> frequencies;  // empty for a rest
};

// Times are already in seconds here, so the tempo is no longer needed. The end also counts rests,
// including trailing ones, which leave no entry in the notes.
struct Track {
    const Voice* voice = nullptr;
    double gain = 1;
    std::vector<Note> notes;
    double end = 0;  // seconds, where the last note's length ends
};

// Filled while planning and then read by the build callback, which shares ownership of it. The
// place is kept so that an encoding error can still point at the recipe.
struct Sound {
    Place place;
    std::string path;
    bool loop = false;
    double volume = kDefaultVolume;
    std::vector<Track> tracks;
};

// "C5", "F#3", "Bb4": the frequency at equal temperament with A4 = 440 Hz.
bool pitchFrequency(std::string_view token, double& frequency) {
    // Semitones above C, indexed from A. Octave numbers change at C, so A and B are the highest
    // notes of their octave, not the lowest.
    static constexpr int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return false;
    int semitone = kSemitones[token[0] - 'A'];
    std::size_t i = 1;
    // The shift may cross an octave border and still come out right: Cb4 gives semitone -1 and so
    // number 59, the same as B3.
    if (token[i] == '#')
        ++semitone, ++i;
    else if (token[i] == 'b')
        --semitone, ++i;
    long long octave = 0;
    if (!parseInteger(token.substr(i), octave) || octave < 0 || octave > 8) return false;
    // A4 gives 12 * 5 + 9 = 69, hence exactly 440 Hz. C5 gives 12 * 6 + 0 = 72, three semitones
    // higher, about 523.25 Hz.
    const int midi = 12 * static_cast<int>(octave + 1) + semitone;
    frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// Expands "[A B]x3" into "A B A B A B", innermost first. Returns false on an unmatched bracket or a bad count.
bool expandRepeats(std::string& text) {
    while (true) {
        // The first closing bracket and the nearest opening one before it enclose text without
        // brackets. Each pass therefore removes one pair and copies none, so the loop ends. With
        // no closing bracket left, the search for an opening one covers the whole text, and
        // finding one means it is unmatched.
        const auto close = text.find(']');
        const auto open = text.rfind('[', close);
        if (close == std::string::npos) return open == std::string::npos;
        if (open == std::string::npos || close + 1 >= text.size() || text[close + 1] != 'x') return false;
        std::size_t end = close + 2;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        long long count = 0;
        if (!parseInteger(std::string_view(text).substr(close + 2, end - close - 2), count) || count < 1 || count > 256)
            return false;
        const std::string inner = text.substr(open + 1, close - open - 1);
        std::string repeated;
        // The spaces keep the last note of one copy from running into the first of the next, or
        // into the text around the repeat.
        for (long long i = 0; i < count; ++i) repeated += " " + inner + " ";
        text.replace(open, end - open, repeated);
    }
}

// Splits at spaces and tabs and drops empty pieces, so runs of blanks and padding inside expanded
// repeats do no harm.
std::vector<std::string> words(std::string_view text) {
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), '\t', ' ');
    std::vector<std::string> out;
    for (std::string& word : splitList(spaced, ' '))
        if (!word.empty()) out.push_back(std::move(word));
    return out;
}

// Whether a body line opens a track ("pad 0.4: ..." or "bell: ...") rather than continuing the last one.
bool opensTrack(const std::string& line, std::string& head, std::string& notes) {
    const std::vector<std::string> first = words(line);
    if (first.empty()) return false;
    const auto colon = line.find(':');
    if (colon == std::string::npos) return false;
    const std::vector<std::string> before = words(std::string_view(line).substr(0, colon));
    if (before.empty() || before.size() > 2 || !findVoiceName(before[0])) return false;
    head = line.substr(0, colon);
    notes = line.substr(colon + 1);
    return true;
}

// Relies on opensTrack having accepted the head: it has one or two words and the first names a
// voice, so the lookup cannot give null. The notes are taken by value because repeats are expanded
// in place. On failure the track may be half filled, and the caller drops it.
bool parseTrack(const Place& place, const std::string& headText, std::string notes, double beat, Track& track,
                Diagnostics& diag) {
    const std::vector<std::string> head = words(headText);
    track.voice = findVoice(head[0]);
    if (head.size() == 2 && (!parseNumber(head[1], track.gain) || track.gain <= 0 || track.gain > 4)) {
        diag.error(place, "the gain \"{}\" is not a number from 0 to 4", head[1]);
        return false;
    }
    if (!expandRepeats(notes)) {
        diag.error(place, "a repeat is written [notes]xN, N from 1 to 256");
        return false;
    }
    double time = 0;
    for (const std::string& word : words(notes)) {
        if (word == "|") continue;  // marks a bar for the reader
        // Without a colon the length stays at one beat and the substr below takes the whole word.
        // At tempo 120 a beat is 0.5 s, so "C5:2" lasts 1 s.
        const auto mark = word.find(':');
        double beats = 1;
        if (mark != std::string::npos && (!parseNumber(word.substr(mark + 1), beats) || beats <= 0 || beats > 64)) {
            diag.error(place, "bad length in \"{}\"", word);
            return false;
        }
        Note note;
        note.start = time;
        note.length = beats * beat;
        const std::string pitches = word.substr(0, mark);
        // A rest adds no note and only moves the time on. Pitches joined by "+" form a chord, one
        // note with several frequencies that share start and length.
        if (pitches != "R") {
            for (const std::string& pitch : splitList(pitches, '+')) {
                double frequency = 0;
                if (!pitchFrequency(pitch, frequency)) {
                    diag.error(place, "\"{}\" is not a note like C5, F#3 or Bb4 (R is a rest)", pitch);
                    return false;
                }
                note.frequencies.push_back(frequency);
            }
            track.notes.push_back(note);
        }
        time += note.length;
    }
    track.end = time;
    return true;
}

// The envelope at time t of a note held for `held` seconds.
double envelope(const Voice& voice, double t, double held) {
    // The floor applies to the noise voice, whose 0.003 s attack becomes 0.004 s.
    const double attack = std::max(voice.attack, kMinAttack);
    auto level = [&](double at) {
        if (at < attack) {
            const double x = at / attack;
            return x * x * (3 - 2 * x);  // smooth start
        }
        // The factor 3 makes the decay time the point where about 5% of the way down is left (e^-3
        // is 0.05). For the square voice, 0.15 s after the attack, that is 0.5 + 0.5 * 0.05 =
        // 0.525.
        return voice.sustain + (1 - voice.sustain) * std::exp(-(at - attack) / voice.decay * 3);
    };
    if (t < held) return level(t);
    const double x = (t - held) / voice.release;
    if (x >= 1) return 0;
    const double fade = 1 - x;
    // The release starts from the level reached when the note ended, so a note shorter than its
    // attack fades from there without a jump. Halfway through the release a quarter of that level
    // is left.
    return level(held) * fade * fade;  // a quadratic release reaches zero smoothly
}

// Adds one frequency of a note to the mix without clearing what is there, so chords and tracks
// pile up by repeated calls. The sum may exceed 1, since synthesise scales the result afterwards.
// The seed is passed by reference, so successive noise notes get different noise.
void renderNote(const Voice& voice, double frequency, double start, double held, double gain, std::vector<float>& mix,
                bool loop, std::uint32_t& seed) {
    const std::size_t from = static_cast<std::size_t>(std::llround(start * kSampleRate));
    const std::size_t count = static_cast<std::size_t>((held + voice.release) * kSampleRate);
    const std::size_t size = mix.size();
    const double twoPi = 2 * std::numbers::pi;
    const int copies = voice.detune > 0 ? 3 : 1;
    double low = 0;  // the noise filter's state
    // Coefficient of a one-pole low-pass filter: the higher the note, the closer it gets to 1 and
    // the more treble passes. For A4 it is about 0.061. Only the noise branch uses it.
    const double smoothing = 1 - std::exp(-twoPi * frequency / kSampleRate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = envelope(voice, t, held);
        double value = 0;
        if (voice.noise) {
            seed = seed * 1664525u + 1013904223u;
            // Uses the upper 24 bits, as the low bits of such a generator repeat after short
            // periods, and maps them to -1 up to just below 1.
            const double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2 - 1;
            low += smoothing * (white - low);
            value = low * 2.5;
        } else {
            const double wobble = voice.vibrato > 0 ? voice.vibrato * std::sin(twoPi * 5 * t) : 0;
            for (int c = 0; c < copies; ++c) {
                // Three copies get the offsets -1, 0 and 1 times the detune, for the pad factors
                // of 0.996, 1 and 1.004. A single copy gets offset 0.
                const double f = frequency * (1 + wobble + (c - (copies - 1) / 2.0) * voice.detune);
                for (std::size_t k = 0; k < voice.partials.size(); ++k) {
                    const auto [ratio, amplitude] = voice.partials[k];
                    // A partial at or above half the sample rate would fold back as a false lower
                    // tone. The top partial of the bell at C8, about 4186 * 8.93 = 37400 Hz, is
                    // left out for this reason.
                    if (f * ratio >= kSampleRate / 2.0) continue;
                    const double damping = std::exp(-static_cast<double>(k) * voice.partialDamping * t);
                    // The first partial has k = 0 and is never damped here. Adding c to the phase
                    // starts the copies apart, so they do not all rise together.
                    value += amplitude * damping * std::sin(twoPi * f * ratio * t + c);
                }
            }
            // Averaging keeps a voice with three copies about as loud as one with a single copy.
            value /= copies;
        }
        std::size_t at = from + i;
        if (at >= size) {
            if (!loop) break;
            at %= size;  // a looping track's tails ring on into its start, so the seam is seamless
        }
        mix[at] += static_cast<float>(value * env * gain);
    }
}

// A plain sound is made long enough for the release of its last notes. A loop is not, because
// extra samples would put the next round behind the beat; renderNote folds its tails back to the
// start.
std::vector<float> synthesise(const Sound& sound) {
    double length = 0;
    for (const Track& track : sound.tracks) {
        length = std::max(length, track.end);
        if (!sound.loop)
            for (const Note& note : track.notes)
                length = std::max(length, note.start + note.length + track.voice->release);
    }
    std::vector<float> mix(static_cast<std::size_t>(std::llround(length * kSampleRate)), 0.0f);
    // A fixed seed and a fixed order of tracks and notes give the same recipe the same noise on
    // each build.
    std::uint32_t seed = 12345;
    for (const Track& track : sound.tracks)
        for (const Note& note : track.notes)
            for (double frequency : note.frequencies)
                renderNote(*track.voice, frequency, note.start, note.length, track.gain, mix, sound.loop, seed);
    float peak = 0;
    for (float sample : mix) peak = std::max(peak, std::fabs(sample));
    // Scales the loudest sample to the volume: with a peak of 2 and a volume of 0.5, a sample of 1
    // becomes 0.25. Track gains thus matter only relative to each other. A mix of rests alone has
    // peak 0 and stays silent, without a division by zero.
    if (peak > 0)
        for (float& sample : mix) sample = static_cast<float>(sample / peak * sound.volume);
    return mix;
}

// libsndfile writes through these callbacks into a string.
struct MemoryFile {
    std::string bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* data) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(data)->bytes.size()); }
sf_count_t memorySeek(sf_count_t offset, int whence, void* data) {
    auto* file = static_cast<MemoryFile*>(data);
    const sf_count_t base = whence == SEEK_CUR   ? file->position
                            : whence == SEEK_END ? static_cast<sf_count_t>(file->bytes.size())
                                                 : 0;
    // The position may lie beyond the end but never before the start; a later write fills the gap.
    file->position = std::max<sf_count_t>(0, base + offset);
    return file->position;
}
sf_count_t memoryRead(void* out, sf_count_t count, void* data) {
    auto* file = static_cast<MemoryFile*>(data);
    const sf_count_t available = static_cast<sf_count_t>(file->bytes.size()) - file->position;
    // Past the end the available count is negative, which the inner max turns into a read of 0
    // bytes.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, std::max<sf_count_t>(available, 0));
    std::memcpy(out, file->bytes.data() + file->position, static_cast<std::size_t>(n));
    file->position += n;
    return n;
}
sf_count_t memoryWrite(const void* in, sf_count_t count, void* data) {
    auto* file = static_cast<MemoryFile*>(data);
    const auto end = static_cast<std::size_t>(file->position + count);
    // Grows the string only when the write passes its end, so writing over earlier bytes keeps
    // what follows them.
    if (file->bytes.size() < end) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, in, static_cast<std::size_t>(count));
    file->position += count;
    return count;
}
sf_count_t memoryTell(void* data) { return static_cast<MemoryFile*>(data)->position; }

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// Fills the bytes only on success; on failure they stay untouched and the error holds libsndfile's
// message.
bool encodeVorbis(const std::vector<float>& samples, std::string& bytes, std::string& error) {
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    // Must be declared before the sound handle and so outlive it, since closing the handle still
    // writes through the callbacks.
    MemoryFile file;
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    {
        std::unique_ptr<SNDFILE, SndfileCloser> out(sf_open_virtual(&io, SFM_WRITE, &info, &file));
        if (!out) {
            // A failed open leaves no handle to ask, and a null one yields the error of the last
            // open.
            error = sf_strerror(nullptr);
            return false;
        }
        double quality = kVorbisQuality;
        // Has to come before the first samples, because the encoder is set up with this quality
        // when writing begins.
        sf_command(out.get(), SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
        if (sf_writef_float(out.get(), samples.data(), static_cast<sf_count_t>(samples.size())) !=
            static_cast<sf_count_t>(samples.size())) {
            error = sf_strerror(out.get());
            return false;
        }
    }
    // Taken only after the block above has closed the handle: closing flushes the last Ogg pages,
    // and without them the file would be cut short.
    bytes = std::move(file.bytes);
    return true;
}

// Checks the whole recipe before registering its path, so a faulty one reports its error and
// leaves nothing in the catalogue or package. The sound is shared because the build callback uses
// it after this function has returned.
void planSound(const Recipe& recipe, Catalogue& catalogue, Package& package, Diagnostics& diag) {
    auto sound = std::make_shared<Sound>();
    sound->place = recipe.place;
    sound->path = recipe.name;
    sound->loop = recipe.kind == "music";
    Options options(recipe, diag);
    const double tempo = options.number("tempo", 120);
    sound->volume = options.number("volume", kDefaultVolume);
    options.finish();
    if (!sound->path.starts_with("Audio/") || !sound->path.ends_with(".ogg")) {
        diag.error(recipe.place, "a sound is written as its package path, Audio/<folder>/<name>.ogg");
        return;
    }
    if (tempo < 20 || tempo > 1000 || sound->volume <= 0 || sound->volume > kMaxVolume) {
        diag.error(recipe.place, "tempo is 20 to 1000 beats a minute and volume above 0, at most {}", kMaxVolume);
        return;
    }
    if (recipe.body.empty()) {
        diag.error(recipe.place, "a sound needs at least one indented track");
        return;
    }
    struct Lines {
        Place place;
        std::string head, notes;
    };
    // Lines are gathered into whole tracks before parsing, so a repeat may open on one line and
    // close on a later one. Errors in a track point to its first line.
    std::vector<Lines> lines;
    for (const auto& [place, line] : recipe.body) {
        std::string head, notes;
        if (opensTrack(line, head, notes)) {
            lines.push_back({place, head, notes});
        } else if (lines.empty()) {
            diag.error(place,
                       "a track starts with its voice: sine, bell, pluck, pad, bass, square or noise, "
                       "and an optional gain, then a colon");
            return;
        } else {
            lines.back().notes += " " + line;  // a long track goes on over several lines
        }
    }
    for (const Lines& line : lines) {
        Track track;
        // 60 / tempo is the length of a beat in seconds: 0.5 at 120.
        if (!parseTrack(line.place, line.head, line.notes, 60.0 / tempo, track, diag)) return;
        sound->tracks.push_back(std::move(track));
    }
    for (const Track& track : sound->tracks) {
        if (track.end > kMaxSeconds) {
            diag.error(recipe.place, "a sound lasts at most {} seconds", kMaxSeconds);
            return;
        }
        // All tracks wrap at the same sample, so a shorter one would fall silent before the seam.
        // The tolerance absorbs rounding from adding up note lengths. The message turns seconds
        // back into beats: 4 s at tempo 120 are 8 beats.
        if (sound->loop && std::fabs(track.end - sound->tracks.front().end) > 1e-9) {
            diag.error(recipe.place, "the tracks of a loop must be equally long ({:g} and {:g} beats)",
                       sound->tracks.front().end * tempo / 60, track.end * tempo / 60);
            return;
        }
    }
    if (!catalogue.addFile(sound->path, recipe.place, diag)) return;
    package.add({"sounds",
                 recipe.place,
                 {sound->path},
                 Hasher().add(recipe.kind).add(recipe.text).value(),
                 [sound](Diagnostics& buildDiag) {
                     std::vector<Output> out(1);
                     out[0].path = sound->path;
                     std::string error;
                     if (!encodeVorbis(synthesise(*sound), out[0].bytes, error))
                         buildDiag.error(sound->place, "cannot encode: {}", error);
                     return out;
                 },
                 true});
}

}  // namespace

// A recipe with an error does not stop the others, so one run can report problems from several
// recipes and files.
void planSounds(const fs::path& assets, Catalogue& catalogue, Package& package, Diagnostics& diag) {
    for (const SourceFile& file : readSources(assets, "sounds", ".notes", diag)) {
        for (const Recipe& recipe : parseRecipes(file, diag)) {
            if (recipe.kind == "sound" || recipe.kind == "music")
                planSound(recipe, catalogue, package, diag);
            else
                diag.error(recipe.place, "unknown statement \"{}\" (sound or music)", recipe.kind);
        }
    }
}

}  // namespace pack
