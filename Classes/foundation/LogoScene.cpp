/*
 * Pairs each retain of the sprite sheets with one release through sheets_, and ends the logo by
 * turning one on/off answer into both volumes before the login opens.
 */
#include "foundation/LogoScene.h"

#include "battle/CombatSetData.h"
#include "foundation/AudioPlayer.h"
#include "shell/ClientUpdata.h"
#include "shell/jniManager.h"
#include "ui/UiResourceMgr.h"

#include "engine/app/Director.h"

namespace {
constexpr int kPlatformDoesNotDecide = -1;
constexpr int kMusicOn = 1;
}  // namespace

LogoScene::~LogoScene() { UiResourceMgr::getInstance().releasePlistFile(sheets_); }

void LogoScene::holdSheets(std::set<std::string> sheets) {
    UiResourceMgr::getInstance().releasePlistFile(sheets_);
    sheets_ = std::move(sheets);
    UiResourceMgr::getInstance().retainPlistFile(sheets_);
}

void LogoScene::loginSceneOn(float) {
    // Removes the layer's timers first, so the hand-over is not started a second time.
    engine::Director::instance().scheduler().unscheduleAll(this);
    handOver();
}

void LogoScene::handOver() {
    CombatSetData& settings = *CombatSetData::getInstance();
    const int platform = jniManager::isMunsc();
    bool on = false;
    // An answer of -1 keeps the player's saved choice; 1 means on and other values off, and that
    // result overwrites the saved setting.
    if (platform == kPlatformDoesNotDecide) {
        on = settings.isData(CombatSetData::kAudio);
    } else {
        on = platform == kMusicOn;
        settings.setData(CombatSetData::kAudio, on);
    }
    const float volume = on ? 1.f : 0.f;
    AudioPlayer::getSigletonPtr()->setBackgroundVolume(volume);
    AudioPlayer::getSigletonPtr()->setEffectVolume(volume);
    clientUpdata::getInstance()->openLogin();
}
