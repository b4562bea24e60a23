#pragma once
// The game as the bench plays it: the real library, package and stand-in server in this process, drawn by the
// software renderer into memory on a stepped clock, as the journey driver does; and a back end that draws nothing,
// for the game's own share of a frame.
#include "driver/GameVerbs.h"
#include "driver/Session.h"
#include "engine/render/Backend.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace desktop {
class LocalServer;
class Platform;
}  // namespace desktop

namespace bench {

class ServerProcess;

// Takes every texture and triangle and fills no pixel.
class NullBackend final : public engine::Backend {
public:
    NullBackend(int pixelWidth, int pixelHeight) : width_(pixelWidth), height_(pixelHeight) {}
    // Distinct handles, so that triangles batch as they would on a real back end.
    TextureHandle createTexture(int, int, const uint8_t*) override {
        return reinterpret_cast<TextureHandle>(std::uintptr_t(++handles_));
    }
    void updateTexture(TextureHandle, const engine::PixelRect&, const uint8_t*) override {}
    void destroyTexture(TextureHandle) override {}
    void beginFrame(engine::Color4) override {}
    void setClip(const std::optional<engine::PixelRect>&) override {}
    void drawTriangles(TextureHandle, engine::Blend, const engine::PixelVertex*, int) override {}
    void endFrame() override {}
    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    bool readPixels(std::vector<uint8_t>&) override { return false; }

private:
    int width_, height_;
    std::uintptr_t handles_ = 0;
};

// Pieces added to a prepared veteran's equipment bag, so that it holds this many.
inline constexpr int kFullBag = 200;
// Has the stand-in server of this process fill the prepared veteran's bag to kFullBag.
void addBenchPresets();

// Where the stand-in server runs: beside the game, or in a process of its own whose heap is not the game's.
enum class ServerPlace { ThisProcess, OwnProcess };

class Game {
public:
    // A scratch folder for the game's files, removed with the object.
    explicit Game(ServerPlace place = ServerPlace::ThisProcess);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Launches the game and enters the world with a prepared veteran whose bag is full. Empty, or why not.
    std::string start();

    drive::Session& session() { return *session_; }
    // The server beside the game; only where it runs in this process.
    server::StandInServer& server();
    // The live heap of the server's own process; 0 where it runs in this one.
    double serverHeapBytes();
    engine::Backend& realBackend() { return *real_; }
    NullBackend& nullBackend() { return null_; }

    // One frame on the stepped clock, the server's clock kept in step; the replies due arrive first, untimed.
    void frame();
    // The same, timed: the seconds that the frame itself took.
    double timedFrame();
    void advance(float seconds);
    bool tapText(std::string_view text);
    // Closes whatever screen is open now that was not open before.
    void closeScreensOpenedSince(const std::set<int>& before);

private:
    void advanceServerClock();

    ServerPlace place_;
    std::filesystem::path folder_;
    std::unique_ptr<drive::Session> session_;
    std::unique_ptr<desktop::LocalServer> server_;
    std::unique_ptr<ServerProcess> serverProcess_;
    std::unique_ptr<desktop::Platform> platform_;
    drive::GameLink link_;
    engine::Backend* real_ = nullptr;
    NullBackend null_{480, 850};
    int framesThisSecond_ = 0;
};

// The package beside this program, or VODRA_PACKAGE.
std::filesystem::path packageFolder();

}  // namespace bench
