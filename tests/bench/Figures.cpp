/*
 * Starts a Game for each measurement, drives it through scenes, screens or hours of frames, and
 * returns the results as named numbers; a game that does not start gives an empty map. Frame and
 * opening times are medians gathered in Samples, memory is the process's peak, and growth compares
 * the heap at the end of the first and last hours. The measurements act on the shared Director and
 * UiMger, so a back end or screen left in place carries over to the next step of the same run.
 */
#include "bench/Figures.h"

#include "bench/Allocations.h"
#include "bench/Game.h"
#include "bench/Stats.h"
#include "engine/app/Director.h"
#include "engine/render/Texture.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/StandInServer.h"
#include "server/items/RoleStore.h"
#include "server/social/Townsfolk.h"
#include "shell/SeverList.h"
#include "ui/UiMger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace bench {
namespace {

constexpr int kMeasuredFrames = 300;  // ten seconds of play
constexpr int kOpenings = 5;
constexpr int kHighestTag = 128;
constexpr int kWorldChat = 2;
constexpr int kChatLines = 50;
// Screens that are no screen of their own to open: the status bar and the bottom menu are always on, and the login
// backdrop, role creation and server list belong to the scenes before the world.
const std::set<int> kNotOpened = {0, 8, 9, 10, 47};

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

// The median frame of what is on the screen now, with the given back end after a second to settle on it.
double medianFrame(Game& game, engine::Backend& backend) {
    engine::Director::instance().setBackend(&backend);
    game.advance(1);
    Samples samples;
    for (int i = 0; i < kMeasuredFrames; ++i) samples.add(game.timedFrame());
    return samples.median();
}

// The world channel full of lines of the made-up players, with names, emoticons and long lines as players write.
void fillWorldChat(Game& game) {
    const int serial = SeverList::getInstance()->getCurSer().serverId;
    const std::int64_t now = game.server().clock().now();
    game.server().transact([&](server::Database& db) {
        const std::vector<std::int64_t> folk = server::social::townsfolk(db, serial);
        for (int i = 0; i < kChatLines && !folk.empty(); ++i) {
            const auto role = server::items::loadRole(db, folk[std::size_t(i) % folk.size()]);
            if (!role) continue;
            // Every third line is the short one with an emoticon: i = 3 gives map 13 and [4]. The
            // others are long.
            const std::string body =
                i % 3 == 0 ? fmt::format("Anyone for the boss of map {}? [{}]", 10 + i, 1 + i % 8)
                           : fmt::format(
                                 "Line {} of the evening: selling gems, buying Moonsteel, and the weather "
                                 "in the meadow is fine today",
                                 i);
            db.prepare(
                  "INSERT INTO chat_lines (server, type, guild, sender_id, sender_name, body, role_type, career, sex, "
                  "sent) VALUES (?, ?, '', ?, ?, ?, ?, ?, ?, ?)")
                .bind(1, serial)
                .bind(2, kWorldChat)
                .bind(3, role->uid)
                .bind(4, role->name)
                .bind(5, body)
                .bind(6, role->profession)
                .bind(7, role->klass)
                .bind(8, role->sex)
                .bind(9, now)
                .run();
        }
    });
}

// Tries tags 0 to 127 and keeps those for which UiMger has a screen, less the excluded ones. A
// screen with a tag of 128 or more would need a higher kHighestTag to be measured.
std::vector<int> screenTags() {
    std::vector<int> tags;
    for (int tag = 0; tag < kHighestTag; ++tag)
        if (UiMger::getInstance().getUI(tag) && !kNotOpened.count(tag)) tags.push_back(tag);
    return tags;
}

// Opens the screen, draws it once and closes it again with whatever it opened; the seconds of the first two.
double openOnce(Game& game, int tag) {
    UiMger& screens = UiMger::getInstance();
    // Remembered so that closing can spare what was open already, and take along screens that this
    // one opens itself.
    const std::set<int> before = screens.openTags();
    // Replies still due are waited for before the clock starts, so that earlier work does not
    // count towards this opening.
    drive::waitForReplies();
    const auto begin = std::chrono::steady_clock::now();
    screens.openui(tag);
    engine::Director::instance().tick(drive::Session::kFrameSeconds);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    game.advance(0.2f);  // its replies arrive
    game.closeScreensOpenedSince(before);
    game.advance(0.1f);
    return seconds;
}

std::string started(Game& game) {
    std::string error = game.start();
    if (!error.empty()) std::fprintf(stderr, "bench: the game did not start: %s\n", error.c_str());
    return error;
}

}  // namespace

// Plays the four scenes one after another in a single game. Nothing is closed between them, so
// each starts from what the one before left on screen, and reordering them changes what is
// measured. A button that is not found is reported on stderr and the scene is measured all the
// same.
Figures measureFrames() {
    Game game;
    if (!started(game).empty()) return {};
    struct Scene {
        const char* name;
        std::vector<const char*> taps;
    };
    const Scene scenes[] = {{"hub", {}}, {"battle replay", {"Battle"}}, {"full bag", {"Bag"}}, {"full chat", {}}};
    double own = 0, total = 0;
    for (const Scene& scene : scenes) {
        // Compared as a string_view because name is a plain pointer, and == on pointers would
        // compare addresses. The chat has to be filled before its screen is opened, hence the
        // separate branch instead of taps in the table.
        if (std::string_view(scene.name) == "full chat") {
            fillWorldChat(game);
            game.tapText("Battle");
            game.advance(0.5f);
            if (!game.tapText("Chat")) std::fprintf(stderr, "bench: no chat button\n");
            game.advance(3);
        }
        for (const char* tap : scene.taps)
            if (!game.tapText(tap)) std::fprintf(stderr, "bench: no button %s\n", tap);
        game.advance(1.5f);
        // The real back end goes second and stays set, so the picture, the draw call count and the
        // taps of the next scene all use it.
        const double ownFrame = medianFrame(game, game.nullBackend());
        const double totalFrame = medianFrame(game, game.realBackend());
        if (std::getenv("VODRA_BENCH_SHOTS")) game.session().shot(fmt::format("bench-{}", scene.name));
        std::printf("frame %-14s own %.3f ms  total %.3f ms  (%d draw calls)\n", scene.name, ownFrame * 1e3,
                    totalFrame * 1e3, engine::Director::instance().lastDrawCalls());
        // The two maxima are kept apart and may come from different scenes: 2 ms own in the hub
        // and 9 ms total in the bag give 2 and 9.
        own = std::max(own, ownFrame);
        total = std::max(total, totalFrame);
    }
    return {{"frame_own", own}, {"frame_total", total}};
}

Figures measureOpening(int onlyTag) {
    Game game;
    if (!started(game).empty()) return {};
    double slowest = 0;
    int slowestTag = -1;
    std::vector<std::pair<double, int>> medians;
    for (int tag : screenTags()) {
        if (onlyTag >= 0 && tag != onlyTag) continue;
        // The first opening may carry loading that later ones are spared, so it is printed but
        // kept out of the median.
        const double first = openOnce(game, tag);
        Samples samples;
        // Five openings for each screen in a full run, fifty when a single screen was asked for.
        for (int i = 0; i < (onlyTag >= 0 ? 10 * kOpenings : kOpenings); ++i) samples.add(openOnce(game, tag));
        medians.emplace_back(samples.median(), tag);
        std::printf("open %2d first %.3f ms  median %.3f ms\n", tag, first * 1e3, samples.median() * 1e3);
        // If no screen was measured, as with an unknown onlyTag, slowestTag stays -1 and the
        // figure is 0.
        if (samples.median() > slowest) slowest = samples.median(), slowestTag = tag;
    }
    std::printf("open: slowest screen %d\n", slowestTag);
    return {{"open_slowest", slowest}};
}

// Opens and closes the screens in turn and reads the peak at the end. The peak does not fall when
// a screen closes, so the order of the screens decides which of them a rise is printed against.
Figures measureMemory() {
    Game game;
    if (!started(game).empty()) return {};
    double shown = 0;
    const auto show = [&shown](const std::string& when) {
        if (peakResidentBytes() <= shown) return;  // only where the peak rose
        shown = peakResidentBytes();
        std::printf("memory: peak %.1f MiB %s, heap %.1f MiB, %zu textures holding %.1f MiB\n",
                    mib(peakResidentBytes()), when.c_str(), mib(liveHeapBytes()), engine::Texture::count(),
                    mib(double(engine::Texture::heldBytes())));
    };
    show("in the world");
    for (int tag : screenTags()) {
        openOnce(game, tag);
        show(fmt::format("after screen {}", tag));
    }
    return {{"memory_mib", mib(peakResidentBytes())}};
}

// Plays the given hours frame by frame and subtracts the first hour's heap from the last one's.
// The first hour serves as the baseline, so what the game builds up while settling in does not
// count as growth. With hours at 1 or less the loop below does not run and both figures are 0; a
// heap that shrank gives a negative figure.
Figures measureGrowth(int hours) {
    Game game(ServerPlace::OwnProcess);
    if (!started(game).empty()) return {};
    // Set once for the whole run: 108000 frames an hour would be slow to draw, and pixels are not
    // what is measured.
    engine::Director::instance().setBackend(&game.nullBackend());
    constexpr int kFramesPerMinute = 30 * 60;
    constexpr int kSampledMinutes = 10;  // the least of the last ten minutes of an hour: no passing peak
    struct Heaps {
        double game = 0, server = 0;
    };
    std::size_t warnings = 0;
    auto hourEnd = [&]() {
        Heaps least;
        for (int minute = 0; minute < 60; ++minute) {
            for (int i = 0; i < kFramesPerMinute; ++i) game.frame();
            // They have been printed; kept, they would be heap that the game never held.
            warnings += game.session().takeWarnings().size();
            // Holds for minutes 50 to 59; the heap is read after the last frame of each.
            if (minute >= 60 - kSampledMinutes) {
                const Heaps now{liveHeapBytes(), game.serverHeapBytes()};
                // Zero means not sampled yet. Without that test the minimum would stay at the
                // initial 0.
                least.game = least.game == 0 ? now.game : std::min(least.game, now.game);
                least.server = least.server == 0 ? now.server : std::min(least.server, now.server);
            }
        }
        return least;
    };
    const Heaps first = hourEnd();
    Heaps last = first;
    std::printf("heap after hour 1: game %.2f MiB, server %.2f MiB\n", mib(first.game), mib(first.server));
    for (int hour = 2; hour <= hours; ++hour) {
        last = hourEnd();
        std::printf("heap after hour %d: game %.2f MiB, server %.2f MiB\n", hour, mib(last.game), mib(last.server));
        // Shows each hour as it ends, even when stdout is a pipe or a file and would be buffered.
        std::fflush(stdout);
    }
    if (warnings > 0) std::printf("growth: %zu warnings logged\n", warnings);
    return {{"growth_mib", mib(last.game - first.game)}, {"server_growth_mib", mib(last.server - first.server)}};
}

}  // namespace bench
