/*
 * Decodes one reply from a buffer that is not copied, so the buffer must outlive the reading.
 * Loading checks the length prefix, then measures the header and its two texts before it reads a
 * field of them. The typed getters go through take(), which moves the cursor and charges the bytes
 * to the innermost open record. Open records form a stack, and closing one places the cursor at
 * its end, however much of it was read.
 */
#include "net/NetReader.h"

#include "net/NetWriter.h"
#include "net/Stream.h"
#include "net/Wire.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {
constexpr int kIntBytes = 4;
constexpr int kMinRecordSize = 4;

// A local static exists from its first use, so the hook can be set even while other static objects
// are still being built.
std::function<void()>& reloginHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

CNetStreamExport::~CNetStreamExport() = default;

void CNetStreamExport::unload() {
    data_ = nullptr;
    cursor_ = 0;
    size_ = 0;
    records_.clear();
}

bool CNetStreamExport::pushNetStream(const char* data, int length) {
    unload();
    if (!data || length < kIntBytes) return false;
    data_ = data;
    size_ = length;
    // The whole buffer is loaded first so that getInt() can read the prefix. Afterwards the data
    // is rebased past it: a 24-byte reply leaves 20 readable bytes, and offsets count from there.
    if (getInt() != length) {
        unload();
        return false;
    }
    data_ = data + kIntBytes;
    size_ = length - kIntBytes;
    cursor_ = 0;
    return true;
}

// Copies all `count` bytes or changes nothing. The bound is the end of the data, not of the
// record, so a read can run past an open record until recordEnd() moves the cursor back.
bool CNetStreamExport::take(void* out, int count) {
    if (!data_ || count < 0 || bytesLeft() < count) return false;
    std::memcpy(out, data_ + cursor_, static_cast<std::size_t>(count));
    cursor_ += count;
    if (!records_.empty()) records_.back().consumed += count;
    return true;
}

bool CNetStreamExport::skip(int count) {
    if (!data_ || count < 0 || bytesLeft() < count) return false;
    cursor_ += count;
    if (!records_.empty()) records_.back().consumed += count;
    return true;
}

int CNetStreamExport::peekInt(int offset) const {
    // The offset counts from the start of the data, not from the cursor. Subtracting on the size
    // side avoids overflow: with 3 bytes the limit is -1 and even offset 0 is refused.
    if (!data_ || offset < 0 || offset > size_ - kIntBytes) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data_ + offset);
    return static_cast<int>(static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8 |
                            static_cast<unsigned>(p[2]) << 16 | static_cast<unsigned>(p[3]) << 24);
}

// Little-endian reads; the build's targets are little-endian, so the bytes copy straight into the value.
static_assert(std::endian::native == std::endian::little, "the reply format is read as little-endian");

int CNetStreamExport::getInt() {
    int v = 0;
    return take(&v, sizeof v) ? v : 0;
}
unsigned int CNetStreamExport::getDWORD() {
    unsigned int v = 0;
    return take(&v, sizeof v) ? v : 0;
}
short CNetStreamExport::getSHORT() {
    short v = 0;
    return take(&v, sizeof v) ? v : short{0};
}
unsigned short CNetStreamExport::getWORD() {
    unsigned short v = 0;
    return take(&v, sizeof v) ? v : static_cast<unsigned short>(0);
}
unsigned char CNetStreamExport::getBYTE() {
    unsigned char v = 0;
    return take(&v, sizeof v) ? v : static_cast<unsigned char>(0);
}
unsigned char CNetStreamExport::getCHAR() { return getBYTE(); }
long long CNetStreamExport::getInt64() {
    long long v = 0;
    return take(&v, sizeof v) ? v : 0;
}
float CNetStreamExport::getFloat() {
    float v = 0;
    return take(&v, sizeof v) ? v : 0.0f;
}
double CNetStreamExport::getDouble() {
    double v = 0;
    return take(&v, sizeof v) ? v : 0.0;
}

// `out` needs room for length + 1 bytes.
bool CNetStreamExport::getString(char* out, int length) {
    if (!out || length < 0 || !take(out, length)) return false;
    out[length] = '\0';
    return true;
}

const char* CNetStreamExport::getString(int length) {
    if (length < 0 || !data_ || bytesLeft() < length) return nullptr;
    scratch_.assign(data_ + cursor_, static_cast<std::size_t>(length));
    skip(length);
    return scratch_.c_str();
}

void CNetStreamExport::freeStringBuffer() {
    scratch_.clear();
    scratch_.shrink_to_fit();
}

int CNetStreamExport::getListCount() {
    const int count = getInt();
    // With 10 bytes left a count of 1000 becomes 2, so a loop over the result stays bounded by the
    // data.
    return std::clamp(count, 0, recordBytesLeft() / kIntBytes);
}

int CNetStreamExport::recordBytesLeft() const {
    if (records_.empty()) return bytesLeft();
    const Record& record = records_.back();
    // An over-read record has consumed more than its size; the clamp turns that negative rest into
    // 0.
    return std::clamp(record.size - record.consumed, 0, bytesLeft());
}

unsigned char CNetStreamExport::getRecordNumber() {
    if (!data_ || bytesLeft() < 1) return 0;
    // As the byte is not charged, a record open around it ends one byte later than its size alone
    // says.
    return static_cast<unsigned char>(data_[cursor_++]);
}

// False has two meanings: with fewer than 4 bytes left no record is opened, while an empty record
// is opened and still needs its recordEnd().
bool CNetStreamExport::recordBegin() {
    if (!data_ || bytesLeft() < kIntBytes) return false;
    // This read charges the 4 size bytes to the enclosing record, before the new one is pushed.
    const int declared = getInt();
    // The record may not reach past the one that encloses it or the data, and its size counts at least its own 4
    // bytes.
    const int size = std::clamp(declared, kMinRecordSize, kMinRecordSize + recordBytesLeft());
    // A declared size of 100 with 20 bytes left is stored as 24. The consumed count starts at 4
    // for the size field just read.
    records_.push_back({size, kIntBytes});
    return size > kMinRecordSize;
}

void CNetStreamExport::recordEnd() {
    if (records_.empty()) return;
    const Record record = records_.back();
    records_.pop_back();
    // With size 24, 10 consumed bytes move the cursor 14 forward and 30 move it 6 back. The wide
    // type keeps the sum from overflowing.
    const long long end = static_cast<long long>(cursor_) + record.size - record.consumed;
    cursor_ = static_cast<int>(std::clamp<long long>(end, 0, size_));
    // The parent pays for the whole record, read or not, less the 4 bytes charged when it was
    // opened.
    if (!records_.empty()) records_.back().consumed += record.size - kMinRecordSize;
}

CNetReader* CNetReader::getInstance() {
    static CNetReader reader;
    return &reader;
}

void CNetReader::setReloginHook(std::function<void()> hook) { reloginHook() = std::move(hook); }

void CNetReader::raiseRelogin() {
    if (reloginHook()) reloginHook()();
}

void CNetReader::resetHeader() {
    result_ = 0;
    rmId_ = 0;
    actionId_ = 0;
    errorInfo_.clear();
    st_.clear();
}

CInt64 CNetReader::getCInt64() { return CInt64(getInt64()); }

std::string CNetReader::get_String(int length) {
    if (length <= 0) return {};
    const char* bytes = getString(length);
    if (!bytes) return {};
    return std::string(bytes);  // ends at the first zero byte; the cursor has passed all `length` bytes
}

bool CNetReader::pushNetStream(const char* data, int length) {
    // Cleared first, so a refused reply never shows the previous reply's header.
    resetHeader();
    if (!CNetStreamExport::pushNetStream(data, length)) {
        errorInfo_ = kTextServerMaintenance;
        return false;
    }
    // The header must fit whole: 20 bytes after the prefix plus its two texts.
    constexpr int kFixed = wire::kReplyHeaderBytes - kIntBytes;
    // Offsets after the prefix: the error text starts at 12 and the action id follows it, so a
    // 5-byte text puts the second length at 21.
    constexpr int kErrorLengthAt = 8, kStLengthAfterError = 16;
    const auto refuse = [this] {
        unload();
        errorInfo_ = kTextServerMaintenance;
        return false;
    };
    if (bytesLeft() < kFixed) return refuse();
    const int errorLength = std::max(peekInt(kErrorLengthAt), 0);  // a negative length reads as an empty text
    // Compared by subtraction, because adding a huge length to the fixed size could overflow.
    if (errorLength > bytesLeft() - kFixed) return refuse();
    const int stLength = std::max(peekInt(kStLengthAfterError + errorLength), 0);
    if (stLength > bytesLeft() - kFixed - errorLength) return refuse();

    result_ = getInt();
    // The hook runs while the header is half read, so it must not load another reply into this
    // reader.
    if (result_ == wire::kResultLoginExpired) raiseRelogin();
    rmId_ = getInt();
    const int n = getInt();
    errorInfo_ = n != 0 ? get_String(n) : std::string();
    actionId_ = getInt();
    const int m = getInt();
    if (m != 0) {
        st_ = get_String(m);
        // This also restarts the writer's parameter text, dropping parameters already written; an
        // empty text leaves the writer alone.
        if (!st_.empty()) CNetWriter::setStime(st_.c_str());
    }
    return true;
}

bool CNetReader::pushNetStreamEx(CMemoryStream* reply) {
    resetHeader();
    // The early returns below never reach the load that would otherwise drop the previous reply.
    unload();
    if (!reply) {
        errorInfo_ = kTextRequestFailed;
        return false;
    }
    const int size = reply->GetSize();
    if (size <= 0) {
        errorInfo_ = kTextRequestFailed;
        raiseRelogin();
        return false;
    }
    return pushNetStream(reply->GetBuffer(size), size);
}
