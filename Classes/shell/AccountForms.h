#pragma once
// The three forms of the account window: login (DengLuNode), registration (ZhuCeNode) and binding (BangDingNode).
// Each is a node of the window's scene file that slides in (x = 0) and out (x = the window's width), makes its text
// fields beside its caption labels, moves the keyboard from field to field as the player taps their boxes, keeps
// what is typed short, and hands the texts to the window when its button is pressed.
#include "ui/HtmlLabel.h"

#include "engine/scenefile/SceneReader.h"

#include <string>
#include <vector>

class SpriteButton;
class TouchLabel;

// What the window asks of a form, and the field and label operations that the forms share.
class AccountNode : public engine::Node {
public:
    virtual void show() = 0;
    virtual void hide() = 0;
    // Open or close the keyboard of the child with the tag; false when it is not a text field.
    virtual bool attachWithIME(int tag);
    virtual bool detachWithIME(int tag);
    // The field's text; empty when there is no such field.
    virtual std::string getFieldText(int tag);
    virtual void setFieldText(int tag, const std::string& text);
    // Colours are 0xRRGGBB.
    virtual void setLabelStr(int tag, const std::string& text, int colour);
    virtual void setLabelColor(int tag, int colour);
    // A field 10 points right of the caption, on its line; null when the caption is missing.
    virtual HtmlTextField* createField(int labelTag, int fieldTag, const char* placeholder, int fontSize, bool secure);
};

// What the three forms have in common: the focused field, the boxes that give a field the keyboard, the rules for
// typed text, and the slide.
class AccountForm : public AccountNode, public engine::SceneNodeDelegate, public HtmlTextFieldDelegate {
public:
    static constexpr int kNoField = -1;
    // Display width of a field: 16 ASCII characters or 8 others.
    static constexpr unsigned kFieldWidth = 8;

    void show() override;
    void hide() override;
    int focused() const { return focused_; }

    void onSceneLoaded() override;
    void onEnter() override;
    void onExit() override;

    bool onTextFieldAttachWithIME(HtmlTextField*) override { return false; }
    bool onTextFieldDetachWithIME(HtmlTextField*) override;
    bool onTextFieldInsertText(HtmlTextField* field, const char* text, int length) override;
    bool onTextFieldDeleteBackward(HtmlTextField* field, const char* deleted, int length) override;

protected:
    struct Caption {
        int tag;
        int text;  // uitext id
        int colour;
    };
    struct Field {
        int tag;
        int caption;
        bool secure;
    };
    struct TapArea {
        int area;
        int field;
    };
    struct Layout {
        std::vector<Caption> captions;
        std::vector<Field> fields;
        std::vector<TapArea> areas;
        bool touchLabelsFirst = false;  // touch labels take touches before the form, as buttons do
    };

    virtual Layout layout() const = 0;
    // The buttons, and whatever else the form does once its fields exist.
    virtual void onFormLoaded() = 0;

    template <class Form>
    void onButton(int tag, void (Form::*handler)(SpriteButton*));
    template <class Form>
    void onTouchLabel(int tag, void (Form::*handler)(TouchLabel*, bool));

private:
    bool touchBegan(engine::Touch& touch);

    Layout layout_;
    int focused_ = kNoField;
};

class DengLuNode : public AccountForm {
public:
    enum Child {
        kUserCaption = 0,
        kPasswordCaption = 1,
        kLoginButton = 2,
        kRegisterLabel = 3,
        kGuestLabel = 4,
        kUserArea = 5,
        kPasswordArea = 6,
        kUserField = 7,
        kPasswordField = 8
    };
    static engine::Ref<DengLuNode> create() { return engine::make<DengLuNode>(); }

    void setUser(const std::string& text) { setFieldText(kUserField, text); }
    void setPwr(const std::string& text) { setFieldText(kPasswordField, text); }

    void onLoginBtn(SpriteButton*);
    void onZhuCeBtn(TouchLabel*, bool);
    void onYouKeBtn(TouchLabel*, bool);

protected:
    Layout layout() const override;
    void onFormLoaded() override;
};

class ZhuCeNode : public AccountForm {
public:
    enum Child {
        kUserCaption = 0,
        kPasswordCaption = 1,
        kConfirmCaption = 2,
        kRegisterButton = 3,
        kUserArea = 4,
        kPasswordArea = 5,
        kConfirmArea = 6,
        kBackButton = 7,
        kUserField = 8,
        kPasswordField = 9,
        kConfirmField = 10
    };
    static engine::Ref<ZhuCeNode> create() { return engine::make<ZhuCeNode>(); }

    void setUser(const std::string& text) { setFieldText(kUserField, text); }
    void setPwr(const std::string& text) {
        setFieldText(kPasswordField, text);
        setFieldText(kConfirmField, text);
    }

    void onRegBtn(SpriteButton*);
    void onFanHuiBtn(SpriteButton*);

protected:
    Layout layout() const override;
    void onFormLoaded() override;
};

class BangDingNode : public AccountForm {
public:
    enum Child {
        kUserCaption = 0,
        kPasswordCaption = 1,
        kLaterButton = 2,
        kBindButton = 3,
        kUserArea = 4,
        kPasswordArea = 5,
        kOfferCaption = 6,
        kUserField = 7,
        kPasswordField = 8
    };
    static engine::Ref<BangDingNode> create() { return engine::make<BangDingNode>(); }

    void setUser(const std::string& text) { setFieldText(kUserField, text); }
    void setPwr(const std::string& text) { setFieldText(kPasswordField, text); }

    void onBindBtn(SpriteButton*);
    void onLaterBtn(SpriteButton*);

protected:
    Layout layout() const override;
    void onFormLoaded() override;
};
