// The item icon: back frames by quality and appraisal, pictures, counts, strengthening, gems, the artifact glow and
// how emptying or refilling an icon clears it.
#include "KitScreens.h"

#include "items/BackpackMager.h"
#include "ui/ItemNode.h"

#include "engine/scene/Sprite.h"

#include <memory>
#include <string>

namespace {

using testing_support::must;

constexpr unsigned kMoonsteelBlade = 9101110;  // level 45
constexpr unsigned kForgeEssence = 1100008;
// No catalogue row has this number, so an icon given it has no picture to show.
constexpr unsigned kNotInCatalogue = 4242;

// One icon stands in the middle of the 480 by 850 scene, and the tests refill it over and over.
// Much of what they check is that nothing of the former item stays behind when the next one is
// set.
class ItemIcon : public testing_support::KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        icon = ItemNode::create();
        icon->setPosition(240, 425);
        scene()->addChild(icon);
    }
    // The bag is a singleton that outlives the fixture, so it is closed here; otherwise pieces
    // added by one test could still be found by id in the next.
    void TearDown() override {
        BackpackMager::getInstance()->close();
        KitScreens::TearDown();
    }

    // A piece of equipment put into the bag, which the icon may then look up by its id.
    equipItem* addPiece(const std::string& id, unsigned type, int quality, int appraisal = 0) {
        equipData record;
        record.info.UserItemID = id;
        record.info.itemTypeId = static_cast<int>(type);
        record.info.quality = quality;
        record.info.appraisalLevel = appraisal;
        auto piece = std::make_unique<equipItem>();
        piece->setdata(record);
        // The bare pointer has to be taken before the move, which leaves piece empty. The bag owns
        // the item from then on, so the pointer is good for as long as the bag keeps it.
        equipItem* kept = piece.get();
        BackpackMager::getInstance()->addItem(kBagEquip, std::move(piece));
        return kept;
    }
    ArticleItem* addArticle(const std::string& id, unsigned type, int count) {
        equipData record;
        record.info.UserItemID = id;
        record.info.itemTypeId = static_cast<int>(type);
        record.info.count = count;
        auto article = std::make_unique<ArticleItem>();
        article->setdata(record);
        ArticleItem* kept = article.get();
        BackpackMager::getInstance()->addItem(kBagArticle, std::move(article));
        return kept;
    }
    // Works on a copy of the piece's whole record and sets it back, so its id, type and quality
    // stay as they were while the artifacts and the appraisal change.
    static void give(equipItem& piece, std::vector<ArtifactInfo> artifacts, int appraisal) {
        equipData record = piece.data;
        record.artifacts = std::move(artifacts);
        record.info.appraisalLevel = appraisal;
        piece.setdata(record);
    }

    // Frames are compared by address: the sprite must hold the very frame that the cache returns
    // for the name.
    engine::SpriteFrame* shown(int tag) const { return must(icon->childAs<engine::Sprite>(tag), "sprite").frame(); }
    bool showsPicture() const { return must(icon->getChildByTag(ItemNode::kIconTag)).isVisible(); }
    static engine::SpriteFrame* frame(const std::string& name) { return engine::FrameCache::instance().get(name); }
    std::string text(int tag) const { return shownText(icon->getChildByTag(tag)); }
    engine::Node& effect() const { return must(icon->getChildByTag(ItemNode::kEffectTag), "effect"); }
    // A missing layer node and one without children both count as 0, so the tests need not care
    // which way the icon clears its glow.
    size_t doubleGlowLayers() const {
        engine::Node* layers = icon->getChildByTag(ItemNode::kDoubleEffectTag);
        return layers ? layers->children().size() : 0;
    }

    engine::Ref<ItemNode> icon;
};

TEST_F(ItemIcon, EachQualityHasItsBackFrameAndAppraisalWinsInTheBag) {
    // Qualities 2 to 5 take the back numbered one lower, so 4 gives _3. Quality 1 shares _0 with
    // quality 0, and 6, past the end of the range, falls back to _0 too.
    const struct {
        int quality;
        const char* back;
    } table[] = {{0, "util_itemIconBack_0"}, {1, "util_itemIconBack_0"}, {2, "util_itemIconBack_1"},
                 {3, "util_itemIconBack_2"}, {4, "util_itemIconBack_3"}, {5, "util_itemIconBack_4"},
                 {6, "util_itemIconBack_0"}};
    for (const auto& row : table) {
        equipItem* piece = addPiece("q" + std::to_string(row.quality), kMoonsteelBlade, row.quality);
        icon->setData(piece);
        EXPECT_EQ(shown(ItemNode::kBackTag), frame(row.back)) << row.quality;
        EXPECT_TRUE(showsPicture());
        EXPECT_EQ(icon->itemId(), piece->UserItemID);
    }

    // Quality 3 alone would give _2, as the plain piece below shows; appraisal 2 replaces it with
    // the b frame. Both are set by id, so the icon finds them in the bag.
    addPiece("appraised", kMoonsteelBlade, 3, 2);
    icon->setData(std::string("appraised"));
    EXPECT_EQ(shown(ItemNode::kBackTag), frame("util_itemIconBack_b"));
    addPiece("plain", kMoonsteelBlade, 3, 0);
    icon->setData(std::string("plain"));
    EXPECT_EQ(shown(ItemNode::kBackTag), frame("util_itemIconBack_2"));

    // A bare catalogue number names a kind and no owned item: the catalogue id is set and the item
    // id left by the piece before is cleared.
    icon->setData(kForgeEssence);
    EXPECT_EQ(shown(ItemNode::kBackTag), frame("util_itemIconBack_0"));
    EXPECT_EQ(icon->catalogueId(), int(kForgeEssence));
    EXPECT_EQ(icon->itemId(), "");
}

TEST_F(ItemIcon, ArticlesShowTheirCountAndPiecesTheirStrengtheningAndLevel) {
    icon->setData(addArticle("a1", kForgeEssence, 400));
    EXPECT_EQ(text(ItemNode::kCountTag), "x400");
    EXPECT_EQ(text(ItemNode::kStrengthenTag), "");
    // Two ways to show no count: a number of 0 even when the count is asked for, and any number,
    // here 7, when the flag is false.
    icon->setNum(0, true);
    EXPECT_EQ(text(ItemNode::kCountTag), "");
    icon->setNum(7, false);
    EXPECT_EQ(text(ItemNode::kCountTag), "");

    equipItem* piece = addPiece("p1", kMoonsteelBlade, 4);
    piece->data.info.strengthenLevel = 6;
    icon->setData(piece);
    EXPECT_EQ(text(ItemNode::kCountTag), "");  // the article's count has gone
    EXPECT_EQ(text(ItemNode::kStrengthenTag), "+6");
    EXPECT_EQ(icon->levelLabel()->getString(), "Lv.45");
    EXPECT_EQ(icon->levelLabel()->getColor(), (engine::Color3{99, 212, 255}));
    // The level's text is filled in by setData, but the label stays hidden until showLevels asks
    // for it.
    EXPECT_FALSE(icon->levelLabel()->isVisible());
    icon->showLevels(true);
    EXPECT_TRUE(icon->levelLabel()->isVisible());

    // Strengthening 0 is written as nothing, not as "+0", and the former "+6" must go.
    piece->data.info.strengthenLevel = 0;
    icon->setData(piece);
    EXPECT_EQ(text(ItemNode::kStrengthenTag), "");
}

TEST_F(ItemIcon, GemsSitSideBySideCentredUnderThePicture) {
    equipItem* piece = addPiece("g1", kMoonsteelBlade, 4);
    // Sockets 0 and 2 stay empty, yet the row has two children standing side by side: empty
    // sockets leave no gap.
    piece->setGemData(1, 305);
    piece->setGemData(3, 1207);
    icon->setData(piece);
    engine::Node& row = must(icon->gemRow(), "gem row");
    ASSERT_TRUE(row.isVisible());
    ASSERT_EQ(row.children().size(), 2u);
    auto* first = dynamic_cast<engine::Sprite*>(row.children()[0].get());
    auto* second = dynamic_cast<engine::Sprite*>(row.children()[1].get());
    ASSERT_TRUE(first && second);
    // The hundreds digit picks the picture: 305 gives 3, and 1207 gives 2, not 12.
    EXPECT_EQ(first->frame(), frame("util_gem_3"));
    EXPECT_EQ(second->frame(), frame("util_gem_2"));
    const float side = first->contentSize().width;
    ASSERT_GT(side, 0);
    // With a side of 30 the gems' middles are at 15 and 45 in a row 60 wide; moving the row by -30
    // brings its middle to 0.
    EXPECT_FLOAT_EQ(first->position().x, side / 2);
    EXPECT_FLOAT_EQ(second->position().x, side * 1.5f);
    EXPECT_FLOAT_EQ(row.position().x, -side);  // the pair's middle on the icon's centre
    EXPECT_FLOAT_EQ(row.position().y, -21);

    // Real gems of the catalogue: the kind's digit picks the picture.
    piece->setGemData(1, 0);
    // A gem number of 0 empties the socket. The row node itself is kept through refills, which is
    // why the reference taken above can still be used.
    piece->setGemData(3, 0);
    piece->setGemData(0, 3000305);
    icon->setData(piece);
    ASSERT_EQ(row.children().size(), 1u);
    EXPECT_EQ(dynamic_cast<engine::Sprite&>(*row.children()[0]).frame(), frame("util_gem_3"));  // an emerald

    icon->setData(addPiece("g2", kMoonsteelBlade, 4));
    EXPECT_FALSE(row.isVisible());
}

TEST_F(ItemIcon, ArtifactsGlowAndAnEmptiedOrRefilledIconStops) {
    equipItem* piece = addPiece("d1", kMoonsteelBlade, 5);
    // One artifact below the top appraisal level: a single glow at full size, with one action
    // running on it.
    give(*piece, {{3, 10, 1}}, 1);
    icon->setData(piece);
    EXPECT_TRUE(effect().isVisible());
    EXPECT_EQ(effect().numberOfRunningActions(), 1);
    EXPECT_FLOAT_EQ(effect().scale(), 1);

    give(*piece, {{3, 10, 1}}, 4);  // the top appraisal level: the ring alone, smaller and off centre
    icon->setData(piece);
    EXPECT_FLOAT_EQ(effect().scale(), 0.68f);
    EXPECT_FLOAT_EQ(effect().position().x, -3.2f);

    give(*piece, {{3, 10, 1}, {12, 5, 2}}, 4);  // two entries at the top level: two layers
    icon->setData(piece);
    ASSERT_EQ(doubleGlowLayers(), 2u);
    // The second layer is the ring, with the same 0.68 scale as when it glows alone.
    engine::Node& ring = *icon->getChildByTag(ItemNode::kDoubleEffectTag)->children()[1];
    EXPECT_FLOAT_EQ(ring.scale(), 0.68f);
    EXPECT_FLOAT_EQ(ring.position().y, -2.2f);
    // A few frames let the animation run before the ring is asked for its picture.
    frames(5);
    EXPECT_NE(dynamic_cast<engine::Sprite&>(ring).frame(), nullptr);

    // Refilled with a plain piece, emptied, or stopped: no layer glows on.
    icon->setData(addPiece("plain", kMoonsteelBlade, 2));
    EXPECT_EQ(doubleGlowLayers(), 0u);
    EXPECT_FALSE(effect().isVisible());
    // The double glow is put back before each way of ending it, so that each starts from two
    // layers and not from an icon already cleared.
    icon->setData(piece);
    icon->setBare();
    EXPECT_EQ(doubleGlowLayers(), 0u);
    icon->setData(piece);
    icon->stopGodAnima();
    EXPECT_EQ(doubleGlowLayers(), 0u);
    EXPECT_EQ(effect().numberOfRunningActions(), 0);

    // Two artifacts are not enough for the double glow: at appraisal 1 the same pair gives the
    // single one.
    give(*piece, {{3, 10, 1}, {12, 5, 2}}, 1);
    icon->setData(piece);
    EXPECT_TRUE(effect().isVisible());
    EXPECT_EQ(doubleGlowLayers(), 0u);
}

TEST_F(ItemIcon, ABagIdPicksTheItemsOwnKindAndAnUnknownOneChangesNothing) {
    // A piece whose catalogue row is missing is still a piece: it shows its strengthening and gems, not a count.
    equipItem* stray = addPiece("s1", kNotInCatalogue, 3);
    stray->data.info.strengthenLevel = 2;
    stray->setGemData(0, 3000201);
    // The kind comes from the item found in the bag and not from the catalogue, which has no row
    // for it.
    icon->setData(std::string("s1"));
    EXPECT_EQ(text(ItemNode::kStrengthenTag), "+2");
    EXPECT_TRUE(must(icon->gemRow()).isVisible());
    EXPECT_EQ(text(ItemNode::kCountTag), "");
    EXPECT_FALSE(showsPicture());
    EXPECT_EQ(icon->itemId(), "s1");

    addArticle("a1", kForgeEssence, 12);
    icon->setData(std::string("a1"));
    EXPECT_EQ(text(ItemNode::kCountTag), "x12");
    // An id that finds nothing leaves the icon as it was, still showing the 12 articles, instead
    // of emptying it.
    for (const char* unknown : {"", "no-such-id"}) {
        icon->setData(std::string(unknown));
        EXPECT_EQ(icon->itemId(), "a1");
        EXPECT_EQ(text(ItemNode::kCountTag), "x12");
    }
    // The casts choose the overload, as a plain nullptr would fit both pointer versions. A null
    // item changes nothing either.
    icon->setData(static_cast<ArticleItem*>(nullptr));
    icon->setData(static_cast<equipItem*>(nullptr));
    EXPECT_EQ(icon->itemId(), "a1");

    // Unlike an unknown bag id, an unknown catalogue number does take effect: the picture and the
    // count "x12" go.
    icon->setData(kNotInCatalogue);
    EXPECT_FALSE(showsPicture());
    EXPECT_EQ(text(ItemNode::kCountTag), "");
}

TEST_F(ItemIcon, BareSlotsClocksAndTouches) {
    icon->setData(addArticle("a1", kForgeEssence, 3));
    icon->setlabel(ItemNode::kOwnerLabelTag, "Worn");
    icon->setBareToBtn();
    EXPECT_EQ(shown(ItemNode::kBackTag), frame("util_itemIconBack_Btn"));
    EXPECT_FALSE(showsPicture());
    EXPECT_EQ(icon->itemId(), "");
    // -1 stands for no catalogue item, as the empty string does for no bag item.
    EXPECT_EQ(icon->catalogueId(), -1);
    EXPECT_EQ(text(ItemNode::kCountTag), "");
    EXPECT_EQ(must(icon->childAs<HtmlLabel>(ItemNode::kOwnerLabelTag)).getString(), "");

    // The clock is drawn by the same sprite as the item pictures, so it has to be made visible
    // again after setBareToBtn hid it.
    icon->setClock();
    EXPECT_TRUE(showsPicture());
    EXPECT_EQ(shown(ItemNode::kIconTag), frame("util_clock"));

    // The icon's centre is at 240, 425. A point 38 to the right still counts as on the icon and
    // one 39 away does not.
    engine::Touch inside, edge, outside;
    inside.location = {240 + 30, 425 - 30};
    edge.location = {240 + 38, 425};
    outside.location = {240 + 39, 425};
    EXPECT_TRUE(icon->onTouch(inside));
    EXPECT_TRUE(icon->onTouch(edge));
    EXPECT_FALSE(icon->onTouch(outside));
    // A hidden icon refuses even the point it took a moment ago.
    icon->setVisible(false);
    EXPECT_FALSE(icon->onTouch(inside));
}

TEST_F(ItemIcon, TheUpgradeFlashPlaysOnceAndGoes) {
    // The flash is a child added at the end of the list, so back() finds it; two seconds later it
    // has removed itself and the count is as before.
    const size_t before = icon->children().size();
    icon->runUpAnima();
    ASSERT_EQ(icon->children().size(), before + 1);
    frames(3);
    EXPECT_NE(dynamic_cast<engine::Sprite&>(*icon->children().back()).frame(), nullptr);
    seconds(2);
    EXPECT_EQ(icon->children().size(), before);
}

}  // namespace
