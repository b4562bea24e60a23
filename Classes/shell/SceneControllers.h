#pragma once
// What the game driver and start-up ask of the three scene controllers (login, role creation, world) and of the
// services that tick only in the world. The shell's controllers answer here; a test may put its own in their place.
#include "engine/base/Object.h"

namespace engine {
class Scene;
}

class SceneControllers {
public:
    virtual ~SceneControllers() = default;

    // Opens the login controller, which sets scene state 1; the scene that the caller then fades in.
    virtual engine::Ref<engine::Scene> openLogin() = 0;
    virtual void closeLogin() = 0;
    virtual void closeNewRole() = 0;
    virtual void closeWorld() = 0;
    // Sends the login again after the server said that the session has expired.
    virtual void reLogin() = 0;
    // The world's per-frame services: the battle state machine, then the world controller; after the effect player,
    // the guild manager and the manager of team battles.
    virtual void updateWorld(float dt) = 0;
    virtual void updateSocial() = 0;
    virtual void pauseBattle() = 0;
    virtual void resumeBattle() = 0;
};

SceneControllers& sceneControllers();
// Puts other controllers in the place of the shell's (null: the shell's again). For tests.
void setSceneControllers(SceneControllers* controllers);
