/*
 * Reads the back end's pixels into memory and writes them as a PNG through SDL_image. saveFrame()
 * fetches the picture and leaves the checks and the writing to savePng().
 */
#include "desktop/Screenshot.h"

#include "engine/base/Log.h"
#include "engine/render/Backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <system_error>

namespace desktop {

bool savePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba) {
    constexpr int kBitsPerPixel = 32, kBytesPerPixel = 4;
    // The sides are widened to size_t before multiplying, so the product is not computed in int. A
    // 480x850 picture needs 1,632,000 bytes; a larger buffer is accepted.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * kBytesPerPixel) {
        engine::log::warn("{}: no picture to save", path.string());
        return false;
    }
    std::error_code error;
    // An error here is not reported: if the folder is missing, the save below fails and gives the
    // one warning.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    // SDL only reads the pixels here, although its signature asks for a writable pointer.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, kBitsPerPixel,
                                           width * kBytesPerPixel, SDL_PIXELFORMAT_ABGR8888),
        &SDL_FreeSurface);
    // The surface borrows the pixels of rgba, which therefore has to outlive it; freeing the
    // surface leaves them alone.
    if (!surface || IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        engine::log::warn("cannot save {}: {}", path.string(), SDL_GetError());
        return false;
    }
    return true;
}

bool saveFrame(engine::Backend& backend, const std::filesystem::path& path) {
    std::vector<uint8_t> rgba;
    if (!backend.readPixels(rgba)) {
        engine::log::warn("cannot read the frame for {}", path.string());
        return false;
    }
    return savePng(path, backend.pixelWidth(), backend.pixelHeight(), rgba);
}

}  // namespace desktop
