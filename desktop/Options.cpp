/*
 * Turns a desktop program's command-line text and environment into a checked frame size and the
 * folders it works in. The functions share no state and can be called in any order. Input that
 * cannot be used comes back as an empty optional, an unchanged size, a fallback path or false, so
 * the caller decides what happens next.
 */
#include "desktop/Options.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace desktop {
namespace {

constexpr int kLargestFrameSide = 16384;  // beyond any screen; keeps a typo from asking for gigabytes

std::optional<int> parseSide(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that does not belong to the number, so the test of end
    // rejects "850x2" and "480 ". A number too large for int comes back as an error. A leading
    // minus is parsed, hence the test for zero and below.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0 || value > kLargestFrameSide) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<engine::Size> parseFrameSize(std::string_view text) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto width = parseSide(text.substr(0, x));
    auto height = parseSide(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return engine::Size{float(*width), float(*height)};
}

engine::Size fitInto(engine::Size wanted, engine::Size room) {
    if (wanted.width <= 0 || wanted.height <= 0 || room.width <= 0 || room.height <= 0) return wanted;
    if (wanted.width <= room.width && wanted.height <= room.height) return wanted;
    // The tighter side takes the room exactly; the other follows, rounded down so that it fits too.
    if (room.width / wanted.width < room.height / wanted.height) {
        return {room.width, std::floor(wanted.height * room.width / wanted.width)};
    }
    // For 480x850 into 1920x800 the ratios are 4 and about 0.94, so the height binds and the width
    // becomes floor(480 * 800 / 850) = 451.
    return {std::floor(wanted.width * room.height / wanted.height), room.height};
}

std::filesystem::path defaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG base-directory rules ignore a relative XDG_DATA_HOME.
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "vodra";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "vodra";
}

std::filesystem::path packageBesideProgram() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "package";
    return program.parent_path() / "package";
}

bool makeDataFolder(const std::filesystem::path& folder) {
    std::error_code error;
    bool made = std::filesystem::create_directories(folder, error);
    if (error) {
        engine::log::error("cannot make the data folder {}: {}", folder.string(), error.message());
        return false;
    }
    // create_directories returns true only when it made a folder, so one that was already there
    // keeps its permissions.
    if (made) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                     error);
    }
    return true;
}

}  // namespace desktop
