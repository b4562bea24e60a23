/*
 * Passes game requests straight to platform_calls and hands what the platform reports back to the
 * game: downloaded lists to SeverList, account answers to AccountUi, the music switch to
 * CombatSetData. It keeps no state, so nearly every method is a single forward whose result is the
 * callee's own. Screenshot is the exception: it renders the running scene itself and settles the
 * file's name.
 */
#include "shell/jniManager.h"

#include "battle/CombatSetData.h"
#include "foundation/PlatformCalls.h"
#include "shell/AccountUi.h"
#include "shell/ClientUpdata.h"
#include "shell/SeverList.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/res/Files.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/RenderTexture.h"

#include <filesystem>

namespace {
constexpr int kMusicOn = 1;
constexpr const char* kJpegSuffix = ".jpg";
constexpr const char* kJpegLongSuffix = ".jpeg";
}  // namespace

void jniManager::DowServerList(const std::string& zoneHost) { platform_calls::downloadServerList(zoneHost); }
void jniManager::dowZoneList() { platform_calls::AND_dowZoneList(); }
void jniManager::Login() { platform_calls::showLogin(); }
void jniManager::Login(int kind) { platform_calls::showLogin2(kind); }
void jniManager::userLogOut() { platform_calls::logout(); }
// Only the item reaches the platform; the second argument is dropped.
void jniManager::pay(int item, int) { platform_calls::showPay(item); }
std::string jniManager::getPriceList() { return platform_calls::getPriceListAND(); }
void jniManager::onPurchase(const std::string& report) { platform_calls::AND_onPurchase(report); }
int jniManager::isMunsc() { return platform_calls::AND_isMunsc(); }
// Only 1 switches the music on. Every other value switches it off, including the -1 that isMunsc
// can give, so a caller that wants to leave the setting alone on -1 has to skip this call.
void jniManager::setMusicEnabled(int enabled) { CombatSetData::getInstance()->setMusicEnabled(enabled == kMusicOn); }
int jniManager::getPlatform() { return platform_calls::AND_getPlatform(); }
int jniManager::getLanguage() { return platform_calls::AND_getLanguage(); }
void jniManager::showPlatformMsgBox(const std::string& text) { platform_calls::And_showPlatformMsgBox(text); }

void jniManager::gameLogin(const std::string& user, const std::string& password) {
    platform_calls::AND_gameLogin(user, password);
}

void jniManager::gameReg(const std::string& user, const std::string& password, const std::string& confirmation) {
    platform_calls::AND_gameReg(user, password, confirmation);
}

void jniManager::gameBinding(const std::string& user, const std::string& password, const std::string& guest,
                             int serverId) {
    platform_calls::AND_gameBinding(user, password, guest, serverId);
}

void jniManager::gotoLogin() { clientUpdata::getInstance()->gotoLogin(); }

int jniManager::RefreshServerList(int flag) {
    if (flag == 0)
        SeverList::getInstance()->refZoneList();
    else
        SeverList::getInstance()->RefreshServerList();
    // The same value for both branches, so it says nothing about whether a list was read.
    return 0;
}

int jniManager::getServerId() { return SeverList::getInstance()->getCurSer().serverId; }

void jniManager::onGameLogin(const std::string& user, const std::string& password) {
    AccountUi::onLogin(user, password);
}

void jniManager::onGameReg(const std::string& user, const std::string& password) {
    AccountUi::onLoginReg(user, password);
}

void jniManager::onGameBinding(const std::string& user, const std::string& password) {
    AccountUi::onBinding(user, password);
}

void jniManager::gameShowLogin() { AccountUi::showLogin(); }

std::string jniManager::Screenshot(const std::string& name) {
    std::string path = engine::Files::instance().writablePath() + name;
    auto picture = engine::RenderTexture::create();
    // The path is returned on failure too, so getting one does not prove that a file was written.
    if (!picture || !picture->render(engine::Director::instance().runningScene())) return path;
    // A JPEG file whatever the name: the texture's save goes by the suffix, so another name is saved beside it and
    // then given its own.
    const bool jpegName = name.ends_with(kJpegSuffix) || name.ends_with(kJpegLongSuffix);
    // "shot.jpg" is saved directly; "shot.png" is first saved as "shot.png.jpg" and then renamed
    // to "shot.png".
    const std::string saved = jpegName ? path : path + kJpegSuffix;
    if (picture->save(saved) && !jpegName) {
        // With an error code the rename reports failure instead of throwing; the picture then
        // stays under its longer name.
        std::error_code error;
        std::filesystem::rename(saved, path, error);
        if (error) engine::log::warn("the screenshot {} cannot be named: {}", name, error.message());
    }
    return path;
}
