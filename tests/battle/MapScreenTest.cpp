// The map screen and its neighbours: what the stand-in server answers for chests, dares and loot switches, the dare
// prices, the statistics lines, the map rows as a veteran sees them, and the combat settings' guards.
#include "BattleFixture.h"
#include "support/PlatformStub.h"

#include "battle/ChestMsgBoxUi.h"
#include "battle/CombatSetData.h"
#include "battle/CombatSetUi.h"
#include "battle/MapMger.h"
#include "battle/MapUi.h"
#include "battle/PrizeReport.h"
#include "battle/StatisticsUi.h"
#include "ui/SlideBtnUi.h"
#include "ui/UiMger.h"

#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace battle_test;
using server::items::RolePreset;

// The reply's stream stays alive after the call: the reader goes on reading from it.
int resultOf(const std::string& body) {
    static std::unique_ptr<CMemoryStream> held;
    held = std::make_unique<CMemoryStream>();
    held->WriteBuffer(body.data(), static_cast<int>(body.size()));
    CNetReader& reader = *CNetReader::getInstance();
    if (!reader.pushNetStreamEx(held.get())) return -1;
    return reader.getResult();
}

class MapScreenServer : public BattleFixture {
protected:
    server::items::RoleRow roleRow() {
        server::items::RoleRow row;
        stand->transact([&](server::Database& db) { row = server::items::requireRole(db, kPlayer); });
        return row;
    }
    std::array<int, 14> counts() {
        std::array<int, 14> c{};
        stand->transact(
            [&](server::Database& db) { c = server::items::dailyCounts(db, kPlayer, stand->clock().now()); });
        return c;
    }
    int articles(int type) {
        int n = 0;
        stand->transact([&](server::Database& db) {
            for (const auto& item : server::items::bagItems(db, kPlayer, 1))
                if (item.type == type) n += item.count;
        });
        return n;
    }
};

// A veteran's map 4 holds a chest that waits; map 1's is open already and the last map's is not earned yet.
TEST_F(MapScreenServer, AChestOpensOncePayingItsRewards) {
    prepare(RolePreset::Veteran);
    const int diamonds = roleRow().diamonds;
    const int purses = articles(1100018);
    ASSERT_EQ(resultOf(ask(4005, {{"PlotID", 4001}})), 0);
    CNetReader& reader = *CNetReader::getInstance();
    EXPECT_EQ(reader.getInt(), 4001);
    EXPECT_EQ(reader.getInt(), diamonds + 10);
    EXPECT_EQ(roleRow().diamonds, diamonds + 10);
    EXPECT_EQ(articles(1100018), purses + 1);

    const int last = roleRow().maxMapIndex + 1;
    for (int plot : {4001, 1001, last * 1000 + 1, (last + 1) * 1000 + 1, 0})
        EXPECT_NE(resultOf(ask(4005, {{"PlotID", plot}})), 0) << plot;
    EXPECT_EQ(roleRow().diamonds, diamonds + 10);
}

// Buying gives back one of the day's spent dares at the rising price, and only while one is spent and paid for.
TEST_F(MapScreenServer, ADareIsBoughtBackAtTheRisingPrice) {
    prepare(RolePreset::Fresh);
    EXPECT_NE(resultOf(ask(4009, {})), 0);  // no dare spent yet
    stand->transact([&](server::Database& db) {
        for (int i = 0; i < 3; ++i) server::items::bumpDailyCount(db, kPlayer, stand->clock().now(), 6);
        server::items::RoleRow row = server::items::requireRole(db, kPlayer);
        row.diamonds = 160;
        server::items::saveRole(db, row);
    });
    ASSERT_EQ(resultOf(ask(4009, {})), 0);
    EXPECT_EQ(CNetReader::getInstance()->getInt(), 110);
    EXPECT_EQ(counts()[6], 2);
    EXPECT_EQ(counts()[7], 1);
    ASSERT_EQ(resultOf(ask(4009, {})), 0);
    EXPECT_EQ(roleRow().diamonds, 10);
    EXPECT_NE(resultOf(ask(4009, {})), 0);  // 100 more is too much
    EXPECT_EQ(roleRow().diamonds, 10);
    EXPECT_EQ(counts()[6], 1);
    EXPECT_EQ(counts()[7], 2);
}

TEST_F(MapScreenServer, LootSwitchesAreKeptAndSellWhatDrops) {
    prepare(RolePreset::Fresh);
    ASSERT_EQ(resultOf(ask(1010, {})), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CNetReader::getInstance()->getInt(), 0);
    ASSERT_EQ(resultOf(ask(1009, {{"set1", 0}, {"set2", 1}, {"set3", 0}, {"set4", 0}, {"set5", 1}})), 0);
    ASSERT_EQ(resultOf(ask(1010, {})), 0);
    std::vector<int> read;
    for (int i = 0; i < 5; ++i) read.push_back(CNetReader::getInstance()->getInt());
    EXPECT_EQ(read, (std::vector<int>{0, 1, 0, 0, 1}));

    // With "sell all" the first win's piece becomes coins.
    int pieces = 0;
    stand->transact([&](server::Database& db) { pieces = server::items::bagCount(db, kPlayer, 0); });
    for (int i = 0; i < 5; ++i) {
        stand->clock().advance(20);
        ask(Command::Battle, {{"PlotNpcID", 1001}});
    }
    stand->transact([&](server::Database& db) { EXPECT_EQ(server::items::bagCount(db, kPlayer, 0), pieces); });
}

TEST(DarePrice, FollowsThePurchasesOfTheDay) {
    const std::vector<std::pair<int, int>> cases = {{0, 50},   {1, 100},  {5, 200}, {9, 400},
                                                    {10, 800}, {30, 800}, {-1, 800}};
    for (const auto& [bought, price] : cases) {
        EXPECT_EQ(darePrice(bought, false), price) << bought;
        EXPECT_EQ(darePrice(bought, true), price / 2) << bought;
    }
}

TEST(CardOfReward, KindsAndItems) {
    EXPECT_EQ(battle::cardOfReward(0, 0), 40001);
    EXPECT_EQ(battle::cardOfReward(2, 0), 40003);
    EXPECT_EQ(battle::cardOfReward(3, 1100009), 40006);
    EXPECT_EQ(battle::cardOfReward(3, 1100003), std::nullopt);
    EXPECT_EQ(battle::cardOfReward(4, 40007), 40007);
    EXPECT_EQ(battle::cardOfReward(4, 0), 0);  // the value itself, even 0
    EXPECT_EQ(battle::cardOfReward(5, 1), std::nullopt);
}

// The lines read the text tables of the package.
class StatisticsLines : public BattleFixture {};

TEST_F(StatisticsLines, NoBattleYetShowsDashesButTheDrops) {
    StatisticsInput in;
    in.dropText = "31";
    EXPECT_EQ(statisticsLine(in, 0), "Battles: --");
    EXPECT_EQ(statisticsLine(in, 6), "--");
    EXPECT_EQ(statisticsLine(in, 4), "Item drop chance: 31 in 100 battles");
    in.losses = 1;  // a lost first battle is enough for rates
    in.cycleSeconds = 20;
    in.winRate = 50;
    EXPECT_EQ(statisticsLine(in, 0), "Battles: 179 per hour");
    EXPECT_EQ(statisticsLine(in, 3), "One battle: 20 s");
    in.peakLevel = 99;
    EXPECT_EQ(statisticsLine(in, 0), "Battles: --");
}

TEST_F(StatisticsLines, TheTimeToTheNextLevel) {
    StatisticsInput in;
    in.wins = 3;
    in.cycleSeconds = 36;  // 100 battles an hour
    in.level = 9;
    in.winRate = 0;  // no gains an hour: one point a minute
    in.exp = 100;
    in.expNext = 190;
    EXPECT_EQ(statisticsLine(in, 6), "Level 10 needs 90 more experience: about 1 h 30 min");
    in.expNext = 90;  // beyond the threshold: nothing left to wait for, not years
    EXPECT_EQ(statisticsLine(in, 6), "Level 10 needs 0 more experience: about 1 min");
    in.winRate = 100;
    in.gainA = 6;  // just under 600 an hour (a battle takes a little over 36 s): 9 a minute
    in.expNext = 100 + 9 * (60 * 25 + 2);
    EXPECT_EQ(statisticsLine(in, 6), "Level 10 needs 13518 more experience: about 1 d 1 h 2 min");
}

// ---- the screens

class MapScreen : public BattleFixture {
protected:
    testing_support::PlatformStub platform_;
    void SetUp() override {
        BattleFixture::SetUp();
        UiMger::getInstance().init();
        prepare(RolePreset::Veteran);
        ASSERT_TRUE(readSummary());
        MapMger::getInstance()->init();
        fights()->init();
    }
    void TearDown() override {
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        MapMger::getInstance()->close();
        BattleFixture::TearDown();
    }
    MapUiLayer* open() {
        UiMger::getInstance().openui(kTagMapUi);
        frames([] { return false; });
        return UiMger::getInstance().getUiNode<MapUiLayer>(kTagMapUi);
    }
};

TEST_F(MapScreen, OneRowForEachOpenedMapWithTheMarkerAndTheBosses) {
    MapUiLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    const int opened = roleMger::getInstance()->getAtrr(kAttrMaxMapIndex) + 1;
    ASSERT_EQ(static_cast<int>(layer->rows().size()), opened);
    EXPECT_EQ(layer->markedMap(), MapMger::getInstance()->getCurMapId());
    // A VIP sweeps every boss but the newest map's.
    EXPECT_EQ(layer->rows().front()->bossState(), MapItemUi::kSweepToo);
    EXPECT_EQ(layer->rows().back()->bossState(), MapItemUi::kFightOnly);
    layer->setMapStatus(60, MapItemUi::kCurrent);  // beyond the maps: the last map there is, if it has a row
    EXPECT_EQ(layer->markedMap(), MapMger::getInstance()->getCurMapId());
    layer->setMapStatus(2, MapItemUi::kCurrent);
    EXPECT_EQ(layer->markedMap(), 2);
    // A second refresh keeps the rows.
    layer->updataData();
    EXPECT_EQ(static_cast<int>(layer->rows().size()), opened);
    EXPECT_FALSE(MapUi::getMapItemWinPos(2).size.width == 0);
    EXPECT_TRUE(MapUi::getMapItemWinPos(opened + 1).size.width == 0);
}

TEST_F(MapScreen, AReadyChestRestartsOneEffect) {
    MapUiLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    MapItemUi* row = layer->getMapItem(4);
    ASSERT_NE(row, nullptr);
    row->setChestState(1);
    row->setChestState(1);
    int effects = 0;
    for (const auto& node : row->children()) effects += node->tag() == 13 ? 1 : 0;
    EXPECT_EQ(effects, 1);
}

TEST_F(MapScreen, TheChestBoxReadsItsRewardsOnceAndFollowsTheState) {
    open();
    UiMger::getInstance().openui(kTagChestMsgBoxUi);
    auto* box = UiMger::getInstance().getUiNode<ChestMsgBoxUiNode>(kTagChestMsgBoxUi);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->zOrder(), 1) << "with the other screens, below the message boxes";
    MapMger::getInstance()->setChestState(3, 1);
    box->setId(4);
    auto* button = dynamic_cast<SpriteButton*>(box->getChildByTag(6));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    MapMger::getInstance()->setChestState(3, 2);
    box->setId(4);
    EXPECT_FALSE(button->isEnabled());
    _ChestInfo info;
    auto* facade = UiMger::getInstance().getUi<ChestMsgBoxUi>(kTagChestMsgBoxUi);
    ASSERT_TRUE(facade->getChestInfo(4004, info));
    EXPECT_EQ(info.item1, 1);
    EXPECT_FALSE(facade->getChestInfo(3999, info));
}

// OK before the server's switches were read stores the sound only: the server keeps its five.
TEST_F(MapScreen, CombatSettingsStoreNothingOfTheServersBeforeReadingThem) {
    int stores = 0;
    stand->commands().add(1010, [](server::Context&) { throw server::CommandError{1, "busy"}; });
    const server::CommandTable::Entry* entry = stand->commands().find(1009);
    ASSERT_NE(entry, nullptr);
    const server::CommandHandler store = entry->handler;
    stand->commands().add(1009, [&stores, store](server::Context& c) {
        ++stores;
        store(c);
    });
    UiMger::getInstance().openui(kTagCombatSetUi);
    auto* layer = UiMger::getInstance().getUiNode<CombatSetUilayer>(kTagCombatSetUi);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->zOrder(), 1) << "with the other screens, below the message boxes";
    EXPECT_TRUE(frames([] { return TipUi::getInstance()->isShowing(); }));
    EXPECT_FALSE(layer->serverRead());
    // All six switches are on show all the same, the server's five off.
    for (int tag = 0; tag < 6; ++tag) {
        auto* slide = dynamic_cast<SlideBtnUi*>(ui::findByTag(layer, tag));
        ASSERT_NE(slide, nullptr) << tag;
        EXPECT_TRUE(slide->isVisible()) << tag;
        if (tag < 5) {
            EXPECT_FALSE(slide->getPowerSwitch()) << tag;
        }
    }
    layer->resolveSelector("onQueDingBtn")(nullptr);
    drain();
    EXPECT_EQ(stores, 0);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagCombatSetUi));
}

// A reply that cannot be read, of either command, ends without a word and changes nothing.
TEST_F(MapScreen, CombatSettingsThatCannotBeReadEndWithoutAToast) {
    UiMger::getInstance().openui(kTagCombatSetUi);
    auto* layer = UiMger::getInstance().getUiNode<CombatSetUilayer>(kTagCombatSetUi);
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(frames([&] { return layer->serverRead(); }));
    clearToasts();
    const std::string broken = "\x01\x02\x03";
    for (const bool read : {true, false}) {
        for (CMemoryStream* s : {static_cast<CMemoryStream*>(nullptr), stream(broken).release()}) {
            const std::unique_ptr<CMemoryStream> owned(s);
            if (read)
                layer->onGet(s);
            else
                CombatSetData::getInstance()->onSet(s);
            EXPECT_EQ(toast(), "") << read;
        }
    }
    EXPECT_TRUE(layer->serverRead());
}

// The save's reply is heard after the screen has closed, and a refusal is shown.
TEST_F(MapScreen, ARefusedSaveIsShownAfterTheScreenClosed) {
    stand->commands().add(1009, [](server::Context&) {
        throw server::CommandError{1, "The settings could not be saved."};
    });
    clearToasts();
    CombatSetData::getInstance()->sendServerConfig(0, 1, 0, 0, 0);
    EXPECT_TRUE(CombatSetData::getInstance()->savePending());
    EXPECT_TRUE(frames([] { return !CombatSetData::getInstance()->savePending(); }));
    EXPECT_EQ(toast(), "The settings could not be saved.");
}

}  // namespace
