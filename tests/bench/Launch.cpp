// Launch time: the bench starts itself again as the game and as a bare process, and times each from the start of the
// process to the byte that it writes once its first frame is drawn.
#include "bench/Figures.h"
#include "bench/Game.h"
#include "bench/Stats.h"
#include "desktop/LocalServer.h"
#include "desktop/Options.h"
#include "desktop/Platform.h"
#include "engine/app/Director.h"
#include "engine/audio/Audio.h"
#include "engine/render/SdlBackend.h"
#include "engine/res/Files.h"
#include "engine/res/Package.h"
#include "foundation/PlatformCallbacks.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <curl/curl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <openssl/rand.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {
namespace {

constexpr int kLaunches = 9;
constexpr int kWidth = 480, kHeight = 850;
constexpr int kReportFd = 3;

void report(int fd) {
    const char ready = '1';
    if (::write(fd, &ready, 1) != 1) std::_Exit(1);
}

// Seconds from the start of the child to its first frame; 0 when it failed.
double launchOnce(const std::string& program, const std::vector<std::string>& args) {
    int pipe[2];
    if (::pipe(pipe) != 0) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The reading end goes first: it may hold the number that the report takes.
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], kReportFd);
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    pid_t child = 0;
    const bool spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    char ready = 0;
    const bool reported = spawned && ::read(pipe[0], &ready, 1) == 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ::close(pipe[0]);
    int status = 0;
    if (spawned) ::waitpid(child, &status, 0);
    return reported ? seconds : 0;
}

}  // namespace

int launchGameChild(const std::string& dataFolder, int reportFd) {
    // As the desktop starts, with the software renderer in memory in place of the window.
    if (!desktop::makeDataFolder(dataFolder)) return 1;
    if (!engine::openPackage(packageFolder().string())) return 1;
    engine::Files::instance().setWritablePath(dataFolder);
    auto keys = desktop::localKeys(dataFolder);
    if (!keys) return 1;
    auto backend = engine::SdlBackend::offscreen(kWidth, kHeight);
    if (!backend) return 1;
    engine::Director& director = engine::Director::instance();
    director.setBackend(backend.get());
    director.setFrameSize(kWidth, kHeight);
    desktop::LocalServer server;
    server.start(dataFolder, *keys);
    desktop::Platform platform(
        {dataFolder, {}, desktop::LocalServer::address(server.port()), {keys->sign, keys->login}});
    auto app = platform_callbacks::createApplication();
    director.setAppDelegate(app.get());
    engine::Audio::instance().open();
    director.launch();
    director.tick(1.f / 30);
    report(reportFd);
    std::_Exit(0);  // the time to tear down is no part of the launch
}

int launchBareChild(int reportFd) {
    // The libraries that the game starts before its first frame, and an empty frame.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 1;
    Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
    Mix_Init(MIX_INIT_OGG);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    FT_Library fonts = nullptr;
    FT_Init_FreeType(&fonts);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    sqlite3* db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    unsigned char random[16];
    RAND_bytes(random, sizeof random);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    report(reportFd);
    std::_Exit(0);
}

Figures measureLaunch(const std::string& program) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vodra-bench-launch-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    const std::vector<std::string> game = {"--launch-child", "game", "--data", pattern};
    const std::vector<std::string> bare = {"--launch-child", "bare"};
    // A returning player's launch: the first run has copied the fonts, lists and game data into the folder.
    const double firstRun = launchOnce(program, game);
    Samples games, bares;
    for (int i = 0; i < kLaunches; ++i) {
        if (double s = launchOnce(program, bare); s > 0) bares.add(s);
        if (double s = launchOnce(program, game); s > 0) games.add(s);
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    if (games.empty() || bares.empty()) return {};
    std::printf("launch: game %.1f ms (first run %.1f ms), bare %.1f ms\n", games.median() * 1e3, firstRun * 1e3,
                bares.median() * 1e3);
    return {{"launch", games.median() / bares.median()}};
}

}  // namespace bench
