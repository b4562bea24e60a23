// The hostess, the treasure pavilion and the lottery: their rules, the manager's replies (crafted and from the
// stand-in server), and the three windows over them, including the boxes and handlers that must not outlive them.
#include "EventsFixture.h"
#include "support/Nodes.h"

#include "server/core/Clock.h"
#include "shop/events/CangBaoGeUi.h"
#include "shop/events/GIRLActiviteUi.h"
#include "shop/events/HuoDongUi.h"
#include "shop/events/SpecialEventRules.h"
#include "shop/events/caipUi.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"

#include <gtest/gtest.h>

namespace {

using server::items::RolePreset;
using shop_test::replyStream;
using testing_support::must;
using testing_support::textOf;

// ---- rules

TEST(PavilionRules, PricesAreTenthsOfTheBasePrice) {
    struct Case {
        int good, discount, price;
    };
    // Good 1 has a base price of 5000, so a discount of 7 makes 5000 * 7 / 10 = 3500. Discounts 0
    // and 10 both mean the full price. The goods run from 1 to 6; 0 and 7 are outside and cost 0.
    for (const Case& c : {Case{1, 7, 3500}, Case{1, 0, 5000}, Case{1, 10, 5000}, Case{2, 8, 160}, Case{2, 0, 200},
                          Case{6, 9, 900}, Case{0, 5, 0}, Case{7, 5, 0}})
        EXPECT_EQ(events::pavilionPrice(c.good, c.discount), c.price) << c.good << " at " << c.discount;
}

TEST(PavilionRules, TheScoreDecidesTheBuysAndTheLookOfASpentGood) {
    struct Case {
        int score, bought;
        bool on;
        int next, allowed;
    };
    // Scores of 100, 1000, 2000 and 5000 allow one, two, three and four buys. Below 100 a good
    // looks on although no buy is allowed, so the look alone does not permit a purchase. Once the
    // allowed buys are used, next holds the score that brings another: 1000 after one buy at 100,
    // and -1 after four at 5000, where no higher step exists.
    for (const Case& c : {Case{0, 0, true, 0, 0}, Case{99, 2, true, 0, 0}, Case{100, 0, true, 0, 1},
                          Case{100, 1, false, 1000, 1}, Case{999, 1, false, 1000, 1}, Case{1000, 1, true, 0, 2},
                          Case{1999, 2, false, 2000, 2}, Case{2000, 3, false, 5000, 3}, Case{4999, 2, true, 0, 3},
                          Case{5000, 3, true, 0, 4}, Case{5000, 4, false, -1, 4}}) {
        const events::PavilionLook look = events::pavilionLook(c.score, c.bought);
        EXPECT_EQ(look.on, c.on) << c.score << "/" << c.bought;
        EXPECT_EQ(look.next, c.next) << c.score << "/" << c.bought;
        EXPECT_EQ(events::pavilionBuysAllowed(c.score), c.allowed) << c.score;
    }
}

// ---- the manager and the windows

class SpecialEvents : public shop_test::EventsFixture {
protected:
    // Besides preparing the windows, this puts counting handlers in front of five of the server's
    // own. A test can then tell from sent that no request reached the server, which a look at the
    // client alone would not show.
    void SetUp() override {
        EventsFixture::SetUp();
        UiMger::getInstance().init();
        // Count what reaches the server, by command.
        for (int command : {9002, 3019, 3020, 3021, 3022}) {
            // The entry is made here, before a test sends anything, so the handler later raises an
            // existing counter and does not add to the map.
            sent[command] = 0;
            const server::CommandTable::Entry* entry = stand->commands().find(command);
            ASSERT_NE(entry, nullptr) << command;
            // Copied out before the wrapper is added under the same number, so that the wrapper
            // calls the old handler and not itself.
            server::CommandHandler inner = entry->handler;
            stand->commands().add(command, [this, command, inner](server::Context& c) {
                ++sent[command];
                inner(c);
            });
        }
    }
    // Boxes have a manager of their own, so they are closed separately; closing the windows alone
    // might leave one behind for the next test.
    void TearDown() override {
        clearToasts();
        UiMger::getInstance().closeArrUi();
        MsgBoxUiMger::getInstance()->closeArrUi();
        UiMger::getInstance().destroy();
        EventsFixture::TearDown();
    }
    static HuoDongMgr* hd() { return HuoDongMgr::getInstance(); }
    // The role has to be in the world before the managers are set up: the summary read on entry
    // carries values that init() takes over, such as the hostess flag.
    void startWorld(RolePreset preset) {
        enter(preset);
        hd()->init();
        hd()->loadData();
        BackpackMager::getInstance()->init();
    }
    // Changes the server's row alone. The client keeps its old values until it reads them, so a
    // test that needs both sides alike sets roleMger too.
    void setServerRole(const std::function<void(server::items::RoleRow&)>& change) {
        stand->transact([&](server::Database& db) {
            server::items::RoleRow role = server::items::requireRole(db, items_test::kPlayer);
            change(role);
            server::items::saveRole(db, role);
        });
    }
    // The reference lasts as long as the window: after closeui() the layer lives to the end of
    // that frame and no longer.
    template <class Layer>
    static Layer& open(int tag) {
        UiMger::getInstance().openui(tag);
        return must(UiMger::getInstance().getUiNode<Layer>(tag), "event window");
    }
    static std::string text(engine::Node& root, int panel, int child) {
        engine::Node* node = root.getChildByTag(panel);
        return node ? textOf(node->getChildByTag(child)) : "";
    }
    static MsgBoxUi* openBox() {
        // Looks at the direct children of the running scene and returns the first box among them;
        // null means that none is open.
        for (const auto& node : UiMger::getInstance().getCurScene()->children())
            if (auto* box = dynamic_cast<MsgBoxUi*>(node.get())) return box;
        return nullptr;
    }
    // What a tap on the button does.
    static void press(engine::Node* node) {
        SpriteButton& button = must(dynamic_cast<SpriteButton*>(node), "button");
        // The signal is emitted directly, without the checks of a real touch, so a hidden or
        // disabled button answers too. That lets a test try whether the handler itself refuses.
        button.clicked.emit(&button);
    }
    static std::string frameOf(engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        // Compares against a fixed list of frames; a picture outside it, or a node that is no
        // sprite, gives an empty string.
        for (const char* name : {"CangBaoGeUi_btn_yugan", "CangBaoGeUi_btn_qianghua1", "CangBaoGeUi_btn_10",
                                 "CangBaoGeUi_btn_20", "CangBaoGeUi_btn_50"})
            if (sprite && sprite->frame() == engine::FrameCache::instance().get(name)) return name;
        return "";
    }

    // Atomic, because the handlers may count on another thread than the one on which the test
    // reads.
    std::map<int, std::atomic<int>> sent;
};

// A pavilion record as 3019 sends it.
std::unique_ptr<CMemoryStream> pavilionReply(int score, int records, const std::vector<std::pair<int, int>>& goods) {
    server::Reply r;
    r.putInt(score);
    // The count is sent as given and is not taken from goods, so a test can also announce none at
    // all.
    r.putInt(records);
    for (const auto& good : goods)
        r.record([&] {
            // First the buys made, then the discount in tenths of the base price.
            r.putInt(good.first);
            r.putInt(good.second);
        });
    return replyStream(r, events::kCmdPavilionState);
}

std::unique_ptr<CMemoryStream> refusal(int command, const std::string& why) {
    server::Reply r;
    r.fail(45, why);
    return replyStream(r, command);
}

TEST_F(SpecialEvents, TheHostessIsInvitedAndHandsOutHerFirstGift) {
    startWorld(RolePreset::Veteran);
    auto& girl = open<GIRLActiviteUiLayer>(kTagGirlActiviteUi);
    EXPECT_EQ(girl.state(), 1);
    EXPECT_EQ(text(girl, 2, 1),
              "Invite the hostess for 998 diamonds and she brings you a diamond gift every day: "
              "4888 diamonds in eight gifts.");
    EXPECT_FALSE(girl.getChildByTag(2)->getChildByTag(0)->isVisible());
    EXPECT_FALSE(girl.getChildByTag(10)->isVisible());  // the later stage has not come
    // The button is hidden at this stage; pressing it anyway shows that its handler checks the
    // stage too.
    press(girl.getChildByTag(10));
    EXPECT_EQ(girl.state(), 1);
    // rfind with start 0 can match at the beginning only, so this asks for a prefix and leaves the
    // rest of the line open.
    EXPECT_EQ(text(girl, 3, 3).rfind("First recharge: Make your first recharge", 0), 0u);

    // Below VIP 2 nothing is asked.
    roleMger::getInstance()->setAtrr(kAttrVip, 1);
    press(girl.getChildByTag(1)->getChildByTag(0));
    EXPECT_EQ(toast(), "Only VIP 2 and above can invite the hostess.");
    drain();
    // The toast came from the client's own check: no 9002 arrived at the server.
    EXPECT_EQ(sent[9002], 0);
    clearToasts();

    // Both sides go to VIP 2, so that neither has a reason to refuse the invitation.
    setServerRole([](server::items::RoleRow& role) { role.vip = 2; });
    roleMger::getInstance()->setAtrr(kAttrVip, 2);
    platform.take();
    press(girl.getChildByTag(1)->getChildByTag(0));
    ASSERT_TRUE(handled(9002, 1));
    EXPECT_EQ(hd()->girlShown, 1);
    EXPECT_EQ(girl.state(), 2);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 50000 - 998);
    EXPECT_EQ(serverRole().girlState, 1);  // the summary's field for the next login
    const auto calls = platformCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("\"item\":\"22\""), std::string::npos);
    EXPECT_NE(calls[0].find("\"priceInVirtualCurrency\":998"), std::string::npos);

    ASSERT_TRUE(handled(3012, 1));  // asked again by the reply
    EXPECT_EQ(text(girl, 2, 1), "Today's gift: 400 diamonds are ready!");
    EXPECT_EQ(text(girl, 2, 3), "Tap Claim to take your 400 diamonds.");
    press(girl.getChildByTag(2)->getChildByTag(0));
    ASSERT_TRUE(handled(3014, 1));
    EXPECT_EQ(hd()->girlStates[0], 2);
    // 50000 - 998 + 400 = 49402: the gift is paid out by the claim and not by the invitation.
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 50000 - 998 + 400);
    EXPECT_EQ(text(girl, 2, 1), "No gift is waiting now. She brings one a day until all eight are yours.");
    EXPECT_FALSE(girl.getChildByTag(2)->getChildByTag(0)->isVisible());

    // Taken once is taken: the server refuses a second invitation, shown as a toast.
    clearToasts();
    // Sent past the window, so that it is the server that has to refuse.
    HuoDongMgr::showGirl();
    ASSERT_TRUE(handled(9002, 2));
    EXPECT_EQ(toast(), "The hostess is already with you.");
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 50000 - 998 + 400);

    // The summary carries the flag: a new world entry keeps it.
    hd()->girlShown = 0;
    // The flag was cleared by hand, so the 1 after init() has to come from the summary.
    ASSERT_TRUE(readSummary());
    hd()->init();
    EXPECT_EQ(hd()->girlShown, 1);
}

TEST_F(SpecialEvents, TheGiftPanelNamesTheNextGiftAndItsLevel) {
    struct Case {
        int shown;
        // A state of 2 is a gift taken, 1 is one that is ready and 0 one still to come; states
        // left out of the list are 0.
        std::array<int, 10> states;
        int level;
        std::string main;
        bool claimable;
    };
    // A ready gift is offered whatever the level, here at 10. With a 0 next the level decides the
    // words: 34 is told of the gift at level 35, and 35 itself is told that none is waiting. In
    // the last case the ninth state is 1, but the eight that the panel covers are all taken.
    const std::vector<Case> cases = {
        {0, {1}, 80, "Invite the hostess for 998", false},
        {1, {2, 2, 1}, 10, "Today's gift: 500 diamonds are ready!", true},
        {1, {2, 2, 0}, 34, "At level 35 her next gift of 500 diamonds is yours.", false},
        {1, {2, 2, 0}, 35, "No gift is waiting now.", false},  // the server decides the day
        {1, {2, 2, 2, 2, 2, 2, 2, 0}, 59, "At level 60 her next gift of 1038 diamonds is yours.", false},
        {1, {2, 2, 2, 2, 2, 2, 2, 2, 1}, 80, "No gift is waiting now.", false},  // the panel shows eight
    };
    for (const Case& c : cases) {
        const GirlGiftText words = girlGiftText(c.shown, c.states.data(), c.level);
        EXPECT_EQ(words.main.rfind(c.main, 0), 0u) << words.main;
        EXPECT_EQ(words.claimable, c.claimable) << c.main;
        // The second line is there exactly when the gift can be claimed.
        EXPECT_EQ(words.second.empty(), !c.claimable) << c.main;
    }
}

TEST_F(SpecialEvents, TheLaterStageShowsTheEndTimeOnlyWhenItIsWhole) {
    EXPECT_EQ(girlTimeLine("2015-06-01 10:00:00"), "Ends 2015/06/01 at 10:00");
    // Each text lacks a part: the time, the day, the hour or the digits themselves. All of them
    // fall back to the open-ended line.
    for (const char* broken : {"", "2015-06-01", "2015-06 10:00:00", "2015-06-01 ", "--- ::", "2015-06-01 :"})
        EXPECT_EQ(girlTimeLine(broken), "Open every day, no end date") << broken;

    startWorld(RolePreset::Veteran);
    // Flags and time are set before the window opens, since it settles its state on opening.
    hd()->girlState = 2;  // the triple bonus is over
    hd()->girlShown = 1;
    hd()->activityTimes[kActGirl] = "2015-06-01 10:00:00";
    auto& girl = open<GIRLActiviteUiLayer>(kTagGirlActiviteUi);
    EXPECT_EQ(girl.state(), 3);
    EXPECT_TRUE(girl.getChildByTag(10)->isVisible());
    auto& bubble = must(girl.getChildByTag(3)->getChildByTag(2));
    EXPECT_EQ(bubble.contentSize().width, 190);
    // The bubble is as high as its text plus 20, so a longer text stretches it while the width
    // stays at 190.
    EXPECT_EQ(bubble.contentSize().height, girl.getChildByTag(3)->getChildByTag(1)->contentSize().height + 20);
    // The line under tag 100 does not come with the window; it is there once a time has been set.
    EXPECT_EQ(girl.getChildByTag(100), nullptr);
    HuoDongUi::setTime(kActGirl, "2015-06-01 10:00:00");  // the centre's time setter leaves the line to her
    EXPECT_EQ(textOf(girl.getChildByTag(100)), "Ends 2015/06/01 at 10:00");
    press(girl.getChildByTag(10));
    EXPECT_EQ(girl.state(), 2);
    // Button 10 switches between states 2 and 3. The stored end time belongs to state 3, so state
    // 2 shows the open-ended line although a whole time is stored.
    EXPECT_EQ(textOf(girl.getChildByTag(100)), "Open every day, no end date");
    press(girl.getChildByTag(10));
    EXPECT_EQ(girl.state(), 3);
    hd()->activityTimes[kActGirl] = "2015-06 10:00:00";
    // refTime() reads the stored time again, and a broken one gives the open-ended line instead of
    // half a date.
    girl.refTime();
    EXPECT_EQ(textOf(girl.getChildByTag(100)), "Open every day, no end date");
}

TEST_F(SpecialEvents, TheRechargeButtonClosesTheCentreFromItsOwnHandler) {
    startWorld(RolePreset::Veteran);
    UiMger::getInstance().openui(kTagHuoDongUi);
    auto& centre = must(UiMger::getInstance().getUiNode<HuoDongUiLayer>(kTagHuoDongUi), "activity centre");
    centre.onHuodong(kActGirl);
    auto& girl = must(UiMger::getInstance().getUiNode<GIRLActiviteUiLayer>(kTagGirlActiviteUi), "hostess");
    // The watch has to be in place before the press, because the press closes the window from
    // inside the button's own handler.
    engine::Watch<GIRLActiviteUiLayer> watch(&girl);
    press(girl.getChildByTag(3)->getChildByTag(0));
    EXPECT_FALSE(watch);                        // closed: nothing reaches it any more,
    EXPECT_EQ(girl.tag(), kTagGirlActiviteUi);  // though it lives until the frame ends
    // After these frames girl refers to a layer that is gone, so the checks below ask the manager
    // by tag.
    seconds(0.1f);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagHuoDongUi));
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagGirlActiviteUi));
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagRechargeUi));
}

// The rebate leads to the recharge window; closed again, it hears no more of the money refresh, even in the frame
// in which it goes (its children are gone at once, the layer lives to the frame's end).
TEST_F(SpecialEvents, AClosedRechargeWindowTakesNoRefresh) {
    startWorld(RolePreset::Veteran);
    UiMger::getInstance().openui(kTagRechargeUi);
    // Without an open window the rest would pass and prove nothing.
    ASSERT_NE(UiMger::getInstance().getUiNode<engine::Node>(kTagRechargeUi), nullptr);
    UiMger::getInstance().closeui(kTagRechargeUi);
    // No frame runs between the close and this signal: the layer still exists without its
    // children, so a connection left behind would reach for them.
    roleMger::getInstance()->news.summaryRead.emit();
    // The list handler has to bear a missing reply as well. The test has no closing check; getting
    // through the frames is the result.
    hd()->onHDList(nullptr);
    seconds(0.1f);
}

TEST_F(SpecialEvents, ThePavilionRecordAndItsBadge) {
    startWorld(RolePreset::Fresh);
    // Six goods at most are read; the rest of the reply stays unread.
    std::vector<std::pair<int, int>> eight(8, {1, 7});
    // Eight records meet an array of six, so reading all of them would write past the end of
    // buyCounts.
    hd()->onHDCBNode(pavilionReply(100, 8, eight).get());
    EXPECT_EQ(hd()->hdcb.buyCounts, (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(hd()->hdcb.discounts[5], 7);
    // Score 100 allows one buy and each good has had it, so nothing is left to announce.
    EXPECT_FALSE(hd()->pavilionBadge);
    // No records: the buys stay, the score and the badge follow.
    hd()->onHDCBNode(pavilionReply(1000, 0, {}).get());
    EXPECT_EQ(hd()->hdcb.score, 1000);
    EXPECT_EQ(hd()->hdcb.buyCounts[0], 1);
    // At 1000 two buys are allowed while the kept counts are still 1, so a buy is open again.
    EXPECT_TRUE(hd()->pavilionBadge);
    EXPECT_TRUE(hd()->isHuoDongTishi());

    struct Case {
        int score;
        std::vector<std::pair<int, int>> goods;
        bool badge;
    };
    // The badge means that some good has a buy left. At 99 none is allowed, and the count of -1
    // must not pass for an open buy although it is below 0. At 100 one unbought good is enough,
    // and at 5000 one with 3 of its 4 buys made.
    const std::vector<Case> cases = {{99, std::vector<std::pair<int, int>>(6, {0, 0}), false},
                                     {99, {{-1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, false},
                                     {100, {{1, 0}, {1, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}}, true},
                                     {5000, std::vector<std::pair<int, int>>(6, {4, 0}), false},
                                     {5000, {{4, 0}, {4, 0}, {4, 0}, {3, 0}, {4, 0}, {4, 0}}, true}};
    for (const Case& c : cases) {
        hd()->onHDCBNode(pavilionReply(c.score, 6, c.goods).get());
        EXPECT_EQ(hd()->pavilionBadge, c.badge) << c.score;
    }

    // A purchase for no good still stores the currencies; a refusal changes nothing and its text stays text.
    server::Reply odd;
    // Diamonds, coins, the good's index and its new count. Index 6 is one past the last of the six
    // goods, so the count must be dropped while the two balances are kept.
    for (int v : {700, 1234, 6, 3}) odd.putInt(v);
    hd()->onPuyHDCB(replyStream(odd, events::kCmdPavilionBuy).get());
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 700);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrCoins), 1234);
    EXPECT_EQ(hd()->hdcb.buyCounts, (std::array<int, 6>{4, 4, 4, 3, 4, 4}));
    DisplayTipsUi::getInstance()->closeStr();
    hd()->onHDCBNode(refusal(events::kCmdPavilionState, "<img src=\"x.png\"/> No").get());
    // A null reply adds no tip of its own, which is why exactly one is expected below.
    hd()->onPuyHDCB(nullptr);
    EXPECT_EQ(hd()->hdcb.score, 5000);
    const auto tips = floatingTips();
    ASSERT_EQ(tips.size(), 1u);
    // Tips are written in markup, so a tag inside the server's text must not come through as a
    // tag.
    EXPECT_EQ(tips[0].find("<img"), std::string::npos) << tips[0];
    EXPECT_NE(tips[0].find("ffffff"), std::string::npos);
}

TEST_F(SpecialEvents, ThePavilionWindowBuysFromTheStandInServer) {
    startWorld(RolePreset::Veteran);  // 300 diamonds recharged today: one buy of every good
    auto& pavilion = open<CangBaoGeUiLayer>(kTagCangBaoGeUi);
    // Before the first record every good is on, but may not be bought; its caption stands where the price goes.
    EXPECT_EQ(text(pavilion, 7, 0), "Royal treasure");
    EXPECT_EQ(text(pavilion, 7, 1), "Golden Key, 5 Treasure Chests");
    EXPECT_EQ(frameOf(pavilion.getChildByTag(1)), "CangBaoGeUi_btn_yugan");
    // With no record yet the score is too low for a buy, so the tap ends in a tip and no box
    // opens.
    press(pavilion.getChildByTag(2));
    EXPECT_EQ(openBox(), nullptr);
    const auto tips = floatingTips();
    ASSERT_FALSE(tips.empty());
    EXPECT_NE(tips.back().find("Your pavilion score is too low"), std::string::npos);

    ASSERT_TRUE(handled(3019, 1));
    EXPECT_EQ(hd()->hdcb.score, 300);
    EXPECT_EQ(text(pavilion, 7, 0), std::to_string(events::pavilionPrice(1, hd()->hdcb.discounts[0])) + " diamonds");
    // Goods count from 1 for the prices and the buttons but from 0 in hdcb, so good 2 uses
    // discounts[1]. Its panel has tag 8, the good's number plus 6.
    const int price = events::pavilionPrice(2, hd()->hdcb.discounts[1]);
    EXPECT_EQ(text(pavilion, 8, 0), std::to_string(price) + " diamonds");
    press(pavilion.getChildByTag(2));
    MsgBoxUi* box = &must(openBox(), "box");
    // The box carries the number of the good, and its OK signal hands that number back to the
    // window.
    EXPECT_EQ(box->intTag, 2);
    platform.take();
    const int essence = serverItemCount(1100008);
    box->okIntSignal.emit(box->intTag);
    ASSERT_TRUE(handled(3020, 1));
    EXPECT_EQ(hd()->hdcb.buyCounts[1], 1);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 50000 - price);
    EXPECT_EQ(serverItemCount(1100008), essence + 10);
    // Score 300 allows one buy. With that used the next step is 1000, as in the rule test above,
    // and the button shows the frame for it and is disabled.
    EXPECT_EQ(frameOf(pavilion.getChildByTag(2)), "CangBaoGeUi_btn_10");
    EXPECT_FALSE(must(dynamic_cast<SpriteButton*>(pavilion.getChildByTag(2))).isEnabled());
    // After the buy the panel shows the full price of good 2 again, whatever discount was paid.
    EXPECT_EQ(text(pavilion, 8, 0), "200 diamonds");
    EXPECT_TRUE(hd()->pavilionBadge);  // the other goods wait for their buy
    const auto calls = platformCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("\"item\":\"24\""), std::string::npos);

    // The server holds to the score whatever the client shows.
    hd()->puyHDCB(1);
    ASSERT_TRUE(handled(3020, 2));
    // The request named index 1, which is good 2. Its single buy at this score is used, so the
    // count must stay at 1.
    EXPECT_EQ(hd()->hdcb.buyCounts[1], 1);

    // At the top score a good bought four times is hidden with its panel.
    hd()->onHDCBNode(pavilionReply(5000, 6, {{4, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}).get());
    EXPECT_FALSE(pavilion.getChildByTag(1)->isVisible());
    EXPECT_FALSE(pavilion.getChildByTag(7)->isVisible());
    EXPECT_TRUE(pavilion.getChildByTag(2)->isVisible());
    // Good 2 has a count of 0 in this record, so its button comes back from the spent look.
    EXPECT_EQ(frameOf(pavilion.getChildByTag(2)), "CangBaoGeUi_btn_qianghua1");
}

TEST_F(SpecialEvents, ABoxLeftOpenBuysNothingOnceItsWindowHasGone) {
    startWorld(RolePreset::Veteran);
    auto& pavilion = open<CangBaoGeUiLayer>(kTagCangBaoGeUi);
    ASSERT_TRUE(handled(3019, 1));
    press(pavilion.getChildByTag(4));
    // The reference keeps the box alive after it has been taken down, so that its OK can still be
    // emitted, as a late tap would do.
    engine::Ref<MsgBoxUi> box(&must(openBox(), "box"));
    UiMger::getInstance().closeui(kTagCangBaoGeUi);
    seconds(0.1f);
    EXPECT_EQ(openBox(), nullptr);  // taken down with the window
    // A connection that outlived the pavilion window would send the purchase here.
    box->okIntSignal.emit(4);

    auto& lottery = open<caipUiLayer>(kTagCaipUi);
    ASSERT_TRUE(handled(3021, 1));
    press(lottery.getChildByTag(2));
    engine::Ref<MsgBoxUi> ticket(&must(openBox(), "box"));
    UiMger::getInstance().closeui(kTagCaipUi);
    seconds(0.1f);
    EXPECT_EQ(openBox(), nullptr);
    ticket->okSignal.emit();
    // One drain serves both boxes; a request sent late by either would be counted before the
    // checks.
    drain();
    EXPECT_EQ(sent[3020], 0);
    EXPECT_EQ(sent[3022], 0);
}

TEST_F(SpecialEvents, TheLotteryShowsItsThreeStates) {
    startWorld(RolePreset::Veteran);
    // Set before opening, so the window has to take its first numbers from the manager's record.
    hd()->caip.pool = 12345;
    auto& lottery = open<caipUiLayer>(kTagCaipUi);
    engine::Node& pool = must(lottery.getChildByTag(1));
    auto& digits = must(dynamic_cast<engine::BitmapLabel*>(pool.getChildByTag(0)));
    EXPECT_EQ(digits.string(), "12345");
    // The picture behind the number is placed by the number's width, so a longer pool pushes it to
    // the right and does not run into it.
    EXPECT_GT(pool.getChildByTag(1)->position().x, digits.position().x + digits.contentSize().width);
    EXPECT_TRUE(lottery.getChildByTag(2)->isVisible());
    EXPECT_FALSE(lottery.getChildByTag(3)->isVisible());
    EXPECT_FALSE(lottery.getChildByTag(4)->isVisible());

    _caipNode record;
    record.pool = 900;
    record.ticket = 7;
    for (int twice = 0; twice < 2; ++twice) lottery.setData(record);
    engine::Node& ticket = must(lottery.getChildByTag(3));
    EXPECT_TRUE(ticket.isVisible());
    EXPECT_FALSE(lottery.getChildByTag(2)->isVisible());
    EXPECT_EQ(must(dynamic_cast<engine::CharMapLabel*>(ticket.getChildByTag(0))).string(), "7");
    int numbers = 0;
    for (const auto& child : ticket.children()) numbers += dynamic_cast<engine::CharMapLabel*>(child.get()) ? 1 : 0;
    EXPECT_EQ(numbers, 1);  // made once, then reused

    // A winner outranks a ticket: ticket is still 7, yet the ticket panel gives way to the result.
    // The name has a tag in it, to show that it is drawn as plain text.
    record.winner = "Orla <b>";
    record.winNumber = 10018;
    record.winnerRoleType = 2;
    record.winnerSex = 1;
    for (int twice = 0; twice < 2; ++twice) lottery.setData(record);
    engine::Node& result = must(lottery.getChildByTag(4));
    for (int hidden : {1, 2, 3}) EXPECT_FALSE(lottery.getChildByTag(hidden)->isVisible()) << hidden;
    EXPECT_TRUE(result.isVisible());
    EXPECT_EQ(textOf(result.getChildByTag(1)), "Orla <b>");
    EXPECT_EQ(textOf(result.getChildByTag(2)), "Prize: 900 diamonds");
    auto& won = must(dynamic_cast<engine::CharMapLabel*>(result.getChildByTag(4)));
    EXPECT_EQ(won.string(), "10018");
    // Child 3 marks the place for the winning number, which is laid exactly over it.
    EXPECT_EQ(won.position(), result.getChildByTag(3)->position());
}

TEST_F(SpecialEvents, ATicketIsBoughtOnceAndTheDrawPaysTheWinner) {
    startWorld(RolePreset::Veteran);
    auto& lottery = open<caipUiLayer>(kTagCaipUi);
    ASSERT_TRUE(handled(3021, 1));
    const int pool = hd()->caip.pool;
    press(lottery.getChildByTag(2));
    MsgBoxUi* box = &must(openBox(), "box");
    platform.take();
    box->okSignal.emit();
    ASSERT_TRUE(handled(3022, 1));
    EXPECT_NE(hd()->caip.ticket, 0);
    // The ticket's 20 diamonds go into the pool, so both figures move by the same amount.
    EXPECT_EQ(hd()->caip.pool, pool + 20);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 50000 - 20);
    EXPECT_TRUE(lottery.getChildByTag(3)->isVisible());
    const auto calls = platformCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("\"item\":\"25\""), std::string::npos);
    EXPECT_NE(calls[0].find("\"priceInVirtualCurrency\":20"), std::string::npos);

    // A second ticket is refused as a red floating tip; the record stays.
    DisplayTipsUi::getInstance()->closeStr();
    const int ticket = hd()->caip.ticket;
    // Sent past the window, whose buy button has given way to the ticket, so that the server has
    // to refuse.
    HuoDongMgr::sendCAIP();
    ASSERT_TRUE(handled(3022, 2));
    EXPECT_EQ(hd()->caip.ticket, ticket);
    const auto tips = floatingTips();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_NE(tips[0].find("ff0000"), std::string::npos);
    EXPECT_NE(tips[0].find("already hold a ticket"), std::string::npos);

    // After 21:00 the round is drawn once; the state reply makes no spend report.
    stand->clock().set(*server::Clock::parse("2026-05-01 21:30:00"));
    logIn();
    platform.take();
    HuoDongMgr::sendCAIPNode();
    ASSERT_TRUE(handled(3021, 2));
    EXPECT_FALSE(hd()->caip.winner.empty());
    EXPECT_GE(hd()->caip.winNumber, 10001);
    EXPECT_TRUE(lottery.getChildByTag(4)->isVisible());
    EXPECT_TRUE(platformCalls().empty());
    // The drawn number may be the role's own. Then the whole pool is added to the 49980 left after
    // the ticket; otherwise the balance stays there. The test works out which case it met, so it
    // holds for either draw.
    const int paid = hd()->caip.winNumber == ticket ? 50000 - 20 + hd()->caip.pool : 50000 - 20;
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), paid);
    HuoDongMgr::sendCAIP();
    ASSERT_TRUE(handled(3022, 3));
    EXPECT_EQ(serverRole().diamonds, paid);  // no ticket after the draw
}

}  // namespace
