#pragma once
// The game's standard buttons: a sprite (SpriteButton) or a line of text (TouchLabel) that shrinks a little while
// pressed and reports a touch that began on it and ends on it. Both swallow the touches they claim.
#include "foundation/Signal.h"
#include "ui/HtmlLabel.h"

#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"

#include <string>

class SpriteButton : public engine::Sprite, public engine::SceneNodeDelegate {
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
    bool began(engine::Touch& touch);
    void moved(engine::Touch& touch);
    void ended(engine::Touch& touch);
    void press(bool pressed);

    int priority_ = 0;
    bool enabled_ = true;
    bool pressed_ = false;
};

class TouchLabel : public HtmlLabel, public engine::SceneNodeDelegate {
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
    bool began(engine::Touch& touch);
    void moved(engine::Touch& touch);
    void ended(engine::Touch& touch);
    void press(bool pressed);

    int priority_ = 0;
    bool enabled_ = true;
    bool pressed_ = false;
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
