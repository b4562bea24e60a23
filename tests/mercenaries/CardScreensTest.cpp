// The card screens and the title holder: the turn of a card, the title bonuses on a role, the reveal of a draw, the
// card pick after a battle and the strip of the bag's card page, against the package's card table and the stand-in
// server.
#include "items/CardPage.h"
#include "mercenaries/CardMgr.h"
#include "mercenaries/CardWire.h"
#include "mercenaries/cards/CardMger2.h"
#include "mercenaries/cards/CardUi.h"
#include "mercenaries/cards/SmokeCardUi.h"
#include "mercenaries/cards/card10Ui.h"
#include "mercenaries/cards/cardItem.h"
#include "shell/SystemUi.h"
#include "shop/mall/MallUi.h"
#include "social/SocialWorld.h"
#include "ui/GuideNode.h"
#include "ui/NewPlayerGuide.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace social_test;
using server::items::RolePreset;

TEST(CardTurn, TurnsExactlyHalfARoundTheVerticalAxisAndLeavesThePlaneRotation) {
    auto node = engine::Node::create();
    auto turn = RotateTo3d::create(1.0f, 0, -180);
    turn->start(node.get());
    turn->step(0.5f);
    EXPECT_FLOAT_EQ(node->turn(), -90);
    turn->step(0.5f);
    EXPECT_FLOAT_EQ(node->turn(), -180);  // not wrapped to +180
    EXPECT_TRUE(turn->isDone());
    EXPECT_FLOAT_EQ(node->rotation(), 0);

    // A plane rotation is where a turn starts from; the change goes the short way round.
    node->setTurn(0);
    node->setRotation(350);
    auto back = RotateTo3d::create(1.0f, 0, 10);
    back->start(node.get());
    back->step(1.0f);
    EXPECT_FLOAT_EQ(node->turn(), 370);  // +20 from 350
}

TEST(CardTurn, TheHorizontalAxisTiltsAndEachViewReplacesTheOther) {
    auto node = engine::Node::create();
    node->setContentSize({100, 140});
    auto turn = RotateTo3d::create(1.0f, 0, -180);
    turn->setTargetRotX(60);  // no target yet: nothing
    EXPECT_FLOAT_EQ(node->tilt(), 0);

    turn->start(node.get());
    node->setTurn(30);
    turn->setTargetRotX(60);
    EXPECT_FLOAT_EQ(node->tilt(), 60);
    EXPECT_FLOAT_EQ(node->turn(), 0);
    EXPECT_NEAR(node->boundingBox().size.height, 70, 1e-3);  // seen at 60 degrees: half as high
    EXPECT_NEAR(node->boundingBox().size.width, 100, 1e-3);

    turn->setTargetRot(60, 45);
    EXPECT_FLOAT_EQ(node->tilt(), 0);
    EXPECT_FLOAT_EQ(node->turn(), 45);
    EXPECT_NEAR(node->boundingBox().size.height, 140, 1e-3);
}

TEST(CardRules, PlatesPricesAndTheGridOrder) {
    EXPECT_EQ(_getCardType(-1), "tdao");
    EXPECT_EQ(_getCardType(7), "tdao");
    EXPECT_EQ(_getCardType(4), "tzi");
    EXPECT_EQ(cardMakePrice(6), 700);
    EXPECT_EQ(cardMakePrice(0), 0);
    EXPECT_EQ(card_page::sortedGroups({"p", "p3", "p12", "p7"}), (std::vector<std::string>{"p", "p3", "p7", "p12"}));
    for (auto [type, needed] : std::vector<std::pair<int, int>>{{1, 10}, {2, 20}, {4, 100}, {6, 700}, {7, 10}})
        EXPECT_EQ(card_page::fragmentsNeeded(type), needed) << type;
    EXPECT_EQ(card_page::coverValue("p12"), 112);
    EXPECT_EQ(card_page::coverValue(""), -1);
}

class CardScreens : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        UiMger::getInstance().init();
        cards()->init();
    }
    void TearDown() override {
        DisplayTipsUi::getInstance()->closeStr();
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        cards()->shutdown();
        cards()->fragments = 0;
        SocialWorld::TearDown();
    }
    static CardMgr* cards() { return CardMgr::getInstance(); }
    static CardMger2* titles() { return CardMger2::getInstance(); }
    static int attr(const roleData& block, int i) { return block.attr[static_cast<std::size_t>(i)]; }

    template <class Layer>
    static Layer* open(int tag) {
        UiMger::getInstance().openui(tag);
        return UiMger::getInstance().getUiNode<Layer>(tag);
    }
    static cardItem* cardAt(engine::Node* layer, int tag) { return dynamic_cast<cardItem*>(ui::findByTag(layer, tag)); }
};

TEST_F(CardScreens, TheTitleToggleMovesTheFixedAndTheGroupBonusesOppositeWays) {
    roleData block;
    titles()->titleId = 5;
    titles()->titleId2 = 100;  // title 0: no group bonus
    titles()->setRoleDate(block);
    for (int i : {24, 27, 30}) EXPECT_EQ(attr(block, i), 21) << i;
    for (int i : {25, 26}) EXPECT_EQ(attr(block, i), 50) << i;
    EXPECT_EQ(attr(block, 14), 0);

    // Group p5 holds codes 6, 7, 8 and 9 (attributes 27, 24, 25, 30) worth 40, 44, 48 and 52.
    roleData fixed;
    titles()->titleId = 31;
    titles()->titleId2 = 105;
    titles()->setRoleDate(fixed);
    EXPECT_EQ(attr(fixed, 24), -21 + 44);
    EXPECT_EQ(attr(fixed, 25), -50 + 48);
    EXPECT_EQ(attr(fixed, 26), -50);
    EXPECT_EQ(attr(fixed, 27), -21 + 40);
    EXPECT_EQ(attr(fixed, 30), -21 + 52);

    // Switching the title in between undoes the toggle; the same title twice does not.
    titles()->titleId = 5;
    titles()->setRoleDate(fixed);
    for (int i : {24, 25, 26, 27, 30}) EXPECT_EQ(attr(fixed, i), 0) << i;
    roleData plain;
    titles()->setRoleDate2(plain);
    EXPECT_EQ(attr(plain, 24), 0);

    const std::vector<_cardNode> builtIn = titles()->getCards();
    ASSERT_EQ(builtIn.size(), 3u);
    EXPECT_EQ(builtIn[0].id, 1);
    EXPECT_EQ(builtIn[2].image, "is02");
    EXPECT_TRUE(builtIn[1].held);
}

TEST_F(CardScreens, ABonusIsNamedAfterTheRoleAttributeThatTheTitleRaises) {
    // The bonus code of a card and the role attribute that a completed collection's title adds its value to.
    constexpr int kRaised[] = {14, 15, 16, 13, 22, 27, 24, 25, 30, 26};
    for (int code = 1; code <= 10; ++code) {
        EXPECT_FALSE(_getCardAttStr(code).empty()) << code;
        EXPECT_EQ(_getCardAttStr(code), gettext(kRaised[code - 1])) << code;
    }
    EXPECT_EQ(_getCardAttStr(11), "");
}

TEST_F(CardScreens, EveryCardListOfTheServerTogglesTheLiveAttributesOnlyOnce) {
    prepare(RolePreset::Veteran);
    ASSERT_TRUE(readSummary());
    titles()->init();
    const int before = roleMger::getInstance()->getAtrr(static_cast<roleArrT>(24));
    for (int visit = 1; visit <= 2; ++visit) {
        cards()->sendGetCards(id(kPlayer), true);
        ASSERT_TRUE(handled(8001, visit));
    }
    // The veteran wears title 5: the fixed bonus in, the group's 44 on attribute 24 out, once.
    EXPECT_EQ(roleMger::getInstance()->getAtrr(static_cast<roleArrT>(24)), before + 21 - 44);
    EXPECT_EQ(titles()->titleId, 5);
    EXPECT_EQ(titles()->titleId2, 105);
    titles()->destroy();
}

TEST_F(CardScreens, ARevealEndsAfterItsLastCardAndStartsOverOnASecondDraw) {
    auto* reveal = open<card10UiLayer>(kTagCard10Ui);
    ASSERT_NE(reveal, nullptr);
    reveal->setCard({});
    EXPECT_TRUE(reveal->isDone());  // nothing to show: the close area answers at once

    // Ten cards of rarity 3 take 1.5 s each.
    std::vector<_cardNode> ten(10, cards()->getCard(30100));
    reveal->setCard(ten);
    EXPECT_FALSE(reveal->isDone());
    seconds(14.8f);
    EXPECT_FALSE(reveal->isDone());
    seconds(0.4f);
    EXPECT_TRUE(reveal->isDone());
    cardItem* first = cardAt(reveal, 0);
    cardItem* second = cardAt(reveal, 1);
    cardItem* last = cardAt(reveal, 9);
    ASSERT_TRUE(first && second && last);
    EXPECT_FLOAT_EQ(last->scale(), 0.8f);

    // A second reply in mid-reveal replaces the first; the old sequence does not go on.
    reveal->setCard(ten);
    seconds(3);
    reveal->setCard({cards()->getCard(30300)});  // one card of rarity 6 goes to the centre alone
    seconds(1.2f);
    EXPECT_FALSE(reveal->isDone());
    seconds(0.2f);
    EXPECT_TRUE(reveal->isDone());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(first->getData().id, 30300);
}

TEST_F(CardScreens, ThePickedCardShowsThePrizeAndTheOthersTheSideCards) {
    auto* pick = open<CardUiLayer>(kTagCardUi);
    ASSERT_NE(pick, nullptr);
    _cardNode prize = cards()->getCard(30010);
    prize.text = "Already in your collection: +1 fragments";
    CardUi::setCard(prize);
    cardItem* left = cardAt(pick, 0);
    cardItem* middle = cardAt(pick, 1);
    cardItem* right = cardAt(pick, 2);
    engine::Node* confirm = ui::findByTag(pick, 5);
    ASSERT_TRUE(left && middle && right && confirm);

    CardUi::setXunZhang(true, false, true, false);
    EXPECT_FLOAT_EQ(ui::findByTag(pick, 6)->position().x, 200);
    EXPECT_FLOAT_EQ(ui::findByTag(pick, 8)->position().x, 280);
    EXPECT_FALSE(ui::findByTag(pick, 7)->isVisible());
    EXPECT_FLOAT_EQ(ui::findByTag(pick, 14)->position().y, 123.5f);
    CardUi::hideXunZhang();
    EXPECT_FLOAT_EQ(ui::findByTag(pick, 14)->position().y, 205);
    EXPECT_FALSE(ui::findByTag(pick, 10)->isVisible());

    tap(centreOf(*confirm));  // confirm before a card: the pick stays
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagCardUi));
    tap(centreOf(*middle));
    EXPECT_EQ(pick->picked(), 1);
    tap(centreOf(*right));  // only the first tap counts
    EXPECT_EQ(pick->picked(), 1);
    seconds(1.1f);
    EXPECT_EQ(middle->getData().id, 30010);
    EXPECT_FALSE(pick->isAllShown());
    tap(centreOf(*confirm));  // the others still turn
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagCardUi));
    seconds(1.1f);
    EXPECT_TRUE(pick->isAllShown());
    EXPECT_GE(left->getData().id, 30000);  // a side card, from the table
    EXPECT_FLOAT_EQ(middle->turn(), 0);
    tap(centreOf(*confirm));
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagCardUi));
}

TEST_F(CardScreens, TheCardStepOfTheTutorialGoesOnToTheDrawButtonOfAnOpenMall) {
    UiMger::getInstance().openui(kTagMallUi);
    const engine::Rect drawButton = MallUi::getCardBtnPos();
    ASSERT_GT(drawButton.size.width, 0);
    roleMger::getInstance()->setAtrr(kAttrMaxMapIndex, 1);
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    guide->setType(kGuideCards);
    auto* pick = open<CardUiLayer>(kTagCardUi);
    ASSERT_NE(pick, nullptr);
    CardUi::setCard(cards()->getCard(30010));
    tap(centreOf(*cardAt(pick, 1)));
    seconds(2.5f);
    ASSERT_TRUE(pick->isAllShown());
    tap(centreOf(*ui::findByTag(pick, 5)));

    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagCardUi));
    EXPECT_EQ(guide->getType(), kGuideCardDraw);  // an empty rectangle would have ended the tutorial here
    EXPECT_TRUE(guide->overlay()->is_rectPos(drawButton.center()));
    guide->hide();
}

// The later prizes of the tutorial: a prize waited for at step 42 or 52 points at the battle tab once confirmed.
TEST_F(CardScreens, ALaterPrizeOfTheTutorialGoesOnToTheBattleTab) {
    UiMger::getInstance().openui(kTagSystemUi);
    const engine::Rect battleTab = systemUi::getAttBtnWinPos();
    ASSERT_GT(battleTab.size.width, 0);
    roleMger::getInstance()->setAtrr(kAttrMaxMapIndex, 3);
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    for (const auto& [waiting, next] : {std::pair{kGuideSilent42, kGuideAttack4}, {kGuideNoScreen52, kGuideAttack5}}) {
        guide->hide();
        guide->setType(waiting);
        CardMgr::getInstance()->pickOneCard(30010);
        auto* pick = UiMger::getInstance().getUiNode<CardUiLayer>(kTagCardUi);
        ASSERT_NE(pick, nullptr) << "step " << waiting;
        tap(centreOf(*cardAt(pick, 1)));
        seconds(2.5f);
        ASSERT_TRUE(pick->isAllShown());
        tap(centreOf(*ui::findByTag(pick, 5)));
        EXPECT_FALSE(UiMger::getInstance().isopenui(kTagCardUi));
        EXPECT_EQ(guide->getType(), next);
        EXPECT_TRUE(guide->overlay()->is_rectPos(battleTab.center()));
    }
    guide->hide();
}

// A group tile is the card cover with the group's emblem over its lower part, when there is one, and nothing else.
TEST_F(CardScreens, AGroupTileIsTheCoverAndItsEmblem) {
    ASSERT_TRUE(engine::FrameCache::instance().addSheet("Art/UI/cardsBag.plist"));
    for (const auto& [key, emblems] : std::vector<std::pair<std::string, std::size_t>>{{"p3", 1}, {"p99", 0}}) {
        auto tile = pCardItem::create();
        tile->setBelong(key);
        EXPECT_EQ(tile->getBelong(), key);
        EXPECT_EQ(tile->frame(), UiTools::GetFrameByName("Card_cover", "Card")) << key;
        ASSERT_EQ(tile->children().size(), emblems) << key;
        if (emblems == 0) continue;
        const engine::Node& emblem = *tile->children().front();
        EXPECT_FLOAT_EQ(emblem.position().x, 0.5f * tile->contentSize().width);
        EXPECT_FLOAT_EQ(emblem.position().y, 0.2f * tile->contentSize().height);
    }
    engine::FrameCache::instance().removeSheet("Art/UI/cardsBag.plist");
}

TEST_F(CardScreens, TheStripHoldsTheHeldCardsFirstAndAMadeCardMovesInBesideThem) {
    prepare(RolePreset::Fresh);
    auto strip = cardArrNode::create();
    auto view = engine::ScrollView::create({600, 164});  // wide enough to show all five
    view->setTag(0);
    strip->addChild(view);
    strip->setContentSize({600, 180});
    strip->onSceneLoaded();
    strip->setPosition(-100, 0);  // the fifth card inside the window
    scene()->addChild(strip);

    // Cards 2 and 4 of a group of five are held.
    std::vector<_cardNode> group;
    for (int k = 0; k < 5; ++k) {
        _cardNode card = cards()->getCard(30100 + (k < 4 ? k : 3));
        card.id = 1000 + k + 1;
        card.held = k == 1 || k == 3;
        group.push_back(card);
    }
    strip->setCards(group);
    std::vector<int> order;
    for (cardItem* card : strip->getCards()) order.push_back(card->getData().id);
    EXPECT_EQ(order, (std::vector<int>{1002, 1004, 1001, 1003, 1005}));

    cardItem* tapped = strip->getCards()[4];
    cards()->fragments = 99;  // a rarity-4 card needs 100
    tap(centreOf(*tapped));
    drain();
    EXPECT_TRUE(sent(8004).empty());
    cards()->fragments = 100;
    tap(centreOf(*tapped));
    EXPECT_EQ(strip->getSelected(), 4);
    tap(centreOf(*strip->getCards()[3]));  // while the request is out: the reply still turns slot 4
    EXPECT_EQ(strip->getSelected(), 4);
    ASSERT_TRUE(handled(8004, 1));  // the group "p10" is asked for; the server decides the card

    _cardNode made = group[4];
    made.held = true;
    const engine::Vec2 slot2 = strip->getCards()[2]->position();
    strip->runCardAction(made);
    EXPECT_TRUE(strip->isBusy());
    tap(centreOf(*strip->getCards()[3]));  // nor does a tap in mid-turn redirect the turn
    EXPECT_EQ(strip->getSelected(), 4);
    seconds(1.1f);
    EXPECT_EQ(strip->getCards()[2], tapped);  // in beside the held cards
    seconds(0.6f);
    EXPECT_EQ(tapped->position(), slot2);
    EXPECT_FALSE(strip->isBusy());
    EXPECT_EQ(strip->getSelected(), -1);
    EXPECT_EQ(sent(8004).size(), 1u);
    EXPECT_EQ(sent(8004).front(), "8004 CoverCardID=110");

    // A strip rebuilt in mid-turn drops the turn: it is free again, and nothing of the old turn comes back.
    strip->setCards(group);
    tap(centreOf(*strip->getCards()[3]));
    ASSERT_TRUE(handled(8004, 2));
    strip->runCardAction(made);
    EXPECT_TRUE(strip->isBusy());
    strip->setCards(group);
    EXPECT_FALSE(strip->isBusy());
    EXPECT_EQ(strip->getSelected(), -1);
    seconds(1.1f);
    EXPECT_EQ(strip->getSelected(), -1);
    EXPECT_FALSE(strip->getCards()[2]->getData().held);
    strip->removeFromParent();
}

TEST(CardPrices, ThePremiumTenGrowsWithTheDaysDrawsAndVipLevelsDiscountIt) {
    // (draws today, price at VIP 0, price at VIP 9)
    for (auto [n, plain, vip] : std::vector<std::tuple<int, int, int>>{{0, 500, 500},
                                                                       {4, 500, 500},
                                                                       {5, 700, 700},
                                                                       {8, 1300, 1300},
                                                                       {9, 1200, 900},
                                                                       {10, 1360, 1020},
                                                                       {12, 1680, 1260}}) {
        EXPECT_EQ(cards::premiumTenPrice(n, 0), plain) << n;
        EXPECT_EQ(cards::premiumTenPrice(n, 9), vip) << n;
    }
    EXPECT_EQ(cards::premiumTenBase(9), 1500);
    for (auto [step, cap] : std::vector<std::pair<int, int>>{{0, 100}, {1, 200}, {2, 300}, {5, 300}})
        EXPECT_EQ(cards::luckCapOf(step), cap) << step;
}

TEST_F(CardScreens, TheDrawScreenShowsItsPricesAndKeepsItsGates) {
    prepare(RolePreset::Veteran);
    inDb([](server::Database& db) {
        auto role = server::items::requireRole(db, kPlayer);
        role.level = 7;
        role.vip = 3;
        server::items::saveRole(db, role);
    });
    ASSERT_TRUE(readSummary());
    auto* draw = open<SmokeCardUiLayer>(kTagSmokeCardUi);
    ASSERT_NE(draw, nullptr);
    auto label = [&](int tag) {
        auto* text = dynamic_cast<HtmlLabel*>(ui::findByTag(draw, tag));
        return text ? text->getString() : std::string("(none)");
    };
    EXPECT_EQ(label(7), "70k coins");
    EXPECT_EQ(label(8), "700k coins");
    EXPECT_EQ(label(10), "500 diamonds");
    EXPECT_FALSE(ui::findByTag(draw, 11)->isVisible());

    tap(centreOf(*ui::findByTag(draw, 4)));  // ten coin draws below VIP 4
    EXPECT_EQ(toast(), "Ten draws with coins open at VIP level 4.");
    drain();
    EXPECT_TRUE(sent(8003).empty());
    tap(centreOf(*ui::findByTag(draw, 3)));
    ASSERT_TRUE(handled(8003, 1));
    EXPECT_EQ(sent(8003).front(), "8003 Opt=0");
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagCard10Ui));  // the reveal opens over the draw
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagSmokeCardUi));
    EXPECT_EQ(SmokeCardUi::getCloseBtnPos().size.width, 40);
    UiMger::getInstance().closeui(kTagSmokeCardUi);
    EXPECT_EQ(SmokeCardUi::getCloseBtnPos().size.width, 0);
}

}  // namespace
