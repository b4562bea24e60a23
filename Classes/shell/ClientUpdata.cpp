/*
 * Runs the game's frame and its life cycle around one state, scene_, which tells every part which
 * controller is up. Requests for the login scene or a new login only raise flags; update acts on
 * them after the services and the world have had their turn, so no controller is closed from
 * inside its own call. openLogin replaces the engine's scene, while pause and resume handle the
 * battle and the sound. exitGame takes everything down in an order that matters: network, decode
 * thread, controller, settings, database, screens.
 */
#include "shell/ClientUpdata.h"

#include "shell/Login.h"
#include "ui/UiMger.h"

#include "battle/CombatSetData.h"
#include "foundation/AudioPlayer.h"
#include "foundation/ClientCfg.h"
#include "foundation/Database.h"
#include "foundation/MyHandler.h"
#include "foundation/ServerTime.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "shell/MailStore.h"
#include "shell/NewRole.h"
#include "shell/SceneControllers.h"
#include "shell/ShellHooks.h"
#include "shell/SystemUi.h"
#include "shell/World.h"
#include "shell/jniManager.h"
#include "ui/MsgBoxUi.h"
#include "ui/RefreshUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiResourceMgr.h"
#include "ui/anim/AnimationCache.h"
#include "ui/anim/AnimationPlayer.h"

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kUpdatePriority = 0;
constexpr float kLoginFadeSeconds = 1.2f;
constexpr float kNextFrame = 1.f / 30;
constexpr int kPurchase = 0;
constexpr const char* kDatabaseName = "Nelvar955.db";

float volumeOfSoundSwitch() { return CombatSetData::getInstance()->isData(CombatSetData::kAudio) ? 1.f : 0.f; }

}  // namespace

clientUpdata* clientUpdata::getInstance() {
    static clientUpdata driver;
    return &driver;
}

void clientUpdata::init() {
    // A second call would schedule the tick again and reset scene_ while a scene is up.
    if (initialised_) return;
    scene_ = kSceneNone;
    initialised_ = true;
    engine::Director::instance().scheduler().scheduleUpdate(
        this, [this](float dt) { update(dt); }, kUpdatePriority);
    // The hook only raises a flag, so a reply being read is finished before update starts the new
    // login.
    CNetReader::setReloginHook([] { clientUpdata::getInstance()->relogin(); });
    // Screens go into the scene of the current state.
    UiMger::getInstance().setCurSceneSource([]() -> engine::Node* {
        // Asked anew at each call, so a screen follows the state of that moment. Without a scene
        // the answer is null.
        switch (clientUpdata::getInstance()->getCurScene()) {
            case kSceneLogin:
                return login::getInstance()->getScene();
            case kSceneNewRole:
                return NewRole::getInstance()->getScene();
            case kSceneWorld:
                return world::getInstance()->getScene();
            default:
                return nullptr;
        }
    });
    MailStore::getInstance().init();
    // The platform's price list is fetched once at start (the recharge screen's, when that screen is installed).
    shell_hooks::hooks().fetchPriceList();
}

void clientUpdata::update(float dt) {
    if (!initialised_ || scene_ == kSceneNone) return;
    ServerTime::getInstance().update();

    // With a return to login already requested, the services rest for this tick, so no message or
    // queued call reaches a scene that is about to close. A service may also raise the request
    // here; the test further down then acts on it in the same tick.
    if (!gotoLogin_) {
        NetClient::getInstance()->update();
        TipUi::getInstance()->updataData(dt);
        RefreshUi::getInstance()->updata(dt);
        UiResourceMgr::getInstance().update(dt);
        AudioPlayer::getSigletonPtr()->update(dt);
        AnimationCache::getInstance().update(dt);
        SystemStr::instance()->update(dt);
        NewsBackOff::getInstance()->newsUpdate(dt);
        MyHandler::getInstance()->updata(dt);
    }

    SceneControllers& controllers = sceneControllers();
    if (scene_ == kSceneWorld) {
        controllers.updateWorld(dt);
        AnimationPlayer::getInstance().update(dt);
        controllers.updateSocial();
        if (relogin_) {
            // Going back to the login scene makes a new login from the world pointless, so the
            // flag is then dropped without a call. In other states it is not touched and waits for
            // the world.
            if (!gotoLogin_) controllers.reLogin();
            relogin_ = false;
        }
    }

    if (gotoLogin_) {
        switch (scene_) {
            case kSceneWorld:
                // The old controller is closed before the login controller opens, so the two are
                // not up together.
                controllers.closeWorld();
                openLogin();
                break;
            case kSceneNewRole:
                controllers.closeNewRole();
                openLogin();
                break;
            case kSceneLogin:
                jniManager::Login();  // the login scene is up: the platform's login starts again
                break;
            case kSceneNone:
                break;
        }
        // Cleared after the work, so a request raised again while the scene was closing does not
        // start a second round in the next tick.
        gotoLogin_ = false;
    }
}

void clientUpdata::openLogin() {
    gotoLogin_ = false;
    // When the controller gives no scene, the current one stays on screen.
    if (auto scene = sceneControllers().openLogin())
        engine::Director::instance().replaceScene(scene, kLoginFadeSeconds);
}

void clientUpdata::pause() {
    sceneControllers().pauseBattle();
    AudioPlayer::getSigletonPtr()->pauseMusic();
}

void clientUpdata::resume() {
    // A world that the next tick will close does not get its battle going again.
    if (!gotoLogin_ && scene_ == kSceneWorld) sceneControllers().resumeBattle();
    AudioPlayer* audio = AudioPlayer::getSigletonPtr();
    audio->resumeMusic();
    // In the world the volume is set again from the player's sound switch, 1 for on and 0 for off.
    // The other scenes keep the volume they have.
    if (scene_ == kSceneWorld) {
        const float volume = volumeOfSoundSwitch();
        audio->setBackgroundVolume(volume);
        audio->setEffectVolume(volume);
    }
}

void clientUpdata::setPurchase(const std::string& report) {
    // Queued, so that onPurchase is called from MyHandler's turn in update and not from inside the
    // caller. A report that comes before the first scene opens waits, because update returns early
    // until then.
    MyHandler::getInstance()->connect(this, &clientUpdata::onPurchase, kPurchase, report, kNextFrame);
}

void clientUpdata::onPurchase(int, const std::string& report) { jniManager::onPurchase(report); }

void exitGame() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so that a call made while a controller is closing returns at
    // once.
    done = true;
    NetClient::getInstance()->close();
    // Workers call into the dispatch and the singletons: every transfer ends, and the decode thread, before anything
    // is freed.
    HttpUrl::getInstance()->shutdown();
    AnimationCache::getInstance().close();
    SceneControllers& controllers = sceneControllers();
    switch (clientUpdata::getInstance()->getCurScene()) {
        case kSceneLogin:
            controllers.closeLogin();
            break;
        case kSceneNewRole:
            controllers.closeNewRole();
            break;
        case kSceneWorld:
            controllers.closeWorld();
            break;
        case kSceneNone:
            break;
    }
    // After the world has written its last settings (the title).
    ClientCfg::getInstance().flush();
    c_db_manager::getSingleton().destroy_a_connection(kDatabaseName);
    // The screens go after the controllers, which may still use them while closing.
    UiMger::getInstance().destroy();
    MsgBoxUiMger::destroy();
}
