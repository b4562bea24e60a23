// The skill table, the rule of open skills, and the three orders as the stand-in server keeps them.
#include "items/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using items_test::replyStream;
using server::items::RolePreset;

// The function shares its name with the namespace of the skill rules. Both can be used side by
// side, because a name before :: is looked up among namespaces and types only.
skillMger* skills() { return skillMger::getInstance(); }

TEST(SkillRules, ASkillOpensByLevelProfessionAndClass) {
    // In these ids the third digit is the profession, the fourth the branch and the fifth the
    // tier. 1012501 is thus profession 1, branch 2, tier 5, and 1020101 a common skill of
    // profession 2.
    constexpr int kGod = 1000001, kCommon = 1010301, kOdd2 = 1011201, kOdd4 = 1011401, kEven1 = 1012101,
                  kEven5 = 1012501, kMage = 1020101;
    // The open level is passed in, so the rule is tested without the table or a database. The
    // class branches use level 1 here, which leaves the class alone to decide.
    const struct {
        int id, openLevel, level, profession, klass;
        bool open;
    } cases[] = {
        {kGod, 40, 40, 3, 0, true},      {kGod, 40, 39, 1, 8, false},   {kCommon, 10, 10, 1, 0, true},
        {kCommon, 10, 9, 1, 0, false},   {kOdd2, 1, 50, 1, 0, false},   {kOdd2, 1, 50, 1, 1, true},
        {kOdd4, 1, 50, 1, 1, false},     {kOdd4, 1, 50, 1, 7, true},    {kOdd2, 1, 50, 1, 2, false},
        {kEven1, 1, 50, 1, 2, true},     {kEven1, 1, 50, 1, 1, false},  {kEven5, 1, 99, 1, 8, true},
        {kEven5, 1, 99, 1, 2, false},    {kMage, 1, 100, 1, 0, false},  {kMage, 1, 1, 2, 0, true},
        {kCommon, 10, 100, 1, 13, true}, {kOdd2, 1, 100, 1, 13, false},
    };
    // Tier 2 of a branch opens with the first class, tier 4 only with the second: 1011401 is
    // closed for class 1 and open for class 7. Class 13 belongs to no line, so it keeps the common
    // skills and gets none of a branch.
    for (const auto& c : cases)
        EXPECT_EQ(skills::isSkillOpen(c.id, c.openLevel, c.level, c.profession, c.klass), c.open)
            << c.id << " level " << c.level << " class " << c.klass;

    // The index is the class. First classes 1 to 6 alternate between types 1 and 2, second classes
    // 7 to 12 between 3 and 4, so class 7 gives 3 and class 8 gives 4. Class 0 and numbers outside
    // 1 to 12 give 0.
    const int types[] = {0, 1, 2, 1, 2, 1, 2, 3, 4, 3, 4, 3, 4, 0, 0};
    for (int klass = 0; klass <= 14; ++klass) EXPECT_EQ(skills::careerType(klass), types[klass]) << klass;
    EXPECT_EQ(skills::careerType(-1), 0);
}

TEST(SkillRules, AnOrderRequestDropsZerosAndRepeats) {
    using Order = std::array<int, 4>;
    // The first 5 stays, its two repeats go, and the 6 moves up to the second slot; zeros fill the
    // rest.
    EXPECT_EQ(skills::packOrder({5, 5, 6, 5}), (Order{5, 6, 0, 0}));
    EXPECT_EQ(skills::packOrder({0, 5, 0, 6}), (Order{5, 6, 0, 0}));
    EXPECT_EQ(skills::packOrder({0, 0, 0, 0}), (Order{0, 0, 0, 0}));
    // The sequence is the player's choice, so packing must not sort it.
    EXPECT_EQ(skills::packOrder({4, 3, 2, 1}), (Order{4, 3, 2, 1}));
}

// skillMger is one object for the whole run, so whatever a test leaves in it would reach the next
// one. SetUp brings it back to a known state and then listens to orderChanged.
class Skills : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        clearToasts();
        // This empties orders 0 and 1. Order 2, the mercenaries' skills and the two levels outlive
        // a close and are cleared one by one below.
        skills()->close();
        // What a close keeps, from an earlier test.
        for (int slot = 0; slot < 4; ++slot) skills()->setSkillQuence(2, slot, 0);
        for (unsigned mercenary = 30001; mercenary <= 30004; ++mercenary)
            for (int slot = 0; slot < 3; ++slot) skills()->setMerSkill(mercenary, slot, 0);
        skills()->setTianShenlv(0);
        skills()->setEMolv(0);
        skills()->init();
        // Connected last, so that nothing the resets above may emit is recorded as a test's own
        // change.
        skills()->orderChanged.connect(&heard, &Heard::on);
    }
    // Keeps the types in the order they arrive, so a test can check which orders changed and also
    // how often.
    struct Heard : Trackable {
        void on(int type) { types.push_back(type); }
        std::vector<int> types;
    } heard;
    // The client's view of an order, read slot by slot.
    std::array<int, 4> order(int type) {
        std::array<int, 4> ids{};
        for (int slot = 0; slot < 4; ++slot) ids[slot] = skills()->getSkillQuence(type, slot);
        return ids;
    }
    // The server's stored orders, to be held against order(): after an accepted request both sides
    // have to agree, and after a refused one neither may have moved.
    std::array<std::array<int, 4>, 3> serverOrders() {
        std::array<std::array<int, 4>, 3> orders{};
        stand->transact([&](server::Database& db) { orders = server::items::skillOrders(db, items_test::kPlayer); });
        return orders;
    }
    // Sets the client's attributes only, which is where the manager's open-skill queries look. The
    // role in the server's database stays as prepared.
    void useRole(int level, int profession, int klass) {
        roleMger* role = roleMger::getInstance();
        role->setAtrr(kAttrLevel, level);
        role->setAtrr(kAttrProfession, profession);
        role->setAtrr(kAttrClass, klass);
    }
};

TEST_F(Skills, TheTableHasItsRowsAndTheTwoPlainAttacks) {
    const skillInfo& cleave = skills()->getSkillData(1010101);
    EXPECT_EQ(cleave.name, "Cleave");
    EXPECT_EQ(cleave.iconName, "1010101");
    EXPECT_EQ(cleave.openlv, 1);
    EXPECT_TRUE(cleave.show);
    EXPECT_FALSE(cleave.desc.empty());
    const skillInfo& strike = skills()->getSkillData(1);
    EXPECT_EQ(strike.name, "Strike");
    EXPECT_TRUE(strike.show);
    EXPECT_EQ(strike.effect, "attEffe");
    EXPECT_EQ(strike.target, 1);
    EXPECT_TRUE(strike.iconName.empty());
    EXPECT_FALSE(skills()->getSkillData(0).show);
    // The default row differs from a plain attack in its target, -1 against the 1 of Strike.
    const skillInfo& missing = skills()->getSkillData(4242);
    EXPECT_EQ(missing.openlv, 1);
    EXPECT_EQ(missing.target, -1);
    EXPECT_TRUE(missing.name.empty());
    EXPECT_EQ(&missing, &skills()->getSkillData(4343));  // one shared default row

    // Without a database only the plain attacks are left.
    c_db_manager::getSingleton().destroy_a_connection("game");
    // Loading again starts from an empty table: Cleave from the earlier load is gone and is not
    // kept as a leftover, while Strike is there without any database.
    skills()->loadTable();
    EXPECT_TRUE(skills()->getSkillData(1010101).name.empty());
    EXPECT_EQ(skills()->getSkillData(1).name, "Strike");
    const std::string package = testing_support::packageFolder();
    // The connection and the table are shared with the tests that follow, so both are restored
    // before this one ends.
    ASSERT_TRUE(c_db_manager::getSingleton().create_a_connection(package + "/Nelvar955.db", "", false));
    skills()->loadTable();
}

TEST_F(Skills, AProfessionListsItsSkillsByBranch) {
    std::vector<int> all;
    skills()->getSkillArr(1, 0, all, false);
    // Three branches of five tiers make 15 skills.
    EXPECT_EQ(all.size(), 15u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    std::vector<int> common;
    skills()->getSkillArr(1, 0, common, true);
    EXPECT_EQ(common.size(), 5u);
    std::vector<int> odd{5};  // what the list held stays, and the whole is sorted
    skills()->getSkillArr(1, 3, odd, true);
    // Class 3 is of the odd line, so the list gets 5 common and 5 odd skills, which with the 5 it
    // already held makes 11.
    ASSERT_EQ(odd.size(), 11u);
    EXPECT_EQ(odd.front(), 5);
    // The search starts after the first entry, the 5 put in by hand, and checks that no skill of
    // the even branch came along.
    EXPECT_TRUE(std::all_of(odd.begin() + 1, odd.end(), [](int id) { return skills::branchOf(id) != 2; }));
    std::vector<int> divine;
    skills()->getSkillArr(0, 0, divine, false);
    // Asking for profession 0 does not bring up the divine skills, although their ids carry a 0 in
    // the profession's place.
    EXPECT_EQ(std::count(divine.begin(), divine.end(), 1000001), 0);
    EXPECT_EQ(std::count(divine.begin(), divine.end(), 1002001), 0);

    // Tiers 1-4 of the common skills open in rising order before level 30, the first by level 5.
    useRole(5, 1, 0);
    // At level 5 only Cleave is open, since Shield Bash waits for level 8.
    EXPECT_EQ(skills()->getSkillOpenNum(), 1);
    useRole(22, 1, 0);
    EXPECT_EQ(skills()->getSkillOpenNum(), 4);
    useRole(100, 1, 7);
    // Class 7 at level 100 has all 5 common and all 5 odd skills open, while the even branch stays
    // shut.
    EXPECT_EQ(skills()->getSkillOpenNum(), 10);
    EXPECT_TRUE(skillMger::isSkillOpen(1011501));
    EXPECT_FALSE(skillMger::isSkillOpen(1012101));
}

TEST_F(Skills, SlotsAndTypesOutsideTheOrdersReadEmpty) {
    skills()->setSkillQuence(0, 0, 11);
    skills()->setSkillQuence(0, 2, 12);
    // Slot 4 and type 3 lie one past the end. Both writes are dropped, so 13 and 14 turn up
    // nowhere.
    skills()->setSkillQuence(0, 4, 13);
    skills()->setSkillQuence(3, 0, 14);
    // Setting a slot directly leaves the gap at slot 1, unlike packOrder, and the count below
    // takes the filled slots only: 2, not 3.
    EXPECT_EQ(order(0), (std::array<int, 4>{11, 0, 12, 0}));
    EXPECT_EQ(skills()->getSkillQuenceNum(0), 2);
    EXPECT_EQ(skills()->getSkillQuence(0, 4), 0);
    EXPECT_EQ(skills()->getSkillQuence(0, -1), 0);
    EXPECT_EQ(skills()->getSkillQuence(3, 0), 0);
    EXPECT_EQ(skills()->getSkillQuence(-1, 0), 0);
    EXPECT_EQ(skills()->getSkillQuenceNum(3), 0);
}

TEST_F(Skills, TheServerTakesAnOpenOrderAndRefusesALockedSkill) {
    prepare(RolePreset::Fresh);
    // The skill is given twice on purpose. The query text checked next already holds it once, so
    // the client packs the order before sending it.
    skills()->sendAbility(0, 1010101, 1010101, 0, 0);
    EXPECT_NE(CNetWriter::getQueryText().find("&Opt=0&AbilityID1=1010101&AbilityID2=0&AbilityID3=0&AbilityID4=0&"),
              std::string::npos);
    ASSERT_TRUE(handled(1506, 1));
    EXPECT_EQ(order(0), (std::array<int, 4>{1010101, 0, 0, 0}));
    // One signal for one accepted order.
    EXPECT_EQ(heard.types, std::vector<int>{0});

    skills()->sendAbility(0, 1010201, 0, 0, 0);  // opens at level 8
    ASSERT_TRUE(handled(1506, 2));
    EXPECT_EQ(toast(), "That skill is not open to your hero yet.");
    // A refusal must change nothing: the client keeps the order of the first request, the server
    // keeps the same one, and no second signal goes out.
    EXPECT_EQ(order(0), (std::array<int, 4>{1010101, 0, 0, 0}));
    EXPECT_EQ(serverOrders()[0], (std::array<int, 4>{1010101, 0, 0, 0}));
    EXPECT_EQ(heard.types.size(), 1u);

    skills()->sendAbility(0, 0, 0, 0, 0);  // empties the order
    ASSERT_TRUE(handled(1506, 3));
    EXPECT_EQ(order(0), (std::array<int, 4>{}));
}

TEST_F(Skills, TwoOrdersOnTheWayEachGetTheirOwnIds) {
    prepare(RolePreset::Veteran);
    // Tier 5 of the odd branch, 1011501, needs a second class, so the arena order would be refused
    // for a fresh role.
    const std::array<int, 4> farming{1010101, 1011201, 0, 0}, arena{1011501, 1010401, 1010201, 0};
    skills()->sendAbility(0, farming[0], farming[1], 0, 0);
    // Sent before the first answer has been handled. An answer names only the order's type, so the
    // client must remember the ids for each type; a single memory for both would give the farming
    // order the arena's ids.
    skills()->sendAbility(1, arena[0], arena[1], arena[2], 0);
    ASSERT_TRUE(handled(1506, 2));
    EXPECT_EQ(order(0), farming);
    EXPECT_EQ(order(1), arena);
    const auto kept = serverOrders();
    EXPECT_EQ(kept[0], farming);
    EXPECT_EQ(kept[1], arena);
    std::vector<int> types = heard.types;
    // Sorted, because the test does not depend on which of the two answers comes in first.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<int>{0, 1}));
}

TEST_F(Skills, AReplyForNoOrderIsIgnoredAndCloseForgetsOnlyTwoOrders) {
    skills()->sendAbility(2, 1010101, 0, 0, 0);
    server::Reply stray;
    stray.putInt(5);
    // The answer is passed straight to the handler. It names type 5, which is no order, so it may
    // neither signal nor use up the ids waiting for order 2.
    skills()->onAbility(replyStream(stray, 1506).get());
    EXPECT_TRUE(heard.types.empty());
    server::Reply boss;
    // The answer carries nothing but the type, so the ids found in order 2 come from what
    // sendAbility remembered.
    boss.putInt(2);
    skills()->onAbility(replyStream(boss, 1506).get());
    EXPECT_EQ(order(2), (std::array<int, 4>{1010101, 0, 0, 0}));

    skills()->setSkillQuence(0, 1, 7);
    skills()->setSkillQuence(1, 2, 8);
    skills()->setMerSkill(30002, 0, 1040101);
    skills()->setTianShenlv(3);
    skills()->setEMolv(4);
    skills()->close();
    EXPECT_EQ(order(0), (std::array<int, 4>{}));
    EXPECT_EQ(order(1), (std::array<int, 4>{}));
    // Order 2, the mercenary's skills and both levels survive the close, which is why SetUp has to
    // clear them by hand.
    EXPECT_EQ(order(2), (std::array<int, 4>{1010101, 0, 0, 0}));
    EXPECT_EQ(skills()->getMerSkill(30002).ids, (std::array<int, 3>{1040101, 0, 0}));
    EXPECT_EQ(skills()->getTianShenlv(), 3);
    EXPECT_EQ(skills()->getEMolv(), 4);

    // One handler after close, init and init.
    skills()->init();
    skills()->init();
    server::Reply again;
    again.putInt(2);
    // This answer goes through the client's queue and not straight to onAbility, since the
    // registration of the handler is what is tested here.
    NetClient::getInstance()->insert(1506, replyStream(again, 1506).get());
    NetClient::getInstance()->update();
    // One entry is from the direct call above and one from the queue. A handler registered twice
    // would make it three.
    EXPECT_EQ(heard.types, (std::vector<int>{2, 2}));
}

}  // namespace
