#pragma once
// Pictures of the frame, as PNG files: the journeys' gallery and the platform's screenshot.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {
class Backend;
}

namespace desktop {

// RGBA rows, top row first. Makes the file's folder when it is missing; false, with one warning, on failure.
bool savePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba);

// The last finished frame of the back end.
bool saveFrame(engine::Backend& backend, const std::filesystem::path& path);

}  // namespace desktop
