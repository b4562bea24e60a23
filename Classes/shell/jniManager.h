#pragma once
// The one place where game code asks the platform side for something. All static; game thread only.
#include <string>

class jniManager {
public:
    jniManager() = delete;

    static void DowServerList(const std::string& zoneHost);  // the platform downloads that zone's server list
    static void dowZoneList();                               // ... and the zone list
    static void Login();                                     // starts the platform's login
    static void Login(int kind);
    static void userLogOut();
    static void pay(int item, int);
    // The platform's price list, whole (it may be empty).
    static std::string getPriceList();
    static void onPurchase(const std::string& report);
    // 1 on, -1 the platform does not decide, anything else off.
    static int isMunsc();
    static void setMusicEnabled(int enabled);
    // The store and channel variant; 0 when the platform has no answer.
    static int getPlatform();
    // 2 English, 1 Chinese (also when the platform has no answer).
    static int getLanguage();
    static void showPlatformMsgBox(const std::string& text);
    static void gameLogin(const std::string& user, const std::string& password);
    static void gameReg(const std::string& user, const std::string& password, const std::string& confirmation);
    static void gameBinding(const std::string& user, const std::string& password, const std::string& guest,
                            int serverId);
    // Back to the login scene on the next frame.
    static void gotoLogin();

    // The lists that the platform downloaded: 0 reads the zone list now, any other value the server list 0.1 s
    // later. Gives 0.
    static int RefreshServerList(int flag);
    // The id of the chosen server.
    static int getServerId();
    // The account service's answers, which reach the account window.
    static void onGameLogin(const std::string& user, const std::string& password);
    static void onGameReg(const std::string& user, const std::string& password);
    static void onGameBinding(const std::string& user, const std::string& password);
    static void gameShowLogin();
    static void setUpUser() {}
    // Saves a picture of the running scene as a JPEG file of the writable folder; its path.
    static std::string Screenshot(const std::string& name);
    static void sendShareReq(const std::string&) {}
    static void onShareResp() {}
    // Messenger sharing is off.
    static int isShareAvailable() { return 0; }
};
