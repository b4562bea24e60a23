#pragma once
// The chat screen (tag 17), opened over the battle screen: the world and the guild view, the input box with its
// emoticon picker, and sending a line (9203, or 1000 for a line that starts with "gm."). The lines belong to the
// world controller, which polls the list while the screen is on stage and pushes the views in through the facade.
//
//   ChatUi::setMsgList(world::kWorldChannel, *world::getInstance()->getChitMsg(world::kWorldChannel));
#include "shell/World.h"
#include "social/chat/ChatFaces.h"
#include "ui/HtmlLabel.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/widgets/ScrollView.h"

#include <array>
#include <string>
#include <vector>

class SpriteButton;

using chat::ChatCell;

class ChatUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Each does nothing while the screen is not shown; views other than 0 and 1 are ignored.
    static void setMsgList(int view, const std::vector<ChatInfo>& lines);
    static void clearItem(int view);
    static void popItem(int view, int serial);
    static void clearContext();
    static void appendFace(const std::string& code);

    static std::string getFace(int index);
    // A bracketed code ("[3]") to its scene file path; "" when the code has no face.
    static std::string getFileOfFace(const std::string& faceText);
    static std::vector<ChatCell> checkFace(const std::string& text);
    static void appendChatCell(std::vector<ChatCell>& cells, const ChatCell& cell);
    static std::string faceFolder();
};

class ChatUiLayer : public ui::Screen<ChatUiLayer>, public HtmlTextFieldDelegate {
public:
    static constexpr int kViews = 2;
    static constexpr int kChatTypeWorld = 2;
    static constexpr int kChatTypeGuild = 3;

    void setSelectView(int view);
    int selectedView() const { return selected_; }
    int chatType() const { return chatType_; }
    ChatInfo* getItem(int view, int serial);
    void setMsgList(int view, const std::vector<ChatInfo>& lines);
    void clearItem(int view);
    void popItem(int view, int serial);
    void clearContext();
    void appendFace(const std::string& code);
    void updataHeight(int view);
    // The markup of a view's lines, as its label shows them.
    std::string viewMarkup(int view) const;
    bool praseGMCmd(const std::string& text);
    void onSendBtn(engine::Node*);
    const std::vector<ChatInfo>& lines(int view) const { return lines_[static_cast<std::size_t>(view)]; }
    HtmlTextField* field() const { return field_; }

    void onEnter() override;
    void onExit() override;

    bool onTextFieldAttachWithIME(HtmlTextField*) override { return false; }
    bool onTextFieldDetachWithIME(HtmlTextField*) override { return false; }
    bool onTextFieldInsertText(HtmlTextField* field, const char* text, int length) override;
    bool onTextFieldDeleteBackward(HtmlTextField* field, const char* text, int length) override;

protected:
    void onLoaded() override;

private:
    void onCloseBtn(engine::Node*);
    void onWorldBtn(engine::Node*);
    void onGuildBtn(engine::Node*);
    void onReturnFigUiBtn(engine::Node*);
    void onChatFaceBtn(SpriteButton* button);
    void onLineTapped(int view, int serial, engine::Touch& touch);
    void showTyped();
    bool touchBegan(engine::Touch& touch);

    std::array<engine::ScrollView*, kViews> views_{};
    std::array<engine::RichLabel*, kViews> labels_{};
    std::array<std::vector<ChatInfo>, kViews> lines_;
    int selected_ = -1;
    HtmlTextField* field_ = nullptr;
    engine::RichLabel* display_ = nullptr;
    int chatType_ = kChatTypeWorld;
};

// The emoticon picker: a 4 x 3 grid of faces under the emoticon button.
class ChatFaceNode : public engine::Node {
public:
    static engine::Ref<ChatFaceNode> create() { return engine::make<ChatFaceNode>(); }
    void show();
    void hide();
    bool isShown() const { return isVisible(); }
    void onEnter() override;
    void onExit() override;

private:
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    engine::Node* panel() const { return getChildByTag(0); }

    float savedY_ = 0;
    bool placed_ = false;
    engine::RichLabel* table_ = nullptr;
    std::string tableText_;
    bool tableRead_ = false;
};
