// The commands on one piece against the stand-in server: wearing and taking off, sockets and gems, selling one piece
// or a quality, locking; and the tip's button sets that follow a lock and a tap in the bag.
#include "WorldFixture.h"
#include "foundation/MyHandler.h"
#include "foundation/StringMgr.h"
#include "items/Backpackui.h"
#include "items/EquipRules.h"
#include "items/ItemWire.h"
#include "server/items/Catalogue.h"
#include "support/PlatformStub.h"
#include "ui/TipUi.h"

#include "engine/scene/TextHolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

using items_test::kPlayer;
using server::items::RolePreset;

constexpr int kHero = 20001;  // the veteran warrior
constexpr int kMercenary = 30001;

// Sends a command through the client's managers, waits for the server's reply and then compares
// the client's bag and role, the server's own row and what the player was shown. A test begins
// with enter(), which loads the veteran, and goes on with expectReply() for one command at a time.
// Bag, role and tips are singletons, so their state is shared by the tests.
class EquipCommands : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        clearToasts();
        DisplayTipsUi::getInstance()->closeStr();
        bag()->init();
        // These are the commands whose replies the tests wait for; a test that waits for another
        // one has to add it here.
        watch({1101, 1403, 1203, 1206, 1207, 1208, 7006, 7008});
        bag()->news.lockChanged.connect(&seen, &Seen::onLock);
    }
    void TearDown() override {
        // tips() reads the labels still hanging in the shared container, so leftovers would be
        // counted by whichever test reads them next.
        DisplayTipsUi::getInstance()->closeStr();
        WorldFixture::TearDown();
    }
    static BackpackMager* bag() { return BackpackMager::getInstance(); }
    static roleMger* role() { return roleMger::getInstance(); }

    // The veteran in the world: summary, the five details, both bags.
    void enter() {
        prepare(RolePreset::Veteran);
        ASSERT_TRUE(readSummary());
        role()->init();
        ASSERT_TRUE(handled(1403, 5));
        reload();
    }
    void reload() {
        // The total is read before sending because handled() counts from the start of the test.
        // With 2 lists so far, the two requests below make it wait for 4.
        const int lists = requests[1101];
        bag()->sendPackEquip(kBagEquip, false);
        bag()->sendPackEquip(kBagArticle, false);
        ASSERT_TRUE(handled(1101, lists + 2));
    }
    // Sends and waits for the reply of that command.
    template <class Send>
    void expectReply(int command, Send&& send) {
        // The number to wait for is fixed before the send. This tally knows only the waits made
        // here, so a test that sends the same command directly must work out its own total, as the
        // bulk sale test does.
        const int before = ++replies[command];
        send();
        ASSERT_TRUE(handled(command, before)) << command;
        drain();
    }
    // The piece stays owned by its bag entry. Copy its id before a command that may move or sell
    // it, and look it up again afterwards.
    equipItem* bagPiece(const std::function<bool(const equipItem&)>& pick) {
        for (auto& item : bag()->bags[kBagEquip])
            if (auto* piece = dynamic_cast<equipItem*>(item.get()); piece && pick(*piece)) return piece;
        return nullptr;
    }
    server::items::ItemRow serverItem(const std::string& id) {
        // When the piece is not found the row keeps its default values, so an id of 0 means that
        // the server no longer has it.
        server::items::ItemRow row;
        stand->transact([&](server::Database& db) {
            if (auto found = server::items::findItem(db, kPlayer, std::stoll(id))) row = *found;
        });
        return row;
    }
    static std::vector<std::string> tips() {
        std::vector<std::string> out;
        // Children that are not text labels are skipped; the texts come out in child order.
        for (const auto& child : DisplayTipsUi::getInstance()->container()->children())
            if (auto* label = dynamic_cast<engine::TextHolder*>(child.get())) out.push_back(label->visibleText());
        return out;
    }

    struct Seen : Trackable {
        void onLock(const std::string& id, bool locked) { locks.emplace_back(id, locked); }
        std::vector<std::pair<std::string, bool>> locks;
    } seen;
    // What the platform was told, a frame from now.
    std::vector<std::string> platformCalls() {
        // take() also empties the record, so calling this and dropping the result gives a clean
        // start before the step under test.
        MyHandler::getInstance()->updata(kFrame);
        return platform.take();
    }
    testing_support::PlatformStub platform;
    std::map<int, int> replies;  // of the commands that expectReply waited for
};

TEST_F(EquipCommands, PuttingOnSwapsWithTheWornPieceAndTakingOffReturnsIt) {
    enter();
    equipItem* worn = role()->getLPPosEq(3);
    ASSERT_NE(worn, nullptr);
    // Both ids are copied now because the swap moves the two pieces between the bag and the hero.
    const std::string oldId = worn->UserItemID;
    equipItem* piece = bagPiece([](const equipItem& p) { return p.data.info.position == 3; });
    ASSERT_NE(piece, nullptr);
    const std::string newId = piece->UserItemID;
    // One piece leaves the bag and one comes back, so the size must not change, nor that of the
    // sorted list kept beside it.
    const std::size_t size = bag()->bags[kBagEquip].size();

    // Read before the command, since the extra detail request comes as a result of its reply.
    const int details = requests[1403];
    expectReply(1203, [&] { bag()->sendWearEquipOps(kHero, newId, items::kWearOn); });
    ASSERT_NE(role()->getLPPosEq(3), nullptr);
    EXPECT_EQ(role()->getLPPosEq(3)->UserItemID, newId);
    EXPECT_EQ(role()->getLPPosEq(3)->getbagPosType(), kPosHero);
    EXPECT_EQ(bag()->getItem(kBagEquip, newId), nullptr);
    auto* back = dynamic_cast<equipItem*>(bag()->getItem(kBagEquip, oldId));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getbagPosType(), kPosBag);
    EXPECT_EQ(bag()->bags[kBagEquip].size(), size);
    EXPECT_EQ(bag()->sortedEquips.size(), size);
    EXPECT_TRUE(handled(1403, details + 1));  // the wearer's detail is asked for again
    EXPECT_EQ(serverItem(newId).wearer, kHero);
    EXPECT_EQ(serverItem(oldId).wearer, 0);

    // The veteran's bag is full: nothing comes off until there is room, and only that one refusal is explained.
    expectReply(1203, [&] { bag()->sendWearEquipOps(kHero, newId, items::kWearOff); });
    // Taking off into a full bag is refused without a toast, and the piece stays in its slot.
    EXPECT_EQ(toast(), "");
    ASSERT_NE(role()->getLPPosEq(3), nullptr);
    // Only the server's row gets the larger capacity and the bags are not loaded again. The same
    // request now passes because the server goes by its own number.
    stand->transact([](server::Database& db) {
        auto row = server::items::requireRole(db, kPlayer);
        row.bagCapacity[kBagEquip] = 160;
        server::items::saveRole(db, row);
    });
    expectReply(1203, [&] { bag()->sendWearEquipOps(kHero, newId, items::kWearOff); });
    // Nothing takes the place of the piece this time: the slot is empty and the piece is back in
    // the bag.
    EXPECT_EQ(role()->getLPPosEq(3), nullptr);
    ASSERT_NE(bag()->getItem(kBagEquip, newId), nullptr);
    EXPECT_EQ(serverItem(newId).wearer, 0);
}

TEST_F(EquipCommands, APieceOfAnotherCareerIsRefusedWithTheRedTip) {
    enter();
    // The hero is of career 1, so a weapon of another career fits the slot but not the wearer.
    equipItem* other = bagPiece([](const equipItem& p) { return p.data.info.position == 1 && p.data.pro != 1; });
    ASSERT_NE(other, nullptr);
    const std::string id = other->UserItemID;
    expectReply(1203, [&] { bag()->sendWearEquipOps(kHero, id, items::kWearOn); });
    EXPECT_EQ(tips(), std::vector<std::string>{"You cannot wear that piece."});
    EXPECT_NE(bag()->getItem(kBagEquip, id), nullptr);
    EXPECT_EQ(serverItem(id).wearer, 0);
    // A mercenary wears four slots only; other refusals show nothing.
    equipItem* boots = bagPiece([](const equipItem& p) { return p.data.info.position == 10; });
    ASSERT_NE(boots, nullptr);
    // Clears the hero's red tip, so that the one label counted below can only come from the
    // mercenary's refusal.
    DisplayTipsUi::getInstance()->closeStr();
    expectReply(1203, [&] { bag()->sendWearEquipOps(kMercenary, boots->UserItemID, items::kWearOn); });
    EXPECT_EQ(tips().size(), 1u);
    EXPECT_EQ(toast(), "");
}

TEST_F(EquipCommands, SocketsOpenInOrderAndGemsShowTheirBonus) {
    enter();
    // No socket may be open yet: the first one costs coins and the second a tool, and the test
    // goes through both in that order.
    equipItem* piece = bagPiece([](const equipItem& p) { return p.data.holes == 0 && p.gemNum() == 0; });
    ASSERT_NE(piece, nullptr);
    const std::string id = piece->UserItemID;
    const int coins = role()->getAtrr(kAttrCoins);
    expectReply(1206, [&] { bag()->sendPunch(id); });
    ASSERT_EQ(toast(), "");
    EXPECT_EQ(piece->data.holes, 1);
    const server::items::ItemType* type = server::items::itemType(piece->itemTypeId);
    ASSERT_NE(type, nullptr);
    // The price comes from the server's catalogue and the balance from the client, so this also
    // shows that the reply brought the new balance over.
    EXPECT_EQ(role()->getAtrr(kAttrCoins), coins - type->socketPrice);

    const int sapphire5 = gemId(30002, 5);  // a level-5 gem adds 50
    // The tip is built from the gem kind's own text, so the test holds whatever that text says.
    const std::string kindName = StringMgr::getInstance().getString(gemKindText(sapphire5));
    expectReply(1207, [&] { bag()->sendPreciousStones(id, 0, sapphire5); });
    EXPECT_EQ(piece->getGem(0), sapphire5);
    EXPECT_EQ(tips(), std::vector<std::string>{kindName + "+50"});
    DisplayTipsUi::getInstance()->closeStr();
    // Emptying an empty socket is no error; emptying the full one shows the loss.
    expectReply(1207, [&] { bag()->sendPreciousStones(id, 1, 0); });
    EXPECT_EQ(toast(), "");
    EXPECT_TRUE(tips().empty());
    expectReply(1207, [&] { bag()->sendPreciousStones(id, 0, 0); });
    EXPECT_EQ(tips(), std::vector<std::string>{kindName + "-50"});
    EXPECT_EQ(serverItem(id).gems[0], 0);
    // The second socket takes a tool, not coins.
    expectReply(1206, [&] { bag()->sendPunch(id); });
    EXPECT_EQ(piece->data.holes, 2);
    // The article bag is fetched again so that the tool count is the server's; after the one just
    // spent, 2 are left.
    reload();
    EXPECT_EQ(bag()->getItemNum(kBagArticle, items::kArticleSocketToolFirst), 2);
}

TEST_F(EquipCommands, SellingOnePieceRaisesTheCoinsAndAGemKeepsItHome) {
    enter();
    // Leaves out the kinds of piece that a sale turns away or a bulk sale spares, so that this
    // sale must go through.
    equipItem* piece = bagPiece([](const equipItem& p) { return !p.isLock() && p.gemNum() == 0 && !p.isArtifact(); });
    ASSERT_NE(piece, nullptr);
    const std::string id = piece->UserItemID;
    const int coins = role()->getAtrr(kAttrCoins);
    const int lists = requests[1101];
    expectReply(7006, [&] { EXPECT_TRUE(bag()->sendSellItem(id, 0)); });
    EXPECT_GT(role()->getAtrr(kAttrCoins), coins);
    // The bag manager and the role manager each answer for the coins, and the two must agree after
    // a sale.
    EXPECT_EQ(bag()->get_GameCoin(), role()->getAtrr(kAttrCoins));
    ASSERT_EQ(tips().size(), 1u);
    // The amount in the tip is the rise in the balance: from 1000 to 1250 coins it would read
    // "Coins +250".
    EXPECT_EQ(tips()[0], "Coins +" + std::to_string(role()->getAtrr(kAttrCoins) - coins));
    // The sale makes the client ask for the bag list once more, and only then is the piece looked
    // for.
    EXPECT_TRUE(handled(1101, lists + 1));
    EXPECT_EQ(bag()->getItem(kBagEquip, id), nullptr);
    EXPECT_EQ(serverItem(id).id, 0);

    equipItem* socketed = bagPiece([](const equipItem& p) { return p.gemNum() > 0; });
    ASSERT_NE(socketed, nullptr);
    // False means that the client stopped the sale itself: there is no reply to wait for, and the
    // toast is already there.
    EXPECT_FALSE(bag()->sendSellItem(socketed->UserItemID, 0));
    EXPECT_EQ(toast(), "Take the gems out before you sell this piece.");
}

TEST_F(EquipCommands, ABulkSaleSparesWhatIsKeptAndSellsOneQualityAtATime) {
    enter();
    int common = 0, kept = 0;
    // Counts the quality 1 pieces in two groups. A lock, a gem or being an artifact is each enough
    // to be kept.
    for (const equipItem* p : bag()->sortedEquips) {
        if (p->data.info.quality != 1) continue;
        (p->isLock() || p->gemNum() > 0 || p->isArtifact() ? kept : common)++;
    }
    ASSERT_GT(common, 0);
    // These sales bypass expectReply(), so the expected total is worked out by hand from its
    // tally.
    const int sales = replies[7006] + 1;
    EXPECT_TRUE(bag()->sendSellItem(items::kBulkSaleId, 1));
    // The latch is closed from the first send until its reply. This call returns false and adds
    // nothing to the replies counted below.
    EXPECT_FALSE(bag()->sendSellItem(items::kBulkSaleId, 2));  // the first is not answered yet
    ASSERT_TRUE(handled(7006, sales));
    drain();
    EXPECT_TRUE(bag()->getisSellItem());
    reload();
    int left = 0;
    for (const equipItem* p : bag()->sortedEquips) left += p->data.info.quality == 1;
    // After the sale only the kept pieces of quality 1 may be left, neither fewer nor more.
    EXPECT_EQ(left, kept);
    // A refused sale opens the latch again too.
    EXPECT_TRUE(bag()->sendSellItem(items::kBulkSaleId, 1));
    // Opens the latch by hand, so the next sale can go out before the second bulk sale has been
    // answered.
    bag()->setisSellItem(true);
    EXPECT_TRUE(bag()->sendSellItem("not-an-id", 0));
    // Two more sales went out after the first, the bulk one and the one with the bad id, hence
    // sales + 2.
    ASSERT_TRUE(handled(7006, sales + 2));
    EXPECT_TRUE(bag()->getisSellItem());
}

// Every refine tells the platform what it cost in diamonds: the senior one 50, the normal one, paid in coins, 0.
TEST_F(EquipCommands, ARefineReportsTheDiamondsItTook) {
    enter();
    equipItem* piece = bagPiece([](const equipItem& p) {
        // The level is looked up in the item type's data, not on the piece; below the minimum a
        // piece cannot be refined.
        return bag()->getItemTypeDate(static_cast<unsigned>(p.itemTypeId)).level >= items::kRefineLevelMin;
    });
    ASSERT_NE(piece, nullptr);
    const std::string id = piece->UserItemID;
    // Throws away what was reported while loading, so that only the two refines are compared.
    platformCalls();
    // 1 asks for the senior refine and 0 for the normal one, in the order of the two expected
    // reports.
    expectReply(1208, [&] { bag()->sendSuccinct(id, 1); });
    expectReply(1208, [&] { bag()->sendSuccinct(id, 0); });
    EXPECT_EQ(platformCalls(), (std::vector<std::string>{
                                   R"(setPurchase|{"Type":1,"item":"3","itemNumber":1,"priceInVirtualCurrency":50})",
                                   R"(setPurchase|{"Type":1,"item":"3","itemNumber":1,"priceInVirtualCurrency":0})"}));
    stand->transact([&](server::Database& db) {
        EXPECT_EQ(role()->getAtrr(kAttrDiamonds), server::items::requireRole(db, kPlayer).diamonds);
    });

    // A refusal spends nothing and reports nothing.
    stand->transact([](server::Database& db) {
        auto r = server::items::requireRole(db, kPlayer);
        // 10 is short of the 50 that a senior refine costs. Only the server's row changes, so the
        // client still sends and the refusal comes back as a reply.
        r.diamonds = 10;
        server::items::saveRole(db, r);
    });
    clearToasts();
    expectReply(1208, [&] { bag()->sendSuccinct(id, 1); });
    EXPECT_EQ(toast(), "You do not have enough diamonds.");
    EXPECT_TRUE(platformCalls().empty());
}

TEST_F(EquipCommands, LockingTogglesOnTheServerAndTellsTheTip) {
    enter();
    equipItem* piece = bagPiece([](const equipItem& p) { return !p.isLock(); });
    ASSERT_NE(piece, nullptr);
    const std::string id = piece->UserItemID;
    expectReply(7008, [&] { bag()->sendEquipLock(id); });
    EXPECT_TRUE(piece->isLock());
    EXPECT_TRUE(serverItem(id).locked);
    // Unlike a gem, a lock does not hold the sale back on the client: the request goes out and the
    // server refuses it.
    expectReply(7006, [&] { bag()->sendSellItem(id, 0); });
    EXPECT_EQ(toast(), "Unlock it first.");
    expectReply(7008, [&] { bag()->sendEquipLock(id); });
    EXPECT_FALSE(piece->isLock());
    // One signal for each toggle, carrying the new state; the refused sale in between adds none.
    EXPECT_EQ(seen.locks, (std::vector<std::pair<std::string, bool>>{{id, true}, {id, false}}));
}

// Cases of the table as (locked, own, worn there, career, bag, page, artifact) -> the seven buttons and the two of
// artifacts (-1 when they are not set).
TEST(TipButtons, AfterALockTheTableDecides) {
    struct Case {
        TipContext in;
        std::array<bool, 7> seven;
        int artifactButtons;
    };
    // The three locked rows offer no sale, strengthening, refining or inlay, and switch the
    // artifact buttons off even for ordinary pieces. In the unlocked rows those three upgrades are
    // on, and selling goes with the bag flag. The artifact buttons are on for artifacts and left
    // unset (-1) for others.
    const Case cases[] = {
        {{true, true, true, false, false, true, false}, {true, false, false, false, false, false, false}, 0},
        {{true, true, false, true, true, false, true}, {false, true, false, false, false, false, false}, 0},
        {{true, false, true, false, true, false, false}, {true, false, false, true, false, false, false}, 0},
        {{false, true, true, true, true, false, true}, {false, false, true, true, true, true, true}, 1},
        {{false, true, false, false, true, false, false}, {false, false, true, false, true, true, true}, -1},
        {{false, false, false, false, true, false, false}, {false, true, true, false, true, true, true}, -1},
        {{false, true, true, true, false, true, true}, {true, false, false, true, true, true, true}, 1},
        {{false, false, true, false, false, false, false}, {true, false, false, true, true, true, true}, -1},
    };
    for (const Case& c : cases) {
        const TipButtons b = tipButtonsAfterLock(c.in);
        EXPECT_EQ((std::array<bool, 7>{b.takeOff, b.putOn, b.sell, b.replace, b.strengthen, b.refine, b.inlay}),
                  c.seven);
        EXPECT_EQ(b.setArtifactButtons ? int(b.feed && b.inherit) : -1, c.artifactButtons);
    }
}

TEST(TipButtons, FromTheBag) {
    // A locked piece of quality 3 of another career at an empty slot: only refine.
    TipButtons b = bagTipButtons(true, false, false, true, false);
    EXPECT_EQ((std::array<bool, 9>{b.takeOff, b.putOn, b.sell, b.replace, b.strengthen, b.refine, b.inlay, b.feed,
                                   b.inherit}),
              (std::array<bool, 9>{false, false, false, false, false, true, false, false, false}));
    // An unlocked artifact worn there: replace, strengthen, inlay, both artifact buttons; never sold.
    b = bagTipButtons(false, true, true, false, true);
    EXPECT_FALSE(b.sell || b.putOn || b.refine || b.takeOff);
    EXPECT_TRUE(b.replace && b.strengthen && b.inlay && b.setArtifactButtons && b.feed && b.inherit);
    // An ordinary unlocked piece leaves the artifact buttons alone.
    b = bagTipButtons(false, false, true, true, false);
    // With the slot empty the piece is put on, where the artifact above, facing a worn piece, was
    // offered as a replacement.
    EXPECT_TRUE(b.putOn && b.sell && b.refine && !b.setArtifactButtons);
}

TEST_F(EquipCommands, ABetterPieceRemindsTheDeployedMercenaryUntilItWearsBetter) {
    enter();
    roleData mercenary;
    ASSERT_TRUE(role()->getMercenaryAtrr(kMercenary, mercenary));
    // Only a deployed mercenary is reminded, so the rest of the test depends on this.
    ASSERT_NE(mercenary.attr[kAttrDeployed], 0);
    equipItem* piece = bagPiece([](const equipItem& p) { return p.data.info.position == 3 && !p.isArtifact(); });
    ASSERT_NE(piece, nullptr);
    // Only the client's copy of the piece is changed; the comparison is made on the client.
    piece->data.info.extraStats = {100000, 0, 0, 0};  // better than anything worn
    std::vector<std::tuple<unsigned, int, bool>> marks;
    struct Marks : Trackable {
        std::vector<std::tuple<unsigned, int, bool>>* out;
        void on(unsigned m, int position, bool on) { out->emplace_back(m, position, on); }
    } heard;
    // on() writes through this pointer, so it must be set before the signal is connected.
    heard.out = &marks;
    bag()->news.merReminderChanged.connect(&heard, &Marks::on);
    bag()->showTiShi({piece->UserItemID});
    EXPECT_TRUE(bag()->isMerReminder(kMercenary, 3));
    EXPECT_EQ(bag()->recommendIds[3], piece->UserItemID);  // the hero is reminded too
    // Slot 5 and above never mark a mercenary, however good the piece.
    equipItem* ring = bagPiece([](const equipItem& p) { return p.data.info.position == 7; });
    ASSERT_NE(ring, nullptr);
    ring->data.info.extraStats = {100000, 0, 0, 0};
    bag()->showTiShi({ring->UserItemID});
    EXPECT_FALSE(bag()->isMerReminder(kMercenary, 7));
    // Once the mercenary wears something at least as good, the re-check lowers the mark.
    equipItem* worn = role()->getMercenaryEquipItem(kMercenary, 3);
    ASSERT_NE(worn, nullptr);
    // 200000 against the bag piece's 100000: the reason for the mark is gone, though the piece is
    // still in the bag.
    worn->data.info.extraStats = {200000, 0, 0, 0};
    bag()->HideTiShi();
    EXPECT_FALSE(bag()->isMerReminder(kMercenary, 3));
    // Lowering the mark is announced as well, so a view that follows the signal can take it down.
    EXPECT_NE(std::find(marks.begin(), marks.end(), std::make_tuple(unsigned(kMercenary), 3, false)), marks.end());
}

TEST(MercenaryReminders, OnlyTheFirstFourSlotsHaveMarks) {
    BackpackMager* bag = BackpackMager::getInstance();
    // 0 and -1 lie below the range, 5 is the first slot past it and 10 the last slot of the hero;
    // raising a mark there does nothing.
    for (int position : {0, 5, 10, -1}) {
        bag->showMerReminder(30002, position, true);
        EXPECT_FALSE(bag->isMerReminder(30002, position)) << position;
    }
    bag->showMerReminder(30002, 4, true);
    EXPECT_TRUE(bag->isMerReminder(30002, 4));
    // Marks are kept for each mercenary separately: the one on 30002 does not show for 30003.
    EXPECT_FALSE(bag->isMerReminder(30003, 4));
    // Tests the lowering and also leaves the shared bag manager without a mark.
    bag->showMerReminder(30002, 4, false);
    EXPECT_FALSE(bag->isMerReminder(30002, 4));
}

}  // namespace
