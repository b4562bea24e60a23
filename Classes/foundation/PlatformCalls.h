#pragma once
// The game's calls into the platform side: static methods of the platform class, by name and signature. A method
// that the platform side lacks gives the value noted here. Game code goes through jniManager (shell/jniManager.h),
// apart from the role report, the app update and the back key.
#include <string>

namespace platform_calls {

void showLogin();                                      // "login"
void showLogin2(int kind);                             // "login2"
void logout();                                         // "logout"
int getPlatformType();                                 // "getPlatformType"; -1 when missing
void showPay(int item);                                // "pay"
void downloadServerList(const std::string& zoneHost);  // "downloadServerList"
void AND_dowZoneList();                                // "dowZoneList"
void selectRole(const std::string& report);            // "selectRole"
int onUpdataApk();                                     // "onUpdataApk"; -1 when missing
void backKeyPressed();                                 // "backKeyPressed"
void And_showPlatformMsgBox(const std::string& text);  // "showPlatformMsgBox"
std::string getPriceListAND();                         // "getPriceListAND"; "" when missing
int AND_isMunsc();                                     // "isMunsc"; -1 when missing
void AND_onPurchase(const std::string& report);        // "setPurchase"
int AND_getPlatform();                                 // "getPlatform"; 0 when missing
int AND_getLanguage();                                 // "getLanguage"; 1 when missing
void AND_gameLogin(const std::string& user, const std::string& password);
void AND_gameReg(const std::string& user, const std::string& password, const std::string& confirmation);
// The server id goes as decimal text.
void AND_gameBinding(const std::string& user, const std::string& password, const std::string& guest, int serverId);
void startUserCenter(int);  // the user centre: nothing

}  // namespace platform_calls
