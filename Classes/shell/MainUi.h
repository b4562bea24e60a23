#pragma once
// The status bar (screen tag 0) along the top of the world: the role's portrait, name, level, VIP level, combat
// power, win rate, current map, the two currencies and the experience bar, and the help button. Opened once per
// world entry and parked off the screen, never destroyed, while the equipment, skill or mercenary screen shows.
// Whoever changes a shown value calls its setter; nothing is cached in the bar.
#include "ui/ProgressBar.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

class mainUi : public UiInterface {
public:
    mainUi() { setType(1); }
    engine::Ref<engine::Node> openUi() override;
    bool canClose() override { return false; }
    // Refreshes every field from the role, then lets the role's level start its tutorial steps.
    virtual void updataData();

    // Each writes one field and does nothing while the bar is not built.
    static void setLeve(int level);
    static void setVip(int vip);
    static void setGoldNum(unsigned diamonds);
    static void setGameCoin(unsigned coins);
    static void setCombat(int power);
    // The win rate as a fraction (role attribute 42 / 100); below 1 % it shows 1 %.
    static void setShengLv(float rate);
    static void setCurMapName(int unused = 0);
};

class mainUiLayer : public ui::Screen<mainUiLayer> {
public:
    void updataData();
    void setLeve(int level);
    void setVip(int vip);
    void setGoldNum(unsigned diamonds);
    void setGameCoin(unsigned coins);
    void setCombat(int power);
    void setExp(int current, int maximum);
    void setShengLv(float rate);
    void setCurMapName();
    const ProgressBar& expBar() const { return exp_; }

protected:
    void onLoaded() override;

private:
    engine::Node* field(int tag) const;
    void onaddGodBtn(SpriteButton*);
    void onDiamondsChanged();

    ProgressBar exp_;
};
