#pragma once
// A button with a stretchable background and a title for each of its states. A touch that begins on it highlights
// it while the finger stays on it; releasing on it calls the callback. It swallows what it claims and, like a menu,
// takes nothing while it or an ancestor is hidden or where it is clipped out of sight.
#include "engine/widgets/LabelFactory.h"
#include "engine/widgets/NineSlice.h"

#include <array>
#include <functional>

namespace engine {

enum class ControlState { Normal = 0, Highlighted = 1, Disabled = 2 };

constexpr int kControlTouchPriority = 0;

class ControlButton : public Node {
public:
    using Callback = std::function<void(Node* sender)>;

    static Ref<ControlButton> create() { return make<ControlButton>(); }
    ControlButton();

    // What a state does not set, it takes from the normal state.
    void setTitle(ControlState state, std::string title);
    void setTitle(std::string title);  // every state
    const std::string& title(ControlState state) const;
    void setTitleColor(ControlState state, Color3 color);
    void setTitleSize(ControlState state, float size);
    void setTitleSize(float size);  // every state
    void setBackgroundFrame(ControlState state, SpriteFrame* frame);
    // The size of the button; none (zero) fits the normal background and the title.
    void setPreferredSize(Size size);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }
    ControlState state() const;
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    NineSlice* background() const { return background_; }
    Node* titleLabel() const { return label_; }

private:
    struct Look {
        std::optional<std::string> title;
        std::optional<Color3> color;
        std::optional<float> size;
        Ref<SpriteFrame> frame;
    };
    const Look& look(ControlState state) const { return looks_[size_t(state)]; }
    Look& look(ControlState state) { return looks_[size_t(state)]; }
    void refresh();
    bool began(Touch& touch);
    void moved(Touch& touch);
    void ended(Touch& touch);
    void setHighlighted(bool highlighted);

    std::array<Look, 3> looks_;
    Size preferred_;
    NineSlice* background_;
    Node* label_;
    LabelStyle shownStyle_;
    SpriteFrame* shownFrame_ = nullptr;
    bool enabled_ = true, highlighted_ = false;
    Callback callback_;
};

}  // namespace engine
