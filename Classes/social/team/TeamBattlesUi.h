#pragma once
// The window of team battles (tag 61): the player's standing and the one action that fits it, the sign-up, the
// countdown to the next battle, the rules, and after a battle its results. The team manager drives it.
#include "social/team/TeamRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>

class HtmlLabel;
namespace engine {
class ScrollView;
}

// One result row, 380 x 44, built in code.
class teamResultsItem : public engine::Node {
public:
    static engine::Ref<teamResultsItem> create();
    void setdata(const _teamResults& entry);
    void setlabel(int tag, const std::string& text);
};

class TeamBattlesUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setState(teamBattlesState state);
    static void setTime(int h10, int h1, int m10, int m1, int s10, int s1);
    static void setResults(const TeamResults& list);
    static void setResultsWinName(const std::string& name);
};

class TeamBattlesUiLayer : public ui::Screen<TeamBattlesUiLayer> {
public:
    void setState(int state);
    void setText(int state);
    void setTime(int h10, int h1, int m10, int m1, int s10, int s1);
    void setTimeSprit(int digitTag, int digit);
    void setResults(const TeamResults& list);
    void setResultsWinName(const std::string& name);
    int getState() const { return state_; }
    void onEnter() override;

protected:
    void onLoaded() override;

private:
    void onConstrBtn();
    void onJoinTeamBtn();
    void onCloseBtn();
    void onCreateTeam();
    void onCloseTap(SpriteButton*) { onCloseBtn(); }
    void onMainTap(SpriteButton*) { onConstrBtn(); }
    void onSignUpTap(SpriteButton*) { onJoinTeamBtn(); }

    int state_ = 0;
    engine::Node* mainPanel_ = nullptr;
    engine::Node* resultPanel_ = nullptr;
    engine::ScrollView* resultView_ = nullptr;
    HtmlLabel* rulesLabel_ = nullptr;
};
