// The activity manager: the list and the claims against the stand-in server, the list's records read one by one
// whatever its count says, the claim reply by festival id, and a world entry that forgets the previous role.
#include "EventsFixture.h"
#include "server/shop/EventsArea.h"
#include "shop/events/EventWire.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using server::items::RolePreset;
using shop_test::replyStream;

// Records what the manager's signals said. The maps keep the last word per type, so a later signal
// overwrites an earlier one, while the vectors append and so also prove order and number. Reading
// a map with [] inserts false for a type that was never signalled, so an EXPECT_FALSE on it also
// passes when no signal came; use count() to tell the two apart.
struct Heard : Trackable {
    void onIcon(int type, bool shown) { icons[type] = shown; }
    void onDot(int type, bool shown) { dots[type] = shown; }
    void onTime(int type, const std::string& end) { times[type] = end; }
    void onIcons() { ++rebuilds; }
    void onPay() { ++payRedraws; }
    void onClaim(int id) { claims.push_back(id); }
    void onDaily(int gift, int state) { daily.emplace_back(gift, state); }
    std::map<int, bool> icons;
    std::map<int, bool> dots;
    std::map<int, std::string> times;
    int rebuilds = 0;
    int payRedraws = 0;
    std::vector<int> claims;
    std::vector<std::pair<int, int>> daily;
};

// Connects the recorder before a test enters the world, so signals sent during init() and
// loadData() are counted too. The recorder is a member, and GoogleTest builds a new fixture for
// each test, so its counts start from zero every time.
class Activities : public shop_test::EventsFixture {
protected:
    void SetUp() override {
        EventsFixture::SetUp();
        ActivityNews& news = hd()->news;
        news.iconShown.connect(&heard, &Heard::onIcon);
        news.dotShown.connect(&heard, &Heard::onDot);
        news.timeRead.connect(&heard, &Heard::onTime);
        news.iconsChanged.connect(&heard, &Heard::onIcons);
        news.payStatesRead.connect(&heard, &Heard::onPay);
        news.firstThreeClaimed.connect(&heard, &Heard::onClaim);
        news.runePackClaimed.connect(&heard, &Heard::onClaim);
        news.consecutiveClaimed.connect(&heard, &Heard::onClaim);
        news.dailyPayClaimed.connect(&heard, &Heard::onDaily);
    }
    static HuoDongMgr* hd() { return HuoDongMgr::getInstance(); }
    // Tests that index the reward rows call this first: the row tables are expected at full size
    // once loadData() has run, and the replies then fill in their states.
    void startWorld() {
        hd()->init();
        hd()->loadData();
    }
    Heard heard;
};

// One record of the activity list: festival id, kind, then what the kind carries.
void activity(server::Reply& r, int festival, int kind, std::initializer_list<int> ints = {}, int state = -1) {
    // The field order is the wire order: an int id, a short kind, the ints, then a short state. A
    // negative state writes nothing, which lets a record end early, as the fish wheel's does right
    // after its kind; state 0 is still written.
    r.record([&] {
        r.putInt(festival);
        r.putShort(static_cast<std::int16_t>(kind));
        for (int v : ints) r.putInt(v);
        if (state >= 0) r.putShort(static_cast<std::int16_t>(state));
    });
}
// A time record carries the kind and no festival id, so an end time belongs to a whole kind of
// activity and not to one reward of it.
void endTime(server::Reply& r, int kind, const std::string& end) {
    r.record([&] {
        r.putShort(static_cast<std::int16_t>(kind));
        r.putString(end);
    });
}

TEST_F(Activities, AFreshRoleFindsEveryEventRunning) {
    enter(RolePreset::Fresh);
    startWorld();
    ASSERT_EQ(hd()->continuePayRows.size(), 7u);
    ASSERT_EQ(hd()->firstThreeRows.size(), 6u);
    ASSERT_EQ(hd()->newServerRows.size(), 5u);
    EXPECT_EQ(hd()->firstThreeRows[1].item1, 9101103);  // one row for every profession
    EXPECT_EQ(hd()->newServerRows[1].item4, 9100004);   // the rune packs are taken as they stand
    // Until a list arrives, both getters answer 2, the value that a claimed first-recharge gift
    // also has. The list then brings the real values, 0 and 1 for this role.
    EXPECT_EQ(hd()->HasFirstPay(), 2);
    EXPECT_EQ(hd()->Has7Days(), 2);

    HuoDongMgr::sendHDList();
    ASSERT_TRUE(handled(3012, 1));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(hd()->firstThreeRows[static_cast<std::size_t>(i)].state, 0);
        // Row i answers to festival id 10001 + i, so the claim of 10001 at the end of this test is
        // about row 0, whose state is still 0.
        EXPECT_EQ(hd()->firstThreeRows[static_cast<std::size_t>(i)].serverId, 10001 + i);
    }
    const int packsLeft[] = {3, 1, 1, 5, 10};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(hd()->newServerRows[i].count, packsLeft[i]);
        EXPECT_EQ(hd()->newServerRows[i].state, 1);
    }
    EXPECT_EQ(hd()->HasFirstPay(), 0);
    EXPECT_EQ(hd()->Has7Days(), 1);
    EXPECT_FALSE(hd()->getSanBei());  // no triple bonus used yet
    EXPECT_EQ(hd()->getGirlStatex(), 2);
    EXPECT_EQ(hd()->girlState, 2);
    EXPECT_EQ(hd()->fishWheelListed, 1);
    EXPECT_EQ(hd()->pavilionListed, 1);
    EXPECT_EQ(hd()->dailyPayStates, (std::array<int, 2>{0, 0}));

    std::set<int> shown;
    // A type whose last signal hid its icon has an entry in the map as well, so the flag has to be
    // tested and not just the key.
    for (auto [type, on] : heard.icons)
        if (on) shown.insert(type);
    EXPECT_EQ(shown, (std::set<int>{kActFirstThreeDays, kActRuneCatching, kActConsecutivePay, kActFirstPay,
                                    kActSevenDays, kActFishWheel, kActPavilion}));
    EXPECT_EQ(hd()->getHDTime(kActFirstThreeDays), "2026-05-04 11:59:59");
    EXPECT_EQ(hd()->getHDTime(kActSevenDays), "2026-05-08 11:59:59");
    EXPECT_EQ(hd()->getHDTime(kActRuneCatching), "2026-05-03 23:59:59");
    EXPECT_EQ(hd()->getHDTime(kActFortuneWheel), "");
    EXPECT_EQ(heard.times[kActGirl], "2026-05-03 23:59:59");
    // However many records the list holds, it causes one rebuild and one redraw of the recharge
    // states. The recorder was already listening during the world entry, so this also shows that
    // the entry itself caused none.
    EXPECT_EQ(heard.rebuilds, 1);
    EXPECT_EQ(heard.payRedraws, 1);

    // Nothing is claimable yet; the mining dot (no digs today) and the hostess's dot (her recharge offer, while no
    // triple bonus is used) are on.
    EXPECT_FALSE(heard.dots[kActFirstThreeDays]);
    EXPECT_FALSE(heard.dots[kActFirstPay]);
    EXPECT_TRUE(heard.dots[kActMining]);
    EXPECT_TRUE(heard.dots[kActGirl]);
    EXPECT_FALSE(heard.dots[kActCumulativePay]);
    EXPECT_TRUE(hd()->activityBadge);
    EXPECT_TRUE(hd()->isHuoDongTishi());

    // A claim the server does not grant changes nothing here.
    hd()->sendGetGift(10001);
    // The second argument is the running number of replies to that message within the test, not a
    // number per call. Adding a request earlier in a test therefore shifts the numbers of the
    // later waits for the same message.
    ASSERT_TRUE(handled(3014, 1));
    EXPECT_EQ(toast(), "There is nothing to claim there.");
    EXPECT_EQ(hd()->firstThreeRows[0].state, 0);
}

TEST_F(Activities, AVeteranClaimsItsRewards) {
    enter(RolePreset::Veteran, 2);
    startWorld();
    EXPECT_EQ(hd()->continuePayRows[2].item1, 9102105);
    HuoDongMgr::sendHDList();
    ASSERT_TRUE(handled(3012, 1));
    std::vector<int> firstThree, consecutive;
    for (const auto& row : hd()->firstThreeRows) firstThree.push_back(row.state);
    for (const auto& row : hd()->continuePayRows) consecutive.push_back(row.state);
    // In these lists 0 is not earned, 1 is claimable and 2 is claimed. Consecutive rewards have
    // ids from 30001, so 30002 is index 1: claiming it below turns {2, 1, 1, ...} into {2, 2, 1,
    // ...}.
    EXPECT_EQ(firstThree, (std::vector<int>{2, 2, 1, 1, 1, 1}));
    EXPECT_EQ(consecutive, (std::vector<int>{2, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(hd()->HasFirstPay(), 1);
    EXPECT_EQ(hd()->dailyPayStates, (std::array<int, 2>{1, 1}));
    for (int dot : {kActFirstThreeDays, kActConsecutivePay, kActFirstPay, kActDailyPay}) EXPECT_TRUE(heard.dots[dot]);
    EXPECT_TRUE(hd()->activityBadge);

    const int essence = serverItemCount(1100008);
    hd()->sendGetGift(30002);
    ASSERT_TRUE(handled(3014, 1));
    EXPECT_EQ(hd()->continuePayRows[1].state, 2);
    EXPECT_EQ(heard.claims, (std::vector<int>{30002}));
    // The first claim adds 8 to the server's stock. The second is refused with a toast and must
    // leave the row at 2.
    EXPECT_EQ(serverItemCount(1100008), essence + 8);
    hd()->sendGetGift(30002);
    ASSERT_TRUE(handled(3014, 2));
    EXPECT_EQ(toast(), "You have already claimed that reward.");
    EXPECT_EQ(hd()->continuePayRows[1].state, 2);
    clearToasts();

    hd()->sendGetGift(40001);
    ASSERT_TRUE(handled(3014, 3));
    EXPECT_EQ(hd()->HasFirstPay(), 2);
    // The same balance is checked on both sides: the client's copy, and the role that the server
    // keeps.
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrCoins), 8000000 + 50000);
    EXPECT_EQ(serverRole().coins, 8000000 + 50000);
    EXPECT_EQ(serverItemCount(9102105), 1);  // the profession's own weapon
    ASSERT_FALSE(floatingTips().empty());
    EXPECT_NE(floatingTips().back().find("Your first recharge gift has been claimed!"), std::string::npos);

    hd()->sendGetGift(100001);
    ASSERT_TRUE(handled(3014, 4));
    EXPECT_EQ(hd()->dailyPayStates, (std::array<int, 2>{2, 1}));
    // The signal carries the gift's number counted from 1, while the state array counts from 0: id
    // 100001 is gift 1 and index 0.
    EXPECT_EQ(heard.daily, (std::vector<std::pair<int, int>>{{1, 2}}));

    // Empties the recorded platform calls, so that the one call counted below can come only from
    // the purchase that follows.
    platform.take();
    // Packs bought with diamonds go out as message 3015, apart from the free claims on 3014. Pack
    // 20002 is index 1 and had one left, so the purchase brings its count to 0 and its state to 2,
    // and the balance to 50000 - 60 = 49940.
    hd()->sendGetGift2(20002);  // 60 diamonds
    ASSERT_TRUE(handled(3015, 1));
    EXPECT_EQ(hd()->newServerRows[1].count, 0);
    EXPECT_EQ(hd()->newServerRows[1].state, 2);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 50000 - 60);
    EXPECT_EQ(serverItemCount(9080004), 1);
    const auto calls = platformCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("\"item\":\"20\""), std::string::npos);
    EXPECT_NE(calls[0].find("\"priceInVirtualCurrency\":60"), std::string::npos);
    hd()->sendGetGift2(20002);
    ASSERT_TRUE(handled(3015, 2));
    EXPECT_EQ(toast(), "That pack is sold out.");
    clearToasts();

    // The next list tells the same.
    HuoDongMgr::sendHDList();
    ASSERT_TRUE(handled(3012, 2));
    EXPECT_EQ(hd()->continuePayRows[1].state, 2);
    EXPECT_EQ(hd()->HasFirstPay(), 2);
    EXPECT_EQ(hd()->dailyPayStates, (std::array<int, 2>{2, 1}));
    EXPECT_EQ(hd()->newServerRows[1].count, 0);
}

TEST_F(Activities, TheListIsReadRecordByRecord) {
    startWorld();
    // A count far beyond the records: they are read, and reading stops where the reply does.
    server::Reply huge;
    huge.putInt(1000000);
    activity(huge, 0, events::kKindUnused, {0x7fff, 12});        // bytes of a kind without fields are skipped
    // Ids become indexes by subtracting the id of the first row: 10000 - 10001 = -1 falls before
    // the table, while 10003 on the next line gives index 2. The bad ids stand among good ones to
    // show that a rejected record does not end the reading.
    activity(huge, 10000, events::kKindFirstThreeDays, {0}, 1);  // no such row
    activity(huge, 10003, events::kKindFirstThreeDays, {0}, 1);
    // Girl rewards start at 80001, so this id would be index 10 of an array of ten, one past its
    // end.
    activity(huge, 80011, events::kKindGirlReward, {0}, 1);  // no such girl reward
    activity(huge, 20000, events::kKindRunePack, {4}, 1);    // no such pack
    activity(huge, 40001, events::kKindFirstPay, {0}, 2);
    hd()->onHDList(replyStream(huge, 3012).get());
    EXPECT_EQ(hd()->firstThreeRows[2].state, 1);
    EXPECT_EQ(hd()->firstThreeRows[0].state, 0);
    EXPECT_EQ(hd()->girlStates, (std::array<int, 10>{}));
    EXPECT_EQ(hd()->newServerRows[0].count, 0);
    EXPECT_EQ(hd()->HasFirstPay(), 2);
    // Asks count() and not [], because the point is that no icon signal came at all for this type;
    // [] would insert an entry and hide the difference.
    EXPECT_FALSE(heard.icons.count(kActFirstPay));  // its gift claimed: no icon
    EXPECT_TRUE(heard.icons[kActFirstThreeDays]);
    EXPECT_TRUE(heard.dots[kActFirstThreeDays]);

    // The time records follow the activity records, as many; kinds without an activity type are dropped.
    server::Reply timed;
    timed.putInt(3);
    activity(timed, 30002, events::kKindConsecutivePay, {0}, 1);
    activity(timed, 100001, events::kKindDailyPay, {0}, 1);
    activity(timed, 120001, events::kKindFishWheel);
    endTime(timed, events::kKindConsecutivePay, "2026-05-10 23:59:59");
    endTime(timed, events::kKindDailyPay, "2026-05-11 23:59:59");
    endTime(timed, events::kKindFishWheel, "2026-05-12 23:59:59");
    hd()->onHDList(replyStream(timed, 3012).get());
    EXPECT_EQ(hd()->continuePayRows[1].state, 1);
    EXPECT_EQ(hd()->dailyPayStates[0], 1);
    EXPECT_EQ(hd()->getHDTime(kActConsecutivePay), "2026-05-10 23:59:59");
    EXPECT_EQ(hd()->getHDTime(kActFishWheel), "2026-05-12 23:59:59");
    // Three end times were sent and two are kept. The daily recharge's is the one dropped,
    // although its activity record was read and set its state.
    EXPECT_EQ(hd()->activityTimes.size(), 2u);

    // No records, a negative count, a refusal and an unreadable reply: the centre and the dots still refresh.
    server::Reply none, negative, refused;
    none.putInt(0);
    endTime(none, events::kKindFirstPay, "2030-01-01 00:00:00");  // not read: no time records without activities
    negative.putInt(-5);
    refused.fail(7, "The events are resting.");
    const int rebuilds = heard.rebuilds;
    // With the recorder cleared, a dot seen below must have been signalled by one of the four
    // replies. It is the dot of reward 30002, left claimable by the previous list, which none of
    // these replies takes away.
    heard.dots.clear();
    hd()->onHDList(replyStream(none, 3012).get());
    hd()->onHDList(replyStream(negative, 3012).get());
    hd()->onHDList(replyStream(refused, 3012).get());
    hd()->onHDList(nullptr);
    EXPECT_EQ(toast(), "The events are resting.");
    EXPECT_EQ(heard.rebuilds, rebuilds + 4);
    // Compares with the rebuild count on purpose: each list reply so far has raised both counters
    // by one, so they stay equal.
    EXPECT_EQ(heard.payRedraws, rebuilds + 4);
    EXPECT_TRUE(heard.dots[kActConsecutivePay]);
    EXPECT_EQ(hd()->getHDTime(kActFirstPay), "");
}

TEST_F(Activities, AClaimReplyActsByItsFestivalId) {
    startWorld();
    roleMger* role = roleMger::getInstance();
    // Builds a claim reply. The coins and diamonds are the new balances, not the amounts gained,
    // and the festival id decides what else changes. The third number is read as prestige for the
    // rune packs below.
    const auto reply = [&](int coins, int diamonds, int festival, int third = 0) {
        server::Reply r;
        r.putInt(coins);
        r.putInt(diamonds);
        r.putInt(festival);
        r.putInt(third);
        hd()->onGetGift(replyStream(r, 3014).get());
    };
    // The tips show the difference between the new balance and the one held before, so a known
    // start is needed: 900 - 500 gives "Diamonds *400", and the second reply with 900 gives
    // "Diamonds *0".
    role->setAtrr(kAttrDiamonds, 500);

    hd()->firstPayState = 1;
    reply(10, 500, 40000);  // a consecutive-recharge id without a row, not the first-pay gift
    EXPECT_EQ(hd()->HasFirstPay(), 1);
    // The balances are taken over even though the festival id matches no row.
    EXPECT_EQ(role->getAtrr(kAttrCoins), 10);
    reply(10, 500, 40001);
    EXPECT_EQ(hd()->HasFirstPay(), 2);

    reply(10, 900, 80001);
    reply(10, 900, 80009);
    const auto tips = floatingTips();
    ASSERT_GE(tips.size(), 2u);
    EXPECT_NE(tips[tips.size() - 2].find("Diamonds *400"), std::string::npos);
    EXPECT_NE(tips.back().find("Diamonds *0"), std::string::npos);
    EXPECT_EQ(hd()->girlStates[0], 2);
    EXPECT_EQ(hd()->girlStates[8], 2);
    EXPECT_EQ(role->getAtrr(kAttrDiamonds), 900);

    reply(10, 900, 90003);
    // Id 90003 marks index 2, and here 1 means that the triple bonus is used, not that something
    // can be claimed.
    EXPECT_EQ(hd()->sanBeiStates, (std::array<int, 5>{0, 0, 1, 0, 0}));
    EXPECT_EQ(hd()->getGirlStatex(), 0);
    reply(10, 900, 100002);
    EXPECT_EQ(hd()->dailyPayStates, (std::array<int, 2>{0, 2}));
    EXPECT_EQ(heard.daily, (std::vector<std::pair<int, int>>{{2, 2}}));
    reply(10, 900, 100003);  // no such gift
    EXPECT_EQ(heard.daily.size(), 1u);

    // Rune packs: a spend is reported, an unchanged balance is not.
    platform.take();
    reply(10, 900, 20003, 77);
    // No list was read in this test, so the count starts at 0 and the claim takes one away.
    EXPECT_EQ(hd()->newServerRows[2].count, -1);
    EXPECT_EQ(hd()->newServerRows[2].state, 2);
    EXPECT_EQ(role->getAtrr(kAttrPrestige), 77);
    EXPECT_TRUE(platformCalls().empty());
    reply(10, 870, 20001, 77);
    EXPECT_EQ(hd()->newServerRows[0].state, 0);  // only packs 2 and 3 are claimed at once
    const auto calls = platformCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The reported price is the drop in the balance, 900 - 870 = 30; the reply itself carries no
    // price.
    EXPECT_NE(calls[0].find("\"priceInVirtualCurrency\":30"), std::string::npos);
    // Just the two rune packs are heard here. The first-recharge, girl, triple-bonus and daily
    // ids, and the id without a row, add nothing to this list.
    EXPECT_EQ(heard.claims, (std::vector<int>{20003, 20001}));

    // A refusal changes nothing but the dots are recomputed from what is there.
    hd()->firstThreeRows[0].state = 1;
    heard.dots.clear();
    server::Reply refused;
    refused.fail(22, "You have already claimed that reward.");
    hd()->onGetGift(replyStream(refused, 3014).get());
    hd()->onGetGift(nullptr);
    EXPECT_EQ(toast(), "You have already claimed that reward.");
    EXPECT_EQ(role->getAtrr(kAttrDiamonds), 870);
    EXPECT_TRUE(heard.dots[kActFirstThreeDays]);
    EXPECT_EQ(hd()->firstThreeRows[0].state, 1);
}

TEST_F(Activities, AWorldEntryForgetsThePreviousRoleAndListensOnce) {
    HuoDongMgr* m = hd();
    m->init();
    m->girlStates[0] = 1;
    m->girlState = 2;
    m->sanBeiStates[1] = 1;
    m->dailyPayStates[0] = 1;
    m->fishWheelListed = 1;
    m->pavilionListed = 1;
    m->hdcb.score = 40;
    m->caip.winner = "Mirela";
    m->activityTimes[kActGirl] = "2026-05-03 23:59:59";
    m->girlShown = 1;
    m->sevenDayFlag = 1;
    // The fields above were filled by hand to stand for the previous role, so every one that is
    // expected empty below was cleared by this second call.
    m->init();  // the next role's world entry
    EXPECT_EQ(m->girlStates, (std::array<int, 10>{}));
    EXPECT_EQ(m->girlState, 0);
    EXPECT_FALSE(m->getSanBei());
    EXPECT_EQ(m->dailyPayStates, (std::array<int, 2>{}));
    EXPECT_EQ(m->fishWheelListed + m->pavilionListed, 0);
    EXPECT_EQ(m->hdcb.score, 0);
    EXPECT_EQ(m->caip.winner, "");
    EXPECT_TRUE(m->activityTimes.empty());
    EXPECT_EQ(m->girlShown, 1);  // the summary set it before the world opened
    EXPECT_EQ(m->Has7Days(), 2);
    EXPECT_EQ(m->HasFirstPay(), 2);

    server::Reply none;
    none.putInt(0);
    // The reply goes through the client's queue instead of straight to onHDList(), because the
    // handlers registered by init() are under test. Had two calls of init() left two handlers, one
    // reply would count two rebuilds.
    NetClient::getInstance()->insert(3012, replyStream(none, 3012).get());
    NetClient::getInstance()->update();
    EXPECT_EQ(heard.rebuilds, 1);
    m->shutdown();
    // A second shutdown must do no harm. The reply queued afterwards finds no handler, so the
    // rebuild count stays at 1.
    m->shutdown();
    NetClient::getInstance()->insert(3012, replyStream(none, 3012).get());
    NetClient::getInstance()->update();
    EXPECT_EQ(heard.rebuilds, 1);
    EXPECT_FALSE(NetClient::getInstance()->hasHandlers(3014));
}

TEST_F(Activities, RechargesEarnTheirRewards) {
    enter(RolePreset::Fresh);
    startWorld();
    // Writes the recharge straight into the server's database, the role's total and the dated
    // record in one transaction. The client hears nothing of it until it asks for the next list.
    const auto recharge = [this](int amount, int pack) {
        stand->transact([&](server::Database& db) {
            auto role = server::items::requireRole(db, items_test::kPlayer);
            role.payTotal += amount;
            server::items::saveRole(db, role);
            server::shop::recordRecharge(db, items_test::kPlayer, stand->clock().now(), amount, pack);
        });
    };
    const auto states = [this](int replies) {
        HuoDongMgr::sendHDList();
        // ASSERT_TRUE cannot be used here, since it returns without a value and this lambda
        // returns a vector.
        EXPECT_TRUE(handled(3012, replies));
        std::vector<int> out;
        for (const auto& row : hd()->continuePayRows) out.push_back(row.state);
        out.resize(3);
        return out;
    };
    recharge(100, 1);
    EXPECT_EQ(states(1), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(hd()->HasFirstPay(), 1);
    EXPECT_EQ(hd()->dailyPayStates, (std::array<int, 2>{1, 0}));
    EXPECT_EQ(hd()->sanBeiStates, (std::array<int, 5>{1, 0, 0, 0, 0}));  // pack 1's triple bonus is used

    stand->clock().advance(24 * 3600);
    logIn();
    recharge(400, 0);
    // The second day in a row earns the second reward. The 400 also reaches both daily gifts,
    // where the 100 of the day before reached the first alone.
    EXPECT_EQ(states(2), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(hd()->dailyPayStates, (std::array<int, 2>{1, 1}));

    // A day without a recharge breaks the run; what was earned stays earned.
    stand->clock().advance(2 * 24 * 3600);
    logIn();
    EXPECT_EQ(states(3), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(hd()->dailyPayStates, (std::array<int, 2>{0, 0}));
    recharge(50, 0);
    recharge(50, 0);
    // Recharging again after the gap does not earn the third reward, so claiming 30003, index 2,
    // is refused.
    EXPECT_EQ(states(4), (std::vector<int>{1, 1, 0}));
    hd()->sendGetGift(30003);
    ASSERT_TRUE(handled(3014, 1));
    EXPECT_EQ(toast(), "There is nothing to claim there.");
}

TEST_F(Activities, TheGirlHandsOutOneRewardADay) {
    enter(RolePreset::Fresh);
    startWorld();
    HuoDongMgr::sendHDList();
    ASSERT_TRUE(handled(3012, 1));
    EXPECT_EQ(hd()->girlStates, (std::array<int, 10>{}));  // not taken: not listed
    hd()->sendGetGift(80001);
    ASSERT_TRUE(handled(3014, 1));
    EXPECT_EQ(toast(), "There is nothing to claim there.");
    clearToasts();

    stand->transact([](server::Database& db) {
        auto role = server::items::requireRole(db, items_test::kPlayer);
        role.girlState = 1;
        server::items::saveRole(db, role);
    });
    HuoDongMgr::sendHDList();
    ASSERT_TRUE(handled(3012, 2));
    EXPECT_EQ(hd()->girlStates, (std::array<int, 10>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(hd()->activityBadge);
    // Taken before the claim, so that the 400 diamonds can be checked as a gain on the server and
    // as the new balance in the client.
    const int diamonds = serverRole().diamonds;
    hd()->sendGetGift(80001);
    ASSERT_TRUE(handled(3014, 2));
    EXPECT_EQ(serverRole().diamonds, diamonds + 400);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), diamonds + 400);
    EXPECT_EQ(hd()->girlStates[0], 2);
    hd()->sendGetGift(80002);  // tomorrow's
    ASSERT_TRUE(handled(3014, 3));
    EXPECT_EQ(toast(), "There is nothing to claim there.");

    stand->clock().advance(24 * 3600);
    logIn();
    HuoDongMgr::sendHDList();
    ASSERT_TRUE(handled(3012, 3));
    // A new day opens the next reward and keeps the first as claimed: {1, 0, ...} became {2, 0,
    // ...} with the claim and is {2, 1, ...} now.
    EXPECT_EQ(hd()->girlStates, (std::array<int, 10>{2, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
