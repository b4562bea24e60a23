#pragma once
// The modal two-button message box: a title, a rich-text message, OK and cancel. The caller creates it, connects
// to its signals and adds it to the current scene at its own z order; a button emits its three signals (plain,
// with the int tag, with the text tag) and then removes the box. While on stage the box takes every touch below it.
//
//   auto box = MsgBoxUi::create(title, UiTools::getHLStr(HtmlLabel::convertLessSign(name), 14, "ffffff"), false);
//   box->intTag = slot;
//   box->okIntSignal.connect(this, &GuildLayer::onKick);
//   scene->addChild(box, box->zOrder());
#include "foundation/Signal.h"

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <set>
#include <string>

class MsgBoxUiLayer;

class MsgBoxUi : public engine::Node {
public:
    enum Align { kAlignCentre = 0, kAlignLeft = 1, kAlignRight = 2 };

    // Null when the scene file cannot be read. The message is markup; player text goes through convertLessSign.
    static engine::Ref<MsgBoxUi> create(const std::string& title, const std::string& message, bool hideNoBtn);

    void setMsg(const std::string& message);
    // Anchors the message to the centre, the left or the right edge; a message set afterwards is aligned in a
    // paragraph too.
    void setAlign(int align);
    void setOkBtnText(const std::string& text);
    void setNoBtnText(const std::string& text);
    void hideNoBtn();
    void setNoEnabled(bool enabled);
    // The OK button in world points, from its lower left corner.
    engine::Rect getOkBtnWinPos() const;
    // Kept for the callers that ask for it; the box always shows its title.
    void showTitle(bool) {}

    c_signal<void> okSignal;
    c_signal<void, int> okIntSignal;
    c_signal<void, const std::string&> okTextSignal;
    c_signal<void> cancelSignal;
    c_signal<void, int> cancelIntSignal;
    c_signal<void, const std::string&> cancelTextSignal;

    int intTag = 0;       // handed to the int signals
    std::string textTag;  // handed to the text signals

    void onEnter() override;
    void onExit() override;

private:
    friend class MsgBoxUiLayer;
    void pressed(bool ok);

    MsgBoxUiLayer* layer_ = nullptr;  // a child of the box
    int align_ = kAlignCentre;
};

// The boxes on stage, so that a tutorial step can close them all at once.
class MsgBoxUiMger {
public:
    static MsgBoxUiMger* getInstance();
    void addNode(engine::Node* box);
    void popNode(engine::Node* box);
    // Removes every box on stage; no signal is emitted.
    void closeArrUi();
    size_t count() const { return boxes_.size(); }
    static void destroy();

private:
    std::set<engine::Node*> boxes_;
};
