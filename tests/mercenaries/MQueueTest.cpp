// The deployment queue against the stand-in server: the capacity from the summary, deploying while full withdraws the
// oldest first, refusals and failures undo what was sent, and the details' reports.
#include "mercenaries/MercenaryWorld.h"

#include <gtest/gtest.h>

namespace {

using mercenaries_test::MercenaryWorld;

constexpr int kFirst = 30001, kSecond = 30002, kThird = 30003;

class Deployment : public MercenaryWorld {
protected:
    static MQueue* queue() { return MQueue::getInstance(); }
    void oper(int id, bool deploy) { queue()->oper({id, deploy}); }
};

TEST_F(Deployment, TheCapacityFollowsLevelAndVip) {
    struct Case {
        int level, vip, capacity;
    };
    for (const Case& c : {Case{59, 0, 1}, Case{60, 0, 2}, Case{1, 1, 2}, Case{30, 0, 1}}) {
        roleMger::getInstance()->setAtrr(kAttrLevel, c.level);
        queue()->setVip(c.vip);
        EXPECT_EQ(queue()->capacity(), c.capacity) << c.level << "/" << c.vip;
    }
}

TEST_F(Deployment, TheSummaryAndTheDetailsFillTheQueue) {
    enter(20, 0, {kFirst});
    EXPECT_EQ(queue()->capacity(), 1);
    EXPECT_EQ(deployed(), std::vector<int>{kFirst});
    EXPECT_TRUE(queue()->isBattle(kFirst));
    EXPECT_FALSE(queue()->isBattle(kSecond));

    // A detail that says "not deployed" takes it out; a hero's general id or a repeat changes nothing.
    queue()->push({kFirst, true});
    queue()->push({29999, true});
    EXPECT_EQ(deployed(), std::vector<int>{kFirst});
    queue()->push({kFirst, false});
    EXPECT_TRUE(deployed().empty());

    // A new world starts from nothing, before the new details.
    queue()->push({kThird, true});
    queue()->reset();
    EXPECT_TRUE(deployed().empty());
    EXPECT_EQ(queue()->capacity(), 1);
}

TEST_F(Deployment, NothingIsSentBeforeTheFirstSummaryOrForAnotherId) {
    roleMger::getInstance()->setAtrr(kAttrLevel, 20);
    queue()->setVip(0);
    oper(0, true);  // a panel that shows no mercenary yet
    oper(29999, false);
    EXPECT_TRUE(deployed().empty());
    drain();
    EXPECT_TRUE(sent(1902).empty());
}

TEST_F(Deployment, DeployingWhileFullWithdrawsTheOldestThenDeploys) {
    enter(20, 0, {kFirst});
    ASSERT_TRUE(replied(1902, 2, [&] { oper(kSecond, true); }));
    EXPECT_EQ(sent(1902), (std::vector<std::string>{"1902 GeneralID=30001 Ops=0", "1902 GeneralID=30002 Ops=1"}));
    EXPECT_EQ(deployed(), std::vector<int>{kSecond});
    EXPECT_TRUE(queue()->waiting().empty());

    // The server agrees: the next details say the same.
    for (int id = kFirst; id <= 30004; ++id) roleMger::getInstance()->sendRoleData(id, "");
    ASSERT_TRUE(handled(1403, 9));
    EXPECT_EQ(deployed(), std::vector<int>{kSecond});

    // Withdrawing leaves room; withdrawing one that is not deployed sends nothing.
    ASSERT_TRUE(replied(1902, 3, [&] { oper(kSecond, false); }));
    EXPECT_TRUE(deployed().empty());
    oper(kThird, false);
    drain();
    EXPECT_EQ(sent(1902).size(), 3u);
}

TEST_F(Deployment, ARefusedDeploymentIsUndone) {
    enter(20, 0, {kFirst});
    // The client believes in room for two; the server has room for one and refuses.
    queue()->setVip(1);
    ASSERT_TRUE(replied(1902, 1, [&] { oper(kSecond, true); }));
    EXPECT_EQ(deployed(), std::vector<int>{kFirst});
    EXPECT_EQ(toast(), "Withdraw a companion first: no more may fight at once.");

    // A request lost on the way is undone too, and the one that waited on it waits no more.
    queue()->setVip(0);
    oper(kThird, true);  // withdraws 30001 first, 30003 waits
    EXPECT_TRUE(deployed().empty());
    EXPECT_EQ(queue()->waiting().size(), 1u);
    oper(kSecond, true);  // one request at a time: ignored
    NetClient::getInstance()->insert(1902, nullptr);
    NetClient::getInstance()->update();
    EXPECT_EQ(deployed(), std::vector<int>{kFirst});
    EXPECT_TRUE(queue()->waiting().empty());
    drain();  // the real reply of the withdrawal finds nothing under way
}

}  // namespace
