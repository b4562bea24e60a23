#pragma once
// Passwords, session ids and the shared keys of the stand-in server. Account passwords are kept only as a salted,
// slow hash of the value that the login sends, so a login is checked by computing that value (encrypting and
// cutting, as the client does) and never by decrypting.
#include "Classes/net/NetKeys.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" of the login value of `password`.
std::string makePasswordRecord(std::string_view password, std::string_view loginKey);
// Whether the "Pwd" field of a login matches the record.
bool checkPassword(std::string_view record, std::string_view pwdField);

// For a service that is handed the password itself: a record of the whole password, since the login value (the
// cipher cut at its first zero byte) can leave only its first eight characters to count.
std::string makeWholePasswordRecord(std::string_view password);
// Whether the password matches a record of either kind (records made before the whole kind are of the login value).
bool checkWholePassword(std::string_view record, std::string_view password, std::string_view loginKey);

// A new, unpredictable session id of hexadecimal digits.
std::string newSessionId();

// A fresh pair of keys from the system's random source.
net::Keys generateKeys();

// The keys for a server with this data folder: the environment's when it sets them, else the key file in the folder,
// made (owner-only) when there is none. Nothing, with `problem` set, when a key is malformed or cannot be stored.
std::optional<net::Keys> loadOrCreateKeys(const std::filesystem::path& dataDir, std::string& problem);

// Writes a key file readable by its owner only; an existing file is never replaced.
bool writeKeyFile(const std::filesystem::path& path, const net::Keys& keys, std::string& problem);

}  // namespace server
