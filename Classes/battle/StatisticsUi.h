#pragma once
// The statistics panel (tag 24) over the battle screen: how long one battle of the current map takes, battles and
// gains per hour, the win rate, the map's drop chance and the time to the next level. The battle manager feeds the
// facade after every map battle and clears it when the farmed map is changed; the facade keeps its values while
// the panel is closed. A tap outside the panel's frame closes it.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>

// The panel's seven lines, by label tag, from the battle counts, the last gains and the role.
struct StatisticsInput {
    int wins = 0;
    int losses = 0;
    int gainA = 1;  // experience of the last battle that gave some
    int gainB = 0;  // coins of the last battle that gave some
    float cycleSeconds = 0;
    int winRate = 0;    // attribute 42, in %
    int exp = 0;        // attribute 10
    int expNext = 0;    // attribute 11
    int level = 0;      // attribute 21
    int peakLevel = 0;  // attribute 44
    std::string dropText;
};
std::string statisticsLine(const StatisticsInput& in, int tag);

class StatisticsUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    void setData(float cycleSeconds, int wins, int losses, int gainA, int gainB);
    void reset();
    void updataData();
    // What the panel shows now, with the battle manager's counts.
    StatisticsInput input() const;

private:
    int wins_ = 0;
    int losses_ = 0;
    int gainA_ = 1;
    int gainB_ = 0;
    float cycleSeconds_ = 0;
};

class StatisticsUiLayer : public ui::Screen<StatisticsUiLayer> {
public:
    void updataData();
    void setLableStr(int tag, const std::string& text);
    static std::string getLableStr(int value, const char* suffix);

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override { updataData(); }

private:
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    engine::Vec2 touchStart_;
};

// The count box (tag 25): a title picture, a message, buy and cancel. Nothing in the game opens it yet.
class FightingMsgBoxUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    void setType(int type) override;
    static void setEna(bool enabled);
    static void setString(const std::string& text);
};

class FightingMsgBoxUiLayer : public ui::Screen<FightingMsgBoxUiLayer> {
public:
    void setType(int type);
    void setEna(bool enabled) { ena_ = enabled; }
    void setString(const std::string& text);
    int type() const { return type_; }

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onQuXiaoBtn(engine::Node*);
    void onGouMaiBtn(engine::Node*);

    engine::Ref<engine::RichLabel> message_;
    int type_ = -1;
    engine::Size areaSize_;
    bool ena_ = true;
};
