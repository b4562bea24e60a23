// The stand-in server's roles: the prepared roles, the refusals of role creation and of the detail, and a role that
// is still there after a restart.
#include "WorldFixture.h"
#include "foundation/TempFolder.h"
#include "server/items/Catalogue.h"
#include "server/tables/GameTables.h"

#include <gtest/gtest.h>

namespace {

using namespace server::items;

// These tests mostly call the server's role functions directly, inside a transaction and without
// the client. Only the test of the detail's refusals goes through the role manager and real
// requests.
class Store : public items_test::WorldFixture {
protected:
    template <class F>
    void inDb(F&& work) {
        stand->transact([&](server::Database& db) { work(db); });
    }
};

TEST_F(Store, TheGameTablesAreBuiltIn) {
    EXPECT_GE(server::tables::table("iteminfo").size(), 300u);
    EXPECT_EQ(server::tables::table("skillinfo").size(), 59u);
    // An unknown table reads as empty, and an unknown item type further down as null; neither
    // lookup throws.
    EXPECT_EQ(server::tables::table("nosuchtable").size(), 0u);
    const ItemType* blade = itemType(9101110);
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->name, "Moonsteel Blade");
    EXPECT_EQ(blade->position, 1);
    EXPECT_GT(blade->mainValue, 0);
    EXPECT_EQ(itemType(4242), nullptr);
    // The level picks the highest band that does not exceed it, so 97 gives the level 95 piece.
    // The second argument is the career, which comes back as pro.
    EXPECT_EQ(equipmentFor(2, 3, 97)->level, 95);
    EXPECT_EQ(equipmentFor(2, 3, 97)->pro, 3);
    EXPECT_EQ(equipmentFor(9, 0, 0)->level, 1);  // below every band: the lowest
}

TEST_F(Store, APreparedRoleIsReadyToPlay) {
    inDb([](server::Database& db) {
        prepareRole(db, 1, RolePreset::Fresh, "Nia", 3, 1);
        const RoleRow fresh = requireRole(db, 1);
        EXPECT_EQ(fresh.level, 1);
        EXPECT_EQ(fresh.klass, 0);
        EXPECT_EQ(mercenaries(db, 1).size(), 4u);
        // Empty-handed, with a weapon of its career in the bag for the tutorial's first step.
        EXPECT_TRUE(wornItems(db, 1, heroGeneralId(3)).empty());
        const auto bag = bagItems(db, 1, 0);
        // Stops here when the bag is wrong, since the next line reads its first entry.
        ASSERT_EQ(bag.size(), 3u);
        EXPECT_EQ(itemType(bag[0].type)->pro, 3);
        EXPECT_EQ(skillOrders(db, 1)[0], (std::array<int, 4>{}));

        prepareRole(db, 2, RolePreset::Veteran, "Varro", 2, 0);
        const RoleRow veteran = requireRole(db, 2);
        EXPECT_EQ(veteran.level, 100);
        // Compared with the role's own capacity, so the check holds whatever size the bag is
        // given.
        EXPECT_EQ(bagCount(db, 2, 0), veteran.bagCapacity[0]);  // a full bag
        EXPECT_EQ(wornItems(db, 2, heroGeneralId(2)).size(), 10u);
        int artifacts = 0;
        for (const ItemRow& item : bagItems(db, 2, 0)) {
            ASSERT_NE(itemType(item.type), nullptr) << item.type;
            EXPECT_GE(item.quality, 1);
            EXPECT_LE(item.quality, 5);
            for (const ArtifactRow& entry : item.artifacts) {
                ++artifacts;
                EXPECT_GE(entry.exp, 1);
                EXPECT_LT(entry.kind, 20);
            }
        }
        EXPECT_GT(artifacts, 0);
        for (const MercenaryRow& m : mercenaries(db, 2)) {
            // Of the four mercenaries, 30001 and 30002 must be deployed and the others must not;
            // the comparison checks both directions at once.
            EXPECT_EQ(m.deployed, m.generalId <= 30002) << m.generalId;  // as many as may fight at once
            EXPECT_EQ(wornItems(db, 2, m.generalId).size(), 4u);
        }
        // Preparing again replaces the role whole.
        prepareRole(db, 2, RolePreset::Fresh, "Varro", 2, 0);
        EXPECT_EQ(requireRole(db, 2).level, 1);
        EXPECT_EQ(bagCount(db, 2, 0), 3);
        EXPECT_EQ(mercenaries(db, 2).size(), 4u);
    });
}

TEST_F(Store, ARoleIsMadeOnceAndOnlyWithAHeroThatExists) {
    const struct {
        const char* what;
        std::string name;
        int profession, sex;
    } refused[] = {
        {"no name", "", 1, 0},
        {"no such profession", "Kael", 4, 0},
        {"no such sex", "Kael", 1, 2},
    };
    // Each refusal is caught inside its own transaction, so the exception never reaches transact.
    // The hasRole check below then proves that no attempt left a partial role behind.
    for (const auto& c : refused)
        inDb([&](server::Database& db) {
            EXPECT_THROW(createRole(db, 3, c.name, c.profession, c.sex), server::CommandError) << c.what;
        });
    inDb([](server::Database& db) {
        EXPECT_FALSE(hasRole(db, 3));
        createRole(db, 3, "Kael", 1, 0);
        // The second call asks for profession 2. It must be refused and must not overwrite the
        // first role, which keeps profession 1.
        EXPECT_THROW(createRole(db, 3, "Kael", 2, 0), server::CommandError);
        EXPECT_EQ(requireRole(db, 3).profession, 1);
        EXPECT_THROW(requireRole(db, 4), server::CommandError);
    });
}

TEST_F(Store, TheDetailRefusesWhatItCannotAnswer) {
    prepare(RolePreset::Fresh);
    roleMger::getInstance()->setAtrr(kAttrGeneralId, 20001);  // as the summary before it says
    roleMger::getInstance()->init();
    watch({1403});
    // The start asks for five details, the hero's and one for each of the four mercenaries. They
    // are waited for first, so the replies counted next belong to the two bad requests.
    ASSERT_TRUE(handled(1403, 5));
    clearToasts();
    roleMger::getInstance()->sendRoleData(20001, "123456");
    ASSERT_TRUE(handled(1403, 6));
    EXPECT_EQ(toast(), "That player cannot be found.");
    clearToasts();
    roleMger::getInstance()->sendRoleData(30009, "");
    ASSERT_TRUE(handled(1403, 7));
    EXPECT_EQ(toast(), "There is no such companion.");
    // Neither refusal may touch the player's own record: the level is still the fresh role's 1.
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrLevel), 1);
}

TEST(StoreOnDisk, ARoleIsStillThereAfterARestart) {
    server::log::setSink([](std::string_view) {});
    // Declared before both servers and therefore destroyed after them, so the folder exists for as
    // long as either one uses it.
    foundation_test::TempFolder folder;
    server::ServerOptions options;
    options.keys = items_test::kKeys;
    options.dataDir = folder.path();
    {
        // The inner block destroys the first server before the second opens the same data folder.
        // Both share the same options, so the second can find the role only in what the first left
        // on disk.
        server::StandInServer first(options);
        ASSERT_TRUE(first.start()) << first.lastError();
        first.transact([](server::Database& db) { prepareRole(db, 5, RolePreset::Veteran, "Aldric", 1, 0); });
    }
    server::StandInServer second(options);
    ASSERT_TRUE(second.start()) << second.lastError();
    second.transact([](server::Database& db) {
        EXPECT_EQ(requireRole(db, 5).level, 100);
        EXPECT_EQ(bagCount(db, 5, 0), 150);
    });
    // The silent sink is set for the whole process, so it is taken out again for the tests that
    // follow.
    server::log::setSink(nullptr);
}

}  // namespace
