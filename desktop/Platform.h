#pragma once
// The platform side on the desktop: what a phone's own services do for the game (the account service, payment, the
// zone and server lists, the device language, screenshots). The game reaches it only through the engine's bridge;
// a Platform installs the desktop's table of answers for as long as it lives.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::platform {
class Handlers;
}

namespace desktop {

struct PlatformSettings {
    std::filesystem::path dataFolder;  // the game's writable folder
    std::string zonesUrl;              // where the zone and server lists come from, for another server
    std::string localServer;           // "127.0.0.1:PORT" of the server in this process; empty when there is none
};

class Platform {
public:
    // What the desktop answers: English, no music switch of its own (the game's setting decides), no prices.
    static constexpr int kLanguage = 2;
    static constexpr int kMusicSwitch = -1;
    static constexpr const char* kZoneListFile = "zoneCfg.xml";

    explicit Platform(PlatformSettings settings);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    const PlatformSettings& settings() const { return settings_; }

    // The platform's calls into the game, which must not run inside a call from the game: the host runs them on
    // the game thread between frames, oldest first.
    void runPending();

private:
    void later(std::function<void()> call);
    void downloadZoneList();

    PlatformSettings settings_;
    std::shared_ptr<engine::platform::Handlers> handlers_;
    std::mutex pendingMutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace desktop
