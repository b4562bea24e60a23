/*
 * Drives a bar and an optional label that stand in for a placeholder sprite. Call initWithSprite
 * first, then addToParent; until the bar is built the other methods mostly do nothing. Both nodes
 * are held by reference here, so they outlive their removal from the screen and can be added
 * again.
 */
#include "ui/ProgressBar.h"

#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/widgets/RenderTexture.h"

#include <algorithm>

namespace {
constexpr int kLabelFontSize = 16;
constexpr int kFlashZ = 100000;
constexpr float kFlashSeconds = 1.0f;
// A tiny value instead of 0, so a caller can divide by the result even without a bar.
constexpr float kNoBar = 1e-8f;
constexpr float kOutlineWidth = 1.5f;
constexpr engine::Color4 kOutline{26, 29, 48, 255};
}  // namespace

void ProgressBar::initWithSprite(engine::Sprite* sprite, bool forward, bool withLabel) {
    if (!sprite) return;
    forward_ = forward;
    bar_ = UiTools::initHProgressBarWithSprite(sprite, forward);
    sprite->setVisible(false);
    bar_->setPercentage(forward ? 0 : engine::BarTimer::kFull);
    if (withLabel) {
        label_ = HtmlLabel::create("", "", kLabelFontSize);
        // The label takes the sprite's coordinates, so addToParent should get the sprite's own
        // parent or one with the same origin.
        label_->setPosition(sprite->position());
        label_->setOutline(kOutlineWidth, kOutline);  // it stands over the bar's picture
    }
}

void ProgressBar::addToParent(engine::Node* parent) {
    if (!parent || !bar_) return;
    parent->addChild(bar_);
    if (label_) parent->addChild(label_);
}

void ProgressBar::removeFromParent() {
    if (bar_) bar_->removeFromParent();
    if (label_) label_->removeFromParent();
}

void ProgressBar::setProgress(long long cur, long long max, const std::string& prefix, const std::string& suffix) {
    if (label_) label_->setString(prefix + " " + std::to_string(cur) + "/" + std::to_string(max) + " " + suffix);
    if (!bar_) return;
    // A backward bar fills from its right end, so it shows the same share, drawn from the other side; without a
    // maximum it stays full, as it starts.
    const double full = engine::BarTimer::kFull;
    // cur becomes a double before the multiplication, so a huge value cannot overflow. 30 of 120
    // gives 25, 150 of 100 is held at full and a negative cur gives 0. The label still shows the
    // unclamped numbers.
    double share = max == 0 ? (forward_ ? 0 : full) : std::clamp(double(cur) * 100 / double(max), 0.0, full);
    bar_->setPercentage(float(share));
}

float ProgressBar::getPercentage() const {
    if (!bar_) return kNoBar;
    return bar_->percentage() / engine::BarTimer::kFull;
}

void ProgressBar::setFontSize(int size) {
    if (label_) label_->setFontSize(float(size));
}

void ProgressBar::setFontColor(int r, int g, int b) {
    if (label_) label_->setColor({uint8_t(r), uint8_t(g), uint8_t(b)});
}

void ProgressBar::setLableScale(float scale) {
    if (label_) label_->setScale(scale);
}

void ProgressBar::showNum(bool show) {
    if (label_) label_->setVisible(show);
}

// Also governs the label, so showing the bar brings back a label that showNum(false) had hidden.
void ProgressBar::setVisible(bool visible) {
    if (bar_) bar_->setVisible(visible);
    if (label_) label_->setVisible(visible);
}

void ProgressBar::setZOrder(int z) {
    if (bar_) bar_->setZOrder(z);
    if (label_) label_->setZOrder(z);
}

void ProgressBar::setOpacity(int opacity) {
    // Keeps the low byte: 255 stays 255, but 256 becomes 0. The label keeps its own opacity.
    if (bar_) bar_->setOpacity(uint8_t(opacity & 0xFF));
}

void ProgressBar::setScaleX(float scale) {
    if (bar_) bar_->setScaleX(scale);
}

void ProgressBar::setColor(engine::Color3 color) {
    if (bar_) bar_->setColor(color);
}

void ProgressBar::runAnim() {
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!bar_ || !bar_->parent() || !scene) return;
    auto picture = engine::RenderTexture::create();
    if (!picture || !picture->render(bar_.get())) return;
    auto flash = engine::Sprite::createWithTexture(picture->texture());
    // The picture goes to the scene's origin and not to the bar's position, so the bar's place has
    // to be part of the picture.
    flash->setAnchorPoint({0, 0});
    flash->setPosition(0, 0);
    scene->addChild(flash, kFlashZ);
    // The sprite removes itself after the fade, so repeated flashes do not pile up in the scene.
    flash->runAction(engine::sequence(engine::fadeOut(kFlashSeconds), engine::removeSelf()));
}
