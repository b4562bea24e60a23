// Damaged replies: the screens are found by tag, and what each sends and hears by looking at the requests that its
// opening sends and at the reply handlers it registers. Every command is then answered refused, failed, emptied,
// cut short and garbled, with its screen open and closed. The login, role creation and the platform's account
// service have walks of their own.
#include "driver/GameVerbs.h"
#include "driver/Session.h"
#include "driver/stress/Stress.h"

#include "engine/app/Director.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetWriter.h"
#include "server/core/Database.h"
#include "server/core/StandInServer.h"
#include "server/items/RoleStore.h"
#include "server/shell/Accounts.h"
#include "shell/ClientUpdata.h"
#include "shell/Login.h"
#include "shell/NewRole.h"
#include "shell/jniManager.h"
#include "ui/UiMger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace drive {
namespace {

using Kind = server::Fault::Kind;
using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr float kSpinnerWait = 15;
constexpr int kSceneTries = 10;  // settles of two seconds for a scene to open
constexpr int kFailedResult = 9;
constexpr const char* kFailedText = "The server cannot do that now.";
// The account service's command reaches the desktop's platform side, not the game; role creation needs a server
// where the account has no role; the login goes the road into the world.
constexpr int kAccountService = 90, kLogin = 1004, kCreateRole = 1005;
// The zone's second server, where the prepared role does not live, and the hero and name created there.
constexpr std::size_t kServerWithoutRole = 1;
constexpr int kNewHero = 3;
constexpr const char* kNewName = "Brenna";
constexpr const char *kPassword = "secret1", *kWrongPassword = "secret2";
// The screens that live in the login scene, and those that the world keeps open all the time.
const std::set<int> kNotInTheWorld = {kTagLoginUi, kTagCreateUi, kTagServerListUi, kTagAccountUi};
const std::set<int> kAlwaysOpen = {kTagMainUi, kTagRoleUi, kTagFightingUi, kTagSystemUi};

struct Damage {
    Kind kind;
    const char* name;
};
constexpr Damage kDamages[] = {{Kind::Refuse, "refused"},
                               {Kind::Result, "failed"},
                               {Kind::Empty, "emptied"},
                               {Kind::Cut, "cut short"},
                               {Kind::Garble, "garbled"},
                               {Kind::CutBody, "cut short behind a sound header"},
                               {Kind::GarbleBody, "garbled behind a sound header"}};

// What one screen sends as it opens and hears while it is open.
struct Group {
    int tag = 0;
    std::set<int> sends, hears;
    std::set<int> all() const {
        std::set<int> both = sends;
        both.insert(hears.begin(), hears.end());
        return both;
    }
};

class Walk {
public:
    Walk(Session& session, GameLink& link, const DamageOptions& options)
        : session_(session), link_(link), server_(*link.server), options_(options) {}

    std::string run() {
        if (std::string error = stress::backToHub(session_); !error.empty()) return "at the start: " + error;
        const std::vector<Group> groups = discover();
        std::set<int> covered;
        for (const Group& group : groups) {
            if (std::string error = damage(group); !error.empty())
                return fmt::format("screen {}: {}", group.tag, error);
            for (int command : group.all()) covered.insert(command);
        }
        // What only the managers hear, and whatever else the server answers: with no screen but the hub's.
        std::set<int> rest;
        for (const auto& [command, count] : NetClient::getInstance()->handlerCounts()) rest.insert(command);
        for (int command : covered) rest.insert(command);
        std::string unanswered;
        for (int command : rest)
            if (!server_.commands().find(command)) unanswered += fmt::format(" {}", command);
        if (!unanswered.empty()) std::printf("heard by the game, unknown to the server:%s\n", unanswered.c_str());
        for (int command : server_.commands().ids()) rest.insert(command);
        for (int command : {kAccountService, kLogin, kCreateRole}) rest.erase(command);
        for (int command : covered) rest.erase(command);
        for (int command : rest) {
            if (std::string error = damageClosed(command); !error.empty())
                return fmt::format("command {} with no screen: {}", command, error);
        }
        if (std::string error = damageLogin(); !error.empty()) return "the login: " + error;
        if (std::string error = damageCreation(); !error.empty()) return "role creation: " + error;
        if (std::string error = damageAccountService(); !error.empty()) return "the account service: " + error;
        if (std::string error = stress::stillPlayable(session_, link_); !error.empty()) return "at the end: " + error;
        std::printf(
            "damaged replies: %zu screens, %zu commands, %d replies damaged (%d requests not sent), %u frames\n",
            groups.size(), covered.size() + rest.size(), trials_, unsent_, engine::Director::instance().frameCount());
        return {};
    }

private:
    std::uint64_t lastSerial() const {
        const auto logged = server_.requestsAfter(0);
        return logged.empty() ? 0 : logged.back().serial;
    }

    // The requests since `serial`, their fields kept as the latest real form of each command.
    std::set<int> sentSince(std::uint64_t serial) {
        std::set<int> commands;
        for (const auto& request : server_.requestsAfter(serial)) {
            commands.insert(request.command);
            Fields& fields = known_[request.command];
            fields.clear();
            for (const auto& field : request.fields)
                if (field.first != "ActionID") fields.push_back(field);
        }
        return commands;
    }

    std::vector<Group> discover() {
        UiMger& screens = UiMger::getInstance();
        const std::map<int, std::size_t> baseline = NetClient::getInstance()->handlerCounts();
        std::vector<Group> groups;
        for (int tag : screens.registeredTags()) {
            if (kNotInTheWorld.count(tag) || kAlwaysOpen.count(tag)) continue;
            stress::beat(fmt::format("opening screen {}", tag));
            const std::uint64_t before = lastSerial();
            screens.openui(tag);
            stress::settle(session_);
            Group group;
            group.tag = tag;
            group.sends = sentSince(before);
            for (const auto& [command, count] : NetClient::getInstance()->handlerCounts()) {
                const auto was = baseline.find(command);
                if (was == baseline.end() || was->second < count) group.hears.insert(command);
            }
            if (stress::backToHub(session_).empty() && !group.all().empty()) groups.push_back(std::move(group));
        }
        return groups;
    }

    void arm(int command, const Damage& damage) {
        server::Fault fault;
        fault.kind = damage.kind;
        fault.command = command;
        fault.result = kFailedResult;
        fault.text = kFailedText;
        fault.seed = options_.seed * 1000003 + static_cast<std::uint64_t>(command) * 131 + ++trials_;
        server_.faults().add(fault);
    }

    // The command's latest real request again, or a bare one when none has been seen.
    void send(int command) {
        CNetWriter::resetDataNoRefCount();
        if (const auto found = known_.find(command); found != known_.end())
            for (const auto& [name, value] : found->second) CNetWriter::writeString(name.c_str(), value.c_str());
        HttpUrl::getInstance()->sendMesg(command, kSpinnerWait);
    }

    void sendDamaged(int command, const Damage& damage) {
        stress::beat(fmt::format("command {} {}", command, damage.name));
        arm(command, damage);
        send(command);
        stress::settle(session_);
        countUnsent();
    }

    void countUnsent() {
        if (server_.faults().pending() > 0) ++unsent_;
        server_.faults().clear();
    }

    std::string damage(const Group& group) {
        UiMger& screens = UiMger::getInstance();
        // The screen's own requests, damaged as it opens.
        for (const Damage& kind : kDamages) {
            stress::beat(fmt::format("screen {} opening, its replies {}", group.tag, kind.name));
            for (int command : group.sends) arm(command, kind);
            screens.openui(group.tag);
            stress::settle(session_);
            server_.faults().clear();
            if (std::string error = stress::backToHub(session_); !error.empty()) return error;
        }
        // Each command again, the screen open.
        for (int command : group.all()) {
            for (const Damage& kind : kDamages) {
                if (!screens.isopenui(group.tag)) {
                    screens.openui(group.tag);
                    stress::settle(session_);
                }
                sendDamaged(command, kind);
                if (clientUpdata::getInstance()->getCurScene() != kSceneWorld) {
                    if (std::string error = stress::backToHub(session_); !error.empty())
                        return fmt::format("command {} {}: {}", command, kind.name, error);
                }
            }
        }
        if (std::string error = stress::backToHub(session_); !error.empty()) return error;
        // And closed.
        for (int command : group.all()) {
            if (std::string error = damageClosed(command); !error.empty())
                return fmt::format("command {}: {}", command, error);
        }
        return {};
    }

    std::string damageClosed(int command) {
        for (const Damage& kind : kDamages) {
            sendDamaged(command, kind);
            if (!awayFromHub()) continue;
            if (std::string error = stress::backToHub(session_); !error.empty())
                return fmt::format("{}: {}", kind.name, error);
        }
        return {};
    }

    static bool awayFromHub() {
        const UiMger& screens = UiMger::getInstance();
        if (clientUpdata::getInstance()->getCurScene() != kSceneWorld || !screens.isopenui(kTagRoleUi)) return true;
        for (int tag : screens.openTags())
            if (!kAlwaysOpen.count(tag)) return true;
        return false;
    }

    // The road into the world: its login, then everything else that it asks for, damaged.
    std::string damageLogin() {
        if (std::string error = gotoLogin(session_); !error.empty()) return error;
        const std::uint64_t before = lastSerial();
        if (std::string error = enterWorldAgain(session_); !error.empty()) return error;
        std::set<int> road = sentSince(before);
        road.erase(kLogin);
        for (int pass = 0; pass < 2; ++pass) {
            for (const Damage& kind : kDamages) {
                stress::beat(fmt::format("the login road, {} {}", pass == 0 ? "its login" : "what follows", kind.name));
                if (std::string error = gotoLogin(session_); !error.empty()) return error;
                if (pass == 0) arm(kLogin, kind);
                if (pass == 1)
                    for (int command : road) arm(command, kind);
                enterWorldAgain(session_);  // may well fail: the next try has no damage
                server_.faults().clear();
                if (std::string error = stress::backToHub(session_); !error.empty())
                    return fmt::format("{}: {}", kind.name, error);
            }
        }
        return {};
    }

    // Role creation on the server where the account has no role: its request damaged, then what follows it (the
    // new role's summary, the world's first requests). The role that a try made is removed before the next.
    std::string damageCreation() {
        const std::uint64_t before = lastSerial();
        if (std::string error = toRoleCreation(); !error.empty()) return error;
        NewRole::getInstance()->sendCreate(kNewHero, kNewName);
        if (!settleIn(kSceneWorld)) return "an undamaged creation does not reach the world";
        std::set<int> road = sentSince(before);
        for (int command : {kLogin, kCreateRole}) road.erase(command);
        for (int pass = 0; pass < 2; ++pass) {
            for (const Damage& kind : kDamages) {
                stress::beat(
                    fmt::format("role creation, {} {}", pass == 0 ? "its request" : "what follows", kind.name));
                if (std::string error = toRoleCreation(); !error.empty())
                    return fmt::format("{}: {}", kind.name, error);
                if (pass == 0) arm(kCreateRole, kind);
                if (pass == 1)
                    for (int command : road) arm(command, kind);
                NewRole::getInstance()->sendCreate(kNewHero, kNewName);
                stress::settle(session_);
                countUnsent();
                if (std::string error = stress::backToHub(session_); !error.empty())
                    return fmt::format("{}: {}", kind.name, error);
            }
        }
        // Back to the prepared role's server.
        if (std::string error = gotoLogin(session_); !error.empty()) return error;
        return stress::backToHub(session_);
    }

    // From wherever the game is: the login, the account's role on the second server removed, and enter game there.
    std::string toRoleCreation() {
        if (std::string error = gotoLogin(session_); !error.empty()) return error;
        const _PlatformLogin& platform = login::getInstance()->platformLogin();
        bool known = false;
        server_.transact([&](server::Database& db) {
            const auto account = server::shell::checkTicket(db, platform.RetailUser, platform.Token);
            if (!account) return;
            known = true;
            const int serial = server::shell::kGameServers[kServerWithoutRole].serial;
            server::items::deleteRole(db, server::shell::enterServer(db, *account, serial, server_.clock().now()));
        });
        if (!known) return "the signed-in account is not known to the server";
        if (std::string error = pressEnterGame(session_, kServerWithoutRole); !error.empty()) return error;
        if (!settleIn(kSceneNewRole)) return "role creation does not open";
        return {};
    }

    bool settleIn(eSceneType wanted) {
        for (int i = 0; i < kSceneTries && clientUpdata::getInstance()->getCurScene() != wanted; ++i)
            stress::settle(session_, 2, false);
        return clientUpdata::getInstance()->getCurScene() == wanted;
    }

    // The platform's account service, from the login scene with the account window open and closed: a registration
    // of a new name and a login with a wrong password, which the server refuses, so the device account stays
    // signed in.
    std::string damageAccountService() {
        for (bool open : {true, false}) {
            for (const Damage& kind : kDamages) {
                stress::beat(
                    fmt::format("the account service, its window {}, {}", open ? "open" : "closed", kind.name));
                if (clientUpdata::getInstance()->getCurScene() != kSceneLogin) {
                    if (std::string error = gotoLogin(session_); !error.empty()) return error;
                    stress::settle(session_);
                }
                UiMger& screens = UiMger::getInstance();
                if (open && !screens.isopenui(kTagAccountUi)) screens.openui(kTagAccountUi);
                if (!open) screens.closeui(kTagAccountUi);
                const std::string user = fmt::format("Stress{}", ++accounts_);
                arm(kAccountService, kind);
                jniManager::gameReg(user, kPassword, kPassword);
                stress::settle(session_);
                arm(kAccountService, kind);
                jniManager::gameLogin(user, kWrongPassword);
                stress::settle(session_);
                countUnsent();
            }
        }
        UiMger::getInstance().closeui(kTagAccountUi);
        return stress::backToHub(session_);
    }

    Session& session_;
    GameLink& link_;
    server::StandInServer& server_;
    DamageOptions options_;
    std::map<int, Fields> known_;
    int trials_ = 0;
    int unsent_ = 0;  // damage armed for a request that never reached the server
    int accounts_ = 0;
};

}  // namespace

std::string walkDamagedReplies(Session& session, GameLink& link, const DamageOptions& options) {
    if (!link.server) return "the walk needs the stand-in server";
    return Walk(session, link, options).run();
}

}  // namespace drive
