// The scene-file reader: trees built from fixture files and drawn, loaders, properties, selectors, embedded files,
// the parse cache, and bad files refused with a line that names file, line and reason.
#include "engine/text/RichLabel.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/NineSlice.h"
#include "engine/widgets/ScrollView.h"
#include "scene_fixture.h"

#include <fmt/format.h>

#include <map>

namespace scenetest {
namespace {

// A sheet of two 40 x 40 frames over one 80 x 40 picture: red on the left, blue on the right.
constexpr const char* kSheet = R"(<sheet texture="ui.png">
  <frame name="red" x="0" y="0" w="40" h="40"/>
  <frame name="blue" x="40" y="0" w="40" h="40"/>
</sheet>)";

// A class of the game, as the loaders make it: it answers some selectors and records what the reader tells it.
class Recorder : public Layer, public SceneNodeDelegate, public SelectorResolver {
public:
    // One log for all recorders, because the tests compare the order of events between different
    // nodes. Being static it outlives a test, so SetUp of the fixture empties it.
    static inline std::vector<std::string> log;
    std::map<std::string, SceneProperty> properties;
    std::vector<std::string> selectors;  // the names it knows
    // The selector that fired and the node that sent it. The senders are plain pointers, so they
    // may be compared while the tree that holds them is alive.
    std::vector<std::pair<std::string, Node*>> calls;

    // Returning false is how a class declines a property. The reader answers that with a warning
    // naming the class and the property, and as the return comes first, a declined property leaves
    // no trace in the map or the log. The logged child count shows how far the node was built when
    // the value arrived.
    bool onProperty(const std::string& name, const SceneProperty& value) override {
        if (name == "Priority") return false;
        properties[name] = value;
        log.push_back(fmt::format("property {} of {} with {} children", name, tag(), children().size()));
        return true;
    }
    void onSceneLoaded() override { log.push_back(fmt::format("loaded {}", tag())); }
    // An empty function means the name is not known here, which lets the search go on to a class
    // further out. The handler keeps its own copy of the name, since a string_view need not
    // outlive this call, but it holds the recorder by plain pointer, so the recorder has to be
    // alive when the handler runs.
    std::function<void(Node*)> resolveSelector(std::string_view name) override {
        if (std::find(selectors.begin(), selectors.end(), name) == selectors.end()) return {};
        return [this, selector = std::string(name)](Node* sender) { calls.emplace_back(selector, sender); };
    }
};

// Adds nothing to its base. Its distinct type lets a test ask with is<OtherRecorder>() which
// factory made a node.
class OtherRecorder : public Recorder {};

// The list is captured by value, so the factory stays good after the caller's temporary list is
// gone, and each call gives a new Recorder with its own copy. The inner call is qualified with
// engine:: because this function hides the engine's template of the same name.
SceneReader::Factory make(const std::vector<std::string>& selectors = {}) {
    return [selectors] {
        auto node = engine::make<Recorder>();
        node->selectors = selectors;
        return Ref<Node>(node);
    };
}

class SceneReaderTest : public SceneTest {
protected:
    // The base has to run first: it points Files at the test's folder and empties the texture
    // cache, which would drop a picture added earlier. The sheet names its texture as ui.png,
    // relative to its own folder, so the picture is cached under the full name Art/UI/ui.png. No
    // png file is written; with two colours over 80 pixels, x 0 to 39 is red and 40 to 79 is blue.
    void SetUp() override {
        SceneTest::SetUp();
        picture("Art/UI/ui.png", 80, 40, {kRed, kBlue});
        write("Art/UI/ui.plist", kSheet);
        Recorder::log.clear();
    }
};

// Checks one tree in three ways: the nodes as built, the pixels they draw, and a touch that
// travels through the menu to the root's class.
TEST_F(SceneReaderTest, BuildsATreeThatDraws) {
    write("Art/UI/helpui.ccbi", R"(<scene>
  <sheet file="Art/UI/ui.plist"/>
  <node kind="layer" class="helpui">
    <node kind="colorlayer" tag="1" color="00ff00" size="100,100" anchor="0,0"/>
    <node kind="sprite" tag="2" frame="red" pos="50%,50%"/>
    <node kind="nineslice" tag="3" frame="blue" insets="4,4,4,4" size="200,20" pos="240,700"/>
    <node kind="label" tag="4" string="How to play" fontSize="16" dimensions="300,0" horizontalAlignment="1"
          color="f4ecd8" pos="240,780"/>
    <node kind="menu" tag="5" touchPriority="-128">
      <node kind="menuitem" tag="6" normal="red" selected="blue" selector="onOK" pos="400,100"/>
    </node>
    <node kind="sprite" tag="7" frame="blue" pos="60,300" visible="0"/>
  </node>
</scene>)");
    // The map goes from the class attribute in the file to the factory that makes such a node. The
    // root recorder is told that it knows onOK, or the menu item would have no handler.
    SceneReader reader({{"helpui", make({"onOK"})}});
    Ref<Node> root = reader.read("Art/UI/helpui.ccbi");
    ASSERT_TRUE(root);
    auto* layer = dynamic_cast<Recorder*>(root.get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(reader.sheets(), std::vector<std::string>{"Art/UI/ui.plist"});
    EXPECT_EQ(root->contentSize(), (Size{kWidth, kHeight}));  // a layer spans the window

    Node* sprite = root->getChildByTag(2);
    ASSERT_TRUE(sprite && sprite->is<Sprite>());
    // Percentages are shares of the parent's size: half of 480 by 850 is 240, 425.
    EXPECT_EQ(sprite->position(), (Vec2{240, 425}));
    EXPECT_EQ(sprite->anchorPoint(), (Vec2{0.5f, 0.5f}));

    auto* label = root->childAs<PlainLabel>(4);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->style().text, "How to play");
    EXPECT_EQ(label->style().fontSize, 16);
    EXPECT_EQ(label->style().dimensions.width, 300);
    EXPECT_EQ(label->style().align, TextAlign::Center);
    EXPECT_EQ(label->style().color, Color3::fromRgb(0xf4ecd8));
    EXPECT_EQ(root->getChildByTag(5)->touchPriority(), -128);

    scene->addChild(root);
    // drawnAt runs a frame before it reads, while pixel reads the frame already drawn, so the two
    // pixel checks below look at the same frame as the check before them. The point 50, 50 lies
    // inside the colour layer, which covers 0 to 100 both ways.
    EXPECT_EQ(drawnAt(50, 50), kGreen);
    EXPECT_EQ(drawnAt(240, 425), kRed);
    // Centred on x 240 and 200 wide, the slice covers 140 to 340. At the frame's own width of 40
    // it would cover 220 to 260 and leave x 150 black.
    EXPECT_EQ(pixel(150, 700), kBlue);  // the nine-slice stretched to 200 wide
    EXPECT_EQ(pixel(60, 300), kBlack);  // hidden

    tap(400, 100);
    ASSERT_EQ(layer->calls.size(), 1u);
    EXPECT_EQ(layer->calls[0].first, "onOK");
    // The sender is the item that was tapped, not the menu around it.
    EXPECT_EQ(layer->calls[0].second, root->getChildByTag(5)->getChildByTag(6));
}

// Fixes the order a game class can rely on: its own properties arrive while it has no children,
// then the inner nodes are built, and a node hears that it is loaded after the nodes inside it
// have heard it.
TEST_F(SceneReaderTest, PropertiesComeBeforeChildrenAndInnerNodesHearLoadedFirst) {
    write("Art/UI/rows.ccbi", R"(<scene>
  <node kind="layer" class="Outer" tag="0">
    <node class="Row" tag="1">
      <prop name="touchPriority" type="int" value="-128"/>
      <prop name="Border" type="float" value="2.5"/>
      <prop name="signSprite" type="string" value="sign_a"/>
      <prop name="PowerSwitch" type="check" value="1"/>
      <node class="Row" tag="2"/>
    </node>
    <node class="Row" tag="3"><prop name="Priority" type="string" value="x"/></node>
    <node tag="4"><prop name="Back" type="string" value="x"/></node>
    <node class="Unknown" kind="sprite" tag="5"/>
  </node>
</scene>)");
    testing_support::ExpectWarning refused("rows.ccbi:10: class Row takes no property Priority");
    testing_support::ExpectWarning plain("rows.ccbi:11: class node takes no property Back");
    testing_support::ExpectWarning unknown("rows.ccbi:12: no loader for class Unknown; a plain sprite stands in");
    SceneReader reader({{"Outer", make()}, {"Row", make()}});
    Ref<Node> root = reader.read("Art/UI/rows.ccbi");
    ASSERT_TRUE(root);

    auto* row = root->childAs<Recorder>(1);
    ASSERT_NE(row, nullptr);
    const auto& p = row->properties;
    EXPECT_EQ(p.at("touchPriority").type, SceneProperty::Type::Int);
    EXPECT_EQ(p.at("touchPriority").integer, -128);
    EXPECT_EQ(p.at("Border").number, 2.5f);
    EXPECT_EQ(p.at("signSprite").text, "sign_a");
    EXPECT_TRUE(p.at("PowerSwitch").check);
    // A class without a loader costs the node its class, not its place: the kind attribute still
    // decides what is built, and the tag is still set.
    EXPECT_TRUE(root->getChildByTag(5)->is<Sprite>());

    // The lines already carry tag 1 when the properties arrive, so the tag is set before them. Row
    // 2 is loaded before row 1, which holds it, and the root with tag 0 comes last. Row 3 shows no
    // property line because it declined its one property, yet it is still told that it is loaded.
    EXPECT_EQ(Recorder::log,
              (std::vector<std::string>{
                  "property touchPriority of 1 with 0 children", "property Border of 1 with 0 children",
                  "property signSprite of 1 with 0 children", "property PowerSwitch of 1 with 0 children", "loaded 2",
                  "loaded 1", "loaded 3", "loaded 0"}));
}

// Both classes know onRow, and only the outer one knows onClose. The first selector therefore
// shows that the nearer class wins, the second that the search goes on past the root of an
// embedded file into the file around it.
TEST_F(SceneReaderTest, SelectorsGoToTheNearestClassThatKnowsThemAcrossEmbeddedFiles) {
    write("Art/UI/row.ccbi", R"(<scene>
  <sheet file="Art/UI/ui.plist"/>
  <node class="Row" size="100,40">
    <node kind="menu" size="100,40">
      <node kind="menuitem" tag="1" normal="red" selector="onRow" pos="20,20"/>
      <node kind="menuitem" tag="2" normal="red" selector="onClose" pos="70,20"/>
    </node>
  </node>
</scene>)");
    write("Art/UI/list.ccbi", R"(<scene>
  <sheet file="Art/UI/ui.plist"/>
  <node kind="layer" class="Outer">
    <node kind="embed" file="Art/UI/row.ccbi" tag="7" pos="100,500"/>
    <node kind="menu">
      <node kind="menuitem" normal="red" selector="onNothing" pos="400,400"/>
    </node>
  </node>
</scene>)");
    testing_support::ExpectWarning unknown("list.ccbi:6: no class here knows the selector onNothing");
    // Both factories serve one read: the reader uses the same loaders for the embedded file as for
    // the file that embeds it.
    SceneReader reader({{"Outer", make({"onClose", "onRow"})}, {"Row", make({"onRow"})}});
    Ref<Node> root = reader.read("Art/UI/list.ccbi");
    ASSERT_TRUE(root);
    EXPECT_EQ(reader.sheets(), std::vector<std::string>{"Art/UI/ui.plist"});  // each sheet once
    auto* row = root->childAs<Recorder>(7);
    ASSERT_NE(row, nullptr) << "the embedding element gives the embedded root its tag";
    EXPECT_EQ(row->position(), (Vec2{100, 500}));

    scene->addChild(root);
    // Touch points are the row's position plus the item's: 100, 500 and 20, 20 give 120, 520, and
    // the second item at 70, 20 gives 170, 520.
    tap(120, 520);
    tap(170, 520);
    auto* outer = dynamic_cast<Recorder*>(root.get());
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(row->calls.size(), 1u);
    EXPECT_EQ(row->calls[0].first, "onRow");
    // A size of exactly one also shows that the outer class did not hear onRow as well, though it
    // knows that name.
    ASSERT_EQ(outer->calls.size(), 1u);
    EXPECT_EQ(outer->calls[0].first, "onClose");
}

// The parsed file is shared between readers, while the class of a node is looked up in the loaders
// of the reader at hand. The same file can so give different root types without being read again.
TEST_F(SceneReaderTest, OneFileUnderDifferentRootClassesIsParsedOnce) {
    write("Art/UI/huodongui_0.ccbi", R"(<scene>
  <node kind="layer" class="huodongui_0"><node kind="sprite" tag="1"/></node>
</scene>)");
    int reads = 0;
    // The overlay is asked for a file before the package folder, which makes it a place to count
    // reads. Returning nullopt says that it has no such file, and the lookup goes on to the real
    // one.
    Files::instance().setOverlay([&](std::string_view name) -> std::optional<Bytes> {
        if (name == "Art/UI/huodongui_0.ccbi") ++reads;
        return std::nullopt;
    });
    // Two readers that map the same class name to different types. If the cache kept built nodes
    // or chosen factories, the second read below would return the first reader's type.
    SceneReader first({{"huodongui_0", make()}});
    SceneReader second({{"huodongui_0", [] { return Ref<Node>(engine::make<OtherRecorder>()); }}});
    EXPECT_FALSE(first.read("Art/UI/huodongui_0.ccbi")->is<OtherRecorder>());
    EXPECT_TRUE(second.read("Art/UI/huodongui_0.ccbi")->is<OtherRecorder>());

    // A list of 200 rows built in one frame reads the file once, and every row is a tree of its own.
    std::vector<Ref<Node>> rows;
    rows.reserve(200);
    for (int i = 0; i < 200; ++i) rows.push_back(first.read("Art/UI/huodongui_0.ccbi"));
    // The count covers the two reads above and the 200 rows: 202 trees from one read of the file.
    EXPECT_EQ(reads, 1);
    EXPECT_NE(rows[0]->getChildByTag(1), rows[199]->getChildByTag(1));

    // An embedding element may name another class for the embedded root.
    write("Art/UI/host.ccbi", R"(<scene>
  <node><node kind="embed" class="firstthreeDaysItem" tag="2" file="Art/UI/huodongui_0.ccbi"/></node>
</scene>)");
    // A loader may be added after the reader has been used. The class on the embedding element
    // takes the place of the class written on the root of the embedded file, which also has a
    // loader in this reader.
    first.addLoader("firstthreeDaysItem", [] { return Ref<Node>(engine::make<OtherRecorder>()); });
    EXPECT_TRUE(first.read("Art/UI/host.ccbi")->getChildByTag(2)->is<OtherRecorder>());
    // Embedding goes through the same cache, so the count has not moved.
    EXPECT_EQ(reads, 1);
}

// A file that breaks the format gives an empty result instead of a partly built tree, and a single
// warning that says where and why.
TEST_F(SceneReaderTest, MalformedFilesAreRefusedWithFileLineAndReason) {
    struct Case {
        const char* body;
        const char* warning;
    };
    // The position in this table is part of the test: entry 0 is written as bad0.ccbi, and its
    // warning names that file. A new case belongs at the end, or the numbers after it have to
    // change too.
    const Case cases[] = {
        {"<scene>\n<node kind=\"sprite\"\n</scene>", "bad0.ccbi:2: an element that is not well formed"},
        {"<scene>\n<node kind=\"spirte\"/>\n</scene>", "bad1.ccbi:2: unknown kind \"spirte\""},
        {"<scene>\n<node>\n<node pos=\"1,x\"/></node>\n</scene>", "bad2.ccbi:3: pos: \"1,x\" is not a position"},
        {"<scene>\n<node kind=\"label\" frame=\"a\"/>\n</scene>",
         "bad3.ccbi:2: attribute frame means nothing on a label"},
        {"<scene>\n<node>\n<prop name=\"a\" type=\"long\" value=\"1\"/>\n</node>\n</scene>",
         "bad4.ccbi:3: property a: unknown type \"long\""},
        {"<scene>\n<node/>\n<node/>\n</scene>", "bad5.ccbi:3: a scene has one root node"},
        {"<scene>\n<node kind=\"embed\"/>\n</scene>", "bad6.ccbi:2: a embed needs file"},
        {"<layout/>", "bad7.ccbi:1: not a scene file"},
        {"<scene>\n<node opacity=\"300\"/>\n</scene>", "bad8.ccbi:2: opacity: \"300\" is not an opacity"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string file = fmt::format("Art/UI/bad{}.ccbi", i);
        write(file, cases[i].body);
        // Declared before the read that logs the warning, and inside the loop, so each file has an
        // expectation of its own that ends with its turn.
        testing_support::ExpectWarning refused(cases[i].warning);
        EXPECT_FALSE(SceneReader().read(file)) << file;
    }
    // The matches above would not notice a second warning for the same file. The total does: nine
    // files, nine lines.
    EXPECT_EQ(testing_support::loggedWarnings().size(), std::size(cases)) << "one line each";
}

// Follows who keeps a frame and its texture alive as the cache lets go of them: first a sprite
// still shows the frame, and at the end nothing does.
TEST_F(SceneReaderTest, SheetsComeAndGoWhileSpritesKeepTheirFrames) {
    FrameCache& cache = FrameCache::instance();
    ASSERT_TRUE(cache.addSheet("Art/UI/ui.plist"));
    ASSERT_NE(cache.get("red"), nullptr);
    EXPECT_EQ(cache.get("red")->rect(), (Rect{{0, 0}, {40, 40}}));
    auto sprite = Sprite::createWithFrameName("red");
    sprite->setPosition(100, 100);
    scene->addChild(sprite);

    // A removed sheet takes its frames from the cache, not from the sprites that show them.
    cache.removeSheet("Art/UI/ui.plist");
    // The whole sheet has to go, so the other frame is looked up as well, one that no sprite is
    // showing.
    EXPECT_FALSE(cache.hasSheet("Art/UI/ui.plist"));
    EXPECT_EQ(cache.get("blue"), nullptr);
    EXPECT_EQ(drawnAt(100, 100), kRed);
    TextureCache::instance().purgeUnused();
    // purgeUnused drops textures that nothing refers to. The sprite holds its frame and the frame
    // its texture, so this one stays although the sheet is gone.
    EXPECT_NE(TextureCache::instance().find("Art/UI/ui.png"), nullptr) << "a sprite still shows it";

    ASSERT_TRUE(cache.addSheet("Art/UI/ui.plist"));
    ASSERT_NE(cache.get("blue"), nullptr);
    // Frames can also be removed and added one by one. The width of 8 below tells the new picture
    // from the 80-pixel sheet that the name blue came from before.
    cache.remove("blue");
    EXPECT_EQ(cache.get("blue"), nullptr);
    cache.add("blue", SpriteFrame::whole(picture("Art/UI/alone.png", 8, 8, {kBlue})));
    EXPECT_EQ(cache.get("blue")->texture()->pixelWidth(), 8);

    // Every holder has to let go before the texture can be purged: the scene, this test's
    // reference to the sprite, and the cached frames of the sheet. The purge comes after the
    // frame, because removed nodes may be held until it ends.
    sprite->removeFromParent();
    sprite = nullptr;
    cache.clear();
    frames();  // what was removed during the frame goes at its end
    TextureCache::instance().purgeUnused();
    EXPECT_EQ(TextureCache::instance().find("Art/UI/ui.png"), nullptr);
}

TEST_F(SceneReaderTest, BadSheetsAreRefusedWithFileLineAndReason) {
    struct Case {
        const char* body;
        const char* warning;
    };
    // As with the scene files, the position gives the file name, so the entries must stay in
    // order. In the third entry the frame is 90 wide from x 0, more than the 80 pixels of the
    // picture. The second warning has no line number, as it is about the file as a whole.
    const Case cases[] = {
        {"<sheet texture=\"ui.png\">\n<frame name=\"a\"\n</sheet>",
         "sheet0.plist:2: an element that is not well formed"},
        {"<frames/>", "sheet1.plist: not a sprite sheet"},
        {"<sheet texture=\"ui.png\">\n<frame name=\"a\" x=\"0\" y=\"0\" w=\"90\" h=\"40\"/>\n</sheet>",
         "sheet2.plist:2: a frame without a name or outside its texture"},
        {"<sheet texture=\"ui.png\">\n<frame name=\"a\" x=\"one\" y=\"0\" w=\"40\" h=\"40\"/>\n</sheet>",
         "sheet3.plist:2: x: \"one\" is not a number"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string file = fmt::format("Art/UI/sheet{}.plist", i);
        write(file, cases[i].body);
        testing_support::ExpectWarning refused(cases[i].warning);
        EXPECT_FALSE(FrameCache::instance().addSheet(file)) << file;
        // A refused sheet leaves no frames behind, even when the name of the frame could be read.
        EXPECT_FALSE(FrameCache::instance().get("a")) << file;
    }
    EXPECT_EQ(testing_support::loggedWarnings().size(), std::size(cases)) << "one line each";
}

// A gap inside a well-formed file does not stop the build, unlike an error of format. The tests
// below tell two kinds apart: a sprite without its picture stays in the tree, while an embedded
// file that cannot be built leaves no node.
TEST_F(SceneReaderTest, MissingPiecesWarnOnceAndTheRestIsBuilt) {
    write("Art/UI/bad.plist", R"(<sheet texture="ui.png"><frame name="x" x="0" y="0" w="999" h="10"/></sheet>)");
    write("Art/UI/broken.png", "not a picture at all");
    write("Art/UI/gaps.ccbi", R"(<scene>
  <sheet file="Art/UI/bad.plist"/>
  <sheet file="Art/UI/ui.plist"/>
  <node kind="layer">
    <node kind="sprite" tag="1" frame="nope"/>
    <node kind="sprite" tag="2" file="Art/UI/broken.png"/>
    <node kind="embed" tag="3" file="Art/UI/gone.ccbi"/>
    <node kind="embed" tag="4" file="Art/UI/gaps.ccbi"/>
    <node kind="sprite" tag="5" frame="blue"/>
  </node>
</scene>)");
    testing_support::ExpectWarning sheet("Art/UI/bad.plist:1: a frame without a name or outside its texture");
    testing_support::ExpectWarning frame("gaps.ccbi:5: no sprite frame named nope");
    testing_support::ExpectWarning picture("Art/UI/broken.png: not a picture that can be decoded");
    testing_support::ExpectWarning embedded("Art/UI/gone.ccbi: no such scene file");
    // A file that embeds itself would never finish building. The reader drops the inner element
    // with a warning and goes on with the node after it.
    testing_support::ExpectWarning cycle("gaps.ccbi:8: Art/UI/gaps.ccbi embeds itself");
    testing_support::ExpectWarning missing("Art/UI/nothing.ccbi: no such scene file");

    SceneReader reader;
    Ref<Node> root = reader.read("Art/UI/gaps.ccbi");
    ASSERT_TRUE(root);
    EXPECT_EQ(reader.sheets(), std::vector<std::string>{"Art/UI/ui.plist"});  // not the refused one
    // The sprite is kept without a frame, so code that looks for it by tag still finds it.
    EXPECT_TRUE(root->getChildByTag(1));
    EXPECT_TRUE(root->getChildByTag(2));
    EXPECT_FALSE(root->getChildByTag(3));
    EXPECT_FALSE(root->getChildByTag(4));
    auto* shown = root->childAs<Sprite>(5);
    // The last node follows four gaps, and it gets its frame from the second sheet, which was
    // added although the first was refused.
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->frame(), nullptr);
    EXPECT_FALSE(reader.read("Art/UI/nothing.ccbi"));
    // Five warnings from the first read and one from the file that is not there, none of them
    // repeated.
    EXPECT_EQ(testing_support::loggedWarnings().size(), 6u);
}

// Reads one file under three settings of the director. The edge attribute says which edge a node
// keeps its distance to when less than the full 850 points of the layout is visible, and the shift
// is worked out while the file is read.
TEST_F(SceneReaderTest, EdgeAnchoredNodesFollowTheVisibleDesignFromWhereTheLayerStands) {
    write("Art/UI/edges.ccbi", R"(<scene>
  <node kind="layer">
    <node kind="node" tag="1" pos="0,800" edge="top">
      <node kind="node" tag="2" pos="10,-20"/>
      <node kind="node" tag="3" pos="10,-700" edge="bottom"/>
    </node>
    <node kind="node" tag="4" pos="0,30" edge="bottom" scale="2">
      <node kind="node" tag="5" pos="0,380" edge="top"/>
    </node>
    <node kind="nineslice" tag="6" size="400,600" anchor="0.5,0.5" pos="240,425" edge="both">
      <node kind="node" tag="7" pos="0,100%"/>
      <node kind="node" tag="13" pos="0,580" edge="top"/>
      <node kind="node" tag="14" pos="0,300" edge="between"/>
    </node>
    <node kind="scrollview" tag="8" viewSize="400,500" anchor="0,0" pos="40,100" edge="both"/>
    <node kind="node" tag="9" pos="0,425"/>
    <node kind="node" tag="10" pos="0,680" edge="between">
      <node kind="node" tag="11" pos="0,-170" edge="between"/>
    </node>
    <node kind="nineslice" tag="12" size="100,425" anchor="0,0" pos="0,170" edge="between"/>
  </node>
</scene>)");
    // Walks down the tree by tags and gives y in the parent's coordinates. The walk does not check
    // for null, so every tag in the path has to exist.
    auto yOf = [](Node* root, std::vector<int> path) {
        Node* node = root;
        for (int tag : path) node = node->getChildByTag(tag);
        return node->position().y;
    };
    // The whole layout shows: every node stands where the file puts it.
    SceneReader reader;
    Ref<Node> full = reader.read("Art/UI/edges.ccbi");
    ASSERT_NE(full, nullptr);
    EXPECT_FLOAT_EQ(yOf(full.get(), {1}), 800);
    EXPECT_FLOAT_EQ(yOf(full.get(), {6}), 425);
    EXPECT_FLOAT_EQ(full->contentSize().height, 850) << "a layer is as tall as the layout";

    // 154 points shorter, the layer standing at -80: the visible design is y 80 to 776 of the layer.
    director().setDesignResolution(480, 696);
    // The offset matches the height lost: 696 - 850 = -154.
    director().setScreenOffset({0, -154});
    // From here the bottom edge moves up by 80 and the top edge down by 850 - 776 = 74. A node at
    // height y with edge between moves by 80 - 154 * y / 850, which is 80 at the foot of the
    // layout and -74 at its top.
    director().setLayerPlacement(-80);
    Ref<Node> root = reader.read("Art/UI/edges.ccbi");
    // The placement is needed during the read alone. It is cleared at once because the last read
    // of this test has to run without one.
    director().setLayerPlacement(std::nullopt);
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->contentSize().height, 850);
    EXPECT_FLOAT_EQ(yOf(root.get(), {1}), 726) << "50 below the visible top";
    EXPECT_FLOAT_EQ(yOf(root.get(), {1, 2}), -20) << "a child goes with its parent";
    EXPECT_FLOAT_EQ(yOf(root.get(), {1, 3}), -700) << "a node moved whole holds its children's edges with it";
    // A bottom node goes up by the full 80: 30 becomes 110. Its child keeps 380 in spite of edge
    // top, because its parent was moved and not made shorter.
    EXPECT_FLOAT_EQ(yOf(root.get(), {4}), 110);
    EXPECT_FLOAT_EQ(yOf(root.get(), {4, 5}), 380);
    auto* slice = root->getChildByTag(6);
    // With edge both the node gives up the whole 154: 600 becomes 446. Its foot goes from 125 to
    // 205 and its top from 725 to 651.
    EXPECT_FLOAT_EQ(slice->contentSize().height, 446);
    EXPECT_FLOAT_EQ(slice->boundingBox().minY(), 205) << "the bottom keeps its distance from the bottom edge";
    EXPECT_FLOAT_EQ(slice->boundingBox().maxY(), 651) << "the top keeps its distance from the top edge";
    EXPECT_FLOAT_EQ(yOf(root.get(), {6, 7}), 446) << "a child placed by the parent's size takes the new one";
    // Here the parent itself got shorter, so its children's edges count again: 580 - 154 = 426 for
    // the top one. The next, at 300 of 600, gives up half of the loss: 300 - 77 = 223.
    EXPECT_FLOAT_EQ(yOf(root.get(), {6, 13}), 426) << "the top of a node that gives up height is a top edge";
    EXPECT_FLOAT_EQ(yOf(root.get(), {6, 14}), 223) << "halfway between its foot and its top";
    auto* view = dynamic_cast<ScrollView*>(root->getChildByTag(8));
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->viewSize().height, 346);
    // This view is anchored at its foot, so its position takes the whole 80 of the bottom edge:
    // 100 becomes 180.
    EXPECT_FLOAT_EQ(view->position().y, 180);
    EXPECT_FLOAT_EQ(yOf(root.get(), {9}), 425) << "a node without an edge is cut with the layout";
    // 680 of 850 is 0.8, so the node moves by 80 - 154 * 0.8 = -43.2, from 680 to 636.8.
    EXPECT_NEAR(yOf(root.get(), {10}), 636.8f, 1e-3) << "four fifths of the way up";
    EXPECT_FLOAT_EQ(yOf(root.get(), {10, 11}), -170);
    auto* column = root->getChildByTag(12);
    // Foot and top are moved by their own shares, 170 / 850 = 0.2 and 595 / 850 = 0.7, so the
    // panel shrinks from 425 to 348 instead of moving whole.
    EXPECT_NEAR(column->boundingBox().minY(), 170 + 80 - 30.8f, 1e-3) << "a panel's foot keeps its share";
    EXPECT_NEAR(column->boundingBox().maxY(), 595 + 80 - 107.8f, 1e-3) << "and so does its top";

    // Without a placement the layer stands at half the offset.
    Ref<Node> centred = reader.read("Art/UI/edges.ccbi");
    // Half of -154 is -77, so both edges move by 77: the top node goes from 800 to 723 and the
    // bottom one from 30 to 107.
    EXPECT_FLOAT_EQ(yOf(centred.get(), {1}), 723);
    EXPECT_FLOAT_EQ(yOf(centred.get(), {4}), 107);
    director().setScreenOffset({});
    director().setDesignResolution(kWidth, kHeight);
}

TEST_F(SceneReaderTest, AWindowBetweenTheBarsScalesDownToTheRoomThatIsLeftAndStaysInIt) {
    // The bars of the screen below leave the layout's y 104 to 750; 154 points shorter, the layer standing at -80,
    // they leave y 184 to 676 of the layer: 492 points.
    write("Art/UI/rooms.ccbi", R"(<scene>
  <node kind="layer">
    <node kind="layer" tag="1" size="400,640" anchor="0.5,0.5" pos="240,425" edge="between" room="104,750">
      <node kind="node" tag="9" pos="200,620" edge="top"/>
    </node>
    <node kind="layer" tag="2" size="400,300" anchor="0.5,0.5" pos="240,425" edge="between" room="104,750"/>
    <node kind="layer" tag="3" size="400,660" anchor="0.5,0.5" pos="240,425" edge="between" room="104,750"/>
    <node kind="layer" tag="4" size="400,300" anchor="0.5,0.5" pos="240,580" edge="between" room="104,750"/>
    <node kind="layer" tag="5" size="400,560" anchor="0,0" pos="40,180" edge="between" room="104,750"/>
    <node kind="layer" tag="6" size="400,850" anchor="0.5,0.5" pos="240,425" edge="between" room="104,750"/>
  </node>
</scene>)");
    SceneReader reader;
    Ref<Node> full = reader.read("Art/UI/rooms.ccbi");
    ASSERT_NE(full, nullptr);
    // Window 1 covers 105 to 745 and so fits the room of 104 to 750. With the full layout showing
    // there is nothing to scale or move.
    EXPECT_FLOAT_EQ(full->getChildByTag(1)->scaleY(), 1) << "the whole layout shows";
    EXPECT_FLOAT_EQ(full->getChildByTag(1)->position().y, 425);

    director().setDesignResolution(480, 696);
    director().setScreenOffset({0, -154});
    director().setLayerPlacement(-80);
    Ref<Node> root = reader.read("Art/UI/rooms.ccbi");
    // The director outlives the trees, so its settings go back right after the read and before the
    // first ASSERT, which could leave the test early.
    director().setLayerPlacement(std::nullopt);
    director().setScreenOffset({});
    director().setDesignResolution(kWidth, kHeight);
    ASSERT_NE(root, nullptr);
    // One scale stands for both axes, as a window has to keep its proportions. The bounds are in
    // the layer's coordinates, after scaling.
    struct Case {
        int tag;
        float scale, minY, maxY;
        const char* why;
    };
    // Window 1: its centre moves from 425 to 428, and 492 points around that give 182 to 674, so 2
    // up makes 184 to 676. Window 3 reached 95 to 755 in the layout, 9 and 5 past the room, so it
    // is allowed 175 to 681, which is 506 points.
    const Case cases[] = {
        {1, 492.f / 640, 184, 676, "taller than the room: scaled to it, moved 2 up to clear the bottom bar"},
        {2, 1, 278, 578, "short enough: it keeps its share of the way, 3 up"},
        {3, 506.f / 660, 175, 681, "reaching 9 over the bottom bar and 5 over the top one: no further here"},
        {6, 1, 3, 853, "covering a bar whole: only its share"},
        {4, 1, 376, 676, "moved up by its share, then back down below the top bar"},
        {5, 492.f / 560, 184, 676, "anchored at its foot: scaled about it and kept within"},
    };
    for (const Case& c : cases) {
        Node* window = root->getChildByTag(c.tag);
        EXPECT_NEAR(window->scaleX(), c.scale, 1e-4) << c.why;
        EXPECT_NEAR(window->scaleY(), c.scale, 1e-4) << c.why;
        EXPECT_NEAR(window->boundingBox().minY(), c.minY, 1e-3) << c.why;
        EXPECT_NEAR(window->boundingBox().maxY(), c.maxY, 1e-3) << c.why;
    }
    // Window 5 is the telling one: it is anchored at its left edge, x 40, and scaling about that
    // point alone would leave its centre near 216. It has to be moved sideways to stay at 240.
    for (int tag : {1, 5}) {
        EXPECT_NEAR(root->getChildByTag(tag)->boundingBox().midX(), 240, 1e-3) << "a scaled window keeps its centre";
    }
    // The window is scaled as a whole and its content size stays 640, so the edge top of the node
    // inside has nothing to follow. This differs from edge both, where the parent loses height.
    Node* corner = root->getChildByTag(1)->getChildByTag(9);
    EXPECT_FLOAT_EQ(corner->position().y, 620) << "what the window holds keeps its place in it";
}

// The children written inside the element go under the view's container and not under the view
// itself, and the container grows to hold them.
TEST_F(SceneReaderTest, ScrollViewChildrenFormItsContainer) {
    write("Art/UI/list.ccbi", R"(<scene>
  <node kind="scrollview" viewSize="200,100" direction="horizontal" anchor="0,0" pos="0,0">
    <node kind="node" tag="1" size="100,100" pos="50%,0"/>
    <node kind="node" tag="2" size="100,100" pos="400,0"/>
  </node>
</scene>)");
    // The reader is a temporary and is gone after this line. The tree does not need it and is kept
    // by the reference.
    Ref<Node> root = SceneReader().read("Art/UI/list.ccbi");
    auto* view = dynamic_cast<ScrollView*>(root.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->viewSize(), (Size{200, 100}));
    EXPECT_EQ(view->direction(), ScrollDirection::Horizontal);
    ASSERT_TRUE(view->container()->getChildByTag(1));
    // 50% is taken from the visible 200 points, which gives 100. The container's width is no use
    // for this, as it depends on where the children end up.
    EXPECT_EQ(view->container()->getChildByTag(1)->position(), (Vec2{100, 0}));  // shares of the view
    // The second child starts at 400 and is 100 wide, so the content reaches 500, past the 200
    // that show.
    EXPECT_EQ(view->container()->contentSize(), (Size{500, 100}));
}

TEST_F(SceneReaderTest, TheAnimationNamedAnimPlaysByItself) {
    write("Art/UI/smile.ccbi", R"(<scene>
  <sheet file="Art/UI/ui.plist"/>
  <node>
    <node kind="sprite" tag="1" frame="red"><anim name="anim" delay="0.1" frames="red, blue"/></node>
    <node kind="sprite" tag="2" frame="red"><anim name="wave" delay="0.1" frames="blue" loop="0"/></node>
  </node>
</scene>)");
    // The reader is kept in a variable because it is asked to play an animation after the tree has
    // been read.
    SceneReader reader;
    Ref<Node> root = reader.read("Art/UI/smile.ccbi");
    // Animations advance with the director's ticks, so the tree has to be in the running scene.
    scene->addChild(root);
    auto* looping = root->childAs<Sprite>(1);
    auto* waving = root->childAs<Sprite>(2);
    SpriteFrame* red = FrameCache::instance().get("red");
    SpriteFrame* blue = FrameCache::instance().get("blue");
    // Frames last 0.1 s and a tick 1/30 s. Four ticks are in the second frame, blue; seven ticks
    // are in the third interval, where the loop is back at red.
    frames(4);  // 0.13 s
    EXPECT_EQ(looping->frame(), blue);
    frames(3);  // 0.23 s: round again
    EXPECT_EQ(looping->frame(), red);
    // The other animation holds nothing but blue, so a sprite still showing red proves that it has
    // not started by itself.
    EXPECT_EQ(waving->frame(), red);
    reader.play("wave");
    frames(1);
    EXPECT_EQ(waving->frame(), blue);
}

TEST_F(SceneReaderTest, ControlButtonsTakeTheirLooksAndTheGamesLabels) {
    // Counts the labels asked of the factory. The wrapper replaces create and leaves the styling
    // function as it was, so the title below still has a style to read.
    int made = 0;
    LabelFactory counted = PlainLabel::factory();
    counted.create = [&] {
        ++made;
        return Ref<Node>(PlainLabel::create());
    };
    // Has to come before the read, since the button's label is made while the tree is built.
    setLabelFactory(counted);
    write("Art/UI/box.ccbi", R"(<scene>
  <sheet file="Art/UI/ui.plist"/>
  <node class="Box">
    <node kind="button" tag="4" title="OK" titleSize="16" background="red" backgroundHighlighted="blue"
          size="120,40" selector="onQueDingBtn" touchPriority="-128" pos="240,425"/>
  </node>
</scene>)");
    SceneReader reader({{"Box", make({"onQueDingBtn"})}});
    Ref<Node> root = reader.read("Art/UI/box.ccbi");
    auto* box = dynamic_cast<Recorder*>(root.get());
    ASSERT_NE(box, nullptr);
    auto* button = root->childAs<ControlButton>(4);
    ASSERT_NE(button, nullptr);
    // The button has two looks but a single title label, and it comes from the game's factory.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(button->contentSize(), (Size{120, 40}));
    EXPECT_EQ(button->touchPriority(), -128);
    auto* title = dynamic_cast<PlainLabel*>(button->titleLabel());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->style().text, "OK");
    EXPECT_EQ(title->style().fontSize, 16);

    scene->addChild(root);
    // The touch is held over a frame so that the highlighted look gets drawn. The button covers x
    // 180 to 300; an unstretched 40-point frame would cover 220 to 260, so x 200 also shows that
    // the background fills the button.
    press(240, 425);
    EXPECT_EQ(drawnAt(200, 425), kBlue);  // highlighted
    release(240, 425);
    EXPECT_EQ(drawnAt(200, 425), kRed);
    // Pressing and releasing inside the button makes one call, not one for each half of the touch.
    EXPECT_EQ(box->calls.size(), 1u);
}

TEST_F(SceneReaderTest, LabelsAreRichTextByDefaultAndRichTextShowsSceneFiles) {
    // Takes away the plain labels that SetUp installed. With no factory set, the reader makes a
    // RichLabel, which is what this test looks for.
    setLabelFactory({});  // the engine's own labels
    // Has to run before the rich text below is created, as its ccb element is built from a scene
    // file.
    SceneReader::serveRichText();
    write("Art/UI/note.ccbi", R"(<scene>
  <node><node kind="label" tag="1" string="1 &lt; 2 &amp; 3" dimensions="200,0" horizontalAlignment="2"/></node>
</scene>)");
    write("Art/UI/face.ccbi", R"(<scene>
  <sheet file="Art/UI/ui.plist"/>
  <node size="24,24"><node kind="sprite" tag="1"><anim name="blink" frames="red,blue" autoplay="0"/></node></node>
</scene>)");
    Ref<Node> note = SceneReader().read("Art/UI/note.ccbi");
    auto* label = note->childAs<RichLabel>(1);
    ASSERT_NE(label, nullptr);
    // Label text in a scene file is plain text, but RichLabel takes markup. The special characters
    // must still be escaped in what it is given, or a less-than sign in a text would be read as
    // the start of an element.
    EXPECT_EQ(label->markup(), "1 &lt; 2 &amp; 3") << "the text is shown as it stands";
    EXPECT_EQ(label->preferredSize().width, 200);
    EXPECT_EQ(label->alignment(), 2);

    // The file turns autoplay off for blink, so the animation can start only because this element
    // asks for it by name.
    auto text = RichLabel::create(R"(<ccb src="Art/UI/face.ccbi" play="auto" anim="blink"/>)");
    ASSERT_EQ(text->children().size(), 1u);
    auto* face = text->children()[0]->childAs<Sprite>(1);
    ASSERT_NE(face, nullptr);
    scene->addChild(text);
    frames(1);
    // The sprite has no frame attribute in the file, so the red frame can only have come from the
    // first step of the animation.
    EXPECT_EQ(face->frame(), FrameCache::instance().get("red")) << "the element's animation plays";
}

}  // namespace
}  // namespace scenetest
