// Scenes: templates, styles and captions expand into the package's scene file; bad references are refused.
#include "PackFixture.h"

namespace packtest {
namespace {

// Supplies a good set of art, texts and templates. Tests add scenes to it, so a refusal comes from
// what the test itself wrote.
class PackScenes : public PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        // The sheet holds just the frames box and btn_gold. A button with any other look, even the
        // template's default night, names a frame that does not exist.
        write("art/ui/test.art", "sheet Art/UI/test\npanel box size=8x8\nbutton btn_gold size=20x10 look=gold\n");
        write("texts/ui/string.tsv", "id:int\tcontext:text\n100402\tChoose a server first.\n");
        // The same OK is reached as "uitext:1183"; a number without a table name, such as 100402,
        // is looked up in the table string.
        write("texts/ui/uitext.tsv", "id:int\tcontext:text\n1183\tOK\n");
        // The style with a kind applies to every label, while named styles apply on request and
        // can build on each other: title takes its alignment from centred and sets its own colour
        // over the label default. In the window, the children of a use element go where the slot
        // stands, between the background and the caption.
        write("scenes/templates.xml", R"(<templates>
  <style kind="label" fontSize="16" color="f4ecd8"/>
  <style name="centred" horizontalAlignment="1"/>
  <style name="title" style="centred" color="e8c170"/>
  <template name="window" width="100" height="60">
    <node kind="layer" size="$width,$height">
      <node kind="nineslice" frame="box" size="$width,$height" pos="{$width / 2},{$height / 2}"/>
      <slot/>
      <node kind="label" text="100402" style="title" pos="50%,{$height - 10}"/>
    </node>
  </template>
  <template name="button" look="night" text="">
    <node kind="sprite" class="SpriteButton" frame="btn_${look}">
      <node kind="label" tag="0" text="$text" pos="50%,50%"/>
    </node>
  </template>
</templates>
)");
    }
};

TEST_F(PackScenes, TemplateExpandsWithParametersStylesOverridesAndCaptions) {
    // Only height is given, so width keeps its default of 100. The background therefore sits at
    // 100 / 2, 80 / 2 = 50,40 and the caption at 80 - 10 = 70. Class and tag are not parameters of
    // the window and land on its outermost node.
    write("scenes/ui/Box.xml", R"(<scene>
  <use template="window" class="BoxUi" height="80" tag="7">
    <use template="button" look="gold" text="uitext:1183" tag="3" pos="50,20"/>
  </use>
</scene>
)");
    const PackRun run = pack();
    ASSERT_EQ(run.code, 0) << run.err;
    // The comparison covers the whole file, so a change in attribute order or indentation fails
    // here too. Both frames come from one sheet, which is listed once.
    EXPECT_EQ(slurp(out() / "Art/UI/Box.ccbi"),
              R"(<scene>
    <sheet file="Art/UI/test.plist"/>
    <node kind="layer" class="BoxUi" tag="7" size="100,80">
        <node kind="nineslice" frame="box" size="100,80" pos="50,40"/>
        <node kind="sprite" class="SpriteButton" tag="3" frame="btn_gold" pos="50,20">
            <node kind="label" tag="0" pos="50%,50%" fontSize="16" color="f4ecd8" string="OK"/>
        </node>
        <node kind="label" horizontalAlignment="1" color="e8c170" pos="50%,70" fontSize="16" string="Choose a server first."/>
    </node>
</scene>
)");
}

// One bad scene and the diagnostic it must cause. The line counts from 1 within text, blank lines
// included.
struct Refusal {
    const char* what;
    const char* file;
    const char* text;
    int line;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.what; }

// Takes its SetUp from PackScenes, so each case runs against good assets plus its one bad file.
class PackSceneRefusals : public PackScenes, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PackSceneRefusals, NameFileAndLine) {
    const Refusal& c = GetParam();
    write(c.file, c.text);
    const PackRun run = pack();
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.err.find(place(c.file, c.line) + " " + c.reason), std::string::npos) << run.err;
    // The sheet's own source is good, so its absence shows that one bad scene holds back the
    // output of the others as well.
    EXPECT_FALSE(fs::exists(out() / "Art/UI/test.plist")) << "nothing is written after a refusal";
}

INSTANTIATE_TEST_SUITE_P(
    Packager, PackSceneRefusals,
    ::testing::Values(
        Refusal{"missing frame", "scenes/ui/A.xml",
                "<scene>\n  <node kind=\"layer\">\n\n    <node kind=\"sprite\" frame=\"nope\"/>\n  </node>\n</scene>\n",
                4, "no frame \"nope\""},
        Refusal{"missing frame through a template", "scenes/ui/B.xml",
                "<scene>\n  <use template=\"button\" look=\"blue\"/>\n</scene>\n", 2, "no frame \"btn_blue\""},
        Refusal{"missing text", "scenes/ui/C.xml", "<scene>\n<node kind=\"label\" text=\"999\"/>\n</scene>\n", 2,
                "no text 999"},
        Refusal{"missing template", "scenes/ui/D.xml", "<scene>\n\n<use template=\"dialog\"/>\n</scene>\n", 3,
                "no template \"dialog\""},
        Refusal{"missing picture", "scenes/ui/E.xml",
                "<scene>\n<node kind=\"sprite\" file=\"Art/UI/x.png\"/>\n</scene>\n", 2,
                "file=\"Art/UI/x.png\" names no picture"},
        Refusal{"attribute of another kind", "scenes/ui/F.xml",
                "<scene>\n<node kind=\"sprite\" string=\"x\"/>\n</scene>\n", 2, "a sprite takes no attribute string"},
        Refusal{"unknown parameter", "scenes/ui/G.xml", "<scene>\n<node kind=\"node\" tag=\"$tag\"/>\n</scene>\n", 2,
                "$tag is no parameter here"}),
    [](const ::testing::TestParamInfo<Refusal>& param) {
        std::string name = param.param.what;
        // GoogleTest accepts only letters, digits and underscores in these names, so "missing
        // frame" becomes "missing_frame". The results must also stay distinct, so two cases may
        // not differ in punctuation alone.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// A duplicate text id in a second file of the same table names the second place and the first.
TEST_F(PackScenes, DuplicateTextIdAcrossFilesIsRefused) {
    write("texts/shell/string.tsv", "id:int\tcontext:text\n# the same id as the kit's\n100402\tAgain\n");
    const PackRun run = pack();
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.err.find(place("texts/ui/string.tsv", 2) + " duplicate key 100402 in table string (first at " +
                           (assets() / "texts/shell/string.tsv").string() + ":3)"),
              std::string::npos)
        << run.err;
}

// The source folder plays no part in the output name: both scenes map to Art/UI/Box.ccbi.
TEST_F(PackScenes, DuplicateSceneNameIsRefused) {
    write("scenes/ui/Box.xml", "<scene><node/></scene>");
    write("scenes/shell/Box.xml", "<scene><node/></scene>");
    const PackRun run = pack();
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.err.find("Art/UI/Box.ccbi is already made by"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace packtest
