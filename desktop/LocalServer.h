#pragma once
// The stand-in game server that the desktop runs inside its own process, on a free loopback port, and the two keys
// that the game and the server share: the 32-character request-signing key and the 8-character login key.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace server {
class StandInServer;
}

namespace desktop {

struct ServiceKeys {
    std::string sign;   // 32 upper-case hexadecimal digits
    std::string login;  // 8 letters, digits or "="
    bool valid() const;
};

// The environment variables that name the keys of another server, and the key file that the game reads.
inline constexpr const char* kSignKeyVariable = "VODRA_SIGN_KEY";
inline constexpr const char* kLoginKeyVariable = "VODRA_LOGIN_KEY";
inline constexpr const char* kKeyFileVariable = "VODRA_KEY_FILE";
inline constexpr const char* kServiceHostVariable = "VODRA_SERVICE_HOST";
inline constexpr const char* kKeyFileName = "keys";

// The keys of the local server, kept owner-only in the data folder: made at random on the first run, never replaced
// afterwards. Nothing, with one error line, when the file is damaged or cannot be written.
std::optional<ServiceKeys> localKeys(const std::filesystem::path& dataFolder);

// The keys of another server: the two variables, or else the key file that VODRA_KEY_FILE names.
ServiceKeys keysFromEnvironment();

// Points the game at the key file (the keys themselves stay out of the environment).
void useKeyFile(const std::filesystem::path& keyFile);

class LocalServer {
public:
    LocalServer();
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Starts the server on a free port of 127.0.0.1 with its files under dataFolder/server, and points the game at
    // it. False, with one error line, when it cannot run; the game then plays on without a server.
    bool start(const std::filesystem::path& dataFolder, const ServiceKeys& keys, std::uint64_t seed = 1);
    void stop();
    int port() const;  // 0 while it is not running
    // The server itself, for the journey driver; null while it is not running.
    server::StandInServer* standIn() const;

    // "127.0.0.1:PORT": where the game's lists name the server.
    static std::string address(int port);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
