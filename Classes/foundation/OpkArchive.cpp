/*
 * Serves files out of a zlib pack through one read-only descriptor, with the entry table held in
 * memory and the data left on disk. A lookup turns the name into a key with opkKey, hashes it,
 * finds the entry and inflates its block. Patching loads the compressed blocks, merges the patch
 * records into them, writes a new pack and swaps in a freshly opened archive. Patching and
 * creating share _pack, so both produce the layout that _scan_local_header reads back.
 */
#include "foundation/OpkArchive.h"

#include "foundation/FastHash.h"

#include "engine/base/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

constexpr std::array<char, 4> kMagic = {'O', 'P', 'K', '2'};
constexpr uint32_t kPatchHeaderSize = 32;
constexpr uint32_t kPatchRecordSize = 44;
constexpr uint16_t kUnknownUnit = '?';
// zlib cannot inflate beyond about 1032 bytes per compressed byte; an entry that claims more is damaged. The cap
// keeps any one file to a size a phone can hold.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 64;
constexpr uint64_t kMaxFileSize = 256ull << 20;

// Builds the value from single bytes, so neither the alignment of p nor the host's byte order
// matters: 2C 01 00 00 gives 300. The casts come before the shifts because a promoted int could
// overflow when shifted by 24.
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The inverse of readU32, lowest byte first: 300 is appended as 2C 01 00 00.
void appendU32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(value >> shift & 0xff);
}

// Checked before the output buffer is allocated, so a damaged size word cannot ask for gigabytes.
// With 10 compressed bytes the claim may be at most 10 * 1032 + 64 = 10384. The product is taken
// in 64 bits because a large compressed size would overflow 32.
bool plausibleSize(uint32_t inflated, uint32_t compressed) {
    return inflated <= kMaxFileSize && inflated <= static_cast<uint64_t>(compressed) * kMaxInflateRatio + kInflateSlack;
}

// One record of a patch, its data pointing into the patch's bytes.
struct PatchRecord {
    c_opk_archive::s_opk_file_entry entry;
    uint32_t inflatedSize = 0;
    const uint8_t* data = nullptr;
};

// Reads `count` records at `offset`, each followed by its data when `withData`; nothing when any of it lies outside
// the patch.
std::optional<std::vector<PatchRecord>> patchRecords(const engine::Bytes& patch, uint32_t offset, uint32_t count,
                                                     bool withData) {
    // Nothing is reserved from count, which comes straight from the patch; an absurd count simply
    // fails at the first record that does not fit.
    std::vector<PatchRecord> records;
    // 64 bits wide, so an offset near the 32-bit limit plus a record or data size cannot wrap
    // round and pass the checks below.
    uint64_t at = offset;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + kPatchRecordSize > patch.size()) return std::nullopt;
        const uint8_t* p = patch.data() + at;
        PatchRecord record;
        record.entry.hash = readU32(p);
        // The second word is the inflated size here, where the pack's own table has the data
        // offset. entry.offset therefore stays 0 until _pack lays out the new file.
        record.inflatedSize = readU32(p + 4);
        record.entry.compressedSize = readU32(p + 8);
        std::memcpy(record.entry.text.data(), p + 12, c_opk_archive::kTextSize);
        at += kPatchRecordSize;
        if (withData) {
            if (at + record.entry.compressedSize > patch.size()) return std::nullopt;
            record.data = patch.data() + at;
            at += record.entry.compressedSize;
        }
        records.push_back(record);
    }
    return records;
}

}  // namespace

bool opkKey(std::string_view name, OpkKey& key) {
    // Clearing the whole buffer also supplies the terminator, since the loop leaves at least one
    // unit untouched. After a false return the key holds only the beginning of the name.
    key.fill(0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    size_t units = 0;
    for (size_t at = 0; at < name.size();) {
        if (units + 1 >= kOpkKeyUnits) return false;  // no room left for the terminator
        unsigned char lead = bytes[at];
        // The lead byte alone decides the width, and the masks below strip the marker bits. C3 A9
        // becomes 3 << 6 | 0x29 = 0xE9, and E4 B8 AD becomes 0x4E2D.
        size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 1;
        uint16_t unit = kUnknownUnit;
        if (at + width > name.size()) {
            // The whole remainder becomes a single "?" and the loop ends, so no byte past the name
            // is read.
            at = name.size();  // a sequence cut by the end of the name
        } else if (width == 1) {
            if (lead < 0x80) unit = lead;
            at += 1;
        } else if (width == 2) {
            unit = static_cast<uint16_t>((lead & 0x1F) << 6 | (bytes[at + 1] & 0x3F));
            at += 2;
        } else {
            unit = static_cast<uint16_t>((lead & 0x0F) << 12 | (bytes[at + 1] & 0x3F) << 6 | (bytes[at + 2] & 0x3F));
            at += 3;
        }
        key[units++] = unit;
    }
    return true;
}

namespace {

// One body for both public overloads. The unit goes through its unsigned type first, so the range
// test also works where wchar_t is signed.
template <class Unit>
size_t toUtf8(const Unit* source, char* target, size_t capacity, size_t length) {
    if (!source || !target) return 0;
    if (length == 0) {
        while (source[length] != 0) ++length;
    }
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        // A unit outside 16 bits (a negative wchar_t too) becomes the unknown unit.
        const auto value = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Unit>>(source[i]));
        const uint32_t unit = value > 0xFFFF ? kUnknownUnit : value;
        const size_t width = unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        // written does not exceed capacity, so the subtraction cannot wrap. Stopping here keeps
        // characters whole: with a capacity of 4, two 3-byte characters give 3 bytes, not 4.
        if (width > capacity - written) break;
        if (width == 1) {
            target[written++] = static_cast<char>(unit);
        } else if (width == 2) {
            // For 0xE9 the two bytes are C0 | 3 = C3 and 80 | 29 = A9, which opkKey decodes back
            // to the same unit.
            target[written++] = static_cast<char>(0xC0 | unit >> 6);
            target[written++] = static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            target[written++] = static_cast<char>(0xE0 | unit >> 12);
            target[written++] = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            target[written++] = static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return written;
}

}  // namespace

size_t Utf16ToUtf8_(const uint16_t* source, char* target, size_t capacity, size_t length) {
    return toUtf8(source, target, capacity, length);
}

size_t Utf16ToUtf8_(const wchar_t* source, char* target, size_t capacity, size_t length) {
    return toUtf8(source, target, capacity, length);
}

// Splits each unit into low and high byte explicitly, so "a" is hashed as 61 00 on any host. Packs
// are written and searched through this one function; changing it would make the entries of
// existing packs unfindable.
uint32_t hash(const uint16_t* text) {
    if (!text) return 0;
    std::vector<uint8_t> bytes;
    for (const uint16_t* unit = text; *unit != 0; ++unit) {
        bytes.push_back(static_cast<uint8_t>(*unit & 0xff));
        bytes.push_back(static_cast<uint8_t>(*unit >> 8));
    }
    return hashing::fastHash(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

size_t c_stream::write_buf(const void* source, size_t count) {
    // Relies on cursor_ not exceeding size(), or the subtraction would wrap. With 10 bytes and the
    // cursor at 8, a request for 4 moves 2.
    size_t n = count < size() - cursor_ ? count : size() - cursor_;
    if (n > 0) std::memcpy(bytes_.data() + cursor_, source, n);
    cursor_ += n;
    return n;
}

size_t c_stream::read_buf(void* target, size_t count) {
    size_t n = count < size() - cursor_ ? count : size() - cursor_;
    // Skipped for zero bytes because an empty vector may have a null data pointer, which memcpy
    // does not allow even with a count of 0.
    if (n > 0) std::memcpy(target, bytes_.data() + cursor_, n);
    cursor_ += n;
    return n;
}

// Failure is reported through valid() rather than an exception. A pack that cannot be opened is
// logged at debug level only, while one that opens but fails the scan gets a warning.
c_opk_archive::c_opk_archive(std::string path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        engine::log::debug("can't open opk file : {}", path_);
        return;
    }
    struct stat info {};
    // If the size cannot be read it stays 0, and the bounds check in readAt then refuses the
    // header.
    if (::fstat(fd_, &info) == 0) fileSize_ = static_cast<uint64_t>(info.st_size);
    valid_ = _scan_local_header();
    if (!valid_) engine::log::warn("the resource pack {} is damaged and is not used", path_);
}

c_opk_archive::~c_opk_archive() { close(); }

void c_opk_archive::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    entries_.clear();
    valid_ = false;
}

bool c_opk_archive::_is_header_valid(const s_opk_file_header& header) { return header.magic == kMagic; }

// Reads all of count or fails. pread takes its own offset, so reads share no file position and the
// method can be const.
bool c_opk_archive::readAt(uint64_t offset, void* target, size_t count) const {
    // The offset is tested before it is subtracted, which keeps fileSize_ - offset from wrapping.
    if (fd_ < 0 || offset > fileSize_ || count > fileSize_ - offset) return false;
    auto* out = static_cast<uint8_t*>(target);
    while (count > 0) {
        ssize_t n = ::pread(fd_, out, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 means the file ended earlier than its recorded size; treating it as a
        // failure also keeps the loop from spinning forever.
        if (n <= 0) return false;
        out += n;
        offset += static_cast<uint64_t>(n);
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool c_opk_archive::_scan_local_header() {
    entries_.clear();
    uint8_t raw[kHeaderSize];
    if (!readAt(0, raw, sizeof raw)) return false;
    s_opk_file_header header;
    std::memcpy(header.magic.data(), raw, header.magic.size());
    header.version = readU32(raw + 4);
    header.count = readU32(raw + 8);
    header.tableOffset = readU32(raw + 12);
    header.dataOffset = readU32(raw + 16);
    if (!_is_header_valid(header)) return false;
    // Computed in 64 bits: 100 million entries of 44 bytes are 4.4 billion, which would wrap in 32
    // bits and could pass the check. Because the check comes before the allocation, the table
    // buffer is no larger than the file.
    uint64_t tableEnd = header.tableOffset + static_cast<uint64_t>(header.count) * kEntrySize;
    if (tableEnd > fileSize_ || header.dataOffset > fileSize_) return false;

    std::vector<uint8_t> table(static_cast<size_t>(tableEnd - header.tableOffset));
    if (!readAt(header.tableOffset, table.data(), table.size())) return false;
    size_t damaged = 0;
    for (uint32_t i = 0; i < header.count; ++i) {
        const uint8_t* p = table.data() + static_cast<size_t>(i) * kEntrySize;
        s_opk_file_entry entry;
        entry.hash = readU32(p);
        entry.offset = readU32(p + 4);
        entry.compressedSize = readU32(p + 8);
        std::memcpy(entry.text.data(), p + 12, kTextSize);
        // The data block (its size word and the compressed bytes) must lie inside the file.
        if (static_cast<uint64_t>(entry.offset) + 4 + entry.compressedSize > fileSize_) {
            // One bad entry does not condemn the pack. It is left out of the index, so a lookup
            // reports it as not found.
            ++damaged;
            continue;
        }
        // When two table rows carry the same hash, the later one wins.
        entries_[entry.hash] = entry;
    }
    if (damaged > 0) engine::log::warn("the resource pack {} has {} damaged entries", path_, damaged);
    version_ = header.version;
    return true;
}

// Works in local buffers and moves the result into out only at the end, so a failure leaves the
// caller's stream as it was.
bool c_opk_archive::inflate(const s_opk_file_entry& entry, c_stream& out, bool text) const {
    uint8_t rawSize[4];
    if (!readAt(entry.offset, rawSize, sizeof rawSize)) return false;
    uint32_t inflated = readU32(rawSize);
    std::vector<uint8_t> compressed(entry.compressedSize);
    if (!plausibleSize(inflated, entry.compressedSize) ||
        !readAt(static_cast<uint64_t>(entry.offset) + 4, compressed.data(), compressed.size())) {
        return false;
    }
    // The stream starts zeroed and zlib is told only the inflated length, so the extra byte for
    // text stays zero and acts as the terminator.
    c_stream result(inflated + (text ? 1 : 0));
    uLongf length = inflated;
    // Data longer than the stored size makes uncompress fail for lack of room; data that is
    // shorter succeeds and is caught by the length comparison.
    if (::uncompress(result.data(), &length, compressed.data(), compressed.size()) != Z_OK || length != inflated) {
        return false;
    }
    out = std::move(result);
    return true;
}

bool c_opk_archive::open_file(const uint16_t* path, c_stream& out, bool text) const {
    auto found = entries_.find(hash(path));
    if (found == entries_.end()) return false;
    if (!inflate(found->second, out, text)) {
        engine::log::warn("the resource pack entry {:08x} does not inflate; the package is read instead", found->first);
        return false;
    }
    return true;
}

// Consults the index only, so open_file can still fail on an entry found here if its data does not
// inflate.
bool c_opk_archive::find_file(const uint16_t* path) const { return entries_.contains(hash(path)); }

// Offsets and compressed sizes are derived from the blocks, and those in the entries are ignored.
// blocks and sizes must hold each key of entries, since at() throws otherwise. Two blocks of 10
// and 5 bytes start their data at 20 + 2 * 44 = 108, get offsets 108 and 122, and end at 131.
bool c_opk_archive::_pack(uint32_t version, const c_map<s_opk_file_entry>& entries, const Blocks& blocks,
                          const Sizes& sizes, std::string& out) {
    out.clear();
    uint64_t count = entries.size();
    uint64_t dataOffset = kHeaderSize + count * kEntrySize;
    uint64_t end = dataOffset;
    for (const auto& [key, entry] : entries) end += 4 + blocks.at(key).size();
    // Offsets are stored in 32 bits, so the total is measured in 64 bits before anything is
    // written.
    if (end > UINT32_MAX) return false;

    out.append(kMagic.data(), kMagic.size());
    appendU32(out, version);
    appendU32(out, static_cast<uint32_t>(count));
    appendU32(out, kHeaderSize);
    appendU32(out, static_cast<uint32_t>(dataOffset));
    uint64_t offset = dataOffset;
    for (const auto& [key, entry] : entries) {
        const engine::Bytes& block = blocks.at(key);
        appendU32(out, key);
        appendU32(out, static_cast<uint32_t>(offset));
        appendU32(out, static_cast<uint32_t>(block.size()));
        out.append(reinterpret_cast<const char*>(entry.text.data()), kTextSize);
        offset += 4 + block.size();
    }
    // Must walk the entries in the same order as the table loop, because the offsets there were
    // added up in that order.
    for (const auto& [key, entry] : entries) {
        const engine::Bytes& block = blocks.at(key);
        appendU32(out, sizes.at(key));
        out.append(reinterpret_cast<const char*>(block.data()), block.size());
    }
    return true;
}

bool c_opk_archive::patch(const char* patchPath) {
    if (!valid_) {
        engine::log::warn("no resource pack to patch");
        return false;
    }
    auto bytes = patchPath ? engine::Files::readFile(patchPath) : std::nullopt;
    if (!bytes || bytes->size() < kPatchHeaderSize) {
        engine::log::warn("the resource patch {} is missing or cut short", patchPath ? patchPath : "");
        return false;
    }
    uint32_t word[8];
    for (int i = 0; i < 8; ++i) word[i] = readU32(bytes->data() + 4 * i);
    if (word[0] != version_) {
        engine::log::warn("the resource patch is for version {}, the pack is version {}", word[0], version_);
        return false;
    }
    // All three lists are parsed before anything is merged. Their data pointers lead into bytes,
    // which has to stay alive and unchanged until the blocks are copied below. Removed records
    // carry no data, hence the false.
    auto added = patchRecords(*bytes, word[2], word[3], true);
    auto changed = patchRecords(*bytes, word[4], word[5], true);
    auto removed = patchRecords(*bytes, word[6], word[7], false);
    if (!added || !changed || !removed) {
        engine::log::warn("the resource patch {} is damaged", patchPath);
        return false;
    }

    // The whole compressed content, as the new pack will hold it.
    c_map<s_opk_file_entry> entries = entries_;
    Blocks blocks;
    Sizes sizes;
    // Blocks are copied still compressed, so untouched files are not packed again, but the whole
    // compressed pack is in memory at once. One unreadable block aborts the patch, since going on
    // would lose that file.
    for (const auto& [key, entry] : entries) {
        uint8_t rawSize[4];
        engine::Bytes& block = blocks[key];
        block.resize(entry.compressedSize);
        if (!readAt(entry.offset, rawSize, sizeof rawSize) ||
            !readAt(static_cast<uint64_t>(entry.offset) + 4, block.data(), block.size())) {
            engine::log::warn("cannot read the resource pack {}", path_);
            return false;
        }
        sizes[key] = readU32(rawSize);
    }
    // The lists are applied in the order added, changed, removed. An added record replaces an
    // entry with the same hash, and a hash that is both added and removed ends up removed.
    for (const PatchRecord& record : *added) {
        uint32_t key = record.entry.hash;
        entries[key] = record.entry;
        entries[key].offset = 0;
        blocks[key].assign(record.data, record.data + record.entry.compressedSize);
        sizes[key] = record.inflatedSize;
    }
    for (const PatchRecord& record : *changed) {
        auto entry = entries.find(record.entry.hash);
        // A change to a hash the pack does not hold is skipped without failing the patch.
        if (entry == entries.end()) continue;
        entry->second.compressedSize = record.entry.compressedSize;
        entry->second.text = record.entry.text;
        blocks[entry->first].assign(record.data, record.data + record.entry.compressedSize);
        sizes[entry->first] = record.inflatedSize;
    }
    for (const PatchRecord& record : *removed) {
        // The old value left in sizes does no harm, because _pack looks up only the hashes still
        // in entries.
        entries.erase(record.entry.hash);
        blocks.erase(record.entry.hash);
    }

    std::string content;
    if (!_pack(word[1], entries, blocks, sizes, content)) {
        engine::log::warn("the patched resource pack would be too large");
        return false;
    }
    if (!engine::Files::writeFileAtomically(path_, content)) return false;
    c_opk_archive fresh(path_);
    if (!fresh.valid()) return false;
    // Take over the new file; the old one's handle closes with `fresh`.
    std::swap(fd_, fresh.fd_);
    // Descriptor, size and entries have to move together, since the offsets fit only the file they
    // were read from. valid_ needs no swap: it is true on both sides here.
    std::swap(fileSize_, fresh.fileSize_);
    std::swap(version_, fresh.version_);
    std::swap(entries_, fresh.entries_);
    return true;
}

bool c_opk_archive::create(const std::string& path, uint32_t version,
                           const std::map<std::string, engine::Bytes>& files) {
    c_map<s_opk_file_entry> entries;
    Blocks blocks;
    Sizes sizes;
    for (const auto& [name, bytes] : files) {
        OpkKey key;
        // The size limit is the one plausibleSize applies when reading, so a larger file is
        // refused here instead of failing later in inflate.
        if (!opkKey(name, key) || bytes.size() > kMaxFileSize) return false;
        uint32_t h = hash(key.data());
        // compressBound gives the worst case, so compress2 has room even for data that does not
        // shrink; the block is then cut to the length really used.
        uLongf length = ::compressBound(bytes.size());
        engine::Bytes block(length);
        if (::compress2(block.data(), &length, bytes.data(), bytes.size(), Z_BEST_COMPRESSION) != Z_OK) return false;
        block.resize(length);
        // A new entry's text starts zeroed and at most 31 bytes of the name are copied, so it
        // always ends in a zero byte.
        s_opk_file_entry& entry = entries[h];
        entry.hash = h;
        entry.compressedSize = static_cast<uint32_t>(length);
        // The name, as far as it fits, so that a person can tell the entries apart.
        std::memcpy(entry.text.data(), name.data(), std::min(name.size(), kTextSize - 1));
        blocks[h] = std::move(block);
        sizes[h] = static_cast<uint32_t>(bytes.size());
    }
    std::string content;
    return _pack(version, entries, blocks, sizes, content) && engine::Files::writeFileAtomically(path, content);
}
