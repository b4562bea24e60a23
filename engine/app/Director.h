#pragma once
// Runs the game: the scene on stage, the frame (timers, actions, drawing), the design resolution and the mapping of
// frame pixels to points, touches and keys from the host, and the application callbacks.
#include "engine/action/Action.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Geometry.h"
#include "engine/input/TextInput.h"
#include "engine/input/Touch.h"
#include "engine/render/Backend.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine {

class Backend;
class Scene;

// What the host tells the game about its life.
class AppDelegate {
public:
    virtual ~AppDelegate() = default;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationWillExit() {}
};

class Director {
public:
    static Director& instance();

    // Host side
    void setBackend(Backend* backend) { backend_ = backend; }
    Backend* backend() const { return backend_; }
    void setFrameSize(int pixelWidth, int pixelHeight);
    Size frameSize() const { return frame_; }  // pixels
    void setAppDelegate(AppDelegate* app) { app_ = app; }
    AppDelegate* appDelegate() const { return app_; }
    void launch();  // calls applicationDidFinishLaunching
    void enterBackground();
    void enterForeground();
    void exit();
    // One frame of dt seconds: timers, actions, drawing, then the release of what was removed meanwhile.
    void tick(float dt);
    // Touches in frame pixels, y down.
    void touchesBegan(const std::vector<int>& ids, const std::vector<float>& xs, const std::vector<float>& ys);
    void touchesMoved(const std::vector<int>& ids, const std::vector<float>& xs, const std::vector<float>& ys);
    void touchesEnded(const std::vector<int>& ids, const std::vector<float>& xs, const std::vector<float>& ys);
    void touchesCancelled(const std::vector<int>& ids, const std::vector<float>& xs, const std::vector<float>& ys);
    void keyBack();

    // Design resolution: the whole design area shows, scaled uniformly, with bars where the frame is wider or taller.
    void setDesignResolution(float width, float height);
    Size winSize() const { return design_; }  // points
    Size visibleSize() const { return design_; }
    Vec2 viewportOrigin() const { return {float(viewport_.x), float(viewport_.y)}; }  // pixels
    float scaleX() const { return scale_; }
    float scaleY() const { return scale_; }
    PixelRect viewport() const { return viewport_; }
    Vec2 framePixelsToPoints(float x, float y) const;

    // Scene files are laid out on a layout of their own. A design of another height shows a band of it: the screen
    // offset is the design size less the layout size (0 wide; 0, or negative on a shorter design), and the layer
    // that holds a scene file stands at some height within the design. The scene reader keeps the nodes that a file
    // anchors to an edge at their distance from that edge of the visible design.
    void setScreenOffset(Size offset) { offset_ = offset; }
    Size screenOffset() const { return offset_; }
    Size layoutSize() const { return {design_.width - offset_.width, design_.height - offset_.height}; }
    // The y at which the layers read from now on will stand: half the offset unless a placement is given.
    void setLayerPlacement(std::optional<float> y) { placement_ = y; }
    float layerPlacement() const { return placement_ ? *placement_ : offset_.height / 2; }

    // Scenes
    void runWithScene(Ref<Scene> scene);
    void replaceScene(Ref<Scene> scene, float fadeSeconds = kDefaultFade);
    Scene* runningScene() const;  // during a fade, the incoming scene
    bool isInTransition() const;
    static constexpr float kDefaultFade = 1.2f;

    // Loop
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }
    unsigned frameCount() const { return frames_; }
    // Whether the last frame drew anything that changed; a host may sleep longer when nothing does.
    int lastDrawCalls() const { return lastDrawCalls_; }

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    TouchDispatcher& touchDispatcher() { return touches_; }
    TextInput& textInput() { return textInput_; }

    void setBackKeyHandler(std::function<void()> handler) { backKey_ = std::move(handler); }
    void setClearColor(Color4 color) { clear_ = color; }

    // Drops every scene, timer, action and handler: a clean start for the next test or run.
    void reset();

private:
    Director() = default;
    void updateViewport();
    void draw();
    void finishTransition();
    bool insideDesign(float x, float y) const;

    Backend* backend_ = nullptr;
    AppDelegate* app_ = nullptr;
    Size frame_{480, 850};
    Size design_{480, 850};
    Size offset_;
    std::optional<float> placement_;
    float scale_ = 1;
    PixelRect viewport_{0, 0, 480, 850};

    Ref<Scene> running_;
    Ref<Scene> incoming_;
    Ref<Scene> outgoing_;
    float fade_ = 0, fadeElapsed_ = 0;

    bool paused_ = false, animating_ = true;
    double interval_ = 1.0 / 30;
    unsigned frames_ = 0;
    int lastDrawCalls_ = 0;
    Color4 clear_{0, 0, 0, 255};

    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    TextInput textInput_;
    std::function<void()> backKey_;
};

}  // namespace engine
