/*
 * Loads a whole file at construction and serves integers and byte blocks from memory, moving one
 * cursor that never passes the end.
 */
#include "foundation/FileInputStream.h"

#include <cstring>

FileInputStream::FileInputStream(const char* path, eEndianMode fileOrder) : swap_(fileOrder != getEndianMode()) {
    if (!path) return;
    if (auto bytes = engine::Files::instance().read(path)) {
        data_ = std::move(*bytes);
        open_ = true;
    }
}

template <class Unsigned>
Unsigned FileInputStream::read() {
    constexpr size_t kWidth = sizeof(Unsigned);
    if (remaining() < kWidth) {
        cursor_ = data_.size();
        failed_ = true;
        return 0;
    }
    // Assembled from the bytes in the device's (little-endian) order, or the other way round.
    Unsigned value = 0;
    // Big-endian bytes 12 34 read as 16 bits: swap_ takes 0x34 first, then 0x12 shifted by 8,
    // giving 0x1234.
    for (size_t i = 0; i < kWidth; ++i) {
        size_t byte = swap_ ? kWidth - 1 - i : i;
        value = static_cast<Unsigned>(value | static_cast<Unsigned>(data_[cursor_ + byte]) << (8 * i));
    }
    cursor_ += kWidth;
    return value;
}

// The template is defined here, so the header's inline readers can link only to the widths
// instantiated below.
template uint8_t FileInputStream::read<uint8_t>();
template uint16_t FileInputStream::read<uint16_t>();
template uint32_t FileInputStream::read<uint32_t>();

size_t FileInputStream::readBlock(char* target, size_t n) {
    size_t count = n < remaining() ? n : remaining();
    if (count > 0) std::memcpy(target, data_.data() + cursor_, count);
    cursor_ += count;
    return count;
}
