// Upgrading a gem of the real bag against the stand-in server: the price of each level, the luck that a failed try
// gathers, the rise with its new gem, the materials it takes, and the gem at the top that no try lifts.
#include "../WorldFixture.h"
#include "items/ItemWire.h"
#include "items/gems/GemRules.h"

#include <gtest/gtest.h>

namespace {

using items_test::kPlayer;
using server::items::RolePreset;

constexpr int kCmdUseItem = 1605;
constexpr unsigned kRuby1 = 3000101, kRuby2 = 3000102, kRuby3 = 3000103;

TEST(GemRules, PricesAndMaterialsByLevel) {
    struct Row {
        int gem, coins, material, count, cap;
    };
    for (const Row& row :
         {Row{3000102, 40000, 0, 0, 20}, Row{3000205, 150000, 3000201, 3, 150}, Row{3000307, 500000, 3000304, 1, 400},
          Row{3000414, 1000000, 3000404, 3, 3000}, Row{3000115, 0, 0, 0, 0}}) {
        const items::GemUpgradeCost cost = items::gemUpgradeCost(row.gem % 100);
        EXPECT_EQ(cost.coins, row.coins) << row.gem;
        EXPECT_EQ(items::gemUpgradeMaterial(row.gem), row.material) << row.gem;
        EXPECT_EQ(cost.materialCount, row.count) << row.gem;
        EXPECT_EQ(cost.luckCap, row.cap) << row.gem;
    }
    EXPECT_EQ(items::gemKindMask(3000304), 3u);
    EXPECT_EQ(items::gemKindMask(0), 0u);
}

class GemUpgrade : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        clearToasts();
        bag()->init();
        watch({1101, kCmdUseItem});
        bag()->news.gemUpgraded.connect(&seen, &Seen::onUpgrade);
        prepare(RolePreset::Veteran);
        ASSERT_TRUE(readSummary());
        loadArticles();
    }
    static BackpackMager* bag() { return BackpackMager::getInstance(); }
    static roleMger* role() { return roleMger::getInstance(); }

    void loadArticles() {
        const int before = requests[1101];
        bag()->sendPackEquip(kBagArticle, false);
        ASSERT_TRUE(handled(1101, before + 1));
    }
    // One try; waits for its reply and the article list after it.
    void upgrade(unsigned gem) {
        s_item* item = bag()->getItem(gem, kBagArticle);
        ASSERT_NE(item, nullptr) << gem;
        const int lists = requests[1101];
        bag()->sendUseItem(item->UserItemID, items::kUseOptUse);
        ASSERT_TRUE(handled(kCmdUseItem, ++uses));
        if (toast().empty()) {
            ASSERT_TRUE(handled(1101, lists + 1));
        }
        drain();
    }
    int count(unsigned type) { return bag()->getItemNum(kBagArticle, type); }

    struct Seen : Trackable {
        void onUpgrade(unsigned newGem, const std::string& id) {
            gems.push_back(newGem);
            ids.push_back(id);
        }
        std::vector<unsigned> gems;
        std::vector<std::string> ids;
    } seen;
    int uses = 0;
};

TEST_F(GemUpgrade, TheFirstTryGathersLuckAndTheSecondLiftsTheGem) {
    const int coins = role()->getAtrr(kAttrCoins);
    const int rubies = count(kRuby1), better = count(kRuby2);
    upgrade(kRuby1);
    EXPECT_EQ(role()->getAtrr(kAttrGemLuck), 5);
    EXPECT_EQ(role()->getAtrr(kAttrCoins), coins - 30000);
    EXPECT_EQ(count(kRuby1), rubies);
    ASSERT_EQ(seen.gems.size(), 1u);
    EXPECT_EQ(seen.gems[0], 0u);

    upgrade(kRuby1);
    EXPECT_EQ(role()->getAtrr(kAttrGemLuck), 0);
    EXPECT_EQ(count(kRuby1), rubies - 1);
    EXPECT_EQ(count(kRuby2), better + 1);
    ASSERT_EQ(seen.gems.size(), 2u);
    EXPECT_EQ(seen.gems[1], kRuby2);
    // The reply names the gem now held, so that the screen goes on with it.
    s_item* risen = bag()->getItem(kRuby2, kBagArticle);
    ASSERT_NE(risen, nullptr);
    EXPECT_EQ(seen.ids[1], risen->UserItemID);
}

TEST_F(GemUpgrade, HigherGemsTakeLowerOnesAndTheTopGemIsRefused) {
    const int chipped = count(kRuby1);
    upgrade(kRuby3);
    EXPECT_EQ(count(kRuby1), chipped - 1);  // a level-3 gem takes one level-1 gem of its kind

    stand->transact([](server::Database& db) {
        server::items::ItemRow top;
        top.type = 3000415;
        server::items::addItem(db, kPlayer, top);
    });
    loadArticles();
    const int coins = role()->getAtrr(kAttrCoins);
    upgrade(3000415);
    EXPECT_EQ(toast(), "This gem cannot be improved any further.");
    EXPECT_EQ(role()->getAtrr(kAttrCoins), coins);
    EXPECT_EQ(count(3000415), 1);
}

}  // namespace
