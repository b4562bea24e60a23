/*
 * Brings the game back to a known state between stress trials and proves that it still plays.
 * Waiting rests on settle, which steps frames until the network is quiet; backToHub uses it to get
 * from the login, role creation or an open screen to the hub, and stillPlayable starts from there,
 * taps through the bag and waits for a battle request. Failures come back as text, empty meaning
 * success. The latest beat is shared state behind a mutex.
 */
#include "driver/GameVerbs.h"
#include "driver/Session.h"
#include "driver/stress/Stress.h"

#include "engine/app/Director.h"
#include "net/NetClient.h"
#include "net/Transport.h"
#include "server/core/StandInServer.h"
#include "shell/ClientUpdata.h"
#include "shell/Login.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"

#include <fmt/format.h>

#include <mutex>
#include <set>
#include <utility>

namespace drive::stress {
namespace {

constexpr int kQuietFrames = 2;
constexpr int kDrawnFrame = 10;       // one frame in so many is drawn while the fight goes on
constexpr float kFightSeconds = 120;  // a battle replays for a while before the next is asked for
constexpr int kBattle = 4004;
constexpr int kBoxesAnswered = 5;
// Tags that backToHub leaves open when it closes the rest.
const std::set<int> kAlwaysOpen = {kTagMainUi, kTagRoleUi, kTagFightingUi, kTagSystemUi};

bool quiet() {
    return CDataRequest::Instance()->transfersInFlight() == 0 && NetClient::getInstance()->queued() == 0 &&
           !login::getInstance()->getIsReLogin();
}

eSceneType scene() { return clientUpdata::getInstance()->getCurScene(); }

bool messageBoxShows() {
    const engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!scene) return false;
    for (const auto& child : scene->children())
        if (dynamic_cast<const MsgBoxUi*>(child.get()) && child->isVisible()) return true;
    return false;
}

// Empty on success. The two-second settle may time out unnoticed, so callers check the screen they
// expect.
std::string tapText(Session& session, const char* text) {
    const auto found = session.findText(text);
    if (!found) return fmt::format("\"{}\" is not on the screen", text);
    session.tap(found->rect.center());
    settle(session, 2);
    return {};
}

// Guards latest, so that the time and the text are read as a matching pair from any thread.
std::mutex beatMutex;
Beat latest{std::chrono::steady_clock::now(), "starting"};

}  // namespace

void beat(std::string where) {
    std::lock_guard guard(beatMutex);
    latest = {std::chrono::steady_clock::now(), std::move(where)};
}

Beat lastBeat() {
    std::lock_guard guard(beatMutex);
    return latest;
}

// One frame, drawn or not.
void frame(Session& session, bool drawn) {
    engine::Director& director = engine::Director::instance();
    const bool animating = director.isAnimating();
    // Animation is paused for this one frame only; a director that was already stopped stays
    // stopped.
    if (animating && !drawn) director.stopAnimation();
    session.frames(1);
    if (animating && !drawn) director.startAnimation();
}

bool settle(Session& session, float seconds, bool drawLast) {
    // What a reply built is drawn at least once: in the last frame.
    int calm = 0;
    bool settled = false;
    for (int i = 0; i < int(seconds / Session::kFrameSeconds) && !settled; ++i) {
        frame(session, false);
        // A busy frame sets the count back to zero: quiet, busy, quiet, quiet settles on the
        // fourth frame.
        calm = quiet() ? calm + 1 : 0;
        settled = calm >= kQuietFrames;
    }
    // Runs after a timeout too, so even zero seconds steps one frame.
    frame(session, drawLast);
    return settled;
}

std::string backToHub(Session& session) {
    settle(session, 10, false);
    if (scene() == kSceneNewRole) {  // another server, without a role there yet: back to the one with the role
        // The result is dropped because the scene checks below catch a failed return.
        gotoLogin(session);
        settle(session);
    }
    if (scene() == kSceneLogin) {
        beat("entering the world again");
        if (std::string error = enterWorldAgain(session); !error.empty()) return error;
    }
    if (scene() != kSceneWorld) return fmt::format("the game is in scene {}, not in the world", int(scene()));
    UiMger& screens = UiMger::getInstance();
    const std::set<int> open = screens.openTags();  // a copy: closing changes it
    for (int tag : open)
        if (!kAlwaysOpen.count(tag)) screens.closeui(tag);
    if (!screens.isopenui(kTagRoleUi)) screens.OpenUiToMianUi(kTagRoleUi);
    settle(session, 2, false);
    if (!screens.isopenui(kTagRoleUi)) return "the hub does not open";
    return {};
}

std::string stillPlayable(Session& session, GameLink& link) {
    beat("checking that the game is still playable");
    // Leftover faults would damage the replies that this check relies on.
    link.server->faults().clear();
    if (std::string error = backToHub(session); !error.empty()) return error;
    UiMger& screens = UiMger::getInstance();
    // A box that a closed screen asked was left on show: the player answers it.
    for (int box = 0; box < kBoxesAnswered && messageBoxShows(); ++box)
        if (!tapText(session, "Cancel").empty()) tapText(session, "OK");
    if (std::string error = tapText(session, "Bag"); !error.empty()) return error;
    if (!screens.isopenui(kTagBackpackUi)) return "a tap on \"Bag\" does not open the bag";
    if (std::string error = tapText(session, "Home"); !error.empty()) return error;
    if (!screens.isopenui(kTagRoleUi)) return "a tap on \"Home\" does not go back to the hub";
    const auto logged = link.server->requestsAfter(0);
    // Only requests newer than this serial count, so a battle logged earlier cannot pass the
    // check. An empty log gives 0.
    const std::uint64_t since = logged.empty() ? 0 : logged.back().serial;
    for (int i = 0; i < int(kFightSeconds / Session::kFrameSeconds); ++i) {
        // At 1/30 s a frame the wait is about 3600 frames, of which some 360 are drawn.
        frame(session, i % kDrawnFrame == 0);
        for (const auto& request : link.server->requestsAfter(since))
            if (request.command == kBattle && request.result == 0) return {};
    }
    return "the idle fight has stopped: no battle was asked for in two minutes";
}

}  // namespace drive::stress
