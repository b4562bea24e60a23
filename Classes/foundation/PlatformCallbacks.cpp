// The platform's calls into the game. Those that no feature answers yet are recorded (PlatformCallbacksRecord.h).
#include "foundation/PlatformCallbacks.h"

#include <mutex>
#include <utility>

#include "engine/app/Director.h"
#include "foundation/GameApp.h"
#include "foundation/PlatformCallbacksRecord.h"
#include "shell/Login.h"
#include "shell/SeverList.h"
#include "shell/jniManager.h"
#include "shop/events/HuoDongMgr.h"

namespace platform_callbacks {
namespace {

// Guards the list below. It is locked both when a call is added and when the list is taken, so the
// two may come from different threads.
std::mutex recordMutex;
std::vector<ReceivedCall> received;

// Both arguments arrive by value and are moved into the list, so the entry owns its texts and does
// not depend on the caller's strings.
[[maybe_unused]] void record(std::string name, std::vector<std::string> texts = {}) {
    std::lock_guard lock(recordMutex);
    received.push_back({std::move(name), std::move(texts)});
}

}  // namespace

std::vector<ReceivedCall> takeReceivedCalls() {
    std::lock_guard lock(recordMutex);
    // Handing out the list and leaving an empty one happen under one lock, so a call is returned
    // exactly once: a second take straight after the first gives an empty list.
    return std::exchange(received, {});
}

// Ownership passes to the caller. Nothing is kept here, so a second call would run makeGameApp
// again.
std::unique_ptr<engine::AppDelegate> createApplication() { return makeGameApp(); }

// The flag goes on unchecked and jniManager's result comes straight back.
int refServerList(int flag) { return jniManager::RefreshServerList(flag); }

int getServerId() { return jniManager::getServerId(); }

void gotoLogin() { jniManager::gotoLogin(); }

void onLoginSuccess(const std::string& retailUser, const std::string& token, const std::string& retailId) {
    // A reference, so the assignments land in the login object itself. The three channel fields
    // that onLoginSuccess2 fills keep their values.
    _PlatformLogin& platform = login::getInstance()->platformLogin();
    platform.RetailUser = retailUser;
    platform.Token = token;
    platform.RetailID = retailId;
}

// Shares no field with onLoginSuccess, so neither call overwrites the other's data, whichever
// comes first.
void onLoginSuccess2(const std::string& channelUserId, const std::string& channel, const std::string& productCode) {
    _PlatformLogin& platform = login::getInstance()->platformLogin();
    platform.ChannelUserId = channelUserId;
    platform.Channel = channel;
    platform.ProductCode = productCode;
}

// The game stands before retailId here, while onLoginSuccess has retailId third. All are strings,
// so swapped arguments would still compile.
void onLoginSuccess3(const std::string& retailUser, const std::string& token, const std::string& game,
                     const std::string& retailId) {
    _PlatformLogin& platform = login::getInstance()->platformLogin();
    platform.RetailUser = retailUser;
    platform.Token = token;
    platform.RetailID = retailId;
    platform.game = game;
}

std::string getVersion(int which) {
    const SeverList* lists = SeverList::getInstance();
    return which == 1 ? lists->clientVersion() : lists->serverVersion();
}

void refreshMoney() { login::getInstance()->refreshMoney(); }

int hasFirstPay() { return HuoDongMgr::getInstance()->HasFirstPay(); }

void onLogin() { login::getInstance()->LoginOpenUiHandler(login::kStartLogin, login::kNextFrame); }

void setMusicEnabled(int enabled) { jniManager::setMusicEnabled(enabled); }

void gameShowLogin() { jniManager::gameShowLogin(); }

void onGameLogin(const std::string& user, const std::string& password) { jniManager::onGameLogin(user, password); }

void onGameReg(const std::string& user, const std::string& password) { jniManager::onGameReg(user, password); }

void onGameBinding(const std::string& user, const std::string& password) { jniManager::onGameBinding(user, password); }

}  // namespace platform_callbacks
