// vodra-server: the stand-in game server as a program of its own, listening on loopback until it is stopped.
#include "server/core/Clock.h"
#include "server/core/StandInServer.h"

// GCC 12 reports a null dereference inside the library's own string splitting, a false positive.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop
#include <fmt/format.h>

#include <csignal>
#include <cstdio>
#include <exception>

namespace {

int run(int argc, char** argv) {
    CLI::App app{"The stand-in game server of Vodra"};
    server::ServerOptions options;
    std::string dataDir = "server-data";
    std::string clock;
    app.add_option("--data", dataDir, "Folder of the server's database and key file")->capture_default_str();
    app.add_option("--port", options.port, "Loopback port to listen on (0: any free port)")->capture_default_str();
    app.add_option("--seed", options.seed, "Seed of the game's random rules")->capture_default_str();
    app.add_option("--clock", clock, "Start time of the server clock, \"YYYY-MM-DD HH:MM:SS\"");
    CLI11_PARSE(app, argc, argv);

    options.dataDir = dataDir;
    if (!clock.empty()) {
        options.clock = server::Clock::parse(clock);
        if (!options.clock) {
            fmt::print(stderr, "--clock wants \"YYYY-MM-DD HH:MM:SS\"\n");
            return 2;
        }
    }

    // Block the stop signals before any thread starts, then wait for one of them here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    server::StandInServer server(options);
    if (!server.start()) {
        fmt::print(stderr, "vodra-server: {}\n", server.lastError());
        return 1;
    }
    fmt::print("vodra-server listening on 127.0.0.1:{}\n", server.port());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}

}  // namespace

// Nothing is expected to throw this far; if something does, a line that names it beats an abort.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vodra-server: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "vodra-server: an unexpected failure\n");
    }
    return 1;
}
