#pragma once
// The battle screen (tag 2), the tab the player watches most: the map's name, picture and medals, the fighters of
// the battle being replayed, the search countdown, the battle log, the badge of the kind of fight and the buttons to
// change map, buy a fast combat, open the statistics and the chat strip and challenge the map's boss. It keeps no
// battle state: the idle fight pushes everything in through the facade's static calls, each of which does nothing
// until the screen has been built. Closing the screen parks it, so that battles go on replaying into it.
#include "battle/BattleData.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class RichLabel;
}
class roleIconUi;

class FightingUi : public UiInterface {
public:
    FightingUi();
    ~FightingUi() override;

    engine::Ref<engine::Node> openUi() override;
    bool canClose() override { return false; }

    static void setDoc(const std::string& text);
    static void setLoginTime(int seconds, bool visible);
    static void showBattleBegins();
    static void showVictory();
    static void showBattle(bool show);
    static void setData(const std::vector<Character>& ours, const std::vector<Character>& enemies, int type);
    static void showChallengeType(int mode);
    static void setMapName(int mapId);
    static void setMapIcon(int mapId);
    static void hideNextBtn();
    static void force();
    static void showChatUi(bool show);
    static engine::Rect getMapBtnWinPos();
    static engine::Rect getKuaiSuBtnPos();

    // The fighters, by side (0 ours, 1 the other) and position.
    static void setMP(int side, int position, int mp);
    static void setHP(int side, int position, int hp);
    static void AreAttack(int side, int position, int style, int value, int buff);
    static void runSkillName(int side, int position, int skillId);
    static void runSkillEffe(int side, int position, int skillId);
    static void addAttrSkill(bool knockBack, int side, int position, int skillId, int effectSkillId, int nameSkillId,
                             int numberStyle, int numberValue, int buff);
    static void runTriggerSkill(int side, int position, int code, bool showName);
    static void setBuff(int side, int position, const std::vector<process::BUFF>& buffs, bool keepOpacity);
    // The hit sound of a fighter, while the screen is open.
    static void playHitSound(int actorId);

private:
    class View;
    std::unique_ptr<View> view_;
};

class FightingUiLayer : public ui::Screen<FightingUiLayer> {
public:
    void setDoc(const std::string& text);
    void setLoginTime(int seconds, bool visible);
    void showBanner(const std::string& frame, int caption);
    void showBattle(bool show);
    void setData(const std::vector<Character>& ours, const std::vector<Character>& enemies, int type);
    void showChallengeType(int mode);
    void setMapName(int mapId);
    void setMapIcon(int mapId);
    void hideNextBtn();
    void force();
    void showChatUi(bool show);
    engine::Rect buttonWinRect(int item) const;

    roleIconUi* getCharacter(int side, int position) const;
    void setHP(int side, int position, int hp);
    void setMP(int side, int position, int mp);
    // The demon form's flash over the whole field, from the fighter's icon.
    void runTriggerSkill2(int side, int position, int code);

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onCutoverMapBtn(engine::Node*);
    void onFastCombatBtn(engine::Node*);
    void onCombatSetBtn(engine::Node*);
    void onCombatStatisticsBtn(engine::Node*);
    void onNextbtn(SpriteButton*);
    void onFast();
    void onUseBoss();
    void onSaoDang();
    void onFight();
    void onXuanSi();
    bool touchBegan(engine::Touch& touch);

    engine::Ref<engine::RichLabel> logLabel_;
    std::vector<roleIconUi*> ourIcons_;
    std::vector<roleIconUi*> enemyIcons_;
    bool fastCombatLeft_ = false;
};
