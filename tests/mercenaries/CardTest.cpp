// The card manager: the table's collections, held cards and their duplicate texts, the player's own and another
// player's cards one request at a time, draws, titles and cards made from fragments, against the stand-in server
// and with damaged or refused replies.
#include "mercenaries/CardMgr.h"
#include "mercenaries/CardWire.h"
#include "server/mercenaries/CardsArea.h"
#include "social/SocialWorld.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace social_test;
using server::items::RolePreset;

class Cards : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        cards()->init();
        // The callback reads the member whenever it is asked, so a test can flip prizePending
        // halfway through.
        cards()->setPrizePending([this] { return prizePending; });
        cards()->news.otherTitleRead.connect(&heard, &Heard::other);
        cards()->news.cardsDrawn.connect(&heard, &Heard::drawn);
        cards()->news.titleActivated.connect(&heard, &Heard::title);
        cards()->news.cardMade.connect(&heard, &Heard::made);
    }
    void TearDown() override {
        cards()->shutdown();
        // The callback holds this fixture's address and the manager outlives the fixture, so it
        // has to be dropped here.
        cards()->setPrizePending(nullptr);
        SocialWorld::TearDown();
    }
    static CardMgr* cards() { return CardMgr::getInstance(); }
    static std::set<std::string> completed() { return cards()->getGroupsActive(); }

    bool prizePending = false;
    // The title and card lists grow with each signal, while revealed holds only the latest draw.
    struct Heard : Trackable {
        void other(int value) { otherTitles.push_back(value); }
        void drawn(const std::vector<_cardNode>& list) { revealed = list; }
        void title(int value) { titles.push_back(value); }
        void made(const _cardNode& card) { madeIds.push_back(card.id); }
        std::vector<int> otherTitles;
        std::vector<_cardNode> revealed;
        std::vector<int> titles;
        std::vector<int> madeIds;
    } heard;
};

TEST_F(Cards, EveryCollectionOfTheTableIsKeptAndTheOthersAreCardsOnly) {
    EXPECT_EQ(cards()->getGroupSize("p0"), 4);
    EXPECT_EQ(cards()->getGroupSize("p24"), 3);
    EXPECT_EQ(cards()->getGroupSize("p30"), 4);  // the table's last collection
    // A size of 0 means the group is not kept as a collection; cards outside the collections can
    // still be found by id.
    EXPECT_EQ(cards()->getGroupSize("ps"), 0);
    EXPECT_EQ(cards()->getGroupSize("NA"), 0);
    EXPECT_EQ(cards()->getCard(40001).name, "Coin Purse");
    EXPECT_EQ(cards()->getCard(30002).name, "Fern Sprite");
    EXPECT_EQ(cards()->getCard(123456).id, 1);            // unknown: the smallest id
    EXPECT_EQ(cards()->getCards("nosuch")[0].id, 30000);  // unknown: the first collection
}

TEST_F(Cards, HoldingCardsStartsAndCompletesCollectionsAndDuplicatesGiveFragments) {
    // Three of the four cards of p0: getGroups() lists a collection from its first card,
    // getGroupsActive() only once the last one is held.
    for (int id : {30000, 30001, 30002}) EXPECT_EQ(cards()->holdCard(id), "");
    EXPECT_EQ(cards()->getGroups(), std::set<std::string>{"p0"});
    EXPECT_TRUE(completed().empty());
    EXPECT_EQ(cards()->holdCard(30003), "");
    EXPECT_EQ(completed(), std::set<std::string>{"p0"});
    EXPECT_TRUE(cards()->getCards("p0")[3].held);

    // Card 30003 has rarity 2, card 30290 (the first of p29) rarity 6.
    EXPECT_EQ(cards()->holdCard(30003), "Already in your collection: +2 fragments");
    // The first hold is not a duplicate and its text is ignored; only the second one earns
    // fragments.
    cards()->holdCard(30290);
    EXPECT_EQ(cards()->holdCard(30290), "Already in your collection: +50 fragments");
    cards()->holdCard(40002);
    EXPECT_EQ(cards()->holdCard(40002), "");  // a reward card is never a duplicate
    // An id the table does not know gives an empty text, the same answer as a new card, so the
    // text alone does not prove that a card was held.
    EXPECT_EQ(cards()->holdCard(777), "");

    cards()->init();  // a new visit starts from nothing held
    EXPECT_TRUE(cards()->getGroups().empty());
    EXPECT_FALSE(cards()->getCard(30000).held);
}

TEST_F(Cards, TheOwnCardsOfAVeteran) {
    prepare(RolePreset::Veteran);
    cards()->sendGetCards(id(kPlayer), true);
    ASSERT_TRUE(handled(8001, 1));
    EXPECT_EQ(completed(), (std::set<std::string>{"p0", "p1", "p5"}));
    // p2 is in this set but not in the completed one: the veteran has started it and still lacks a
    // card.
    EXPECT_EQ(cards()->getGroups(), (std::set<std::string>{"p0", "p1", "p2", "p5"}));
    // A title's value is 100 plus the number of its collection, so 105 belongs to p5, which is
    // among the completed ones above.
    EXPECT_EQ(cards()->getTitleValue(), 105);
    EXPECT_EQ(cards()->luck, 60);
    EXPECT_EQ(cards()->luckCap, 200);
    EXPECT_EQ(cards()->fragments, 120);
    EXPECT_EQ(sent(8001).front(), "8001 UserID=" + id(kPlayer));
}

TEST_F(Cards, AnotherPlayersCardsNeverCountAsTheOwn) {
    prepare(RolePreset::Fresh);
    inDb([](server::Database& db) {
        server::items::prepareRole(db, kOtherPlayer, RolePreset::Veteran, "Mirela", 2, 1);
    });
    // Asked back to back: the second waits for the first reply.
    cards()->sendGetCards(id(kOtherPlayer), false);
    cards()->sendGetCards(id(kPlayer), true);
    // The manager tells whose cards a reply holds by the request in flight. With one request at a
    // time, the first reply goes to otherTitleRead and the second fills the own cards.
    ASSERT_TRUE(handled(8001, 2));
    EXPECT_EQ(heard.otherTitles, std::vector<int>{105});
    EXPECT_TRUE(completed().empty());
    EXPECT_EQ(cards()->getTitleValue(), 199);  // no title
    EXPECT_EQ(cards()->luckCap, 100);

    // Nothing goes out while a card prize waits.
    prizePending = true;
    cards()->sendGetCards(id(kPlayer), true);
    // Draining gives a request time to show up; the count staying at 2 then proves that the third
    // was held back.
    drain();
    EXPECT_EQ(sent(8001).size(), 2u);
}

TEST_F(Cards, ARefusedRequestLetsTheNextOneGo) {
    prepare(RolePreset::Fresh);
    // No player has this id, so the server refuses. The refusal must still end the request in
    // flight, or the own cards queued behind it would never be asked for.
    cards()->sendGetCards("999999", false);
    cards()->sendGetCards(id(kPlayer), true);
    ASSERT_TRUE(handled(8001, 2));
    EXPECT_EQ(toast(), "That player cannot be found.");
    // A refusal is shown as a toast and raises no news, so listeners never see a title that was
    // not read.
    EXPECT_TRUE(heard.otherTitles.empty());
    EXPECT_EQ(cards()->getTitleValue(), 199);
}

TEST_F(Cards, ADamagedCountStopsAtTheLastCardThatIsThere) {
    // The reply opens with the title, the luck, the step of the luck cap and the number of cards;
    // the cards follow, and the fragments come last.
    server::Reply r;
    r.putInt(101);
    r.putInt(5);
    r.putInt(7);  // a step beyond the cap
    r.putInt(100000);
    // Two records against a claimed 100000: reading has to end where the data ends, keeping 30010
    // and 30011, which start p1.
    for (int id : {30010, 30011}) r.record([&] { r.putInt(id); });
    dispatch(r, 8001);  // nothing in flight: the own cards
    EXPECT_EQ(cards()->getGroups(), std::set<std::string>{"p1"});
    // The step is clamped: 7 gives 300, the highest cap, where a step of 1 gives 200 in the draw
    // test below.
    EXPECT_EQ(cards()->luckCap, 300);
    EXPECT_EQ(cards()->fragments, 0);  // the count claimed more than came: no fragments either

    server::Reply refused;
    refused.fail(4, "The collection is closed.");
    dispatch(refused, 8001);
    EXPECT_EQ(toast(), "The collection is closed.");
    // The refused reply carries no card data and must leave what was read before untouched, here
    // title 101.
    EXPECT_EQ(cards()->getTitleValue(), 101);
}

TEST_F(Cards, ADrawRevealsEachRecordAndBlanksWhatNamesNothing) {
    // Held beforehand so that the fourth record below turns out to be a duplicate.
    cards()->holdCard(30020);
    server::Reply r;
    for (int v : {20, 1000, 300, 15, 1}) r.putInt(v);
    // Each record is a kind and a value. In order: coins, an item that has a reward card, an item
    // that has none, a card already held, a new card, and a kind that does not exist.
    const std::pair<int, int> records[] = {{0, 9}, {3, 1100009}, {3, 1100003}, {4, 30020}, {4, 30021}, {7, 1}};
    r.putInt(static_cast<int>(std::size(records)));
    for (const auto& record : records)
        r.record([&] {
            r.putInt(record.first);
            r.putInt(record.second);
        });
    dispatch(r, 8003);
    // Records that name nothing stay in the list as blank cards, so the position in revealed
    // matches the position in the reply.
    ASSERT_EQ(heard.revealed.size(), 6u);
    EXPECT_EQ(heard.revealed[0].id, 40001);
    EXPECT_EQ(heard.revealed[1].id, 40006);
    EXPECT_EQ(heard.revealed[2].id, 0);
    EXPECT_EQ(heard.revealed[3].text, "Already in your collection: +1 fragments");
    EXPECT_EQ(heard.revealed[4].text, "");
    // Revealing a card also holds it, without another request for the own cards.
    EXPECT_TRUE(heard.revealed[4].held);
    EXPECT_EQ(heard.revealed[5].name, "");
    EXPECT_EQ(cards()->luck, 15);
    EXPECT_EQ(cards()->luckCap, 200);
    // The reply carries the balances left after the draw, and they replace the role's own figures.
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 300);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrCoins), 1000);
}

TEST_F(Cards, DrawsAreChargedCountedAndLimited) {
    prepare(RolePreset::Fresh);
    inDb([](server::Database& db) {
        server::items::RoleRow role = server::items::requireRole(db, kPlayer);
        // Enough for ten single draws at 10000, so the sixth is refused by the daily limit and not
        // for lack of coins.
        role.coins = 100000;
        server::items::saveRole(db, role);
    });
    int coins = 100000;
    for (int i = 1; i <= 5; ++i) {
        cards()->sendSmokeCards(cards::kOptSingle);
        ASSERT_TRUE(handled(8003, i));
        ASSERT_EQ(heard.revealed.size(), 1u);
        // The expected balance is carried along because the draw is random: the first one leaves
        // 90000, or 92000 when the purse comes out.
        coins -= 10000;
        if (heard.revealed[0].id == 40001) coins += 2000;  // a purse of coins came out
        EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrCoins), coins);
    }
    EXPECT_EQ(cards()->luck, 25);
    cards()->sendSmokeCards(cards::kOptSingle);
    ASSERT_TRUE(handled(8003, 6));
    EXPECT_EQ(toast(), "You have drawn enough cards for today.");
    clearToasts();
    cards()->sendSmokeCards(cards::kOptPremiumTen);
    ASSERT_TRUE(handled(8003, 7));
    EXPECT_EQ(toast(), "You do not have enough diamonds.");
    // Neither refusal may cost anything, so the balance is still that of the fifth draw.
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrCoins), coins);
}

TEST_F(Cards, TitlesNeedAFullCollection) {
    prepare(RolePreset::Veteran);
    cards()->sendActiveCard(100);  // p0
    ASSERT_TRUE(handled(8002, 1));
    EXPECT_EQ(heard.titles, std::vector<int>{100});
    EXPECT_EQ(cards()->getTitleValue(), 100);
    // 103 stands for p3, which the veteran has not completed; the refusal leaves title 100 on.
    cards()->sendActiveCard(103);
    ASSERT_TRUE(handled(8002, 2));
    EXPECT_EQ(toast(), "Complete that collection to wear its title.");
    // Reading the cards again shows that the server stored the title, not just that the client set
    // it.
    cards()->sendGetCards(id(kPlayer), true);
    ASSERT_TRUE(handled(8001, 1));
    EXPECT_EQ(cards()->getTitleValue(), 100);  // kept
}

TEST_F(Cards, FragmentsMakeTheMissingCardOnceAtATime) {
    prepare(RolePreset::Veteran);
    cards()->sendGetCards(id(kPlayer), true);
    ASSERT_TRUE(handled(8001, 1));
    cards()->sendCoverCard(102);  // p2 lacks its last card
    // Sent while the first is still in flight, so it is dropped and not queued; otherwise
    // fragments could be spent twice.
    cards()->sendCoverCard(102);
    ASSERT_TRUE(handled(8004, 1));
    drain();
    EXPECT_EQ(sent(8004).size(), 1u);
    EXPECT_EQ(heard.madeIds, std::vector<int>{30023});
    EXPECT_TRUE(completed().count("p2"));
    // The veteran starts with 120 fragments, and the price depends on the type of the card that
    // was made.
    EXPECT_EQ(cards()->fragments, 120 - server::cards::makeCost(cards()->getCard(30023).type));

    cards()->sendCoverCard(102);  // nothing left to make: refused, and the next may go
    ASSERT_TRUE(handled(8004, 2));
    // This one goes out only because the refusal before it ended the request in flight.
    cards()->sendCoverCard(102);
    ASSERT_TRUE(handled(8004, 3));
    EXPECT_EQ(sent(8004).size(), 3u);
}

TEST_F(Cards, APrizeIsHeldShownAndARewardRefreshesTheRole) {
    prepare(RolePreset::Fresh);
    struct Prizes : Trackable {
        void on(const _cardNode& card) { shown.push_back(card); }
        std::vector<_cardNode> shown;
    } prizes;
    cards()->news.prizePicked.connect(&prizes, &Prizes::on);
    cards()->pickOneCard(30000);
    // The same card again: it is still shown as a prize, now with the duplicate text.
    cards()->pickOneCard(30000);
    ASSERT_EQ(prizes.shown.size(), 2u);
    EXPECT_TRUE(prizes.shown[0].held);
    EXPECT_EQ(prizes.shown[0].text, "");
    EXPECT_EQ(prizes.shown[1].text, "Already in your collection: +1 fragments");
    // Draining first makes the zero below meaningful: a collection card changes nothing in the
    // role, so no role data is asked for.
    drain();
    EXPECT_EQ(requests[1008], 0);
    cards()->pickOneCard(40003);
    EXPECT_TRUE(frames([&] { return requests[1008] == 1; }));
}

TEST_F(Cards, ABossBringsACardToANewcomerAndOnItsFirstDefeat) {
    prepare(RolePreset::Fresh);
    // The fixed seed makes the draws, and so the bounds below, the same on every run.
    std::mt19937_64 random(3);
    std::vector<server::cards::BattleCard> found;
    inDb([&](server::Database& db) {
        found.push_back(server::cards::battleCard(db, kPlayer, random, false));  // the first card of a newcomer
        found.push_back(server::cards::battleCard(db, kPlayer, random, true));   // a boss beaten the first time
        int later = 0;
        // A kind of -1 means the battle brought no card.
        for (int i = 0; i < 200; ++i) later += server::cards::battleCard(db, kPlayer, random, false).kind != -1;
        EXPECT_GT(later, 20);  // now and then, not always
        EXPECT_LT(later, 100);
    });
    ASSERT_EQ(found[0].kind, cards::kDrawCard);
    EXPECT_EQ(cards()->getCard(found[0].value).type, 1);  // one of the commonest
    EXPECT_EQ(found[1].kind, cards::kDrawCard);
    // battleCard() wrote to the server's database only; the client learns of the cards by asking
    // for them.
    cards()->sendGetCards(id(kPlayer), true);
    ASSERT_TRUE(handled(8001, 1));
    EXPECT_TRUE(cards()->getCard(found[0].value).held);  // the server holds it for the player
    EXPECT_TRUE(cards()->getCard(found[1].value).held);
}

TEST_F(Cards, StartingTwiceHandlesEachReplyOnce) {
    struct Count : Trackable {
        void on(int) { ++times; }
        int times = 0;
    } own;
    cards()->news.ownTitleRead.connect(&own, &Count::on);
    // A second start without a shutdown between: were the handler registered twice, the single
    // reply below would be counted twice.
    cards()->init();
    server::Reply r;
    // The shortest whole reply: title, luck, step, no cards, no fragments.
    for (int i = 0; i < 5; ++i) r.putInt(0);
    dispatch(r, 8001);
    EXPECT_EQ(own.times, 1);
    cards()->shutdown();
    cards()->shutdown();
    // After the shutdown nothing listens for the command, so the count stays at 1.
    dispatch(r, 8001);
    EXPECT_EQ(own.times, 1);
}

}  // namespace
