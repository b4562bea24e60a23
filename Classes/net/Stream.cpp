/*
 * Moves bytes between files, growable memory blocks and each other through the CStream calls Read,
 * Write and Seek. The helpers of the base class (GetSize, GetBuffer, CopyFrom) use those calls
 * alone, so they serve the file and the memory streams alike. A memory stream keeps block,
 * capacity, size and position in step: the capacity changes first, then the size, then the bytes
 * are copied. Failures show as short counts, false or null, not as exceptions from the calls
 * themselves.
 */
#include "net/Stream.h"

#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {
constexpr int kCopyChunk = 49152;
constexpr int kCapacityStep = 1 << 13;
}  // namespace

CStream::~CStream() = default;

// Finds the size by seeking to the end, then puts the old position back. On a file stream without
// a handle every Seek gives 0, so the size is 0 as well.
int CStream::GetSize() {
    const int position = Seek(0, soFromCurrent);
    const int size = Seek(0, soFromEnd);
    Seek(position, soFromBeginning);
    return size;
}

// Reads from the start whatever the current position is, and restores that position afterwards. A
// negative length counts as 0 and yields an empty text, not null.
const char* CStream::GetBuffer(int length) {
    readBuffer_.reset();
    if (length < 0) length = 0;
    readBuffer_ = std::make_unique<char[]>(static_cast<std::size_t>(length) + 1);  // zeroed
    const int position = GetPosition();
    SetPosition(0);
    int got = 0;
    while (got < length) {
        const int n = Read(readBuffer_.get() + got, length - got);
        if (n <= 0) break;
        got += n;
    }
    SetPosition(position);
    return readBuffer_.get();
}

// Returns the bytes really copied, which is less than `count` when the source ends early or the
// target takes a chunk only in part; such a chunk is not counted.
int CStream::CopyFrom(CStream* source, int count) {
    if (!source) return 0;
    const int sourceSize = source->GetSize();
    if (sourceSize <= 0) return 0;
    if (count == 0) {
        source->SetPosition(0);
        count = sourceSize;
    }
    if (count < 0) return 0;
    const auto chunk = std::make_unique<char[]>(static_cast<std::size_t>(std::min(count, kCopyChunk)));
    int left = count;
    while (left > 0) {
        const int want = std::min(left, kCopyChunk);
        const int got = source->Read(chunk.get(), want);
        if (got <= 0 || !WriteBuffer(chunk.get(), got)) break;
        left -= got;
    }
    return count - left;
}

void CHandleStream::SetSize(int size) {
    if (!handle_ || size < 0) return;
    // ftruncate works on the descriptor beneath the C library's buffer, so pending bytes are
    // written out first; flushed later, they could change the file again.
    std::fflush(handle_);
    if (ftruncate(fileno(handle_), size) == 0) std::fseek(handle_, size, SEEK_SET);
}

int CHandleStream::Read(char* out, int count) {
    if (!handle_ || !out || count <= 0) return 0;
    return static_cast<int>(std::fread(out, 1, static_cast<std::size_t>(count), handle_));
}

int CHandleStream::Write(const char* in, int count) {
    if (!handle_ || !in || count <= 0) return 0;
    return static_cast<int>(std::fwrite(in, 1, static_cast<std::size_t>(count), handle_));
}

int CHandleStream::Seek(int offset, tagStreamOrigin origin) {
    if (!handle_) return 0;
    const int whence = origin == soFromBeginning ? SEEK_SET : origin == soFromCurrent ? SEEK_CUR : SEEK_END;
    if (std::fseek(handle_, offset, whence) != 0) return 0;
    const long position = std::ftell(handle_);
    return position < 0 || position > std::numeric_limits<int>::max() ? 0 : static_cast<int>(position);
}

CFileStream::~CFileStream() { Close(); }

int CFileStream::Open(const char* path, unsigned long, unsigned long, const char* mode) {
    Close();
    if (!path || !mode) return -1;
    handle_ = std::fopen(path, mode);
    return handle_ ? 0 : -1;
}

void CFileStream::Close() {
    if (!handle_) return;
    std::fflush(handle_);
    std::fclose(handle_);
    handle_ = nullptr;
}

int CBaseMemoryStream::Read(char* out, int count) {
    // Seek does not clamp, so a position before 0 or past the end can reach this point and reads
    // nothing.
    if (!out || count < 0 || position_ < 0 || position_ >= size_) return 0;
    const int n = std::min(count, size_ - position_);
    std::memcpy(out, memory_ + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

int CBaseMemoryStream::Seek(int offset, tagStreamOrigin origin) {
    switch (origin) {
        case soFromBeginning:
            position_ = offset;
            break;
        case soFromCurrent:
            position_ += offset;
            break;
        case soFromEnd:
            position_ = size_ + offset;
            break;
    }
    return position_;
}

void CBaseMemoryStream::SaveTo(CStream* target) {
    if (target && size_ > 0) target->WriteBuffer(memory_, size_);
}

bool CBaseMemoryStream::SaveTo(const char* path) {
    CFileStream file;
    if (file.Open(path, 0, 0, "wb+") != 0) return false;
    return size_ == 0 || file.WriteBuffer(memory_, size_);
}

CMemoryStream::~CMemoryStream() { Clear(); }

// Changes block_ only; capacity_ and the base's pointer still hold the old values until
// SetCapacity stores the settled number. A request for 9000 bytes settles at 16384, unless the
// size is 9000 already, when exactly 9000 is taken.
char* CMemoryStream::Realloc(int& capacity) {
    // A request for the current size is taken exactly (that trims); any other grows to the next 8 KiB step.
    if (capacity > 0 && capacity != size_) {
        const long long rounded =
            (static_cast<long long>(capacity) + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
        if (rounded > std::numeric_limits<int>::max()) return nullptr;
        capacity = static_cast<int>(rounded);
    }
    if (capacity == capacity_) return block_.get();
    if (capacity <= 0) {
        block_.reset();
        capacity = 0;
        return nullptr;
    }
    char* grown = static_cast<char*>(std::realloc(block_.get(), static_cast<std::size_t>(capacity)));
    if (!grown) return nullptr;  // the old block is still ours
    (void)block_.release();
    // realloc has already freed or reused the old block, so it was released above without a free;
    // a plain reset would free it a second time.
    block_.reset(grown);
    return grown;
}

bool CMemoryStream::SetCapacity(int capacity) {
    int settled = capacity;
    char* block = Realloc(settled);
    // Null together with a settled capacity of 0 is success: the block was given back on request.
    if (!block && settled > 0) return false;
    capacity_ = settled;
    SetPointer(block, std::min(size_, capacity_));
    return true;
}

int CMemoryStream::Write(const char* in, int count) {
    if (!in || count < 0 || position_ < 0) return 0;
    if (count > std::numeric_limits<int>::max() - position_) return 0;
    const int end = position_ + count;
    // An empty write at position 0 ends here, before the copy could meet a null block.
    if (end == 0) return 0;
    if (end > size_) {
        // Growing to at least twice the capacity keeps a large body written piece by piece linear.
        const long long wanted = std::max<long long>(end, 2LL * capacity_);
        // With 8192 bytes of capacity, a write ending at 8193 asks for 16384. When the doubled
        // block cannot be had, a second attempt asks only for what this write needs.
        if (end > capacity_ &&
            !SetCapacity(static_cast<int>(std::min<long long>(wanted, std::numeric_limits<int>::max()))) &&
            !SetCapacity(end))
            return 0;
        // A write beyond the old end leaves a gap, which is filled with zeros so that no stale
        // memory becomes content.
        if (position_ > size_) std::memset(memory_ + size_, 0, static_cast<std::size_t>(position_ - size_));
        size_ = end;
    }
    std::memcpy(memory_ + position_, in, static_cast<std::size_t>(count));
    position_ = end;
    return count;
}

void CMemoryStream::SetSize(int size) {
    if (size < 0) return;
    // SetCapacity may already cut size_ when shrinking, so the old size is kept to find the part
    // to zero when growing.
    const int old = size_;
    if (!SetCapacity(size)) return;
    if (size > old) std::memset(memory_ + old, 0, static_cast<std::size_t>(size - old));
    size_ = size;
    if (position_ > size) position_ = size;
}

void CMemoryStream::Clear() {
    block_.reset();
    capacity_ = 0;
    SetPointer(nullptr, 0);
    position_ = 0;
}

void CMemoryStream::LoadFrom(CStream* source) {
    if (!source) return;
    const int size = source->GetSize();
    SetSize(size);
    // A size that differs here means the memory could not be had; the source is then not read.
    if (size_ != size) return;
    source->SetPosition(0);
    if (size > 0) source->ReadBuffer(memory_, size);
}

int CMemoryStream::LoadFrom(const char* path) {
    CFileStream file;
    if (file.Open(path, 0, 0, "rb") != 0) return -1;
    LoadFrom(&file);
    return 0;
}
