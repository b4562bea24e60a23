// vodra-bench: the engine's micro-benchmarks, then the game's figures against the floor measured in the same run,
// ending with one line "name value" for each figure. A benchmark: it is never run as a test.
#include "bench/Figures.h"
#include "bench/Floor.h"
#include "bench/ServerProcess.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace {

constexpr int kFloorFrames = 600;
constexpr int kHours = 8;
constexpr const char* kFigureOrder[] = {"frame_own",  "frame_total", "open_slowest",     "launch",
                                        "memory_mib", "growth_mib",  "server_growth_mib"};

// Runs one phase in a child process of its own and reads back its figures.
bench::Figures inChild(const std::function<bench::Figures()>& phase) {
    int pipe[2];
    if (::pipe(pipe) != 0) return {};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string lines;
        for (const auto& [name, value] : phase()) lines += name + " " + std::to_string(value) + "\n";
        std::fflush(nullptr);
        const bool written = ::write(pipe[1], lines.data(), lines.size()) == ssize_t(lines.size());
        std::_Exit(written ? 0 : 1);  // the game's teardown is no part of any figure
    }
    ::close(pipe[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    ::close(pipe[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    bench::Figures figures;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at), space = text.find(' ', at);
        if (end == std::string::npos || space > end) break;
        figures[text.substr(at, space - at)] = std::atof(text.substr(space + 1, end - space - 1).c_str());
        at = end + 1;
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string_view(argv[1]) == "--launch-child") {
        if (std::string_view(argv[2]) == "bare") return bench::launchBareChild(3);
        if (argc >= 5 && std::string_view(argv[3]) == "--data") return bench::launchGameChild(argv[4], 3);
        return 2;
    }
    if (argc >= 3 && std::string_view(argv[1]) == "--server-child") return bench::serverChild(argv[2], bench::kChildFd);
    // Without a sound card the dummy device still plays, for the game and the bare process alike.
    ::setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
    // --only NAME measures one phase (frames, open, memory, growth, launch); --screen TAG opens only that screen, more
    // often, for a profile; --hours N shortens the idle battle.
    std::string only;
    int hours = kHours, screen = -1;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (std::string_view(argv[i]) == "--screen" && i + 1 < argc) {
            screen = std::atoi(argv[++i]);
        } else if (std::string_view(argv[i]) == "--hours" && i + 1 < argc) {
            hours = std::max(2, std::atoi(argv[++i]));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (only.empty()) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    const auto wanted = [&](const char* phase) { return only.empty() || only == phase; };

    const double floorBefore = bench::floorSeconds(kFloorFrames);
    if (floorBefore <= 0) {
        std::fprintf(stderr, "vodra-bench: SDL's software renderer is missing\n");
        return 1;
    }
    bench::Figures figures;
    auto take = [&](const bench::Figures& more) { figures.insert(more.begin(), more.end()); };
    if (wanted("frames")) take(inChild(bench::measureFrames));
    if (wanted("open")) take(inChild([screen] { return bench::measureOpening(screen); }));
    if (wanted("memory")) take(inChild(bench::measureMemory));
    if (wanted("launch")) take(bench::measureLaunch("/proc/self/exe"));
    if (wanted("growth")) take(inChild([hours] { return bench::measureGrowth(hours); }));
    const double floor = (floorBefore + bench::floorSeconds(kFloorFrames)) / 2;

    std::printf("floor %.3f ms\n", floor * 1e3);
    for (const char* name : kFigureOrder) {
        auto it = figures.find(name);
        if (it == figures.end()) continue;
        const bool time = std::strncmp(name, "frame", 5) == 0 || std::strcmp(name, "open_slowest") == 0;
        std::printf("%s %.3f\n", name, time ? it->second / floor : it->second);
    }
    return 0;
}
