// The map manager: the map table and its bounds, the forced and unforced map change, the chest reply, and the screen
// calls that the battle driver makes while it replays a step.
#include "BattleFixture.h"
#include "battle/FastCombatRules.h"
#include "battle/HitSound.h"
#include "battle/MapMger.h"

#include <gtest/gtest.h>

namespace {

using namespace battle_test;
using server::Reply;

class Maps : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        roleMger::getInstance()->setAtrr(kAttrMapId, 5);
        maps()->init();
    }
    void TearDown() override {
        maps()->close();
        BattleFixture::TearDown();
    }
    static MapMger* maps() { return MapMger::getInstance(); }
    static int chest(Reply& reply) {
        maps()->onOpenChest(replyStream(reply, 4005).get());
        return 0;
    }
};

TEST_F(Maps, TheTableAnswersWithinItsBounds) {
    const std::vector<mapInfo>& table = maps()->getMapList();
    ASSERT_EQ(table.size(), 55u);
    EXPECT_EQ(maps()->getCurMapId(), 5);
    EXPECT_EQ(maps()->getMapInfo(1).name, "Greenhollow Meadow");
    // An unknown map gives the default row, so the driver still waits 20 s.
    EXPECT_EQ(maps()->getMapInfo(99).mapid, -1);
    EXPECT_FLOAT_EQ(maps()->getMapInfo(99).basetime, 20.0f);
    EXPECT_EQ(battle::hooks().mapInfo(0).searchSeconds, 20.0f);

    struct Case {
        int opened, maxMap;
    } cases[] = {{0, 1}, {3, 4}, {54, 55}, {55, 55}, {400, 55}, {-1, 55}};
    for (const Case& c : cases) {
        roleMger::getInstance()->setAtrr(kAttrMaxMapIndex, c.opened);
        EXPECT_EQ(maps()->getMaxMapId(), c.maxMap) << "attribute 9 = " << c.opened;
    }
    EXPECT_TRUE(maps()->getStory(-1).name.empty());
    EXPECT_TRUE(maps()->getStory(55).context.empty());
    EXPECT_FALSE(maps()->getStory(0).name.empty());
}

TEST_F(Maps, ChestStatesOutsideTheMapsAreDroppedAndReadAsClosed) {
    maps()->setChestState(11, MapMger::kChestOpened);
    maps()->setChestState(-1, 7);
    maps()->setChestState(55, 7);
    EXPECT_EQ(maps()->getChestState(11), MapMger::kChestOpened);
    EXPECT_EQ(maps()->getChestState(-1), 0);
    EXPECT_EQ(maps()->getChestState(55), 0);
    EXPECT_EQ(maps()->getChestState(54), 0);
}

TEST_F(Maps, AChestReplyIsAppliedOnlyWhenItNamesAMap) {
    roleMger::getInstance()->setAtrr(kAttrDiamonds, 300);
    {
        Reply opened;
        opened.putInt(12001);
        opened.putInt(350);
        chest(opened);
    }
    EXPECT_EQ(maps()->getChestState(11), MapMger::kChestOpened);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 350);

    // Result 1 counts as opened, but without its payload it names no map: nothing changes.
    {
        Reply bare;
        bare.setResult(1, "");
        chest(bare);
    }
    {
        Reply farAway;
        farAway.putInt(99001);
        farAway.putInt(0);
        chest(farAway);
    }
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 350);
    for (int index = 0; index < 55; ++index) {
        if (index != 11) {
            EXPECT_EQ(maps()->getChestState(index), 0) << index;
        }
    }
}

TEST_F(Maps, TheChestAndMapRequestsKeepTheirGuards) {
    maps()->sendOpenChest(12001);
    EXPECT_TRUE(maps()->isChestPending());
    maps()->sendOpenChest(13001);  // ignored until the first is answered
    Reply refused;
    refused.fail(5, "The chest is locked.");
    chest(refused);
    EXPECT_FALSE(maps()->isChestPending());
    EXPECT_EQ(maps()->getChestState(11), 0);

    // Unforced, another map changes nothing; forced, it becomes current and the counts start again.
    maps()->set_CurMapId(7, false);
    EXPECT_EQ(maps()->getCurMapId(), 5);
    maps()->set_CurMapId(7, true);
    EXPECT_EQ(maps()->getCurMapId(), 7);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrMapId), 7);
    EXPECT_EQ(battle::hooks().currentMap(), 7);
}

// The map change goes through the server: beyond the last map it asks for the last one, and a map that is not open
// yet is refused without a word.
TEST_F(Maps, AMapChangeIsAskedOfTheServer) {
    prepare(server::items::RolePreset::Veteran);
    watch({2002});
    maps()->sendCurMapId(3, false);
    ASSERT_TRUE(handled(2002, 1));
    EXPECT_EQ(maps()->getCurMapId(), 3);
    prepare(server::items::RolePreset::Fresh);
    maps()->sendCurMapId(60, false);  // asks for 55, which a new hero has not opened
    ASSERT_TRUE(handled(2002, 2));
    EXPECT_EQ(maps()->getCurMapId(), 3);
    EXPECT_EQ(toast(), "");
    maps()->sendCurMapId(-1610568191, false);  // a map id from a damaged record asks for the first map
    ASSERT_TRUE(handled(2002, 3));
    EXPECT_EQ(maps()->getCurMapId(), 1);
}

// A summary whose map id names no map (a damaged reply) starts the hero on the first map, never on a made-up one.
TEST_F(Maps, AWorldEntryOnNoMapStartsOnTheFirst) {
    for (int id : {0, -7, 56, -1610568191}) {
        maps()->close();
        roleMger::getInstance()->setAtrr(kAttrMapId, id);
        maps()->init();
        EXPECT_EQ(maps()->getCurMapId(), 1) << id;
        EXPECT_EQ(battle::hooks().currentMap(), 1) << id;
    }
}

// The chests that one world session saw opened are not carried into the next, which may be another account's.
TEST_F(Maps, AWorldOpenedAgainStartsWithEveryChestClosed) {
    maps()->setChestState(11, MapMger::kChestOpened);
    maps()->close();
    maps()->init();
    EXPECT_EQ(maps()->getChestState(11), 0);
}

TEST(FastCombat, PricesRiseThroughTheDayAndVipLevelsAllowMore) {
    struct Case {
        int done, price;
    } prices[] = {{0, 20}, {2, 20}, {3, 50}, {6, 70}, {10, 120}, {15, 150}, {19, 150}, {20, 20}, {40, 20}};
    for (const Case& c : prices) EXPECT_EQ(battle::fastCombatPrice(c.done), c.price) << c.done << " done";
    struct Vip {
        int level, allowed;
    } vips[] = {{0, 1}, {1, 3}, {12, 14}, {13, 16}, {14, 18}, {15, 20}, {16, 1}, {-1, 1}};
    for (const Vip& v : vips) EXPECT_EQ(battle::fastCombatAllowance(v.level), v.allowed) << "VIP " << v.level;
}

TEST(HitSound, EachHeroHasAPairAndTheDrawStaysBelowAHundred) {
    EXPECT_EQ(battle::hitSound(20001, 1L << 24), "UISound/z2");  // r = 0, even: the second
    EXPECT_EQ(battle::hitSound(20002, 0), "UISound/f2");
    EXPECT_EQ(battle::hitSound(20003, 1L << 26), "UISound/c1");  // r = 3
    EXPECT_EQ(battle::hitSound(30002, 5), "");
    EXPECT_EQ(battle::hitSound(11, 5), "UISound/monster");
    // The largest draw would round to 100; it is 99, odd, the first of the pair.
    EXPECT_EQ(battle::hitSound(20001, 2147483647L), "UISound/z1");
}

}  // namespace
