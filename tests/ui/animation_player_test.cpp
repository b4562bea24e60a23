// Sheet effects: the player loads a sheet for its first one-shot effect and unloads it after the last one.
#include "support/GameFixture.h"
#include "support/Warnings.h"

#include "ui/anim/AnimationPlayer.h"

namespace {

using testing_support::ExpectWarning;

// Effect sheets of the package; each has the frames <name>01 to <name>08.
constexpr const char* kGlow = "shenqi_Effect_2";
constexpr const char* kRing = "doublemain-equip";
constexpr const char* kGlowSheet = "Art/SkillEf/shenqi_Effect_2.plist";
constexpr const char* kRingSheet = "Art/SkillEf/doublemain-equip.plist";
constexpr int kSheetFrames = 8;

class SheetEffects : public testing_support::GameFixture {
protected:
    // An item's glow keeps its sheet cached for the process: these tests start with neither sheet loaded.
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* sheet : {kGlowSheet, kRingSheet}) engine::FrameCache::instance().removeSheet(sheet);
    }
    void TearDown() override {
        // The player goes first, because its running effects show frames of the sheets removed
        // next.
        player().clear();
        for (const char* sheet : {kGlowSheet, kRingSheet}) engine::FrameCache::instance().removeSheet(sheet);
        GameFixture::TearDown();
    }
    static AnimationPlayer& player() { return AnimationPlayer::getInstance(); }
    // The player keeps the time of its effects in its own update, so it has to be stepped along
    // with the director.
    static void tick() {
        director().tick(kFrame);
        player().update(kFrame);
    }
    // Gives 0 both for a sheet the player does not know and for one without users, so a test need
    // not care whether the record remains.
    static int useCount(const std::string& name) {
        auto found = player().sheets().find(name);
        return found == player().sheets().end() ? 0 : found->second.useCount;
    }
    static engine::Sprite* lastSprite(engine::Node* parent) {
        return parent->children().empty() ? nullptr : dynamic_cast<engine::Sprite*>(parent->children().back().get());
    }
};

TEST_F(SheetEffects, AOneShotEffectLastsItsFramesAndUnloadsItsSheet) {
    float length = 0;
    engine::ActionRef action = player().addAnim("Art/SkillEf/", kGlow, &length);
    // Each of the 8 frames is shown for 0.1 s, which makes 0.8 s.
    EXPECT_FLOAT_EQ(length, kSheetFrames * 0.1f);
    EXPECT_FLOAT_EQ(action->duration(), length);
    // addAnim took a use of the sheet even though its action was never run. This returns it, and
    // as it was the only one, the sheet is unloaded.
    player().releaseAnim(kGlow);
    EXPECT_FALSE(engine::FrameCache::instance().hasSheet(kGlowSheet));

    // Two of one sheet load it once; it stays until the second has ended.
    player().runAnimInfo(scene(), kGlow, {50, 60}, 2);
    engine::Sprite* first = lastSprite(scene());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->position(), (engine::Vec2{50, 60}));
    EXPECT_EQ(first->zOrder(), 2);
    tick();
    EXPECT_EQ(first->frame(), engine::FrameCache::instance().get("shenqi_Effect_201"));
    // Together with the tick above, 9 frames have passed when the second effect starts.
    for (int i = 0; i < 8; ++i) tick();  // 0.3 s
    player().runAnimInfo(scene(), kGlow, {80, 60}, 2);
    EXPECT_EQ(useCount(kGlow), 2);

    // The first effect is now at 26 frames, or 0.87 s, and over; the second is at 17 frames, or
    // 0.57 s, and keeps the sheet loaded.
    for (int i = 0; i < 17; ++i) tick();  // just over 0.8 s for the first
    EXPECT_EQ(scene()->children().size(), 1u);
    EXPECT_EQ(useCount(kGlow), 1);
    EXPECT_TRUE(engine::FrameCache::instance().hasSheet(kGlowSheet));
    // Brings the second effect to 27 frames, or 0.9 s, past its end.
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_TRUE(scene()->children().empty());
    EXPECT_EQ(useCount(kGlow), 0);
    EXPECT_FALSE(engine::FrameCache::instance().hasSheet(kGlowSheet));
    EXPECT_EQ(player().sheetEffectCount(), 0u);
}

TEST_F(SheetEffects, ASheetLoadedBySomeoneElseStillPlaysAndIsCounted) {
    ASSERT_TRUE(engine::FrameCache::instance().addSheet(kGlowSheet));
    {
        ExpectWarning assertion("loaded already");
        player().runAnimInfo(scene(), kGlow, {0, 0}, 0);
    }
    EXPECT_EQ(useCount(kGlow), 1);
    engine::Sprite* sprite = lastSprite(scene());
    ASSERT_NE(sprite, nullptr);
    tick();
    EXPECT_NE(sprite->frame(), nullptr);
    for (int i = 0; i < 30; ++i) tick();
    // The player does not set apart a sheet that was there before it: the count alone decides, so
    // the sheet goes even though the test loaded it.
    EXPECT_FALSE(engine::FrameCache::instance().hasSheet(kGlowSheet)) << "unloaded with its last one-shot effect";
}

TEST_F(SheetEffects, ANullParentDoesNothing) {
    player().runAnimInfo(nullptr, kGlow, {0, 0}, 0);
    player().runAnimInfoLp(nullptr, kGlow, {0, 0}, 0, 0.1f, 1);
    // Here the parent is valid and the name is empty, which also starts nothing.
    player().runAnimation(scene(), "", {0, 0}, 0, 0, 0, false);
    EXPECT_EQ(useCount(kGlow), 0);
    EXPECT_FALSE(engine::FrameCache::instance().hasSheet(kGlowSheet));
    EXPECT_TRUE(scene()->children().empty());
    ExpectWarning assertion("an effect needs a parent");
    player().runAnimation(nullptr, "probe", {0, 0}, 0, 0, 0, false);
    EXPECT_EQ(player().spriteAnimationCount(), 0u);
}

TEST_F(SheetEffects, ALoopingSheetEffectRunsUncounted) {
    // The last two arguments are the time for each frame and the scale of the sprite.
    player().runAnimInfoLp(scene(), kRing, {10, 20}, 1, 0.05f, 0.68f);
    engine::Sprite* sprite = lastSprite(scene());
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->scale(), 0.68f);
    // A looping effect takes no use of its sheet, so its end would not unload it; the fixture
    // removes the sheet instead.
    EXPECT_EQ(useCount(kRing), 0);
    tick();
    EXPECT_EQ(sprite->frame(), engine::FrameCache::instance().get("doublemain-equip01"));
    // 13 frames in all are 0.43 s. A round takes 0.4 s, so the second one is 0.03 s into its first
    // picture.
    for (int i = 0; i < 12; ++i) tick();  // 8 frames of 0.05 s: round again
    EXPECT_EQ(sprite->frame(), engine::FrameCache::instance().get("doublemain-equip01"));
    EXPECT_EQ(sprite->parent(), scene());
}

TEST_F(SheetEffects, AMissingSheetShowsNothingAndRepeatsNothing) {
    {
        ExpectWarning missing("no such sprite sheet");
        player().runAnimInfoLp(scene(), "no-such-effect", {0, 0}, 0, 0.1f, 1);
    }
    // The sprite is added even without a sheet; it just has no frame and no action.
    engine::Sprite* sprite = lastSprite(scene());
    ASSERT_NE(sprite, nullptr);
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(sprite->frame(), nullptr);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0) << "nothing to repeat";

    ExpectWarning missing("no such sprite sheet");
    player().runAnimInfo(scene(), "no-such-effect", {0, 0}, 0);
    // The use is counted although the sheet failed to load, so that the release at the effect's
    // end has one to return.
    EXPECT_EQ(useCount("no-such-effect"), 1);
    tick();
    EXPECT_EQ(player().sheetEffectCount(), 0u) << "an effect of no length ends at the first update";
    EXPECT_EQ(useCount("no-such-effect"), 0);
}

}  // namespace
