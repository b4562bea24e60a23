// The fit check over boxes: what lies over a control, what lies on what, and what a shorter frame loses.
#include "driver/FitCheck.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using drive::fit::Kind;
using drive::fit::Piece;

Piece piece(Kind kind, std::string path, std::string text, engine::Rect box, std::string list = {}) {
    Piece p;
    p.kind = kind;
    p.path = std::move(path);
    p.text = std::move(text);
    p.box = box;
    p.whole = box;
    p.list = std::move(list);
    return p;
}

std::vector<std::string> reports(const std::vector<Piece>& pieces, const drive::fit::Record* record) {
    std::vector<std::string> out;
    for (const auto& fault : drive::fit::faults(pieces, record)) out.push_back(fault.what);
    return out;
}

bool mentions(const std::vector<std::string>& found, const std::string& fragment) {
    for (const std::string& line : found)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

const engine::Rect kTab{{20, 300}, {80, 40}};
const engine::Rect kPane{{0, 100}, {480, 260}};

TEST(FitCheck, AControlIsCoveredOnlyByWhatIsDrawnAfterItOverItsCentreAndIsNotPartOfIt) {
    const struct {
        const char* why;
        std::vector<Piece> pieces;
        bool covered;
    } cases[] = {
        {"a pane drawn after the tab",
         {piece(Kind::Control, "0/1/", "World", kTab), piece(Kind::Picture, "0/2/", "", kPane)},
         true},
        {"a layer above the screen",
         {piece(Kind::Control, "0/1/", "World", kTab),
          [] {
              Piece p = piece(Kind::Picture, "^40/0/", "", kPane);
              p.onTop = false;
              return p;
          }()},
         true},
        {"the pane drawn first",
         {piece(Kind::Picture, "0/2/", "", kPane), piece(Kind::Control, "0/1/", "World", kTab)},
         false},
        {"its own picture",
         {piece(Kind::Control, "0/1/", "World", kTab), piece(Kind::Picture, "0/1/0/", "", kPane)},
         false},
        {"its caption, a sibling within it",
         {piece(Kind::Control, "0/1/", "", kTab), piece(Kind::Text, "0/2/", "World", {{30, 310}, {60, 20}})},
         false},
        {"a pane beside its centre",
         {piece(Kind::Control, "0/1/", "World", kTab), piece(Kind::Picture, "0/2/", "", {{70, 100}, {400, 260}})},
         false},
        {"a pane that moves",
         {piece(Kind::Control, "0/1/", "World", kTab),
          [] {
              Piece p = piece(Kind::Picture, "0/2/", "", kPane);
              p.moving = true;
              return p;
          }()},
         false},
    };
    for (const auto& c : cases) {
        const auto found = reports(c.pieces, nullptr);
        EXPECT_EQ(mentions(found, "where a finger lands"), c.covered) << c.why;
    }
}

TEST(FitCheck, TextsOnEachOtherAreAFaultUnlessTheyLieSoAtTheDesignsOwnFrame) {
    // A countdown over a caption; its digits tick between the two runs.
    const std::vector<Piece> design = {piece(Kind::Text, "0/3/", "Ends 12:00", {{20, 500}, {120, 20}}),
                                       piece(Kind::Text, "0/4/", "Royal Pack", {{20, 490}, {120, 20}})};
    std::vector<Piece> shorter = design;
    shorter[0].text = "Ends 9:59";
    const drive::fit::Record meant = drive::fit::recordOf(design);
    EXPECT_TRUE(reports(shorter, &meant).empty());

    const std::vector<Piece> apartAtDesign = {piece(Kind::Text, "0/3/", "Ends 12:00", {{20, 530}, {120, 20}}),
                                              piece(Kind::Text, "0/4/", "Royal Pack", {{20, 490}, {120, 20}})};
    const drive::fit::Record apart = drive::fit::recordOf(apartAtDesign);
    const auto found = reports(shorter, &apart);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("\"Ends #:#\" and \"Royal Pack\" lie on each other"), std::string::npos) << found[0];

    // Boxes that only touch, and a text inside its own button, are no overlap.
    const std::vector<Piece> touching = {piece(Kind::Text, "0/3/", "Ends", {{20, 510}, {120, 20}}),
                                         piece(Kind::Text, "0/4/", "Royal", {{20, 490}, {120, 20.5f}}),
                                         piece(Kind::Control, "0/5/", "Buy", {{200, 100}, {100, 40}}),
                                         piece(Kind::Text, "0/5/0/", "Buy", {{220, 110}, {60, 20}})};
    const drive::fit::Record none;
    EXPECT_TRUE(reports(touching, &none).empty());

    // Two rows' Join buttons on each other are one fault, not one for each pair of their parts.
    const std::vector<Piece> rows = {piece(Kind::Control, "0/5/#0/1/", "Join", {{348, 230}, {104, 40}}),
                                     piece(Kind::Text, "0/5/#0/1/0/", "Join", {{380, 240}, {40, 20}}),
                                     piece(Kind::Control, "0/5/#1/1/", "Join", {{348, 236}, {104, 40}}),
                                     piece(Kind::Text, "0/5/#1/1/0/", "Join", {{380, 246}, {40, 20}})};
    EXPECT_EQ(reports(rows, &none).size(), 1u);
}

TEST(FitCheck, WhatShowsWholeAtTheDesignsOwnFrameMayNotBeGoneCutOrHidden) {
    const std::vector<Piece> design = {piece(Kind::Control, "0/1/", "Create hero", {{160, 80}, {160, 48}}),
                                       piece(Kind::Text, "0/2/", "Agility", {{40, 200}, {80, 20}}),
                                       piece(Kind::Text, "0/3/", "Dungeon", {{40, 600}, {120, 24}})};
    const drive::fit::Record record = drive::fit::recordOf(design);

    std::vector<Piece> shorter = design;
    shorter.erase(shorter.begin());                                               // pushed out of the window
    shorter[0].box.size.height = 8;                                               // cut by the window's edge
    shorter.push_back(piece(Kind::Picture, "0/9/", "", {{0, 560}, {480, 120}}));  // the map over the title
    const auto found = reports(shorter, &record);
    EXPECT_TRUE(mentions(found, "\"Create hero\" shows at 480 x 850 but not here"));
    EXPECT_TRUE(mentions(found, "\"Agility\" is cut"));
    EXPECT_TRUE(mentions(found, "\"Dungeon\" is hidden under a picture"));
    EXPECT_EQ(found.size(), 3u);
    EXPECT_TRUE(reports(design, &record).empty());

    // A price button's face, a picture of its own, that a banner drawn after it hides in part: a quarter is too
    // much, a sliver is not, and what is hidden at the design's own frame too is meant.
    const auto banner = [](float top) {
        return std::vector<Piece>{piece(Kind::Picture, "2/4/#5/", "", {{40, 193}, {176, 28}}),
                                  piece(Kind::Picture, "2/6/#0/", "", {{28, top - 36}, {424, 36}})};
    };
    const drive::fit::Record apart = drive::fit::recordOf(banner(160));
    EXPECT_TRUE(mentions(reports(banner(200), &apart), "a picture at 40,193 size 176x28 is hidden under a picture"));
    EXPECT_TRUE(reports(banner(194), &apart).empty());
    const drive::fit::Record meant = drive::fit::recordOf(banner(200));
    EXPECT_TRUE(reports(banner(200), &meant).empty());

    // A badge that a shorter frame scales down, out of the icons' sizes, still shows; one shrunk to less than half
    // its size no longer reads as it did, also as the record reads back.
    const auto badge = [](float scale) {
        return std::vector<Piece>{piece(Kind::Picture, "2/0/1/", "", {{168, 108}, {56 * scale, 24 * scale}})};
    };
    const drive::fit::Record whole = drive::fit::read(drive::fit::write(1, drive::fit::recordOf(badge(1)))).at(1);
    EXPECT_TRUE(reports(badge(0.75f), &whole).empty());
    EXPECT_TRUE(mentions(reports(badge(0.45f), &whole), "what shows at 2/0/1/ shows at 480 x 850 but not here"));
}

TEST(FitCheck, APictureReadsAsItDoesAtTheDesignsOwnFrameWhenAShorterOneScalesItDown) {
    // An item cell's back, a panel with its name on it, that a window scales down to an icon's size.
    const auto cell = [](float scale) {
        return std::vector<Piece>{piece(Kind::Picture, "0/2/#0/1/", "", {{80, 400}, {136 * scale, 172 * scale}}),
                                  piece(Kind::Text, "0/2/#0/4/", "Flawed Ruby", {{96, 456}, {70 * scale, 13}})};
    };
    const drive::fit::Record record = drive::fit::read(drive::fit::write(1, drive::fit::recordOf(cell(1)))).at(1);
    EXPECT_TRUE(reports(cell(0.75f), &record).empty());
    // Where the record does not know it, the picture is judged by the size it has here: an icon under a text.
    const drive::fit::Record none;
    EXPECT_TRUE(mentions(reports(cell(0.75f), &none), "and \"Flawed Ruby\" lie on each other"));
}

TEST(FitCheck, AListThatShowsAPartialRowMayHideTheRowsBeyondIt) {
    // Rows of a clipping list at 0/5/, each a name and a button.
    const auto rows = [](int count, float cutLast) {
        std::vector<Piece> pieces;
        for (int i = 0; i < count; ++i) {
            const std::string path = "0/5/0/#" + std::to_string(i) + "/";
            const float top = 500 - 50 * float(i);
            pieces.push_back(piece(Kind::Text, path + "0/", "Guild " + std::string(1, char('A' + i)),
                                   {{20, top - 40}, {200, 40}}, "0/5/"));
            pieces.push_back(piece(Kind::Control, path + "1/", "Join", {{300, top - 40}, {100, 40}}, "0/5/"));
        }
        if (cutLast > 0)
            for (std::size_t i = pieces.size() - 2; i < pieces.size(); ++i) pieces[i].box.size.height = cutLast;
        return pieces;
    };
    const drive::fit::Record record = drive::fit::recordOf(rows(5, 0));
    EXPECT_TRUE(reports(rows(3, 12), &record).empty()) << "the third row shows in part: the list scrolls";
    // Without a partial row the list is one fault, with what it loses.
    const auto found = reports(rows(3, 0), &record);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(mentions(found, "the list at 0/5/ shows no partial row")) << found[0];
    EXPECT_TRUE(mentions(found, "4 gone and 0 cut, as \"Guild D\", \"Join\", \"Guild E\"")) << found[0];
    // A last row that lacks only a line of its frame reads as whole: it is no hint, and not cut either.
    const auto sliver = reports(rows(3, 38), &record);
    ASSERT_EQ(sliver.size(), 1u);
    EXPECT_TRUE(mentions(sliver, "4 gone and 0 cut")) << sliver[0];
}

TEST(FitCheck, AGridThatItsClipCutsWithoutAPartialRowLosesItsRows) {
    // A bag's grid of 76-point cells, three to a row, clipped by its view: six rows at the design's own frame, four
    // on a shorter one, where the clip takes the last two points of the fourth.
    const auto grid = [](float viewHeight, drive::fit::Axis axis) {
        std::vector<Piece> pieces;
        const float top = 700, bottom = top - viewHeight;
        for (int cell = 0; cell < 18; ++cell) {
            const float y = top - 76 * float(cell / 3 + 1), x = 12 + 76 * float(cell % 3);
            const std::string path = "0/0/#0/#" + std::to_string(cell) + "/";
            for (Piece p :
                 {piece(Kind::Picture, path + "0/", "", {{x, y}, {76, 76}}, "0/0/"),
                  piece(Kind::Text, path + "3/", "Lv." + std::to_string(20 + cell), {{x + 15, y}, {46, 17}}, "0/0/")}) {
                p.listAxis = axis;
                p.box = p.whole.intersection({{0, bottom}, {480, viewHeight}});
                if (p.box.size.height > 0) pieces.push_back(p);
            }
        }
        return pieces;
    };
    const drive::fit::Record record = drive::fit::recordOf(grid(456, drive::fit::Axis::Vertical));
    const auto found = reports(grid(302, drive::fit::Axis::Vertical), &record);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(mentions(found, "the list at 0/0/ shows no partial row")) << found[0];
    EXPECT_TRUE(mentions(found, "12 gone and 0 cut")) << found[0];
    // Half of the fourth row in view is the hint that the grid scrolls.
    EXPECT_TRUE(reports(grid(266, drive::fit::Axis::Vertical), &record).empty());
    // A strip that scrolls sideways gives no such hint by a row that its height cuts.
    const drive::fit::Record strip = drive::fit::recordOf(grid(456, drive::fit::Axis::Horizontal));
    EXPECT_TRUE(mentions(reports(grid(266, drive::fit::Axis::Horizontal), &strip), "15 gone and 3 cut"));
}

TEST(FitCheck, WhatOfABarShowsBelowADialogAtTheDesignsOwnFrameMayNotLieUnderItElsewhere) {
    // The status bar's gold and the bottom menu's Bag, under a dialog whose backdrop dims them both; a shorter frame
    // brings the dialog's panel over the gold.
    const engine::Rect kAtDesign{{40, 100}, {400, 600}};
    const auto dialog = [](engine::Rect panel) {
        std::vector<Piece> pieces;
        for (Piece p : {piece(Kind::Picture, "~status bar/0/", "", {{0, 740}, {480, 110}}),
                        piece(Kind::Text, "~status bar/5/", "8000000", {{360, 760}, {80, 20}}),
                        piece(Kind::Picture, "~status bar/6/", "", {{330, 756}, {28, 28}}),
                        piece(Kind::Control, "~bottom menu/1/#2/", "Bag", {{170, 0}, {76, 80}}),
                        piece(Kind::Text, "~bottom menu/1/#2/0/", "Bag", {{190, 8}, {36, 20}})}) {
            p.onTop = false;
            p.bar = true;
            pieces.push_back(p);
        }
        Piece backdrop = piece(Kind::Picture, "0/#0/", "", {{0, 0}, {480, 850}});
        backdrop.dims = true;
        pieces.push_back(backdrop);
        pieces.push_back(piece(Kind::Picture, "0/#1/", "", panel));
        pieces.push_back(piece(Kind::Text, "0/2/", "Rename", {{200, panel.maxY() - 40}, {80, 20}}));
        return pieces;
    };
    const drive::fit::Record record =
        drive::fit::read(drive::fit::write(3, drive::fit::recordOf(dialog(kAtDesign)))).at(3);
    EXPECT_EQ(record.bars, (std::set<std::string>{"~status bar/5/|#", "~status bar/6/|", "~bottom menu/1/#2/|Bag",
                                                  "~bottom menu/1/#2/0/|Bag"}));
    EXPECT_TRUE(reports(dialog(kAtDesign), &record).empty());
    const auto found = reports(dialog({{40, 100}, {400, 690}}), &record);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(mentions(found,
                         "the status bar shows at 480 x 850 what here lies under the screen: 2 of its texts, "
                         "controls and icons, as \"8000000\", a picture at 330,756 size 28x28, under a picture "
                         "at 40,100"))
        << found[0];

    // A dialog that covers the whole design at its own frame already is not made worse by a shorter one.
    const engine::Rect whole{{0, 0}, {480, 850}};
    const drive::fit::Record covered = drive::fit::recordOf(dialog(whole));
    EXPECT_TRUE(covered.bars.empty());
    EXPECT_TRUE(reports(dialog(whole), &covered).empty());
    // The bottom menu under a dialog's panel at its foot, once for the item and its caption.
    const auto low = reports(dialog({{40, 0}, {400, 600}}), &record);
    ASSERT_EQ(low.size(), 1u);
    EXPECT_TRUE(mentions(low, "the bottom menu shows at 480 x 850 what here lies under the screen: 1 of its"))
        << low[0];
}

TEST(FitCheck, TheRecordReadsBackAsWritten) {
    const std::vector<Piece> pieces = {piece(Kind::Text, "0/3/", "Ends\t12:00\nsoon", {{20, 500}, {120, 20}}),
                                       piece(Kind::Text, "0/4/", "Royal Pack", {{20, 490}, {120, 20}}),
                                       piece(Kind::Control, "0/6/", "", {{20, 100}, {40, 40}}),
                                       piece(Kind::Picture, "0/7/", "", {{0, 0}, {480, 140}})};
    const drive::fit::Record record = drive::fit::recordOf(pieces);
    ASSERT_EQ(record.shown.size(), 3u);
    ASSERT_EQ(record.overlaps.size(), 1u);
    ASSERT_EQ(record.covered.size(), 1u);
    const auto back =
        drive::fit::read(drive::fit::write(12, {}) + drive::fit::write(17, record) + "step 18\nnonsense\n");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back.at(17).shown, record.shown);
    EXPECT_EQ(back.at(17).overlaps, record.overlaps);
    EXPECT_EQ(back.at(17).covered, record.covered);
    EXPECT_TRUE(back.at(18).shown.empty());
}

TEST(FitCheck, ANamedExceptionExcusesItsPairOnItsScreenOnly) {
    const std::vector<drive::fit::Fault> found = {{"a", "Guild: Gilded Dawn", "Announcement: Welcome"},
                                                  {"b", "Join", "Join"}};
    const drive::fit::Exception meant[] = {{55, "Announcement", "Guild:", "why"}};
    EXPECT_EQ(drive::fit::unexcused(55, found, meant).size(), 1u);
    EXPECT_EQ(drive::fit::unexcused(54, found, meant).size(), 2u);
}

}  // namespace
