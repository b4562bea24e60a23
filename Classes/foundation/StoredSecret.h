#pragma once
// Remembered passwords: sealed with AES-256-GCM under a random key of this device, and kept as hexadecimal text so
// that the settings file can hold them like any other value.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stored_secret {

constexpr size_t kKeySize = 32;
using Key = std::array<uint8_t, kKeySize>;

// The device key in `path`, made (owner-only) when there is none yet. A key file that exists is never replaced, also
// when it is damaged: then there is no key and nothing can be sealed or opened.
std::optional<Key> deviceKey(const std::string& path);

// A fresh nonce for every call: the same text never gives the same result twice. Empty when sealing failed.
std::string seal(std::string_view plain, const Key& key);
// Nothing when the text is not something `seal` made with this key.
std::optional<std::string> open(std::string_view sealed, const Key& key);

}  // namespace stored_secret
