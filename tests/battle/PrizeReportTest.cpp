// The prize report in the battle log: a defeat is one line, a victory tells the gains within their bounds and the
// prizes, a boss win asks for the map that its medals earn, and an extra reward of no known kind ends the entry.
#include "BattleFixture.h"

#include "battle/MapMger.h"
#include "battle/PrizeReport.h"
#include "mercenaries/CardMgr.h"
#include "ui/Screen.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include <gtest/gtest.h>

namespace {

using namespace battle_test;

class PrizeReport : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        prepare(server::items::RolePreset::Veteran);
        ASSERT_TRUE(readSummary());
        stand->commands().add(2002, [this](server::Context& c) {
            std::lock_guard lock(logMutex);
            mapsAsked.push_back(c.request.getInt("CityID", 0));
            c.reply.putInt(50);
        });
        MapMger::getInstance()->init();
        fights()->init();
    }
    void TearDown() override {
        MapMger::getInstance()->close();
        BattleFixture::TearDown();
    }
    std::vector<int> mapsAsked;
};

TEST_F(PrizeReport, ADefeatIsOneLine) {
    _BattleData lost;
    lost.expGain = 100;
    battle::showPrizeReport(lost);
    EXPECT_NE(fights()->getDoc().find("Defeat."), std::string::npos);
    EXPECT_EQ(fights()->getDoc().find("Experience +"), std::string::npos);
    EXPECT_NE(view.doc.find("Defeat."), std::string::npos);  // the log on screen follows
}

TEST_F(PrizeReport, TheGainsWithinTheirBoundsAndThePrizes) {
    const std::vector<std::pair<int, bool>> coins = {{50000, true}, {50001, false}};
    for (const auto& [gain, shown] : coins) {
        _BattleData won;
        won.won = true;
        won.type = kModeMap;
        won.coinGain = gain;
        won.expGain = 7;
        prizeItem prize;
        prize.itemId = 1100003;
        prize.count = 2;
        won.prizes.push_back(prize);
        battle::showPrizeReport(won);
        const std::string doc = fights()->getDoc();
        EXPECT_EQ(doc.find(std::to_string(gain) + "<") != std::string::npos, shown) << gain;
        EXPECT_NE(doc.find("Experience +"), std::string::npos);
        EXPECT_NE(doc.find("[Summoning Scroll]"), std::string::npos);
    }
    // An arena win tells only the victory.
    _BattleData arena;
    arena.won = true;
    arena.type = kModeArena;
    arena.expGain = 999;
    fights()->addDoc("-");
    battle::showPrizeReport(arena);
    EXPECT_EQ(fights()->getDoc().find("999"), std::string::npos);
}

TEST_F(PrizeReport, ABossWinAsksForTheMapItsMedalsEarn) {
    const int current = MapMger::getInstance()->getCurMapId();
    for (const auto& [bits, expected] : std::vector<std::pair<int, int>>{{1 | 2, current}, {1 | 2 | 4, 3}}) {
        fights()->setMedalWord(3, bits);
        _BattleData boss;
        boss.won = true;
        boss.type = kModeBoss;
        boss.mapId = 3;
        battle::showPrizeReport(boss);
        ASSERT_TRUE(frames([&] {
            std::lock_guard lock(logMutex);
            return !mapsAsked.empty();
        }));
        std::lock_guard lock(logMutex);
        EXPECT_EQ(mapsAsked.back(), expected) << bits;
        mapsAsked.clear();
    }
}

TEST_F(PrizeReport, AnExtraRewardOfNoKindOnlyEndsTheEntry) {
    _BattleData won;
    won.won = true;
    won.type = kModeMap;
    won.rewardKindA = 4;
    won.rewardValue = 0;
    battle::showPrizeReport(won);
    const std::string doc = fights()->getDoc();
    EXPECT_NE(doc.find("Better luck next time."), std::string::npos);
    EXPECT_EQ(doc.find("The monsters left"), std::string::npos);
}

// A card reward that names no card picks none, and an open card screen still shows the medals of the map.
TEST_F(PrizeReport, ACardRewardOfNoCardStillShowsTheMedals) {
    struct Picked : Trackable {
        int count = 0;
        void on(const _cardNode&) { ++count; }
    } picked;
    CardMgr::getInstance()->news.prizePicked.connect(&picked, &Picked::on);
    UiMger::getInstance().init();
    struct Screens {
        ~Screens() {
            UiMger::getInstance().closeArrUi();
            UiMger::getInstance().destroy();
        }
    } screens;
    UiMger::getInstance().openui(kTagCardUi);
    engine::Node* card = UiMger::getInstance().getUInode(kTagCardUi);
    ASSERT_NE(card, nullptr);
    fights()->setMedalWord(3, 1 | 2);  // the first and the third medal
    _BattleData won;
    won.won = true;
    won.type = kModeMap;
    won.mapId = 3;
    won.cardKind = 3;
    won.cardValue = 1100003;
    battle::showPrizeReport(won);
    EXPECT_EQ(picked.count, 0);
    const auto medal = [&](int tag) { return ui::findByTag(card, tag); };  // in the window
    ASSERT_TRUE(medal(6) && medal(7) && medal(8));
    EXPECT_TRUE(medal(6)->isVisible());
    EXPECT_FALSE(medal(7)->isVisible());
    EXPECT_TRUE(medal(8)->isVisible());
}

// A card reward of kind 4 hands its value to the card manager, 0 too: the card screen opens with the pick. Kind 3
// with an item of no card picks nothing.
TEST_F(PrizeReport, KindFourPicksItsValueEvenZero) {
    UiMger::getInstance().init();
    struct Screens {
        ~Screens() {
            UiMger::getInstance().closeArrUi();
            UiMger::getInstance().destroy();
        }
    } screens;
    struct Case {
        int kind, value;
        bool opens;
    };
    for (const Case& c : {Case{3, 1100003, false}, Case{4, 0, true}}) {
        SCOPED_TRACE(c.kind);
        UiMger::getInstance().closeui(kTagCardUi);
        _BattleData won;
        won.won = true;
        won.type = kModeMap;
        won.mapId = 3;
        won.cardKind = c.kind;
        won.cardValue = c.value;
        battle::showPrizeReport(won);
        EXPECT_EQ(UiMger::getInstance().isopenui(kTagCardUi), c.opens);
    }
}

}  // namespace
