/*
 * Draws bytes from OpenSSL's random generator and writes them as hexadecimal text.
 */
#include "desktop/Random.h"

#include <openssl/rand.h>

#include <vector>

namespace desktop {

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> drawn(bytes);
    if (RAND_bytes(drawn.data(), static_cast<int>(drawn.size())) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : drawn) {
        // The high half goes first: byte 0xA7 becomes "a7".
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0xf]);
    }
    return out;
}

}  // namespace desktop
