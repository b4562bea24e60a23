#pragma once
// The letters of each player (its role on one server): system mail and mail from other players, listed by 9302 and
// deleted by 9303. Every letter has a key of its own, and no two letters of one role share the key's hash (which the
// client names them by).
#include "server/core/Commands.h"

#include <cstdint>
#include <string_view>

namespace server {
class Database;
}

namespace server::shell {

inline constexpr int kMailFromPlayer = 2;
inline constexpr int kSystemMail = 3;

struct Letter {
    int type = kSystemMail;
    std::int32_t senderId = 0;  // a role id; 0 for the game itself
    std::string_view senderName;
    std::string_view text;  // rich text
    std::string_view info;  // the line under the sender on the mail row
};

// Posts a letter to the player; its key is made here.
void post(Database& db, std::int64_t uid, const Letter& letter);
// The letter that every new role finds.
void postWelcome(Database& db, std::int64_t uid);

void registerMail(ServerSetup& setup);

}  // namespace server::shell
