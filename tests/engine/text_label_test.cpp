// The label node on the real fonts: measuring, defaults, taps on buttons, embedded scenes and drawing.
#include "allocation_count.h"
#include "text_support.h"

#include "engine/app/Director.h"
#include "engine/render/DrawContext.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

using namespace engine;
using text::Fonts;
using text::FontSpec;

namespace {

constexpr float kFrame = 1.f / 30;
// The fixture gives the frame this same size, so a design point is one pixel until a drawing test
// doubles the frame.
constexpr float kDesignWidth = 480, kDesignHeight = 850;

// Works on the shared font registry and director, so both are emptied before and after each test.
// It registers fontEN14, fontEN16, fontCN14 and fontCN16 over a Latin default of 14 and runs an
// empty scene for the labels. No back end is set; the tests that draw bring their own.
class TextLabel : public ::testing::Test {
protected:
    void SetUp() override {
        std::string latin = texttest::latinFont(), cjk = texttest::cjkFont();
        if (latin.empty() || cjk.empty()) GTEST_SKIP() << "the Lato and WenQuanYi fonts are not installed";
        Fonts& fonts = Fonts::instance();
        fonts.clear();
        fonts.setDefaultFont(latin, 14);
        for (int size : {14, 16}) {
            fonts.createFont("fontEN" + std::to_string(size), FontSpec{latin, float(size)});
            fonts.createFont("fontCN" + std::to_string(size), FontSpec{cjk, float(size)});
        }
        director().reset();
        director().setBackend(nullptr);
        director().setDesignResolution(kDesignWidth, kDesignHeight);
        director().setFrameSize(int(kDesignWidth), int(kDesignHeight));
        scene = Scene::create();
        director().runWithScene(scene);
    }
    void TearDown() override {
        director().setBackend(nullptr);
        director().reset();
        // The factory set by a test captures that test's local counter by reference, so it must
        // not outlive the test.
        RichLabel::setSceneFactory({});
        Fonts::instance().clear();
    }
    static Director& director() { return Director::instance(); }
    // A touch in design points; the frame has the design's size, so only y flips.
    static void touch(Vec2 from, Vec2 to) {
        // One finger with id 1 goes through a whole touch. A design y of 500 goes in as 850 - 500
        // = 350, counted from the top.
        director().touchesBegan({1}, {from.x}, {kDesignHeight - from.y});
        director().touchesMoved({1}, {to.x}, {kDesignHeight - to.y});
        director().touchesEnded({1}, {to.x}, {kDesignHeight - to.y});
    }
    // Adds up the plain advances, with no kerning, so comparing it with a label also checks that
    // the layout places glyphs by advance alone.
    static float width(std::string_view alias, std::u32string_view s) {
        float w = 0;
        for (char32_t c : s) w += Fonts::instance().advance(Fonts::instance().find(alias), c);
        return w;
    }
    Ref<Scene> scene;
};

}  // namespace

TEST_F(TextLabel, ContentSizeIsTheExtentAsSoonAsTheMarkupIsSet) {
    auto label = RichLabel::create("<font face='fontEN16'>Hello world</font>");
    float lineHeight = Fonts::instance().lineMetrics(Fonts::instance().find("fontEN16")).lineHeight;
    EXPECT_FLOAT_EQ(label->contentSize().width, width("fontEN16", U"Hello world"));
    EXPECT_FLOAT_EQ(label->contentSize().height, lineHeight);

    label->setMarkup("<font face='fontCN16'>\u4E2D\u6587</font><br/>x");
    // Two ideographs at size 16 make about 32 points, and the x on the second line is narrower, so
    // the first line sets the width.
    EXPECT_NEAR(label->contentSize().width, 32, 1);
    EXPECT_GT(label->contentSize().height, 2 * 16);

    // The preferred width wraps; its height never clips, and the extent is not the preferred size.
    label = RichLabel::create("<font face='fontEN14'>one two three four five six</font>", {60, 10});
    EXPECT_GT(label->textLayout().lines.size(), 2u);
    EXPECT_LE(label->contentSize().width, 60);
    EXPECT_GT(label->contentSize().height, 10);
    EXPECT_EQ(label->preferredSize(), (Size{60, 10}));
    // Empty markup has no line at all, not one empty line of the default height.
    EXPECT_EQ(RichLabel::create("")->contentSize(), (Size{0, 0}));
}

TEST_F(TextLabel, DefaultsSetAfterTheTextApplyAtOnce) {
    auto label = RichLabel::create("a<br/>b<font color='#ff0000'>c</font>");
    // Two lines have a single gap between them, so a change of spacing shows up in the height
    // exactly once.
    float oneSpacing = label->contentSize().height;
    label->setDefaultColor(0x38F9F7u);  // no alpha byte: opaque all the same
    // Only the c names a colour of its own; the a and b follow the new default without the markup
    // being set again.
    for (auto& g : label->textLayout().glyphs) {
        EXPECT_EQ(g.color, g.c == U'c' ? (Color4{255, 0, 0, 255}) : (Color4{0x38, 0xF9, 0xF7, 255}));
    }
    label->setLineSpacing(40);  // at most 12
    EXPECT_FLOAT_EQ(label->lineSpacing(), 12);
    EXPECT_FLOAT_EQ(label->contentSize().height, oneSpacing + 12);
    // The margin counts at the top and at the bottom, hence 4 + 4 = 8 more.
    label->setInnerMargin(4);
    EXPECT_FLOAT_EQ(label->contentSize().height, oneSpacing + 12 + 8);
}

TEST_F(TextLabel, AnOverriddenSizeAlignsLinesUntilTheNextSet) {
    auto label = RichLabel::create("<p style='text-align:right'><button id='3'>ab</button></p>");
    scene->addChild(label);
    Size extent = label->contentSize();
    // The box set here is wider than the text, so right alignment has to move the line by the
    // extra 200 points.
    label->setContentSize({extent.width + 200, extent.height + 50});
    // The text keeps to the top and to the right of the wider box.
    Vec2 top{extent.width + 200 - 2, extent.height + 50 - extent.height / 2};
    // The answer is the button's index, 0, not its id of 3. The point is in label coordinates with
    // y going up: 2 points in from the right edge and half a line below the top.
    EXPECT_EQ(label->buttonAt(top), 0);
    // The bottom left corner, where the text was before the box grew, no longer hits the button.
    EXPECT_EQ(label->buttonAt({2, extent.height / 2}), -1);

    label->setMarkup("<p style='text-align:right'><button id='3'>abc</button></p>");
    EXPECT_GT(label->contentSize().width, extent.width);
    // One more letter adds far less than 50 points, so staying under that shows the 200 of the old
    // override are gone.
    EXPECT_LT(label->contentSize().width, extent.width + 50);
}

TEST_F(TextLabel, TapsOnButtonsReportTheirIds) {
    auto label = RichLabel::create(
        "<p style=\"text-align:left;margin:3px;padding:3px\">"
        "<button id = \"7\" name = \"onHTMLClickedWrold\" value = \"1\" bgcolor = \"#00000000\">"
        "<font face='fontEN16'>[Bob]:</font></button><font face='fontEN16'> hello there</font><br/></p>");
    label->setPosition(100, 500);
    scene->addChild(label);
    std::vector<int> ids;
    // The handler is given the id from the markup, 7, and not the index that buttonAt returns.
    label->setClickHandler([&](Touch&, int id) { ids.push_back(id); });

    const text::ButtonArea& area = label->textLayout().buttons.at(0);
    // Areas are measured downwards from the top of the label, while scene coordinates go up. The
    // label's lower left corner is at (100, 500), so the middle of the area lies at 500 + height -
    // midY.
    Vec2 onButton{100 + area.rect.midX(), 500 + label->contentSize().height - area.rect.midY()};
    // Five points in from the right end falls on the plain text, at the same height as the button.
    Vec2 onText{100 + label->contentSize().width - 5, onButton.y};
    touch(onButton, onButton);
    touch(onText, onText);
    touch(onButton, onButton + Vec2{0, 30});  // a drag is not a tap
    touch(onButton, onButton + Vec2{3, 1});   // a shaky tap still is
    // Of the four touches, the first and the last count; the one on the text and the drag report
    // nothing.
    EXPECT_EQ(ids, (std::vector<int>{7, 7}));

    label->setVisible(false);
    // The same spot that worked above, so only the hidden state can keep the tap from arriving.
    touch(onButton, onButton);
    EXPECT_EQ(ids.size(), 2u);
}

TEST_F(TextLabel, EmbeddedScenesComeFromTheHookAndAreReused) {
    int made = 0;
    RichLabel::setSceneFactory([&](const std::string& src, const std::string& anim) {
        EXPECT_EQ(src, "Art/UI/face3.ccbi");
        EXPECT_EQ(anim, "anim");
        // Counts how often the label asks for a node, which tells reuse from making a new one.
        ++made;
        auto node = Node::create();
        node->setContentSize({24, 24});
        // With the anchor in the centre, the node's position is not its corner, so the label has
        // to allow for the anchor; the checks below therefore look at the bounding box.
        node->setAnchorPoint({0.5f, 0.5f});
        return node;
    });
    const char* markup = "<font face='fontEN14'>hi</font><ccb src=\"Art/UI/face3.ccbi\" play=\"auto\" anim=\"anim\"/>";
    auto label = RichLabel::create(markup);
    ASSERT_EQ(label->children().size(), 1u);
    // A plain pointer that does not keep the node alive: it is good only while the label holds the
    // child, so it is not used after the markup becomes \"none\".
    Node* face = label->children()[0].get();
    // It sits on the baseline, after the text.
    float descent = Fonts::instance().lineMetrics(Fonts::instance().find("fontEN14")).descent;
    EXPECT_FLOAT_EQ(face->boundingBox().origin.x, width("fontEN14", U"hi"));
    EXPECT_FLOAT_EQ(face->boundingBox().origin.y, descent);
    // The node stands 24 points above the baseline and is taller than the text there; the font's
    // descent below the baseline completes the line.
    EXPECT_FLOAT_EQ(label->contentSize().height, 24 + descent);

    label->setMarkup(std::string(markup) + "<br/>more");
    // The new markup names the same source and animation, so the node already there is kept and
    // the factory is not called again.
    EXPECT_EQ(made, 1);
    ASSERT_EQ(label->children().size(), 1u);
    EXPECT_EQ(label->children()[0].get(), face);
    EXPECT_GT(face->boundingBox().origin.y, 0);  // a line below it now

    label->setMarkup("none");
    EXPECT_TRUE(label->children().empty());
}

TEST_F(TextLabel, PicturesComeFromTheTextureCache) {
    // Four bytes a pixel, all at 255; only the picture's size matters here, not its colour.
    std::vector<uint8_t> red(20 * 10 * 4, 255);
    // The last argument is 2 pixels a point, so 20 by 10 pixels measure 10 by 5 points.
    TextureCache::instance().add("Art/UI/test_red.png", Texture::fromPixels(20, 10, red.data(), 2));
    auto label =
        RichLabel::create("<td><img src=\"Art/UI/test_red.png\"/></td><td><img src='Art/UI/test_red.png'/></td>");
    // The two cells lie side by side: 10 + 10 = 20 wide and 5 high.
    EXPECT_EQ(label->contentSize(), (Size{20, 5}));
    // The cache is shared, so the entry is taken out again for the tests that follow.
    TextureCache::instance().remove("Art/UI/test_red.png");
}

TEST_F(TextLabel, DrawsGlyphsAtThePixelScaleAndAnUnchangedLabelAllocatesNothing) {
    // Twice the design's pixels: glyphs are rasterised at 2 pixels a point.
    auto backend = SdlBackend::offscreen(int(2 * kDesignWidth), int(2 * kDesignHeight));
    ASSERT_TRUE(backend);
    director().setFrameSize(int(2 * kDesignWidth), int(2 * kDesignHeight));
    director().setBackend(backend.get());
    auto label = RichLabel::create("<font face='fontEN16' color='#ffffff'>Hello</font>");
    label->setPosition(100, 700);
    scene->addChild(label);
    director().tick(kFrame);

    std::vector<uint8_t> rgba;
    ASSERT_TRUE(backend->readPixels(rgba));
    int frameWidth = backend->pixelWidth();
    // Counts pixels whose first channel is above 200, with x1 and y1 outside the range. The white
    // text passes and the background must not.
    auto bright = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) count += rgba[(size_t(y) * frameWidth + x) * 4] > 200;
        }
        return count;
    };
    Size size = label->contentSize();
    // Pixels are 2 a point with rows counted from the top: x 100 becomes 200, and the label's
    // lower edge at 700 becomes 2 * (850 - 700) = 300.
    int left = 200, right = int(2 * (100 + size.width)), top = int(2 * (kDesignHeight - 700 - size.height)),
        bottom = int(2 * (kDesignHeight - 700));
    EXPECT_GT(bright(left, top, right, bottom), 150);
    // The gap of 4 pixels leaves room for soft glyph edges; beyond it the picture has to be empty.
    EXPECT_EQ(bright(right + 4, top, right + 200, bottom), 0);

    // Nothing changed: the cached quads are drawn again without a single allocation.
    DrawContext context(backend.get(), {kDesignWidth, kDesignHeight}, director().viewport());
    // This draw may still allocate while the context and the label fill their buffers, so it comes
    // before the counter is read.
    label->draw(context, label->nodeToWorldTransform());
    context.flush();
    long before = alloctest::allocations();
    label->draw(context, label->nodeToWorldTransform());
    // The difference means something only in builds where allocations are counted.
    if (alloctest::kCounts) {
        EXPECT_EQ(alloctest::allocations() - before, 0);
    }
    context.flush();
    // The atlas pages outlive this back end; they must not hand their handles back to it later.
    director().setBackend(nullptr);
    // The director holds only a plain pointer to the back end, so it is detached before the object
    // is destroyed.
    backend.reset();
    Texture::forgetUploads();
}

// A dark halo rings the glyphs of dark colours only, and only where no outline of the label or its font does; labels
// made after a default was set start with it.
TEST_F(TextLabel, ADarkHaloRingsDarkGlyphsThatNoOutlineCovers) {
    auto backend = SdlBackend::offscreen(int(2 * kDesignWidth), int(2 * kDesignHeight));
    ASSERT_TRUE(backend);
    director().setFrameSize(int(2 * kDesignWidth), int(2 * kDesignHeight));
    director().setBackend(backend.get());
    const Color4 cream{244, 236, 216, 255};
    // Where the halo comes from: nowhere, from a call on the label itself, or from the default in
    // force when the label is made.
    enum Halo { kNone, kOwn, kDefault };
    struct Case {
        const char* colour;
        Halo halo;
        bool outline;
        bool ringed;
    };
    // Darkness is not the largest channel: full blue counts as dark and is ringed, full green is
    // not. The last case is the first one with an outline added, which alone takes the ring away.
    for (const Case& c : {Case{"#0000ff", kOwn, false, true}, Case{"#6f1c6f", kOwn, false, true},
                          Case{"#000000", kDefault, false, true}, Case{"#0000ff", kNone, false, false},
                          Case{"#00ff00", kOwn, false, false}, Case{"#ff7f00", kDefault, false, false},
                          Case{"#0000ff", kOwn, true, false}}) {
        RichLabel::setDefaultDarkHalo(c.halo == kDefault ? 1.25f : 0, cream);
        auto label = RichLabel::create(std::string("<font face='fontEN16' color='") + c.colour + "'>Hello</font>");
        // The default is shared by all labels, so it is set back at once. The label has to have
        // taken its halo when it was created, since it is drawn only later.
        RichLabel::setDefaultDarkHalo(0, cream);
        if (c.halo == kOwn) label->setDarkHalo(1.25f, cream);
        if (c.outline) label->setOutline(1.5f, {0, 0, 0, 255});
        label->setPosition(100, 700);
        scene->addChild(label);
        director().tick(kFrame);
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(backend->readPixels(rgba));
        const int frameWidth = backend->pixelWidth();
        const Size size = label->contentSize();
        int creamy = 0;
        // A halo of 1.25 points is 2.5 pixels here, so 4 extra pixels on each side take in the
        // whole ring.
        for (int y = int(2 * (kDesignHeight - 700 - size.height)) - 4; y < int(2 * (kDesignHeight - 700)) + 4; ++y) {
            for (int x = 196; x < int(2 * (100 + size.width)) + 4; ++x) {
                const uint8_t* p = &rgba[(size_t(y) * frameWidth + x) * 4];
                // Cream (244, 236, 216) passes all three limits, while the glyph colours do not:
                // green has no red, and orange has 127 for green, under 150. So only the halo is
                // counted.
                creamy += p[0] > 150 && p[1] > 150 && p[2] > 120;
            }
        }
        EXPECT_EQ(creamy > 50, c.ringed) << c.colour << " halo " << c.halo << " outline " << c.outline << ": "
                                         << creamy;
        // All cases draw at the same place in one scene, so a label left behind would be counted
        // in the next case.
        scene->removeChild(label.get());
    }
    director().setBackend(nullptr);
    backend.reset();
    Texture::forgetUploads();
}
