#pragma once
// The 32-bit hash of the game: SuperFastHash with 16-bit little-endian reads, the length as the initial value and
// tail bytes taken as signed. It names resource-pack entries by their path, mails by their server key, and seeds the
// fallback role name. Pure: the stand-in server uses it too.
#include <cstdint>
#include <string_view>

namespace hashing {

inline std::uint32_t fastHash(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])); };
    const auto signedByte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(text[i])));
    };
    const auto word = [&](std::size_t i) { return byte(i) | byte(i + 1) << 8; };

    std::uint32_t hash = static_cast<std::uint32_t>(text.size());
    std::size_t at = 0;
    for (std::size_t blocks = text.size() / 4; blocks > 0; --blocks, at += 4) {
        hash += word(at);
        const std::uint32_t mixed = (word(at + 2) << 11) ^ hash;
        hash = (hash << 16) ^ mixed;
        hash += hash >> 11;
    }
    switch (text.size() % 4) {
        case 3:
            hash += word(at);
            hash ^= hash << 16;
            hash ^= signedByte(at + 2) << 18;
            hash += hash >> 11;
            break;
        case 2:
            hash += word(at);
            hash ^= hash << 11;
            hash += hash >> 17;
            break;
        case 1:
            hash += signedByte(at);
            hash ^= hash << 10;
            hash += hash >> 1;
            break;
        default:
            break;
    }
    hash ^= hash << 3;
    hash += hash >> 5;
    hash ^= hash << 4;
    hash += hash >> 17;
    hash ^= hash << 25;
    hash += hash >> 6;
    return hash;
}

}  // namespace hashing
