#pragma once
// The card tutorial (screen tag 99): over the draw screen, three cards turn one after the other and show the three
// built-in cards, then fly together to one point; the tutorial then points at the draw screen's close button. It
// takes every touch while it runs and closes itself.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

class cardGuide : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

class cardGuideUi : public ui::Screen<cardGuideUi> {
public:
    void onNode1(engine::Node* card);
    void onNode2(engine::Node* card);
    void onNode3(engine::Node* card);
    void onNode4();

    void onEnter() override;

protected:
    void onLoaded() override;

private:
    void turn(int tag, void (cardGuideUi::*done)(engine::Node*));
    void showBuiltIn(engine::Node* card, int index);
};
