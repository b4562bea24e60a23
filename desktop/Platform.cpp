#include "desktop/Platform.h"

namespace desktop {

// The answers (account windows, payment that moves no money and says so, the lists from settings_.zonesUrl) are
// filled in here as the game's features that call them arrive.
Platform::Platform(PlatformSettings settings) : settings_(std::move(settings)) {}

Platform::~Platform() = default;

}  // namespace desktop
