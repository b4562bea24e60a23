#include "engine/app/Director.h"

#include "engine/base/Log.h"
#include "engine/render/Backend.h"
#include "engine/render/DrawContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A scene went this frame: the pictures that only it showed go at the frame's end (the login's backdrops are big).
bool sceneLeft = false;
}  // namespace

Director& Director::instance() {
    static Director director;
    return director;
}

// ---- host side

void Director::setFrameSize(int pixelWidth, int pixelHeight) {
    frame_ = {float(std::max(1, pixelWidth)), float(std::max(1, pixelHeight))};
    updateViewport();
}

void Director::setDesignResolution(float width, float height) {
    design_ = {std::max(1.f, width), std::max(1.f, height)};
    updateViewport();
}

void Director::updateViewport() {
    scale_ = std::min(frame_.width / design_.width, frame_.height / design_.height);
    int w = int(std::lround(design_.width * scale_)), h = int(std::lround(design_.height * scale_));
    viewport_ = {int(frame_.width - float(w)) / 2, int(frame_.height - float(h)) / 2, w, h};
    TextureCache::instance().setFrameDensity(scale_);
}

Vec2 Director::framePixelsToPoints(float x, float y) const {
    return {(x - float(viewport_.x)) / scale_, design_.height - (y - float(viewport_.y)) / scale_};
}

bool Director::insideDesign(float x, float y) const {
    return x >= float(viewport_.x) && x < float(viewport_.x + viewport_.width) && y >= float(viewport_.y) &&
           y < float(viewport_.y + viewport_.height);
}

void Director::launch() {
    if (app_ && !app_->applicationDidFinishLaunching()) log::error("the game did not start");
}

void Director::enterBackground() {
    touches_.cancelAll();
    if (app_) app_->applicationDidEnterBackground();
}

void Director::enterForeground() {
    if (app_) app_->applicationWillEnterForeground();
}

void Director::exit() {
    if (app_) app_->applicationWillExit();
}

void Director::keyBack() {
    if (backKey_) backKey_();
}

namespace {
template <class F>
void eachTouch(const std::vector<int>& ids, const std::vector<float>& xs, const std::vector<float>& ys, F f) {
    size_t n = std::min({ids.size(), xs.size(), ys.size()});
    for (size_t i = 0; i < n; ++i) f(ids[i], xs[i], ys[i]);
}
}  // namespace

void Director::touchesBegan(const std::vector<int>& ids, const std::vector<float>& xs, const std::vector<float>& ys) {
    if (isInTransition()) return;
    eachTouch(ids, xs, ys, [this](int id, float x, float y) {
        // Nothing in the bars beside the design area takes a touch.
        if (insideDesign(x, y)) touches_.began(id, framePixelsToPoints(x, y));
    });
}

void Director::touchesMoved(const std::vector<int>& ids, const std::vector<float>& xs, const std::vector<float>& ys) {
    eachTouch(ids, xs, ys, [this](int id, float x, float y) { touches_.moved(id, framePixelsToPoints(x, y)); });
}

void Director::touchesEnded(const std::vector<int>& ids, const std::vector<float>& xs, const std::vector<float>& ys) {
    eachTouch(ids, xs, ys, [this](int id, float x, float y) { touches_.ended(id, framePixelsToPoints(x, y)); });
}

void Director::touchesCancelled(const std::vector<int>& ids, const std::vector<float>& xs,
                                const std::vector<float>& ys) {
    eachTouch(ids, xs, ys, [this](int id, float x, float y) { touches_.cancelled(id, framePixelsToPoints(x, y)); });
}

// ---- scenes

void Director::runWithScene(Ref<Scene> scene) {
    if (running_ || !scene) {
        replaceScene(std::move(scene), 0);
        return;
    }
    running_ = std::move(scene);
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::replaceScene(Ref<Scene> scene, float fadeSeconds) {
    if (!scene) return;
    if (incoming_) finishTransition();
    touches_.cancelAll();
    if (!running_ || fadeSeconds <= 0) {
        Ref<Scene> old = std::move(running_);
        running_ = std::move(scene);
        if (old) {
            old->onExit();
            old->cleanup();
            keepUntilFrameEnd(old.get());
            sceneLeft = true;
        }
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
        return;
    }
    outgoing_ = running_;
    incoming_ = scene;
    running_ = std::move(scene);
    fade_ = fadeSeconds;
    fadeElapsed_ = 0;
    incoming_->onEnter();
}

void Director::finishTransition() {
    Ref<Scene> old = std::move(outgoing_);
    Ref<Scene> arrived = std::move(incoming_);
    if (old) {
        old->onExit();
        old->cleanup();
        keepUntilFrameEnd(old.get());
        sceneLeft = true;
    }
    if (arrived) arrived->onEnterTransitionDidFinish();
}

Scene* Director::runningScene() const { return running_.get(); }
bool Director::isInTransition() const { return incoming_ != nullptr; }

// ---- loop

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }

void Director::tick(float dt) {
    if (!paused_) {
        scheduler_.tick(dt);
        actions_.tick(dt);
        if (incoming_) {
            fadeElapsed_ += dt;
            if (fadeElapsed_ >= fade_) finishTransition();
        }
    }
    if (animating_) draw();
    ++frames_;
    releaseFrameObjects();
    if (sceneLeft) {
        sceneLeft = false;
        TextureCache::instance().purgeUnused();
    }
}

void Director::draw() {
    if (!backend_) return;
    backend_->beginFrame(clear_);
    DrawContext context(backend_, design_, viewport_);
    Transform identity;
    float black = 0;
    Scene* shown = running_.get();
    if (incoming_) {
        // Fade to black over the first half, then up from black into the new scene.
        float t = fade_ > 0 ? std::clamp(fadeElapsed_ / fade_, 0.f, 1.f) : 1;
        shown = t < 0.5f ? outgoing_.get() : incoming_.get();
        black = t < 0.5f ? t * 2 : (1 - t) * 2;
    }
    if (shown) shown->visit(context, identity, false);
    if (black > 0) context.fill(identity, {{0, 0}, design_}, {0, 0, 0, uint8_t(std::lround(black * 255))});
    context.flush();
    lastDrawCalls_ = context.drawCalls();
    backend_->endFrame();
}

void Director::reset() {
    touches_.clear();
    if (incoming_) finishTransition();
    if (running_) {
        running_->onExit();
        running_->cleanup();
    }
    running_ = nullptr;
    outgoing_ = nullptr;
    incoming_ = nullptr;
    actions_.clear();
    scheduler_.clear();
    releaseFrameObjects();
    paused_ = false;
    animating_ = true;
    backKey_ = nullptr;
    placement_.reset();
    frames_ = 0;
}

}  // namespace engine
