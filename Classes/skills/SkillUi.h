#pragma once
// The skill panel (tag 37), a page of the bottom menu: the profession's skills in their open or locked look, the god
// and demon icons, the four class-transfer buttons, the class-reset button and the order buttons, which open the
// order editor. The tooltip floats beside a touched icon.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/scene/Node.h"

class HtmlLabel;
namespace engine {
class Menu;
class NineSlice;
}  // namespace engine

class skillui : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    bool canClose() override { return true; }
    int getZOrder() override { return 0; }

    // Each acts on the shown panel; a rectangle is empty and the rest do nothing while it is not shown.
    static engine::Rect getZhuanBtnWinPosL();
    static engine::Rect getZhuanBtnWinPosR();
    static engine::Rect getBrushBtnRect();
    static void showZhuanzhiBtn(bool visible);
    static void setTransferState(int tag, int state);
    static void updataData();
};

class skillUiLayer : public ui::Screen<skillUiLayer> {
public:
    void updataData();
    void setTransferState(int tag, int state);
    void updataSkill();
    void setSkillIcon(int id, bool open);
    engine::Rect getZhuanBtnWinPosL() const { return itemRect(1); }
    engine::Rect getZhuanBtnWinPosR() const { return itemRect(2); }
    engine::Rect getBrushBtnRect() const { return itemRect(5); }
    void showZhuanzhiBtn(bool visible);

    void onBrushBtn(engine::Node* sender);
    void onAthleticsBtn(engine::Node* sender);
    void onBossSkillBtn(SpriteButton* sender);
    void onTeamBattlesBtn(engine::Node*) {}
    void onCloseBtn(engine::Node* sender);

    // Class transfer: a button's confirmation, its OK (price check and request), the reset, and the reply.
    void onTransferBtn(int button);
    void onTransferBtn1(engine::Node*) { onTransferBtn(1); }
    void onTransferBtn2(engine::Node*) { onTransferBtn(2); }
    void onTransferBtn3(engine::Node*) { onTransferBtn(3); }
    void onTransferBtn4(engine::Node*) { onTransferBtn(4); }
    void onTransfer(int button);
    void onTransfer1() { onTransfer(1); }
    void onTransfer2() { onTransfer(2); }
    void onTransfer3() { onTransfer(3); }
    void onTransfer4() { onTransfer(4); }
    // The transfer's burst of light over the panel.
    void runEffe();
    void onZhuanZhi(SpriteButton* sender);
    void Zhuanzhi();
    int onTran(CMemoryStream* stream);

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    engine::Rect itemRect(int tag) const;
    bool touchBegan(engine::Touch& touch);
    void openTip(int id, engine::Node* at, engine::Node* space);
    void openEditor(int type);

    engine::Node* menu_ = nullptr;
    engine::Node* icons_ = nullptr;
};

// The floating description of a skill or of a class-transfer button. Not a screen: its root goes straight into the
// current scene while it is open.
class skilltip {
public:
    static skilltip* getInstance();
    void openUi();
    void close();
    bool isOpen() const;
    void setZOrder(int z);
    void setPosition(const engine::Vec2& point);
    void setString(const std::string& markup);
    void setSkillId(int id);

    // The markup of a skill id, or of transfer buttons 1-4, for a role of this profession.
    static std::string markupOf(int id, int profession);

private:
    skilltip();
    engine::Ref<engine::Node> root_;
    engine::Node* back_ = nullptr;
    HtmlLabel* label_ = nullptr;
};
