#include "bench/Game.h"

#include "bench/ServerProcess.h"

#include "desktop/LocalServer.h"
#include "desktop/Options.h"
#include "desktop/Platform.h"
#include "driver/Verbs.h"
#include "engine/app/Director.h"
#include "foundation/PlatformCallbacks.h"
#include "server/core/Clock.h"
#include "server/core/StandInServer.h"
#include "server/items/RoleStore.h"
#include "shell/RoleNames.h"
#include "ui/UiMger.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace bench {
namespace {

constexpr std::uint64_t kNameSeed = 2026;
constexpr int kEquipmentBag = 0;

// A prepared veteran's equipment bag, topped up to a full one with copies of what it holds.
void fillBag(server::Database& db, const server::items::RoleRow& prepared, server::items::RolePreset preset) {
    if (preset != server::items::RolePreset::Veteran) return;
    // The role is read from the database again and saved with the larger capacity before the
    // copies go in, so that they fit the capacity stored with it.
    server::items::RoleRow role = server::items::requireRole(db, prepared.uid);
    role.bagCapacity[kEquipmentBag] = kFullBag;
    server::items::saveRole(db, role);
    const std::vector<server::items::ItemRow> pieces = server::items::bagItems(db, role.uid, kEquipmentBag);
    // Counts on from what the bag holds: with 3 pieces, i = 3 copies piece 0, i = 4 piece 1, and
    // 197 copies are added. An empty bag stays empty, and the check keeps the modulo from dividing
    // by zero.
    for (std::size_t i = pieces.size(); !pieces.empty() && i < std::size_t(kFullBag); ++i)
        server::items::addItem(db, role.uid, pieces[i % pieces.size()]);
}

}  // namespace

void addBenchPresets() { server::items::setPresetHook("bench-full-bag", fillBag); }

std::filesystem::path packageFolder() {
    if (const char* named = std::getenv("VODRA_PACKAGE")) return named;
    return desktop::packageBesideProgram();
}

Game::Game(ServerPlace place) : place_(place) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vodra-bench-XXXXXX").string();
    // mkdtemp writes the final name into pattern. On failure folder_ stays empty, which start()
    // reports and the destructor heeds.
    if (::mkdtemp(pattern.data())) folder_ = pattern;
}

Game::~Game() {
    // Released by hand because members are otherwise destroyed after this body, when the folder
    // would already be gone. The platform and session go before the servers they talk to.
    platform_.reset();
    session_.reset();
    server_.reset();
    serverProcess_.reset();
    std::error_code ignored;
    // With an error code, a failed removal does not throw out of the destructor.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string Game::start() {
    if (folder_.empty() || !desktop::makeDataFolder(folder_)) return "no folder for the game's files";
    ::setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
    auto keys = desktop::localKeys(folder_);
    if (!keys) return "no keys";
    int port = 0;
    if (place_ == ServerPlace::OwnProcess) {
        serverProcess_ = std::make_unique<ServerProcess>();
        if (!serverProcess_->start("/proc/self/exe", folder_)) return "the stand-in server's process did not start";
        // The port is known once the child has started, and the address given to the game below
        // depends on it.
        port = serverProcess_->port();
        // As the server beside the game would have pointed the game at it.
        desktop::useKeyFile(folder_ / desktop::kKeyFileName);
        ::setenv(desktop::kServiceHostVariable, desktop::LocalServer::address(port).c_str(), 1);
        // Keeps a pointer to this Game, which stays good because Game cannot be copied and link_
        // is its own member.
        link_.prepareElsewhere = [this](const drive::RoleOrder& order) { return serverProcess_->prepareRole(order); };
    }
    // VODRA_BENCH_SHOTS names a folder for a picture of each measured scene, to see what was measured.
    const char* shots = std::getenv("VODRA_BENCH_SHOTS");
    session_ = std::make_unique<drive::Session>(
        drive::SessionOptions{folder_, packageFolder(), shots ? shots : folder_, {480, 850}});
    if (!session_->ready()) return "no software renderer";
    // Taken now, before a measurement swaps in the null back end, so that realBackend() can bring
    // it back.
    real_ = engine::Director::instance().backend();
    if (place_ == ServerPlace::ThisProcess) {
        server_ = std::make_unique<desktop::LocalServer>();
        if (!server_->start(folder_, *keys)) return "the stand-in server did not start";
        port = server_->port();
        // The hook has to be in place before startWithRole below prepares the veteran, or the bag
        // would not be topped up.
        addBenchPresets();
        link_.server = server_->standIn();
    }
    platform_ = std::make_unique<desktop::Platform>(
        desktop::PlatformSettings{folder_, {}, desktop::LocalServer::address(port), {keys->sign, keys->login}});
    session_->setAppFactory([] {
        auto app = platform_callbacks::createApplication();
        // A fixed seed, set each time an application is created, so that names do not vary from
        // run to run.
        role_names::seed(kNameSeed);
        return app;
    });
    drive::connectServer(*session_, link_.server);
    return drive::startWithRole(*session_, link_, "veteran", /*keepGreeting=*/false);
}

// Dereferences server_, which is set by start() and solely for ServerPlace::ThisProcess.
server::StandInServer& Game::server() { return *server_->standIn(); }

double Game::serverHeapBytes() { return serverProcess_ ? serverProcess_->liveHeapBytes() : 0; }

void Game::advanceServerClock() {
    if (serverProcess_)
        serverProcess_->advanceClock(1);
    else
        server().clock().advance(1);
}

void Game::frame() {
    drive::waitForReplies();
    engine::Director::instance().tick(drive::Session::kFrameSeconds);
    // Thirty frames make one second of the server's clock. timedFrame() shares this counter, so 17
    // frames here and 13 there still move the clock by one second.
    if (++framesThisSecond_ == 30) {
        framesThisSecond_ = 0;
        advanceServerClock();
    }
}

double Game::timedFrame() {
    drive::waitForReplies();
    const auto begin = std::chrono::steady_clock::now();
    engine::Director::instance().tick(drive::Session::kFrameSeconds);
    // Read before the server's clock is advanced, so that neither that nor the wait for replies
    // counts towards the frame.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (++framesThisSecond_ == 30) {
        framesThisSecond_ = 0;
        advanceServerClock();
    }
    return seconds;
}

void Game::advance(float seconds) {
    // Rounded rather than cut off, so that a quotient of 2.9999 gives 3 frames.
    const long frames = std::lround(seconds / drive::Session::kFrameSeconds);
    for (long i = 0; i < frames; ++i) frame();
}

bool Game::tapText(std::string_view text) {
    const auto found = session_->findText(text);
    if (!found) return false;
    // Taps the middle of the text: an origin of 10 and a width of 40 give x = 30.
    session_->tap(
        {found->rect.origin.x + found->rect.size.width / 2, found->rect.origin.y + found->rect.size.height / 2});
    return true;
}

void Game::closeScreensOpenedSince(const std::set<int>& before) {
    UiMger& screens = UiMger::getInstance();
    // A copy, so closing screens does not disturb the loop, which goes from the highest tag down.
    const std::set<int> now = screens.openTags();
    for (auto tag = now.rbegin(); tag != now.rend(); ++tag)
        if (!before.count(*tag)) screens.closeui(*tag);
}

}  // namespace bench
