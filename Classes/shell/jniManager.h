#pragma once
// The one place where game code asks the platform side for something (through the engine's bridge) or receives
// the account service's answers. Static functions only; a method that the platform side lacks gives its default.
#include <string>

class jniManager {
public:
    jniManager() = delete;

    // Lists: the platform downloads them into the writable folder and reports back through refServerList.
    static void DowServerList(const std::string& zoneAddress);
    static void dowZoneList();
    // 0: reads the zone list now; any other value: reads the server list 0.1 s later. Gives 0.
    static int RefreshServerList(int flag);
    static int getServerId();

    // The platform's login and account service.
    static void Login();
    static void Login(int kind);
    static void userLogOut();
    static void gameLogin(const std::string& user, const std::string& password);
    static void gameReg(const std::string& user, const std::string& password, const std::string& confirmation);
    static void gameBinding(const std::string& user, const std::string& password, const std::string& guest,
                            int serverId);
    // Its answers, which reach the account window.
    static void onGameLogin(const char* user, const char* password);
    static void onGameReg(const char* user, const char* password);
    static void onGameBinding(const char* user, const char* password);
    static void gameShowLogin();
    static void gotoLogin();
    static void setUpUser() {}

    static void pay(int item, int);
    static std::string getPriceList();  // at most 127 bytes
    static void onPurchase(const std::string& report);
    static int isMunsc();  // 1 on, -1 the platform does not decide, other values off
    static int getPlatform();
    static int getLanguage();  // 1 Chinese (also when the platform has no answer), 2 English
    static void showPlatformMsgBox(const std::string& text);

    static void sendShareReq(const std::string&) {}
    static void onShareResp() {}
    static int isShareAvailable() { return 0; }
};

// The platform methods that their callers reach directly.
namespace platform_calls {
void selectRole(const std::string& report);
int onUpdataApk();  // 1: the newer app is being installed; -1 when the platform lacks the method
}  // namespace platform_calls
