// The shell's answers to the driver. Until the login, role-creation and world controllers exist, the login scene is
// an empty night-blue scene and the world ticks nothing; each controller replaces its lines here.
#include "shell/SceneControllers.h"

#include "shell/ClientUpdata.h"

#include "engine/scene/Scene.h"

namespace {

constexpr engine::Color4 kNightBlue = engine::Color4::fromRgba(0x1a1d30ff);

class ShellControllers final : public SceneControllers {
public:
    engine::Ref<engine::Scene> openLogin() override {
        clientUpdata::getInstance()->setCurScene(kSceneLogin);
        auto scene = engine::Scene::create();
        scene->addChild(engine::ColorLayer::create(kNightBlue));
        return scene;
    }
    void closeLogin() override {}
    void closeNewRole() override {}
    void closeWorld() override {}
    void reLogin() override {}
    void updateWorld(float) override {}
    void updateSocial() override {}
    void pauseBattle() override {}
    void resumeBattle() override {}
};

SceneControllers* installed = nullptr;

}  // namespace

SceneControllers& sceneControllers() {
    static ShellControllers shell;
    return installed ? *installed : shell;
}

void setSceneControllers(SceneControllers* controllers) { installed = controllers; }
