#pragma once
// One fighter on the battle screen: its head, level and name, life and mana bars with fading trails, up to seven buff
// marks, numbers that float up one after the other, skill names and effects, a short nudge when it strikes or is
// struck, trigger effects, and the god and demon forms. It only shows what the replay tells it, reading the fighter's
// current values from the battle manager's held record.
#include "battle/BattleData.h"

#include "engine/scene/Node.h"

#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ProgressBar;

class roleIconUi : public engine::Node {
public:
    enum roleIconType { kHero = 0, kEnemy = 1, kOther = 2, kEnemyOther = 3 };

    struct _AreAttText {
        int style = 0;  // 0 red loss, 1 yellow critical, 2 green life, 3 green mana, 4 a miss
        std::string text;
    };
    struct _AttrSkillItem {
        int skillId = 0;
        int effectSkillId = -1;
        int nameSkillId = -1;
        int numberValue = 0;
        int numberStyle = -1;  // -1: no number
        bool knockBack = false;
        int buff = 0;
    };

    static engine::Ref<roleIconUi> create();
    static engine::Ref<roleIconUi> create(roleIconType type);
    roleIconUi();
    ~roleIconUi() override;

    void setdata(Character& fighter);
    void setHp(int hp, int maxHp);
    void setMp(int mp, int maxMp);
    void setIcon(const std::string& name, bool fromSheet);
    void refIcon();
    std::string getLiftText(int style, int value);
    void AreAttack(int style, int value, int buff = 0);
    void showText(std::function<void()> callback, const _AreAttText& entry);
    void onShowAreAttackText();
    void runSkillName(const std::string& name);
    void runSkillName(int skillId);
    void runSkillEffe(const std::string& name);
    void runSkillEffe(int skillId);
    void addAttrSkill(bool knockBack, int skillId, int effectSkillId, int nameSkillId, int numberStyle, int numberValue,
                      int buff);
    void showAttrSkill();
    void runAttrSkill();
    void runTriggerSkill(int code, bool showName);
    void runLianJi();
    void setBuff(const std::vector<process::BUFF>& buffs, bool keepOpacity);
    using engine::Node::setOpacity;
    // Every sprite at or below the node.
    void setOpacity(engine::Node* node, int opacity);
    engine::Vec2 getIconPos() const;
    engine::Size getsize() const;
    void setmScale(float alive, float dead) {
        aliveScale_ = alive;
        deadScale_ = dead;
    }
    void setPos(engine::Vec2 home) { homePos_ = home; }
    void HideHpText();

    int getPosition() const { return position_; }
    int getSide() const { return side_; }
    int getCharacterId() const { return characterId_; }
    bool hasForm(int code) const { return formBuffs_.count(code) != 0; }
    size_t queuedNumbers() const { return textQueue_.size(); }
    size_t queuedEffects() const { return attrSkillQueue_.size(); }
    engine::Node* root() const { return rootNode_.get(); }

private:
    bool init(roleIconType type);
    engine::Node* part(int tag) const;
    void godForm();
    void demonForm();
    void endForms(bool godListed, bool demonListed);
    void barsOpacity(int opacity);

    engine::Ref<engine::Node> rootNode_;
    std::unique_ptr<ProgressBar> hpBar_;
    std::unique_ptr<ProgressBar> mpBar_;
    roleIconType iconType_ = kHero;
    engine::Ref<engine::Node> effectNode_;
    float aliveScale_ = 1;
    float deadScale_ = 1;
    int characterId_ = -1;
    int side_ = 0;
    int position_ = 0;
    engine::Vec2 homePos_;
    std::list<_AreAttText> textQueue_;
    std::set<int> formBuffs_;
    std::list<_AttrSkillItem> attrSkillQueue_;
};
