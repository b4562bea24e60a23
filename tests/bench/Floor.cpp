/*
 * Draws a fixed scene with SDL's software renderer and times it. floorPicture makes the pixels,
 * FloorFrame uploads them once as two SDL textures and copies them into a memory surface at each
 * draw, and floorSeconds takes the median of many draws. Check ready() before draw(), which uses
 * the renderer and textures without testing them.
 */
#include "bench/Floor.h"

#include "bench/Stats.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bench {

engine::Ref<engine::Texture> floorPicture(int width, int height, bool opaque) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // Red grows to the right and green downwards; at x = 479 of 480 red is 254.
            p[0] = uint8_t(x * 255 / width), p[1] = uint8_t(y * 255 / height), p[2] = 160;
            // A soft disc: every pixel of the sprite blends, none is fully see-through or fully opaque.
            const int halfWidth = width / 2, halfHeight = height / 2;  // whole pixels, as the disc was drawn
            float dx = float(x - halfWidth) / float(halfWidth), dy = float(y - halfHeight) / float(halfHeight);
            // Alpha is 223 at the centre and falls to 32 at the rim; a quarter of the way in, at x
            // = 16, y = 32 of 64, it is 127. The max holds the corners, which lie beyond the
            // radius, at 32.
            p[3] = opaque ? 255 : uint8_t(32 + 191 * std::max(0.f, 1 - std::sqrt(dx * dx + dy * dy)));
        }
    }
    return engine::Texture::fromPixels(width, height, rgba.data());
}

struct FloorFrame::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* ground = nullptr;
    SDL_Texture* ball = nullptr;

    // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, the order floorPicture
    // writes. Returns null if SDL cannot create the texture, which ready() then reports.
    SDL_Texture* upload(const engine::Texture& picture, SDL_BlendMode mode) const {
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                                 picture.pixelWidth(), picture.pixelHeight());
        if (!texture) return nullptr;
        SDL_UpdateTexture(texture, nullptr, picture.pixels().data(), picture.pixelWidth() * 4);
        SDL_SetTextureBlendMode(texture, mode);
        return texture;
    }
};

FloorFrame::FloorFrame() : impl_(std::make_unique<Impl>()) {
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, kFloorWidth, kFloorHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    impl_->renderer = impl_->surface ? SDL_CreateSoftwareRenderer(impl_->surface) : nullptr;
    if (!impl_->renderer) return;
    impl_->ground = impl_->upload(*floorPicture(kFloorWidth, kFloorHeight, true), SDL_BLENDMODE_NONE);
    impl_->ball = impl_->upload(*floorPicture(kFloorSpriteSide, kFloorSpriteSide, false), SDL_BLENDMODE_BLEND);
}

FloorFrame::~FloorFrame() {
    // Textures belong to their renderer and the renderer draws into the surface, so they are
    // released in that order.
    if (impl_->ground) SDL_DestroyTexture(impl_->ground);
    if (impl_->ball) SDL_DestroyTexture(impl_->ball);
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->surface) SDL_FreeSurface(impl_->surface);
}

bool FloorFrame::ready() const { return impl_->ground && impl_->ball; }

void FloorFrame::draw() {
    SDL_RenderCopy(impl_->renderer, impl_->ground, nullptr, nullptr);
    for (int i = 0; i < kFloorSprites; ++i) {
        // Spread evenly over the picture, overlapping as a busy screen does.
        SDL_Rect target{i * 37 % (kFloorWidth - kFloorSpriteSide), i * 53 % (kFloorHeight - kFloorSpriteSide),
                        kFloorSpriteSide, kFloorSpriteSide};
        SDL_RenderCopy(impl_->renderer, impl_->ball, nullptr, &target);
    }
    // SDL may queue the copies; flushing makes it do the drawing within this call, so that a timer
    // around draw() sees the work.
    SDL_RenderFlush(impl_->renderer);
}

double floorSeconds(int frames) {
    FloorFrame floor;
    if (!floor.ready()) return 0;
    constexpr int kWarmUp = 10;
    // Ten frames go unmeasured, so that first-use costs stay out of the samples.
    for (int i = 0; i < kWarmUp; ++i) floor.draw();
    Samples samples;
    for (int i = 0; i < frames; ++i) samples.time([&] { floor.draw(); });
    return samples.median();
}

}  // namespace bench
