#pragma once
// The game's standard buttons: a sprite (SpriteButton) or a line of text (TouchLabel) that shrinks a little while
// pressed and reports a touch that began on it and ends on it. Both swallow the touches they claim.
#include "foundation/Signal.h"
#include "ui/HtmlLabel.h"

#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"

#include <string>

// What the two buttons share: a touch priority, an enabled flag, and the pressed look while a claimed touch stays
// on the widget. The widget says what a release does.
class Pressable {
public:
    virtual ~Pressable() = default;

protected:
    // Registers the widget's swallowing handler at the current priority; call from onEnter.
    void listenForTouches(engine::Node& widget);
    void changePriority(engine::Node& widget, int priority);
    bool onProperty(const std::string& name, const engine::SceneProperty& value);
    // A release inside the widget.
    virtual void released(engine::Touch& touch) = 0;
    // Whether a touch ending now still counts (the label checks its flags again, the button does not).
    virtual bool releaseCounts(const engine::Node&) const { return true; }

    int priority_ = 0;
    bool enabled_ = true;

private:
    void press(engine::Node& widget, bool pressed);
    bool pressed_ = false;
    bool settling_ = false;  // a press or its release is still scaling the widget
    float restScale_ = 1;
};

class SpriteButton : public engine::Sprite, public engine::SceneNodeDelegate, protected Pressable {
public:
    static engine::Ref<SpriteButton> create();
    SpriteButton();

    virtual bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return priority_; }
    // A caption as the label child with tag 0, centred on the button.
    virtual void setLabel(const std::string& text);
    virtual void setLabelFontSize(int size);
    HtmlLabel* label() const;

    c_signal<void, SpriteButton*> clicked;

    void onEnter() override;
    bool onProperty(const std::string& name, const engine::SceneProperty& value) override;

private:
    void released(engine::Touch& touch) override;
};

class TouchLabel : public HtmlLabel, public engine::SceneNodeDelegate, protected Pressable {
public:
    static engine::Ref<TouchLabel> create();

    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return priority_; }
    virtual bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }

    c_signal<void, TouchLabel*, bool> tapped;

    void onEnter() override;
    bool onProperty(const std::string& name, const engine::SceneProperty& value) override;

private:
    void released(engine::Touch& touch) override;
    bool releaseCounts(const engine::Node& widget) const override { return widget.isVisible() && enabled_; }
};

struct SpriteButtonLoader {
    static engine::SceneReader::Factory loader() {
        return [] { return engine::Ref<engine::Node>(SpriteButton::create()); };
    }
};

struct TouchLabelLoader {
    static engine::SceneReader::Factory loader() {
        return [] { return engine::Ref<engine::Node>(TouchLabel::create()); };
    }
};

// Connects a button's click to a handler; nothing when the node is not a SpriteButton.
template <class T, class U>
void SpBtnConnect(engine::Node* node, T* object, void (U::*method)(SpriteButton*)) {
    if (auto* button = dynamic_cast<SpriteButton*>(node)) button->clicked.connect(object, method);
}
