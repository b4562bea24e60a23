#pragma once
// The emoticons a chat line may carry: "[" code "]" with a code from "1" to "12", each an animated scene file of the
// face folder. Pure rules, shared by the chat screen and its tests.
#include <string>
#include <vector>

namespace chat {

inline constexpr int kFaceCount = 12;

// One piece of a line: a run of plain text, or one emoticon (its text is then the face's scene file path).
struct ChatCell {
    bool face = false;
    std::string text;
};

// The code of picker index 1 to 12 ("1" to "12"); "" for any other index.
std::string faceCode(int index);
// The scene file of a code, in the given face folder; "" for a code that has no face.
std::string faceFile(const std::string& folder, const std::string& code);
// Appends a cell: an empty text is dropped, and text that follows text joins it.
void appendChatCell(std::vector<ChatCell>& cells, const ChatCell& cell);
// Cuts a line into text runs and emoticons; a bracket whose code has no face stays text.
std::vector<ChatCell> checkFace(const std::string& text, const std::string& folder);

// The picker's grid: 45-point cells, four columns and three rows, index 1 at the top left. The point is in the
// panel's own coordinates (origin at its bottom left).
int pickerIndex(float x, float y);

}  // namespace chat
