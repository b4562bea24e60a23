// What the widget nodes draw, read back from the offscreen frame: bars, nine-slices, clips, quads, bitmap and
// character-map labels, particles and the render texture.
#include "engine/widgets/BarTimer.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/NineSlice.h"
#include "engine/widgets/ParticleEmitter.h"
#include "engine/widgets/RenderTexture.h"
#include "engine/widgets/ScissorClip.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/TexturedQuads.h"
#include "scene_fixture.h"

namespace scenetest {
namespace {

using WidgetDrawTest = SceneTest;

// Allows a small remainder in each colour channel, so a faded spot need not be exactly black;
// alpha is not looked at.
bool dark(Color4 c) { return c.r < 8 && c.g < 8 && c.b < 8; }

TEST_F(WidgetDrawTest, BarShowsItsShareFromEitherEnd) {
    // A bar 100 points wide at 190..290: red on its left half, blue on its right.
    auto sprite = Sprite::createWithTexture(picture("bar.png", 100, 10, {kRed, kBlue}));
    auto bar = BarTimer::create(sprite);
    bar->setPosition(240, 425);
    scene->addChild(bar);

    // Expected colours at three points of the bar. With its left end at 190, local x 10, 45 and 90
    // are world x 200, 235 and 280, so one point lies near each end and one just short of the
    // middle.
    struct Case {
        float percentage;
        bool reverse, flipped;
        Color4 at200, at235, at280;  // local x 10, 45 and 90
    };
    // At 50% forward the bar covers 190..240, which leaves 280 black; reversed it covers 240..290,
    // which lights 280 alone. The last case combines both switches: 20% from the right covers
    // 270..290, and the flip has put the red half there.
    const Case cases[] = {
        {0, false, false, kBlack, kBlack, kBlack}, {50, false, false, kRed, kRed, kBlack},
        {100, false, false, kRed, kRed, kBlue},    {50, true, false, kBlack, kBlack, kBlue},
        {50, false, true, kBlue, kBlue, kBlack},   {150, false, false, kRed, kRed, kBlue},  // clamped to 100
        {20, true, true, kBlack, kBlack, kRed},
    };
    // All cases reuse one bar, so each sets all three properties and inherits nothing from the
    // case before. The flip is set on the sprite, the share and the direction on the bar.
    for (const Case& c : cases) {
        bar->setPercentage(c.percentage);
        bar->setReverseDirection(c.reverse);
        sprite->setFlipX(c.flipped);
        SCOPED_TRACE(testing::Message() << c.percentage << "% reverse " << c.reverse << " flipped " << c.flipped);
        EXPECT_EQ(drawnAt(200, 425), c.at200);
        EXPECT_EQ(pixel(235, 425), c.at235);
        EXPECT_EQ(pixel(280, 425), c.at280);
    }
    // The value left by the last case; the earlier 150 does not linger.
    EXPECT_EQ(bar->percentage(), 20);
}

TEST_F(WidgetDrawTest, NineSliceKeepsItsCapsAndMayMirror) {
    // Columns red, green and blue, 10 pixels each; caps of 10 on every side.
    auto columns =
        NineSlice::createWithFrame(SpriteFrame::whole(picture("columns.png", 30, 30, {kRed, kGreen, kBlue})));
    columns->setInsets({10, 10, 10, 10});
    columns->setAnchorPoint({0, 0});
    columns->setPreferredSize({300, 60});
    scene->addChild(columns);
    // At 300 wide the caps take 0..10 and 290..300, and the green centre stretches over the 280
    // between them.
    EXPECT_EQ(drawnAt(5, 30), kRed);
    EXPECT_EQ(pixel(150, 30), kGreen);
    EXPECT_EQ(pixel(295, 30), kBlue);

    // Narrower than its caps, the caps shrink in proportion.
    columns->setPreferredSize({10, 30});
    // The caps want 10 + 10 but have 10 in all, so each gets 5: x 2 falls in the red one and x 8
    // in the blue one.
    EXPECT_EQ(drawnAt(2, 15), kRed);
    EXPECT_EQ(pixel(8, 15), kBlue);

    // A centre that reaches the right and bottom edges: those caps are zero wide and the centre stretches there.
    columns->setCenterRect({{12, 12}, {18, 18}});
    // The rectangle is an origin and a size: 12 + 18 = 30 is the picture's full extent, so 30 - 12
    // - 18 = 0 remains for the right and bottom insets.
    EXPECT_EQ(columns->insets(), (NineSlice::Insets{12, 12, 0, 0}));
    columns->setPreferredSize({300, 60});
    EXPECT_EQ(drawnAt(5, 30), kRed);
    // Red ends at column 10 of the picture, so the unstretched left cap shows green in 10..12. A
    // stretched cap would push red past x 11.
    EXPECT_EQ(pixel(11, 30), kGreen);  // the 12-point cap keeps its size
    // The centre holds picture columns 12..30, green then blue, so its far end is blue. At y 1 the
    // point also lies where a bottom cap would have been.
    EXPECT_EQ(pixel(299, 1), kBlue);

    // Rows red at the top, then green, then blue; mirrored, blue is on top.
    auto rows = NineSlice::createWithFrame(SpriteFrame::whole(picture("rows.png", 30, 30, [](int, int y) {
        return y < 10 ? kRed : y < 20 ? kGreen : kBlue;
    })));
    rows->setInsets({10, 10, 10, 10});
    rows->setAnchorPoint({0, 0});
    rows->setPosition(400, 0);
    rows->setPreferredSize({30, 90});
    scene->addChild(rows);
    // The picture's rows count down from the top while scene y counts up, so the red rows 0..9
    // appear at the high end, y 80..90.
    EXPECT_EQ(drawnAt(415, 85), kRed);
    EXPECT_EQ(pixel(415, 45), kGreen);
    EXPECT_EQ(pixel(415, 5), kBlue);
    rows->setFlipY(true);
    EXPECT_EQ(drawnAt(415, 85), kBlue);
    EXPECT_EQ(pixel(415, 5), kRed);
}

TEST_F(WidgetDrawTest, ScissorClipCutsItsChildren) {
    auto clip = ScissorClip::create();
    clip->setContentSize({100, 100});
    clip->setPosition(50, 50);
    auto inside = ColorLayer::create(kGreen, {300, 300});
    clip->addChild(inside);
    scene->addChild(clip);
    // The clip covers 50..150 and its child 50..350, so (200, 200) is inside the child and yet cut
    // off. The hit test has to agree with the drawing, or unseen parts would take touches.
    EXPECT_EQ(drawnAt(100, 100), kGreen);
    EXPECT_EQ(pixel(200, 200), kBlack);
    EXPECT_TRUE(inside->containsWorldPoint({100, 100}));
    EXPECT_FALSE(inside->containsWorldPoint({200, 200}));

    // The rectangle is in the clip's own coordinates: 0..200 there is 50..250 in the scene, which
    // now includes 200.
    clip->setClipRectangle({{0, 0}, {200, 200}});
    EXPECT_EQ(drawnAt(200, 200), kGreen);
    clip->setClipping(false);
    // 320 is beyond the clip rectangle's end at 250 but within the child's at 350, so green here
    // shows that nothing cuts any more.
    EXPECT_EQ(drawnAt(320, 320), kGreen);
}

TEST_F(WidgetDrawTest, ScrollViewsDrawOnlyTheRowsInSight) {
    struct Row : ColorLayer {
        explicit Row(Color4 c) : ColorLayer(c) {}
        void draw(DrawContext& context, const Transform& toWorld) override {
            // The counter must be set before the row is first drawn, since it starts out null and
            // is followed here without a check.
            ++*draws;
            ColorLayer::draw(context, toWorld);
        }
        int* draws = nullptr;
    };
    int draws = 0;
    auto view = ScrollView::create({200, 200});
    constexpr int kRows = 100;
    for (int i = 0; i < kRows; ++i) {
        auto row = engine::make<Row>(i % 2 ? kRed : kGreen);
        row->setContentSize({200, 40});
        row->setPosition(0, float(40 * (kRows - 1 - i)));  // row 0 at the top
        row->draws = &draws;
        view->container()->addChild(row);
    }
    view->container()->setContentSize({200, 40 * kRows});
    // The smallest offset is view height less content height, 200 - 4000 = -3800. Row 0 sits at
    // 3960 in the container and so lands at 160..200, the top of the view.
    view->setContentOffset(view->minContainerOffset());
    scene->addChild(view);
    EXPECT_EQ(drawnAt(100, 180), kGreen);  // row 0
    EXPECT_EQ(pixel(100, 140), kRed);      // row 1
    // Five rows of 40 fill the view, and one more is allowed for. The counter is not reset, so it
    // has to be checked before later frames add to it.
    EXPECT_LE(draws, 6);

    // Raising the container by 51 rows brings row 51, at 40 * 48 = 1920, to 1920 - 3800 + 2040 =
    // 160, where row 0 was.
    view->setContentOffset(view->minContainerOffset() + Vec2{0, 40 * 51});
    EXPECT_EQ(drawnAt(100, 180), kRed);  // row 51
    EXPECT_EQ(pixel(100, 140), kGreen);

    // A row skipped while the list moved comes back where it belongs, here when the view stops clipping.
    view->setContentOffset(view->minContainerOffset());
    // Frames must run at the old offset first, so that the move that follows happens to a list
    // already drawn with rows 0 and 1 in sight.
    frames();
    view->setContentOffset(view->minContainerOffset() + Vec2{0, 80});
    EXPECT_EQ(drawnAt(100, 180), kGreen);  // row 2 on top, rows 0 and 1 out of sight
    // With the container at -3720, row 1 lies at 200..240 and row 0 at 240..280, above the view.
    // They must be drawn at these new places, not where they were last seen.
    view->setClipping(false);
    EXPECT_EQ(drawnAt(100, 260), kGreen);  // row 0
    EXPECT_EQ(pixel(100, 220), kRed);
}

TEST_F(WidgetDrawTest, TexturedQuadsTakeTheirOwnCoordinates) {
    auto quads = TexturedQuads::create(picture("halves.png", 20, 10, {kRed, kBlue}));
    // Each quad gives its rectangle, two texture corners as shares of the picture, and a tint. The
    // third picks the red half just as the first does, so that its zero alpha is the one reason
    // for it to stay unseen.
    quads->setQuads({{{{0, 0}, {100, 100}}, {0, 0}, {0.5f, 1}, kWhite},
                     {{{100, 0}, {100, 100}}, {0.5f, 0}, {1, 1}, kWhite},
                     {{{200, 0}, {100, 100}}, {0, 0}, {0.5f, 1}, {255, 255, 255, 0}}});
    scene->addChild(quads);
    EXPECT_EQ(drawnAt(50, 50), kRed);
    EXPECT_EQ(pixel(150, 50), kBlue);
    EXPECT_EQ(pixel(250, 50), kBlack);  // transparent
}

TEST_F(WidgetDrawTest, BitmapFontLabelsPlaceTheirGlyphs) {
    // Two 20-pixel glyphs at 2 pixels a point: "0" red, "1" blue, each 10 points wide with an advance of 11.
    picture("Art/Font/digits.png", 40, 20, {kRed, kBlue}, 2);
    write("Art/Font/digits.fnt", R"(<font texture="digits.png" lineHeight="12" base="10">
  <glyph char="48" x="0" y="0" w="20" h="20" offsetX="0" offsetY="1" advance="11"/>
  <glyph char="49" x="20" y="0" w="20" h="20" offsetX="0" offsetY="1" advance="11"/>
</font>)");
    auto label = BitmapLabel::create("Art/Font/digits.fnt", "101");
    // Three advances of 11 make 33, and the height is the font's line height, not that of the
    // glyphs.
    EXPECT_EQ(label->contentSize(), (Size{33, 12}));
    label->setAnchorPoint({0, 0});
    label->setPosition(100, 100);
    scene->addChild(label);
    // The glyphs start at 100, 111 and 122, so the three points read the middle of "1", "0" and
    // "1".
    EXPECT_EQ(drawnAt(105, 105), kBlue);
    EXPECT_EQ(pixel(116, 105), kRed);
    EXPECT_EQ(pixel(127, 105), kBlue);
    // The line's top is at 112 and offsetY lowers the glyph by 1, so it fills 101..111 and leaves
    // 111.5 empty.
    EXPECT_EQ(pixel(105, 111.5f), kBlack);  // one point below the line's top

    testing_support::ExpectWarning missing("Art/Font/digits.fnt: no glyph for U+0032");
    label->setString("12");
    label->setString("21");
    // The unknown character takes no width: one advance of 11 is left. Both strings contain it,
    // which is what puts the single warning to the test.
    EXPECT_EQ(label->contentSize().width, 11);
    EXPECT_EQ(testing_support::loggedWarnings().size(), 1u) << "once per font and character";
}

TEST_F(WidgetDrawTest, BadFontsAndParticleFilesAreRefusedWithTheirLine) {
    write("Art/Font/bad.fnt", "<font texture=\"x.png\" lineHeight=\"12\">\n<glyph char=\"a\"/>\n</font>");
    write("Art/Fx/bad.particle", "<particle texture=\"spark.png\"\n blend=\"glow\"/>");
    // The font's picture is made so that the bad glyph is what the font fails on.
    picture("Art/Font/x.png", 4, 4, {kWhite});
    testing_support::ExpectWarning glyph("Art/Font/bad.fnt:2: char: \"a\" is not a whole number");
    EXPECT_EQ(BitmapLabel::create("Art/Font/bad.fnt", "a")->font(), nullptr);
    // The warning names the line where the element opens, so it says 1 although the blend
    // attribute stands on the second line. The emitter itself is still created, but inactive.
    testing_support::ExpectWarning particle("Art/Fx/bad.particle:1: blend: is neither additive nor normal");
    auto emitter = ParticleEmitter::create("Art/Fx/bad.particle");
    EXPECT_FALSE(emitter->isActive());
}

TEST_F(WidgetDrawTest, CharacterMapsDrawEqualCells) {
    picture("Art/UI/font/caipNumer.png", 30, 10, {kRed, kGreen, kBlue});
    auto label = CharMapLabel::create("210", "Art/UI/font/caipNumer.png", 10, 10, U'0');
    EXPECT_EQ(label->contentSize(), (Size{30, 10}));
    label->setAnchorPoint({0, 0});
    scene->addChild(label);
    // A cell's number is the character less the first one, '0': "210" reads cells 2, 1 and 0, the
    // picture's colours backwards.
    EXPECT_EQ(drawnAt(5, 5), kBlue);
    EXPECT_EQ(pixel(15, 5), kGreen);
    EXPECT_EQ(pixel(25, 5), kRed);

    testing_support::ExpectWarning outside("caipNumer.png: no cell for U+0041");
    label->setString("1A1");
    // 'A' is 65 - 48 = 17, past the three cells. It leaves a gap at the second place, x 10..20,
    // and does not pull the next digit forward.
    EXPECT_EQ(drawnAt(15, 5), kBlack);
}

TEST_F(WidgetDrawTest, ParticlesEmitStopAndRestart) {
    picture("Art/Fx/spark.png", 4, 4, {kWhite});
    write("Art/Fx/spark.particle", R"(<particle texture="Art/Fx/spark.png" maxParticles="10" rate="100" duration="-1"
  life="0.5" speed="0" startSize="8" endSize="8" startColor="ff000080" endColor="ff000080" blend="additive"/>)");
    auto emitter = ParticleEmitter::create("Art/Fx/spark.particle");
    ASSERT_TRUE(emitter->settings().additive);
    emitter->setPosition(240, 425);
    scene->addChild(emitter);
    // With no speed the particles stay stacked on one point, so their light can be read from a
    // single pixel.
    frames(3);
    EXPECT_EQ(emitter->particleCount(), 10);  // the most the file allows
    Color4 lit = pixel(240, 425);
    EXPECT_GT(lit.r, 200) << "ten half-transparent reds add up";
    EXPECT_EQ(lit.g, 0);

    emitter->stop();
    // Stopping ends the emission but leaves living particles to run out their 0.5 seconds, so the
    // frames here must last longer than that.
    frames(20);
    EXPECT_EQ(emitter->particleCount(), 0);
    EXPECT_TRUE(dark(pixel(240, 425)));
    emitter->restart();
    frames(1);
    EXPECT_GT(emitter->particleCount(), 0);
}

TEST_F(WidgetDrawTest, RenderTextureCapturesWhatIsOnScreen) {
    auto layer = ColorLayer::create(kGreen, {100, 100});
    layer->setPosition(20, 30);
    scene->addChild(layer);
    auto capture = RenderTexture::create();
    ASSERT_TRUE(capture);
    ASSERT_TRUE(capture->render(scene));
    ASSERT_EQ(capture->pixelWidth(), int(kWidth));
    auto at = [&](int x, int y) {
        // The captured rows run from the top down, so scene y is turned over before the row is
        // picked; each pixel is four bytes, red first.
        const uint8_t* p = &capture->pixels()[(size_t(kHeight - 1 - y) * size_t(kWidth) + x) * 4];
        return Color4{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(50, 50), kGreen);
    EXPECT_EQ(at(200, 200).a, 0) << "cleared to transparent";

    // Shown as a sprite, it covers the window at its size in points.
    layer->removeFromParent();
    // The layer is gone from the scene by now, so any green drawn below comes from the capture.
    auto shown = Sprite::createWithTexture(capture->texture());
    shown->setAnchorPoint({0, 0});
    scene->addChild(shown);
    EXPECT_EQ(drawnAt(50, 50), kGreen);
    EXPECT_EQ(pixel(200, 200), kBlack);

    for (const char* name : {"/shot.png", "/shot.jpg"}) {
        std::string saved = package_ + name;
        ASSERT_TRUE(capture->save(saved)) << name;
        auto bytes = Files::readFile(saved);
        ASSERT_TRUE(bytes);
        DecodedImage image = decodeImage(bytes->data(), bytes->size());
        EXPECT_EQ(image.width, int(kWidth)) << name;
        // Index + 1 is the green byte of a pixel inside the layer. A threshold stands in for
        // equality because JPEG does not keep colours exactly.
        EXPECT_GT(image.rgba[(size_t(kHeight - 50) * size_t(kWidth) + 50) * 4 + 1], 200) << name << " keeps the green";
    }
    // The format follows from the file name's ending, and an unknown one makes the save return
    // false.
    testing_support::ExpectWarning refused("shot.bmp: a picture is saved as .png or .jpg");
    EXPECT_FALSE(capture->save(package_ + "/shot.bmp"));
}

}  // namespace
}  // namespace scenetest
