#pragma once
// The equipment tip (screen tag 31): one piece in full (icon, slot, level, properties, artifact entries and gems)
// and the actions on it. The opener opens tag 31, then calls setRoleId, setData, setBtnStatus3, setLock (or
// hideLockBtn), setBtnStatus2 and setBtnStatus, and lifts the tip's touch priority below its own. Each button sends
// its request through the bag manager or opens its screen with the piece and closes the tip.
//
//   UiMger::getInstance().openui(kTagEquipTipUi);
//   EquipTipUi::setRoleId(generalId);
//   EquipTipUi::setData(piece);
//   EquipTipUi::setBtnStatus(takeOff, putOn, sell, replace, strengthen, refine, inlay);
#include "items/BackpackMager.h"
#include "items/ItemRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/text/RichLabel.h"

#include <string>

class EquipTipUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    static void setData(equipItem* piece);
    static void setRoleId(unsigned generalId);
    static unsigned getRoleId();  // 0 while the tip is closed
    static void setLock(bool locked);
    static void hideLockBtn();
    static void setBtnStatus(bool takeOff, bool putOn, bool sell, bool replace, bool strengthen, bool refine,
                             bool inlay);
    static void setBtnStatus2(bool feed, bool inherit);
    static void setBtnStatus3(bool appraise);
    static void showNewPGQiangHua();

    // A button set in the tip's order; feeding and inheritance only when the set says so.
    static void applyButtons(const TipButtons& buttons);
    // A piece shown read-only: every button hidden, the lock buttons too; lifted to the priority.
    static void showReadOnly(const equipItem& piece, int priority);
};

class EquipTipUiLayer : public ui::Screen<EquipTipUiLayer> {
public:
    // Buttons by tag.
    enum Button {
        kLockBtn = 1,
        kUnlockBtn = 2,
        kInlayBtn = 3,
        kStrengthenBtn = 4,
        kRefineBtn = 5,
        kSellBtn = 6,
        kAppraiseBtn = 7,
        kTakeOffBtn = 8,
        kReplaceBtn = 9,
        kPutOnBtn = 10,
        kFeedBtn = 11,
        kInheritBtn = 12,
        kCloseBtn = 13,
    };

    void setData(equipItem* piece);
    void setRoleId(unsigned generalId) { roleId_ = generalId; }
    unsigned getRoleId() const { return roleId_; }
    void setLock(bool locked);
    void hideLockBtn();
    void setBtnStatus(bool takeOff, bool putOn, bool sell, bool replace, bool strengthen, bool refine, bool inlay);
    void setBtnStatus2(bool feed, bool inherit);
    void setBtnStatus3(bool appraise);
    void showNewPGQiangHua();

    const std::string& itemId() const { return itemId_; }
    const std::string& propertyText() const { return propertyText_; }

    void onLockBtn();
    void onUnLockBtn();
    void onInlayBtn();
    void onStrengthenBtn();
    void onSuccinctBtn();
    void onSellBtn();
    void onSell(int choice);
    void onJianDingBtn();
    void onUnloadEquipBtn();
    void onGengHuanBtn();
    void onPutOnEquipBtn();
    void onRuneSwallowBtn();
    void onRuneInheritUiBtn();
    void onCloseBtn();

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void refBtnPos();
    void showButton(int tag, bool on);
    void openWithMyPriority(int tag);
    void onLockChanged(const std::string& id, bool locked);
    void onPieceChanged(const std::string& id);

    engine::RichLabel* propLabel_ = nullptr;
    engine::Node* panel_ = nullptr;
    float columnTop_ = 0;  // the strengthen button's place in the file
    std::string itemId_;
    std::string propertyText_;
    int itemLevel_ = 0;
    int position_ = 0;
    int quality_ = 0;
    int strengthenLevel_ = 0;
    unsigned roleId_ = 0;
    int appraisalLevel_ = 0;
};
