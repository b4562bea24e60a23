#pragma once
// The lottery (tag 91), an event window of the activity centre. It shows one of three states: the prize pool with
// the ticket button, the pool with the player's own ticket number, or the draw's winner with the prize and the
// winning number. The activity manager keeps the record (3021) and buys the ticket (3022); its replies redraw the
// shown layer through the facade.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

class MsgBoxUi;
struct _caipNode;

class caipUi : public UiInterface, public Trackable {
public:
    caipUi();
    engine::Ref<engine::Node> openUi() override;
    static void setData(_caipNode& record);

private:
    void onRead();
};

class caipUiLayer : public ui::Screen<caipUiLayer> {
public:
    void setData(_caipNode& record);
    void setJiangChi(int pool);
    void setCaiPiao(int ticket);
    void setRoleIcon(int sex, int roleType, int career);
    void setRoleName(const std::string& name);
    void setRoleJiang(int pool);
    void setRoleHao(int number);
    void onPay();

    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onContrlBtn(SpriteButton*);

    engine::Watch<MsgBoxUi> box_;
};
