#pragma once
// The boss challenge window (tag 72) of the bull task: one opponent of the 39-rung ladder at a time, with its head,
// texts and three skills, arrows through the 13 rungs of a difficulty, three difficulty buttons, a challenge button
// and a sweep-all button. The event manager keeps the progress and today's states; the window reads them each time
// it shows a rung.
#include "foundation/Signal.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>

namespace engine {
class RichLabel;
}

class cowBoyUi : public UiInterface, public Trackable {
public:
    cowBoyUi();
    engine::Ref<engine::Node> openUi() override;
    static void updateData();
    static void setBtnState(int state);
    static void setShouWeiTongGuan(const std::string& text);

private:
    void onUpdated() { updateData(); }
};

class cowBoyUiLyaer : public ui::Screen<cowBoyUiLyaer> {
public:
    enum ButtonState { kDone = 1, kOpen = 2, kLocked = 3 };

    void setIndex(int index);
    void setNanDu(int difficulty);
    void setBossSkill(int a, int b, int c);
    void setBtnState(int state);
    void setLabel(int tag, const std::string& text);
    void setShouWeiTongGuan(const std::string& text) { setLabel(7, text); }
    void updateData() { setIndex(curIndex_); }
    int curIndex() const { return curIndex_; }
    int nanDu() const { return nanDu_; }

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onSBtn1();
    void onSBtn2();
    void onSBtn3R();
    void onSBtn4L();
    void onPuTongBtn(engine::Node*);
    void onEMengBtn(engine::Node*);
    void onDiYuBtn(engine::Node*);

    engine::Ref<engine::RichLabel> nameLabel_, skillIconsLabel_, loreLabel_, descLabel_, noteLabel_, skillCaptionLabel_;
    int curIndex_ = 1;
    int nanDu_ = 1;
};
