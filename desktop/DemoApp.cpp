/*
 * Runs a one-scene application: a gradient panel painted in memory sits centred on a plain ground,
 * and a tap sends it to the tapped point with a short pulse and a sound while music loops.
 * Launching sets the design size and frame interval first, then builds the scene with its touch
 * handler, and only then runs it. Going to the background pauses the director and the music, and
 * the foreground resumes both. A factory prefers the application object that the platform
 * callbacks make and falls back to this one.
 */
#include "desktop/DemoApp.h"

#include "desktop/Options.h"
#include "engine/audio/Audio.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "foundation/PlatformCallbacks.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace desktop {
namespace {

constexpr engine::Color4 kGround = engine::Color4::fromRgba(0x1a1d30ff);
constexpr engine::Color4 kPanelTop = engine::Color4::fromRgba(0x262b45ff);
constexpr engine::Color4 kPanelBottom = engine::Color4::fromRgba(0x1a1d30ff);
constexpr engine::Color4 kGold = engine::Color4::fromRgba(0xe8c170ff);
constexpr int kPanelSide = 160;  // points, drawn one pixel per point
constexpr int kFrameWidth = 4;
constexpr int kGemRadius = 36;
constexpr float kFollowSeconds = 0.25f;
constexpr float kPulseScale = 1.15f;
constexpr float kPulseSeconds = 0.1f;
constexpr int kFollowAction = 1;
constexpr const char* kMusic = "Audio/UISound/verse.ogg";
constexpr const char* kTapSound = "Audio/UISound/UITAB.ogg";

// Blends in a straight line, with t from 0 to 1, and the cast drops the fraction. Red halfway down
// the panel goes from 0x1a + 0x26 = 26 and 38 to 32.
uint8_t mix(uint8_t from, uint8_t to, float t) { return uint8_t(float(from) + (float(to) - float(from)) * t); }

// A night-blue panel in a gold frame with a gold diamond in the middle.
engine::Ref<engine::Texture> panelTexture() {
    std::vector<uint8_t> rgba(size_t(kPanelSide) * kPanelSide * 4);
    const int middle = kPanelSide / 2;
    for (int y = 0; y < kPanelSide; ++y) {
        for (int x = 0; x < kPanelSide; ++x) {
            // Dividing by the last row's index, 159, makes t reach exactly 1 there, so the bottom
            // row has the full bottom colour.
            float t = float(y) / float(kPanelSide - 1);
            engine::Color4 c{mix(kPanelTop.r, kPanelBottom.r, t), mix(kPanelTop.g, kPanelBottom.g, t),
                             mix(kPanelTop.b, kPanelBottom.b, t), 255};
            bool frame =
                x < kFrameWidth || y < kFrameWidth || x >= kPanelSide - kFrameWidth || y >= kPanelSide - kFrameWidth;
            // Adding the two distances instead of squaring them gives a diamond. With the middle
            // at 80, the pixel (100, 96) is inside, since 20 + 16 = 36, and (100, 97) is outside.
            bool gem = std::abs(x - middle) + std::abs(y - middle) <= kGemRadius;
            if (frame || gem) c = kGold;
            uint8_t* p = &rgba[(size_t(y) * kPanelSide + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return engine::Texture::fromPixels(kPanelSide, kPanelSide, rgba.data());
}

}  // namespace

bool DemoApp::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    director.setDesignResolution(kDesignSize.width, kDesignSize.height);
    director.setAnimationInterval(1.0 / 30);

    auto scene = engine::Scene::create();
    scene->addChild(engine::ColorLayer::create(kGround));
    auto texture = panelTexture();
    auto panel = engine::Sprite::createWithTexture(texture.get());
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(kDesignSize.width / 2, kDesignSize.height / 2);
    // The touch handler below captures this plain pointer, so the panel must stay in the scene for
    // as long as the handler can run.
    engine::Sprite* shown = static_cast<engine::Sprite*>(scene->addChild(panel));

    engine::TouchHandler follow;
    follow.began = [](engine::Touch&) { return true; };
    follow.ended = [shown](engine::Touch& touch) {
        // A second tap within the quarter second would otherwise leave two moves pulling at once.
        // If the pulse is cut off while enlarged, the new one still ends at scale 1.
        shown->stopActionByTag(kFollowAction);
        engine::ActionRef move = engine::parallel(
            engine::moveTo(kFollowSeconds, touch.location),
            engine::sequence(engine::scaleTo(kPulseSeconds, kPulseScale), engine::scaleTo(kPulseSeconds, 1)));
        move->setTag(kFollowAction);
        shown->runAction(move);
        engine::Audio::instance().playEffect(kTapSound);
    };
    scene->setTouchHandler(0, true, std::move(follow));
    director.runWithScene(scene);
    engine::Audio::instance().playMusic(kMusic, /*loop=*/true);
    return true;
}

std::unique_ptr<engine::AppDelegate> gameOrDemo() {
    if (auto game = platform_callbacks::createApplication()) return game;
    return std::make_unique<DemoApp>();
}

void DemoApp::applicationDidEnterBackground() {
    engine::Director::instance().pause();
    engine::Audio::instance().pauseMusic();
}

void DemoApp::applicationWillEnterForeground() {
    engine::Director::instance().resume();
    engine::Audio::instance().resumeMusic();
}

}  // namespace desktop
