#pragma once
// Two event windows of the activity centre that list reward steps with a claim button each: the consecutive
// recharge (tag 67, a step a day of recharging in a row) and the first three days (tag 66, a step a level). Both
// read their rows from the activity manager and claim through it; its claim reply marks the row claimed.
#include "shop/events/HuoDongMgr.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <vector>

namespace engine {
class ScrollView;
}

// One reward step: the caption, three reward icons and the claim button.
class RewardDayRow : public engine::Node, public engine::SceneNodeDelegate {
public:
    void onSceneLoaded() override;
    virtual void setItem(int tag, int itemId, int count);
    // 0 not yet earned, 1 claimable, 2 claimed; any other state leaves the button as it is.
    void setState(int state);
    int state() const { return state_; }
    bool isTouchBtn(const engine::Touch& touch) const;
    void setFestival(int festivalId) { festival_ = festivalId; }
    int festival() const { return festival_; }
    int stepId() const { return step_; }

protected:
    void setCaption(int before, int number, int after);
    void setRewards(int id, int item1, int num1, int item2, int num2, int item3, int num3);
    virtual int initialState() const = 0;

private:
    void onControlBtn(SpriteButton*);
    int step_ = 0;
    int festival_ = 0;
    int state_ = -1;
};

class continuePayUiItem : public RewardDayRow {
public:
    static engine::Ref<continuePayUiItem> create() { return engine::make<continuePayUiItem>(); }
    static engine::Ref<continuePayUiItem> openui();
    void setData(const _huodongNode& row);
    void setDays(int day);

protected:
    int initialState() const override { return 2; }
};

class firstthreeDaysItem : public RewardDayRow {
public:
    static engine::Ref<firstthreeDaysItem> create() { return engine::make<firstthreeDaysItem>(); }
    static engine::Ref<firstthreeDaysItem> openui();
    void setData(const _huodongNode2& row);
    void setLv(int level);

protected:
    int initialState() const override { return 3; }
};

// The list, the banner that leads back to the centre, and the touches that keep hidden rows' buttons dead.
class RewardDaysLayer : public engine::Layer, public engine::SceneNodeDelegate {
public:
    void onEnter() override;
    void onExit() override;
    const std::vector<RewardDayRow*>& rows() const { return rows_; }
    RewardDayRow* rowOf(int stepId) const;

protected:
    // The banner, then a row of this kind for each entry of the table, the first entry at the top.
    template <class Row, class Entry>
    void fill(const char* banner, const std::vector<Entry>& table);
    void markClaimed(int stepId, int tipText);

private:
    void build(const char* banner);
    void addRow(const engine::Ref<RewardDayRow>& row);
    void finishList();
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);

    engine::ScrollView* scroll_ = nullptr;
    std::vector<RewardDayRow*> rows_;
    float total_ = 0;
    engine::Vec2 touchStart_;
};

class continuePayUiLayer : public RewardDaysLayer {
public:
    static engine::Ref<continuePayUiLayer> create() { return engine::make<continuePayUiLayer>(); }
    void onSceneLoaded() override;
    void GetGift(int festivalId);
};

class firstthreeDaysUiLayer : public RewardDaysLayer {
public:
    static engine::Ref<firstthreeDaysUiLayer> create() { return engine::make<firstthreeDaysUiLayer>(); }
    void onSceneLoaded() override;
    void GetGift(int festivalId);
};

class continuePayUi : public UiInterface, public Trackable {
public:
    continuePayUi();
    engine::Ref<engine::Node> openUi() override;
    static void GetGift(int festivalId);

private:
    void onClaimed(int festivalId) { GetGift(festivalId); }
};

class firstthreeDaysUi : public UiInterface, public Trackable {
public:
    firstthreeDaysUi();
    engine::Ref<engine::Node> openUi() override;
    static void GetGift(int festivalId);

private:
    void onClaimed(int festivalId) { GetGift(festivalId); }
};
