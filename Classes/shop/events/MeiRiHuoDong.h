#pragma once
// The daily-pay gifts (tag 86): the picture and one claim button per daily gift; and the online-activity picture
// (tag 87), which only shows itself.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

class MeiRiHuoDong : public UiInterface, public Trackable {
public:
    MeiRiHuoDong();
    engine::Ref<engine::Node> openUi() override;
    // Button 1 or 2: state 1 claimable, anything else spent or not available.
    static void setBtnState(int button, int state);

private:
    void onClaimed(int button, int state);
};

class MeiRiHuoDongLayer : public ui::Screen<MeiRiHuoDongLayer> {
public:
    void setBtnState(int button, int state);

protected:
    void onLoaded() override;

private:
    void onLingQuBtn1();
    void onLingQuBtn2();
};

class onlineActivity : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

class onlineActivityLayer : public ui::Screen<onlineActivityLayer> {
protected:
    void onLoaded() override;
};
