#include "engine/render/SdlBackend.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <cstring>

namespace engine {

std::unique_ptr<SdlBackend> SdlBackend::forWindow(SDL_Window* window) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend);
    backend->window_ = window;
    backend->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!backend->renderer_) backend->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!backend->renderer_) {
        log::error("cannot create a renderer: {}", SDL_GetError());
        return nullptr;
    }
    return backend;
}

std::unique_ptr<SdlBackend> SdlBackend::offscreen(int pixelWidth, int pixelHeight) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend);
    backend->resize(pixelWidth, pixelHeight);
    return backend->renderer_ ? std::move(backend) : nullptr;
}

void SdlBackend::resize(int pixelWidth, int pixelHeight) {
    if (window_) return;
    // Textures uploaded to the old renderer are uploaded again on their next draw.
    Texture::forgetUploads();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) log::error("cannot create a software renderer: {}", SDL_GetError());
}

SdlBackend::~SdlBackend() {
    // The renderer takes its textures with it; nothing may hand a handle back to it later.
    Texture::forgetUploads();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

Backend::TextureHandle SdlBackend::createTexture(int width, int height, const uint8_t* rgba) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        log::warn("cannot create a {}x{} texture: {}", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

void SdlBackend::updateTexture(TextureHandle texture, const PixelRect& area, const uint8_t* rgba) {
    SDL_Rect rect{area.x, area.y, area.width, area.height};
    SDL_UpdateTexture(static_cast<SDL_Texture*>(texture), &rect, rgba, area.width * 4);
}

void SdlBackend::destroyTexture(TextureHandle texture) { SDL_DestroyTexture(static_cast<SDL_Texture*>(texture)); }

void SdlBackend::beginFrame(Color4 clear) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void SdlBackend::setClip(const std::optional<PixelRect>& clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect rect{clip->x, clip->y, std::max(0, clip->width), std::max(0, clip->height)};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlBackend::drawTriangles(TextureHandle handle, Blend blend, const PixelVertex* vertices, int count) {
    auto* texture = static_cast<SDL_Texture*>(handle);
    SDL_BlendMode mode = blend == Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (texture) {
        SDL_SetTextureBlendMode(texture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    static_assert(sizeof(Color4) == 4);
    SDL_RenderGeometryRaw(renderer_, texture, &vertices->x, sizeof(PixelVertex),
                          reinterpret_cast<const SDL_Color*>(&vertices->color), sizeof(PixelVertex), &vertices->u,
                          sizeof(PixelVertex), count, nullptr, 0, 0);
}

void SdlBackend::endFrame() {
    if (window_)
        SDL_RenderPresent(renderer_);
    else
        SDL_RenderFlush(renderer_);
}

int SdlBackend::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlBackend::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

bool SdlBackend::readPixels(std::vector<uint8_t>& rgba) {
    int w = pixelWidth(), h = pixelHeight();
    rgba.resize(size_t(w) * h * 4);
    if (surface_) {
        SDL_RenderFlush(renderer_);
        for (int row = 0; row < h; ++row) {
            std::memcpy(&rgba[size_t(row) * w * 4],
                        static_cast<uint8_t*>(surface_->pixels) + size_t(row) * surface_->pitch, size_t(w) * 4);
        }
        return true;
    }
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), w * 4) == 0;
}

}  // namespace engine
