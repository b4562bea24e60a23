// Paying on the desktop: what a pack credits, the stand-in payment service that confirms or cancels and credits the
// local server for the role the game reported, and the server's payment route, which credits only a player with a
// live session, from its own price list, once an order.
#include "EventsFixture.h"
#include "desktop/Payments.h"
#include "foundation/PlatformCallbacks.h"
#include "net/Wire.h"
#include "server/shell/Accounts.h"
#include "server/shop/Payments.h"
#include "shell/ClientUpdata.h"
#include "shell/ShellHooks.h"
#include "support/Warnings.h"

#include "engine/platform/Handlers.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using server::items::RolePreset;

constexpr const char* kPayer = "payer-01";
constexpr int kServer = 1;

TEST(PackCredit, DiamondsBonusesAndTheMonthlyCard) {
    shop::PriceList list;
    shop::readPriceList(shop::kStandardPriceList, list);
    struct Case {
        int pack;
        bool card, promised;
        int diamonds, recharged, days;
    };
    // Recharged leaves the bonus out. Pack 2 holds 300: with the promise it gives 300 + 2 * 300 =
    // 900 diamonds, without it 300 + 15 = 315, yet 300 recharged both times. Packs 6 and -1 lie
    // outside the price list and earn nothing even with the promise open.
    const Case cases[] = {
        {2, false, true, 900, 300, 0},   // the first-recharge promise: twice the diamonds on top
        {2, false, false, 315, 300, 0},  // the pack's own bonus
        {1, false, false, 60, 60, 0},    // none
        {0, true, true, 0, 300, 30},     // the card: days, and its diamonds count as recharged
        {0, false, false, 300, 300, 0},  // pack 0 sold as diamonds
        {6, false, true, 0, 0, 0},      {-1, false, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const server::shop::Credit credit = server::shop::creditFor(list, c.pack, c.card, c.promised);
        EXPECT_EQ(credit.diamonds, c.diamonds) << c.pack;
        EXPECT_EQ(credit.recharged, c.recharged) << c.pack;
        EXPECT_EQ(credit.cardDays, c.days) << c.pack;
    }
}

TEST(PaymentReports, ThePayerAndWhereItPlays) {
    const desktop::Payer payer = desktop::payerOfReport(
        R"({"_id":1,"roleId":"payer-01","roleName":"Aldric","zoneId":"2","Client_ip":"127.0.0.1:4100"})");
    EXPECT_EQ(payer.account, "payer-01");
    EXPECT_EQ(payer.serverId, 2);
    EXPECT_EQ(payer.address, "127.0.0.1:4100");
    // A report that cannot be parsed yields an empty account, and a zone that is not a number
    // reads as server 0.
    EXPECT_EQ(desktop::payerOfReport("{\"roleId\":").account, "");  // broken
    EXPECT_EQ(desktop::payerOfReport(R"({"roleId":"a","zoneId":"x"})").serverId, 0);

    for (const char* local : {"127.0.0.1:4100", "localhost:80", "[::1]:4100", "http://127.0.0.1:9/x"})
        EXPECT_TRUE(desktop::isLoopbackAddress(local)) << local;
    // The whole host has to match: 127.0.0.1.example.org only begins like a loopback address. An
    // empty address is not local either.
    for (const char* away : {"10.0.0.2:4100", "127.0.0.1.example.org:80", "example.org", ""})
        EXPECT_FALSE(desktop::isLoopbackAddress(away)) << away;
}

// What a request to the payment route got back.
struct Answer {
    // Stays -1 when no response came or its body could not be read, which keeps that apart from
    // the 0 of a success.
    int result = -1;
    std::string error;
    std::vector<int> values;  // credited, diamonds now, VIP, card days
};

// Runs the payment service and the server's payment route against one local server. A test first
// ties the role to a platform account with enterAsPayer; then it either installs the service,
// reports the role and pays, or sends its own signed request with ask.
class Payments : public shop_test::EventsFixture {
protected:
    void SetUp() override {
        EventsFixture::SetUp();
        handlers = std::make_shared<engine::platform::Handlers>();
    }
    void TearDown() override {
        // The service goes first: it was installed on these handlers, and its credited callback
        // points back into this fixture.
        service.reset();
        handlers.reset();
        EventsFixture::TearDown();
    }
    static HuoDongMgr* hd() { return HuoDongMgr::getInstance(); }

    // The prepared role's player belongs to a platform account of that name, on server 1.
    void enterAsPayer(RolePreset preset, std::int64_t uid = items_test::kPlayer, const char* name = kPayer) {
        // Just the default player gets a prepared, logged-in role. Another uid receives only the
        // rows below: an account on the server, but neither role nor session.
        if (uid == items_test::kPlayer) enter(preset);
        stand->transact([&](server::Database& db) {
            // Two links lead from the reported name to the role: platform_accounts turns the name
            // into an account id, and players turns that id and the server into a uid.
            const std::int64_t account = server::shell::newAccount(db, 0);
            db.prepare("INSERT INTO platform_accounts (name, account, password) VALUES (?, ?, 'x')")
                .bind(1, name)
                .bind(2, account)
                .run();
            db.prepare("INSERT INTO players (uid, account, server, created, last_seen) VALUES (?, ?, ?, 0, 0)")
                .bind(1, uid)
                .bind(2, account)
                .bind(3, kServer)
                .run();
        });
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(stand->port()); }
    // Joins the JSON by hand, so account and at must hold nothing that needs escaping. An empty at
    // means the local server's own address.
    std::string report(const std::string& account = kPayer, int zone = kServer, const std::string& at = {}) const {
        return R"({"_id":1,"roleId":")" + account + R"(","zoneId":")" + std::to_string(zone) + R"(","Client_ip":")" +
               (at.empty() ? address() : at) + R"("})";
    }
    void install(desktop::PaymentAnswer answer = desktop::PaymentAnswer::Confirm) {
        desktop::PaymentSettings settings;
        settings.keys = items_test::kKeys;
        settings.answer = answer;
        settings.credited = [this] { ++credits; };
        settings.serverId = [] { return kServer; };
        service = desktop::installPaymentService(*handlers, std::move(settings));
    }
    // Frames until the service has delivered `count` credits, or a short while has passed.
    bool credited(int count) {
        // The count is the total since the test began, so a second payment waits for 2. With 300
        // sleeps of 5 ms the loop runs for at least 1.5 seconds before it gives up.
        for (int i = 0; i < 300 && credits < count; ++i) {
            GameFixture::frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return credits >= count;
    }
    int paymentRequests() const {
        int n = 0;
        for (const auto& logged : stand->requestsAfter(0)) n += logged.command == server::shop::kPaymentCommand;
        return n;
    }
    // A signed request to the payment route, as the platform side writes it.
    Answer ask(const std::vector<std::pair<const char*, std::string>>& fields, const std::string& key = {}) {
        // The query must be complete before it is signed below. Values are URL-encoded so that a
        // quote, space or semicolon in an order id reaches the server as part of that field.
        std::string query = "MsgId=1&Sid=&Uid=0";
        for (const auto& [name, value] : fields) query += "&" + std::string(name) + "=" + wire::urlEncode(value);
        query += "&ActionID=" + std::to_string(server::shop::kPaymentCommand);
        const std::string target = std::string(wire::kServicePath) + "?" + std::string(wire::kQueryParameter) + "=" +
                                   wire::signedParameter(query, key.empty() ? items_test::kKeys.sign : key);
        httplib::Client client("127.0.0.1", stand->port());
        const auto response = client.Get(target);
        Answer answer;
        if (!response) return answer;
        CNetStreamExport reader;
        if (!reader.pushNetStream(response->body.data(), static_cast<int>(response->body.size()))) return answer;
        // The reader only moves forward, so fields the tests do not need must still be read in
        // their order. A length comes before each string.
        answer.result = reader.getInt();
        reader.getInt();
        const char* error = reader.getString(reader.getInt());
        answer.error = error ? error : "";
        reader.getInt();
        reader.getString(reader.getInt());
        if (answer.result == 0)
            for (int i = 0; i < 4; ++i) answer.values.push_back(reader.getInt());
        return answer;
    }
    static std::vector<std::pair<const char*, std::string>> order(int pack, const std::string& id,
                                                                  const std::string& account = kPayer,
                                                                  int server = kServer) {
        return {{"Account", account},
                {"ServerID", std::to_string(server)},
                {"Pack", std::to_string(pack)},
                {"Card", "0"},
                {"Order", id}};
    }

    std::shared_ptr<engine::platform::Handlers> handlers;
    std::shared_ptr<desktop::PaymentService> service;
    int credits = 0;
};

TEST_F(Payments, AConfirmedPackIsCreditedAndTheEventsFollow) {
    enterAsPayer(RolePreset::Fresh);
    hd()->init();
    hd()->loadData();
    install();
    service->roleReported(report());
    // Both purchases are measured against this row: the diamonds grow by 900 and then 315, while
    // payTotal grows by 300 each time.
    const server::items::RoleRow before = serverRole();
    ASSERT_EQ(before.payTotal, 0);

    service->pay(2);
    ASSERT_TRUE(credited(1));
    server::items::RoleRow after = serverRole();
    EXPECT_EQ(after.diamonds, before.diamonds + 900);  // the first-recharge promise kept
    EXPECT_EQ(after.payTotal, 300);
    EXPECT_EQ(after.vip, 2);
    // The client learns of the purchase from a new activity list, so it has to be read before the
    // event states are checked.
    HuoDongMgr::sendHDList();
    ASSERT_TRUE(handled(3012, 1));
    EXPECT_EQ(hd()->HasFirstPay(), 1);
    EXPECT_EQ(hd()->dailyPayStates, (std::array<int, 2>{1, 1}));  // 300 today: both gifts
    EXPECT_EQ(hd()->continuePayRows[0].state, 1);
    EXPECT_EQ(hd()->sanBeiStates, (std::array<int, 5>{0, 1, 0, 0, 0}));  // pack 2's triple bonus is used
    GiftMgr::getInstance()->open();
    GiftMgr::getInstance()->sendGetAllGift();
    ASSERT_TRUE(handled(3001, 1));
    EXPECT_EQ(GiftMgr::getInstance()->getLeiJi().giftId, 5001);
    EXPECT_TRUE(GiftMgr::getInstance()->getLeiJi().claimable);  // 300 of the 200 that stage 5001 needs

    service->pay(2);  // nothing promised any more: the pack's own bonus
    ASSERT_TRUE(credited(2));
    after = serverRole();
    EXPECT_EQ(after.diamonds, before.diamonds + 900 + 315);
    EXPECT_EQ(after.payTotal, 600);
    EXPECT_EQ(after.vip, 3);
}

TEST_F(Payments, TheTripleBonusIsPromisedAndPaidUntilARechargeUsesIt) {
    enterAsPayer(RolePreset::Veteran);  // has recharged, but used no triple bonus
    hd()->init();
    hd()->loadData();
    HuoDongMgr::sendHDList();
    ASSERT_TRUE(handled(3012, 1));
    EXPECT_NE(hd()->HasFirstPay(), 0);
    // Having recharged does not end the promise. While all five states are 0, getSanBei is false
    // and the bonus is still offered.
    EXPECT_EQ(hd()->sanBeiStates, (std::array<int, 5>{}));
    EXPECT_FALSE(hd()->getSanBei());
    EXPECT_EQ(hd()->getGirlStatex(), 2);  // the recharge window promises the bonus
    install();
    service->roleReported(report());
    const server::items::RoleRow before = serverRole();

    service->pay(1);
    ASSERT_TRUE(credited(1));
    EXPECT_EQ(serverRole().diamonds, before.diamonds + 60 + 120);  // the promise kept
    HuoDongMgr::sendHDList();
    ASSERT_TRUE(handled(3012, 2));
    EXPECT_EQ(hd()->sanBeiStates, (std::array<int, 5>{1, 0, 0, 0, 0}));
    EXPECT_TRUE(hd()->getSanBei());  // no promise any more, on any pack
    EXPECT_EQ(hd()->getGirlStatex(), 0);

    // Pack 3 was not bought before, yet using the bonus on pack 1 ended the promise for it too: it
    // gives 680 and its own 50, on top of the 180 already credited.
    service->pay(3);
    ASSERT_TRUE(credited(2));
    EXPECT_EQ(serverRole().diamonds, before.diamonds + 180 + 680 + 50);  // the pack's own bonus
}

TEST_F(Payments, TheMoneyRefreshAsksThreeTimesFifteenSecondsApartInTheWorldOnly) {
    enterAsPayer(RolePreset::Fresh);
    hd()->init();
    hd()->loadData();
    clientUpdata* client = clientUpdata::getInstance();
    // The scene and the hook outlive this test, so both are put back at its end. The checks use
    // EXPECT, which lets the test run on to those lines after a failure.
    const eSceneType scene = client->getCurScene();
    shell_hooks::Hooks& hooks = shell_hooks::hooks();
    const auto sendList = hooks.sendActivityList;
    hooks.sendActivityList = &HuoDongMgr::sendHDList;
    // Drains first, so that requests still under way are counted. The caller's line is passed in
    // because a failure would otherwise point only into this lambda.
    const auto asked = [this](int roles, int lists, int line) {
        drain();
        EXPECT_EQ(requests[1008].load(), roles) << "line " << line;
        EXPECT_EQ(requests[3012].load(), lists) << "line " << line;
    };
    // The refresh is timed by the game's handler of deferred calls.
    const auto pass = [](float secondsToPass) {
        // Thirty updates stand for a second, so 14.5 seconds are 435 of them.
        for (long i = 0; i < std::lround(secondsToPass * 30); ++i) MyHandler::getInstance()->updata(kFrame);
    };
    const int roles = requests[1008], lists = requests[3012];

    client->setCurScene(kSceneLogin);
    platform_callbacks::refreshMoney();
    pass(31);
    asked(roles, lists, __LINE__);

    client->setCurScene(kSceneWorld);
    platform_callbacks::refreshMoney();
    asked(roles + 1, lists + 1, __LINE__);
    // Stops half a second short of the second round; one more second, ending at 15.5, crosses it.
    // The third round is due at 30 and seen at 30.5, and the 30 seconds after that must bring no
    // fourth.
    pass(14.5f);
    asked(roles + 1, lists + 1, __LINE__);
    pass(1);
    asked(roles + 2, lists + 2, __LINE__);
    pass(15);
    asked(roles + 3, lists + 3, __LINE__);
    pass(30);
    asked(roles + 3, lists + 3, __LINE__);

    // Leaving the world ends a refresh under way.
    platform_callbacks::refreshMoney();
    // A new refresh asks at once; the change of scene then has to stop its two remaining rounds.
    asked(roles + 4, lists + 4, __LINE__);
    client->setCurScene(kSceneLogin);
    pass(31);
    asked(roles + 4, lists + 4, __LINE__);
    client->setCurScene(scene);
    hooks.sendActivityList = sendList;
}

TEST_F(Payments, TheMonthlyCardAddsItsDaysAndCountsTowardVip) {
    enterAsPayer(RolePreset::Veteran);
    install();
    service->roleReported(report());
    const server::items::RoleRow before = serverRole();
    // The service sells pack 0 as the monthly card: 30 days and no diamonds, while its 300 still
    // count toward payTotal.
    service->pay(0);
    ASSERT_TRUE(credited(1));
    const server::items::RoleRow after = serverRole();
    EXPECT_EQ(after.monthCardDays, before.monthCardDays + 30);
    EXPECT_EQ(after.diamonds, before.diamonds);
    EXPECT_EQ(after.payTotal, before.payTotal + 300);
    EXPECT_EQ(after.vip, before.vip);  // never lowered by a total that the table puts below it
}

TEST_F(Payments, ACancelledStrayOrUnaddressedPaymentChangesNothing) {
    enterAsPayer(RolePreset::Fresh);
    const server::items::RoleRow before = serverRole();
    install(desktop::PaymentAnswer::Cancel);
    service->roleReported(report());
    service->pay(2);
    // From here the service would confirm, so each payment below must fail for its own reason,
    // beginning with packs outside the price list.
    service->setAnswer(desktop::PaymentAnswer::Confirm);
    service->pay(6);
    service->pay(-1);
    {
        testing_support::ExpectWarning warning("reported no role on server 1");
        service->roleReported(report(kPayer, 2));  // a role of another server
        service->pay(2);
    }
    service->roleReported(report(kPayer, kServer, "192.168.1.20:4100"));  // a server on another machine
    service->pay(2);
    // The payer on the other machine therefore remains, and this payment must be refused for its
    // address again.
    service->roleReported("not a report");  // ignored: the last payer stays
    service->pay(2);
    // A few frames give an unwanted credit the chance to arrive before the zeros are checked. The
    // server's log then shows that not even a request was sent.
    GameFixture::frames(3);
    EXPECT_EQ(credits, 0);
    EXPECT_EQ(paymentRequests(), 0);
    EXPECT_EQ(serverRole().diamonds, before.diamonds);

    service->purchaseReported("{\"code\":\"20\"}");
    EXPECT_EQ(service->purchaseReports(), (std::vector<std::string>{"{\"code\":\"20\"}"}));
}

TEST_F(Payments, TheRouteCreditsOnlyALoggedInPlayerAndEachOrderOnce) {
    enterAsPayer(RolePreset::Fresh);
    enterAsPayer(RolePreset::Fresh, items_test::kOtherPlayer, "other-02");
    const server::items::RoleRow before = serverRole();

    struct Refused {
        std::vector<std::pair<const char*, std::string>> fields;
        int result;
    };
    // The first three are well formed but name a player who cannot be credited. The last four fail
    // on their fields: a pack outside the list, two order ids not of the accepted form, and
    // missing fields.
    const Refused refused[] = {
        {order(2, "order-000000000001", "nobody"), server::shop::kResultNoPayer},
        {order(2, "order-000000000001", kPayer, 2), server::shop::kResultNoPayer},   // not logged in there
        {order(2, "order-000000000001", "other-02"), server::shop::kResultNoPayer},  // no session, no role
        {order(6, "order-000000000001"), server::kResultBadRequest},
        {order(2, "short"), server::kResultBadRequest},
        {order(2, "order'; DROP TABLE roles; --"), server::kResultBadRequest},
        {{{"Account", kPayer}, {"ServerID", "1"}}, server::kResultBadRequest},
    };
    for (const Refused& r : refused) EXPECT_EQ(ask(r.fields).result, r.result) << r.fields.front().second;
    EXPECT_EQ(ask(order(2, "order-000000000001"), "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF").result,
              server::kResultBadSignature);
    EXPECT_EQ(serverRole().diamonds, before.diamonds);

    // The refusals have not used up the first-recharge promise, so this order still earns 900.
    const Answer first = ask(order(2, "order-000000000002"));
    ASSERT_EQ(first.result, 0) << first.error;
    EXPECT_EQ(first.values, (std::vector<int>{900, before.diamonds + 900, 2, 0}));
    // A known order gets its first answer again instead of an error, so a sender that lost the
    // reply can repeat it without a second credit.
    const Answer again = ask(order(2, "order-000000000002"));  // a repeat of the same purchase
    EXPECT_EQ(again.values, first.values);
    EXPECT_EQ(serverRole().diamonds, before.diamonds + 900);

    // The session ends after two idle hours: nobody is there to receive a purchase.
    stand->clock().advance(2 * 3600 + 1);
    // The new order id makes this a test of the session alone, since a known id could be answered
    // from the earlier purchase.
    EXPECT_EQ(ask(order(2, "order-000000000003")).result, server::shop::kResultNoPayer);
    EXPECT_EQ(serverRole().diamonds, before.diamonds + 900);
}

}  // namespace
