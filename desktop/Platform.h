#pragma once
// The platform side on the desktop: what a phone's own services do for the game (the account service, payment, the
// zone and server lists, the device language, screenshots). The game reaches it only through the engine's bridge;
// a Platform installs the desktop's table of answers for as long as it lives. Make it once the Director is ready for
// the run: its services deliver their answers at the start of a frame.
#include "Classes/net/NetKeys.h"
#include "Classes/shop/ShopRules.h"
#include "desktop/Payments.h"

#include <filesystem>
#include <functional>
#include <memory>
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
    net::Keys keys;                    // the game server's keys, which sign the account service's requests
    std::string priceList = shop::kStandardPriceList;  // the recharge packs: type;prices;diamonds;bonuses
    PaymentAnswer payment = PaymentAnswer::Confirm;    // what the stand-in payment service answers
};

class Platform {
public:
    // What the desktop answers: English, no music switch of its own (the game's setting decides), its price list, the
    // plain store variant (pack 0 is the monthly card), and an update that joins at once (there is no newer app to
    // install).
    static constexpr int kLanguage = 2;
    static constexpr int kMusicSwitch = -1;
    static constexpr int kPlatformVariant = 0;
    static constexpr int kPlainVariant = 1;  // the one variant that sells pack 0 as ordinary diamonds
    static constexpr int kUpdateJoins = 1;

    explicit Platform(PlatformSettings settings);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    const PlatformSettings& settings() const { return settings_; }

    // The stand-in payment service: whether it confirms the next purchases, and the spend reports it was given.
    void setPaymentAnswer(PaymentAnswer answer);
    std::vector<std::string> purchaseReports() const;

    // What the back key does (a window asks whether to leave); nothing until set.
    void setBackKey(std::function<void()> backKey) { backKey_ = std::move(backKey); }

    // The host that runs the account service: the local server, or else the host of the zone list's address.
    static std::string serviceHost(const PlatformSettings& settings);

private:
    PlatformSettings settings_;
    std::shared_ptr<engine::platform::Handlers> handlers_;
    std::shared_ptr<PaymentService> payments_;
    std::function<void()> backKey_;
};

}  // namespace desktop
