#pragma once
// The first scene: the game's logo, built from the scene file "logoScene". Three seconds after it appears it sets
// the sound from the platform's music switch and hands over to the login scene with a fade.
#include "engine/scene/Scene.h"

#include <set>
#include <string>

class LogoScene : public engine::Layer {
public:
    static engine::Ref<LogoScene> create() { return engine::make<LogoScene>(); }
    ~LogoScene() override;

    static constexpr const char* kSceneFile = "logoScene";
    static constexpr float kShowSeconds = 3.0f;

    // Keeps the scene file's sprite sheets counted for as long as the layer lives.
    void holdSheets(std::set<std::string> sheets);
    // The timer's callback: runs once.
    void loginSceneOn(float);
    // The hand-over itself: the sound switch, then the login scene.
    static void handOver();

private:
    std::set<std::string> sheets_;
};
