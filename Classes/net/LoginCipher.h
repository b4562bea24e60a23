#pragma once
// The login-password cipher: a block cipher of the DES family that the login request's "Pwd" field carries. It
// differs from FIPS 46-3 in three points, which the wire relies on: bytes are taken least significant bit first
// (input, key and output), S-box values are placed least significant bit first, and the halves are not exchanged
// before the final permutation. Zero padding, each 8-byte block on its own. A pure rule: the stand-in server uses
// the same code to check "Pwd".
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace des {

// The deviations; all on for the game. Switched off, the block function is standard DES.
struct Variant {
    bool lowBitFirst = true;
    bool lowBitFirstSbox = true;
    bool noFinalSwap = true;
};
inline constexpr Variant kGame{};
inline constexpr Variant kStandard{false, false, false};

inline constexpr int kBlockBytes = 8;
inline constexpr int kKeyBytes = 8;

using Bits64 = std::array<std::uint8_t, 64>;  // one bit per cell, index 0 is bit 1

class Cipher {
public:
    explicit Cipher(std::string_view key, Variant variant = kGame) : variant_(variant) { setKey(key); }

    // Reads 8 key bytes (a shorter key is padded with zero bytes) and builds the 16 round keys.
    void setKey(std::string_view key) {
        std::uint8_t raw[kKeyBytes] = {};
        for (std::size_t i = 0; i < key.size() && i < kKeyBytes; ++i) raw[i] = static_cast<std::uint8_t>(key[i]);
        const Bits64 bits = unpack(raw);
        std::uint8_t cd[56];
        for (int i = 0; i < 56; ++i) cd[i] = bits[kPc1[i] - 1];
        for (int round = 0; round < 16; ++round) {
            for (int s = 0; s < kShifts[round]; ++s) {
                rotateLeft(cd, 28);
                rotateLeft(cd + 28, 28);
            }
            for (int i = 0; i < 48; ++i) roundKeys_[round][i] = cd[kPc2[i] - 1];
        }
    }

    // One block; decrypt = false encrypts.
    void run(std::uint8_t out[kBlockBytes], const std::uint8_t in[kBlockBytes], bool decrypt) const {
        const Bits64 bits = unpack(in);
        std::uint8_t l[32], r[32];
        for (int i = 0; i < 32; ++i) {
            l[i] = bits[kIp[i] - 1];
            r[i] = bits[kIp[i + 32] - 1];
        }
        std::uint8_t f[32];
        if (!decrypt) {
            for (const auto& roundKey : roundKeys_) {
                feistel(f, r, roundKey);
                for (int i = 0; i < 32; ++i) {
                    const std::uint8_t newR = l[i] ^ f[i];
                    l[i] = r[i];
                    r[i] = newR;
                }
            }
            if (!variant_.noFinalSwap) swapHalves(l, r);
        } else {
            if (!variant_.noFinalSwap) swapHalves(l, r);
            for (int round = 15; round >= 0; --round) {
                feistel(f, l, roundKeys_[round]);
                for (int i = 0; i < 32; ++i) {
                    const std::uint8_t newL = f[i] ^ r[i];
                    r[i] = l[i];
                    l[i] = newL;
                }
            }
        }
        Bits64 joined{};
        for (int i = 0; i < 32; ++i) {
            joined[i] = l[i];
            joined[i + 32] = r[i];
        }
        Bits64 result{};
        for (int i = 0; i < 64; ++i) result[i] = joined[kIpInverse[i] - 1];
        pack(result, out);
    }

    // Zero-pads to a multiple of 8 (a multiple of 8 gets no extra block) and encrypts each block on its own.
    std::string encrypt(std::string_view data) const {
        std::string out((data.size() + kBlockBytes - 1) / kBlockBytes * kBlockBytes, '\0');
        for (std::size_t at = 0; at < out.size(); at += kBlockBytes) {
            std::uint8_t block[kBlockBytes] = {};
            for (std::size_t i = 0; i < kBlockBytes && at + i < data.size(); ++i)
                block[i] = static_cast<std::uint8_t>(data[at + i]);
            std::uint8_t sealed[kBlockBytes];
            run(sealed, block, false);
            for (int i = 0; i < kBlockBytes; ++i) out[at + i] = static_cast<char>(sealed[i]);
        }
        return out;
    }

private:
    Bits64 unpack(const std::uint8_t bytes[kBlockBytes]) const {
        Bits64 bits{};
        for (int k = 0; k < 8; ++k)
            for (int j = 0; j < 8; ++j) {
                const int shift = variant_.lowBitFirst ? j : 7 - j;
                bits[8 * k + j] = (bytes[k] >> shift) & 1;
            }
        return bits;
    }
    void pack(const Bits64& bits, std::uint8_t bytes[kBlockBytes]) const {
        for (int k = 0; k < 8; ++k) {
            bytes[k] = 0;
            for (int j = 0; j < 8; ++j) {
                const int shift = variant_.lowBitFirst ? j : 7 - j;
                bytes[k] = static_cast<std::uint8_t>(bytes[k] | bits[8 * k + j] << shift);
            }
        }
    }
    static void rotateLeft(std::uint8_t* half, int n) {
        const std::uint8_t first = half[0];
        for (int i = 0; i + 1 < n; ++i) half[i] = half[i + 1];
        half[n - 1] = first;
    }
    static void swapHalves(std::uint8_t* l, std::uint8_t* r) {
        for (int i = 0; i < 32; ++i) std::swap(l[i], r[i]);
    }
    void feistel(std::uint8_t out[32], const std::uint8_t half[32], const std::uint8_t key[48]) const {
        std::uint8_t x[48];
        for (int i = 0; i < 48; ++i) x[i] = half[kE[i] - 1] ^ key[i];
        std::uint8_t s[32];
        for (int n = 0; n < 8; ++n) {
            const std::uint8_t* b = x + 6 * n;
            const int row = 2 * b[0] + b[5];
            const int column = 8 * b[1] + 4 * b[2] + 2 * b[3] + b[4];
            const int v = kSbox[n][16 * row + column];
            for (int i = 0; i < 4; ++i) {
                const int shift = variant_.lowBitFirstSbox ? i : 3 - i;
                s[4 * n + i] = static_cast<std::uint8_t>((v >> shift) & 1);
            }
        }
        for (int i = 0; i < 32; ++i) out[i] = s[kP[i] - 1];
    }

    // The tables of FIPS 46-3.
    static constexpr std::uint8_t kIp[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                             62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                             57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                             61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
    static constexpr std::uint8_t kIpInverse[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                                                    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                                                    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                                                    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
    static constexpr std::uint8_t kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                            12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                            22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
    static constexpr std::uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
    static constexpr std::uint8_t kPc1[56] = {
        57, 49, 41, 33, 25, 17, 9,  1, 58, 50, 42, 34, 26, 18, 10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36,
        63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22, 14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4};
    static constexpr std::uint8_t kPc2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                              26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                              51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
    static constexpr std::uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
    static constexpr std::uint8_t kSbox[8][64] = {
        {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
         13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
         3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
        {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
         8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
         9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
        {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
         6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
         5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
        {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
         0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
         5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
        {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
         13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
         6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
        {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
         9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
         1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
        {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
         1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
         0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
        {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
         7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
         15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11}};

    Variant variant_;
    std::uint8_t roundKeys_[16][48] = {};
};

// The encrypted password as the login request sends it: the cipher bytes up to the first zero byte among them.
inline std::string encryptAndCut(std::string_view password, std::string_view key) {
    std::string sealed = Cipher(key).encrypt(password);
    const std::size_t zero = sealed.find('\0');
    if (zero != std::string::npos) sealed.resize(zero);
    return sealed;
}

}  // namespace des

namespace net {

inline constexpr std::size_t kPlainPasswordLength = 32;

// The login's "Pwd" value for a game-account password: a password of exactly 32 bytes travels unchanged, any other
// goes encrypted and cut. The stand-in server compares by computing the same, never by decrypting.
inline std::string loginPasswordField(std::string_view password, std::string_view loginKey) {
    if (password.size() == kPlainPasswordLength) return std::string(password);
    return des::encryptAndCut(password, loginKey);
}

}  // namespace net
