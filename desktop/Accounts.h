#pragma once
// The desktop's account service: what a phone's account service does for the game. On the first run it registers
// an account for this device at the game server (its secret kept owner-only in the data folder) and on every run it
// signs that account in and reports it, so that a newcomer plays without a form. The account window's registration,
// login and binding go to the same service. Every answer reaches the game on the game thread, before a frame's
// game code and never from inside the game's own call; the requests run on a worker, so the frame never waits.
#include "Classes/net/NetKeys.h"

#include <filesystem>
#include <functional>
#include <string>

namespace engine::platform {
class Handlers;
}

namespace desktop {

struct AccountServiceSettings {
    std::filesystem::path dataFolder;  // holds the device account
    std::string serviceHost;           // "127.0.0.1:PORT": the game server that runs the account service
    net::Keys keys;                    // the game server's keys, to sign the requests
    // How a refusal or an unreachable service is told to the player (default: the game's toast).
    std::function<void(const std::string&)> showMessage;
};

// The device account's file inside the data folder.
inline constexpr const char* kDeviceAccountFile = "device-account";
// Present once the player has switched away from the device account (switch account, or a login or binding in the
// account window): later runs no longer sign the device account in, and enter-game opens the account window with
// the account last used filled in.
inline constexpr const char* kAccountChosenFile = "account-chosen";

// Answers "gameReg", "gameLogin", "gameBinding", "logout" and "login", and signs the device account in. Install it
// once the Director is ready for the run (after the host reset it); it lives as long as the handlers keep it.
void installAccountService(engine::platform::Handlers& handlers, AccountServiceSettings settings);

}  // namespace desktop
