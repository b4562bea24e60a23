#pragma once
// The player's own guild (tag 55): the guild's card, announcement and flag, the daily sign-in, the doors to the
// guild's other windows, and the boss panel: before a boss its level, cost and the open button; while it runs the
// four-hour countdown, its hit points, the join and cheer buttons and the cheer bonus. The guild manager owns the
// data; the window shows what the manager announces.
#include "social/guild/GuildRecords.h"
#include "ui/ProgressBar.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <memory>

namespace engine {
class RichLabel;
}

class myGuildUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    static void setdata(const _myGuildInfo& info);
    static void setWowLevels(int level);
    static void setWowContribution(int cost);
    static void setBugState(bool active, bool joined);
    static void setBossAttack(const _BossAttack& attack);
    static void setFlag(const _GuildFlag& flag);
};

class myGuildUiLayer : public ui::Screen<myGuildUiLayer> {
public:
    void setdata(const _myGuildInfo& info);
    void setWowLevels(int level);
    void setWowContribution(int cost);
    void setBugState(bool active, bool joined);
    void setBossAttack(const _BossAttack& attack);
    void setBossHp(unsigned now, unsigned max);
    void setBossTime(int digitTag, int digit);
    void setFlag(const _GuildFlag& flag);

    void onOpenWowBtn(SpriteButton* = nullptr);
    void onOpen();
    void onJoinBtn(SpriteButton* = nullptr);
    void onGuWuBtn(SpriteButton* = nullptr);
    void onSignInBtn();
    void onMembersBtn();
    void onRankBtn();
    void onExchange();
    void onJianSheBtn();
    void onSkillBtn();
    void onEventsBtn();
    void onContributionRankBtn(SpriteButton* = nullptr);

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void refresh();
    engine::Node* closedPanel() const;
    engine::Node* runningPanel() const;

    std::unique_ptr<ProgressBar> hpBar_;
    engine::RichLabel* info_ = nullptr;
    engine::RichLabel* announcement_ = nullptr;
    engine::RichLabel* cheer_ = nullptr;
};
