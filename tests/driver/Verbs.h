#pragma once
// The verbs that a journey may use. Each checks its words before anything runs, so that a typo fails at once and
// names its line, and then runs against the session. The game adds or replaces verbs (start with a prepared role,
// open a screen by its tag, expect a request) through the same table.
#include "driver/Script.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace server {
class StandInServer;
}
namespace desktop {
class Platform;
}

namespace drive {

class Session;

struct Verb {
    std::string usage;  // for instance: tap "Text" | tap X Y
    // An empty text when the step's words fit the verb, else what is wrong.
    std::function<std::string(const Step&)> check;
    // An empty text when the step succeeded, else why it failed.
    std::function<std::string(Session&, const Step&)> run;
};

class Verbs {
public:
    void add(std::string name, Verb verb);  // replaces a verb of that name
    const Verb* find(std::string_view name) const;
    // The first step that no verb takes, or whose words do not fit, as "line N: ...".
    std::string check(const std::vector<Step>& steps) const;
    std::string usage() const;

private:
    std::map<std::string, Verb, std::less<>> verbs_;
};

// tap, drag, type, key, wait, expect, expect-warning, shot, dump, and start (without a role).
void addScreenVerbs(Verbs& verbs);
// The verbs that need the game and the stand-in server (null: the verbs say that they need it): start
// [fresh|veteran], role, expect-state, open TAG, close TAG, expect-fit, expect-shown, expect-hidden, expect-request,
// expect-no-request, goto-login, server-wait.
void addGameVerbs(Verbs& verbs, server::StandInServer* server = nullptr);
// Before each frame the session waits (a few seconds at most) for the requests and the platform's jobs that are under
// way, so that replies which are due arrive; dump lists the server's requests.
void connectServer(Session& session, server::StandInServer* server);

// The foundation's verbs, which addGameVerbs adds: the stand-in server's switches (server stop | hold | release),
// the wait spinner (expect-spinner), a file of the writable folder (expect-file),
// the resource pack (pack, patch-pack) and a pixel's colour (expect-colour).
void addFoundationVerbs(Verbs& verbs, server::StandInServer* server);

// The items' verbs, which addGameVerbs adds: the upgrade screen for a worn piece of the hero (upgrade
// strengthen|refine SLOT, as the equipment tip fills it), the equipment page's peak button (peak) and the role card
// of a player who asked for the hero's friendship (look-up N), as their openers on other screens do.
void addItemVerbs(Verbs& verbs);

// The guild's verbs, which addGameVerbs adds: the hero's level, diamonds, coins and VIP level on the stand-in server
// (hero level=N ...), which the game then reads again.
// The mercenaries' verb, which addGameVerbs adds: the prepared role of the signed-in account at another level
// without VIP, its mercenaries likewise and only the first deployed (hero-level N), between `role` and entering the
// game.
void addMercenaryVerbs(Verbs& verbs, server::StandInServer* server);

// The payment verbs of the desktop's platform side (null: the verbs say that they need it): payment confirm|cancel
// for the stand-in payment service's next answers (it confirms until told otherwise), expect-purchase "Text" for a
// spend report that the game gave it.
void addPaymentVerbs(Verbs& verbs, desktop::Platform* platform);

// Plays the steps in order. On the first failure (a step, or a warning that the script did not expect) it prints
// the line and why, saves a picture of the screen, and returns false. With keepGoing, a failed check (a verb
// "expect...") is reported the same way and the steps go on, so that one run lists every fault; it still returns
// false.
bool play(Session& session, const Verbs& verbs, const std::vector<Step>& steps, std::string_view scriptName,
          bool keepGoing = false);

}  // namespace drive
