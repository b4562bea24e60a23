/*
 * Cuts a chat line into text and emoticon cells and maps picker touches to emoticon codes.
 * checkFace finds the closed brackets, asks faceFile whether the code has a file, and passes the
 * pieces through appendChatCell, which merges neighbouring text. Codes run from 1 to 12, and the
 * file table is indexed by code minus one.
 */
#include "social/chat/ChatFaces.h"

#include <array>
#include <cstddef>

namespace chat {

namespace {

// The order is the code: the entry at position 0 is shown for "[1]", so moving a name changes what
// a message shows.
constexpr std::array<const char*, kFaceCount> kFaceFiles = {
    "face_daxiao.ccbi", "face_dianlian.ccbi", "face_henhao.ccbi", "face_jingli.ccbi",
    "face_jingya.ccbi", "face_juewu.ccbi",    "face_pijuan.ccbi", "face_shiai.ccbi",
    "face_sikao.ccbi",  "face_wuliao.ccbi",   "face_youhuo.ccbi", "face_yundong.ccbi"};

constexpr float kCell = 45;
constexpr int kColumns = 4;
constexpr int kRows = 3;

// The index of a code "1" to "12", or 0.
int codeIndex(const std::string& code) {
    // Compares text instead of parsing a number, so "01" or " 1" has no face.
    for (int index = 1; index <= kFaceCount; ++index)
        if (code == std::to_string(index)) return index;
    return 0;
}

}  // namespace

std::string faceCode(int index) { return index >= 1 && index <= kFaceCount ? std::to_string(index) : std::string(); }

std::string faceFile(const std::string& folder, const std::string& code) {
    const int index = codeIndex(code);
    return index == 0 ? std::string() : folder + kFaceFiles[static_cast<std::size_t>(index - 1)];
}

void appendChatCell(std::vector<ChatCell>& cells, const ChatCell& cell) {
    if (cell.text.empty()) return;
    if (!cell.face && !cells.empty() && !cells.back().face) {
        cells.back().text += cell.text;
        return;
    }
    cells.push_back(cell);
}

std::vector<ChatCell> checkFace(const std::string& text, const std::string& folder) {
    // Lengths of alternating runs: text, bracket, text, bracket, ... A "[" while one is open turns the earlier one
    // back into text.
    std::vector<std::size_t> lengths;
    std::size_t run = 0;
    bool open = false;
    for (const char c : text) {
        if (c == '[') {
            if (open) {
                // In "a[b[1]" the second bracket takes back the run of 1 for "a", so 2 + 1 = 3
                // characters of text precede "[1]".
                run += lengths.back();
                lengths.pop_back();
            }
            lengths.push_back(run);
            run = 1;
            open = true;
        } else if (c == ']') {
            ++run;
            if (open) {
                lengths.push_back(run);
                run = 0;
            }
            open = false;
        } else {
            ++run;
        }
    }
    if (lengths.size() % 2 == 1) lengths.pop_back();  // a bracket still open is text

    std::vector<ChatCell> cells;
    std::size_t at = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const std::string piece = text.substr(at, lengths[i]);
        at += lengths[i];
        if (piece.empty()) continue;
        const bool bracket = i % 2 == 1;
        const std::string file = bracket ? faceFile(folder, piece.substr(1, piece.size() - 2)) : std::string();
        appendChatCell(cells, file.empty() ? ChatCell{false, piece} : ChatCell{true, file});
    }
    appendChatCell(cells, ChatCell{false, text.substr(at)});
    return cells;
}

int pickerIndex(float x, float y) {
    // The casts below cut towards zero, so without this test x = -10 would land in column 0.
    if (x < 0 || y < 0) return 0;
    const int column = static_cast<int>(x / kCell);
    // A touch at (100, 50) is column 2 and row 2 - 1 = 1, index 7.
    const int row = kRows - 1 - static_cast<int>(y) / static_cast<int>(kCell);
    if (column >= kColumns || row < 0) return 0;
    return row * kColumns + column + 1;
}

}  // namespace chat
