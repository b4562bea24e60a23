#pragma once
// A horizontal bar over a placeholder sprite of a scene file, with an optional label "prefix cur/max suffix": the
// experience of the status bar, a fighter's life and mana, a boss's life. A plain object that the screen owns; its
// nodes go into the screen with addToParent.
#include "ui/HtmlLabel.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/BarTimer.h"

#include <string>

class ProgressBar {
public:
    ProgressBar() = default;
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    ~ProgressBar() = default;

    // Hides the placeholder and builds the bar over its picture, empty when forward and full when not; with a label
    // of size 16 at the placeholder's position. Nothing for a null sprite.
    void initWithSprite(engine::Sprite* sprite, bool forward, bool withLabel);
    void addToParent(engine::Node* parent);
    void removeFromParent();

    // The bar shows cur of max (a reversed bar the rest), kept within 0..100 %; nothing of it with a max of 0.
    // Numbers beyond 32 bits (a boss's life) are welcome.
    void setProgress(long long cur, long long max, const std::string& prefix = "", const std::string& suffix = "");
    // cur/max in both directions; 1e-8 before the bar is built.
    float getPercentage() const;

    // The label; nothing without one.
    void setFontSize(int size);
    void setFontColor(int r, int g, int b);
    void setLableScale(float scale);
    void showNum(bool show);

    void setVisible(bool visible);
    void setZOrder(int z);
    void setOpacity(int opacity);
    void setScaleX(float scale);
    void setColor(engine::Color3 color);
    // A picture of the bar that fades out over it in 1 s, above everything of the current scene.
    void runAnim();

    engine::BarTimer* bar() const { return bar_.get(); }
    HtmlLabel* label() const { return label_.get(); }

private:
    engine::Ref<engine::BarTimer> bar_;
    engine::Ref<HtmlLabel> label_;
    bool forward_ = true;
};
