#include "shell/jniManager.h"

#include "shell/AccountUi.h"
#include "shell/SeverList.h"
#include "shell/ShellHooks.h"

#include "engine/platform/Bridge.h"

namespace {

constexpr const char* kVoid = "()V";
constexpr const char* kText = "(Ljava/lang/String;)V";
constexpr std::size_t kPriceListBytes = 127;  // the platform's buffer holds 128 bytes with the terminator

}  // namespace

void jniManager::DowServerList(const std::string& zoneAddress) {
    engine::platform::call("downloadServerList", kText, zoneAddress);
}

void jniManager::dowZoneList() { engine::platform::call("dowZoneList", kVoid); }

int jniManager::RefreshServerList(int flag) {
    if (flag == 0)
        SeverList::getInstance()->refZoneList();
    else
        SeverList::getInstance()->RefreshServerList();
    return 0;
}

int jniManager::getServerId() { return SeverList::getInstance()->getCurSer().serverId; }

void jniManager::Login() { engine::platform::call("login", kVoid); }

void jniManager::Login(int kind) { engine::platform::call("login2", "(I)V", kind); }

void jniManager::userLogOut() { engine::platform::call("logout", kVoid); }

void jniManager::gameLogin(const std::string& user, const std::string& password) {
    engine::platform::call("gameLogin", "(Ljava/lang/String;Ljava/lang/String;)V", user, password);
}

void jniManager::gameReg(const std::string& user, const std::string& password, const std::string& confirmation) {
    engine::platform::call("gameReg", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", user, password,
                           confirmation);
}

void jniManager::gameBinding(const std::string& user, const std::string& password, const std::string& guest,
                             int serverId) {
    engine::platform::call("gameBinding", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                           user, password, guest, std::to_string(serverId));
}

void jniManager::onGameLogin(const char* user, const char* password) { AccountUi::onLogin(user, password); }

void jniManager::onGameReg(const char* user, const char* password) { AccountUi::onLoginReg(user, password); }

void jniManager::onGameBinding(const char* user, const char* password) { AccountUi::onBinding(user, password); }

void jniManager::gameShowLogin() { AccountUi::showLogin(); }

void jniManager::gotoLogin() { shell_hooks::hooks().gotoLogin(); }

void jniManager::pay(int item, int) { engine::platform::call("pay", "(I)V", item); }

std::string jniManager::getPriceList() {
    std::string list = engine::platform::call<std::string>("getPriceListAND", "()Ljava/lang/String;").value_or("");
    if (list.size() > kPriceListBytes) list.resize(kPriceListBytes);
    return list;
}

void jniManager::onPurchase(const std::string& report) { engine::platform::call("setPurchase", kText, report); }

int jniManager::isMunsc() { return engine::platform::call<int>("isMunsc", "()I").value_or(-1); }

int jniManager::getPlatform() { return engine::platform::call<int>("getPlatform", "()I").value_or(0); }

int jniManager::getLanguage() { return engine::platform::call<int>("getLanguage", "()I").value_or(1); }

void jniManager::showPlatformMsgBox(const std::string& text) {
    engine::platform::call("showPlatformMsgBox", kText, text);
}

namespace platform_calls {

void selectRole(const std::string& report) { engine::platform::call("selectRole", kText, report); }

int onUpdataApk() { return engine::platform::call<int>("onUpdataApk", "()I").value_or(-1); }

}  // namespace platform_calls
