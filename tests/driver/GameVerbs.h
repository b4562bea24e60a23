#pragma once
// The work of the verbs that reach into the game and the stand-in server. Each returns an empty text when the step
// succeeded, else why it failed.
#include "driver/Script.h"

#include "engine/base/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace server {
class StandInServer;
}

namespace drive {

class Session;

// A role to prepare on the server: the account that the platform signed in, the chosen server, the preset and name.
struct RoleOrder {
    std::string user;
    std::string token;
    int serial = 0;
    std::string preset;  // fresh or veteran
    std::string name;
};

// Prepares the ordered role on that server; empty, or why not.
std::string prepareRoleOn(server::StandInServer& host, const RoleOrder& order);

// What expect-request has matched of the server's log. The expect-request steps of one frame look at the same
// requests, in any order, since requests sent together may be answered in any order; a later frame looks only at
// what came after the last request matched.
struct GameLink {
    server::StandInServer* server = nullptr;
    // Set where the server runs in a process of its own: it prepares the role there in place of `server`.
    std::function<std::string(const RoleOrder&)> prepareElsewhere;
    std::uint64_t floor = 0;    // the log up to here is behind the journey
    std::uint64_t matched = 0;  // the newest request matched
    std::set<std::uint64_t> used;
    unsigned frame = 0;  // the frame of the last match
};

// Launches the game and goes the login road with the signed-in platform account: the first zone, its first server,
// a prepared role on it, enter game, until the world is up.
std::string startWithRole(Session& session, GameLink& link, const std::string& preset, bool keepGreeting);
// From the login scene, with the account still signed in and its role on the server: the first zone and server
// again, enter game, until the world is up.
std::string enterWorldAgain(Session& session);
// From the login scene, with the account signed in: the first zone and its server at `index` of the list, then
// enter game. Where the account has no role on that server, the road goes on to role creation.
std::string pressEnterGame(Session& session, std::size_t index);
// The prepared role's name, unless a journey names another.
inline constexpr const char* kRoleName = "Aldric";

// Prepares the role of the signed-in account on the chosen server, as `start` does.
std::string prepareRole(GameLink& link, const std::string& preset, const std::string& name);
// Changes the hero on the server (level=N, dungeon=N for the dungeon progress) and has the game read its role data.
std::string setHero(Session& session, GameLink& link, const Step& step);
std::string openScreen(Session& session, const Step& step);
std::string closeScreen(Session& session, const Step& step);
// No text on show is cut by the window and, with a screen's tag, that screen shows something, none of its buttons
// is cut by the window, and none of its texts and buttons lies under the status bar or the bottom menu, or over one
// that the screen does not dim as a dialog does. Texts of that screen that cover each other are printed as notes for
// whoever looks at the pictures.
std::string expectFit(Session& session, const Step& step);
// A point of the 480 x 850 layout of the scene files, as the design shows it: by default on a window centred in the
// visible design; with `edge` "top" or "bottom" on a node held to that edge, "between" on one that keeps its share
// of the way between them, "layer" on a node that moves with the layer of the topmost screen that the manager
// placed. The same point on the design's own shape.
engine::Vec2 fromLayout(engine::Vec2 point, std::string_view edge);
// The node at the path of child tags under the screen's layer is on show (or, for `shown` false, is not).
std::string expectShown(const Step& step, bool shown);
// The sprite at the end of a path of child tags shows the named frame.
std::string expectFrame(const Step& step);
// The centre of the first sprite under a screen's layer that shows the frame, on show and not clipped away, in
// design points; none when there is no such sprite.
std::optional<engine::Vec2> framePictureAt(int screen, const std::string& frame);
std::string expectRequest(GameLink& link, const Step& step);
std::string expectNoRequest(GameLink& link, const Step& step);
std::string gotoLogin(Session& session);
// Moves the server's clock on: sessions that stay idle two hours end.
std::string serverWait(GameLink& link, const Step& step);
// Moves the server's clock to HH:MM of its current day (a later login shows it).
std::string serverTime(GameLink& link, const Step& step);
// Sets the server's clock to a date and time ("YYYY-MM-DD HH:MM:SS"); it runs on from there.
std::string serverDate(GameLink& link, const Step& step);
// Before the game starts: every command of the server draws its random numbers from a stream of its own, seeded by
// the command and by how many of it came before, so that replies sent together draw the same whatever order they
// arrive in (as at another frame, which draws at another pace).
std::string steadyDraws(Session& session, GameLink& link);
std::string goAway(Session& session, GameLink& link, const Step& step);

// Waits, a few seconds at most, for requests and platform jobs under way.
void waitForReplies();

}  // namespace drive
