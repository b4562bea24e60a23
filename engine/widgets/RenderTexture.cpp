#include "engine/widgets/RenderTexture.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/DrawContext.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {
namespace {
constexpr int kJpegQuality = 90;
}

Ref<RenderTexture> RenderTexture::create() {
    Director& director = Director::instance();
    if (!director.backend()) return nullptr;
    PixelRect viewport = director.viewport();
    auto picture = make<RenderTexture>();
    picture->texture_ = Texture::fromPixels(viewport.width, viewport.height, nullptr, director.scaleX());
    return picture;
}

bool RenderTexture::render(Node* node, Color4 clear) {
    Director& director = Director::instance();
    Backend* backend = director.backend();
    int width = texture_->pixelWidth(), height = texture_->pixelHeight();
    if (!backend || !backend->beginOffscreen(width, height, clear)) return false;
    if (node) {
        DrawContext context(backend, director.winSize(), {0, 0, width, height});
        Transform parentToWorld = node->parent() ? node->parent()->nodeToWorldTransform() : Transform{};
        node->visit(context, parentToWorld, true);
        context.flush();
    }
    std::vector<uint8_t> rgba;
    if (!backend->endOffscreen(rgba) || rgba.size() != size_t(width) * size_t(height) * 4) return false;
    texture_->update(0, 0, width, height, rgba.data());
    return true;
}

bool RenderTexture::save(const std::string& path) const {
    auto ends = [&](std::string_view suffix) {
        return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    bool jpeg = ends(".jpg") || ends(".jpeg");
    if (!jpeg && !ends(".png")) {
        log::warn("{}: a picture is saved as .png or .jpg", path);
        return false;
    }
    // SDL reads the pixels in place; it does not write to them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture_->pixels().data()), pixelWidth(), pixelHeight(),
                                           32, pixelWidth() * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        log::warn("cannot save {}: {}", path, SDL_GetError());
        return false;
    }
    int result = jpeg ? IMG_SaveJPG(surface, path.c_str(), kJpegQuality) : IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (result != 0) log::warn("cannot save {}: {}", path, IMG_GetError());
    return result == 0;
}

}  // namespace engine
