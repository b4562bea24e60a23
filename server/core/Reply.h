#pragma once
// The stand-in server's reply writer: the little-endian wire format that the client's reply reader reads. Every
// reply carries the full header, so a body is never empty.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class Reply {
public:
    void putInt(std::int32_t value) { putLittle(static_cast<std::uint32_t>(value), 4); }
    void putDword(std::uint32_t value) { putLittle(value, 4); }
    void putShort(std::int16_t value) { putLittle(static_cast<std::uint16_t>(value), 2); }
    void putWord(std::uint16_t value) { putLittle(value, 2); }
    void putByte(std::uint8_t value) { payload_.push_back(static_cast<char>(value)); }
    void putInt64(std::int64_t value) { putLittle(static_cast<std::uint64_t>(value), 8); }
    void putFloat(float value);
    void putDouble(double value);
    void putString(std::string_view text);  // int32 byte length, then the bytes

    // A record: int32 size counting its own 4 bytes, then its elements. Records nest.
    void beginRecord();
    void endRecord();
    template <class F>
    void record(F&& fill) {
        beginRecord();
        fill();
        endRecord();
    }
    // A list: int32 count, then one record per element.
    template <class Range, class F>
    void list(const Range& items, F&& fill) {
        putInt(static_cast<std::int32_t>(std::size(items)));
        for (const auto& item : items) record([&] { fill(item); });
    }

    // An error result: what was written so far is dropped and only the header goes out.
    void fail(int result, std::string text);
    // A non-zero result that still carries its payload (and whose changes are kept).
    void setResult(int result, std::string text) {
        result_ = result;
        errorText_ = std::move(text);
    }
    void setSt(std::string st) { st_ = std::move(st); }
    void setRmId(int rmId) { rmId_ = rmId; }

    int result() const { return result_; }
    const std::string& errorText() const { return errorText_; }
    const std::string& payload() const { return payload_; }

    // The whole body: length prefix, header and payload. Records left open are closed.
    std::string finish(int actionId);

private:
    void putLittle(std::uint64_t value, int bytes);

    std::string payload_;
    std::vector<std::size_t> openRecords_;
    int result_ = 0;
    int rmId_ = 0;
    std::string errorText_;
    std::string st_;
};

}  // namespace server
