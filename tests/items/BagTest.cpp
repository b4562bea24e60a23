// The bag manager against the stand-in server's real bag lists, the catalogue, the sorted view, the filters and the
// cost check, and what damaged bag lists do.
#include "WorldFixture.h"
#include "foundation/MyHandler.h"
#include "foundation/StringMgr.h"
#include "items/ItemRules.h"
#include "support/PlatformStub.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

using items_test::replyStream;
using server::items::RolePreset;

// Catalogue type ids. The expectations on names, slots and stack sizes below belong to these rows,
// so a change to the catalogue data has to be followed here.
constexpr unsigned kMoonsteelBlade = 9101110;
constexpr unsigned kForgeEssence = 1100008;
constexpr unsigned kAppraisalStone = 1100020;

class Bag : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        clearToasts();
        bag()->init();
        // Connected once per test. The connections outlast a close() and init() of the manager,
        // which the article list test relies on when it starts its rounds afresh.
        bag()->news.bagFullChanged.connect(&seen, &Seen::onBagFull);
        bag()->news.tipsDue.connect(&seen, &Seen::onTips);
    }
    static BackpackMager* bag() { return BackpackMager::getInstance(); }

    // Asks for one bag and returns when its list has been taken in. It waits first for the request
    // to be counted and then for the reply. A failed ASSERT here leaves this helper but not the
    // calling test, which carries on.
    void loadBag(int which, bool tips = false) {
        watch({1101});
        const int before = requests[1101];
        bag()->sendPackEquip(static_cast<bagType>(which), tips);
        ASSERT_TRUE(frames([&] { return requests[1101] > before; }));
        ASSERT_TRUE(handled(1101, before + 1));
    }

    // Keeps the announcements in order, so a test can look at the latest badge or count how often
    // tips were offered. An offer is stored as a whole list, which keeps two lists apart from one
    // longer list.
    struct Seen : Trackable {
        void onBagFull(bool full) { badges.push_back(full); }
        void onTips(const std::vector<std::string>& ids) { tips.push_back(ids); }
        std::vector<bool> badges;
        std::vector<std::vector<std::string>> tips;
    } seen;
    // What the platform was told, a frame from now.
    std::vector<std::string> platformCalls() {
        // Calls to the platform wait in the handler until a frame runs it, so one is run here
        // before the stub is read. Taking them also empties the stub: a second call reports just
        // what came since the first.
        MyHandler::getInstance()->updata(kFrame);
        return platform.take();
    }
    testing_support::PlatformStub platform;
};

TEST_F(Bag, TheVeteransBagListsFillBothBags) {
    prepare(RolePreset::Veteran);
    loadBag(kBagEquip);
    loadBag(kBagArticle);
    EXPECT_EQ(bag()->bags[kBagEquip].size(), 150u);
    EXPECT_EQ(bag()->bagCapacity[kBagEquip], 150);
    EXPECT_EQ(bag()->sortedEquips.size(), 150u);  // every piece has a slot of its own
    ASSERT_FALSE(seen.badges.empty());
    // 150 pieces in a bag of 150 places, so the last badge announced must be the full one.
    EXPECT_TRUE(seen.badges.back());  // full
    EXPECT_EQ(bag()->getItemNum(kBagArticle, kForgeEssence), 400);
    // The count is kept per bag. The same type asked for in the equipment bag gives 0, although
    // 400 lie among the articles.
    EXPECT_EQ(bag()->getItemNum(kBagEquip, kForgeEssence), 0);

    // Record by record: the three Moonsteel weapons come first, each with its slot and career from the catalogue.
    const auto* blade = dynamic_cast<equipItem*>(bag()->getItem(kMoonsteelBlade, kBagEquip));
    // getItem() has several forms told apart by their arguments: type then bag here, bag then
    // piece id, and piece id with a flag below. The cast gives null both for no find and for an
    // item that is not equipment.
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(bag()->getItemTypeDate(kMoonsteelBlade).name, "Moonsteel Blade");
    EXPECT_EQ(blade->data.info.quality, 4);
    EXPECT_EQ(blade->data.info.position, 1);
    EXPECT_EQ(blade->data.pro, 1);
    EXPECT_EQ(blade->getbagPosType(), kPosBag);
    EXPECT_EQ(bag()->getItem(blade->UserItemID, false), blade);

    // The view: qualities 1 to 5 without artifacts, then the artifacts; inside a group by slot, then rising score.
    int artifacts = 0, locked = 0, socketed = 0;
    for (std::size_t i = 1; i < bag()->sortedEquips.size(); ++i) {
        const equipItem* a = bag()->sortedEquips[i - 1];
        const equipItem* b = bag()->sortedEquips[i];
        // Artifacts count as group 6 whatever their quality, which puts them behind quality 5. An
        // artifact of quality 2 thus still comes after a plain piece of quality 5.
        const auto group = [](const equipItem* p) { return p->isArtifact() ? 6 : p->data.info.quality; };
        ASSERT_LE(group(a), group(b)) << i;
        // Slots start again in a new group, so slot and score are compared just between neighbours
        // of the same group.
        if (group(a) != group(b)) continue;
        ASSERT_LE(a->data.info.position, b->data.info.position) << i;
        if (a->data.info.position == b->data.info.position) {
            ASSERT_LE(bag()->getEquipScore(a->data.info), bag()->getEquipScore(b->data.info)) << i;
        }
    }
    for (const equipItem* piece : bag()->sortedEquips) {
        artifacts += piece->isArtifact();
        locked += piece->isLock();
        socketed += piece->gemNum() > 0;
    }
    // These three make sure the veteran really owns such pieces. Without them the filter and
    // smelting checks below could pass on a bag that has nothing to leave out.
    EXPECT_GT(artifacts, 0);
    EXPECT_GT(locked, 0);
    EXPECT_GT(socketed, 0);
    EXPECT_EQ(bag()->getFilterNumer(kFilterArtifacts), artifacts);
    EXPECT_EQ(bag()->getFilterNumer(kFilterAll), 150);

    // Smelting candidates: six, weakest first, none locked, socketed, appraised or divine.
    std::vector<std::string> ids;
    bag()->getAutoFilterEquip(ids);
    ASSERT_EQ(ids.size(), 6u);
    for (const std::string& id : ids) {
        const auto* piece = dynamic_cast<equipItem*>(bag()->getItem(kBagEquip, id));
        ASSERT_NE(piece, nullptr);
        EXPECT_FALSE(piece->isArtifact() || piece->isLock() || piece->gemNum() > 0);
        // Levels 1 to 4 mean the piece has been appraised; a value outside that range counts as
        // not appraised.
        EXPECT_FALSE(piece->getJianDingLv() >= 1 && piece->getJianDingLv() <= 4);
        EXPECT_EQ(piece->data.info.quality, 1);
    }
    const std::vector<std::string> full = ids;
    // Asked again with six ids already in the list, the manager neither adds to it nor starts
    // over.
    bag()->getAutoFilterEquip(ids);
    EXPECT_EQ(ids, full);
}

TEST_F(Bag, OnlyPiecesNewToTheBagAreOfferedToTheReminders) {
    prepare(RolePreset::Fresh);
    loadBag(kBagEquip, true);
    ASSERT_EQ(seen.tips.size(), 1u);
    // The bag was empty before this list, so each piece in it counts as new.
    EXPECT_EQ(seen.tips[0].size(), 3u);  // the three starter pieces in the bag
    stand->transact([](server::Database& db) {
        server::items::ItemRow ring;
        ring.type = 9209105;
        server::items::addItem(db, items_test::kPlayer, ring);
    });
    // The second list holds the starter pieces as well as the ring, yet the ring alone is offered,
    // because the others were already in the bag.
    loadBag(kBagEquip, true);
    ASSERT_EQ(seen.tips.size(), 2u);
    ASSERT_EQ(seen.tips[1].size(), 1u);
    EXPECT_EQ(bag()->getItem(kBagEquip, seen.tips[1][0])->itemTypeId, 9209105);
    loadBag(kBagEquip, false);
    EXPECT_EQ(seen.tips.size(), 2u);  // without tips nothing is offered
}

// Only an equipment list runs the reminders, so only an equipment list's request and reply touch its tips: an
// article list asked for after it (with tips as the world opens, without them from the bag's article page) or
// answered before it must not take them away.
TEST_F(Bag, AnArticleListAskedForOrAnsweredMeanwhileLeavesTheTipsToTheEquipmentList) {
    prepare(RolePreset::Fresh);
    watch({1101});
    int answered = 0;
    for (const bool articleTips : {true, false}) {
        // Empties the manager so that the starter pieces are new again in the second round;
        // otherwise that round would have no tips to offer.
        bag()->close();
        bag()->init();
        seen.tips.clear();
        bag()->sendPackEquip(kBagEquip, true);
        bag()->sendPackEquip(kBagArticle, articleTips);
        // An empty article list made by hand: bag, capacity, number of records. It is handed over
        // before the server's replies are waited for, so it plays the article list that is
        // answered ahead of the equipment list.
        server::Reply articles;
        articles.putInt(kBagArticle);
        articles.putInt(100);
        articles.putInt(0);
        auto stream = replyStream(articles, 1101);
        bag()->onPackEquip(stream.get());
        // The hand-made reply does not pass through the network and is not counted. Each round
        // adds just its two real requests, so the totals waited for are 2 and then 4.
        answered += 2;
        ASSERT_TRUE(handled(1101, answered));
        ASSERT_EQ(seen.tips.size(), 1u) << articleTips;
        EXPECT_EQ(seen.tips[0].size(), 3u) << articleTips;
    }
}

TEST_F(Bag, AnArticleListWaitsForTheOneOutstandingButEquipmentListsNeverWait) {
    prepare(RolePreset::Fresh);
    bag()->sendPackEquip(kBagArticle, false);
    // Four lists are asked for but three requests are sent: this one is dropped because the
    // article list before it is still unanswered.
    bag()->sendPackEquip(kBagArticle, true);
    bag()->sendPackEquip(kBagEquip, false);
    bag()->sendPackEquip(kBagEquip, false);
    ASSERT_TRUE(handled(1101, 3));
    // Gives a fourth request the time to show itself; waiting for three alone would not notice it.
    drain();
    EXPECT_EQ(requests[1101], 3);
    EXPECT_EQ(bag()->getItemNum(kBagArticle, 1100015), 3);

    bag()->cardRewardPending = [] { return true; };  // a battle's card is still to be shown
    bag()->sendPackEquip(kBagArticle, false);
    drain();
    EXPECT_EQ(requests[1101], 3);
    // The manager is shared by the tests, so the hook is taken out again. Left in place, it would
    // hold back article lists in later tests.
    bag()->cardRewardPending = nullptr;
}

TEST_F(Bag, EnlargingTheBagCostsDiamondsAndTheRoleRecordKnowsIt) {
    prepare(RolePreset::Veteran);
    roleMger::getInstance()->setAtrr(kAttrDiamonds, 50000);
    // The shared writer is emptied first, so nothing left from an earlier request goes out with
    // this one, which carries no values of its own.
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(1104, 15);
    ASSERT_TRUE(handled(1104, 1));
    // One enlargement adds 10 places for 50 diamonds: 150 becomes 160 and 50000 becomes 49950. The
    // bag manager and the role record must both show the new balance.
    EXPECT_EQ(bag()->bagCapacity[kBagEquip], 160);
    EXPECT_EQ(bag()->get_GoldNum(), 49950);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 49950);
    EXPECT_EQ(
        platformCalls(),
        (std::vector<std::string>{R"(setPurchase|{"Type":1,"item":"1","itemNumber":1,"priceInVirtualCurrency":50})"}));
    ASSERT_FALSE(seen.badges.empty());
    // 150 pieces in 160 places: the bag is no longer full, and the badge is taken back.
    EXPECT_FALSE(seen.badges.back());

    // At the limit the server refuses, the toast says why and nothing changes.
    stand->transact([](server::Database& db) {
        auto role = server::items::requireRole(db, items_test::kPlayer);
        // Raised on the server alone. The client still believes in 160 places, so the refusal
        // tested here is the server's.
        role.bagCapacity[0] = 200;
        server::items::saveRole(db, role);
    });
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(1104, 15);
    ASSERT_TRUE(handled(1104, 2));
    EXPECT_EQ(toast(), "The bag cannot grow any larger.");
    EXPECT_TRUE(platformCalls().empty());  // nothing was spent
    EXPECT_EQ(bag()->bagCapacity[kBagEquip], 160);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 49950);
    // Looks at the server's own row too, since a client that shows the right balance would not
    // reveal a charge made there.
    stand->transact(
        [](server::Database& db) { EXPECT_EQ(server::items::requireRole(db, items_test::kPlayer).diamonds, 49950); });
}

TEST_F(Bag, ABagFullFlagShowsTheBadge) {
    prepare(RolePreset::Veteran);
    watch({1100});
    bag()->sendBagSize();
    ASSERT_TRUE(handled(1100, 1));
    // No list was loaded in this test, so the badge can only come from the reply to 1100.
    ASSERT_EQ(seen.badges.size(), 1u);
    EXPECT_TRUE(seen.badges[0]);
}

// Bag lists written with the server's writer, damaged on purpose.
server::Reply bagListHead(int packType, int capacity, int claimed) {
    server::Reply reply;
    reply.putInt(packType);
    reply.putInt(capacity);
    reply.putInt(claimed);
    return reply;
}
// Writes one equipment record in the order the client reads it, so the calls must not be
// rearranged. The number of artifacts claimed and the number written are separate arguments; each
// artifact is a record nested in the piece's own.
void putPiece(server::Reply& reply, const std::string& id, int type, int artifactsClaimed = 0, int artifacts = 0) {
    reply.record([&] {
        reply.putString(id);
        reply.putInt(type);
        reply.putShort(3);
        reply.putInt(2);
        reply.putInt(1);
        for (int i = 0; i < 4; ++i) reply.putInt(i);
        reply.putInt(1);
        for (int i = 0; i < 4; ++i) reply.putInt(0);
        reply.putInt(1);
        reply.putInt(artifactsClaimed);
        for (int i = 0; i < artifacts; ++i)
            reply.record([&] {
                reply.putInt(4);
                reply.putInt(30);
                reply.putInt(2);
            });
        reply.putInt(2);
    });
}

TEST_F(Bag, ADamagedBagListNeverMakesUpItems) {
    // The claimed count is an upper limit and not a promise: 1000000 claimed with two records
    // gives two pieces, and -5 gives none although two records follow. 70000 artifacts claimed
    // with none written keep the piece but leave its artifact list empty.
    const struct {
        const char* what;
        int claimed;
        int records;
        int artifactsClaimed;
        std::size_t expectPieces;
        std::size_t expectArtifacts;
    } cases[] = {
        {"a count far above the records", 1000000, 2, 0, 2, 0},
        {"a negative count", -5, 2, 0, 0, 0},
        {"artifact entries claimed but missing", 1, 1, 70000, 1, 0},
        {"the true counts", 2, 2, 1, 2, 1},
    };
    // The cases run against the same manager without a reset, so each list must also replace the
    // one before it: the bag goes from 2 pieces to 0, 1 and 2.
    for (const auto& c : cases) {
        server::Reply reply = bagListHead(kBagEquip, 40, c.claimed);
        for (int i = 0; i < c.records; ++i)
            putPiece(reply, "p" + std::to_string(i), 9203105, c.artifactsClaimed, c.artifactsClaimed == 1 ? 1 : 0);
        bag()->onPackEquip(replyStream(reply, 1101).get());
        ASSERT_EQ(bag()->bags[kBagEquip].size(), c.expectPieces) << c.what;
        if (c.expectPieces == 0) continue;
        const auto* piece = dynamic_cast<equipItem*>(bag()->bags[kBagEquip][0].get());
        ASSERT_NE(piece, nullptr) << c.what;
        EXPECT_EQ(piece->data.artifacts.size(), c.expectArtifacts) << c.what;
        EXPECT_EQ(piece->data.info.appraisalLevel, c.expectArtifacts == 1 ? 2 : piece->data.info.appraisalLevel);
        // The level comes from the short in the record. The slot is not sent at all and is looked
        // up by type.
        EXPECT_EQ(piece->data.info.strengthenLevel, 3) << c.what;
        EXPECT_EQ(piece->data.info.position, 3) << c.what;  // from the catalogue
        EXPECT_TRUE(piece->isLock()) << c.what;
    }
}

TEST_F(Bag, AListForNoBagAndARefusalChangeNothing) {
    // A sound list comes first, so that there is a piece and a capacity of 40 which the bad
    // replies could damage.
    server::Reply good = bagListHead(kBagEquip, 40, 1);
    putPiece(good, "kept", 9203105);
    bag()->onPackEquip(replyStream(good, 1101).get());
    ASSERT_EQ(bag()->bags[kBagEquip].size(), 1u);

    {
        // The braces confine the expected warning to this one reply; the refusal and the failed
        // transfer after it are outside.
        testing_support::ExpectWarning dropped("a bag list for bag 5, which does not exist, was dropped");
        server::Reply other = bagListHead(5, 99, 1);
        putPiece(other, "stray", 9203105);
        bag()->onPackEquip(replyStream(other, 1101).get());
    }
    server::Reply refused;
    refused.fail(12, "The bag is being tidied.");
    bag()->onPackEquip(replyStream(refused, 1101).get());
    EXPECT_EQ(toast(), "The bag is being tidied.");
    bag()->onPackEquip(nullptr);  // a failed transfer
    ASSERT_EQ(bag()->bags[kBagEquip].size(), 1u);
    EXPECT_EQ(bag()->bags[kBagEquip][0]->UserItemID, "kept");
    // Still 40 and not 99: the dropped list's capacity was not taken over either.
    EXPECT_EQ(bag()->bagCapacity[kBagEquip], 40);
}

TEST_F(Bag, TheCatalogueIsReadOncePerKnownItem) {
    const itemTypeData blade = bag()->getItemTypeDate(kMoonsteelBlade);
    EXPECT_EQ(blade.itemid, static_cast<int>(kMoonsteelBlade));
    EXPECT_EQ(blade.icon, "blade_10");
    EXPECT_EQ(blade.level, 45);
    EXPECT_EQ(blade.type, 0);
    EXPECT_EQ(blade.pro, 1);
    // An unknown id gives a filled-in answer and no error. Callers recognise it by the -1 in
    // itemid; its position of 0 is no slot.
    const itemTypeData missing = bag()->getItemTypeDate(4242);
    EXPECT_EQ(missing.itemid, -1);
    EXPECT_EQ(missing.type, -1);
    EXPECT_EQ(missing.position, 0);

    // Without the database a known row still answers from the cache; the missing one was never kept.
    c_db_manager::getSingleton().destroy_a_connection("game");
    EXPECT_EQ(bag()->getItemTypeDate(kMoonsteelBlade).name, "Moonsteel Blade");
    EXPECT_EQ(bag()->getItemTypeDate(4242).itemid, -1);
    bag()->close();  // empties the cache
    // With neither cache nor database even a known id is missing. That miss is not remembered,
    // which is why the same id is found again once the database is back.
    EXPECT_EQ(bag()->getItemTypeDate(kMoonsteelBlade).itemid, -1);
    const std::string package = testing_support::packageFolder();
    // Opened again under the same name because the lookups that follow need it.
    ASSERT_TRUE(c_db_manager::getSingleton().create_a_connection(package + "/Nelvar955.db", "", false));
    EXPECT_EQ(bag()->getItemTypeDate(kMoonsteelBlade).name, "Moonsteel Blade");

    // A gem's id is its kind and grade; the kind names the gem.
    constexpr int kSapphire7 = gemId(30002, 7);
    EXPECT_EQ(kSapphire7, 3000207);
    EXPECT_EQ(StringMgr::getInstance().getString(gemKindText(kSapphire7)), "Life");
    EXPECT_EQ(bag()->getItemTypeDate(kSapphire7).name, "Clear Sapphire");
}

TEST_F(Bag, TheCostCheckNamesWhatIsMissing) {
    roleMger* role = roleMger::getInstance();
    role->setAtrr(kAttrCoins, 500);
    role->setAtrr(kAttrDiamonds, 20);
    role->setAtrr(kAttrPrestige, 0);
    // Small type numbers stand for what the role owns: 1 is coins, 2 diamonds and 5 prestige.
    // Larger ones are items counted in the bags, and no list is loaded here, so there are no
    // stones. Having exactly the amount is enough, as 500 of 500 coins shows, and needing 0 is
    // always met.
    const struct {
        bagType bag;
        unsigned type;
        int n;
        bool enough;
        const char* toast;
    } cases[] = {
        {kBagEquip, 1, 500, true, ""},
        {kBagEquip, 1, 501, false, "You do not have enough coins."},
        {kBagEquip, 2, 21, false, "You do not have enough diamonds."},
        {kBagEquip, 5, 1, false, "You do not have enough prestige."},
        {kBagEquip, kAppraisalStone, 1, false, "Appraisal Stone: you do not have enough of these."},
        {static_cast<bagType>(3), kAppraisalStone, 1, false, "Appraisal Stone: you do not have enough of these."},
        {kBagEquip, kAppraisalStone, 0, true, ""},
    };
    for (const auto& c : cases) {
        // Toasts are cleared for each case, so a check that succeeds must leave none and a refusal
        // is not mistaken for the one before.
        clearToasts();
        EXPECT_EQ(bag()->isRequire(c.bag, c.type, c.n), c.enough) << c.toast;
        EXPECT_EQ(toast(), c.toast);
    }
}

TEST_F(Bag, TheScoreWeighsTheMainValueBySlot) {
    // The same main value counts differently by slot: 100 scores 500 in slot 8, 100 in slot 3 and
    // 10 in slot 6. Text after the number is ignored, an empty text scores 0, and a negative value
    // stays negative.
    const struct {
        const char* desc1;
        int position;
        int score;
    } cases[] = {
        {"100", 8, 500}, {"100", 6, 10}, {"100", 3, 100},     {"", 3, 0},      {"50", 1, 55},
        {"45.5", 1, 50}, {" 20", 10, 4}, {"12 extra", 2, 12}, {"-10", 3, -10},
    };
    for (const auto& c : cases) EXPECT_EQ(items::itemScore(c.desc1, c.position), c.score) << c.desc1;
    // The four extra values together add 20 to the main value of 55.
    EXPECT_EQ(items::equipScore({1, 2, 3, 4}, 55), 75);
}

// The score and the strengthened value read the catalogue's main value one way: as strtod reads the start of a text.
TEST_F(Bag, TheMainValueIsReadOneWayForTheScoreAndTheStrengthenedValue) {
    // Leading white space is skipped, reading stops at the first character that does not fit, and
    // fractions are cut towards zero, so -3.7 gives -3. A value too large for an int stops at
    // 2147483647, while one too small, a nan or a text without a number gives 0.
    const struct {
        const char* desc1;
        int value;
    } cases[] = {{"1e2", 100},   {"\n\t 40 points", 40}, {"0x20", 32},  {"0x", 0},  {"+-5", 0}, {"-3.7", -3},
                 {"2.5e1x", 25}, {"1e999", 2147483647},  {"1e-999", 0}, {"nan", 0}, {"", 0},    {"abc", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(items::itemScore(c.desc1, 3), c.value) << c.desc1;  // slot 3 weighs 1
        EXPECT_EQ(items::strengthenBase(c.desc1), c.value) << c.desc1;
    }
}

TEST_F(Bag, APieceCarriesItsOwnRecord) {
    equipItem piece;
    EXPECT_EQ(piece.getGem(4), 0);
    EXPECT_EQ(piece.getGem(-1), 0);
    // A piece has four gem places, 0 to 3. Writing to place 4 is ignored, so gemNum() below finds
    // the two valid gems and not three.
    piece.setGemData(4, 99);
    piece.setGemData(1, 5);
    piece.setGemData(3, 9);
    EXPECT_EQ(piece.gemNum(), 2);
    EXPECT_EQ(piece.getGem(1), 5);
    EXPECT_FALSE(piece.isArtifact());
    // Whether a piece is an artifact depends on the entries that arrived and not on the number
    // announced, so a cut-off record does not turn a plain piece into one.
    piece.data.artifactCount = 3;  // announced, but no entry came
    EXPECT_FALSE(piece.isArtifact());
    EXPECT_EQ(piece.getGodNum(), 0);

    equipData record;
    record.info.UserItemID = "77";
    record.info.itemTypeId = 9203105;
    record.artifacts.push_back({4, 10, 2});
    // Set before setdata() to show that the place is kept apart from the record that is replaced.
    piece.setbagPosType(kPosHero);
    piece.setdata(record);
    EXPECT_EQ(piece.UserItemID, "77");
    EXPECT_EQ(piece.itemTypeId, 9203105);
    EXPECT_EQ(piece.getbagPosType(), kPosHero);  // setdata leaves the place alone
    EXPECT_EQ(piece.getGem(1), 0);               // the whole record was replaced

    // A copy has its own artifact list: changing an entry or adding one must not reach the piece
    // it was copied from.
    equipItem copy = piece;
    copy.data.artifacts[0].level = 9;
    copy.data.artifacts.push_back({1, 1, 1});
    EXPECT_EQ(piece.data.artifacts.size(), 1u);
    EXPECT_EQ(piece.data.artifacts[0].level, 2);
    EXPECT_EQ(copy.getbagPosType(), kPosHero);
}

TEST_F(Bag, AddingAndRemovingKeepTheViewTrue) {
    auto piece = std::make_unique<equipItem>();
    equipData record;
    record.info.UserItemID = "a";
    record.info.itemTypeId = 9203105;
    piece->setdata(record);
    // The bag takes over ownership in addItem(), and the moved pointer is empty afterwards. The
    // plain pointer is kept because removeItem() looks for the piece by it.
    equipItem* raw = piece.get();
    bag()->addItem(kBagEquip, std::move(piece));
    // Adding puts the piece in the bag; the sorted view is brought up to date by this call.
    bag()->bagSequence();
    ASSERT_EQ(bag()->sortedEquips.size(), 1u);
    equipItem stranger;
    bag()->removeItem(kBagEquip, &stranger);  // not in the bag: nothing
    EXPECT_EQ(bag()->bags[kBagEquip].size(), 1u);
    // Removal has to clear the view at once, with no bagSequence() in between. The view holds
    // plain pointers, and one left behind would point to a piece the bag no longer owns.
    bag()->removeItem(kBagEquip, raw);
    EXPECT_TRUE(bag()->bags[kBagEquip].empty());
    EXPECT_TRUE(bag()->sortedEquips.empty());

    // A piece without a catalogue row is in the bag but in no slot of the view.
    auto unknown = std::make_unique<equipItem>();
    record.info.itemTypeId = 4242;
    unknown->setdata(record);
    bag()->addItem(kBagEquip, std::move(unknown));
    bag()->bagSequence();
    EXPECT_EQ(bag()->bags[kBagEquip].size(), 1u);
    // Without a catalogue row the position is 0, and the view is built from pieces that have a
    // slot.
    EXPECT_TRUE(bag()->sortedEquips.empty());
}

TEST_F(Bag, CloseAndInitLeaveOneHandlerPerCommand) {
    bag()->close();
    bag()->init();
    // A second init() without a close() must not register the handlers again.
    bag()->init();
    struct Counter : Trackable {
        void on() { ++calls; }
        int calls = 0;
    } counter;
    bag()->news.articleBagChanged.connect(&counter, &Counter::on);
    server::Reply reply = bagListHead(kBagArticle, 100, 0);
    // Goes through the client's queue and not straight to onPackEquip(), because the number of
    // registered handlers matters here. Were 1101 registered twice, update() would run both and
    // the counter would show 2.
    NetClient::getInstance()->insert(1101, replyStream(reply, 1101).get());
    NetClient::getInstance()->update();
    EXPECT_EQ(counter.calls, 1);
}

}  // namespace
