// Sounds: a note list decodes to the length its notes give, in tune, soft and without clipping.
#include "PackFixture.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace packtest {
namespace {

// The info must start zeroed, because libsndfile expects a format of 0 when it opens a file for
// reading.
struct Decoded {
    SF_INFO info{};
    std::vector<float> samples;
};

// A file that cannot be opened gives no samples and a frame count of 0.
Decoded decode(const fs::path& path) {
    Decoded out;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &out.info);
    if (!file) return out;
    // A frame holds one sample for each channel, so the buffer needs the product of the two.
    out.samples.resize(static_cast<std::size_t>(out.info.frames * out.info.channels));
    sf_readf_float(file, out.samples.data(), out.info.frames);
    sf_close(file);
    return out;
}

// Upward zero crossings per second between two times: the pitch of a plain tone.
double pitch(const std::vector<float>& samples, double from, double to) {
    int crossings = 0;
    // The times are turned into indexes at a fixed 44100 samples a second, and samples must reach
    // to the end time. The caller checks the file's rate separately.
    const auto first = static_cast<std::size_t>(from * 44100), last = static_cast<std::size_t>(to * 44100);
    for (std::size_t i = first + 1; i < last; ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    // Over 0.6 s a 440 Hz tone gives about 264 crossings. One crossing more or less moves the
    // result by about 1.7 Hz, which is why the test allows 3.
    return crossings / (to - from);
}

// The largest distance from zero on either side; 0 for no samples.
float peak(const std::vector<float>& samples) {
    float most = 0;
    for (float s : samples) most = std::max(most, std::fabs(s));
    return most;
}

class PackSounds : public PackFixture {};

TEST_F(PackSounds, NoteListDecodesWithItsLengthInTuneAndUnclipped) {
    write("sounds/ui/test.notes",
          "# one beat of A4 at 60 beats a minute, then the sine's release of 0.12 s\n"
          "sound Audio/T/tone.ogg tempo=60 volume=0.5\n"
          "  sine: A4\n"
          "# a loop is exactly as long as its tracks: two beats at 120 are one second\n"
          "music Audio/T/loop.ogg tempo=120\n"
          "  pad 0.5: C4+E4+G4:2\n"
          "  pluck:   C5 G5\n");
    const PackRun run = pack();
    ASSERT_EQ(run.code, 0) << run.err;

    const Decoded tone = decode(out() / "Audio/T/tone.ogg");
    EXPECT_EQ(tone.info.samplerate, 44100);
    EXPECT_EQ(tone.info.channels, 1);
    // One beat at tempo 60 lasts 1 s and the release adds 0.12 s, which makes 49392 frames.
    EXPECT_EQ(tone.info.frames, std::lround(1.12 * 44100));
    // The window stays clear of the start of the note and of the release after 1.0 s.
    EXPECT_NEAR(pitch(tone.samples, 0.2, 0.8), 440.0, 3.0);
    EXPECT_NEAR(peak(tone.samples), 0.5, 0.05);
    EXPECT_LT(std::fabs(tone.samples.front()), 0.01f) << "starts from silence";
    EXPECT_LT(std::fabs(tone.samples.back()), 0.01f) << "fades out to silence";

    const Decoded loop = decode(out() / "Audio/T/loop.ogg");
    // The chord of two beats and the two single notes both last 1 s at tempo 120. Unlike the tone,
    // a loop gets no release added, since a tail would delay the repeat.
    EXPECT_EQ(loop.info.frames, 44100);
    EXPECT_LT(peak(loop.samples), 0.99f);
    // The seam: the last sample leads into the first without a jump.
    EXPECT_LT(std::fabs(loop.samples.back() - loop.samples.front()), 0.1f);
}

TEST_F(PackSounds, BadNotesAreRefusedWithTheirLine) {
    // Both faults must come out of a single run, so the packager goes on after the first. Unequal
    // tracks, here one beat against two, are reported at the heading of the loop and not at a
    // track.
    write("sounds/ui/bad.notes",
          "sound Audio/T/a.ogg\n"
          "  bell: C5 H5\n"
          "music Audio/T/b.ogg\n"
          "  sine: C5\n"
          "  bass: C3 C3\n");
    const PackRun run = pack();
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.err.find(place("sounds/ui/bad.notes", 2) + " \"H5\" is not a note"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(place("sounds/ui/bad.notes", 3) + " the tracks of a loop must be equally long"),
              std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace packtest
