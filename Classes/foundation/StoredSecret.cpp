/*
 * Encrypts and decrypts text under a key that lives in a file of its own. A caller first gets the
 * key from deviceKey, which reads the file or creates it, and then hands it to seal or open;
 * nothing is kept between calls. seal lays out nonce, ciphertext and tag in one buffer and turns
 * that into hexadecimal, and open cuts the same three parts out again, so the two must change
 * together. Failures of the file or the cipher come back as an empty optional or an empty string.
 */
#include "foundation/StoredSecret.h"

#include "engine/base/Log.h"
#include "engine/res/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace stored_secret {
namespace {

// 12 bytes is the nonce length AES-GCM takes by default in OpenSSL; no call here sets another one.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr std::string_view kHexDigits = "0123456789abcdef";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

std::string toHex(const std::vector<uint8_t>& bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes) {
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0f];
    }
    return hex;
}

// Capital digits are accepted too, although toHex writes small ones. -1 marks anything else.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// All or nothing: an odd length or one wrong digit gives no bytes. "a7" becomes 10 << 4 | 7 = 167.
std::optional<std::vector<uint8_t>> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        int high = hexValue(hex[2 * i]);
        int low = hexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return bytes;
}

std::optional<Key> readKey(const std::string& path) {
    auto bytes = engine::Files::readFile(path);
    // The exact size matters: the memcpy below takes kKeySize bytes from this buffer.
    if (!bytes || bytes->size() != kKeySize) {
        engine::log::warn("the device key file is damaged; remembered passwords cannot be used");
        return std::nullopt;
    }
    Key key;
    std::memcpy(key.data(), bytes->data(), kKeySize);
    return key;
}

// Writes the new key beside its place and links it in: a crash never leaves a half-written key behind, and a key
// that appeared meanwhile wins.
bool publishKey(const std::string& path, const Key& key) {
    std::string temporary = path + ".new";
    ::unlink(temporary.c_str());
    // With O_EXCL the key goes only into a file created here with mode 0600, not into one already
    // standing there.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A short write counts as a failure.
    bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    // fsync and close stand before `&& ok` so that they run after an earlier failure too;
    // otherwise the descriptor would stay open.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // Unlike rename, link does not replace an existing file. EEXIST counts as success because
    // deviceKey then reads the key that is in place.
    ok = ok && (::link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST);
    ::unlink(temporary.c_str());
    return ok;
}

}  // namespace

std::optional<Key> deviceKey(const std::string& path) {
    if (engine::Files::fileExists(path)) return readKey(path);
    Key key;
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1 || !publishKey(path, key)) {
        engine::log::warn("cannot make the device key; passwords will not be remembered");
        return std::nullopt;
    }
    // Read back what is now in place, which is another process's key if it got there first.
    return readKey(path);
}

std::string seal(std::string_view plain, const Key& key) {
    // A text of 5 bytes takes 12 + 5 + 16 = 33 bytes, so 66 hexadecimal digits.
    std::vector<uint8_t> out(kNonceSize + plain.size() + kTagSize);
    uint8_t* nonce = out.data();
    uint8_t* body = nonce + kNonceSize;
    uint8_t* tag = body + plain.size();
    CipherContext context = newContext();
    int length = 0;
    // Each step runs only if those before it succeeded. The tag can be fetched only after the
    // final call.
    bool ok = context && RAND_bytes(nonce, kNonceSize) == 1 &&
              EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
              EVP_EncryptUpdate(context.get(), body, &length, reinterpret_cast<const uint8_t*>(plain.data()),
                                static_cast<int>(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(context.get(), body + length, &length) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
    return ok ? toHex(out) : std::string();
}

std::optional<std::string> open(std::string_view sealed, const Key& key) {
    auto bytes = fromHex(sealed);
    // 28 bytes is a sealed empty text. Anything shorter would make bodySize wrap around.
    if (!bytes || bytes->size() < static_cast<size_t>(kNonceSize) + kTagSize) return std::nullopt;
    const uint8_t* nonce = bytes->data();
    const uint8_t* body = nonce + kNonceSize;
    size_t bodySize = bytes->size() - kNonceSize - kTagSize;
    std::vector<uint8_t> tag(body + bodySize, body + bodySize + kTagSize);
    std::string plain(bodySize, '\0');
    auto* out = reinterpret_cast<uint8_t*>(plain.data());
    CipherContext context = newContext();
    int length = 0;
    // The tag has to be set before the final call, which compares it with the data.
    bool ok = context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
              EVP_DecryptUpdate(context.get(), out, &length, body, static_cast<int>(bodySize)) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
              EVP_DecryptFinal_ex(context.get(), out + length, &length) == 1;
    // `plain` already holds decrypted bytes here, but they are given out only when the tag
    // matched.
    if (!ok) return std::nullopt;
    return plain;
}

}  // namespace stored_secret
