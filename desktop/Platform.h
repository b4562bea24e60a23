#pragma once
// The platform side on the desktop: what a phone's own services do for the game (the account service, payment, the
// zone and server lists, the device language, screenshots). The game reaches it only through the engine's bridge;
// the desktop's answers are installed here, before the game starts, and removed when it ends.
#include <filesystem>
#include <string>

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
};

}  // namespace desktop
