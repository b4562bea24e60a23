// The gem sockets, the gem picker and bulk sale on screen, over the veteran's real bag: what each socket shows, the
// order in which sockets open and what opening one costs, the gems the picker leaves out, and the bulk sale's lines.
#include "../WorldFixture.h"
#include "items/bag/BulkSaleUi.h"
#include "items/gems/GemFilterUi.h"
#include "items/gems/PreciousStonesUi.h"
#include "ui/MsgBoxUi.h"
#include "ui/Screen.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextHolder.h"

#include <gtest/gtest.h>

namespace {

using server::items::RolePreset;

std::string labelText(engine::Node* root, int tag) {
    auto* label = dynamic_cast<HtmlLabel*>(ui::findByTag(root, tag));
    return label ? label->getString() : "<none>";
}

class GemScreens : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        clearToasts();
        UiMger::getInstance().init();
        ASSERT_TRUE(engine::FrameCache::instance().addSheet("Art/UI/common.plist"));
        bag()->init();
        watch({1101, 1403, 7006});
        prepare(RolePreset::Veteran);
        ASSERT_TRUE(readSummary());
        role()->init();
        ASSERT_TRUE(handled(1403, 5));
        const int lists = requests[1101];
        bag()->sendPackEquip(kBagEquip, false);
        bag()->sendPackEquip(kBagArticle, false);
        ASSERT_TRUE(handled(1101, lists + 2));
    }
    void TearDown() override {
        DisplayTipsUi::getInstance()->closeStr();
        MsgBoxUiMger::getInstance()->closeArrUi();
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        WorldFixture::TearDown();
    }
    static BackpackMager* bag() { return BackpackMager::getInstance(); }
    static roleMger* role() { return roleMger::getInstance(); }

    // The sockets of the hero's armour: two open, a level-7 sapphire in the first.
    PreciousStonesUiLayer* openArmour() {
        equipItem* armour = role()->getLPPosEq(3);
        EXPECT_NE(armour, nullptr);
        if (!armour) return nullptr;
        PreciousStonesUi::openFromTip(armour->UserItemID, -2);
        GameFixture::frames(1);
        return UiMger::getInstance().getUiNode<PreciousStonesUiLayer>(kTagPreciousStonesUi);
    }
    static std::string boxMessage() {
        std::string all;
        for (const auto& child : UiMger::getInstance().getCurScene()->children())
            if (dynamic_cast<MsgBoxUi*>(child.get())) all += visibleTexts(child.get());
        return all;
    }
    static std::string visibleTexts(engine::Node* node) {
        std::string all;
        if (auto* text = dynamic_cast<engine::TextHolder*>(node)) all += text->visibleText() + "|";
        for (const auto& child : node->children()) all += visibleTexts(child.get());
        return all;
    }
};

TEST_F(GemScreens, SocketsShowTheirGemOrStateAndOpenInOrder) {
    PreciousStonesUiLayer* layer = openArmour();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->socket(3), nullptr);
    EXPECT_EQ(labelText(layer->socket(0), 2), "Life+120");
    EXPECT_EQ(labelText(layer->socket(0), 1), "Clear Sapphire");
    EXPECT_EQ(layer->socket(1)->state(), PreciousStonesItem::kOpen);
    EXPECT_EQ(labelText(layer->socket(1), 1), "Open socket: tap to set a gem");
    EXPECT_EQ(layer->socket(2)->state(), PreciousStonesItem::kShut);
    EXPECT_EQ(labelText(layer->socket(3), 1), "Closed socket: tap to open it");

    layer->onSocket(3);  // two sockets are open: the fourth may not be next
    EXPECT_EQ(toast(), "Open the sockets in order: the one before this comes first.");
    EXPECT_EQ(boxMessage(), "");
    clearToasts();
    layer->onSocket(2);
    EXPECT_NE(boxMessage().find("Opening this socket uses up one Greater Socket Drill"), std::string::npos);
    EXPECT_EQ(toast(), "");
}

TEST_F(GemScreens, ThePickerLeavesOutTheKindsThePieceHolds) {
    PreciousStonesUiLayer* layer = openArmour();
    ASSERT_NE(layer, nullptr);
    layer->onSocket(1);
    auto* picker = UiMger::getInstance().getUiNode<GemFilterUiLayer>(kTagGemFilterUi);
    ASSERT_NE(picker, nullptr);
    // Six grades of each of four kinds in the bag; the sapphires stay out.
    ASSERT_EQ(picker->icons().size(), 18u);
    for (ItemNode* icon : picker->icons()) EXPECT_NE(icon->catalogueId() / 100, 30002) << icon->catalogueId();
    // Five to a row: the sixth gem starts the second row.
    EXPECT_EQ(picker->icons()[5]->position().x, picker->icons()[0]->position().x);
    EXPECT_EQ(picker->icons()[0]->position().y - picker->icons()[5]->position().y, GemFilterUiLayer::kCell);
    EXPECT_LT(picker->touchPriority(), layer->touchPriority());
}

TEST_F(GemScreens, AGemScrolledOutOfTheGridCannotBePicked) {
    // Two more grades of each kind make a fifth row; scrolled to the bottom, the first row lies above the grid's
    // view, over the dialog's caption.
    stand->transact([](server::Database& db) {
        for (int kind = 30001; kind <= 30004; ++kind)
            for (int level = 7; level <= 8; ++level) {
                server::items::ItemRow gem;
                gem.type = kind * 100 + level;
                server::items::addItem(db, items_test::kPlayer, gem);
            }
    });
    const int lists = requests[1101];
    bag()->sendPackEquip(kBagArticle, false);
    ASSERT_TRUE(handled(1101, lists + 1));
    PreciousStonesUiLayer* layer = openArmour();
    ASSERT_NE(layer, nullptr);
    layer->onSocket(1);
    auto* picker = UiMger::getInstance().getUiNode<GemFilterUiLayer>(kTagGemFilterUi);
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->icons().size(), 24u);
    auto* grid = dynamic_cast<engine::ScrollView*>(picker->icons().front()->parent()->parent());
    ASSERT_NE(grid, nullptr);
    grid->setContentOffset(grid->maxContainerOffset());
    struct Picks : Trackable {
        void on(int, unsigned gem) { gems.push_back(gem); }
        std::vector<unsigned> gems;
    } picks;
    picker->choice.connect(&picks, &Picks::on);
    tap(centreOf(*picker->icons().front()));
    EXPECT_TRUE(picks.gems.empty());
    ItemNode* last = picker->icons().back();
    const auto lastGem = static_cast<unsigned>(last->catalogueId());
    tap(centreOf(*last));
    ASSERT_EQ(picks.gems.size(), 1u);
    EXPECT_EQ(picks.gems[0], lastGem);
}

TEST_F(GemScreens, ABulkSaleZeroesOnlyTheLineThatWasSold) {
    UiMger::getInstance().openui(kTagBulkSaleUi);
    auto* sale = UiMger::getInstance().getUiNode<BulkSaleUiLayer>(kTagBulkSaleUi);
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(labelText(sale, 1), "Fine pieces*30");
    const int lists = requests[1101];
    sale->onSellItem(11);
    sale->onSellItem(12);  // the first sale is still under way: nothing goes out, and its line is not the one zeroed
    EXPECT_EQ(sale->lastQuality(), 11);
    ASSERT_TRUE(handled(7006, 1));  // one sale went out
    ASSERT_TRUE(handled(1101, lists + 1));
    drain();
    EXPECT_EQ(labelText(sale, 0), "Common pieces*0");
    EXPECT_EQ(labelText(sale, 1), "Fine pieces*30");
    EXPECT_TRUE(bag()->getisSellItem());
}

}  // namespace
