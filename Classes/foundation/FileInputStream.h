#pragma once
// A whole packaged file (the resource pack first, then the package) read with typed reads in the file's byte order.
#include "engine/res/Files.h"

#include <cstddef>
#include <cstdint>

enum eEndianMode { kBigEndian = 1, kLittleEndian = 2 };

class FileInputStream {
public:
    // A file that cannot be read gives an empty stream, whose reads all give 0.
    FileInputStream(const char* path, eEndianMode fileOrder);

    // The order of this device.
    static eEndianMode getEndianMode() { return kLittleEndian; }

    bool isOpen() const { return open_; }
    // A typed read ran past the end: the file was cut short.
    bool failed() const { return failed_; }
    size_t size() const { return data_.size(); }
    size_t remaining() const { return data_.size() - cursor_; }

    // A value that runs past the end reads as 0, leaves the stream at its end and marks it failed.
    uint32_t readU32() { return read<uint32_t>(); }
    int32_t readS32() { return static_cast<int32_t>(read<uint32_t>()); }
    uint16_t readU16() { return read<uint16_t>(); }
    int16_t readS16() { return static_cast<int16_t>(read<uint16_t>()); }
    uint8_t readU8() { return read<uint8_t>(); }
    int8_t readS8() { return static_cast<int8_t>(read<uint8_t>()); }
    // Copies what is left of `n` bytes; returns the count.
    size_t readBlock(char* target, size_t n);

private:
    template <class Unsigned>
    Unsigned read();

    bool swap_;
    bool open_ = false;
    bool failed_ = false;
    engine::Bytes data_;
    size_t cursor_ = 0;
};
