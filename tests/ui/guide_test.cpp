// The tutorial: its step machine and stages, the flags kept in the settings per server and account, and the
// overlay's hole, hand, panel and first question, over a button that tells whether a tap got through.
#include "KitScreens.h"
#include "support/PlatformStub.h"
#include "support/Warnings.h"

#include "foundation/ClientCfg.h"
#include "foundation/MyHandler.h"
#include "foundation/StringMgr.h"
#include "items/RoleMger.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/SeverList.h"
#include "shell/SystemUi.h"
#include "skills/SkillUi.h"
#include "ui/GuideNode.h"
#include "ui/NewPlayerGuide.h"
#include "ui/UiMger.h"

#include "engine/text/RichLabel.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using testing_support::must;

constexpr int kServer = 3;
// Every test logs in as an account of its own, which gives it stages of its own.
long long nextAccount = 9100;

// The "Below" button of the fixture sits at (72, 60); these holes lie on it or far from it.
constexpr engine::Rect kOnBelow{{32, 40}, {80, 40}};
constexpr engine::Rect kTopRight{{380, 760}, {80, 60}};

class Guide : public testing_support::KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        ClientCfg::getInstance().reload();
        logInAs(++nextAccount);
        guide().setIsRunGuid(true);
    }
    void TearDown() override {
        guide().hide();
        MyHandler::getInstance()->clear();
        KitScreens::TearDown();
    }

    testing_support::PlatformStub platform;  // an English device

    static void logInAs(long long user, int server = kServer) {
        SeverList::getInstance()->setCurServerId(server);
        CNetWriter::setUserID(user);
    }
    static NewPlayerGuide& guide() { return *NewPlayerGuide::getInstance(); }
    static GuideNode& overlay() { return must(guide().overlay(), "overlay"); }
    static bool onStage() { return overlay().parent() != nullptr; }
    static bool panelShown() { return overlay().panel()->isVisible(); }
    static std::string hint() { return must(overlay().hintLabel(), "hint").markup(); }
    static std::string uitext(int id) { return StringMgr::getInstance().getString2(id); }
    static void second() { MyHandler::getInstance()->updata(1.0f); }

    std::string settingsFile() const {
        std::ifstream in(writable() / "playerClient.cfg");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// ---- the step machine

TEST_F(Guide, SwitchedOffEveryShowHidesAndNoStepBecomesCurrent) {
    guide().show(kTopRight, kGuideAttack);
    ASSERT_TRUE(onStage());
    guide().setIsRunGuid(false);
    EXPECT_FALSE(onStage());
    guide().show(kTopRight, kGuideAttack);
    guide().setType(kGuideMapBtn);
    EXPECT_FALSE(onStage());
    EXPECT_EQ(guide().getType(), kGuideNone);
    guide().show(kTopRight, kTopRight, kTopRight, kGuideCards);
    EXPECT_EQ(guide().getType(), kGuideNone);
}

TEST_F(Guide, AControlThatIsNotOnScreenEndsTheStep) {
    guide().show(kTopRight, kGuideAttack);
    EXPECT_EQ(guide().getType(), kGuideAttack);
    for (engine::Rect empty : {engine::Rect{}, engine::Rect{{10, 10}, {40, 0}}, engine::Rect{{10, 10}, {-5, 30}}}) {
        guide().show(kTopRight, kGuideAttack);
        guide().show(empty, kGuideMapBtn);
        EXPECT_FALSE(onStage());
        EXPECT_EQ(guide().getType(), kGuideNone);
    }
}

TEST_F(Guide, TheHintDependsOnTheStepBefore) {
    // A step shown a second time keeps its hole and hand but drops the panel.
    guide().show(kTopRight, kGuideAttack);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(hint(), uitext(2001));
    guide().show(kTopRight, kGuideAttack);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(overlay().mask(0)->isVisible());
    EXPECT_TRUE(overlay().hand(0)->isVisible());

    // Straight after the gift's role button the hero step says nothing; from elsewhere it has its text.
    guide().show(kTopRight, kGuideRoleBtn4);
    guide().show(kTopRight, kGuideHero4);
    EXPECT_FALSE(panelShown());
    guide().show(kTopRight, kGuideGiftRow);
    guide().show(kTopRight, kGuideHero4);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(hint(), uitext(2007));

    // The card-draw button has a text of its own that is never shown.
    guide().show(kTopRight, kGuideCardDraw);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(overlay().hand(0)->isVisible());
    EXPECT_EQ(NewPlayerGuide::_getPGTPosStr(kGuideCardDraw), uitext(2045));
    EXPECT_EQ(NewPlayerGuide::_getPGTPosStr(kGuideMapBtn), "");
}

TEST_F(Guide, ShowingAStepMarksItsStages) {
    struct Row {
        int step;
        std::initializer_list<int> stages;
    };
    const Row rows[] = {{0, {0}},  {3, {1}},      {7, {2}},      {13, {3}}, {14, {3}}, {20, {4}},
                        {30, {5}}, {31, {5}},     {36, {6}},     {37, {6}}, {38, {7}}, {41, {7}},
                        {57, {8}}, {11, {9, 10}}, {42, {9, 10}}, {5, {}},   {61, {}}};
    for (const Row& row : rows) {
        logInAs(++nextAccount);
        guide().show(kTopRight, row.step);
        for (int stage = 0; stage < kStageCount; ++stage) {
            const bool expected = std::find(row.stages.begin(), row.stages.end(), stage) != row.stages.end();
            EXPECT_EQ(guide().isFinish(stage), expected) << "step " << row.step << " stage " << stage;
        }
    }
    EXPECT_FALSE(guide().isFinish(-1));
    EXPECT_FALSE(guide().isFinish(kStageCount));
}

TEST_F(Guide, TheClosingSequenceSwallowsEveryTapAndEndsAtTheThird) {
    guide().guideEnd();
    ASSERT_TRUE(onStage());
    EXPECT_EQ(hint(), uitext(2049));
    frames(20);
    shot("build/gallery/998-GuideNode-closing.png");
    EXPECT_FALSE(overlay().mask(0)->isVisible());
    const int texts[] = {2050, 2051};
    for (int text : texts) {
        tap(72, 60);
        EXPECT_EQ(hint(), uitext(text));
    }
    EXPECT_EQ(belowTaps, 0);
    tap(240, 425);
    EXPECT_FALSE(onStage());
    tap(72, 60);
    EXPECT_EQ(belowTaps, 1);
}

// ---- the flags kept in the settings

TEST_F(Guide, TheMainStageIsKeptPerServerAndAccount) {
    const long long first = nextAccount;
    guide().show(kTopRight, kGuideArenaEntry);
    const std::string key = "_isGuid_" + std::to_string(kServer) + std::to_string(first) + "=1";
    EXPECT_NE(settingsFile().find(key), std::string::npos) << settingsFile();

    // Another account on the same device, then the same account on another server, start again.
    logInAs(first + 5000);
    EXPECT_FALSE(guide().isFinish(kStageMain));
    logInAs(first, kServer + 1);
    EXPECT_FALSE(guide().isFinish(kStageMain));
    // Back to the first pair: read again from the file.
    ClientCfg::getInstance().reload();
    logInAs(first);
    EXPECT_TRUE(guide().isFinish(kStageMain));
}

TEST_F(Guide, TheSkillStageIsSavedAndAnOtherAccountDropsTheRunsStages) {
    guide().show(kTopRight, kGuideHero);
    guide().show(kTopRight, kGuideSkillUp);
    EXPECT_NE(settingsFile().find("_isSkill_" + std::to_string(kServer) + std::to_string(nextAccount) + "=1"),
              std::string::npos);
    EXPECT_EQ(guide().getType(), kGuideSkillUp);
    // Logged out and back in: the same account keeps the run's stages.
    logInAs(0);
    EXPECT_TRUE(guide().isFinish(kStageHero));
    logInAs(nextAccount);
    EXPECT_TRUE(guide().isFinish(kStageHero));
    logInAs(nextAccount + 7000);
    EXPECT_FALSE(guide().isFinish(kStageHero));
    EXPECT_FALSE(guide().isFinish(kStageSkill));
    EXPECT_EQ(guide().getType(), kGuideNone);  // the step of the account before is no step of this one
    EXPECT_FALSE(onStage());
}

TEST_F(Guide, TheSwitchIsWrittenAtOnce) {
    guide().setIsRunGuid(false);
    EXPECT_NE(settingsFile().find("_isGuid=0"), std::string::npos);
    guide().setIsRunGuid(true);
    EXPECT_NE(settingsFile().find("_isGuid=1"), std::string::npos);
}

// ---- the hole

TEST_F(Guide, ABlockingStepLetsOnlyTheHoleThrough) {
    int outside = 0;
    struct Counter : Trackable {
        int* n;
        void hit() { ++*n; }
    } counter;
    counter.n = &outside;
    overlay().outsideTapped.connect(&counter, &Counter::hit);

    guide().show(kTopRight, kGuideAttack);  // blocking, the hole far from the button
    tap(72, 60);
    EXPECT_EQ(belowTaps, 0);
    EXPECT_EQ(outside, 1);

    guide().show(kOnBelow, kGuideMapBtn);  // blocking, the hole on the button
    tap(72, 60);
    EXPECT_EQ(belowTaps, 1);
    EXPECT_EQ(outside, 1);
    // Its edges belong to the hole; a point just past them does not.
    EXPECT_TRUE(overlay().passesThrough({kOnBelow.minX(), kOnBelow.maxY()}));
    EXPECT_FALSE(overlay().passesThrough({kOnBelow.maxX() + 1, kOnBelow.midY()}));

    guide().show(kTopRight, kGuideSkillBtn);  // a step that leaves the rest of the screen usable
    tap(72, 60);
    EXPECT_EQ(belowTaps, 2);
    EXPECT_EQ(outside, 1);
    overlay().outsideTapped.disconnectObject(&counter);
}

TEST_F(Guide, ThreeHolesEachLetATouchThrough) {
    GuideNode& node = overlay();
    const engine::Rect a{{10, 10}, {40, 40}}, b{{200, 400}, {40, 40}}, c{{400, 700}, {40, 40}};
    node.setGuidePos(a, b, c, true);
    for (const engine::Rect& hole : {a, b, c}) EXPECT_TRUE(node.passesThrough(hole.center()));
    EXPECT_FALSE(node.passesThrough({300, 300}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(node.mask(i)->isVisible());
        EXPECT_TRUE(node.hand(i)->isVisible());
    }
    // Back to one hole: the second and third no longer count.
    node.setGuidePos(a, true, false);
    EXPECT_FALSE(node.passesThrough(b.center()));
    EXPECT_FALSE(node.hand(1)->isVisible());
}

TEST_F(Guide, TwoHolesSplitTheWindowBetweenTheirMasks) {
    GuideNode& node = overlay();
    node.setGuidePos({{0, 0}, {10, 10}}, true, false);  // the two-hole layout keeps the blocking it finds
    // Side by side: the boundary runs halfway between them; one above the other: a horizontal boundary.
    node.setGuidePos({{40, 400}, {80, 40}}, {{300, 420}, {80, 40}});
    node.mask(0)->layout();
    node.mask(1)->layout();
    auto extent = [](ScreenMaskNode* mask) {
        float right = 0, top = 0;
        for (const auto& q : mask->quads()) {
            right = std::max(right, q.rect.maxX());
            top = std::max(top, q.rect.maxY());
        }
        return engine::Vec2{right, top};
    };
    EXPECT_FLOAT_EQ(extent(node.mask(0)).x, 210);  // (120 + 300) / 2
    EXPECT_FLOAT_EQ(node.mask(1)->quads()[0].rect.minX(), 210);
    EXPECT_TRUE(node.mask(1)->isVisible());
    EXPECT_FALSE(node.mask(2)->isVisible());
    EXPECT_TRUE(node.passesThrough({80, 420}));
    EXPECT_FALSE(node.passesThrough({340, 440}));  // only the first hole lets a touch through

    node.setGuidePos({{200, 100}, {80, 40}}, {{220, 600}, {80, 40}});
    node.mask(0)->layout();
    EXPECT_FLOAT_EQ(extent(node.mask(0)).y, 370);  // (140 + 600) / 2
    testing_support::ExpectWarning overlap("overlap");
    node.setGuidePos({{200, 100}, {80, 40}}, {{220, 110}, {80, 40}});
}

TEST_F(Guide, TheBandsNeverReachPastTheAreaAndTheHoleIsCut) {
    auto mask = ScreenMaskNode::create();
    const engine::Rect area{{0, 0}, {480, 850}};
    mask->setSpaceRect({{440, -20}, {80, 60}}, area);  // past the right and bottom edges
    mask->layout();
    const auto& quads = mask->quads();
    ASSERT_EQ(quads.size(), 5u);
    float covered = 0;
    for (const auto& q : quads) {
        EXPECT_GE(q.rect.minX(), 0);
        EXPECT_LE(q.rect.maxX(), 480);
        EXPECT_GE(q.rect.minY(), 0);
        EXPECT_LE(q.rect.maxY(), 850);
        covered += q.rect.size.width * q.rect.size.height;
    }
    EXPECT_FLOAT_EQ(covered, 480 * 850);  // the five tile the area exactly
    const auto& hole = quads[4];
    EXPECT_EQ(hole.rect.origin, (engine::Vec2{440, 0}));
    EXPECT_EQ(hole.rect.size, (engine::Size{40, 40}));
    EXPECT_LT(hole.uvBottomRight.x, 0.5f);  // the hole's half of the texture
    EXPECT_GT(quads[0].uvTopLeft.x, 0.5f);  // the dark half
}

// ---- the panel and the first question

TEST_F(Guide, ThePanelSitsOnTheOtherHalfFromTheTarget) {
    const float middle = 425;
    guide().show(kTopRight, kGuideAttack);
    EXPECT_LT(overlay().panel()->position().y + 122, middle);
    guide().show(kOnBelow, kGuideSkillBtn);
    EXPECT_GT(overlay().panel()->position().y, middle);
    frames(20);  // slid in
    shot("build/gallery/998-GuideNode-hint.png");
}

TEST_F(Guide, TheQuestionCountsDownAndThenGivesTheHint) {
    guide().show(kTopRight, kGuideHero);
    EXPECT_NE(hint().find("(10)</font></p>"), std::string::npos) << hint();
    second();
    EXPECT_NE(hint().find("(9)"), std::string::npos);
    for (int i = 0; i < 8; ++i) second();
    EXPECT_NE(hint().find("(1)"), std::string::npos);
    second();
    EXPECT_EQ(hint(), uitext(2000));
    EXPECT_TRUE(guide().isEnabled());
    second();
    EXPECT_EQ(MyHandler::getInstance()->pending(), 0u);
    // Shown again while current, the question is not asked again.
    guide().show(kTopRight, kGuideHero);
    EXPECT_EQ(hint(), uitext(2000));
}

TEST_F(Guide, OkKeepsTheTutorialAndNoEndsIt) {
    guide().show(kTopRight, kGuideHero);
    frames(20);  // the panel has slid in
    tap(centreOf(must(KitScreens::findText(&overlay(), uitext(2011)), "OK")));
    EXPECT_TRUE(onStage());
    EXPECT_EQ(hint(), uitext(2000));
    second();  // the countdown was cancelled: nothing comes back
    EXPECT_EQ(hint(), uitext(2000));
    EXPECT_EQ(guide().getType(), kGuideHero);

    logInAs(++nextAccount);
    guide().show(kTopRight, kGuideHero);
    frames(20);
    tap(centreOf(must(KitScreens::findText(&overlay(), uitext(2010)), "NO")));
    EXPECT_FALSE(onStage());
    EXPECT_FALSE(guide().isEnabled());
    EXPECT_EQ(guide().getType(), kGuideNone);
    EXPECT_NE(settingsFile().find("_isGuid=0"), std::string::npos);
}

// ---- the steps that the hero's level starts

TEST_F(Guide, TheHerosLevelStartsTheRoleAndSkillSteps) {
    UiMger::getInstance().openui(kTagSystemUi);
    clientUpdata::getInstance()->setCurScene(kSceneWorld);
    roleMger& role = *roleMger::getInstance();
    struct Row {
        int level;
        int step;
        engine::Rect target;
    };
    const Row rows[] = {{15, kGuideRoleBtn6, systemUi::getRoleBtnWinPos()},
                        {12, kGuideSkillBtn2, systemUi::getSkllBtnWinPos()},  // no newbie gift: the skills
                        {5, kGuideSkillBtn2, systemUi::getSkllBtnWinPos()},
                        {4, kGuideNone, {}}};
    for (const Row& row : rows) {
        logInAs(++nextAccount);
        role.setAtrr(kAttrLevel, row.level);
        role.refNewGuide();
        EXPECT_EQ(guide().getType(), row.step) << "level " << row.level;
        if (row.step != kGuideNone) {
            EXPECT_TRUE(overlay().passesThrough(row.target.center()));
        }
    }
    // With the skill panel open, the step points at its farming order button instead.
    logInAs(++nextAccount);
    role.setAtrr(kAttrLevel, 5);
    UiMger::getInstance().OpenUiToMianUi(kTagSkillUi);  // as the bottom menu's tab: the step keeps it open
    role.refNewGuide();
    EXPECT_EQ(guide().getType(), kGuideSkillBrush);
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagSkillUi));
    EXPECT_TRUE(overlay().passesThrough(skillui::getBrushBtnRect().center()));
    guide().hide();
    UiMger::getInstance().closeui(kTagSkillUi);
    // A step on show, or the world not open, starts nothing.
    logInAs(++nextAccount);
    guide().show(kTopRight, kGuideAttack);
    role.setAtrr(kAttrLevel, 15);
    role.refNewGuide();
    EXPECT_EQ(guide().getType(), kGuideAttack);
    guide().hide();
    clientUpdata::getInstance()->setCurScene(kSceneLogin);
    role.refNewGuide();
    EXPECT_EQ(guide().getType(), kGuideNone);
    role.setAtrr(kAttrLevel, 0);
}

}  // namespace
