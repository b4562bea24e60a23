#pragma once
// Builds reply bodies byte by byte, damaged ones included.
#include "net/Stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace net_test {

class Bytes {
public:
    Bytes& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& i16(std::int16_t v) {
        for (int i = 0; i < 2; ++i) bytes_.push_back(static_cast<char>(static_cast<std::uint16_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& raw(std::string_view b) {
        bytes_.append(b);
        return *this;
    }
    Bytes& str(std::string_view text) { return i32(static_cast<std::int32_t>(text.size())).raw(text); }
    // A header with this result and error text, ActionId 77 and an empty St.
    Bytes& header(int result = 0, std::string_view error = "") { return i32(result).i32(0).str(error).i32(77).str(""); }
    // The whole body: the length prefix (the true size unless one is given) and what was built.
    std::string body(std::int32_t prefix = -1) const {
        Bytes out;
        out.i32(prefix >= 0 ? prefix : static_cast<std::int32_t>(bytes_.size() + 4)).raw(bytes_);
        return out.bytes_;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

inline std::unique_ptr<CMemoryStream> streamOf(std::string_view body) {
    auto stream = std::make_unique<CMemoryStream>();
    stream->WriteBuffer(body.data(), static_cast<int>(body.size()));
    return stream;
}

}  // namespace net_test
