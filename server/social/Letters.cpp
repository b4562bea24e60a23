// Letters between friends (9301): a player writes a short letter to a friend, which lands in the friend's mail box.
// And the typed command of the chat (1000), which this server takes and does nothing with.
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/RoleStore.h"
#include "server/shell/Mail.h"
#include "server/social/SocialArea.h"

#include <charconv>
#include <string>

namespace server::social {

namespace {

constexpr int kCmdSendLetter = 9301;
constexpr int kCmdTyped = 1000;
constexpr int kResultRefused = 2;
constexpr std::size_t kLetterBytes = 120;

constexpr const char* kTextNotFriends = "You can only write to your friends.";
constexpr const char* kTextEmpty = "Write something first.";
constexpr const char* kTextTooLong = "That letter is too long.";
constexpr const char* kTextCaption = "A letter from a friend";

void sendLetter(Context& c) {
    const std::int64_t to = c.request.getInt("ToUserID", 0);
    const std::string text = c.request.getString("Content", "");
    if (text.find_first_not_of(' ') == std::string::npos) throw CommandError{kResultRefused, kTextEmpty};
    if (text.size() > kLetterBytes) throw CommandError{kResultRefused, kTextTooLong};
    Statement friends = c.db.prepare("SELECT 1 FROM friends WHERE uid = ? AND friend = ?");
    friends.bind(1, c.userId).bind(2, to);
    if (to <= 0 || !friends.step()) throw CommandError{kResultRefused, kTextNotFriends};
    // The sender is who signed the request, under the name of its role: "ToUserName" names only the addressee.
    const items::RoleRow sender = items::requireRole(c.db, c.userId);
    shell::post(
        c.db, to,
        shell::Letter{shell::kMailFromPlayer, static_cast<std::int32_t>(c.userId), sender.name, text, kTextCaption});
}

}  // namespace

void registerLetters(ServerSetup& setup) {
    setup.commands.add(kCmdSendLetter, sendLetter);
    setup.commands.add(kCmdTyped, [](Context&) {});
}

}  // namespace server::social
