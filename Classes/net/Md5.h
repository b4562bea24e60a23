/*
 * Hashes bytes with MD5 and writes the digest as hexadecimal text. A Context accepts input in
 * pieces of any size, compresses a 64-byte block as soon as it is full and keeps the remainder for
 * the next call. Finishing pads that remainder, appends the message length and reads the digest
 * out of the state. The free functions wrap one Context per call, over bytes in memory or over a
 * file streamed through it.
 */
#pragma once
// MD5 as published in RFC 1321. A pure rule: the stand-in server includes it to check signatures.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace md5 {

using Digest = std::array<std::uint8_t, 16>;

// Serves one message: finish() feeds its padding through update() and so alters the state, which
// means that a second message needs a new Context.
class Context {
public:
    void update(const void* data, std::size_t length) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // The fill level of buffer_ is derived from the bit count, so it must be read before the
        // count grows. After 70 bytes bits_ is 560, and 560 / 8 % 64 gives 6.
        std::size_t used = static_cast<std::size_t>(bits_ / 8 % kBlock);
        bits_ += static_cast<std::uint64_t>(length) * 8;
        while (length > 0) {
            // With 6 bytes used and 100 coming in, 58 complete the block and the other 42 wait in
            // buffer_.
            const std::size_t take = std::min(length, kBlock - used);
            std::memcpy(buffer_.data() + used, bytes, take);
            used += take;
            bytes += take;
            length -= take;
            if (used == kBlock) {
                transform(buffer_.data());
                used = 0;
            }
        }
    }
    void update(std::string_view text) { update(text.data(), text.size()); }

    Digest finish() {
        // Saved first, because update() counts the padding too and the length field must cover the
        // message alone.
        const std::uint64_t bits = bits_;
        // The remaining 63 bytes are zero. The longest padding, at 56 bytes used, takes the whole
        // array.
        static constexpr std::uint8_t kPad[kBlock] = {0x80};
        const std::size_t used = static_cast<std::size_t>(bits / 8 % kBlock);
        // Fills up to 8 bytes short of a block end, the room for the length. With 3 bytes used it
        // adds 53; with 60 used the length no longer fits, so it adds 60 and the length closes a
        // further block.
        update(kPad, used < 56 ? 56 - used : 120 - used);
        std::uint8_t length[8];
        // Low byte first: a 3-byte message has 24 bits and gives 0x18 followed by seven zeros.
        for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        update(length, sizeof length);
        Digest out{};
        for (int i = 0; i < 4; ++i)
            for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<std::uint8_t>(state_[i] >> (8 * b));
        return out;
    }

private:
    static constexpr std::size_t kBlock = 64;

    // n must stay within 1 to 31, since a shift by 32 is undefined; kShift holds 4 to 23.
    static std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

    void transform(const std::uint8_t* block) {
        static constexpr std::uint32_t kSine[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
            0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
            0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
            0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
            0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
        static constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
        std::uint32_t x[16];
        // Built byte by byte, so neither the host's byte order nor the block's alignment matters.
        for (int i = 0; i < 16; ++i)
            x[i] = std::uint32_t{block[4 * i]} | std::uint32_t{block[4 * i + 1]} << 8 |
                   std::uint32_t{block[4 * i + 2]} << 16 | std::uint32_t{block[4 * i + 3]} << 24;
        std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
        for (int i = 0; i < 64; ++i) {
            const int round = i / 16;
            std::uint32_t f;
            int g;
            switch (round) {
                case 0:
                    f = (b & c) | (~b & d);
                    g = i;
                    break;
                case 1:
                    f = (d & b) | (~d & c);
                    // Each round visits all 16 words once, in its own order. Here i = 16 gives 81
                    // % 16 = 1, and i = 17 gives 6.
                    g = (5 * i + 1) % 16;
                    break;
                case 2:
                    f = b ^ c ^ d;
                    g = (3 * i + 5) % 16;
                    break;
                default:
                    f = c ^ (b | ~d);
                    g = (7 * i) % 16;
                    break;
            }
            // The sums are meant to wrap modulo 2^32, hence the unsigned types.
            const std::uint32_t next = b + rotl(a + f + kSine[i] + x[g], kShift[round][i % 4]);
            a = d;
            d = c;
            c = b;
            b = next;
        }
        // Added to the earlier state rather than replacing it, which chains each block to those
        // before it.
        state_[0] += a;
        state_[1] += b;
        state_[2] += c;
        state_[3] += d;
    }

    std::uint32_t state_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::uint64_t bits_ = 0;
    std::array<std::uint8_t, kBlock> buffer_{};
};

inline Digest digest(std::string_view bytes) {
    Context context;
    context.update(bytes);
    return context.finish();
}

// 32 lower-case hexadecimal characters, two per byte in digest order.
inline std::string PrintMD5(const Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (std::uint8_t byte : digest) {
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0xf]);
    }
    return out;
}

inline std::string MD5String(std::string_view text) { return PrintMD5(digest(text)); }

// The digest of a file read in blocks of 1024 bytes; empty when the file cannot be opened.
inline std::string MD5File(const char* path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file) return {};
    Context context;
    char block[1024];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) context.update(block, got);
    return PrintMD5(context.finish());
}

}  // namespace md5
