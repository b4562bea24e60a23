#pragma once
// Builds ".bsprite" files for tests from a description, with pictures encoded as PNG in memory, and serves them
// to the file layer.
#include "engine/res/Files.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct BspriteModule {
    int id, x, y, width, height;
};
struct BspritePlacement {
    int moduleId, x = 0, y = 0;
};
struct BspriteFrame {
    int id;
    std::vector<BspritePlacement> placements;
};
struct BspriteEntry {
    int frameId, time, x = 0, y = 0, flags = 0;
};
struct BspriteAnimation {
    int id;
    std::vector<BspriteEntry> entries;
};
struct BspritePicture {
    int id, format;
    engine::Bytes bytes;
};
struct Bsprite {
    std::vector<BspriteModule> modules;
    std::vector<BspriteFrame> frames;
    std::vector<BspriteAnimation> animations;
    std::vector<BspritePicture> pictures;
};

engine::Bytes writeBsprite(const Bsprite& file);

// A PNG of width x height pixels, given row by row from the top as 0xRRGGBBAA.
engine::Bytes encodePng(int width, int height, const std::vector<uint32_t>& pixels);

// A strip of squares of `side` pixels, one colour each, left to right; one module and one frame per square, and
// animation 0x3000 showing them in turn for the given times (tenths of a second).
Bsprite squaresFixture(const std::vector<uint32_t>& colours, const std::vector<int>& times, int side = 4);

// Answers the file layer with these files while it lives, counting the reads of each.
class ServedFiles {
public:
    ServedFiles();
    ~ServedFiles();
    ServedFiles(const ServedFiles&) = delete;
    ServedFiles& operator=(const ServedFiles&) = delete;

    void set(const std::string& name, engine::Bytes bytes) { files_[name] = std::move(bytes); }
    int reads(const std::string& name) const;

private:
    std::map<std::string, engine::Bytes, std::less<>> files_;
    std::map<std::string, int, std::less<>> reads_;
};

}  // namespace testing_support
