// The shell's answers to the driver: each call goes to the controller or the world service that it names.
#include "shell/SceneControllers.h"

#include "battle/FightingMger.h"
#include "shell/ClientUpdata.h"
#include "shell/Login.h"
#include "shell/NewRole.h"
#include "shell/World.h"
#include "social/guild/GuildMgr.h"
#include "social/team/TeamMgr.h"

#include "engine/scene/Scene.h"

namespace {

class ShellControllers final : public SceneControllers {
public:
    // The controller is opened before its scene is read, so the reference handed back is the scene
    // as it stands after open.
    engine::Ref<engine::Scene> openLogin() override {
        login::getInstance()->open();
        return login::getInstance()->getScene();
    }
    void closeLogin() override { login::getInstance()->close(); }
    void closeNewRole() override { NewRole::getInstance()->close(); }
    void closeWorld() override { world::getInstance()->close(); }
    void reLogin() override { login::getInstance()->reLogin(); }
    void updateWorld(float dt) override {
        // The battle steps first, so the world controller runs on what the battle has already
        // changed in this frame.
        FightingMger::getInstance()->update(dt);
        world::getInstance()->update(dt);
    }
    void updateSocial() override {
        GuildMgr::getInstance()->update();
        TeamMgr::getInstance()->update();
    }
    void pauseBattle() override { FightingMger::getInstance()->pause(); }
    void resumeBattle() override { FightingMger::getInstance()->resume(); }
};

// Not owned: whoever installs a replacement keeps it alive until it is taken out again with null.
SceneControllers* installed = nullptr;

}  // namespace

SceneControllers& sceneControllers() {
    static ShellControllers shell;
    // The choice is made on each call, so a reference kept from before setSceneControllers still
    // leads to the earlier controllers.
    return installed ? *installed : shell;
}

void setSceneControllers(SceneControllers* controllers) { installed = controllers; }
