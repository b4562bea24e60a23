// The guild's verbs: the hero's level and purse on the stand-in server, so that a journey can stand at the guild's
// level gates; the game then reads its role summary again, as it does after every guild change.
#include "driver/GameVerbs.h"
#include "driver/Session.h"
#include "driver/Verbs.h"
#include "items/ItemWire.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "server/core/StandInServer.h"
#include "server/items/RoleStore.h"
#include "server/shell/Accounts.h"
#include "shell/Login.h"
#include "shell/SeverList.h"

#include <fmt/format.h>

#include <map>

namespace drive {

namespace {

constexpr float kWaitSeconds = 15;

// "name=value" words into a map; an error for anything else.
std::string parseSettings(const Step& s, std::map<std::string, int>& out) {
    // Each word is split at its first '=', so "level=30" stores 30 under "level". A name given
    // twice keeps the later value, since the map entry is overwritten.
    for (const std::string& word : s.args) {
        const auto eq = word.find('=');
        if (eq == std::string::npos) return fmt::format("{}: name=value expected", word);
        // std::stoi throws both for text without a number, as in "level=", and for a number too
        // big for int; both become an error text here.
        try {
            out[word.substr(0, eq)] = std::stoi(word.substr(eq + 1));
        } catch (const std::exception&) {
            return fmt::format("{}: a number expected", word);
        }
    }
    // Names are checked only after every word has been parsed, so a malformed word is reported
    // before an unknown name.
    for (const auto& [name, value] : out)
        if (name != "level" && name != "diamonds" && name != "coins" && name != "vip")
            return fmt::format("{}: level, diamonds, coins or vip", name);
    return {};
}

}  // namespace

// The run lambda keeps the raw pointer, so the server must outlive the registered verb. With a
// null server the verb is still registered and reports an error when run.
void addGuildVerbs(Verbs& verbs, server::StandInServer* server) {
    verbs.add("hero",
              {"hero [level=N] [diamonds=N] [coins=N] [vip=N]   (the hero on the server; the game reads it again)",
               [](const Step& s) {
                   std::map<std::string, int> settings;
                   // Refused here because parseSettings has nothing to object to in an empty list.
                   if (s.args.empty()) return std::string("at least one name=value");
                   return parseSettings(s, settings);
               },
               [server](Session& session, const Step& s) -> std::string {
                   if (!server) return "hero needs the stand-in server";
                   std::map<std::string, int> settings;
                   parseSettings(s, settings);
                   const int serial = SeverList::getInstance()->getCurSer().serverId;
                   const _PlatformLogin& platform = login::getInstance()->platformLogin();
                   // The lambda returns nothing, so failures come out through this variable; each
                   // early return also leaves before saveRole.
                   std::string error;
                   server->transact([&](server::Database& db) {
                       const auto account = server::shell::checkTicket(db, platform.RetailUser, platform.Token);
                       if (!account) {
                           error = "no account is signed in";
                           return;
                       }
                       const std::int64_t uid = server::shell::enterServer(db, *account, serial, server->clock().now());
                       auto role = server::items::loadRole(db, uid);
                       if (!role) {
                           error = "the account has no role";
                           return;
                       }
                       // The count test matters: operator[] would insert a 0 for a name that was
                       // not given. "hero level=30" thus leaves diamonds, coins and vip as loaded.
                       if (settings.count("level")) role->level = settings["level"];
                       if (settings.count("diamonds")) role->diamonds = settings["diamonds"];
                       if (settings.count("coins")) role->coins = settings["coins"];
                       if (settings.count("vip")) role->vip = settings["vip"];
                       server::items::saveRole(db, *role);
                   });
                   // The game is asked to read the summary only after the role was saved.
                   if (!error.empty()) return error;
                   CNetWriter::resetDataNoRefCount();
                   HttpUrl::getInstance()->sendMesg(items::kCmdRoleSummary, kWaitSeconds);
                   session.frames(1);
                   return {};
               }});
}

}  // namespace drive
