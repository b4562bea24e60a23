/*
 * Builds the table of answers that the engine's bridge uses on the desktop and keeps it installed
 * for the lifetime of a Platform. Fixed values are answered directly, while payment, lists and
 * accounts are added by their own install functions. The constructor fills the table before it
 * makes it the back end, and the destructor takes it out again first.
 */
#include "desktop/Platform.h"

#include "desktop/Accounts.h"
#include "desktop/ZoneLists.h"
#include "engine/platform/Handlers.h"

namespace desktop {
namespace {

using engine::platform::Value;

}  // namespace

// In "host:80/list" there is no scheme, so the host starts at 0 and ends before the slash at 7,
// giving "host:80". The port stays part of the result. Without a slash the rest of the text is
// taken.
std::string Platform::serviceHost(const PlatformSettings& settings) {
    if (!settings.localServer.empty()) return settings.localServer;
    const std::string& url = settings.zonesUrl;
    const auto scheme = url.find("://");
    const auto hostAt = scheme == std::string::npos ? 0 : scheme + 3;
    const auto pathAt = url.find('/', hostAt);
    return url.substr(hostAt, pathAt == std::string::npos ? std::string::npos : pathAt - hostAt);
}

Platform::Platform(PlatformSettings settings)
    : settings_(std::move(settings)), handlers_(std::make_shared<engine::platform::Handlers>()) {
    handlers_->on("getPriceListAND", [list = settings_.priceList](auto) { return Value(list); });
    handlers_->on("getLanguage", [](auto) { return Value(kLanguage); });
    handlers_->on("isMunsc", [](auto) { return Value(kMusicSwitch); });
    handlers_->on("getPlatform", [](auto) { return Value(kPlatformVariant); });
    // There is no newer app to install here: the player joins with this one.
    handlers_->on("onUpdataApk", [](auto) { return Value(kUpdateJoins); });
    // backKey_ is looked up at the time of the call, so setBackKey() works after the table is
    // installed.
    handlers_->on("backKeyPressed", [this](auto) {
        if (backKey_) backKey_();
        return Value();
    });
    // Payment moves no money here: a stand-in confirms or cancels, and credits the local server.
    payments_ = installPaymentService(*handlers_,
                                      {settings_.keys, settings_.payment, kPlatformVariant != kPlainVariant, {}, {}});
    installListService(*handlers_, {settings_.localServer, settings_.zonesUrl});
    installAccountService(*handlers_, {settings_.dataFolder, serviceHost(settings_), settings_.keys, {}});
    engine::platform::setBackend(handlers_);
}

// The back-key handler holds a plain this, so the table is withdrawn before the members are
// destroyed.
Platform::~Platform() { engine::platform::setBackend(nullptr); }

void Platform::setPaymentAnswer(PaymentAnswer answer) { payments_->setAnswer(answer); }

std::vector<std::string> Platform::purchaseReports() const { return payments_->purchaseReports(); }

}  // namespace desktop
