#pragma once
// The hostess (tag 85), an event window of the activity centre. The player invites her once for diamonds (9002);
// then she hands out eight diamond gifts, one at a time (3014, festival ids 80001 to 80008); a third panel leads to
// the recharge window. A switch button, shown only in the event's later stage, moves between the panels. The
// activity manager keeps the state; its news reach the shown layer through the facade.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <map>
#include <string>

// The gift panel's texts: the main line and the second line, and whether the claim button shows.
struct GirlGiftText {
    std::string main;
    std::string second;
    bool claimable = false;
};
// From the taken flag, the gift states (80001 on) and the role's level, with the texts of the string table.
GirlGiftText girlGiftText(int shown, const int* states, int level);
// The time line of the later stage from "YYYY-MM-DD hh:mm..."; the running text when a piece is missing.
std::string girlTimeLine(const std::string& endTime);

class GIRLActiviteUi : public UiInterface, public Trackable {
public:
    GIRLActiviteUi();
    engine::Ref<engine::Node> openUi() override;

    static void setState(int state);
    static void refZuanShi();
    static void setQieHuanBtnState();
    static void refTime();

private:
    void onTaken();
    void onGifts() { refZuanShi(); }
    void onClaimed() { setQieHuanBtnState(); }
};

class GIRLActiviteUiLayer : public ui::Screen<GIRLActiviteUiLayer> {
public:
    // 1 taking her, 2 her gifts, 3 the rebate; any other value is 1.
    void setState(int state);
    int state() const { return state_; }
    void refZuanShi();
    void setQieHuanBtnState();
    void refTime();

protected:
    void onLoaded() override;

private:
    void onButton(SpriteButton* button);
    void onLingZou();
    void onLingQu();
    void onFanLi();
    void onQieHuanGuanJia();

    int state_ = 0;
    std::map<SpriteButton*, void (GIRLActiviteUiLayer::*)()> handlers_;
};
