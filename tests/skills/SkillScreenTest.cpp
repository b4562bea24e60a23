// The tooltip's texts and the orders that the stand-in server's battles use.
#include "items/WorldFixture.h"
#include "server/battle/BattleArea.h"
#include "skills/SkillUi.h"

#include "net/HttpUrl.h"
#include "net/NetWriter.h"

#include <gtest/gtest.h>

namespace {

using server::items::RolePreset;

// The expected markup is spelled out by hand, so a changed face, size, colour or tag in the
// tooltip fails these tests. The text goes in as it is, without escaping.
std::string heading(const std::string& text) { return "<font face='fontEN16' color='#fe9814'>" + text + "</font>"; }
std::string line(const std::string& text, const char* colour) {
    return "<font face='fontEN14' color='#" + std::string(colour) + "'>" + text + "</font>";
}

class SkillScreens : public items_test::WorldFixture {};

// The texts come from the game data, which the fixture opens.
TEST_F(SkillScreens, TransferButtonsNameTheClassesOfTheirLine) {
    const std::string first = heading("First class transfer, from level 30") + "<br/>";
    const std::string second = heading("Second class transfer, from level 50") + "<br/>";
    // The colon stands outside the font tag and the line break belongs to name(). A missing class
    // name therefore takes the break with it, which gives the run of two "Becomes:" in the last
    // case.
    const std::string becomes = line("Becomes", "fe1414") + ":";
    const auto name = [](const char* text) { return line(text, "6fd8ff") + "<br/>"; };
    const struct {
        int id, profession;
        std::string markup;
    } cases[] = {
        {1, 1, first + becomes + name("Berserker")},
        {2, 2, first + becomes + name("Cryomancer")},
        {3, 3, second + becomes + name("Marksman") + becomes + name("Sharpshooter")},
        {4, 1, second + becomes + name("Guardian") + becomes + name("Paladin")},
        // No profession: each line stops after its colon, and the two of a second transfer run together.
        {4, 4, second + becomes + becomes},
    };
    // The whole string is compared, so a stray tag or break anywhere fails too. Only the id is
    // streamed, so the two cases with id 4 carry the same label.
    for (const auto& c : cases) EXPECT_EQ(skilltip::markupOf(c.id, c.profession), c.markup) << c.id;
}

TEST_F(SkillScreens, ASkillTipShowsNameDescriptionAndOpenLevel) {
    const std::string markup = skilltip::markupOf(1010201, 1);
    // A position of 0 means that the name opens the markup, not just that it occurs somewhere in
    // it.
    EXPECT_EQ(markup.find(heading("Shield Bash") + "<br/>"), 0u);
    // The level is a font run of its own between two others, so the search text needs all three
    // runs in a row, in one colour.
    EXPECT_NE(markup.find(line("Opens at level ", "fe1414") + line("8", "fe1414") + line(".", "fe1414")),
              std::string::npos);
    // An id that the table lacks reads as the default row: empty name and text, level 1.
    EXPECT_EQ(skilltip::markupOf(1099999, 1).find(heading("") + "<br/>"), 0u);
    // The digit is looked for with its whole font tag, so a 1 inside an id or a colour cannot
    // satisfy the check.
    EXPECT_NE(skilltip::markupOf(1099999, 1).find(line("1", "fe1414")), std::string::npos);
}

TEST_F(SkillScreens, BossFightsUseTheBossOrderAndMapsTheFarmingOrder) {
    prepare(RolePreset::Veteran);
    stand->transact([](server::Database& db) {
        const auto orders = server::items::skillOrders(db, items_test::kPlayer);
        EXPECT_EQ(server::battle::partyOf(db, items_test::kPlayer, skills::kOrderBoss).front().skills, orders[2]);
        // Without a third argument partyOf takes order 0, the farming order.
        EXPECT_EQ(server::battle::partyOf(db, items_test::kPlayer).front().skills, orders[0]);
        // The orders have to differ, or the two checks above would also pass if partyOf ignored
        // its order argument.
        EXPECT_NE(orders[0], orders[2]);
    });
}

class ClassTransfer : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        prepare(RolePreset::Fresh);
    }
    // Rewrites four fields of the stored row and keeps the rest, such as the divine levels. The
    // client's own copy of the role is not touched here.
    void setRole(int level, int klass, int diamonds, int vip) {
        stand->transact([&](server::Database& db) {
            server::items::RoleRow role = server::items::requireRole(db, items_test::kPlayer);
            role.level = level;
            role.klass = klass;
            role.diamonds = diamonds;
            role.vip = vip;
            server::items::saveRole(db, role);
        });
    }
    // The row is copied out of the transaction, so it can be checked after that has ended.
    server::items::RoleRow role() {
        server::items::RoleRow row;
        stand->transact([&](server::Database& db) { row = server::items::requireRole(db, items_test::kPlayer); });
        return row;
    }
    // handled() is given the running count of answers to one message, so this grows with each
    // send. A 1402 sent without the helper would put the count out of step.
    int sent = 0;
    void send(int klass, int opt) {
        CNetWriter::resetDataNoRefCount();
        CNetWriter::writeInt32("ClassEx", klass);
        CNetWriter::writeInt32("Opt", opt);
        HttpUrl::getInstance()->sendMesg(1402, 15);
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after the call still run.
        ASSERT_TRUE(handled(1402, ++sent));
    }
};

TEST_F(ClassTransfer, TheServerFollowsTheClassPathAndCharges) {
    // Opt 0 asks for wantClass and opt 1 for a reset. The accepted rows show the prices: 50 - 0 =
    // 50 for a first class, 500 - 0 = 500 for a second, and 20000 - 10000 = 10000 for a reset. A
    // refused row has to keep both its class and its diamonds.
    const struct {
        int level, klass, diamonds, vip, wantClass, opt;
        int klassAfter, diamondsAfter;
    } cases[] = {
        {30, 0, 50, 0, 1, 0, 1, 0},         // a first class for exactly its price
        {30, 0, 49, 0, 2, 0, 0, 49},        // too few diamonds
        {29, 0, 500, 0, 1, 0, 0, 500},      // too early
        {30, 0, 500, 0, 3, 0, 0, 500},      // a mage's class for a warrior
        {50, 1, 500, 0, 7, 0, 7, 0},        // the second class of the line taken
        {50, 1, 500, 0, 8, 0, 1, 500},      // not the second class of another line
        {60, 7, 20000, 7, 0, 1, 7, 20000},  // a reset below VIP 8
        {60, 7, 20000, 8, 0, 1, 0, 10000},  // a reset
        {60, 0, 20000, 8, 0, 1, 0, 20000},  // nothing to reset
    };
    for (const auto& c : cases) {
        // All four inputs are set anew for each case, so the charge or class change of one case
        // does not leak into the next.
        setRole(c.level, c.klass, c.diamonds, c.vip);
        send(c.wantClass, c.opt);
        const server::items::RoleRow after = role();
        EXPECT_EQ(after.klass, c.klassAfter) << c.level << "/" << c.klass << " -> " << c.wantClass;
        EXPECT_EQ(after.diamonds, c.diamondsAfter) << c.level << "/" << c.klass << " -> " << c.wantClass;
    }
}

TEST_F(ClassTransfer, AResetTakesTheClassSkillsOutOfTheOrders) {
    setRole(60, 7, 20000, 8);
    stand->transact([](server::Database& db) {
        // 1011101 belongs to a class branch and 1010101 to the common skills. It stands first so
        // that taking it out would leave a hole: {1011101, 1010101, 0, 0} has to close up to
        // {1010101, 0, 0, 0}.
        server::items::saveSkillOrder(db, items_test::kPlayer, 0, {1011101, 1010101, 0, 0});
    });
    send(0, 1);
    stand->transact([](server::Database& db) {
        // The parentheses around the array keep its commas from splitting the macro's arguments.
        EXPECT_EQ(server::items::skillOrders(db, items_test::kPlayer)[0], (std::array<int, 4>{1010101, 0, 0, 0}));
    });
}

TEST_F(ClassTransfer, ADivineLevelCostsSigilsByTheTable) {
    prepare(RolePreset::Veteran);  // 30 sigils
    const auto sigils = [this] {
        int count = 0;
        stand->transact([&](server::Database& db) {
            // The sigils may lie in more than one stack, so the counts are added up rather than
            // the items.
            for (const auto& item : server::items::bagItems(db, items_test::kPlayer, 1))
                if (item.type == skills::kDivineUpgradeItem) count += item.count;
        });
        return count;
    };
    // Opt 0 raises godLevel and opt 1 demonLevel. n is the running count of answers to 1507 in
    // this test, so the second call passes 2.
    const auto upgrade = [this](int opt, int n) {
        CNetWriter::resetDataNoRefCount();
        CNetWriter::writeInt32("Opt", opt);
        HttpUrl::getInstance()->sendMesg(1507, 15);
        ASSERT_TRUE(handled(1507, n));
    };
    stand->transact([](server::Database& db) {
        server::items::RoleRow r = server::items::requireRole(db, items_test::kPlayer);
        r.godLevel = 2;  // the next level costs 15
        server::items::saveRole(db, r);
    });
    // The count is read before the request, so the check below compares with what was really in
    // the bag: from 30 sigils a cost of 15 leaves 15.
    const int god = 2, owned = sigils();
    upgrade(0, 1);
    EXPECT_EQ(role().godLevel, god + 1);
    EXPECT_EQ(sigils(), owned - skills::divineCost(god));

    setRole(60, 7, 0, 0);
    stand->transact([](server::Database& db) {
        server::items::RoleRow r = server::items::requireRole(db, items_test::kPlayer);
        r.demonLevel = skills::kDivineLevelMax;
        server::items::saveRole(db, r);
    });
    // Counted afresh, since the upgrade above has already taken its sigils.
    const int before = sigils();
    upgrade(1, 2);  // at the top already: refused, nothing paid
    EXPECT_EQ(role().demonLevel, skills::kDivineLevelMax);
    EXPECT_EQ(sigils(), before);

    // The edges of the tables: the cost climbs to 155 at level 14 and reads 1 again at level 15,
    // and a level past the values gives five zeros.
    EXPECT_EQ(skills::divineCost(0), 1);
    EXPECT_EQ(skills::divineCost(14), 155);
    EXPECT_EQ(skills::divineCost(15), 1);
    EXPECT_EQ(skills::divineValues(14), (std::array<int, 5>{100, 100, 100, 31, 3}));
    EXPECT_EQ(skills::divineValues(16), (std::array<int, 5>{}));
}

}  // namespace
