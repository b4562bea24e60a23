#pragma once
// What the desktop programs (the window and the journey driver) share of their command lines: the frame size, the
// data folder and the package folder.
#include "engine/base/Geometry.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace desktop {

// The design size of the game in points: what the window shows when nothing else is asked for.
inline constexpr engine::Size kDesignSize{480, 850};

// "WxH" with two positive whole numbers, for example "480x850"; nothing for anything else.
std::optional<engine::Size> parseFrameSize(std::string_view text);

// The largest size of wanted's shape that is no bigger than wanted and fits into room.
engine::Size fitInto(engine::Size wanted, engine::Size room);

// $XDG_DATA_HOME/vodra, else ~/.local/share/vodra.
std::filesystem::path defaultDataFolder();

// The folder "package" beside the running program.
std::filesystem::path packageBesideProgram();

// Creates the folder (and its parents) for the player's files, owner-only; false, with one error line, when it
// cannot be made.
bool makeDataFolder(const std::filesystem::path& folder);

}  // namespace desktop
