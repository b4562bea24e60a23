#pragma once
// The one-line text input (screen tag 48): a title, an optional prompt, a text field whose frame follows the
// text's height, OK and an optional cancel. OK hands the typed text to everyone connected, then closes the dialog.
// The text is the player's: whoever shows it again escapes it (HtmlLabel::setString does).
//
//   UiMger::getInstance().openui(kTagInputUi);
//   inputUi::setTitle(StringMgr::getInstance().getString(kTextRename));
//   if (auto* input = UiMger::getInstance().getUiNode<inputUiLayer>(kTagInputUi))
//       input->textSignal.connect(this, &RoleLayer::onRenamed);
#include "foundation/Signal.h"
#include "ui/HtmlLabel.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>

enum inputUiAlign { kInputAlignLeft = 0, kInputAlignRight = 1, kInputAlignCentre = 2 };

class inputUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    bool isSetPos() override { return false; }
    int getZOrder() override { return 5; }

    // Each acts on the open dialog and does nothing while it is closed.
    static void setTitle(const std::string& text);
    static void setPlaceHolder(const std::string& text);
    static void setAlign(int align);
    // The prompt above the field; each call makes the dialog 15 points taller.
    static void setText(const std::string& text);
    static void showQuXiaoBtn();
    static void hiadQuXiaoBtn();
};

class inputUiLayer : public ui::Screen<inputUiLayer>, public HtmlTextFieldDelegate {
public:
    c_signal<void, const std::string&> textSignal;

    void onEnter() override;
    void onExit() override;

    bool onTextFieldAttachWithIME(HtmlTextField*) override { return false; }
    bool onTextFieldDetachWithIME(HtmlTextField*) override { return false; }
    bool onTextFieldInsertText(HtmlTextField* field, const char* text, int length) override;
    bool onTextFieldDeleteBackward(HtmlTextField* field, const char* deleted, int length) override;

    HtmlTextField* field() const { return field_; }

protected:
    void onLoaded() override;

private:
    friend class inputUi;
    void setInputStr(const std::string& text);
    void placeField();
    void setAlign(int align);
    void setText(const std::string& text);
    void showCancel(bool show);
    void onOk(engine::Node*);
    void onCancel(engine::Node*);
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);

    HtmlTextField* field_ = nullptr;  // held by the input frame
    engine::Node* frame_ = nullptr;
    engine::Node* placeholder_ = nullptr;
    engine::Vec2 touchStart_;
    int align_ = kInputAlignCentre;
    float frameOffset_ = 0;
    engine::Size frameAtLoad_, sizeAtLoad_;
};
