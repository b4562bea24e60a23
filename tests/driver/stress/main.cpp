// vodra-stress: tries to break the whole game, without a window and on a stepped clock, against the real library,
// package and an in-process stand-in server. "damage" answers every command in every damaged way; "monkey" plays
// random fingers and keys. Each is seeded and prints its seed; a failure, or a hang that the watchdog ends, names it.
#include "desktop/Options.h"
#include "driver/GameVerbs.h"
#include "driver/LocalGame.h"
#include "driver/Session.h"
#include "driver/Verbs.h"
#include "driver/stress/Stress.h"
#include "engine/base/Log.h"

// The command-line library's string splitting trips a false null-dereference warning of GCC 12.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr int kFailed = 1;
constexpr int kCannotRun = 2;
constexpr std::size_t kLinesShown = 40;  // distinct warnings and errors printed; the rest are counted

// Damage makes the game warn, as it should: each distinct line is printed once, up to a limit, and counted.
class QuietLog {
public:
    QuietLog() {
        previous_ = engine::log::setSink([this](engine::log::Level level, std::string_view line) {
            if (level < engine::log::Level::Warning) return;
            std::lock_guard guard(mutex_);
            if (++seen_[std::string(line)] == 1 && seen_.size() <= kLinesShown)
                std::fprintf(stderr, "[%s] %.*s\n", level == engine::log::Level::Error ? "error" : "warning",
                             int(line.size()), line.data());
        });
    }
    ~QuietLog() { engine::log::setSink(std::move(previous_)); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
    void summary() {
        std::lock_guard guard(mutex_);
        std::size_t total = 0;
        for (const auto& [line, count] : seen_) total += count;
        std::printf("%zu warnings and errors, %zu distinct\n", total, seen_.size());
    }

private:
    engine::log::Sink previous_;
    std::mutex mutex_;
    std::map<std::string, std::size_t> seen_;
};

// Ends the process, naming the seed and what it was doing, when the run makes no progress for `limit`.
class Watchdog {
public:
    Watchdog(std::uint64_t seed, std::chrono::seconds limit)
        : thread_([this, seed, limit] {
              while (!done_) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
                  const drive::stress::Beat beat = drive::stress::lastBeat();
                  if (std::chrono::steady_clock::now() - beat.at < limit) continue;
                  std::fprintf(stderr, "seed %llu: no progress for %lld s, at %s\n",
                               static_cast<unsigned long long>(seed), static_cast<long long>(limit.count()),
                               beat.where.c_str());
                  std::fflush(nullptr);
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        done_ = true;
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

int run(int argc, char** argv) {
    CLI::App cli{"Tries to break the whole game: damaged replies, or a monkey against a slow server.", "vodra-stress"};
    std::string mode, data;
    std::string package = desktop::packageBesideProgram().string();
    std::string gallery = "build/gallery";
    std::uint64_t seed = 1;
    drive::MonkeyOptions monkey;
    int hangSeconds = 300;
    cli.add_option("MODE", mode, "damage or monkey")->required()->check(CLI::IsMember({"damage", "monkey"}));
    cli.add_option("--seed", seed, "The random seed")->capture_default_str();
    cli.add_option("--steps", monkey.steps, "The monkey's steps")->capture_default_str();
    cli.add_option("--check-every", monkey.checkEvery, "Steps between two checks that the game is still playable")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    cli.add_option("--draw-every", monkey.drawEvery, "The monkey draws one frame in so many")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    cli.add_option("--hang", hangSeconds, "Seconds without progress that count as a hang")->capture_default_str();
    cli.add_option("--data", data, "Folder for the game's files (default: a new scratch folder)");
    cli.add_option("--package", package, "Folder of the game's package")->capture_default_str();
    cli.add_option("--gallery", gallery, "Folder for the picture of a failure")->capture_default_str();
    std::string frame = "480x850";
    cli.add_option("--frame", frame, "Frame size in pixels")->capture_default_str()->check([](const std::string& text) {
        return desktop::parseFrameSize(text) ? std::string() : "expected WIDTHxHEIGHT, for example 640x960";
    });
    CLI11_PARSE(cli, argc, argv);
    monkey.seed = seed;

    if (!std::filesystem::is_directory(package)) {
        std::fprintf(stderr, "no package in %s: build it, or name it with --package DIR\n", package.c_str());
        return kCannotRun;
    }
    drive::ScratchFolder scratch("vodra-stress");
    const std::filesystem::path folder = data.empty() ? scratch.path() : std::filesystem::path(data);
    if (folder.empty() || !desktop::makeDataFolder(folder)) return kCannotRun;
    ::setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
    std::printf("vodra-stress %s --seed %llu --frame %s\n", mode.c_str(), static_cast<unsigned long long>(seed),
                frame.c_str());
    std::fflush(stdout);

    int code = 0;
    {
        drive::Session session({folder, package, gallery, *desktop::parseFrameSize(frame)});
        QuietLog log;  // after the session, whose own log sink it stands in front of
        drive::LocalSide side;
        if (!side.start(session)) return kCannotRun;
        drive::GameLink link;
        link.server = side.server().standIn();
        Watchdog watchdog(seed, std::chrono::seconds(hangSeconds));

        std::string error = drive::startWithRole(session, link, "veteran", /*keepGreeting=*/false);
        if (error.empty()) {
            error = mode == "damage" ? drive::walkDamagedReplies(session, link, {seed})
                                     : drive::runMonkey(session, link, monkey);
        }
        log.summary();
        if (!error.empty()) {
            std::fprintf(stderr, "vodra-stress %s --seed %llu: %s\n", mode.c_str(),
                         static_cast<unsigned long long>(seed), error.c_str());
            if (auto shot = session.shot("stress-failure.png")) std::fprintf(stderr, "  picture: %s\n", shot->c_str());
            code = kFailed;
        }
    }
    if (code != 0 && data.empty()) {
        scratch.keep();
        std::fprintf(stderr, "  the game's files: %s\n", scratch.path().c_str());
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    return drive::runGuarded("vodra-stress", [&] { return run(argc, argv); });
}
