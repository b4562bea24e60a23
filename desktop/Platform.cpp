#include "desktop/Platform.h"

#include "engine/base/Log.h"
#include "engine/platform/Handlers.h"
#include "engine/res/Files.h"
#include "foundation/PlatformCallbacks.h"

#include <fmt/format.h>

namespace desktop {
namespace {

using engine::platform::Value;

constexpr int kZoneListRead = 0;  // refServerList's flag: the zone list is ready

// The local server's one zone. The game remembers accounts of the zone "cn" under its plain keys.
std::string zoneList(const std::string& address) {
    return fmt::format(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<zones>\n"
        "  <zone name=\"cn\" id=\"1\" ip=\"{}\" tip=\"Enter the realm of Vodra? Your hero is waiting.\" "
        "isOpen=\"1\"/>\n"
        "  <Version name=\"2.0.3\"/>\n"
        "</zones>\n",
        address);
}

}  // namespace

Platform::Platform(PlatformSettings settings)
    : settings_(std::move(settings)), handlers_(std::make_shared<engine::platform::Handlers>()) {
    handlers_->on("getPriceListAND", [](auto) { return Value(std::string()); });
    handlers_->on("getLanguage", [](auto) { return Value(kLanguage); });
    handlers_->on("isMunsc", [](auto) { return Value(kMusicSwitch); });
    handlers_->on("dowZoneList", [this](auto) {
        downloadZoneList();
        return Value();
    });
    engine::platform::setBackend(handlers_);
}

Platform::~Platform() { engine::platform::setBackend(nullptr); }

void Platform::later(std::function<void()> call) {
    std::lock_guard lock(pendingMutex_);
    pending_.push_back(std::move(call));
}

void Platform::runPending() {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(pendingMutex_);
        calls.swap(pending_);
    }
    for (auto& call : calls) call();
}

void Platform::downloadZoneList() {
    if (settings_.localServer.empty()) {
        engine::log::info("no zone list: the lists of another server are not fetched on the desktop yet");
        return;
    }
    const std::filesystem::path file = settings_.dataFolder / kZoneListFile;
    if (!engine::Files::writeFileAtomically(file.string(), zoneList(settings_.localServer))) {
        engine::log::error("cannot write the zone list {}", file.string());
        return;
    }
    later([] { platform_callbacks::refServerList(kZoneListRead); });
}

}  // namespace desktop
