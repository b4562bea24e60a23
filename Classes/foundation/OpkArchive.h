#pragma once
// The resource pack "hexmoor.opk": files stored zlib-compressed under a 32-bit hash of their packaged name, and the
// patch files that add, change and remove its entries. All numbers are unsigned 32-bit little-endian.
//
//   pack:   "OPK2", version, entry count N, table offset, data offset (20 bytes)
//           N entries of 44 bytes: hash, data offset, compressed size C, 32 bytes of text
//           each entry's data: inflated size U, then C bytes of a zlib stream
//   patch:  from version, to version, then offset and count of the added, changed and removed records (32 bytes)
//           records of 44 bytes: hash, U, C, 32 bytes of text; an added or changed one is followed by its C bytes
#include "engine/res/Files.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

template <class Value>
using c_map = std::map<uint32_t, Value>;

// The lookup key of a packaged name: UTF-16 in a zeroed buffer of 512 units, the terminator included.
constexpr size_t kOpkKeyUnits = 512;
using OpkKey = std::array<uint16_t, kOpkKeyUnits>;

// False when the name does not fit the buffer. A lead byte of 0xF0 or more becomes "?" on its own.
bool opkKey(std::string_view name, OpkKey& key);
// UTF-16 units, or wide characters, to UTF-8: up to `length` units (0: up to the terminator), 1 to 3 bytes each, for
// as long as `capacity` has room for the next character. No terminator is written; the bytes written. A wide
// character beyond 16 bits becomes "?".
size_t Utf16ToUtf8_(const uint16_t* source, char* target, size_t capacity, size_t length);
size_t Utf16ToUtf8_(const wchar_t* source, char* target, size_t capacity, size_t length);
// SuperFastHash over the text's bytes in UTF-16 little-endian form, up to the terminating zero unit; 0 when empty.
uint32_t hash(const uint16_t* text);

// A byte buffer with a cursor. Reads and writes are little-endian, never grow the buffer, and move only what still
// fits, returning that count.
class c_stream {
public:
    c_stream() = default;
    explicit c_stream(size_t size) : bytes_(size) {}
    c_stream(const void* bytes, size_t size)
        : bytes_(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size) {}

    size_t size() const { return bytes_.size(); }
    const uint8_t* data() const { return bytes_.data(); }
    uint8_t* data() { return bytes_.data(); }
    size_t tell() const { return cursor_; }
    engine::Bytes take() {
        cursor_ = 0;
        return std::move(bytes_);
    }

    void reset(size_t size) {
        bytes_.assign(size, 0);
        cursor_ = 0;
    }
    void resize(size_t size) {
        bytes_.resize(size);
        if (cursor_ > size) cursor_ = size;
    }
    void seek(size_t position) { cursor_ = position < size() ? position : size(); }
    void skip(size_t count) { seek(cursor_ + (count < size() - cursor_ ? count : size() - cursor_)); }

    size_t write_buf(const void* source, size_t count);
    size_t read_buf(void* target, size_t count);
    size_t write_s8(int8_t v) { return put(v); }
    size_t write_u8(uint8_t v) { return put(v); }
    size_t write_s16(int16_t v) { return put(v); }
    size_t write_u16(uint16_t v) { return put(v); }
    size_t write_s32(int32_t v) { return put(v); }
    size_t write_u32(uint32_t v) { return put(v); }
    size_t write_f32(float v) { return put(v); }
    size_t read_s8(int8_t& v) { return get(v); }
    size_t read_u8(uint8_t& v) { return get(v); }
    size_t read_s16(int16_t& v) { return get(v); }
    size_t read_u16(uint16_t& v) { return get(v); }
    size_t read_s32(int32_t& v) { return get(v); }
    size_t read_u32(uint32_t& v) { return get(v); }
    size_t read_f32(float& v) { return get(v); }

private:
    // The device is little-endian, as the formats are.
    template <class T>
    size_t put(T value) {
        return write_buf(&value, sizeof value);
    }
    template <class T>
    size_t get(T& value) {
        value = T{};
        return read_buf(&value, sizeof value);
    }

    engine::Bytes bytes_;
    size_t cursor_ = 0;
};

class c_opk_archive {
public:
    static constexpr uint32_t kHeaderSize = 20;
    static constexpr uint32_t kEntrySize = 44;
    static constexpr size_t kTextSize = 32;

    struct s_opk_file_header {
        std::array<char, 4> magic{};
        uint32_t version = 0;
        uint32_t count = 0;
        uint32_t tableOffset = 0;
        uint32_t dataOffset = 0;
    };
    struct s_opk_file_entry {
        uint32_t hash = 0;
        uint32_t offset = 0;
        uint32_t compressedSize = 0;
        std::array<uint8_t, kTextSize> text{};  // carried along, never interpreted
    };

    // A file that does not open, or whose header or table does not fit in it, gives an empty, invalid archive.
    explicit c_opk_archive(std::string path);
    ~c_opk_archive();
    c_opk_archive(const c_opk_archive&) = delete;
    c_opk_archive& operator=(const c_opk_archive&) = delete;

    bool valid() const { return valid_; }
    uint32_t version() const { return version_; }
    const c_map<s_opk_file_entry>& entries() const { return entries_; }

    // The whole file, inflated (with a zero byte after it when `text`). False when the name has no entry, or its
    // entry is damaged (logged): the caller then reads the package.
    bool open_file(const uint16_t* path, c_stream& out, bool text) const;
    bool find_file(const uint16_t* path) const;

    // Applies a patch file. The whole patch is checked first, and the pack is rewritten beside itself and put in
    // place only when complete. False (and the pack as it was) for a missing, damaged or wrong-version patch, or
    // when this archive is not valid.
    bool patch(const char* patchPath);

    // Writes a new pack of these files, by packaged name (for tools and tests; the game only patches).
    static bool create(const std::string& path, uint32_t version, const std::map<std::string, engine::Bytes>& files);

    static bool _is_header_valid(const s_opk_file_header& header);

private:
    using Blocks = c_map<engine::Bytes>;
    using Sizes = c_map<uint32_t>;

    bool _scan_local_header();
    bool inflate(const s_opk_file_entry& entry, c_stream& out, bool text) const;
    bool readAt(uint64_t offset, void* target, size_t count) const;
    // The pack's bytes for these entries, in ascending hash order with contiguous data blocks.
    static bool _pack(uint32_t version, const c_map<s_opk_file_entry>& entries, const Blocks& blocks,
                      const Sizes& sizes, std::string& out);
    void close();

    std::string path_;
    int fd_ = -1;
    uint64_t fileSize_ = 0;
    uint32_t version_ = 0;
    bool valid_ = false;
    c_map<s_opk_file_entry> entries_;
};
