#include "desktop/LocalServer.h"

#include "engine/base/Log.h"
#include "engine/res/Files.h"
#include "server/core/StandInServer.h"

#include <openssl/rand.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace desktop {
namespace {

constexpr const char* kServerFolder = "server";
constexpr const char* kLoopback = "127.0.0.1";
constexpr size_t kSignKeyLength = 32;
constexpr size_t kLoginKeyLength = 8;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::string_view kLoginAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Empty text passes, so valid() checks the lengths as well.
bool allOf(std::string_view text, std::string_view alphabet) {
    return text.find_first_not_of(alphabet) == std::string_view::npos;
}

// count characters drawn evenly from alphabet by the system's random generator; empty when it fails.
std::string randomText(size_t count, std::string_view alphabet) {
    // Bytes at or above the largest multiple of the alphabet's size are drawn again, so no character is favoured.
    const unsigned limit = 256 - 256 % unsigned(alphabet.size());
    std::string text;
    unsigned char byte = 0;
    while (text.size() < count) {
        if (RAND_bytes(&byte, 1) != 1) return {};
        // With 62 characters the limit is 248: byte 100 gives index 38, "c", and bytes 248 to 255
        // are drawn again. With 16 digits the limit is 256 and no byte is refused.
        if (byte < limit) text += alphabet[byte % alphabet.size()];
    }
    return text;
}

// Returns nothing only when the file cannot be opened. A missing name leaves its key empty, lines
// with other names are skipped, and the last of several equal names wins; the caller must check
// the result with valid().
std::optional<ServiceKeys> readKeyFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    ServiceKeys keys;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Splitting at the first "=" lets a key contain that sign itself: "login=abc=" gives
        // "abc=".
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string_view name(line.data(), equals);
        if (name == "sign")
            keys.sign = line.substr(equals + 1);
        else if (name == "login")
            keys.login = line.substr(equals + 1);
    }
    return keys;
}

}  // namespace

bool ServiceKeys::valid() const {
    // Another server's login key may also hold "="; the ones made here never do.
    constexpr std::string_view kLoginCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz=";
    return sign.size() == kSignKeyLength && allOf(sign, kHexDigits) && login.size() == kLoginKeyLength &&
           allOf(login, kLoginCharacters);
}

std::optional<ServiceKeys> localKeys(const std::filesystem::path& dataFolder) {
    const std::filesystem::path path = dataFolder / kKeyFileName;
    // An existing file is never overwritten, even when damaged, because saved logins depend on its
    // keys.
    if (engine::Files::fileExists(path.string())) {
        auto keys = readKeyFile(path);
        if (!keys || !keys->valid()) {
            engine::log::error("the key file {} is damaged; remove it to make new keys (saved logins then fail)",
                               path.string());
            return std::nullopt;
        }
        return keys;
    }
    ServiceKeys keys{randomText(kSignKeyLength, kHexDigits), randomText(kLoginKeyLength, kLoginAlphabet)};
    // randomText() returns empty text on failure, which fails the length check here.
    if (!keys.valid()) {
        engine::log::error("cannot make keys: the system's random generator failed");
        return std::nullopt;
    }
    const std::string text = "sign=" + keys.sign + "\nlogin=" + keys.login + "\n";
    // Keys that could not be saved are not handed out, since the next run would make different
    // ones.
    if (!engine::Files::writeFileAtomically(path.string(), text, /*ownerOnly=*/true)) return std::nullopt;
    return keys;
}

ServiceKeys keysFromEnvironment() {
    ServiceKeys keys;
    if (const char* sign = std::getenv(kSignKeyVariable)) keys.sign = sign;
    if (const char* login = std::getenv(kLoginKeyVariable)) keys.login = login;
    // The file is read only when both variables are missing or empty. One key set alone is
    // returned with the other left empty.
    if (keys.sign.empty() && keys.login.empty()) {
        if (const char* file = std::getenv(kKeyFileVariable); file && *file) {
            if (auto fromFile = readKeyFile(file)) keys = std::move(*fromFile);
        }
    }
    return keys;
}

// Both key variables must go, because keysFromEnvironment() turns to the file only when neither
// holds a key.
void useKeyFile(const std::filesystem::path& keyFile) {
    ::unsetenv(kSignKeyVariable);
    ::unsetenv(kLoginKeyVariable);
    ::setenv(kKeyFileVariable, keyFile.c_str(), 1);
}

// ---- the server

struct LocalServer::Impl {
    std::unique_ptr<server::StandInServer> server;
};

LocalServer::LocalServer() : impl_(std::make_unique<Impl>()) {}
LocalServer::~LocalServer() { stop(); }

// The keys must be the ones stored in dataFolder's key file, because the game is pointed at that
// file and has to share them with the server. A second call while the server runs changes nothing
// and returns true.
bool LocalServer::start(const std::filesystem::path& dataFolder, const ServiceKeys& keys, std::uint64_t seed) {
    if (impl_->server) return true;
    server::ServerOptions options;
    options.dataDir = dataFolder / kServerFolder;
    options.seed = seed;
    options.keys = net::Keys{keys.sign, keys.login};
    auto server = std::make_unique<server::StandInServer>(std::move(options));
    // On failure the environment stays untouched and impl_ stays empty, so port() gives 0 and
    // standIn() null.
    if (!server->start()) {
        engine::log::error("the local game server cannot start: {}; playing without a server", server->lastError());
        return false;
    }
    // The game finds the server's keys in the key file, and sends its requests to this port until a server list
    // names another address.
    useKeyFile(dataFolder / kKeyFileName);
    ::setenv(kServiceHostVariable, address(server->port()).c_str(), 1);
    impl_->server = std::move(server);
    return true;
}

void LocalServer::stop() {
    // Makes a repeated stop harmless, such as the destructor's after an explicit one.
    if (!impl_->server) return;
    impl_->server->stop();
    impl_->server.reset();
}

int LocalServer::port() const { return impl_->server ? impl_->server->port() : 0; }

server::StandInServer* LocalServer::standIn() const { return impl_->server.get(); }

std::string LocalServer::address(int port) { return std::string(kLoopback) + ":" + std::to_string(port); }

}  // namespace desktop
