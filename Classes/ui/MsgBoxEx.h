#pragma once
// The three-button dialog (screen tag 84). A caller opens the tag, then shows the buttons it needs, connects them
// and sets the texts; a button emits its signal and closes the dialog, and so does a tap outside the frame.
//
//   UiMger::getInstance().openui(kTagMsgBoxEx);
//   MsgBoxEx::showBtn(true, kMsgBtnFight);
//   if (auto* dialog = UiMger::getInstance().getUiNode<MsgBoxExLayer>(kTagMsgBoxEx))
//       dialog->connect(this, &MapLayer::onFight, kMsgBtnFight);
//   MsgBoxEx::setTitle(story.name);
#include "foundation/Signal.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <array>
#include <string>

enum msgBtnIndex { kMsgBtnSweep = 0, kMsgBtnFight = 1, kMsgBtnHardFight = 2 };

class MsgBoxEx : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    bool isSetPos() override { return false; }
    int getZOrder() override { return 998; }

    // Each does nothing, or gives the default, while the dialog is closed.
    static void setMsg(const std::string& text);
    static void setTitle(const std::string& text);
    // Shows and enables, or hides and disables, one button; the visible ones are spread along the bottom.
    static void showBtn(bool show, int index);
    static void setBtnEnabled(int index, bool enabled);
    static void setTouchClose(bool close);
    static bool isTouchClose();
    // Button 1 in world points, from its lower left corner; empty while the dialog is closed.
    static engine::Rect getBtn2Rect();
};

class MsgBoxExLayer : public ui::Screen<MsgBoxExLayer> {
public:
    // Connects a handler to one of the three buttons; any other index connects nothing.
    template <class T, class U>
    void connect(T* object, void (U::*handler)(), int index) {
        if (index >= 0 && index < int(signals_.size())) signals_[size_t(index)].connect(object, handler);
    }

    void onEnter() override;

protected:
    void onLoaded() override;

private:
    friend class MsgBoxEx;
    void tapped(SpriteButton* button);
    void layoutButtons();
    void setMsg(const std::string& text);
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);

    std::array<c_signal<void>, 3> signals_;
    std::array<SpriteButton*, 3> buttons_{};
    bool touchClose_ = false;
    engine::Vec2 touchStart_;
    engine::Size messageAtLoad_, sizeAtLoad_;
    float titleOffset_ = 0;
};
