#pragma once
// Reading a reply that may be a refusal: the two ways in which screens and managers take one.
class CMemoryStream;
class CNetReader;

namespace ui {

// Loads a reply and tests its result; a refusal or a failed transfer is shown as a toast and gives null.
CNetReader* acceptReply(CMemoryStream* stream);
// The same for a request that the player did not see go out (a manager's): a refusal is shown as a toast, while a
// failed transfer or an unreadable reply gives null without a word.
CNetReader* acceptReplyQuietly(CMemoryStream* stream);

}  // namespace ui
