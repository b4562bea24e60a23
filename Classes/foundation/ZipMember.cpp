/*
 * Loads a zip archive into memory and returns the bytes of one named member. The way leads from
 * the end record, searched for backwards, to the central directory, whose entries are walked until
 * the name matches, and from there over the local header to the data. Reader's read methods do not
 * check their offsets, so `fits` or an equal size check has to come before them. A failed check
 * ends the search with no result.
 */
#include "foundation/ZipMember.h"

#include <zlib.h>

#include <cstdint>

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
// The comment's length is a 16-bit field, so the end record cannot start further before its latest
// possible place.
constexpr size_t kLongestComment = 0xffff;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint32_t kLargestMember = 64u << 20;  // a member of the game is far smaller
// Negative window bits tell zlib to expect bare deflate data, without a zlib header, as zip
// members hold it.
constexpr int kRawDeflate = -15;

// Little-endian reads that stay inside the archive.
class Reader {
public:
    explicit Reader(const engine::Bytes& bytes) : bytes_(bytes) {}
    // Subtracts instead of adding, so a huge count cannot wrap around. With 100 bytes, 20 bytes at
    // 90 fail because only 10 are left.
    bool fits(size_t at, size_t count) const { return at <= bytes_.size() && count <= bytes_.size() - at; }
    uint16_t u16(size_t at) const { return uint16_t(bytes_[at] | bytes_[at + 1] << 8); }
    uint32_t u32(size_t at) const { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; }
    std::string_view text(size_t at, size_t count) const {
        return {reinterpret_cast<const char*>(bytes_.data()) + at, count};
    }
    const uint8_t* data(size_t at) const { return bytes_.data() + at; }
    size_t size() const { return bytes_.size(); }

private:
    const engine::Bytes& bytes_;
};

std::optional<size_t> findEnd(const Reader& zip) {
    if (zip.size() < kEndSize) return std::nullopt;
    const size_t last = zip.size() - kEndSize;
    const size_t first = last > kLongestComment ? last - kLongestComment : 0;
    // Tries `last` first and `first` last, both included. The comparison sees `at` before it is
    // lowered, so the loop also ends when `first` is 0.
    for (size_t at = last + 1; at-- > first;) {
        if (zip.u32(at) == kEndSignature) return at;
    }
    return std::nullopt;
}

std::optional<engine::Bytes> inflateRaw(const uint8_t* data, size_t size, uint32_t expected) {
    engine::Bytes out(expected);
    z_stream stream{};
    if (inflateInit2(&stream, kRawDeflate) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<uint8_t*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // Input and output are complete, so one call with Z_FINISH must reach the end of the stream. A
    // member shorter or longer than announced is refused.
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.total_out == expected;
    inflateEnd(&stream);
    if (!whole) return std::nullopt;
    return out;
}

}  // namespace

std::optional<engine::Bytes> readZipMember(const std::string& archivePath, std::string_view member) {
    const std::optional<engine::Bytes> bytes = engine::Files::readFile(archivePath);
    if (!bytes) return std::nullopt;
    const Reader zip(*bytes);
    const std::optional<size_t> end = findEnd(zip);
    if (!end) return std::nullopt;
    const size_t count = zip.u16(*end + 10);
    size_t at = zip.u32(*end + 16);
    for (size_t i = 0; i < count; ++i) {
        // The signature is tested for every entry, which catches a wrong offset or count.
        if (!zip.fits(at, kCentralSize) || zip.u32(at) != kCentralSignature) return std::nullopt;
        const uint16_t method = zip.u16(at + 10);
        const uint32_t packed = zip.u32(at + 20), size = zip.u32(at + 24);
        const size_t nameLength = zip.u16(at + 28), extra = zip.u16(at + 30), comment = zip.u16(at + 32);
        const size_t local = zip.u32(at + 42);
        if (!zip.fits(at + kCentralSize, nameLength)) return std::nullopt;
        if (zip.text(at + kCentralSize, nameLength) == member) {
            // The size is limited before inflateRaw allocates a buffer of that size.
            if (size > kLargestMember || !zip.fits(local, kLocalSize) || zip.u32(local) != kLocalSignature)
                return std::nullopt;
            // The lengths come from the local header, whose extra field may differ from the
            // directory's. An 8-letter name without extra puts the data 30 + 8 = 38 bytes after
            // `local`.
            const size_t data = local + kLocalSize + zip.u16(local + 26) + zip.u16(local + 28);
            if (!zip.fits(data, packed)) return std::nullopt;
            if (method == kStored) {
                if (packed != size) return std::nullopt;
                return engine::Bytes(zip.data(data), zip.data(data) + size);
            }
            if (method == kDeflated) return inflateRaw(zip.data(data), packed, size);
            return std::nullopt;
        }
        // The next entry follows the three variable fields.
        at += kCentralSize + nameLength + extra + comment;
    }
    return std::nullopt;
}
