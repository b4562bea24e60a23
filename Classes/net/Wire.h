#pragma once
// The rules of the game-server wire that the client and the stand-in server share: URL encoding, the signature and
// the fixed parts of a reply. Pure code: no engine, no singleton.
#include "Md5.h"  // beside this header: the stand-in server includes it too

#include <cstdint>
#include <string>
#include <string_view>

namespace wire {

inline constexpr std::string_view kQueryParameter = "d";  // the request's only query parameter
inline constexpr std::string_view kSignPiece = "&sign=";  // between the query text and its digest
inline constexpr std::size_t kDigestLength = 32;
inline constexpr std::string_view kServicePath = "/service.aspx";

// Results of the reply header.
inline constexpr int kResultOk = 0;
inline constexpr int kResultLoginExpired = 10001;

// The reply header: length prefix, Result, RmId, ErrorInfo length, ActionId, St length (texts not counted).
inline constexpr int kReplyHeaderBytes = 24;

// Letters, digits and "._-$,;~()" pass; every other byte becomes "%" and two lower-case hexadecimal digits.
inline bool passesUnencoded(unsigned char byte) {
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) return true;
    return std::string_view("._-$,;~()").find(static_cast<char>(byte)) != std::string_view::npos;
}

inline std::string urlEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (passesUnencoded(byte)) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xf]);
        }
    }
    return out;
}

// The digest that follows "&sign=": MD5 of the query text immediately followed by the 32-character key.
inline std::string signature(std::string_view query, std::string_view signKey) {
    md5::Context context;
    context.update(query);
    context.update(signKey);
    return md5::PrintMD5(context.finish());
}

// The value of "d": the query text, "&sign=", the digest, all URL-encoded.
inline std::string signedParameter(std::string_view query, std::string_view signKey) {
    std::string text(query);
    text += kSignPiece;
    text += signature(query, signKey);
    return urlEncode(text);
}

}  // namespace wire
