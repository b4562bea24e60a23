// The rules of the chat's emoticons and of the two small input fields: what a line becomes, which picker cell is
// which face, what the find-friend field keeps, and how a letter's body reaches the markup.
#include "social/chat/ChatFaces.h"
#include "social/friends/FindFriendUi.h"
#include "social/mail/MailUi.h"

#include <gtest/gtest.h>

namespace {

// The trailing slash is needed because the face's file name is appended directly.
constexpr const char* kFolder = "Art/face/";

// A line as "t:text|f:file|...".
std::string cut(const std::string& text) {
    std::string out;
    for (const chat::ChatCell& cell : chat::checkFace(text, kFolder)) {
        // The separator goes in only between cells, so an empty line gives an empty string.
        if (!out.empty()) out += "|";
        out += (cell.face ? "f:" : "t:") + cell.text;
    }
    return out;
}

TEST(ChatFaces, ALineIsCutIntoTextAndFaces) {
    // Codes up to 12 become faces. An unknown one such as [13] stays text and joins its neighbours
    // in a single cell, and a bracket that is never closed or is opened twice is kept as typed.
    const struct {
        const char* line;
        const char* cells;
    } cases[] = {
        {"hello[3]", "t:hello|f:Art/face/face_henhao.ccbi"},
        {"[13] and [abc]", "t:[13] and [abc]"},
        {"a[13]b", "t:a[13]b"},
        {"[[1]", "t:[|f:Art/face/face_daxiao.ccbi"},
        {"x[2", "t:x[2"},
        {"]", "t:]"},
        {"[12][1]]", "f:Art/face/face_yundong.ccbi|f:Art/face/face_daxiao.ccbi|t:]"},
        {"[1", "t:[1"},
        {"", ""},
        {"go [10] now", "t:go |f:Art/face/face_wuliao.ccbi|t: now"},
    };
    for (const auto& c : cases) EXPECT_EQ(cut(c.line), c.cells) << c.line;
}

TEST(ChatFaces, CellsMergeTextAndDropEmptyPieces) {
    // Five appends leave three cells: the two texts join across the empty piece, while two equal
    // faces stay apart.
    std::vector<chat::ChatCell> cells;
    chat::appendChatCell(cells, {false, "a"});
    chat::appendChatCell(cells, {false, ""});
    chat::appendChatCell(cells, {false, "b"});
    chat::appendChatCell(cells, {true, "face"});
    chat::appendChatCell(cells, {true, "face"});
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].text, "ab");
}

TEST(ChatFaces, ThePickerIsAFourByThreeGridFromTheTopLeft) {
    // The height is measured from the bottom, so y 134 is in the top row, cells 1 to 4, and y 10
    // in the bottom row, cells 9 to 12.
    EXPECT_EQ(chat::pickerIndex(50, 100), 2);
    EXPECT_EQ(chat::pickerIndex(10, 10), 9);
    EXPECT_EQ(chat::pickerIndex(10, 134), 1);
    EXPECT_EQ(chat::pickerIndex(179, 0), 12);
    EXPECT_EQ(chat::faceCode(chat::pickerIndex(190, 10)), "");  // a fifth column has no face
    EXPECT_EQ(chat::faceCode(0), "");
    EXPECT_EQ(chat::faceCode(13), "");
    EXPECT_EQ(chat::faceFile(kFolder, "13"), "");
}

TEST(FindFriendField, KeepsDigitsUpToItsWidthAndClosesOnALineFeed) {
    bool closes = false;
    // The field is 24 columns wide. A digit takes one, a wide character two, so 12 of the 15 below
    // fit, at three UTF-8 bytes each.
    EXPECT_EQ(find_friend::filterInsert(std::string(30, '7'), closes), std::string(24, '7'));
    EXPECT_FALSE(closes);
    EXPECT_EQ(find_friend::filterInsert("1234\n", closes), "1234");
    EXPECT_TRUE(closes);
    EXPECT_EQ(find_friend::filterInsert("\n", closes), "");  // an insert with nothing left empties the field
    EXPECT_EQ(find_friend::filterInsert("12\b3", closes), "123");
    std::string wide;
    for (int i = 0; i < 15; ++i) wide += "\xe5\x8f\x8b";  // a wide character, 15 times
    EXPECT_EQ(find_friend::filterInsert(wide, closes), wide.substr(0, 12 * 3));
}

TEST(FindFriendField, AnIdIsDigitsOnly) {
    // This check is stricter than the field, which lets wide characters through.
    EXPECT_TRUE(find_friend::isUserId("1234"));
    for (const char* bad : {"", "12a4", " 12", "-5", "1.0", "\xe5\x8f\x8b"})
        EXPECT_FALSE(find_friend::isUserId(bad)) << bad;
}

TEST(MailBody, APlayersLetterIsTextAndTheGamesOwnKeepsItsMarkup) {
    // In a player's letter the opening angle bracket is escaped and the closing one stays as it
    // is.
    EXPECT_EQ(mail::bodyMarkup(mail::kTypePlayer, "<b>hi</b>"),
              "<font face='fontEN14' color='#000000'>&lt;b>hi&lt;/b></font>");
    EXPECT_EQ(mail::bodyMarkup(mail::kTypeSystem, "<b>hi</b>"),
              "<font face='fontEN14' color='#000000'><b>hi</b></font>");
}

}  // namespace
