// Using an article of the real bag against the stand-in server: what each kind gives, the tips, the role record, the
// requests that follow, and what refusals and damaged replies leave alone.
#include "WorldFixture.h"
#include "items/ItemWire.h"
#include "support/Warnings.h"
#include "ui/TipUi.h"

#include "engine/scene/TextHolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using items_test::kPlayer;
using server::items::RolePreset;

constexpr int kCmdUseItem = 1605;
// Serves two tests: an ordinary use of it is refused, while option 1 decomposes it.
constexpr unsigned kForgeEssence = 1100008;

// Tests prepare their own role preset and then call loadArticles, because idOf and articleCount
// read the client's bag. After use returns, results can be compared on both sides: the client's
// role, bag and tip, and the server's own row.
class UseItem : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        clearToasts();
        // tipShown reads whatever the shared tip container holds, so tips left by an earlier test
        // are closed first.
        DisplayTipsUi::getInstance()->closeStr();
        bag()->init();
        watch({1101, kCmdUseItem});
        bag()->news.roleChanged.connect(&seen, &Seen::onRole);
        bag()->news.bossTicketUsed.connect(&seen, &Seen::onBoss);
    }
    void TearDown() override {
        DisplayTipsUi::getInstance()->closeStr();
        WorldFixture::TearDown();
    }
    static BackpackMager* bag() { return BackpackMager::getInstance(); }
    static roleMger* role() { return roleMger::getInstance(); }

    void loadArticles() {
        // The count is taken before sending. The first wait sees the request go out, the second
        // sees its reply handled; only then does the bag hold the articles.
        const int before = requests[1101];
        bag()->sendPackEquip(kBagArticle, false);
        ASSERT_TRUE(frames([&] { return requests[1101] > before; }));
        ASSERT_TRUE(handled(1101, before + 1));
    }
    std::string idOf(unsigned type) {
        s_item* item = bag()->getItem(type, kBagArticle);
        // An article that is not in the bag gives an empty id.
        return item ? item->UserItemID : "";
    }
    int articleCount(unsigned type) { return bag()->getItemNum(kBagArticle, type); }
    // Uses the article and waits for the reply and, unless refused, the article list that follows.
    void use(const std::string& id, int opt = 0) {
        // handled is asked for the uses-th reply, so this number must match the use requests sent.
        // A test that called sendUseItem directly would put it out of step.
        ++uses;
        // Read before sending, so that a list request following quickly on the reply is not
        // missed.
        const int lists = requests[1101];
        bag()->sendUseItem(id, opt);
        ASSERT_TRUE(handled(kCmdUseItem, uses));
        // An empty toast is what marks the use as accepted. A toast left from an earlier refusal
        // would skip the wait for the list, so tests call clearToasts between uses.
        if (toast().empty()) {
            ASSERT_TRUE(frames([&] { return requests[1101] > lists; }));
        }
        drain();
    }
    // The text of the floating tip on show.
    static std::string tipShown() {
        engine::Node* container = DisplayTipsUi::getInstance()->container();
        if (container->children().empty()) return "";
        // The last child is the newest tip. With no tip, or a node that holds no text, the result
        // is an empty string.
        auto* label = dynamic_cast<engine::TextHolder*>(container->children().back().get());
        return label ? label->visibleText() : "";
    }
    server::items::RoleRow serverRole() {
        server::items::RoleRow row;
        stand->transact([&](server::Database& db) { row = server::items::requireRole(db, kPlayer); });
        return row;
    }

    // Counts the bag's signals, so a test can tell one announcement from two or from none.
    struct Seen : Trackable {
        void onRole() { ++roleChanges; }
        void onBoss() { ++bossFights; }
        int roleChanges = 0, bossFights = 0;
    } seen;
    int uses = 0;
};

TEST_F(UseItem, APurseAddsItsCoinsAndTheArticleBagFollows) {
    prepare(RolePreset::Veteran);
    loadArticles();
    // Only the client's figure is set here. The server's row is expected to end at 8011000 too, so
    // the preset has to start with the same 8000000.
    role()->setAtrr(kAttrCoins, 8000000);
    ASSERT_EQ(articleCount(items::kArticlePurse), 6);
    use(idOf(items::kArticlePurse));
    EXPECT_EQ(role()->getAtrr(kAttrCoins), 8011000);  // 1000 and 100 for each of the 100 levels
    EXPECT_EQ(bag()->get_GameCoin(), 8011000);
    EXPECT_EQ(seen.roleChanges, 1);
    EXPECT_EQ(tipShown(), "Coins +11000");
    // The coins are there once the use reply is handled, but the article count changes only with
    // the list that follows, so that list is awaited before counting.
    ASSERT_TRUE(handled(1101, requests[1101]));
    EXPECT_EQ(articleCount(items::kArticlePurse), 5);
    EXPECT_EQ(serverRole().coins, 8011000);
}

TEST_F(UseItem, AChestNeedsRoomAndGivesAPiece) {
    prepare(RolePreset::Veteran);  // the veteran's equipment bag is full
    loadArticles();
    use(idOf(items::kArticleChest));
    EXPECT_EQ(toast(), "Your bag is full.");
    EXPECT_EQ(seen.roleChanges, 0);
    clearToasts();

    stand->transact([](server::Database& db) {
        auto row = server::items::requireRole(db, kPlayer);
        // The capacity is raised in the server's row alone, and the same use now goes through: the
        // server decides whether there is room. 160 leaves space beside the 150 pieces held.
        row.bagCapacity[kBagEquip] = 160;
        server::items::saveRole(db, row);
    });
    const int sizes = requests[1100];
    use(idOf(items::kArticleChest));
    EXPECT_EQ(toast(), "");
    // Which piece comes out is left open: only the start of the tip and its count of one are
    // checked.
    EXPECT_EQ(tipShown().rfind("You received ", 0), 0u) << tipShown();
    EXPECT_EQ(tipShown().substr(tipShown().size() - 2), "*1");
    EXPECT_TRUE(frames([&] { return requests[1100] > sizes; }));  // the bag's size is asked for again
    stand->transact([](server::Database& db) {
        EXPECT_EQ(server::items::bagCount(db, kPlayer, kBagEquip), 151);
        // bagCount counts stacks and not single articles, so using one chest of two leaves it
        // unchanged. The refusal test expects the same 15 + 24.
        EXPECT_EQ(server::items::bagCount(db, kPlayer, kBagArticle), 15 + 24);  // one chest left of two
    });
}

TEST_F(UseItem, AnElixirAcrossALevelCountsTheWholeGain) {
    prepare(RolePreset::Fresh);
    stand->transact([](server::Database& db) {
        auto row = server::items::requireRole(db, kPlayer);
        row.level = 2;
        row.exp = 400;
        server::items::saveRole(db, row);
    });
    loadArticles();
    role()->setAtrr(kAttrExp, 400);
    // The client needs both figures to work out the gain across a level: 500 - 400 = 100 to finish
    // level 2, plus 200 into level 3, makes 300. The plain difference, 200 - 400, would be
    // negative.
    role()->setAtrr(kAttrExpNext, 500);
    use(idOf(items::kArticleElixirFirst));
    EXPECT_EQ(role()->getAtrr(kAttrExp), 200);  // level 3, 200 into it
    EXPECT_EQ(tipShown(), "Experience +300");
    EXPECT_EQ(serverRole().level, 3);
}

TEST_F(UseItem, TheScrollStartsTheWaitingBossFightOnly) {
    prepare(RolePreset::Veteran);
    loadArticles();
    const int counters = requests[1021];
    use(idOf(items::kArticleBossScroll));
    // Without a waiting fight the scroll is still used up and the 1021 counters are asked for
    // again, but no fight is announced.
    EXPECT_EQ(seen.bossFights, 0);
    EXPECT_TRUE(frames([&] { return requests[1021] == counters + 1; }));

    bag()->bossTicketPending = true;
    use(idOf(items::kArticleBossScroll));
    EXPECT_EQ(seen.bossFights, 1);
    // The use clears the flag, so a later scroll does not start another fight by itself.
    EXPECT_FALSE(bag()->bossTicketPending);
    EXPECT_TRUE(frames([&] { return requests[1021] == counters + 2; }));
    ASSERT_TRUE(handled(1101, requests[1101]));
    EXPECT_EQ(articleCount(items::kArticleBossScroll), 1);
}

TEST_F(UseItem, RefusalsAndDamagedRepliesChangeNothing) {
    prepare(RolePreset::Veteran);
    loadArticles();
    role()->setAtrr(kAttrCoins, 8000000);
    use(idOf(kForgeEssence));
    EXPECT_EQ(toast(), "This item cannot be used from the bag.");
    clearToasts();
    use("424242");
    EXPECT_EQ(toast(), "That item is not in your bag.");
    clearToasts();
    // The charter is a usable article, but option 7 is not accepted for it. The role's vip must
    // still be 8 afterwards.
    use(idOf(items::kArticleCharter), 7);
    EXPECT_EQ(toast(), "The request was not understood.");
    clearToasts();
    EXPECT_EQ(seen.roleChanges, 0);
    EXPECT_EQ(role()->getAtrr(kAttrCoins), 8000000);
    stand->transact([](server::Database& db) {
        EXPECT_EQ(server::items::bagCount(db, kPlayer, kBagArticle), 15 + 24);
        EXPECT_EQ(server::items::requireRole(db, kPlayer).vip, 8);
    });

    // A reply cut inside its fields: after the used type, inside the id, and after the coins.
    for (int cut : {0, 1, 2}) {
        // Declared inside the loop, so each of the three cuts has to raise its own warning.
        testing_support::ExpectWarning warning("use reply too short");
        server::Reply reply;
        reply.putInt(int(items::kArticlePurse));
        if (cut == 1) {
            reply.putInt(0);
            reply.putInt(2);  // an id of two bytes that never comes
        } else if (cut == 2) {
            reply.putInt(0);
            reply.putString("12");
            // These coins arrive complete, ahead of the missing rest. The role still has 8000000
            // afterwards, which holds only if the handler reads the whole reply before it applies
            // any of it.
            reply.putInt(9999999);
        }
        auto stream = items_test::replyStream(reply, kCmdUseItem);
        bag()->onUseItem(stream.get());
    }
    EXPECT_EQ(seen.roleChanges, 0);
    EXPECT_EQ(role()->getAtrr(kAttrCoins), 8000000);
}

TEST_F(UseItem, DecomposingTakesTheWholeStack) {
    prepare(RolePreset::Veteran);
    loadArticles();
    const int before = serverRole().coins;
    use(idOf(kForgeEssence), 1);
    // One request with option 1 pays for the full stack, 400 * 20 = 8000 coins, and the list that
    // follows no longer has the article.
    EXPECT_EQ(serverRole().coins, before + 400 * 20);
    ASSERT_TRUE(handled(1101, requests[1101]));
    EXPECT_EQ(articleCount(kForgeEssence), 0);
}

}  // namespace
