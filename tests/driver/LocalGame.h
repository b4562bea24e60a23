#pragma once
// What the journey driver and the stress runs start the game with, as the window does: a scratch folder for its
// files, the stand-in server in this process and the desktop's platform side.
#include "desktop/LocalServer.h"
#include "desktop/Platform.h"
#include "driver/Session.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace drive {

// A fresh folder for the game's files, named after the program; removed again unless kept, as a failed run does so
// that they can be looked at. The path is empty when no folder could be made.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view program);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void keep() { keep_ = true; }

private:
    std::filesystem::path path_;
    bool keep_ = false;
};

// The server and the platform side of one start of the game, on the session's files.
class LocalSide {
public:
    // Starts both and wires the session to them; the game that the session launches draws the same random names at
    // every run. False, with a line on stderr where it helps, when the session cannot draw or the keys or the
    // server fail.
    bool start(Session& session);
    desktop::LocalServer& server() { return server_; }
    desktop::Platform* platform() { return platform_.get(); }

private:
    desktop::LocalServer server_;
    std::unique_ptr<desktop::Platform> platform_;  // ends before the server
};

// Runs a program's body. Nothing is expected to throw this far; if something does, a line that names it beats an
// abort, and the program fails.
int runGuarded(const char* program, const std::function<int()>& body);

}  // namespace drive
