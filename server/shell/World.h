#pragma once
// What the world asks of the stand-in server besides the role: the chat channels (9203 a line, 9204 the list) and
// fishing (9001).
#include "server/core/Commands.h"

namespace server::shell {

// How many lines of each channel the server keeps and lists.
inline constexpr int kChatLinesKept = 50;
// The longest line, in bytes.
inline constexpr int kChatLineBytes = 200;

void registerChat(ServerSetup& setup);
void registerFishing(ServerSetup& setup);

}  // namespace server::shell
