// Pictures made for a denser screen than the frame are held at a lower resolution: frames keep the picture's own
// pixels, edges keep their colour, and a denser frame reads them whole again.
#include "engine/scene/Scene.h"
#include "scene_fixture.h"
#include "support/Bsprite.h"

namespace scenetest {
namespace {

constexpr float kPackageScale = 2;

class HeldPictures : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        previousScale_ = TextureCache::instance().packageScale();
        TextureCache::instance().setPackageScale(kPackageScale);
    }
    void TearDown() override {
        director().setFrameSize(int(kWidth), int(kHeight));
        TextureCache::instance().setPackageScale(previousScale_);
        SceneTest::TearDown();
    }
    void writePng(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels) const {
        const Bytes png = testing_support::encodePng(width, height, pixels);
        write(name, std::string(png.begin(), png.end()));
    }

    float previousScale_ = 1;
};

// Pixels as the PNG holds them, 0xRRGGBBAA.
constexpr uint32_t kRedPixel = 0xff0000ff, kBluePixel = 0x0000ffff, kGreenPixel = 0x00ff00ff, kClearPixel = 0;

TEST_F(HeldPictures, AreHalvedOnAFrameOfOnePixelAPointWithoutDarkEdges) {
    // Two rows: a red block, blue beside see-through black, and a green column that the right edge cuts.
    writePng("Art/a.png", 5, 2,
             {kRedPixel, kRedPixel, kBluePixel, kClearPixel, kGreenPixel, kRedPixel, kRedPixel, kBluePixel, kClearPixel,
              kGreenPixel});
    Texture* texture = TextureCache::instance().get("Art/a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelWidth(), 5);
    EXPECT_EQ(texture->heldWidth(), 3);
    EXPECT_EQ(texture->heldHeight(), 1);
    EXPECT_EQ(texture->size(), (Size{2.5f, 1}));
    const std::vector<uint8_t> held = {255, 0, 0, 255, 0, 0, 255, 128, 0, 255, 0, 255};
    EXPECT_EQ(texture->pixels(), held);

    // A denser frame reads the same picture whole again, under the sprites that show it.
    director().setFrameSize(int(kWidth) * 2, int(kHeight) * 2);
    EXPECT_EQ(TextureCache::instance().get("Art/a.png"), texture);
    EXPECT_EQ(texture->heldWidth(), 5);
    EXPECT_EQ(texture->pixels().size(), 5u * 2 * 4);
    EXPECT_EQ(texture->pixels()[4 * 3 + 3], 0) << "the see-through pixel is its own again";
}

TEST_F(HeldPictures, SheetFramesKeepThePicturesPixels) {
    // Red on the left, blue on the right half; the frame names the blue half in the picture's pixels.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) pixels.push_back(x < 8 ? kRedPixel : kBluePixel);
    writePng("Art/s.png", 16, 8, pixels);
    write("Art/s.plist",
          R"(<sheet texture="s.png"><frame name="blue" x="8" y="0" w="8" h="8" sourceW="4" sourceH="4"/></sheet>)");
    ASSERT_TRUE(FrameCache::instance().addSheet("Art/s.plist"));
    auto sprite = Sprite::createWithFrameName("blue");
    sprite->setPosition({100, 100});
    scene->addChild(sprite);
    EXPECT_EQ(sprite->contentSize(), (Size{4, 4}));
    EXPECT_EQ(drawnAt(99, 99), kBlue);
    EXPECT_EQ(drawnAt(98.2f, 100), kBlue) << "its left edge takes no red from beside it";
    EXPECT_EQ(drawnAt(97.5f, 100), kBlack) << "nothing of the red half";
}

// A scene's pictures, a sheet's and loose ones, are held at the frame's density and can be read again; one that cannot
// be decoded is reported once.
TEST_F(HeldPictures, AScenesPicturesAreHeldAtTheFramesDensity) {
    writePng("Art/UI/s.png", 8, 8, std::vector<uint32_t>(64, kRedPixel));
    write("Art/UI/s.plist", R"(<sheet texture="s.png"><frame name="red" x="0" y="0" w="8" h="8"/></sheet>)");
    writePng("Art/UI/back.png", 6, 4, std::vector<uint32_t>(24, kBluePixel));
    writePng("Art/UI/edge.png", 4, 4, std::vector<uint32_t>(16, kGreenPixel));
    write("Art/UI/broken.png", "not a picture");
    write("Art/UI/scene.ccbi", R"(<scene>
  <sheet file="Art/UI/s.plist"/>
  <node kind="layer">
    <node kind="sprite" tag="1" frame="red"/>
    <node kind="sprite" tag="2" file="Art/UI/back.png"/>
    <node kind="nineslice" tag="3" file="Art/UI/edge.png" size="20,20"/>
    <node kind="sprite" tag="4" file="Art/UI/broken.png"/>
  </node>
</scene>)");
    testing_support::ExpectWarning broken("Art/UI/broken.png: not a picture that can be decoded");
    SceneReader reader;
    Ref<Node> root = reader.read("Art/UI/scene.ccbi");
    ASSERT_TRUE(root);
    EXPECT_EQ(testing_support::loggedWarnings().size(), 1u);
    TextureCache& cache = TextureCache::instance();
    for (const char* name : {"Art/UI/s.png", "Art/UI/back.png", "Art/UI/edge.png"}) {
        SCOPED_TRACE(name);
        Texture* texture = cache.find(name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->heldWidth(), texture->pixelWidth() / 2);
        EXPECT_TRUE(texture->reloadable());
    }
    const Sprite* back = root->childAs<Sprite>(2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->texture(), cache.find("Art/UI/back.png"));
    EXPECT_EQ(back->contentSize(), (Size{3, 2}));
}

}  // namespace
}  // namespace scenetest
