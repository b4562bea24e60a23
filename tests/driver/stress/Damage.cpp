// Damaged replies: the screens are found by tag, and what each sends and hears by looking at the requests that its
// opening sends and at the reply handlers it registers. Every command is then answered refused, failed, emptied,
// cut short and garbled, with its screen open and closed.
#include "driver/GameVerbs.h"
#include "driver/Session.h"
#include "driver/stress/Stress.h"

#include "engine/app/Director.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetWriter.h"
#include "server/core/StandInServer.h"
#include "shell/ClientUpdata.h"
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
constexpr int kFailedResult = 9;
constexpr const char* kFailedText = "The server cannot do that now.";
// The account service's command reaches the desktop's platform side, not the game; role creation needs a new
// account; the login has a walk of its own.
constexpr int kAccountService = 90, kLogin = 1004, kCreateRole = 1005;
// The screens that live in the login scene, and those that the world keeps open all the time.
const std::set<int> kNotInTheWorld = {kTagLoginUi, kTagCreateUi, kTagServerListUi, 98};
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

    Session& session_;
    GameLink& link_;
    server::StandInServer& server_;
    DamageOptions options_;
    std::map<int, Fields> known_;
    int trials_ = 0;
    int unsent_ = 0;  // damage armed for a request that never reached the server
};

}  // namespace

std::string walkDamagedReplies(Session& session, GameLink& link, const DamageOptions& options) {
    if (!link.server) return "the walk needs the stand-in server";
    return Walk(session, link, options).run();
}

}  // namespace drive
