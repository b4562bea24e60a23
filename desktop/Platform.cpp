#include "desktop/Platform.h"

#include "engine/platform/Handlers.h"

namespace desktop {

// The answers (account windows, payment that moves no money and says so, the lists from settings_.zonesUrl) are
// added to handlers_ here as the features of the game that call them arrive. Until then a call logs that the
// platform side lacks the method, and the caller takes its default.
Platform::Platform(PlatformSettings settings)
    : settings_(std::move(settings)), handlers_(std::make_shared<engine::platform::Handlers>()) {
    engine::platform::setBackend(handlers_);
}

Platform::~Platform() { engine::platform::setBackend(nullptr); }

}  // namespace desktop
