// vodra: the game in a window of its own, against the stand-in game server that runs inside the same process.
#include "desktop/DesktopHost.h"
#include "desktop/LocalServer.h"
#include "desktop/Options.h"
#include "desktop/Platform.h"
#include "engine/base/Log.h"
#include "engine/res/Files.h"
#include "engine/res/Package.h"
#include "foundation/PlatformCallbacks.h"

// The command-line library's string splitting trips a false null-dereference warning of GCC 12.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace {

constexpr int kFailed = 1;

// Each run of the window's server rolls its dice afresh; journeys keep the default seed.
std::uint64_t randomSeed() { return std::random_device{}() | std::uint64_t(std::random_device{}()) << 32; }

std::string describeKeysNeeded() {
    return fmt::format(
        "--zones needs the keys of that server: set {} (32 upper-case hexadecimal digits) and {} (8 characters), or "
        "name a key file in {}",
        desktop::kSignKeyVariable, desktop::kLoginKeyVariable, desktop::kKeyFileVariable);
}

int run(int argc, char** argv) {
    CLI::App cli{"Vodra: an idle role-playing game. The hero fights on alone, map after map, while you spend the loot.",
                 "vodra"};
    std::string dataFolder = desktop::defaultDataFolder().string();
    std::string zonesUrl;
    std::string packageFolder = desktop::packageBesideProgram().string();
    std::string frame;
    cli.add_option("--data", dataFolder, "Folder for the settings, saved logins and the local server's files")
        ->capture_default_str();
    cli.add_option("--zones", zonesUrl,
                   "Play against another server: the address of its zone list. Its two keys come from the "
                   "environment (VODRA_SIGN_KEY and VODRA_LOGIN_KEY, or a key file named by VODRA_KEY_FILE)");
    cli.add_option("--package", packageFolder, "Folder of the game's package")->capture_default_str();
    cli.add_option("--frame", frame,
                   "Window size in points, for example 480x850 (default: 480x850, fitted to the screen)")
        ->check([](const std::string& text) {
            return desktop::parseFrameSize(text) ? std::string() : "expected WIDTHxHEIGHT, for example 480x850";
        });
    CLI11_PARSE(cli, argc, argv);

    if (!std::filesystem::is_directory(packageFolder)) {
        std::fprintf(stderr, "no package in %s: build it with ./play, or name it with --package DIR\n",
                     packageFolder.c_str());
        return kFailed;
    }
    if (!desktop::makeDataFolder(dataFolder)) return kFailed;
    if (!engine::openPackage(packageFolder)) return kFailed;
    engine::Files::instance().setWritablePath(dataFolder);

    std::optional<desktop::ServiceKeys> keys;
    if (!zonesUrl.empty()) {
        keys = desktop::keysFromEnvironment();
        if (!keys->valid()) {
            std::fprintf(stderr, "%s\n", describeKeysNeeded().c_str());
            return kFailed;
        }
    } else {
        keys = desktop::localKeys(dataFolder);
        if (!keys) return kFailed;
    }

    auto size = frame.empty() ? desktop::kDesignSize : *desktop::parseFrameSize(frame);
    auto host = desktop::DesktopHost::open(size, /*fitToScreen=*/frame.empty());
    if (!host) return kFailed;

    desktop::LocalServer server;
    if (zonesUrl.empty()) server.start(dataFolder, *keys, randomSeed());
    const std::string localServer = server.port() ? desktop::LocalServer::address(server.port()) : std::string();
    desktop::Platform platform({dataFolder, zonesUrl, localServer, {keys->sign, keys->login}});
    platform.setBackKey([window = host.get()] { window->askToLeave(); });
    auto app = platform_callbacks::createApplication();
    return host->run(*app);
}

}  // namespace

// Nothing is expected to throw this far; if something does, a line that names it beats an abort.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vodra: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "vodra: an unexpected failure\n");
    }
    return kFailed;
}
