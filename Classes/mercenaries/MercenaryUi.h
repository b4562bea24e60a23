#pragma once
// The mercenary panel (tag 49), a page of the bottom menu: one mercenary's portrait, level, power, attributes, its
// three skills with their locks and tooltip, its four worn pieces with reminder marks, and the deploy or withdraw
// button. Further buttons open the training screen, the attribute sheet and the skill refresh. The role manager's
// detail of a mercenary fills it.
#include "foundation/Signal.h"
#include "items/ItemRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <array>
#include <string>

struct _MerSkill;
class CheckButton;
class ItemNode;

class MercenaryUi : public UiInterface, public Trackable {
public:
    MercenaryUi();

    engine::Ref<engine::Node> openUi() override;
    int getZOrder() override { return 0; }

    // Each acts on the shown panel and does nothing (false) while it is not shown.
    static void setData(unsigned generalId);
    static void updateData();
    // 1: the deploy button shows; 2: the withdraw button.
    static void setBtnState(int state);
    static bool isSkillCheck(int slot);
    static void setSkillId(const _MerSkill& skills);

    // The equipment reminders, kept while the panel is closed: a better piece waits for a slot (equipment position
    // 1-4) of a mercenary.
    bool isEquipReminder(unsigned generalId, int position) const;
    void setShowEquipReminder(unsigned generalId, int position, bool show);
    void showEquipReminder(unsigned generalId, int position, bool show);

private:
    void onMercenaryRead(unsigned generalId);
    void onOtherRoleRead();
    std::array<std::array<bool, 4>, 4> reminders_{};
};

class MercenaryUiLayer : public ui::Screen<MercenaryUiLayer> {
public:
    void setData(unsigned generalId);
    void updateData();
    void setBtnState(int state);
    void showTag(unsigned generalId, int position, bool show);
    bool isSkillCheck(int slot) const;
    void setSkillId(int slot, int skillId);
    void setSkillId(const _MerSkill& skills);
    void setLabel(int tag, const std::string& text);
    void setLabel(int tag, unsigned value);
    unsigned shownId() const { return shownId_; }

    void onPlayBtn(engine::Node* sender);
    void onOveBtn(engine::Node* sender);
    void onTrainingBtn(engine::Node* sender);
    void onLookBtn(engine::Node* sender);
    // The skill refresh: the first box, its OK (the price), the second box's OK (the balance), and the reply.
    void onSkillBtn(engine::Node* sender);
    void onRefresh();
    void onSkillRe();
    int onSkillRefresh(CMemoryStream* stream);

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    bool shownIsMercenary() const;
    void sendSkillRefresh();
    void showSkillTip(engine::Node* icon);
    void raise(int tag);
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void tapSlot(int slot);

    engine::Vec2 touchStart_;
    engine::Node* equipment_ = nullptr;
    engine::Node* info_ = nullptr;
    unsigned shownId_ = 0;
    float deployX_ = 0;
};
