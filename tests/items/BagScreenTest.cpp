// The bag screen against the stand-in server: a full bag of 200 pieces (with its frame times printed, not judged),
// the grid's layout and reuse of icons, the tabs, and the client's own refusals.
#include "WorldFixture.h"
#include "items/Backpackui.h"
#include "items/EquipSelectionUi.h"
#include "items/ItemWire.h"
#include "server/items/Catalogue.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

namespace {

using items_test::kPlayer;
using server::items::RolePreset;

// Both the capacity written to the role's row and the number of pieces the bag is filled up to, so
// the bag ends exactly full. The expected icon count and the grid height below depend on it.
constexpr int kFullBag = 200;

// Drives the real bag window through a running scene. A test changes the role on the server, opens
// the window with open(), then compares the layer's icons with what BackpackMager holds. The count
// of 1101 requests is how these tests tell whether the client asked for a bag list.
class BagScreen : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        UiMger::getInstance().init();
        ASSERT_TRUE(engine::FrameCache::instance().addSheet("Art/UI/common.plist"));
        BackpackMager::getInstance()->init();
        // open() and the tab test read requests[1101] and wait on it, so the command has to be
        // watched before a window can send it.
        watch({1101});
    }
    // Tears down in the reverse order of SetUp: toasts and open windows go while the scene still
    // exists, then the window manager, and the world underneath last.
    void TearDown() override {
        DisplayTipsUi::getInstance()->closeStr();
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        WorldFixture::TearDown();
    }
    // The veteran with its bag grown to 200 and filled with pieces.
    void prepareFullBag() {
        prepare(RolePreset::Veteran);
        ASSERT_TRUE(readSummary());
        // The pieces go straight into the server's database, past the client. The bag manager
        // learns of them when open() makes the window ask for its list.
        stand->transact([](server::Database& db) {
            auto row = server::items::requireRole(db, kPlayer);
            row.bagCapacity[kBagEquip] = kFullBag;
            server::items::saveRole(db, row);
            // Counting starts at what the role already owns, so its own pieces stay. With 150 in
            // the bag, n runs from 150 to 199 and 50 pieces are added.
            for (int n = server::items::bagCount(db, kPlayer, kBagEquip); n < kFullBag; ++n) {
                server::items::ItemRow piece;
                // The first argument cycles through 1 to 10, and the second is 1 just for the
                // first two of them: n = 150 asks for (1, 1, 50), n = 157 for (8, 0, 50). The
                // result is dereferenced at once, so the catalogue must have a match for each
                // combination.
                piece.type = server::items::equipmentFor(1 + n % 10, n % 10 < 2 ? 1 : 0, 50)->id;
                // Qualities cycle through 1 to 5, so the sort has every quality group to deal
                // with; n = 150 gives 1 and n = 154 gives 5.
                piece.quality = 1 + n % 5;
                piece.extra = {n, n % 7, 0, 0};
                server::items::addItem(db, kPlayer, piece);
            }
        });
    }
    // Opens the bag and waits for its equipment list.
    BackpackuiLayer* open() {
        // The count is taken before the window opens. Waiting for one more than that means waiting
        // for this opening's list and not being satisfied by an earlier one.
        const int lists = requests[1101];
        UiMger::getInstance().openui(kTagBackpackUi);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns the layer. Callers therefore check the pointer
        // themselves.
        EXPECT_TRUE(handled(1101, lists + 1));
        GameFixture::frames(1);
        return UiMger::getInstance().getUiNode<BackpackuiLayer>(kTagBackpackUi);
    }
    // The icon vector also keeps hidden spares for reuse, so its size can be larger than the
    // number of pieces on show.
    static int visible(const std::vector<ItemNode*>& icons) {
        return static_cast<int>(std::count_if(icons.begin(), icons.end(), [](ItemNode* i) { return i->isVisible(); }));
    }
};

TEST_F(BagScreen, AFullBagOpensSortsAndScrolls) {
    prepareFullBag();
    const auto start = std::chrono::steady_clock::now();
    BackpackuiLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    const auto opened = std::chrono::steady_clock::now();
    BackpackMager* bag = BackpackMager::getInstance();
    ASSERT_EQ(bag->bags[kBagEquip].size(), std::size_t(kFullBag));
    EXPECT_EQ(visible(layer->icons(0)), kFullBag);
    engine::ScrollView* view = layer->pageView(0);
    ASSERT_NE(view, nullptr);
    // 200 / 6 leaves a part row, so 34 rows of 76 units are needed: 2584 in all.
    EXPECT_FLOAT_EQ(view->container()->contentSize().height, 76.f * 34);  // 200 in rows of six
    // The first cell shows the last of the sorted view: artifacts lead, quality 1 ends.
    ASSERT_FALSE(bag->sortedEquips.empty());
    EXPECT_EQ(layer->icons(0).front()->itemId(), bag->sortedEquips.back()->UserItemID);
    // Icon i shows the sorted piece at 199 - i. Checking both ends catches a list that is reversed
    // or shifted by one.
    EXPECT_EQ(layer->icons(0)[kFullBag - 1]->itemId(), bag->sortedEquips.front()->UserItemID);

    // A refresh reuses the icons; a scroll moves the container a frame at a time.
    const std::size_t made = layer->icons(0).size();
    const auto refreshStart = std::chrono::steady_clock::now();
    // Sorting and listing are separate steps: bagSequence() rebuilds sortedEquips and
    // updataEquipData() then hands that view to the icons. Both are inside the measured time.
    bag->bagSequence();
    layer->updataEquipData(kFilterAll);
    const auto refreshed = std::chrono::steady_clock::now();
    EXPECT_EQ(layer->icons(0).size(), made);
    double slowest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // Each frame moves the container 40 units further from its lowest offset, 2360 units by
        // frame 59, so different rows come into view while the frames are timed.
        view->setContentOffset({0, view->minContainerOffset().y + float(frame) * 40});
        // The clock starts after the offset is set, so the figure covers the frame alone.
        const auto before = std::chrono::steady_clock::now();
        GameFixture::frames(1);
        slowest = std::max(
            slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
    }
    // Milliseconds held as double keep their fractions; a whole-number duration would print a
    // short step as 0.
    const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    std::cout << "bag of 200: open and list " << ms(start, opened) << " ms, sort and refresh "
              << ms(refreshStart, refreshed) << " ms, slowest scroll frame " << slowest << " ms\n";
}

TEST_F(BagScreen, TheGridReusesIconsAndLaysOutOnlyThoseShown) {
    prepare(RolePreset::Veteran);
    ASSERT_TRUE(readSummary());
    BackpackuiLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    BackpackMager* bag = BackpackMager::getInstance();
    // Copies the first seven pointers of the view, which needs at least seven pieces in the bag.
    // The pieces still belong to the bag.
    std::vector<s_item*> seven(bag->sortedEquips.begin(), bag->sortedEquips.begin() + 7);
    const std::size_t made = layer->icons(0).size();
    // updataData() assigns the pieces to icons and updataPos() then places them and sizes the
    // container, so the layout is checked after both.
    layer->updataData(0, seven);
    layer->updataPos(0);
    EXPECT_EQ(layer->icons(0).size(), made);  // nothing new made, the surplus hidden
    EXPECT_EQ(visible(layer->icons(0)), 7);
    EXPECT_FLOAT_EQ(layer->pageView(0)->container()->contentSize().height, 152);
    // The first icon shows the last listed piece, at the top left; the seventh the first, alone in row two.
    EXPECT_EQ(layer->icons(0)[0]->itemId(), seven.back()->UserItemID);
    // Icons are placed by their centre in cells of 76, with y counted from the bottom. Two rows
    // are 152 high, so the top row's centre is at 152 - 38 = 114.
    EXPECT_EQ(layer->icons(0)[0]->position(), (engine::Vec2{38, 114}));
    EXPECT_EQ(layer->icons(0)[6]->itemId(), seven.front()->UserItemID);
    EXPECT_EQ(layer->icons(0)[6]->position(), (engine::Vec2{38, 38}));
    // A hidden icon never takes a tap, even where it last stood.
    engine::Touch touch;
    touch.location = layer->icons(0)[7]->convertToWorldSpace({0, 0});
    EXPECT_FALSE(layer->icons(0)[7]->isVisible() && layer->icons(0)[7]->onTouch(touch));
}

TEST_F(BagScreen, TheShownTabAsksNothingAndTheOtherAsksForItsBag) {
    prepare(RolePreset::Veteran);
    ASSERT_TRUE(readSummary());
    BackpackuiLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    const int lists = requests[1101];
    layer->setSelectView(BackpackuiLayer::kPageEquip);
    // Lets anything already sent arrive before the count is compared; without it a needless
    // request could be missed.
    drain();
    EXPECT_EQ(requests[1101], lists);
    layer->setSelectView(BackpackuiLayer::kPageArticle);
    ASSERT_TRUE(handled(1101, lists + 1));
    GameFixture::frames(1);
    EXPECT_EQ(layer->curPage(), BackpackuiLayer::kPageArticle);
    EXPECT_EQ(visible(layer->icons(1)), int(BackpackMager::getInstance()->bags[kBagArticle].size()));
}

TEST_F(BagScreen, TheClientRefusesAGrownBagAndADecompositionItCannotPay) {
    prepare(RolePreset::Veteran);
    ASSERT_TRUE(readSummary());
    BackpackuiLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    BackpackMager* bag = BackpackMager::getInstance();
    // Changed in the client's copy alone. The server still has the old capacity, so the refusal
    // has to come from the client's own check.
    bag->bagCapacity[kBagEquip] = 200;
    layer->resolveSelector("onExpansionBtn")(nullptr);
    EXPECT_EQ(toast(), "Your bag cannot grow any larger.");
    clearToasts();

    const int lists = requests[1101];
    layer->setSelectView(BackpackuiLayer::kPageArticle);
    ASSERT_TRUE(handled(1101, lists + 1));
    GameFixture::frames(1);
    const unsigned tool = items::kArticleSocketToolFirst + 1;  // a stack of 2: 6 diamonds
    ASSERT_EQ(bag->getItemNum(kBagArticle, tool), 2);
    // One diamond short of the price of 6 gives a toast; exactly 6, set below, is enough and
    // brings up the question instead.
    roleMger::getInstance()->setAtrr(kAttrDiamonds, 5);
    layer->onFenJie(tool);
    ASSERT_EQ(DisplayTipsUi::getInstance()->container()->children().size(), 1u);
    roleMger::getInstance()->setAtrr(kAttrDiamonds, 6);
    // The question box is added to the current scene, so one more child than before is the sign
    // that it was asked.
    const std::size_t children = UiMger::getInstance().getCurScene()->children().size();
    layer->onFenJie(tool);
    EXPECT_EQ(UiMger::getInstance().getCurScene()->children().size(), children + 1);  // the question
}

TEST_F(BagScreen, TheSelectionListsTheFittingPiecesBestOnTopAndWearsOne) {
    prepare(RolePreset::Veteran);
    ASSERT_TRUE(readSummary());
    watch({1403, 1203});
    roleMger::getInstance()->init();
    ASSERT_TRUE(handled(1403, 5));
    // The selection dialog takes its candidates from the bag manager, so the equipment list must
    // have arrived before it opens.
    ASSERT_NE(open(), nullptr);  // the bag list
    UiMger::getInstance().openui(kTagEquipSelectionUi);
    auto* dialog = UiMger::getInstance().getUiNode<EquipSelectionUiLayer>(kTagEquipSelectionUi);
    ASSERT_NE(dialog, nullptr);
    EquipSelectionUi::setCuerEquip(20001, roleMger::getInstance()->getLPPosEq(3));
    EquipSelectionUi::setData(3, 1);
    BackpackMager* bag = BackpackMager::getInstance();
    // The expected row count is worked out here from the catalogue, apart from the dialog's own
    // filter: slot 3 and a pro of 0.
    std::size_t fitting = 0;
    for (const auto& item : bag->bags[kBagEquip])
        fitting += bag->getItemTypeDate(static_cast<unsigned>(item->itemTypeId)).position == 3 &&
                   bag->getItemTypeDate(static_cast<unsigned>(item->itemTypeId)).pro == 0;
    // At least two rows are needed, or the loop over neighbouring rows below would compare
    // nothing.
    ASSERT_GT(fitting, 1u);
    ASSERT_EQ(dialog->rows().size(), fitting);
    const auto score = [&](const EquipSeleItem* row) {
        return bag->getEquipScore(static_cast<equipItem*>(bag->getItem(kBagEquip, row->getItemId()))->data.info);
    };
    // Rows are stored from weakest to best while y grows, so the last row is the best piece and
    // stands at the top. Equal scores are allowed, equal heights are not.
    for (std::size_t i = 1; i < dialog->rows().size(); ++i) {
        EXPECT_LE(score(dialog->rows()[i - 1]), score(dialog->rows()[i]));
        EXPECT_GT(dialog->rows()[i]->position().y, dialog->rows()[i - 1]->position().y);
    }
    GameFixture::frames(1);
    shot(std::string(VODRA_SOURCE_DIR) + "/build/gallery/007-EquipSelectionUi.png");

    // The best piece's wear button, at the top of the list.
    const std::string best = dialog->rows().back()->getItemId();
    const engine::Rect button = EquipSelectionUi::getSleBtnPos();
    // A rectangle without width would mean there is no button to hit. The tap goes to the middle
    // of the one found.
    ASSERT_GT(button.size.width, 0);
    tap(button.origin.x + button.size.width / 2, button.origin.y + button.size.height / 2);
    ASSERT_TRUE(handled(1203, 1));
    drain();
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagEquipSelectionUi));
    ASSERT_NE(roleMger::getInstance()->getLPPosEq(3), nullptr);
    EXPECT_EQ(roleMger::getInstance()->getLPPosEq(3)->UserItemID, best);
}

}  // namespace
