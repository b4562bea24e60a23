// The mercenaries' verb: a prepared role brought to another level without VIP, its mercenaries at the same level and
// only the first of them deployed, for the journeys that need one or two mercenary slots open and room for one
// mercenary in battle.
#include "driver/GameVerbs.h"
#include "driver/Verbs.h"
#include "items/ItemWire.h"
#include "server/core/Database.h"
#include "server/core/StandInServer.h"
#include "server/items/RoleStore.h"
#include "server/shell/Accounts.h"
#include "shell/Login.h"
#include "shell/SeverList.h"

#include <fmt/format.h>

namespace drive {

namespace {

constexpr int kHighestLevel = 200;

// Runs as one transaction callback. A return inside the lambda leaves only the lambda, so a
// failure travels out through the captured error string, and an empty string means that the level
// was set. Only the server's database is written: the verb leaves its Session untouched and runs
// no frame.
std::string setHeroLevel(server::StandInServer* server, int level) {
    if (!server) return "hero-level needs the stand-in server";
    const int serial = SeverList::getInstance()->getCurSer().serverId;
    const _PlatformLogin& platform = login::getInstance()->platformLogin();
    std::string error;
    server->transact([&](server::Database& db) {
        const auto account = server::shell::checkTicket(db, platform.RetailUser, platform.Token);
        if (!account) {
            error = "the platform has signed in no account that the server knows";
            return;
        }
        // The ticket check proves the account, and enterServer turns account and server number
        // into the uid that keys both the role and its mercenaries.
        const std::int64_t uid = server::shell::enterServer(db, *account, serial, server->clock().now());
        auto role = server::items::loadRole(db, uid);
        if (!role) {
            error = "the account has no role on this server yet (role fresh|veteran first)";
            return;
        }
        role->level = level;
        role->exp = 0;
        role->vip = 0;
        server::items::saveRole(db, *role);
        // The comparison in SQL gives 1 or 0, so the one UPDATE deploys the row whose general is
        // kMercenaryFirst and withdraws the uid's other rows.
        db.prepare("UPDATE mercenaries SET level = ?, deployed = (general = ?) WHERE uid = ?")
            .bind(1, level)
            .bind(2, items::kMercenaryFirst)
            .bind(3, uid)
            .run();
    });
    return error;
}

}  // namespace

void addMercenaryVerbs(Verbs& verbs, server::StandInServer* server) {
    verbs.add("hero-level", {"hero-level N",
                             [](const Step& s) -> std::string {
                                 if (s.args.size() != 1) return "hero-level takes 1 word after it";
                                 const std::string& word = s.args[0];
                                 // The tests run from left to right, so std::stoi sees only one to
                                 // three digits and cannot throw. "0" and "201" are refused, "007"
                                 // passes as 7.
                                 if (word.empty() || word.size() > 3 ||
                                     word.find_first_not_of("0123456789") != std::string::npos || std::stoi(word) < 1 ||
                                     std::stoi(word) > kHighestLevel)
                                     return fmt::format("{} is not a level from 1 to {}", word, kHighestLevel);
                                 return {};
                             },
                             [server](Session&, const Step& s) { return setHeroLevel(server, std::stoi(s.args[0])); }});
}

}  // namespace drive
