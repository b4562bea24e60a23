// The gift manager: packs and stages against the stand-in server, the list's order and texts, damaged and refused
// replies, one claim at a time, and the claim's tips.
#include "EventsFixture.h"
#include "shop/events/EventWire.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using server::items::RolePreset;
using shop_test::replyStream;

struct Heard : Trackable {
    void onList() { ++lists; }
    void onStage() { ++stages; }
    void onNewbie() { ++newbie; }
    void onLevelPack() { ++levelPack; }
    void onIcon(int type, bool shown) {
        if (type == kActCumulativePay) cumulativeListed.push_back(shown);
    }
    void onDot(int type, bool shown) {
        if (type == kActCumulativePay) cumulativeDot = shown;
    }
    int lists = 0, stages = 0, newbie = 0, levelPack = 0;
    std::vector<bool> cumulativeListed;
    bool cumulativeDot = false;
};

class Gifts : public shop_test::EventsFixture {
protected:
    void SetUp() override {
        EventsFixture::SetUp();
        GiftNews& news = gifts()->news;
        news.listRead.connect(&heard, &Heard::onList);
        news.stageRead.connect(&heard, &Heard::onStage);
        news.newbiePackClaimed.connect(&heard, &Heard::onNewbie);
        news.levelPackDue.connect(&heard, &Heard::onLevelPack);
        HuoDongMgr::getInstance()->news.iconShown.connect(&heard, &Heard::onIcon);
        HuoDongMgr::getInstance()->news.dotShown.connect(&heard, &Heard::onDot);
    }
    static GiftMgr* gifts() { return GiftMgr::getInstance(); }
    static std::vector<int> ids() {
        std::vector<int> out;
        for (const _GiftNode& gift : gifts()->getGiftList()) out.push_back(gift.giftId);
        return out;
    }
    // A gift list reply of (id, state) entries.
    static constexpr int kTheirCount = -1000;
    static std::unique_ptr<CMemoryStream> list(std::initializer_list<std::pair<int, int>> entries,
                                               int count = kTheirCount) {
        server::Reply r;
        r.putInt(0);
        r.putInt(count != kTheirCount ? count : static_cast<int>(entries.size()));
        for (const auto& entry : entries)  // a lambda may not capture a structured binding before C++20's fix
            r.record([&] {
                r.putInt(entry.first);
                r.putShort(static_cast<std::int16_t>(entry.second));
            });
        return replyStream(r, 3001);
    }
    Heard heard;
};

TEST_F(Gifts, AFreshRoleClaimsItsNewbiePackOnce) {
    enter(RolePreset::Fresh);
    gifts()->open();
    gifts()->open();  // a second start registers nothing twice
    gifts()->sendGetAllGift();
    ASSERT_TRUE(handled(3001, 1));
    EXPECT_EQ(heard.lists, 1);
    ASSERT_EQ(ids(), (std::vector<int>{4001}));
    EXPECT_EQ(gifts()->getGiftList()[0].title, "Newbie Pack");
    EXPECT_TRUE(gifts()->getGiftList()[0].claimable);
    EXPECT_EQ(gifts()->getLeiJi().giftId, 5001);
    EXPECT_FALSE(gifts()->getLeiJi().claimable);
    EXPECT_EQ(heard.cumulativeListed, (std::vector<bool>{true}));

    const int essence = serverItemCount(1100008);
    gifts()->sendGetGift(4001);
    gifts()->sendGetGift(4001);  // still waiting for the first
    EXPECT_TRUE(gifts()->isBusy());
    ASSERT_TRUE(handled(3007, 1));
    EXPECT_FALSE(gifts()->isBusy());
    EXPECT_EQ(requests[3007], 1);
    const roleMger* role = roleMger::getInstance();
    EXPECT_EQ(role->getAtrr(kAttrCoins), serverRole().coins);
    EXPECT_EQ(role->getAtrr(kAttrDiamonds), serverRole().diamonds);
    EXPECT_EQ(serverItemCount(1100008), essence + 5);
    EXPECT_EQ(heard.newbie, 1);
    const auto tips = floatingTips();
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_NE(tips[0].find("Coins "), std::string::npos);
    EXPECT_NE(tips[0].find(">20000<"), std::string::npos);
    EXPECT_NE(tips[1].find(">50<"), std::string::npos);
    EXPECT_NE(tips[2].find("Forge Essence"), std::string::npos);
    EXPECT_NE(tips[2].find("00ff00"), std::string::npos);

    // The claim asks for the list again: the pack has gone.
    ASSERT_TRUE(handled(3001, 2));
    EXPECT_TRUE(ids().empty());
    gifts()->sendGetGift(4001);
    ASSERT_TRUE(handled(3007, 2));
    EXPECT_EQ(toast(), "You have already claimed that gift.");
    EXPECT_EQ(heard.newbie, 1);
    ASSERT_TRUE(handled(3001, 3));  // asked for after a refusal too
}

TEST_F(Gifts, AVeteransStagesMoveOnOneByOne) {
    enter(RolePreset::Veteran);
    gifts()->open();
    gifts()->sendGetAllGift();
    ASSERT_TRUE(handled(3001, 1));
    EXPECT_EQ(ids(), (std::vector<int>{4006, 2001}));  // the reverse of the reply
    EXPECT_EQ(gifts()->getGiftList()[1].context,
              "Your supplies for today: 200000 coins and a Minor Elixir of Insight. Come back tomorrow for more.");
    EXPECT_EQ(gifts()->getLeiJi().giftId, 5005);
    EXPECT_TRUE(gifts()->getLeiJi().claimable);
    EXPECT_TRUE(heard.cumulativeDot);
    EXPECT_TRUE(HuoDongMgr::getInstance()->isHuoDongTishi());

    gifts()->sendGetGift(5007);
    ASSERT_TRUE(handled(3007, 1));
    EXPECT_EQ(toast(), "Claim the earlier stages first.");
    clearToasts();
    ASSERT_TRUE(handled(3001, 2));

    const int stones = serverItemCount(1100020);
    gifts()->sendGetGift(5005);
    ASSERT_TRUE(handled(3007, 2));
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrCoins), 8000000 + 50000);
    EXPECT_EQ(serverItemCount(1100020), stones + 2);
    ASSERT_TRUE(handled(3001, 3));
    EXPECT_EQ(gifts()->getLeiJi().giftId, 5006);
    EXPECT_TRUE(gifts()->getLeiJi().claimable);
    EXPECT_EQ(heard.stages, 3);

    // The daily crate can be had again tomorrow, and is listed meanwhile.
    gifts()->sendGetGift(2001);
    ASSERT_TRUE(handled(3007, 3));
    ASSERT_TRUE(handled(3001, 4));
    EXPECT_EQ(ids(), (std::vector<int>{4006, 2001}));
    EXPECT_FALSE(gifts()->getGiftList()[1].claimable);
    stand->clock().advance(24 * 3600);
    logIn();
    gifts()->sendGetAllGift();
    ASSERT_TRUE(handled(3001, 5));
    EXPECT_TRUE(gifts()->getGiftList()[1].claimable);
}

TEST_F(Gifts, TheListRunsInReverseAndKeepsTheStageApart) {
    gifts()->open();
    roleMger::getInstance()->setAtrr(kAttrLevel, 30);
    // A count beyond the records, an id without a row, two stages (the last wins).
    gifts()->onGetAllGift(list({{2001, 0}, {9999, 1}, {5010, 1}, {4001, 1}, {5012, 0}}, 1000).get());
    EXPECT_EQ(ids(), (std::vector<int>{4001, 2001}));
    EXPECT_EQ(gifts()->getGiftList()[1].context,
              "Your supplies for today: 60000 coins and a Minor Elixir of Insight. Come back tomorrow for more.");
    EXPECT_EQ(gifts()->getGiftList()[0].context,
              "A welcome gift for a new hero: 20000 coins, 50 diamonds and five Forge Essences.");
    EXPECT_EQ(gifts()->getLeiJi().giftId, 5012);
    EXPECT_FALSE(gifts()->getLeiJi().claimable);
    EXPECT_FALSE(gifts()->isfirsc());

    // The level pack: its tutorial step comes at level 12 while the pack cannot be claimed yet.
    roleMger::getInstance()->setAtrr(kAttrLevel, 12);
    gifts()->onGetAllGift(list({{1001, 1}}).get());
    EXPECT_FALSE(gifts()->isfirsc());
    EXPECT_EQ(heard.levelPack, 0);
    gifts()->onGetAllGift(list({{1001, 0}}).get());
    EXPECT_TRUE(gifts()->isfirsc());
    EXPECT_EQ(heard.levelPack, 1);
    EXPECT_EQ(gifts()->getLeiJi().giftId, 0);  // a list without a stage has none

    // The last stage is listed only while it can be claimed; any earlier one always.
    heard.cumulativeListed.clear();
    gifts()->onGetAllGift(list({{5027, 0}}).get());
    gifts()->onGetAllGift(list({{5027, 1}}).get());
    gifts()->onGetAllGift(list({{5026, 0}}).get());
    gifts()->onGetAllGift(list({}).get());
    EXPECT_EQ(heard.cumulativeListed, (std::vector<bool>{false, true, true, false}));

    // A refused or unreadable list leaves no packs and keeps the stage.
    gifts()->onGetAllGift(list({{4001, 1}, {5003, 1}}).get());
    server::Reply refused;
    refused.fail(5, "The gift hall is closed.");
    gifts()->onGetAllGift(replyStream(refused, 3001).get());
    EXPECT_EQ(toast(), "The gift hall is closed.");
    EXPECT_TRUE(ids().empty());
    EXPECT_EQ(gifts()->getLeiJi().giftId, 5003);
    gifts()->onGetAllGift(list({{4001, 1}}).get());
    gifts()->onGetAllGift(nullptr);
    EXPECT_TRUE(ids().empty());
    EXPECT_EQ(gifts()->getLeiJi().giftId, 0);
    const int lists = heard.lists;
    gifts()->onGetAllGift(list({{4001, 1}, {5003, 1}}, -3).get());  // a negative count is none
    EXPECT_TRUE(ids().empty());
    EXPECT_EQ(heard.lists, lists + 1);
}

TEST_F(Gifts, AClaimShowsItsGains) {
    prepare(RolePreset::Fresh);  // the list that follows each claim is answered
    gifts()->open();
    roleMger* role = roleMger::getInstance();
    const auto reply = [&](int coins, int diamonds, std::initializer_list<std::array<int, 3>> given) {
        server::Reply r;
        r.putInt(coins);
        r.putInt(diamonds);
        r.putInt(static_cast<int>(given.size()));
        for (const auto& g : given)
            r.record([&] {
                for (int v : g) r.putInt(v);
            });
        gifts()->onGetGift(replyStream(r, 3007).get());
    };
    role->setAtrr(kAttrCoins, 1000);
    role->setAtrr(kAttrDiamonds, 100);
    reply(2500, 100, {{3000101, 2, 4}, {9101101, 1, 4}});
    auto tips = floatingTips();
    ASSERT_EQ(tips.size(), 4u);
    EXPECT_NE(tips[0].find(">1000<"), std::string::npos);  // 1500 cut to thousands
    EXPECT_NE(tips[1].find(">0<"), std::string::npos);     // no diamonds still shows
    EXPECT_NE(tips[2].find("00ff00"), std::string::npos);  // a gem
    EXPECT_NE(tips[3].find("d460d8"), std::string::npos);  // equipment takes its quality's colour
    EXPECT_NE(tips[3].find("Worn Blade"), std::string::npos);
    DisplayTipsUi::getInstance()->closeStr();

    reply(3499, 100, {});  // 999 more coins: no coin tip
    tips = floatingTips();
    ASSERT_EQ(tips.size(), 1u);
    DisplayTipsUi::getInstance()->closeStr();
    reply(999, 100, {});  // 2500 fewer
    tips = floatingTips();
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_NE(tips[0].find(">-2000<"), std::string::npos);
    EXPECT_EQ(role->getAtrr(kAttrCoins), 999);

    // A refusal or a failed claim changes nothing, and the list is asked for all the same.
    watch({3001, 3007});
    server::Reply refused;
    refused.fail(33, "You have already claimed that gift.");
    gifts()->sendGetGift(4001);
    gifts()->onGetGift(replyStream(refused, 3007).get());
    EXPECT_FALSE(gifts()->isBusy());
    gifts()->onGetGift(nullptr);
    EXPECT_EQ(role->getAtrr(kAttrCoins), 999);
    EXPECT_EQ(toast(), "You have already claimed that gift.");
    ASSERT_TRUE(handled(3001, 5));  // three claims, a refusal and a failure
    ASSERT_TRUE(handled(3007, 1));  // the real claim's own reply
    drain();
}

TEST_F(Gifts, ClosedTheManagerHearsNothing) {
    gifts()->open();
    gifts()->close();
    gifts()->close();
    NetClient::getInstance()->insert(3001, list({{4001, 1}}).get());
    NetClient::getInstance()->update();
    EXPECT_EQ(heard.lists, 0);
    EXPECT_FALSE(NetClient::getInstance()->hasHandlers(3007));
}

}  // namespace
