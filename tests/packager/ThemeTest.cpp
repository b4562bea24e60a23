// The shipped package holds the theme that the UI kit takes by name.
#include "PackFixture.h"
#include "support/Package.h"

#include "engine/res/Package.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/ParticleEmitter.h"

#include <fmt/format.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <set>
#include <string_view>

namespace packtest {
namespace {

// Checks a built package folder from two sides. The first two tests look at the files themselves:
// frame names are read with tinyxml2, and a picture's size is taken from its raw bytes. The last
// test opens the same folder through the engine and loads a font, an emitter, a sprite sheet and
// textures by relative path. That fills caches shared by the whole process, so it ends by clearing
// them.
fs::path package() { return testing_support::packageFolder(); }

// A sheet that cannot be loaded gives an empty set instead of an error, so the caller's checks
// then report the frame names as missing.
std::set<std::string> frames(const fs::path& sheet) {
    std::set<std::string> names;
    tinyxml2::XMLDocument document;
    if (document.LoadFile(sheet.c_str()) != tinyxml2::XML_SUCCESS) return names;
    for (auto* frame = document.RootElement()->FirstChildElement("frame"); frame;
         frame = frame->NextSiblingElement("frame"))
        names.insert(frame->Attribute("name"));
    return names;
}

TEST(PackShipped, CommonSheetHasTheKitsFrames) {
    const std::set<std::string> common = frames(package() / "Art/UI/common.plist");
    for (const char* name : {"util_itemIconBack_0", "util_itemIconBack_1", "util_itemIconBack_2", "util_itemIconBack_3",
                             "util_itemIconBack_4", "util_itemIconBack_b", "util_itemIconBack_Btn", "util_clock",
                             "util_gem_1", "util_gem_2", "util_gem_3", "util_gem_4", "mainui_Red"})
        EXPECT_TRUE(common.count(name)) << name;
    // Names are matched as exact text: guide_point/01 and guide_point/1 are two different frames,
    // and both must be there.
    const std::set<std::string> hand = frames(package() / "Art/UI/ccbResources/guidepoint.plist");
    EXPECT_TRUE(hand.count("guide_point/01") && hand.count("guide_point/08") && hand.count("guide_point/1"));
}

TEST(PackShipped, HasTheKitsPicturesSoundsAndFonts) {
    for (const char* path : {"Art/UI/tipBack.png", "Art/UI/player_guide_mask.png", "yuan.ttf", "yuanCN.ttf",
                             "serverCfg2.xml", "package.ini", "Art/UI/MsgBoxUi.ccbi"})
        EXPECT_TRUE(fs::exists(package() / path)) << path;
    for (const char* sound : {"verse", "chrose", "chou", "logoendef", "UITAB", "miandan", "emoef", "tianshen",
                              "monster", "z1", "z2", "f1", "f2", "c1", "c2"})
        EXPECT_TRUE(fs::exists(package() / "Audio/UISound" / (std::string(sound) + ".ogg"))) << sound;
    // The toast box is 108 x 39 points, drawn at two pixels a point.
    const std::string png = slurp(package() / "Art/UI/tipBack.png");
    // In a PNG the width takes bytes 16 to 19 and the height bytes 20 to 23, so 24 bytes are the
    // least that both reads below need. The ASSERT stops the test before a shorter or absent file
    // is indexed past its end.
    ASSERT_GT(png.size(), 24u);
    // PNG numbers are big-endian. Each byte goes through unsigned char because a plain char may be
    // signed: 216 is stored as 00 00 00 D8, and a signed D8 would count as -40.
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 216);
    EXPECT_EQ(be32(20), 78);
}

// What the packager writes, the engine's loaders read: digit fonts, effect sheets, emitters and JPEG pictures.
TEST(PackShipped, FontsEffectsEmittersAndPicturesReadBackThroughTheEngine) {
    // The paths below are relative to the opened package, so nothing after this line means
    // anything if it fails.
    ASSERT_TRUE(engine::openPackage(package().string()));
    auto font = engine::BitmapFont::load("Art/UI/digits_gold.fnt");
    ASSERT_TRUE(font);
    EXPECT_GT(font->lineHeight(), 0);
    for (char32_t c : std::u32string_view(U"0123456789+-")) EXPECT_NE(font->glyph(c), nullptr) << char(c);
    const engine::ParticleSettings* sparks = engine::ParticleSettings::load("Art/SkillEf/sparks.particle");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->maxParticles, 60);
    // The texture path comes from the loaded settings, so this also proves that the emitter names
    // a picture that the package holds.
    EXPECT_NE(engine::TextureCache::instance().get(sparks->texture), nullptr);

    engine::FrameCache& frames = engine::FrameCache::instance();
    ASSERT_TRUE(frames.addSheet("Art/SkillEf/itemUpEffe.plist"));
    // Frame numbers are padded to two digits: 1 asks for itemUpEffe_01.
    for (int i = 1; i <= 8; ++i) EXPECT_NE(frames.get(fmt::format("itemUpEffe_{:02}", i)), nullptr) << i;
    engine::Texture* landscape = engine::TextureCache::instance().get("Art/UI/bg_woods.jpg");
    ASSERT_NE(landscape, nullptr);
    EXPECT_GT(landscape->pixelWidth(), 0);

    // A later test in the same process would otherwise find what was loaded here. The pointers
    // taken above are not used after this point.
    frames.clear();
    engine::TextureCache::instance().clear();
    engine::BitmapFont::clearCache();
}

}  // namespace
}  // namespace packtest
