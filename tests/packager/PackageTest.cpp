// The package as a whole: a bad source leaves the last good package untouched, and an unchanged one is skipped.
#include "PackFixture.h"

#include <map>

namespace packtest {
namespace {

class PackOutput : public PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        write("art/ui/a.art", "sheet Art/UI/a\npanel box size=8x8\n");
        write("texts/ui/string.tsv", "id:int\tcontext:text\n1\tHello\n");
        write("scenes/ui/S.xml", "<scene><node kind=\"label\" text=\"1\"/></scene>");
    }

    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(out()))
            if (entry.is_regular_file()) all[entry.path().lexically_relative(out()).string()] = slurp(entry.path());
        return all;
    }
};

TEST_F(PackOutput, FailedRunLeavesThePreviousPackageUntouched) {
    ASSERT_EQ(pack().code, 0);
    const auto before = files();
    ASSERT_TRUE(before.count("Art/UI/S.ccbi"));
    ASSERT_TRUE(before.count("Nelvar955.db"));

    // A good change to one source and a bad one to another: nothing of either may land.
    write("texts/ui/string.tsv", "id:int\tcontext:text\n1\tHello again\n");
    write("scenes/ui/S.xml", "<scene><node kind=\"sprite\" frame=\"gone\"/></scene>");
    const PackRun failed = pack();
    EXPECT_NE(failed.code, 0);
    EXPECT_NE(failed.err.find("no frame \"gone\""), std::string::npos) << failed.err;
    EXPECT_EQ(files(), before);

    // Mended, the next run writes the new texts and scene.
    write("scenes/ui/S.xml", "<scene><node kind=\"label\" text=\"1\"/></scene>");
    ASSERT_EQ(pack().code, 0);
    EXPECT_NE(slurp(out() / "Art/UI/S.ccbi").find("Hello again"), std::string::npos);
}

TEST_F(PackOutput, UpToDateRunWritesNothingAndSaysNothing) {
    const PackRun first = pack();
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.out.find("1 scenes"), std::string::npos) << first.out;
    const auto stamp = fs::last_write_time(out() / "Art/UI/a.png");

    const PackRun second = pack();
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(fs::last_write_time(out() / "Art/UI/a.png"), stamp);

    // A file removed from the package by hand is made again; a source that goes away takes its output along.
    fs::remove(out() / "Art/UI/a.png");
    fs::remove(assets() / "scenes/ui/S.xml");
    const PackRun third = pack();
    EXPECT_EQ(third.code, 0) << third.err;
    EXPECT_TRUE(fs::exists(out() / "Art/UI/a.png"));
    EXPECT_FALSE(fs::exists(out() / "Art/UI/S.ccbi"));
}

TEST_F(PackOutput, DuplicateFrameNameNamesBothPlaces) {
    write("art/shell/b.art", "sheet Art/UI/b\n\npanel box size=8x8\n");
    const PackRun run = pack();
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.err.find(place("art/ui/a.art", 2) + " duplicate frame name \"box\" (first at " +
                           place("art/shell/b.art", 3).substr(0, place("art/shell/b.art", 3).size() - 1) + ")"),
              std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace packtest

namespace packtest {
namespace {

class PackArt : public PackFixture {};

// Frames lose their transparent borders; the sheet says where the rest sat in the untrimmed picture.
TEST_F(PackArt, TrimmedFrameKeepsItsPlaceInTheSheet) {
    write("art/ui/a.art", "sheet Art/UI/a\nbands half size=8x4 colours=00000000,ff0000ff\n");
    const PackRun run = pack();
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(
        slurp(out() / "Art/UI/a.plist")
            .find(R"(<frame name="half" x="4" y="4" w="8" h="8" offsetX="2" offsetY="0" sourceW="8" sourceH="4"/>)"),
        std::string::npos)
        << slurp(out() / "Art/UI/a.plist");
}

TEST_F(PackArt, BadRecipesAreRefusedWithTheirLine) {
    write("art/ui/a.art",
          "sheet Art/UI/a\n"
          "panel p size=8x8 colour=ff0000\n"
          "tile t{1..3} size=8x8 frame={ff0000,00ff00}\n"
          "disc d size=8x8\n"
          "panel Art/../../outside.png size=8x8\n"
          "tile g size=8x8 glyph=\xEE\x80\x80\n"
          "hero h1 size=8x8 career=knight\n"
          "hero h2 size=8x8 career=mage rank=5\n"
          "hero h3 size=8x8 career=mage\n"
          "  cloth=ff0000\n");
    const PackRun run = pack();
    EXPECT_NE(run.code, 0);
    for (const std::string& expected :
         {place("art/ui/a.art", 2) + " panel takes no option colour",
          place("art/ui/a.art", 3) + " the option frame lists 2 values for 3 members",
          place("art/ui/a.art", 4) + " disc needs colour=",
          place("art/ui/a.art", 5) + " \"Art/../../outside.png\" is no path inside the package",
          place("art/ui/a.art", 6) + " the font NotoColorEmoji.ttf has no glyph",
          place("art/ui/a.art", 7) + " career=knight is not one of: warrior, mage, ranger",
          place("art/ui/a.art", 8) + " a hero's rank is 0 to 4",
          place("art/ui/a.art", 10) + " an art recipe is one line: write all its options there"})
        EXPECT_NE(run.err.find(expected), std::string::npos) << expected << "\n" << run.err;
}

// A character map is one row of square cells, one a character, and has no .fnt; a cell smaller than the size is
// refused.
TEST_F(PackArt, CharacterMapIsOneRowOfCells) {
    write("art/ui/a.art", "font Art/UI/font/digits size=20 cell=24 chars=0123456789\n");
    const PackRun run = pack();
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_FALSE(fs::exists(out() / "Art/UI/font/digits.fnt"));
    const std::string png = slurp(out() / "Art/UI/font/digits.png");
    ASSERT_GE(png.size(), 24u);
    const auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    EXPECT_EQ(word(16), 480u);  // ten cells of 48 pixels
    EXPECT_EQ(word(20), 48u);

    write("art/ui/a.art", "font Art/UI/font/digits size=20 cell=12\n");
    const PackRun refused = pack();
    EXPECT_NE(refused.code, 0);
    EXPECT_NE(refused.err.find(place("art/ui/a.art", 1) + " cell is 0"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace packtest
