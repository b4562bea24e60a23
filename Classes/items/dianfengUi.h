#pragma once
// The peak-level screen (tag 93): the points a hero of level 100 has spent on damage, hit points, critical damage
// and armour, the points left, an add button for each category and the reset for diamonds. It keeps no data: it
// draws DFLevel whenever that changes and asks it to send. The equipment page opens it and slides it in.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>

class dianfengUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Both act on the shown layer and do nothing while the screen is closed.
    static void refData();
    static void runAnim();
    // The equipment page's peak button: below level 100 a red tip; otherwise the screen slides in (once) and the
    // counts are asked for again at every press.
    static void onPeakButton();
};

class dianfengUiLayer : public ui::Screen<dianfengUiLayer> {
public:
    enum Child {
        kAddDamage = 0,  // add buttons 0-3, by category
        kReset = 4,
        kClose = 5,
        kUsedLabel = 6,
        kLeftLabel = 7,
        kBonusLabel = 8,     // 8-11 by category
        kCountLabel = 12,    // 12-15 by category
        kCaptionLabel = 16,  // 16-19 by category
    };

    void refData();
    void setBtnEnabled(int tag, bool enabled);
    void setLabel(int tag, const std::string& text);
    void runAnim();

    void onAddShangHai(SpriteButton*);
    void onAddHp(SpriteButton*);
    void onAddBaoShang(SpriteButton*);
    void onAddHuJia(SpriteButton*);
    void onReSet(SpriteButton*);
    void onResetPT();
    void onClose(SpriteButton*);
    void onclose();

protected:
    void onLoaded() override;

private:
    bool leaving_ = false;  // sliding out: the buttons do nothing more
};
