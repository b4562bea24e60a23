// Scene files as a resource pack may replace them: the input is served as a packaged scene file and built by the
// scene reader over the real package (VODRA_PACKAGE, for the sheets, frames and pictures that it names), then shown
// for a frame. Without a package its references all miss, which must not break it either.
#include "FuzzSupport.h"

#include "engine/app/Director.h"
#include "engine/res/Files.h"
#include "engine/res/Package.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneReader.h"

namespace {

constexpr const char* kPath = "Art/UI/FuzzUi.ccbi";
constexpr float kFrame = 1.f / 30;

std::string_view served;

engine::Scene& stage() {
    static engine::Ref<engine::Scene> scene = [] {
        if (const char* package = std::getenv("VODRA_PACKAGE"); package && *package) engine::openPackage(package);
        engine::Files::instance().setOverlay([](std::string_view name) -> std::optional<engine::Bytes> {
            if (name != kPath) return std::nullopt;
            return engine::Bytes(served.begin(), served.end());
        });
        engine::Director& director = engine::Director::instance();
        director.setBackend(nullptr);
        director.setDesignResolution(480, 850);
        director.setFrameSize(480, 850);
        auto made = engine::Scene::create();
        director.runWithScene(made);
        return made;
    }();
    return *scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    engine::Scene& scene = stage();
    served = fuzz::Input(data, size).rest();
    engine::SceneReader::clearCache();
    engine::SceneReader reader;
    engine::Ref<engine::Node> root = reader.read(kPath);
    if (root) {
        reader.play("anim");
        scene.addChild(root);
        engine::Director::instance().tick(kFrame);
        root->removeFromParent();
        engine::Director::instance().tick(kFrame);
    }
    return 0;
}
