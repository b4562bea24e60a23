#pragma once
// Where the battle manager meets the battle screen and the areas around it (the map manager, the tutorial, the prize
// report, the statistics panel). Each hook has a default that keeps the idle fight going on its own, so that the
// manager and its tests need none of them; those areas install theirs as they arrive.
#include "battle/BattleData.h"

#include <functional>
#include <string>
#include <vector>

namespace battle {

// The battle screen as the manager drives it. Every call is a no-op until the screen installs itself.
class BattleView {
public:
    virtual ~BattleView() = default;
    virtual void showChallengeType(int) {}
    virtual void setMapName(int) {}
    virtual void playHitSound(int) {}
    virtual void setDoc(const std::string&) {}
    virtual void setLoginTime(int, bool) {}
    virtual void showBattle(bool) {}
    virtual void showBattleBegins() {}
    virtual void showVictory() {}
    virtual void setData(const std::vector<Character>&, const std::vector<Character>&, int) {}
    // The effects of one replayed step, in the order the narration asks for them.
    virtual void addAttrSkill(bool, int, int, int, int, int, int, int, int) {}
    virtual void setMP(int, int, int) {}
    virtual void setHP(int, int, int) {}
    virtual void setBuff(int, int, const std::vector<process::BUFF>&, bool) {}
    virtual void runTriggerSkill(int, int, int, bool) {}
    virtual void runSkillName(int, int, int) {}
    virtual void runSkillEffe(int, int, int) {}
    virtual void AreAttack(int, int, int, int, int) {}
};

struct MapRow {
    int id = -1;
    std::string name;
    float searchSeconds = 20;  // the pause between two battles of the map, replay included
};

struct Hooks {
    std::function<int()> currentMap;                        // MapMger's current map
    std::function<MapRow(int)> mapInfo;                     // MapMger::getMapInfo: the default row for an unknown id
    std::function<bool()> tutorialActive;                   // NewPlayerGuide::getType() != -1
    std::function<bool(unsigned)> isDeployed;               // MQueue::isBattle: the mercenary fights
    std::function<void(const _BattleData&)> showPrizeItem;  // the prize report of a finished or dropped record
    std::function<void()> resetStatistics;                  // StatisticsUi::reset
    std::function<void()> refreshStatistics;                // the statistics panel after a replay
    // StatisticsUi::setData(cycle seconds, wins, losses, experience, coins)
    std::function<void(float, int, int, int, int)> setStatistics;
    std::function<void(int, int)> setChestState;                // MapMger::setChestState(map index, state)
    std::function<void()> refreshMapScreen;                     // MapUi::updataData
    std::function<void(const std::string&)> showOfflineReport;  // a message box on the world scene
    std::function<void()> refreshEquipPage;                     // RoleEquipUi::updataData
    std::function<void()> refreshStatusBar;                     // mainUi::updataData
};

// The installed hooks; every one is set (to its default until replaced).
Hooks& hooks();
void resetHooks();

// The installed battle screen; never null (a silent one until the screen installs itself).
BattleView& view();
// Null puts the silent one back. The view must outlive its installation.
void setView(BattleView* view);

}  // namespace battle
