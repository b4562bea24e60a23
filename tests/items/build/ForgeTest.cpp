// Forging and the mall through the bag manager against the stand-in server: what an offer wants, the free and paid
// refreshes, a build, the special build's prices, the pick of its offers, the mall's one automatic refresh, and the
// spends that the platform is told of.
#include "../WorldFixture.h"
#include "foundation/MyHandler.h"
#include "foundation/StringMgr.h"
#include "items/ItemWire.h"
#include "items/build/BuildRules.h"
#include "items/build/SpecialBuildUi.h"
#include "server/core/Reply.h"
#include "shop/mall/MallUi.h"
#include "support/PlatformStub.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include "engine/scene/TextHolder.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>

namespace {

using items_test::kPlayer;
using server::items::RolePreset;

TEST(BuildRules, WhatAnOfferWants) {
    struct Row {
        int type, quality;
        bool special;
        int want;
    };
    for (const Row& row : {Row{1100010, 1, true, 1500}, Row{1100011, 1, false, 5000}, Row{1100009, 5, false, 500},
                           Row{2010101, 3, true, 5000}, Row{2010101, 5, false, 1500}, Row{2010101, 4, false, 500},
                           Row{2010101, 3, false, 0}}) {
        EXPECT_EQ(items::commonBuildWant(row.type, row.quality, row.special), row.want)
            << row.type << "/" << row.quality;
    }
    EXPECT_EQ(items::specialBuildBand(3), 5);
    EXPECT_EQ(items::specialBuildBand(97), 95);
    EXPECT_FALSE(items::specialBuildAllAbove(99));
    EXPECT_TRUE(items::specialBuildAllAbove(100));
}

SpecialBuildRow row(int id, int position, int pro) {
    SpecialBuildRow r;
    r.item.itemId = id;
    r.item.position = position;
    r.pro = pro;
    return r;
}

TEST(SpecialBuildOffers, OneRowOfEachRunOfASlotAndItsAdvancedCopy) {
    // A, B and C of slot 1, then D of slot 2 for another career, E of slot 2 for all, F of slot 1 again.
    const std::vector<SpecialBuildRow> rows = {row(1, 1, 1), row(2, 1, 1), row(3, 1, 0),
                                               row(4, 2, 2), row(5, 2, 0), row(6, 1, 1)};
    std::deque<long> draws = {1, 0};  // B replaces A, C is dropped
    const auto offers = pickSpecialBuildOffers(rows, 1, [&] {
        const long d = draws.front();
        draws.pop_front();
        return d;
    });
    std::vector<std::pair<int, bool>> got;
    got.reserve(offers.size());
    for (const _GodItem& offer : offers) got.emplace_back(offer.itemId, offer.advanced);
    const std::vector<std::pair<int, bool>> want = {{2, false}, {5, false}, {6, false},
                                                    {2, true},  {5, true},  {6, true}};
    EXPECT_EQ(got, want);
    EXPECT_TRUE(draws.empty());
}

class Forge : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        clearToasts();
        DisplayTipsUi::getInstance()->closeStr();
        bag()->init();
        CountMgr::getInstance()->init();
        watch({1021, 1210, 1211, 1212, 1213, 7002, 7005, 7007});
        bag()->news.mallListed.connect(&seen, &Seen::onList);
        prepare(RolePreset::Veteran);
        // The veteran's bag is full: room for what the forge makes.
        stand->transact([](server::Database& db) {
            server::items::RoleRow r = server::items::requireRole(db, kPlayer);
            r.bagCapacity[kBagEquip] += 10;
            server::items::saveRole(db, r);
        });
        ASSERT_TRUE(readSummary());
    }
    void TearDown() override {
        DisplayTipsUi::getInstance()->closeStr();
        if (windows) {
            UiMger::getInstance().closeArrUi();
            UiMger::getInstance().destroy();
        }
        WorldFixture::TearDown();
    }
    // The screens, for the tests that open the mall.
    void openMall() {
        windows = true;
        UiMger::getInstance().init();
        UiMger::getInstance().openui(kTagMallUi);
        ASSERT_TRUE(UiMger::getInstance().isopenui(kTagMallUi));
    }
    // The platform's reports of a frame from now.
    std::vector<std::string> platformCalls() {
        MyHandler::getInstance()->updata(kFrame);
        return platform.take();
    }
    static std::string report(const std::string& item, int count, int spent) {
        return R"(setPurchase|{"Type":1,"item":")" + item + R"(","itemNumber":)" + std::to_string(count) +
               R"(,"priceInVirtualCurrency":)" + std::to_string(spent) + "}";
    }
    // One offer of the role's stall on the server: its price in coins and diamonds, its discount and count.
    void setOffer(int slot, int type, int coins, int diamonds, int discount, int count) {
        stand->transact([&](server::Database& db) {
            db.prepare(
                  "UPDATE mall_offers SET type = ?, coins = ?, diamonds = ?, discount = ?, count = ?, sold = 0 "
                  "WHERE uid = ? AND slot = ?")
                .bind(1, type)
                .bind(2, coins)
                .bind(3, diamonds)
                .bind(4, discount)
                .bind(5, count)
                .bind(6, kPlayer)
                .bind(7, slot)
                .run();
        });
    }
    static BackpackMager* bag() { return BackpackMager::getInstance(); }
    static roleMger* role() { return roleMger::getInstance(); }
    template <class Send>
    void expectReply(int command, Send&& send) {
        const int before = ++replies[command];
        send();
        ASSERT_TRUE(handled(command, before)) << command;
        drain();
    }
    server::items::RoleRow serverRole() {
        server::items::RoleRow r;
        stand->transact([&](server::Database& db) { r = server::items::requireRole(db, kPlayer); });
        return r;
    }
    struct Seen : Trackable {
        void onList(const std::vector<mallInfo>& offers) { lists.push_back(offers.size()); }
        std::vector<std::size_t> lists;
    } seen;
    std::map<int, int> replies;
    testing_support::PlatformStub platform;
    bool windows = false;
};

TEST_F(Forge, TwoRefreshesAreFreeAndTheThirdCostsDiamonds) {
    const int diamonds = serverRole().diamonds;
    for (int i = 0; i < 3; ++i) {
        const int counts = requests[1021];
        expectReply(1211, [] { bag()->sendGetCommonBuild(1); });
        ASSERT_TRUE(frames([&] { return requests[1021] > counts; }));  // the day's counters follow each refresh
    }
    EXPECT_EQ(serverRole().diamonds, diamonds - items::kBuildRefreshDiamonds);
    EXPECT_EQ(role()->getAtrr(kAttrDiamonds), diamonds - items::kBuildRefreshDiamonds);
    EXPECT_EQ(toast(), "");
    // Every refresh is reported at the paid price, the free ones too.
    EXPECT_EQ(platformCalls(), std::vector<std::string>(3, report("2", 1, 20)));
    bag()->sendGetCommonBuild(2);  // neither show nor refresh: nothing goes out
    drain();
    EXPECT_EQ(requests[1210] + requests[1211], 3);
}

TEST_F(Forge, ABuildSpendsBuildValueAndTheNextOfferFollows) {
    expectReply(1210, [] { bag()->sendGetCommonBuild(0); });
    const int offers = requests[1210];
    const int points = serverRole().forgePoints;
    expectReply(1212, [] { bag()->sendCommonBuild(); });
    ASSERT_TRUE(frames([&] { return requests[1210] > offers && requests[1100] > 0; }));
    EXPECT_EQ(role()->getAtrr(kAttrBuildValue), serverRole().forgePoints);
    EXPECT_LE(serverRole().forgePoints, points);
    EXPECT_FALSE(DisplayTipsUi::getInstance()->container()->children().empty());  // "Forged: ..."
}

TEST_F(Forge, TheSpecialBuildTakesPrestigeAndBuildValueAndRefusesWithout) {
    const int weapon = 9101120;  // a blade of the veteran's band (95 and above) and career
    expectReply(1213, [&] { bag()->sendSpecialBuild(weapon, items::kSpecialBuildAdvanced); });
    EXPECT_EQ(toast(), "");
    // The tip: the lead-in, the piece's name and the artifact's name in brackets, one straight after the other.
    ASSERT_EQ(DisplayTipsUi::getInstance()->container()->children().size(), 1u);
    auto* tip = dynamic_cast<engine::TextHolder*>(DisplayTipsUi::getInstance()->container()->children()[0].get());
    ASSERT_NE(tip, nullptr);
    std::string shown = tip->visibleText();
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    const std::string lead = StringMgr::getInstance().getString(60011) + bag()->getItemTypeDate(weapon).name + "[";
    EXPECT_EQ(shown.substr(0, lead.size()), lead) << shown;
    EXPECT_EQ(shown.back(), ']') << shown;
    EXPECT_EQ(role()->getAtrr(kAttrPrestige), 0);
    EXPECT_EQ(role()->getAtrr(kAttrBuildValue), 10000);
    expectReply(1213, [&] { bag()->sendSpecialBuild(weapon, items::kSpecialBuildNormal); });
    EXPECT_EQ(toast(), "You do not have enough prestige.");
    EXPECT_EQ(serverRole().forgePoints, 10000);
}

// The forge lists the pieces of the role's band and career only, and the server holds to that list.
TEST_F(Forge, TheSpecialBuildRefusesAPieceTheForgeDoesNotList) {
    const int points = serverRole().forgePoints, prestige = serverRole().prestige;
    for (const int piece : {9101103 /* level 10 */, 9102120 /* another career's */}) {
        clearToasts();
        expectReply(1213, [&] { bag()->sendSpecialBuild(piece, items::kSpecialBuildNormal); });
        EXPECT_EQ(toast(), "That piece cannot be forged.") << piece;
    }
    EXPECT_EQ(serverRole().forgePoints, points);
    EXPECT_EQ(serverRole().prestige, prestige);
}

// What "buy all" does to the mall: several lists are on their way when the stall runs empty.
TEST_F(Forge, AnEmptyMallAsksForOneRefreshAtATime) {
    const auto emptyList = [] {
        server::Reply reply;
        reply.putInt(100);
        reply.putInt(200);
        std::vector<int> none;
        reply.list(none, [](int) {});
        return items_test::replyStream(reply, items::kCmdMallList);
    };
    bag()->onGetMallArr(emptyList().get());
    bag()->onGetMallArr(emptyList().get());  // a list that was already coming
    ASSERT_TRUE(handled(7007, 1));
    // The refresh's own list is on its way; one more empty list meanwhile asks for nothing.
    bag()->onGetMallArr(emptyList().get());
    ASSERT_TRUE(frames([&] { return !seen.lists.empty(); }));
    drain();
    EXPECT_EQ(requests[7007], 1);
    EXPECT_EQ(seen.lists.back(), 8u);
    EXPECT_EQ(bag()->mallArr.size(), 8u);
    // The restock was the day's first, 50 diamonds halved by the seven days that the new server runs.
    EXPECT_EQ(platformCalls(), (std::vector<std::string>{report("12", 1, 25)}));
    EXPECT_EQ(role()->getAtrr(kAttrDiamonds), serverRole().diamonds);
}

TEST_F(Forge, ABoughtOfferIsPaidForAndStaysListedAsSold) {
    expectReply(7002, [] { bag()->sendGetMallArr(); });
    ASSERT_EQ(bag()->mallArr.size(), 8u);
    const mallInfo offer = bag()->mallArr[0];
    const server::items::RoleRow before = serverRole();
    expectReply(7005, [&] { bag()->sendBuyMall(offer.index); });
    ASSERT_TRUE(frames([&] { return seen.lists.size() >= 2; }));
    drain();
    const server::items::RoleRow after = serverRole();
    if (offer.diamondPrice > 0) {
        EXPECT_EQ(after.diamonds, before.diamonds - offer.diamondPrice * offer.discount / 100);
    } else {
        EXPECT_EQ(after.coins, before.coins - offer.price * offer.discount / 100);
    }
    EXPECT_EQ(role()->getAtrr(kAttrDiamonds), after.diamonds);
    ASSERT_EQ(bag()->mallArr.size(), 7u);
    EXPECT_EQ(bag()->mallArr[0].index, 1);  // the sold one keeps its place: the indices have a gap
    expectReply(7005, [&] { bag()->sendBuyMall(offer.index); });
    EXPECT_EQ(toast(), "That offer is sold out.");
    EXPECT_TRUE(platformCalls().empty());  // the mall was not open: nothing names the offer
}

// A buy is reported with the offer of the mall's row that was bought last: its catalogue name, its count and the
// diamonds at its discount, worked in single precision and cut (300 at 21 % is 62, not 63). Coin offers report
// nothing.
TEST_F(Forge, AMallBuyIsReportedWithTheOfferOfItsRow) {
    openMall();
    expectReply(7002, [] { bag()->sendGetMallArr(); });
    setOffer(0, 1100009, 0, 300, 21, 1);
    setOffer(1, 1100016, 0, 100, 80, 2);
    setOffer(2, 1100008, 20000, 0, 90, 50);
    expectReply(7002, [] { bag()->sendGetMallArr(); });
    const std::string scroll = bag()->getItemTypeDate(1100009).name;
    ASSERT_FALSE(scroll.empty());
    const auto buy = [&](int index) {
        MallUi::remember(index);  // as the row's buy button does
        expectReply(7005, [&] { bag()->sendBuyMall(index); });
    };
    const int diamonds = serverRole().diamonds;
    buy(0);
    EXPECT_EQ(serverRole().diamonds, diamonds - 62);
    EXPECT_EQ(platformCalls(), (std::vector<std::string>{report(scroll, 1, 62)}));
    buy(2);
    EXPECT_TRUE(platformCalls().empty());

    // "Buy all" sends its buys back to back and the window remembers the last: each reply reports that row's offer.
    ASSERT_TRUE(frames([&] { return bag()->mallArr.size() == 6u; }));
    drain();
    MallUi::remember(3);
    MallUi::remember(1);
    for (int i = 0; i < 2; ++i) {
        server::Reply accepted;
        for (int v : {1000, diamonds - 62, 0}) accepted.putInt(v);
        bag()->onBuyMail(items_test::replyStream(accepted, items::kCmdMallBuy).get());
    }
    const std::string gem = bag()->getItemTypeDate(1100016).name;
    EXPECT_EQ(platformCalls(), std::vector<std::string>(2, report(gem, 2, 80)));
    drain();
}

}  // namespace
