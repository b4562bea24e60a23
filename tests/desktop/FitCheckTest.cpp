// The fit check over boxes: what lies over a control, what lies on what, and what a shorter frame loses.
#include "driver/FitCheck.h"

#include <gtest/gtest.h>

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
    const auto found = reports(rows(3, 0), &record);
    EXPECT_TRUE(mentions(found, "\"Guild D\" shows at 480 x 850 but not here"));
    EXPECT_TRUE(mentions(found, "\"Guild E\" shows at 480 x 850 but not here"));
    EXPECT_EQ(found.size(), 4u);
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
