#pragma once
// The tutorial: which step of the first hour is current, the overlay that points at the control to press next, the
// tutorial switch and the stages already done. Screens ask getType() when the player acts and show the next step
// with the world rectangle of its control.
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <array>
#include <string>

class GuideNode;

// The steps, in the order in which a new player meets them.
enum _newPGTPos {
    kGuideNone = -1,
    kGuideHero = 0,         // the hub's hero entry, with the OK / NO question
    kGuideEquipSlot = 1,    // an equipment slot
    kGuideSelectEquip = 2,  // the select button of the equipment selection
    kGuideAttack = 3,       // the bottom menu's attack button
    kGuideMapBtn = 4,       // the battle screen's map button
    kGuideMapItem1 = 5,     // map item 1
    kGuideMapFight1 = 6,    // the three-button box's second button
    kGuideSkillBtn = 7,     // the bottom menu's skill button
    kGuideTransferL = 8,    // the left class-transfer button
    kGuideTransferR = 9,    // the right class-transfer button
    kGuideAttack2 = 10,     // the attack button
    kGuideCards = 11,       // three card positions
    kGuideNoScreen12 = 12,
    kGuideMallBtn = 13,     // the bottom menu's mall button
    kGuideCardDraw = 14,    // the mall's card-draw button
    kGuideCardClose = 15,   // the card-draw screen's close button
    kGuideRoleBtn = 16,     // the bottom menu's role button
    kGuideHero2 = 17,       // the hub's hero entry
    kGuideTitleCtrl = 18,   // the equipment screen's title control
    kGuideTitleEntry = 19,  // an entry of the title list
    kGuideAttack3 = 20,     // the attack button
    kGuideMapBtn2 = 21,
    kGuideMapItem2 = 22,
    kGuideMapFight2 = 23,
    kGuideRoleBtn2 = 24,
    kGuideHero3 = 25,
    kGuideChangeEquip = 26,  // the equipment screen's change-equipment control
    kGuideRoleBtn3 = 27,
    kGuideGiftBtn = 28,  // the hub's gift-pack button
    kGuideGiftRow = 29,  // the button of a gift-pack row
    kGuideRoleBtn4 = 30,
    kGuideHero4 = 31,
    kGuideEquipSlot2 = 32,
    kGuideTipStrengthen = 33,  // the equipment tip's strengthen control
    kGuideStrengthen1 = 34,
    kGuideStrengthen2 = 35,
    kGuideRoleBtn5 = 36,
    kGuideGuildEntry = 37,  // carousel item 2 of the hub
    kGuideSkillBtn2 = 38,
    kGuideSkillBrush = 39,  // the skill screen's brush button
    kGuideSkillUp = 40,     // the upgrade button of a skill row
    kGuideSkillOrder = 41,  // a control of the skill-order screen
    kGuideSilent42 = 42,
    kGuideAttack4 = 43,
    kGuideMapBtn3 = 44,
    kGuideMapItem3 = 45,
    kGuideMapFight3 = 46,
    kGuideNoScreen47 = 47,
    kGuideMapBtn4 = 48,
    kGuideMapItem4 = 49,
    kGuideMapFight4 = 50,
    kGuideMsgBoxOk = 51,  // the message box's OK button
    kGuideNoScreen52 = 52,
    kGuideAttack5 = 53,
    kGuideFastCombat = 54,  // the battle screen's fast-combat button
    kGuideNoScreen55 = 55,
    kGuideRoleBtn6 = 56,
    kGuideArenaEntry = 57,  // carousel item 0 of the hub
    kGuideArenaChallenge = 58,
    kGuideRoleBtn7 = 59,
    kGuideMeltEntry = 60,  // carousel item 1 of the hub
    kGuideMeltBtn = 61,    // the smelting screen's melt button
};

// The stages: a stage is done once one of its steps has been shown. Stages 7 and 8 are kept in the settings per
// server and account, the others only for the run.
enum _newPGTPBJ {
    kStageHero = 0,
    kStageAttack = 1,
    kStageSkillBtn = 2,
    kStageMall = 3,
    kStageAttack3 = 4,
    kStageGift = 5,
    kStageGuild = 6,
    kStageSkill = 7,  // saved: "_isSkill_<server><user>"
    kStageMain = 8,   // saved: "_isGuid_<server><user>"
    kStageCards = 9,
    kStageCards2 = 10,
    kStageCount = 11,
};

class NewPlayerGuide {
public:
    // Constructed at the first call, when the world opens. Each call also checks the logged-in server and account:
    // when they differ from those whose stages are held, the run's stages are dropped and the two saved ones read
    // again, so that another account or server never inherits them.
    static NewPlayerGuide* getInstance();

    NewPlayerGuide(const NewPlayerGuide&) = delete;
    NewPlayerGuide& operator=(const NewPlayerGuide&) = delete;

    // Shows a step over the control at `rect` (world coordinates); an empty rect, or the tutorial switched off,
    // hides the overlay instead.
    void show(const engine::Rect& rect, int step);
    // The three-hole form (the card step): nothing is darkened and nothing blocked.
    void show(const engine::Rect& rect1, const engine::Rect& rect2, const engine::Rect& rect3, int step);

    // The current step, -1 when none.
    int getType() const { return step_; }
    // Marks a step as current without showing anything; -1 while the tutorial is switched off.
    void setType(int step) { step_ = enabled_ ? step : kGuideNone; }

    void hide();   // removes the overlay and ends the current step
    void clear();  // only removes the overlay
    bool isShow() const;
    bool isFinish(int stage) const;
    bool isEnabled() const { return enabled_; }

    // The answer of step 0 (also a setting): written and flushed at once; off hides the overlay.
    void setIsRunGuid(bool on);

    // After the last step: three taps anywhere walk through the closing lines.
    void guideEnd();

    // The hint text of a step, empty for steps that have none.
    static std::string _getPGTPosStr(int step);

    GuideNode* overlay() const { return overlay_.get(); }

private:
    NewPlayerGuide();
    void syncAccount();
    void markStages(int step);
    void showHint(int step);
    void onGuideEnd();

    engine::Ref<GuideNode> overlay_;
    int step_ = kGuideNone;
    std::array<int, kStageCount> stages_{};
    bool enabled_ = true;
    int endCount_ = 0;
    // The server and account whose saved stages are held.
    int serverId_ = -1;
    std::string userId_;
};
