#pragma once
// The two keys that the client and the game server share: the 32-character request-signing key and the 8-byte
// login-password key. They never have a default: they come from the environment or from a key file, and a missing
// or malformed key is reported by whoever needs it. Pure code, shared with the stand-in server.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace net {

inline constexpr std::size_t kSignKeyLength = 32;
inline constexpr std::size_t kLoginKeyLength = 8;
inline constexpr const char* kSignKeyVariable = "VODRA_SIGN_KEY";
inline constexpr const char* kLoginKeyVariable = "VODRA_LOGIN_KEY";
inline constexpr const char* kKeyFileVariable = "VODRA_KEY_FILE";
inline constexpr const char* kKeyFileName = "keys";  // the key file's name inside a data folder

struct Keys {
    std::string sign;   // 32 upper-case hexadecimal digits
    std::string login;  // 8 letters, digits or "="
};

inline bool isSignKey(std::string_view key) {
    if (key.size() != kSignKeyLength) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

inline bool isLoginKey(std::string_view key) {
    if (key.size() != kLoginKeyLength) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '=')) return false;
    return true;
}

inline bool valid(const Keys& keys) { return isSignKey(keys.sign) && isLoginKey(keys.login); }

// A key file holds the lines "sign=<key>" and "login=<key>"; other lines are ignored. Nothing when it cannot be read.
inline std::optional<Keys> readKeyFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    Keys keys;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string_view name(line.data(), equals);
        std::string value = line.substr(equals + 1);
        if (name == "sign")
            keys.sign = std::move(value);
        else if (name == "login")
            keys.login = std::move(value);
    }
    return keys;
}

inline std::string keyFileText(const Keys& keys) { return "sign=" + keys.sign + "\nlogin=" + keys.login + "\n"; }

// The environment's keys: the two variables, or else the key file that VODRA_KEY_FILE names. Empty when unset.
inline Keys keysFromEnvironment() {
    Keys keys;
    if (const char* sign = std::getenv(kSignKeyVariable)) keys.sign = sign;
    if (const char* login = std::getenv(kLoginKeyVariable)) keys.login = login;
    if (keys.sign.empty() && keys.login.empty()) {
        if (const char* file = std::getenv(kKeyFileVariable)) {
            if (auto fromFile = readKeyFile(file)) keys = std::move(*fromFile);
        }
    }
    return keys;
}

}  // namespace net
