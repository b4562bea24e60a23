// Records the platform's calls until the shell answers them (see PlatformCallbacksRecord.h).
#include "foundation/PlatformCallbacks.h"

#include <mutex>
#include <utility>

#include "engine/app/Director.h"
#include "foundation/GameApp.h"
#include "foundation/PlatformCallbacksRecord.h"
#include "shell/jniManager.h"

namespace platform_callbacks {
namespace {

std::mutex recordMutex;
std::vector<ReceivedCall> received;

void record(std::string name, std::vector<std::string> texts = {}) {
    std::lock_guard lock(recordMutex);
    received.push_back({std::move(name), std::move(texts)});
}

}  // namespace

std::vector<ReceivedCall> takeReceivedCalls() {
    std::lock_guard lock(recordMutex);
    return std::exchange(received, {});
}

std::unique_ptr<engine::AppDelegate> createApplication() { return makeGameApp(); }

int refServerList(int flag) {
    record("refServerList", {std::to_string(flag)});
    return 0;
}

int getServerId() {
    record("getServerId");
    return 0;
}

void gotoLogin() { jniManager::gotoLogin(); }

void onLoginSuccess(const std::string& retailUser, const std::string& token, const std::string& retailId) {
    record("onLoginSuccess", {retailUser, token, retailId});
}

void onLoginSuccess2(const std::string& channelUserId, const std::string& channel, const std::string& productCode) {
    record("onLoginSuccess2", {channelUserId, channel, productCode});
}

void onLoginSuccess3(const std::string& retailUser, const std::string& token, const std::string& game,
                     const std::string& retailId) {
    record("onLoginSuccess3", {retailUser, token, game, retailId});
}

std::string getVersion(int which) {
    record("getVersion", {std::to_string(which)});
    return {};
}

void refreshMoney() { record("refreshMoney"); }

int hasFirstPay() {
    record("hasFirstPay");
    return 0;
}

void onLogin() { record("onLogin"); }

void setMusicEnabled(int enabled) { jniManager::setMusicEnabled(enabled); }

void gameShowLogin() { record("gameShowLogin"); }

void onGameLogin(const std::string& user, const std::string& password) { record("onGameLogin", {user, password}); }

void onGameReg(const std::string& user, const std::string& password) { record("onGameReg", {user, password}); }

void onGameBinding(const std::string& user, const std::string& password) { record("onGameBinding", {user, password}); }

}  // namespace platform_callbacks
