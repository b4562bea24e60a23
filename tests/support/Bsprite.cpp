/*
 * Turns a description of a sprite into the bytes of a ".bsprite" file and stands in for the file
 * layer to serve them. writeBsprite puts out modules, frames, animations and pictures in that
 * order, each section led by its count, with numbers low byte first. Pictures come from encodePng,
 * which writes its numbers high byte first, so the two sets of helpers must not be mixed. A
 * ServedFiles object hooks itself into the shared engine::Files when made and unhooks itself when
 * destroyed.
 */
#include "support/Bsprite.h"

#include <zlib.h>

#include <string_view>

namespace testing_support {
namespace {

void u8(engine::Bytes& out, int value) { out.push_back(uint8_t(value)); }
// Keeps the low 16 bits, so a negative offset is stored in two's complement: -2 becomes fe ff. A
// value above 65535 loses its upper part.
void u16(engine::Bytes& out, int value) {
    u8(out, value & 0xff);
    u8(out, (value >> 8) & 0xff);
}
void u32(engine::Bytes& out, uint32_t value) {
    u16(out, int(value & 0xffff));
    u16(out, int(value >> 16));
}
void bigU32(engine::Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) u8(out, int(value >> shift) & 0xff);
}

// The checksum covers the type and the data but not the length, which is why those two are
// gathered in `body` first.
void chunk(engine::Bytes& png, std::string_view type, const engine::Bytes& data) {
    bigU32(png, uint32_t(data.size()));
    engine::Bytes body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    bigU32(png, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

}  // namespace

engine::Bytes writeBsprite(const Bsprite& file) {
    engine::Bytes out;
    u16(out, int(file.modules.size()));
    for (const auto& m : file.modules) {
        u16(out, m.id);
        u8(out, 0);
        u16(out, 0);
        for (int value : {m.x, m.y, m.width, m.height}) u16(out, value);
    }
    u16(out, int(file.frames.size()));
    for (const auto& f : file.frames) {
        u16(out, f.id);
        u16(out, int(f.placements.size()));
        for (const auto& p : f.placements) {
            for (int value : {p.moduleId, p.x, p.y}) u16(out, value);
            u8(out, 0);
        }
    }
    u16(out, int(file.animations.size()));
    for (const auto& a : file.animations) {
        u16(out, a.id);
        u16(out, int(a.entries.size()));
        for (const auto& e : a.entries) {
            for (int value : {e.frameId, e.time, e.x, e.y}) u16(out, value);
            u8(out, e.flags);
        }
    }
    u16(out, int(file.pictures.size()));
    for (const auto& p : file.pictures) {
        u16(out, p.id);
        u8(out, p.format);
        u32(out, uint32_t(p.bytes.size()));
        out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    }
    return out;
}

// Needs at least width * height pixels, as they are indexed without a check.
engine::Bytes encodePng(int width, int height, const std::vector<uint32_t>& pixels) {
    constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    constexpr int kBitDepth = 8, kRgba = 6;
    engine::Bytes png(std::begin(kSignature), std::end(kSignature));
    engine::Bytes header;
    bigU32(header, uint32_t(width));
    bigU32(header, uint32_t(height));
    for (int value : {kBitDepth, kRgba, 0, 0, 0}) u8(header, value);
    chunk(png, "IHDR", header);

    engine::Bytes rows;  // each row starts with filter type 0 (none)
    for (int y = 0; y < height; ++y) {
        u8(rows, 0);
        // High byte first turns 0xRRGGBBAA into the bytes R, G, B, A, the order PNG expects.
        for (int x = 0; x < width; ++x) bigU32(rows, pixels[size_t(y) * width + x]);
    }
    // compress() takes the room available in `size` and leaves the length used there, so the
    // buffer starts at the worst case and is cut afterwards.
    uLongf size = compressBound(uLong(rows.size()));
    engine::Bytes packed(size);
    compress(packed.data(), &size, rows.data(), uLong(rows.size()));
    packed.resize(size);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

Bsprite squaresFixture(const std::vector<uint32_t>& colours, const std::vector<int>& times, int side) {
    Bsprite file;
    int count = int(colours.size());
    std::vector<uint32_t> pixels(size_t(count) * side * side);
    for (int y = 0; y < side; ++y) {
        // With side 4, x = 9 falls in square 9 / 4 = 2.
        for (int x = 0; x < count * side; ++x) pixels[size_t(y) * count * side + x] = colours[size_t(x / side)];
    }
    BspriteAnimation animation{0x3000, {}};
    for (int k = 0; k < count; ++k) {
        file.modules.push_back({k, k * side, 0, side, side});
        file.frames.push_back({k, {{k}}});
        // Times repeat when there are fewer of them than colours, so the list must not be empty.
        animation.entries.push_back({k, times[size_t(k) % times.size()]});
    }
    file.animations.push_back(animation);
    file.pictures.push_back({0, 0, encodePng(count * side, side, pixels)});
    return file;
}

ServedFiles::ServedFiles() {
    engine::Files::instance().setOverlay([this](std::string_view name) -> std::optional<engine::Bytes> {
        auto found = files_.find(name);
        if (found == files_.end()) return std::nullopt;
        // Counted after the lookup succeeds: asking for a name that is not held leaves no trace.
        ++reads_[found->first];
        return found->second;
    });
}

// The overlay captures `this`, so it must not outlive the object.
ServedFiles::~ServedFiles() { engine::Files::instance().setOverlay(nullptr); }

int ServedFiles::reads(const std::string& name) const {
    auto found = reads_.find(name);
    return found == reads_.end() ? 0 : found->second;
}

}  // namespace testing_support
