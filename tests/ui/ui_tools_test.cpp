// The kit's node helpers: frames and animations, labels and fields in the place of placeholders, touch tests, touch
// priorities, button set-up and the equipment scores.
#include "support/GameFixture.h"
#include "support/Warnings.h"

#include "foundation/Database.h"
#include "items/ItemRecords.h"
#include "ui/CheckButton.h"
#include "ui/Screen.h"
#include "ui/SpriteButton.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/text/RichLabel.h"
#include "engine/widgets/BarTimer.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"

#include <sqlite3.h>

#include <climits>
#include <filesystem>

namespace {

using testing_support::ExpectWarning;

// Runs with a scene and with the common sheet loaded, so that names starting with "ui_" are
// already in the frame cache. A test that needs a loose picture uses a name outside that sheet.
class Tools : public testing_support::GameFixture {
protected:
    // Any valid frame will do: the tests add it to the cache again under a name of their own.
    static engine::Ref<engine::SpriteFrame> someFrame() {
        return engine::Ref<engine::SpriteFrame>(engine::FrameCache::instance().get("ui_check_on"));
    }
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(engine::FrameCache::instance().addSheet("Art/UI/common.plist"));
    }
};

TEST_F(Tools, FramesFromTheCacheOrFromLoosePictures) {
    EXPECT_EQ(UiTools::GetFrameByName("", "UI"), nullptr);
    // A name already in the cache wins, and the folder is not looked at: this frame comes from the
    // sheet although "ICON" is asked for.
    EXPECT_EQ(UiTools::GetFrameByName("ui_check_on", "ICON"), engine::FrameCache::instance().get("ui_check_on"));

    // This name is not in the sheet, so the picture is loaded from the folder and then added to
    // the cache, where the next call finds it.
    engine::SpriteFrame* tip = UiTools::GetFrameByName("tipBack", "UI");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->originalSize(), (engine::Size{108, 39}));
    EXPECT_EQ(engine::FrameCache::instance().get("tipBack"), tip) << "kept under its name";

    // The warning shows how the path is built: folder UI and the bare name become
    // Art/UI/noSuchPicture.png. The expectation must stand before the call that warns.
    ExpectWarning missing("Art/UI/noSuchPicture.png");
    EXPECT_EQ(UiTools::GetFrameByName("noSuchPicture", "UI"), nullptr);
}

TEST_F(Tools, IconsAndHeadsAreRememberedUntilCleared) {
    engine::FrameCache::instance().add("probe_icon", someFrame());
    // Asking through this helper is what puts the name on the list that clearIconFrames works
    // through.
    EXPECT_NE(UiTools::getIconFrameByName("probe_icon"), nullptr);
    clearIconFrames();
    EXPECT_EQ(engine::FrameCache::instance().get("probe_icon"), nullptr);
    // Added straight to the cache this time and never asked for through the helper, so the second
    // clear must leave it alone.
    engine::FrameCache::instance().add("probe_icon", someFrame());
    clearIconFrames();  // nothing left to remove
    EXPECT_NE(engine::FrameCache::instance().get("probe_icon"), nullptr);

    // The picture's name is made from the first argument, the third, and the second plus one: 2, 3
    // and 1 + 1 give F/rs232.
    engine::SpriteFrame* head = getRoleIcon(2, 1, 3, 0);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(engine::FrameCache::instance().get("F/rs232"), head);
    // A look without a picture shows the common head, and that is not reported as a missing picture.
    engine::SpriteFrame* fallback = getRoleIcon(1, 0, 0, 2);
    EXPECT_EQ(fallback, engine::FrameCache::instance().get("F/rs101")) << "the fallback head";
    // All zeros is not an error: the caller gets the same common head and need not check for null.
    EXPECT_EQ(getRoleIcon(0, 0, 0, 1), fallback) << "an empty ranking place";
    clearRoleIcon();
    EXPECT_EQ(engine::FrameCache::instance().get("F/rs232"), nullptr);
}

// The status bar asks for the hero's head after every battle and the battle screen for each prize's icon, for as
// long as the game runs: a name asked for again is not remembered again.
TEST_F(Tools, AFrameAskedForOverAndOverIsRememberedOnce) {
    // The lists of remembered names are shared by the whole program, so names left by an earlier
    // test would spoil the counts below.
    clearIconFrames();
    clearRoleIcon();
    engine::FrameCache::instance().add("probe_icon", someFrame());
    for (int battle = 0; battle < 500; ++battle) {
        ASSERT_NE(getRoleIcon(2, 1, 3, 0), nullptr);
        ASSERT_NE(UiTools::getIconFrameByName("probe_icon"), nullptr);
    }
    // The second argument differs, so this is another picture, F/rs231, and the list of heads
    // grows to two.
    getRoleIcon(2, 0, 3, 0);
    // Two names after 501 calls: repeats add nothing, so the list is bounded by the number of
    // different heads.
    EXPECT_EQ(rememberedHeadFrames(), 2u);
    EXPECT_EQ(rememberedIconFrames(), 1u);

    clearRoleIcon();
    clearIconFrames();
    // Clearing has to empty the lists as well as the cache; names left in a list would later
    // remove frames that somebody else had added.
    EXPECT_EQ(rememberedHeadFrames(), 0u);
    EXPECT_EQ(rememberedIconFrames(), 0u);
    EXPECT_EQ(engine::FrameCache::instance().get("F/rs232"), nullptr);
    EXPECT_EQ(engine::FrameCache::instance().get("F/rs231"), nullptr);
    EXPECT_EQ(engine::FrameCache::instance().get("probe_icon"), nullptr);
}

TEST_F(Tools, AnimationsRunUntilAFrameIsMissing) {
    // The length is found by trying frame after frame from the start number until one is missing.
    // Eight frames of 0.1 s make 0.8 s.
    engine::ActionRef tap =
        UiTools::createAnima("Art/UI/ccbResources/guidepoint.plist", "", "guide_point/", 1, 0, 0.1f);
    EXPECT_FLOAT_EQ(tap->duration(), 0.8f) << "frames 01 to 08";
    engine::ActionRef later =
        UiTools::createAnima("Art/UI/ccbResources/guidepoint.plist", "", "guide_point/", 7, 0, 0.1f);
    // Starting at 7 leaves only frames 07 and 08, hence 0.2 s.
    EXPECT_FLOAT_EQ(later->duration(), 0.2f);

    // A missing sheet shows nothing, and a looping animation of nothing neither spins nor stays.
    ExpectWarning missing("noSuchSheet");
    auto sprite = engine::Sprite::create();
    scene()->addChild(sprite);
    // This variant takes the sheet's path without ".plist". With no frames one round lasts no time
    // at all, so a plain endless repeat would never get forward; the action has to end by itself.
    sprite->runAction(UiTools::createAnimaEx("Art/UI/noSuchSheet", "none_", 1, true, 0.1f));
    frames(3);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0);
    EXPECT_EQ(sprite->frame(), nullptr);

    auto looping = engine::Sprite::create();
    scene()->addChild(looping);
    looping->runAction(UiTools::createAnimaEx("Art/UI/ccbResources/guidepoint", "guide_point/", 1, true, 0.1f));
    // Sixty frames are two seconds and a round takes 0.8 s, so the animation is in its third round
    // and must still be running.
    frames(60);
    EXPECT_EQ(looping->numberOfRunningActions(), 1);
    EXPECT_NE(looping->frame(), nullptr);
}

TEST_F(Tools, LabelsAndFieldsTakeThePlaceholdersPlace) {
    auto placeholder = engine::Node::create();
    // The fractions tell the two helpers apart: the label cuts its size to whole points, 100 by
    // 40, while the field keeps 100.7 by 40.2.
    placeholder->setContentSize({100.7f, 40.2f});
    placeholder->setAnchorPoint({0.5f, 0.5f});
    placeholder->setPosition(200, 300);

    auto label = UiTools::createHTMLLabel(placeholder.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->preferredSize(), (engine::Size{100, 40}));
    EXPECT_EQ(label->anchorPoint(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(label->position(), (engine::Vec2{200, 300}));
    // The new label copies size, anchor and position but is not put on the stage: adding it to a
    // parent is left to the caller.
    EXPECT_EQ(label->parent(), nullptr);
    label->setMarkup(UiTools::getHLStr("<b>", 14, "ffffff"));  // the kit's label takes markup
    // Without a placeholder there is nothing to copy from, so the result is null, and callers have
    // to expect that.
    EXPECT_EQ(UiTools::createHTMLLabel(nullptr), nullptr);

    auto field = UiTools::createInputWithContent(placeholder.get(), 16, true, "Your name");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getPlaceHolder(), "Your name");
    EXPECT_EQ(field->getFontSize(), 16);
    EXPECT_EQ(field->getHorizontalAlignment(), 0);
    EXPECT_EQ(field->contentSize(), (engine::Size{100.7f, 40.2f}));
    EXPECT_EQ(field->position(), (engine::Vec2{200, 300}));
    EXPECT_EQ(UiTools::createInputWithContent(nullptr, 16, true, ""), nullptr);

    // Only labels of the game take a text.
    auto plain = HtmlLabel::create();
    UiTools::setLableStr(plain.get(), "Aldric");
    EXPECT_EQ(plain->getString(), "Aldric");
    UiTools::setLableStr(plain.get(), -42);
    EXPECT_EQ(plain->getString(), "-42");
    // A plain node and a null pointer are passed over without a warning. Nothing is checked
    // afterwards: the calls only have to return.
    UiTools::setLableStr(placeholder.get(), "ignored");
    UiTools::setLableStr(nullptr, "ignored");
}

TEST_F(Tools, TouchesOnTheContentEdgesIncluded) {
    auto node = engine::Node::create();
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(200, 300);  // spans 150..250 by 275..325
    scene()->addChild(node);
    auto at = [](float x, float y) {
        engine::Touch touch;
        touch.location = {x, y};
        return touch;
    };
    // Opposite corners of the rectangle, both exactly on the edge; one point further, at 251, is
    // outside.
    EXPECT_TRUE(UiTools::isTouchOnNodeContent(node.get(), at(150, 275), false));
    EXPECT_TRUE(UiTools::isTouchOnNodeContent(node.get(), at(250, 325), false));
    EXPECT_FALSE(UiTools::isTouchOnNodeContent(node.get(), at(251, 300), false));
    // Relative to the anchor, the rectangle starts at the node's centre.
    EXPECT_FALSE(UiTools::isTouchOnNodeContent(node.get(), at(160, 300), true));
    // In this mode the rectangle runs from the node's position, 200..300 by 300..350. So (240,
    // 320) is inside, while (160, 300) above is 40 points too far left, though it lies on the node
    // as drawn.
    EXPECT_TRUE(UiTools::isTouchOnNodeContent(node.get(), at(240, 320), true));
    EXPECT_FALSE(UiTools::isTouchOnNodeContent(nullptr, at(0, 0), false));
    EXPECT_FALSE(UiTools::isTouchOnNodeContent(node.get(), nullptr, false));
}

TEST_F(Tools, ABarOverAPlaceholderSprite) {
    EXPECT_EQ(UiTools::initHProgressBarWithSprite(nullptr, true), nullptr);
    auto sprite = engine::Sprite::createWithFrameName("ui_bar_gold");
    sprite->setPosition(100, 50);
    sprite->setAnchorPoint({0, 0.5f});
    // A mirrored placeholder must give a bar that also fills from the other side, so the flip is
    // expected twice: in the fill direction and in the picture.
    sprite->setFlipX(true);
    auto bar = UiTools::initHProgressBarWithSprite(sprite.get(), false);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->position(), (engine::Vec2{100, 50}));
    EXPECT_EQ(bar->anchorPoint(), (engine::Vec2{0, 0.5f}));
    EXPECT_TRUE(bar->isReverseDirection());
    EXPECT_TRUE(bar->sprite()->isFlipX());
    // A new bar starts half full, so the caller has to set the real value.
    EXPECT_FLOAT_EQ(bar->percentage(), 50);
}

TEST_F(Tools, ButtonsTakeTitlesAndTheFramesThatExist) {
    auto button = engine::ControlButton::create();
    UiTools::setBtnLable(button.get(), "Fight", 16);
    // One call sets the same title for all three states; with only the normal one set, the text
    // could change on a press.
    for (auto state : {engine::ControlState::Normal, engine::ControlState::Highlighted, engine::ControlState::Disabled})
        EXPECT_EQ(button->title(state), "Fight");
    UiTools::setBtnLable(nullptr, "x", 14);

    // A frame that does not exist is skipped and does not stop the others: the normal background
    // is set although the highlighted name is wrong.
    UiTools::setContBtnSprit(button.get(), "ui_btn_gold", "no_such_frame", "ui_btn_gold_off");
    EXPECT_EQ(button->background()->frame(), engine::FrameCache::instance().get("ui_btn_gold"));

    int taps = 0;
    auto item = UiTools::createItemImageBtn("ui_btn_gold", "ui_btn_gold_down", "ui_btn_gold_off",
                                            [&taps](engine::Node*) { ++taps; });
    EXPECT_EQ(item->normalImage()->frame(), engine::FrameCache::instance().get("ui_btn_gold"));
    EXPECT_EQ(item->disabledImage()->frame(), engine::FrameCache::instance().get("ui_btn_gold_off"));
    // Activates the item directly, without a touch, to show that the callback is connected.
    item->activate();
    EXPECT_EQ(taps, 1);
    // Without a selected frame the item shows none of them.
    auto bare = UiTools::createItemImageBtn("ui_btn_gold", "no_such_frame", "ui_btn_gold_off", nullptr);
    EXPECT_EQ(bare->normalImage()->frame(), nullptr);
    UiTools::setItemImage(bare.get(), "ui_btn_night", "no_such_frame", "");
    EXPECT_EQ(bare->normalImage()->frame(), engine::FrameCache::instance().get("ui_btn_night"));
    EXPECT_EQ(bare->selectedImage()->frame(), nullptr);
}

TEST_F(Tools, PrioritiesForEveryDescendantOfAClass) {
    auto root = engine::Node::create();
    auto outer = SpriteButton::create();
    auto inner = SpriteButton::create();
    auto menu = engine::Menu::create();
    outer->addChild(inner);
    root->addChild(outer);
    root->addChild(menu);
    // The inner button sits below another match, so the walk must go on beneath a node it has
    // changed. The menu is of another class and keeps its default.
    UiTools::setAllChildernPriority<SpriteButton>(root.get(), -7);
    EXPECT_EQ(outer->getTouchPriority(), -7);
    EXPECT_EQ(inner->getTouchPriority(), -7);
    EXPECT_EQ(menu->touchPriority(), engine::kMenuTouchPriority);
    auto check = CheckButton::create();
    auto label = TouchLabel::create();
    // The check button now hangs under a SpriteButton and the label under a Menu, so the walk has
    // to pass through nodes of other classes to reach them.
    inner->addChild(check);
    menu->addChild(label);
    UiTools::setAllChildernPriority<CheckButton>(root.get(), -9);
    UiTools::setAllChildernPriority<TouchLabel>(root.get(), -11);
    EXPECT_EQ(check->getTouchPriority(), -9);
    EXPECT_EQ(label->getTouchPriority(), -11);
    UiTools::setAllChildernPriority<engine::Menu>(outer.get(), 3);  // the node itself is not changed
    UiTools::setAllChildernPriority<SpriteButton>(nullptr, 1);
}

// An empty screen with a type of its own, because the screen manager's node is looked up by class
// below.
class Probe : public ui::Screen<Probe> {};
class ProbeUi : public UiInterface {
public:
    // The scene file names its root class "MsgBoxUi"; the loader table maps that name to Probe, so
    // an existing layout can be used for the test.
    engine::Ref<engine::Node> openUi() override {
        return UiMger::getInstance().readUiFromCCBI("MsgBoxUi", {{"MsgBoxUi", zunoLoader<Probe>::loader()}}, sheets());
    }
};

TEST_F(Tools, AShownLayerStandsInFrontAtANewPriority) {
    auto& screens = UiMger::getInstance();
    screens.addUi(kTagHelpUi, std::make_unique<ProbeUi>());
    screens.openui(kTagHelpUi);
    auto* layer = screens.getUiNode<Probe>(kTagHelpUi);
    ASSERT_NE(layer, nullptr);

    // The tag alone is not enough: the shown node must also be of the class asked for, and a Probe
    // is no HtmlLabel.
    setUITouchPriority<HtmlLabel>(kTagHelpUi, -300, true);  // another class: nothing
    EXPECT_FALSE(layer->hasTouchHandler());
    setUITouchPriority<Probe>(kTagHelpUi, -300, true);
    EXPECT_EQ(layer->touchPriority(), -300);
    auto* ok = dynamic_cast<engine::ControlButton*>(ui::findByTag(layer, 4));
    ASSERT_NE(ok, nullptr);
    // Lower numbers are asked first. The buttons go one ahead of their layer, at -301 against
    // -300, since the layer takes every touch it is offered and would otherwise swallow their
    // presses.
    EXPECT_EQ(ok->touchPriority(), -301);

    // A touch beside the buttons is taken by the layer, before anything below it.
    bool below = false;
    auto under = engine::Node::create();
    // At -200 this handler comes after the layer's -300, and it would claim the touch if it were
    // ever asked.
    under->setTouchHandler(-200, true, {[&below](engine::Touch&) { return below = true; }, nullptr, nullptr, nullptr});
    scene()->addChild(under);
    tap(20, 20);
    EXPECT_FALSE(below);

    setUITouchPriority<Probe>(kTagFishingUi, -300, true);  // not shown: nothing
    // The manager is shared by all tests, so the screen is closed and the manager emptied before
    // the fixture goes.
    screens.closeArrUi();
    screens.destroy();
}

// The scores read the catalogue's "desc1" and "position" of a fixture database.
class Scores : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() / ("vodra-ui-scores-" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(path_);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        // Only the position and desc1 matter here. Items 1 to 4 share the value 100, so their
        // scores show the weight of the slot alone; items 5 to 7 try a number followed by words,
        // an empty text and a text without a number.
        const char* sql =
            "PRAGMA synchronous=OFF;"
            "CREATE TABLE iteminfo (itemid INTEGER, name TEXT, icon TEXT, level INTEGER, type INTEGER, pro INTEGER,"
            " position INTEGER, attr TEXT, desc1 TEXT, desc2 TEXT);"
            "INSERT INTO iteminfo (itemid, position, desc1) VALUES (1, 8, '100'), (2, 6, '100'), (3, 3, '100'),"
            " (4, 1, '100'), (5, 10, '37 armour'), (6, 2, ''), (7, 1, 'many');";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ASSERT_TRUE(c_db_manager::getSingleton().create_a_connection(path_.string(), "", false));
    }
    void TearDown() override {
        c_db_manager::getSingleton().destroy_a_connection("scores");
        std::filesystem::remove(path_);
    }
    std::filesystem::path path_;
};

TEST_F(Scores, WeightedBySlot) {
    // From a value of 100, position 8 makes 500, position 6 makes 10, position 3 leaves 100 and
    // position 1 makes 110. "37 armour" counts as 37 and gives the whole number 7 at position 10.
    // A text without a leading number gives 0, as does item 99, which is not in the table.
    const std::pair<unsigned, int> scores[] = {{1, 500}, {2, 10}, {3, 100}, {4, 110}, {5, 7}, {6, 0}, {7, 0}, {99, 0}};
    for (auto [item, score] : scores) EXPECT_EQ(getItemScore(item), score) << item;
    // The extra stats come on top of the item's score. The figures fit twice their sum: 100 + 2 *
    // (1 + 2 + 3 + 4) = 120.
    EXPECT_EQ(getEquipScore(3, {1, 2, 3, 4}), 120);
    // Item 99 scores 0, so the stats alone go past the range of int, and the result stops at
    // INT_MAX instead of turning negative.
    EXPECT_EQ(getEquipScore(99, {INT_MAX, INT_MAX, 0, 0}), INT_MAX) << "no overflow";
    comBuildInfo piece;  // as a bag record holds it
    piece.itemTypeId = 1;
    piece.extraStats = {5, 0, 0, 5};
    // The overload for a record takes the item and its stats from the piece: 500 + 2 * (5 + 5) =
    // 520.
    EXPECT_EQ(getEquipScore(piece), 520);
}

TEST(SpritExFromSceneFiles, TakesItsSkillIconQuietly) {
    auto sprite = SpritEx::create();
    EXPECT_EQ(sprite->get_id(), 0);
    sprite->set_id(-12);
    EXPECT_EQ(sprite->get_id(), -12);
    // True tells the reader of the scene file that the property is dealt with, even with an empty
    // value, so it is not reported as unknown.
    EXPECT_TRUE(sprite->onProperty("skillicon", {}));
    EXPECT_FALSE(sprite->onProperty("anything", {})) << "left to the reader, which names it";
}

}  // namespace
