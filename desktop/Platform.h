#pragma once
// The platform side on the desktop: what a phone's own services do for the game (the account service, payment, the
// zone and server lists, the device language, screenshots). The game reaches it only through the engine's bridge;
// a Platform installs the desktop's table of answers for as long as it lives.
#include <filesystem>
#include <memory>
#include <string>

namespace engine::platform {
class Handlers;
}

namespace desktop {

struct PlatformSettings {
    std::filesystem::path dataFolder;
    std::string zonesUrl;  // where the zone and server lists come from
};

class Platform {
public:
    explicit Platform(PlatformSettings settings);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    const PlatformSettings& settings() const { return settings_; }

private:
    PlatformSettings settings_;
    std::shared_ptr<engine::platform::Handlers> handlers_;
};

}  // namespace desktop
