#pragma once
// What the platform side calls in the game: the library's native methods forward each call to one function here.
// They all run on the game thread. Texts are UTF-8.
#include <memory>
#include <string>

namespace engine {
class AppDelegate;
}

namespace platform_callbacks {

// The application object, made once at the renderer's first initialisation; the host keeps it for the whole run.
std::unique_ptr<engine::AppDelegate> createApplication();

// 0: reads the downloaded zone list now; any other value: reads the downloaded server list 0.1 s later.
int refServerList(int flag);
// The id of the chosen server.
int getServerId();
// Returns to the login scene on the next frame.
void gotoLogin();
// The platform login: its user, token and channel (RetailUser, Token, RetailID).
void onLoginSuccess(const std::string& retailUser, const std::string& token, const std::string& retailId);
// The platform's channel data (ChannelUserId, Channel, ProductCode).
void onLoginSuccess2(const std::string& channelUserId, const std::string& channel, const std::string& productCode);
// The platform login with the game field (RetailUser, Token, the game, RetailID).
void onLoginSuccess3(const std::string& retailUser, const std::string& token, const std::string& game,
                     const std::string& retailId);
// 1: the app's own version text; any other value: the newest version that the zone list names.
std::string getVersion(int which);
// Asks the server for the role's money again (after a payment).
void refreshMoney();
// Whether the player has made the first recharge.
int hasFirstPay();
// Starts the login road one frame later.
void onLogin();
// The platform's music switch (has no effect).
void setMusicEnabled(int enabled);
// Shows the login form of the account window.
void gameShowLogin();
// The platform's answers to an account login, a registration and the binding of the guest account.
void onGameLogin(const std::string& user, const std::string& password);
void onGameReg(const std::string& user, const std::string& password);
void onGameBinding(const std::string& user, const std::string& password);

}  // namespace platform_callbacks
