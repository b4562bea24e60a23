#include "ui/RefreshUi.h"

#include "foundation/StringMgr.h"
#include "net/HttpUrl.h"
#include "ui/HtmlLabel.h"
#include "ui/Screen.h"
#include "ui/UiMger.h"

#include "engine/app/Director.h"

#include <cmath>

namespace {

enum Child { kWheel = 1, kLabel = 2 };
constexpr int kTextWaiting = 1202;
constexpr int kSpinnerZ = 1005;
constexpr int kSpinnerPriority = -1500;  // ahead of every other touch handler
constexpr float kHiddenSeconds = 1;      // replies quicker than this never show the spinner
constexpr float kDegreesPerSecond = 360;

class RefreshUiLayer : public ui::Screen<RefreshUiLayer> {
public:
    void onEnter() override {
        Screen::onEnter();
        // Takes touches only while it shows: a hidden spinner lets the screen below work.
        setTouchHandler(kSpinnerPriority, true,
                        {[this](engine::Touch&) { return isVisible(); }, nullptr, nullptr, nullptr});
    }

protected:
    void onLoaded() override {
        if (auto* label = child<HtmlLabel>(kLabel)) label->setString(StringMgr::getInstance().getString2(kTextWaiting));
    }
};

std::atomic<RefreshUi*> built{nullptr};

// The request service's view of the spinner. Replies close it from worker threads, which never build it.
class ServiceSpinner : public WaitSpinner {
public:
    void openWait(float seconds) override { RefreshUi::getInstance()->open(seconds); }
    void requestClose() override {
        if (RefreshUi* spinner = built.load()) spinner->occlude();
    }
};

}  // namespace

RefreshUi* RefreshUi::getInstance() {
    static RefreshUi spinner;
    return &spinner;
}

void RefreshUi::install() {
    static ServiceSpinner service;
    HttpUrl::setWaitSpinner(&service);
}

RefreshUi::RefreshUi() {
    std::set<std::string> sheets;  // kept loaded for the whole run, outside the screens' counts
    layer_ = UiMger::getInstance().readUiFromCCBI("RefreshUi",
                                                  {{"RefreshUiLayer", zunoLoader<RefreshUiLayer>::loader()}}, sheets);
    if (layer_) wheel_ = layer_->getChildByTag(kWheel);
    built = this;
}

void RefreshUi::open(float seconds) {
    closeRequested_ = false;
    elapsed_ = 0;
    limit_ = seconds;
    if (open_ || !layer_) return;  // a second request only restarts the wait
    engine::Node* scene = engine::Director::instance().runningScene();
    if (!scene) return;
    open_ = true;
    layer_->removeFromParent(true);
    scene->addChild(layer_, kSpinnerZ);
    layer_->setVisible(false);
    engine::Size offset = UiMger::getInstance().screenOffset();
    layer_->setPosition(offset.width * 0.5f, offset.height * 0.5f);
}

void RefreshUi::occlude() { closeRequested_ = true; }

void RefreshUi::close() {
    limit_ = 0;
    elapsed_ = 0;
    open_ = false;
    closeRequested_ = false;
    if (!layer_) return;
    layer_->setVisible(false);
    layer_->removeFromParent(true);
}

bool RefreshUi::isShowing() const { return open_ && layer_ && layer_->parent() && layer_->isVisible(); }

void RefreshUi::updata(float dt) {
    if (!layer_) return;
    if (!layer_->parent() || !open_) {
        open_ = false;  // the scene that held it went away
        return;
    }
    if (closeRequested_ || elapsed_ >= limit_) {
        close();
        return;
    }
    elapsed_ += dt;
    if (wheel_) {
        float angle = std::trunc(wheel_->rotation() + dt * kDegreesPerSecond);
        if (angle > 360) angle -= 360;
        wheel_->setRotation(angle);
    }
    bool shows = elapsed_ >= kHiddenSeconds;
    if (layer_->isVisible() != shows) layer_->setVisible(shows);
}
