#pragma once
// The navigation hub (screen tag 1), the home screen of the world: the hero and four mercenary slots, a carousel of
// seven feature gates, each open once the role meets its threshold, the row of secondary screens with their badges,
// the equipment reminders and the server time. Built each time the home tab is chosen and destroyed when another
// screen fills the main area; the reminder flags and the selected gate stay in the facade across rebuilds.
#include "foundation/Signal.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"
#include "ui/myScrollView.h"

#include <array>
#include <string>
#include <vector>

class roleUi : public UiInterface, public Trackable {
public:
    static constexpr int kReminderCount = 5;  // 1 the hero, 2 to 5 the mercenary slots

    roleUi();

    engine::Ref<engine::Node> openUi() override;
    int getZOrder() override { return 0; }

    // Each acts on the built hub and does nothing (or gives an empty rectangle) while it is not built.
    static void updataData();
    static void setMsgEffe(int badge, bool on);
    // Stores the flag even while the hub is not built.
    static void showEquipReminder(int position, bool on);
    static bool isShowEquipReminder(int position);
    static void setSelectIndex(int index);
    static void setRoleItemStatus(const std::string& frame, int index);
    static void setMercenaryState(int slot, int deployed);
    static void setserverTime(int month, int day, int hour, int minute);
    static void showNewPlayerGuide();
    static void showGuide(int index);
    static engine::Rect getlpRolePos();
    static engine::Rect getLiBaoBtnPos();

    int selectedGate() const { return selected_; }

private:
    friend class RoleUiLayer;
    // A bag list asked for with tips: the hero's reminders, then the tutorial's first step.
    void onBagTips(const std::vector<std::string>& newIds);
    // The day's counters arrived: the activity badge reads the fire-stone and fishing counters.
    void onCounts();

    std::array<bool, kReminderCount> reminders_{};
    int selected_ = 0;
};

class RoleUiLayer : public ui::Screen<RoleUiLayer> {
public:
    void updataData();
    void setserverTime(int hour, int minute);
    void setMercenaryState(int slot, bool deployed);
    void showGuide(int index);
    void showNewPlayerGuide();
    myScrollView* carousel() const { return carousel_.get(); }
    void onEnter() override;
    void onExit() override;

    // A gate by carousel index; nothing when its threshold is not met.
    void openGate(int index);
    void openMercenary(int generalId);

protected:
    void onLoaded() override;

private:
    void onSelected(int index) { roleUi::setSelectIndex(index); }
    void onWattBtn(engine::Node* sender);
    void onMenuSound();
    void onChatBtn(engine::Node*);
    void onChongZhiBtn(engine::Node*);
    void onRankBtn(engine::Node*);
    void onLiBaoBtn(engine::Node*);
    void onHuoDongBtn(engine::Node*);
    void onEmailBtn(engine::Node*);
    void onAddBtn(engine::Node*);
    void onShangChengBtn(engine::Node*);
    void onHero();
    bool touchBegan(engine::Touch& touch);
    void touchMoved(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void labelGate(int index);
    void updateHero();
    void onDeployment();

    engine::Vec2 touchStart_;
    bool touchStill_ = false;
    engine::Ref<myScrollView> carousel_;
    std::string heroFrame_;
};
