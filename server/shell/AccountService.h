#pragma once
// The platform's own account service, which the desktop's platform side speaks for the phone's: one open command
// outside the game's ids, signed like every request. Each operation answers the account's name and a fresh ticket
// (registration: the name alone); the game's login (1004) then shows the ticket instead of a password. A refusal
// carries its reason, which the platform side shows to the player.
//
//   Op=device   Secret                          a new account of this device, named by the server
//   Op=register User Password Confirm           a new account (no ticket: registering does not sign in)
//   Op=login    User Password                   signs in
//   Op=bind     User Password Guest ServerID    signs in and takes over the guest account's roles
//
// Passwords travel as the user typed them (on loopback) and are kept only as salted slow hashes.
#include "server/core/Commands.h"

namespace server::shell {

inline constexpr int kAccountServiceCommand = 90;

inline constexpr const char* kOpDevice = "device";
inline constexpr const char* kOpRegister = "register";
inline constexpr const char* kOpLogin = "login";
inline constexpr const char* kOpBind = "bind";

void registerAccountService(ServerSetup& setup);

}  // namespace server::shell
