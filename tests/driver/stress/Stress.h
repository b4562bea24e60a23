#pragma once
// Two ways of trying to break the game as a whole, against the real library, package and stand-in server: every
// command's reply damaged in every way the server's fault switches know, and a monkey of random fingers and keys
// against a server that delays and reorders its replies. Both are seeded; each returns an empty text when the game
// came through playable, else what went wrong.
#include <chrono>
#include <cstdint>
#include <string>

namespace drive {

class Session;
struct GameLink;

struct DamageOptions {
    std::uint64_t seed = 1;  // the garbling
};
// For each screen that sends or hears a command: the screen's own requests damaged as it opens, then each of its
// commands sent again with the screen open and with it closed, once for every kind of damage; then the commands
// that only the managers hear, and the login. The game must still reach the hub, open the bag and fight.
std::string walkDamagedReplies(Session& session, GameLink& link, const DamageOptions& options);

struct MonkeyOptions {
    std::uint64_t seed = 1;
    long steps = 2000;
    long checkEvery = 500;   // steps between two checks that the game is still playable
    unsigned drawEvery = 8;  // one frame in so many is drawn
};
std::string runMonkey(Session& session, GameLink& link, const MonkeyOptions& options);

// What both have in common.
namespace stress {
// One frame, drawn or only updated.
void frame(Session& session, bool drawn);
// Frames until the replies under way have been handed out and no login is being repeated, at most `seconds`;
// only the last is drawn, if any.
bool settle(Session& session, float seconds = 10, bool drawLast = true);
// Back in the world with no screen but the always-on ones: closing dialogs, entering the game again if needed.
std::string backToHub(Session& session);
// The hub, then the bag by a real tap on the bottom menu, and the idle fight answered within a minute.
std::string stillPlayable(Session& session, GameLink& link);
// A heartbeat for the watchdog: the main program aborts, naming the seed, when none comes for a long time.
void beat(std::string where);
struct Beat {
    std::chrono::steady_clock::time_point at;
    std::string where;
};
Beat lastBeat();
}  // namespace stress

}  // namespace drive
