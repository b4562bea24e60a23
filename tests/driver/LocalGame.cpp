/*
 * Sets up a local run of the game, from its temporary folder to the session's connection with an
 * in-process server. LocalSide::start gets the keys, starts the server with them and then builds
 * the platform from the keys and the server's port, so these steps cannot be swapped. runGuarded
 * turns an escaping exception into exit code 2.
 */
#include "driver/LocalGame.h"

#include "driver/Verbs.h"
#include "foundation/PlatformCallbacks.h"
#include "shell/RoleNames.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>

namespace drive {

namespace {
constexpr std::uint64_t kNameSeed = 2026;
}

ScratchFolder::ScratchFolder(std::string_view program) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(program) + "-XXXXXX")).string();
    // mkdtemp overwrites the X's in the buffer, so afterwards pattern holds the real folder name.
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without a filesystem_error, which must not leave a
    // destructor.
    if (!path_.empty() && !keep_) std::filesystem::remove_all(path_, ignored);
}

bool LocalSide::start(Session& session) {
    if (!session.ready()) {
        std::fprintf(stderr, "cannot draw into memory: SDL's software renderer is missing\n");
        return false;
    }
    const std::filesystem::path& data = session.options().data;
    auto keys = desktop::localKeys(data);
    if (!keys || !server_.start(data, *keys)) return false;
    platform_ = std::make_unique<desktop::Platform>(
        desktop::PlatformSettings{data, {}, desktop::LocalServer::address(server_.port()), {keys->sign, keys->login}});
    session.setAppFactory([] {
        auto app = platform_callbacks::createApplication();
        role_names::seed(kNameSeed);
        return app;
    });
    connectServer(session, server_.standIn());
    return true;
}

int runGuarded(const char* program, const std::function<int()>& body) {
    constexpr int kFailed = 2;
    try {
        return body();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
    } catch (...) {
        std::fprintf(stderr, "%s: an unexpected failure\n", program);
    }
    return kFailed;
}

}  // namespace drive
