/*
 * Puts plain functions in front of one cipher object kept for the whole process. Setting a key
 * replaces the round keys, and every later block or encryption uses the key set last.
 */
#include "net/DesPriv.h"

#include "net/LoginCipher.h"

#include <cstring>
#include <string_view>

namespace {

des::Cipher& keyed() {
    static des::Cipher cipher{std::string_view()};
    return cipher;
}

// The length is capped at 8, so a full-length key needs no terminator; null counts as an empty
// key.
std::string_view keyBytes(const char* key) {
    return key ? std::string_view(key, ::strnlen(key, des::kKeyBytes)) : std::string_view();
}

// Works on local copies, so `out` and `in` may be the same buffer.
void runBlock(char out[8], const char in[8], int direction) {
    std::uint8_t block[des::kBlockBytes];
    std::uint8_t result[des::kBlockBytes];
    std::memcpy(block, in, sizeof block);
    keyed().run(result, block, direction != 0);
    std::memcpy(out, result, sizeof result);
}

}  // namespace

void Des_SetKey(const char* key) { keyed().setKey(keyBytes(key)); }
void DesPriv_SetKey(const char* key) { keyed().setKey(keyBytes(key)); }

void DesPriv_Run(char out[8], const char in[8], int direction) { runBlock(out, in, direction); }
void Des_Run(char out[8], const char in[8], int direction) { runBlock(out, in, direction); }

void DesPriv_Encrypt(const char* data, int length, char* out, int* outLength) {
    const std::size_t size = data && length > 0 ? static_cast<std::size_t>(length) : 0;
    const std::string sealed = keyed().encrypt(std::string_view(data ? data : "", size));
    // Cipher blocks, not text: no terminator is written.
    if (out && !sealed.empty())
        std::memcpy(out, sealed.data(), sealed.size());  // NOLINT(bugprone-not-null-terminated-result)
    // The padded length, 16 for 10 bytes of data, is reported even when `out` is null.
    if (outLength) *outLength = static_cast<int>(sealed.size());
}
