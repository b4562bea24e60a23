#pragma once
// The treasure pavilion (tag 89), an event window of the activity centre: six goods bought for diamonds. The server
// sends a discount for each good and a score; the score decides how many times each good may be bought. The
// activity manager keeps the record (3019) and buys (3020); its replies redraw the shown layer through the facade.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

class MsgBoxUi;

class CangBaoGeUi : public UiInterface, public Trackable {
public:
    CangBaoGeUi();
    engine::Ref<engine::Node> openUi() override;

    static void updatadata();
    static void setBtnState(int k, bool on, int next);

private:
    void onRead() { updatadata(); }
};

class CangBaoGeUiLayer : public ui::Screen<CangBaoGeUiLayer> {
public:
    void updatadata();
    // Good k (1 to 6): on shows its picture; off shows the score that opens its next buy (-1: it is hidden).
    void setBtnState(int k, bool on, int next);
    void setlabel(int panelTag, int price);
    void setLabel(int panelTag, int childTag, const std::string& text);
    bool isTo10(int index);
    void GouMai(int k, int price);
    void onGouMai(int k);
    // What good k costs now, from the manager's discount.
    static int price(int k);

    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onYuGanBtn();
    void onQiangHua1Btn();
    void onQiangHua2Btn();
    void onGoldBtn();
    void onFuwenBtn();
    void onYaoShiBtn();
    void tapGood(int k);

    engine::Watch<MsgBoxUi> box_;
};
