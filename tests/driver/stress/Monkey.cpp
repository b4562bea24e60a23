// The monkey: seeded random taps (anywhere, or on a text that shows), drags, typing, back keys, minimising and
// returns to login, against a server that holds some replies a little and answers some after later ones.
#include "driver/GameVerbs.h"
#include "driver/Session.h"
#include "driver/stress/Stress.h"

#include "engine/app/Director.h"
#include "server/core/StandInServer.h"
#include "shell/ClientUpdata.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <random>
#include <string>
#include <string_view>

namespace drive {
namespace {

// Plays a seeded row of random steps against the game and tests at intervals that it can still be
// played. A step may plant a server fault, then makes one action that runs frames through the
// session; the hook set on the session decides for each frame whether to wait for replies and
// whether to draw. Actions, faults and the hook draw from one random generator, so the number of
// frames run also shapes later choices. The first error ends the run and comes back as a text with
// the latest actions; an empty text means success.
constexpr std::size_t kActionsKept = 24;  // shown with a failure
constexpr long kProgressEvery = 10000;

// What the fingers type: plain words, markup, other scripts, emoji, a broken byte and something long.
const std::array<std::string_view, 9> kTyped = {
    "Aldric",
    "12345",
    "<font color=\"#ff0000\">x</font>",
    "\xe4\xb8\xad\xe6\x96\x87",
    "\xf0\x9f\x98\x80",
    "\xc3",
    "%s%n%d",
    "&amp;<br/>",
    "Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"};

class Monkey {
public:
    Monkey(Session& session, GameLink& link, const MonkeyOptions& options)
        : session_(session), link_(link), options_(options), random_(options.seed) {}

    std::string run() {
        // The hook holds a pointer to this object, so it must be replaced before the object dies;
        // runMonkey does that once run has returned, whichever way it ended.
        session_.setBeforeFrame([this] { beforeFrame(); });
        const auto started = std::chrono::steady_clock::now();
        for (step_ = 1; step_ <= options_.steps; ++step_) {
            stress::beat(fmt::format("step {}", step_));
            disturbServer();
            act();
            // The chance is rolled only outside the world, so the monkey stays on another scene,
            // such as the login, for about 20 steps on average and plays there too.
            if (clientUpdata::getInstance()->getCurScene() != kSceneWorld && chance(20)) {
                note("back into the world");
                if (std::string error = stress::backToHub(session_); !error.empty()) return failed(error);
            }
            // checkEvery must not be zero. With 2000 steps and 500 between checks, this runs at
            // 500, 1000, 1500 and 2000.
            if (step_ % options_.checkEvery == 0) {
                if (std::string error = check(); !error.empty()) return failed(error);
            }
            if (step_ % kProgressEvery == 0) {
                const auto seconds =
                    std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
                std::printf("monkey seed %llu: %ld steps in %lld s\n", static_cast<unsigned long long>(options_.seed),
                            step_, static_cast<long long>(seconds.count()));
                std::fflush(stdout);
            }
        }
        // Covers the steps after the last multiple of checkEvery: with 2000 steps and 600 between
        // checks, the last 200. The loop has ended by now, so a failure here names the step after
        // the last one.
        if (std::string error = check(); !error.empty()) return failed(error);
        std::printf("monkey seed %llu: %ld steps, still playable\n", static_cast<unsigned long long>(options_.seed),
                    options_.steps);
        return {};
    }

private:
    // Replies come a frame or more late as often as not: the frames do not always wait for them. One frame in
    // drawEvery is drawn, which is where the time of a frame goes.
    void beforeFrame() {
        // The monkey's own stop is undone first, so that isAnimating below tells whether the game
        // itself has drawing on. If the game has switched it off, the monkey leaves it off.
        restoreDrawing();
        if (chance(2)) waitForReplies();
        engine::Director& director = engine::Director::instance();
        // The counter moves only when the game is drawing. With drawEvery at 8, frames 1 to 7 are
        // updated without drawing and frame 8 is drawn; with 1, each is drawn.
        if (director.isAnimating() && ++frames_ % options_.drawEvery != 0) {
            director.stopAnimation();
            drawingOff_ = true;
        }
    }
    void restoreDrawing() {
        if (drawingOff_) engine::Director::instance().startAnimation();
        drawingOff_ = false;
    }

    // oneIn must be above zero; chance(2) is true half of the time.
    bool chance(int oneIn) { return random_() % static_cast<unsigned>(oneIn) == 0; }
    // Both ends can come up: between(0, 2) takes a remainder of 3 and gives 0, 1 or 2. high must
    // not be below low.
    int between(int low, int high) { return low + static_cast<int>(random_() % static_cast<unsigned>(high - low + 1)); }
    // A point of the design area, whose height follows the frame's shape.
    engine::Vec2 anywhere() {
        const engine::Size design = engine::Director::instance().winSize();
        // Braces evaluate from left to right, so x is drawn before y and the same random state
        // gives the same point.
        return {static_cast<float>(between(0, int(design.width))), static_cast<float>(between(0, int(design.height)))};
    }

    // Called before the action it describes, so the last line of a failure names what was under
    // way.
    void note(std::string action) {
        actions_.push_back(fmt::format("{}: {}", step_, std::move(action)));
        if (actions_.size() > kActionsKept) actions_.pop_front();
    }

    // A few replies held up to 20 ms, or held until one asked later has been answered.
    void disturbServer() {
        server::Fault fault;
        // The second chance is rolled only when the first fails: 8 steps in 64 add a delay, 7 in
        // 64 a reorder, and 49 in 64 leave the server alone.
        if (chance(8)) {
            fault.kind = server::Fault::Kind::Delay;
            fault.delay = std::chrono::milliseconds(between(1, 20));
        } else if (chance(8)) {
            fault.kind = server::Fault::Kind::Reorder;
            fault.delay = std::chrono::milliseconds(between(10, 40));
        } else {
            return;
        }
        fault.times = between(1, 3);
        link_.server->faults().add(fault);
    }

    void act() {
        engine::Director& director = engine::Director::instance();
        engine::TextInput& input = director.textInput();
        // Each branch takes the rolls below its bound that the earlier ones left, so their order
        // matters: 40 in 100 tap anywhere, 28 tap a text, 7 drag. Roll 99 is shared with a further
        // chance of one in five, so a return to login comes about once in 500 steps.
        const int roll = between(0, 99);
        if (roll < 40) {
            const engine::Vec2 at = anywhere();
            note(fmt::format("tap {:.0f} {:.0f}", at.x, at.y));
            session_.tap(at);
        } else if (roll < 68) {
            const std::vector<VisibleText> texts = session_.visibleTexts();
            // Leaves without a note and without the frames at the end; the step is simply spent.
            if (texts.empty()) return;
            const VisibleText& text = texts[random_() % texts.size()];
            note(fmt::format("tap \"{}\"", text.text));
            session_.tap(text.rect.center());
        } else if (roll < 75) {
            const engine::Vec2 from = anywhere(), to = anywhere();
            note(fmt::format("drag {:.0f} {:.0f} {:.0f} {:.0f}", from.x, from.y, to.x, to.y));
            session_.drag(from, to);
        } else if (roll < 82) {
            if (!input.attached()) return;
            const std::string_view typed = kTyped[random_() % kTyped.size()];
            // Only the length is noted, so "type 6 bytes" can stand for "Aldric" or for "%s%n%d".
            note(fmt::format("type {} bytes", typed.size()));
            input.typeCharacters(typed);
        } else if (roll < 85) {
            if (!input.attached()) return;
            note("enter");
            input.pressEnter();
        } else if (roll < 87) {
            if (!input.attached()) return;
            note("backspace");
            input.pressBackspace();
        } else if (roll < 93) {
            note("back key");
            director.keyBack();
        } else if (roll < 95) {
            note("minimise and restore");
            // Were the flag left set, the first frame in the background would switch drawing on
            // again through beforeFrame.
            restoreDrawing();  // the game stops drawing itself
            director.enterBackground();
            session_.frames(between(1, 30));
            director.enterForeground();
        } else if (roll < 99) {
            const int frames = between(1, 90);
            note(fmt::format("wait {} frames", frames));
            session_.frames(frames);
        } else if (chance(5)) {
            note("return to login");
            gotoLogin(session_);
            session_.frames(between(1, 60));
            if (chance(2)) director.keyBack();
            // Not a failure yet: the run loop tries again to reach the world while the scene is
            // another one, and an error there does end the run.
            if (std::string error = enterWorldAgain(session_); !error.empty()) note("no way back in: " + error);
        }
        // With 0 frames the next action can follow before the game has updated.
        session_.frames(between(0, 2));
    }

    std::string check() {
        note("check that the game is still playable");
        // The check runs under a hook that never restores drawing, so a stop left by the monkey
        // must be undone here.
        restoreDrawing();
        session_.setBeforeFrame(waitForReplies);
        std::string error = stress::stillPlayable(session_, link_);
        session_.setBeforeFrame([this] { beforeFrame(); });
        return error;
    }

    std::string failed(const std::string& error) {
        std::string text =
            fmt::format("monkey seed {} failed at step {}: {}\n  the last steps:", options_.seed, step_, error);
        for (const std::string& action : actions_) text += "\n    " + action;
        return text;
    }

    Session& session_;
    GameLink& link_;
    MonkeyOptions options_;
    // One generator serves the whole run, so a draw added or removed anywhere changes what a seed
    // does from there on. The standard fixes this engine's output, and the plain remainders keep
    // the choices the same with any standard library.
    std::mt19937_64 random_;
    long step_ = 0;
    unsigned frames_ = 0;
    // True only while drawing is stopped by the monkey, not by the game.
    bool drawingOff_ = false;
    std::deque<std::string> actions_;
};

}  // namespace

std::string runMonkey(Session& session, GameLink& link, const MonkeyOptions& options) {
    if (!link.server) return "the monkey needs the stand-in server";
    Monkey monkey(session, link, options);
    std::string result = monkey.run();
    // Drops the hook that points into the local monkey. Drawing is started as well, since a run
    // that fails between checks can end on an undrawn frame.
    session.setBeforeFrame(waitForReplies);
    engine::Director::instance().startAnimation();
    return result;
}

}  // namespace drive
