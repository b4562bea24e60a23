#include "server/core/Secrets.h"

#include "Classes/net/LoginCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

namespace server {

namespace {

constexpr int kPasswordIterations = 20000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kSessionIdBytes = 16;
constexpr std::string_view kRecordScheme = "pbkdf2-sha256";
constexpr std::string_view kWholeRecordScheme = "pbkdf2-sha256-whole";
constexpr std::string_view kLoginKeyAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789=";

std::vector<unsigned char> randomBytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) throw std::runtime_error("no random bytes");
    return bytes;
}

std::string toHex(const unsigned char* bytes, std::size_t count, bool upper = false) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0xf]);
    }
    return out;
}

std::optional<std::vector<unsigned char>> fromHex(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    std::vector<unsigned char> out(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, value, 16);
        if (error != std::errc() || end != hex.data() + 2 * i + 2) return std::nullopt;
        out[i] = static_cast<unsigned char>(value);
    }
    return out;
}

std::array<unsigned char, kHashBytes> derive(std::string_view secret, const unsigned char* salt, int saltBytes,
                                             int iterations) {
    std::array<unsigned char, kHashBytes> hash{};
    if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt, saltBytes, iterations, EVP_sha256(),
                          kHashBytes, hash.data()) != 1)
        throw std::runtime_error("password hashing failed");
    return hash;
}

std::string makeRecord(std::string_view scheme, std::string_view value) {
    const auto salt = randomBytes(kSaltBytes);
    const auto hash = derive(value, salt.data(), kSaltBytes, kPasswordIterations);
    return fmt::format("{}${}${}${}", scheme, kPasswordIterations, toHex(salt.data(), salt.size()),
                       toHex(hash.data(), hash.size()));
}

bool checkRecord(std::string_view record, std::string_view scheme, std::string_view value) {
    std::array<std::string_view, 4> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t end = i + 1 < parts.size() ? record.find('$', start) : record.size();
        if (end == std::string_view::npos) return false;
        parts[i] = record.substr(start, end - start);
        start = end + 1;
    }
    int iterations = 0;
    const auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    if (parts[0] != scheme || error != std::errc() || iterations <= 0) return false;
    const auto salt = fromHex(parts[2]);
    const auto stored = fromHex(parts[3]);
    if (!salt || !stored || stored->size() != kHashBytes) return false;
    const auto hash = derive(value, salt->data(), static_cast<int>(salt->size()), iterations);
    return CRYPTO_memcmp(hash.data(), stored->data(), kHashBytes) == 0;
}

}  // namespace

std::string makePasswordRecord(std::string_view password, std::string_view loginKey) {
    return makeRecord(kRecordScheme, net::loginPasswordField(password, loginKey));
}

bool checkPassword(std::string_view record, std::string_view pwdField) {
    return checkRecord(record, kRecordScheme, pwdField);
}

std::string makeWholePasswordRecord(std::string_view password) { return makeRecord(kWholeRecordScheme, password); }

bool checkWholePassword(std::string_view record, std::string_view password, std::string_view loginKey) {
    if (record.starts_with(kWholeRecordScheme)) return checkRecord(record, kWholeRecordScheme, password);
    return checkPassword(record, net::loginPasswordField(password, loginKey));
}

std::string newSessionId() {
    const auto bytes = randomBytes(kSessionIdBytes);
    return toHex(bytes.data(), bytes.size());
}

net::Keys generateKeys() {
    net::Keys keys;
    const auto sign = randomBytes(net::kSignKeyLength / 2);
    keys.sign = toHex(sign.data(), sign.size(), true);
    // Rejection sampling keeps every character of the alphabet equally likely.
    const auto limit = static_cast<unsigned char>(256 - 256 % kLoginKeyAlphabet.size());
    while (keys.login.size() < net::kLoginKeyLength) {
        for (unsigned char byte : randomBytes(net::kLoginKeyLength)) {
            if (byte < limit && keys.login.size() < net::kLoginKeyLength)
                keys.login.push_back(kLoginKeyAlphabet[byte % kLoginKeyAlphabet.size()]);
        }
    }
    return keys;
}

bool writeKeyFile(const std::filesystem::path& path, const net::Keys& keys, std::string& problem) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        problem = fmt::format("the key file {} cannot be created", path.string());
        return false;
    }
    const std::string text = net::keyFileText(keys);
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        problem = fmt::format("the key file {} could not be written", path.string());
        return false;
    }
    return true;
}

std::optional<net::Keys> loadOrCreateKeys(const std::filesystem::path& dataDir, std::string& problem) {
    net::Keys keys = net::keysFromEnvironment();
    if (keys.sign.empty() && keys.login.empty() && !dataDir.empty()) {
        const auto file = dataDir / net::kKeyFileName;
        if (auto stored = net::readKeyFile(file)) {
            keys = std::move(*stored);
        } else {
            std::error_code ignored;
            std::filesystem::create_directories(dataDir, ignored);
            keys = generateKeys();
            if (!writeKeyFile(file, keys, problem)) return std::nullopt;
        }
    }
    if (!net::isSignKey(keys.sign)) {
        problem = fmt::format("the signing key must be {} upper-case hexadecimal digits", net::kSignKeyLength);
        return std::nullopt;
    }
    if (!net::isLoginKey(keys.login)) {
        problem = fmt::format("the login key must be {} letters, digits or '='", net::kLoginKeyLength);
        return std::nullopt;
    }
    return keys;
}

}  // namespace server
