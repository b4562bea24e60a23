#pragma once
// The tutorial's overlay: the window darkened but for a hole over the control to press next, a pointing hand over
// the hole, and a panel in which the guide says what to do (and, once, asks whether to guide at all). Touches inside
// the hole reach the screen below; the others are swallowed while the step blocks, and reported.
#include "foundation/Signal.h"

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/TexturedQuads.h"

#include <array>
#include <string>

class TouchLabel;

namespace engine {
class RichLabel;
}

// The darkening: four bands around the hole and the hole's own picture, from one texture whose left half is the
// hole and right half the dark.
class ScreenMaskNode : public engine::TexturedQuads {
public:
    static engine::Ref<ScreenMaskNode> create();

    // Both in world coordinates; the hole is clamped into the area.
    void setSpaceRect(const engine::Rect& hole, const engine::Rect& area);
    void draw(engine::DrawContext& context, const engine::Transform& toWorld) override;
    // Recomputes the quads now when they are out of date (drawing does it too).
    void layout();

private:
    bool dirty_ = true;
    engine::Rect hole_;
    engine::Rect area_;
};

class GuideNode : public engine::Node {
public:
    enum Mode { kModeClosing = 0, kModeOneHole = 1, kModeThreeHoles = 3 };
    enum PanelChild { kTextContainer = 0, kCharacter = 1, kBackground = 2 };
    enum ContainerChild { kHintLabel = 0, kNoLabel = 2, kOkLabel = 3 };
    static constexpr int kTouchPriority = -10;
    static constexpr int kAnswerPriority = -11;  // the answers are served before the overlay
    static constexpr int kCountdownSeconds = 10;

    static engine::Ref<GuideNode> create();
    GuideNode();
    ~GuideNode() override;

    // One hole; blocking swallows the touches outside it.
    void setGuidePos(const engine::Rect& rect, bool blocking, bool flipY);
    // Three holes, each with its hand; nothing is darkened.
    void setGuidePos(const engine::Rect& rect1, const engine::Rect& rect2, const engine::Rect& rect3, bool blocking);
    // Two holes, the window split between their masks, the hand moving from the first to the second.
    void setGuidePos(const engine::Rect& rect1, const engine::Rect& rect2);
    // No hole and no hand: every touch is swallowed and reported.
    void setGuidePosEnd2();

    // Slides the panel in with the hint (markup); with answers, asks OK / NO under a countdown.
    void runAniam(float unused, const std::string& text, bool withAnswers);
    // Shows the panel with another text at once.
    void setAniamText(const std::string& text);
    void stopAniam();
    void onStopAniam() {}
    // One second of the answer's countdown.
    void onRefTime(int seconds);
    void onTouchOK(TouchLabel* label, bool);
    void onTouchNO(TouchLabel* label, bool);

    bool is_rectPos(engine::Vec2 point) const { return holes_[0].contains(point); }
    bool is_rectPos2(engine::Vec2 point) const { return holes_[1].contains(point); }
    bool is_rectPos3(engine::Vec2 point) const { return holes_[2].contains(point); }
    // Whether a touch at the world point passes through to the screen below.
    bool passesThrough(engine::Vec2 world) const;

    static engine::ActionRef createHand();

    int mode() const { return mode_; }
    engine::Node* panel() const { return panel_.get(); }
    engine::RichLabel* hintLabel() const;
    ScreenMaskNode* mask(int index) const { return masks_[index].get(); }
    engine::Sprite* hand(int index) const { return hands_[index].get(); }

    c_signal<void> outsideTapped;

    void onExit() override;

private:
    void init();
    void placeHand(int index, const engine::Rect& rect, bool flipY);
    void removeAnswers();
    bool touchBegan(engine::Touch& touch);

    std::array<engine::Rect, 3> holes_{};
    std::array<engine::Ref<ScreenMaskNode>, 3> masks_;
    std::array<engine::Ref<engine::Sprite>, 3> hands_;
    bool blocking_ = false;
    engine::Ref<engine::Node> panel_;
    int mode_ = kModeOneHole;
};
