/*
 * Turns batches of frame-pixel triangles into SDL renderer calls, for a window or for a memory
 * surface that a software renderer draws into. A frame runs beginFrame, then setClip and
 * drawTriangles as often as needed, then endFrame; readPixels copies the result out. A null
 * window_ marks the in-memory kind, which alone owns a surface_. Textures live inside the
 * renderer, so the code that destroys a renderer first makes the Texture objects forget their
 * handles. beginOffscreen and endOffscreen bracket a detour into a target texture, one at a time,
 * tracked by offscreen_.
 */
#include "engine/render/SdlBackend.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

std::unique_ptr<SdlBackend> SdlBackend::forWindow(SDL_Window* window) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend);
    backend->window_ = window;
    backend->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // Without an accelerated driver the window still gets a renderer, a slower one; only when both
    // attempts fail is the result null.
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

// A software renderer is bound to the surface it was made for, so a new size means rebuilding
// both. The order matters: the target texture goes while its renderer lives, and the surface goes
// after the renderer that draws into it. On failure renderer_ stays null, which offscreen() turns
// into a null result. A window's back end is left alone.
void SdlBackend::resize(int pixelWidth, int pixelHeight) {
    if (window_) return;
    if (offscreen_) SDL_DestroyTexture(offscreen_);
    offscreen_ = nullptr;
    // Textures uploaded to the old renderer are uploaded again on their next draw.
    Texture::forgetUploads();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    // SDL names this format by its packed 32-bit value; on a little-endian machine the bytes lie
    // in memory as R, G, B, A, which lets readPixels copy rows without converting them.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) log::error("cannot create a software renderer: {}", SDL_GetError());
}

// The window is not destroyed here; it stays the caller's.
SdlBackend::~SdlBackend() {
    if (offscreen_) SDL_DestroyTexture(offscreen_);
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
    // This is only a starting value, since drawTriangles sets the blend mode again before it uses
    // a texture.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

void SdlBackend::updateTexture(TextureHandle texture, const PixelRect& area, const uint8_t* rgba) {
    SDL_Rect rect{area.x, area.y, area.width, area.height};
    // The rows are packed to the width of the area, not of the texture, so the pitch is area.width
    // * 4. Texture::handle builds its buffer that way.
    SDL_UpdateTexture(static_cast<SDL_Texture*>(texture), &rect, rgba, area.width * 4);
}

void SdlBackend::destroyTexture(TextureHandle texture) { SDL_DestroyTexture(static_cast<SDL_Texture*>(texture)); }

void SdlBackend::beginFrame(Color4 clear) {
    // A clip left over from the last frame would otherwise go on cutting what this one draws.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void SdlBackend::setClip(const std::optional<PixelRect>& clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // A negative size becomes 0. An empty clip is still a clip and differs from no value, which
    // turns clipping off.
    SDL_Rect rect{clip->x, clip->y, std::max(0, clip->width), std::max(0, clip->height)};
    SDL_RenderSetClipRect(renderer_, &rect);
}

namespace {

// Six vertices that make an upright rectangle of one colour, as DrawContext::quad writes them (bottom left, bottom
// right, top left; top left, bottom right, top right). Such a quad can take SDL's much faster copy path.
bool isUprightQuad(const PixelVertex* v) {
    auto same = [](const PixelVertex& a, const PixelVertex& b) {
        return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.color == b.color;
    };
    // The comparisons are exact, so a rotated or skewed quad, a colour gradient, or corners that
    // differ by a rounding error fall back to the geometry path. A mirrored quad passes with its
    // corners swapped, and drawTriangles sorts that out.
    return same(v[2], v[3]) && same(v[1], v[4]) && v[0].y == v[1].y && v[2].y == v[5].y && v[0].x == v[2].x &&
           v[1].x == v[5].x && v[0].v == v[1].v && v[2].v == v[5].v && v[0].u == v[2].u && v[1].u == v[5].u &&
           v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[5].color;
}

}  // namespace

// Walks the vertices six at a time. Upright quads become fills or copies, and the rest collect
// into a run that is drawn as geometry. Groups that straddle two shapes, as after a lone triangle,
// simply fail the quad test and are drawn as geometry too.
void SdlBackend::drawTriangles(TextureHandle handle, Blend blend, const PixelVertex* vertices, int count) {
    auto* texture = static_cast<SDL_Texture*>(handle);
    SDL_BlendMode mode = blend == Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    int textureWidth = 0, textureHeight = 0;
    if (texture) {
        // SDL takes the blend mode from the texture when there is one, and from the renderer's
        // draw state for plain colour.
        SDL_SetTextureBlendMode(texture, mode);
        SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    // Vertex colours are handed to SDL in place as SDL_Color, so the two types must have the same
    // size and layout.
    static_assert(sizeof(Color4) == 4);
    auto geometry = [&](const PixelVertex* v, int n) {
        if (n <= 0) return;
        // The copy path below leaves its colour in the texture's modulation. Here the vertices
        // carry the colour, so the modulation goes back to neutral.
        if (texture) SDL_SetTextureColorMod(texture, 255, 255, 255), SDL_SetTextureAlphaMod(texture, 255);
        SDL_RenderGeometryRaw(renderer_, texture, &v->x, sizeof(PixelVertex),
                              reinterpret_cast<const SDL_Color*>(&v->color), sizeof(PixelVertex), &v->u,
                              sizeof(PixelVertex), n, nullptr, 0, 0);
    };
    int pending = 0;  // vertices waiting for one geometry call
    for (int i = 0; i + 6 <= count; i += 6) {
        const PixelVertex* v = vertices + i;
        if (!isUprightQuad(v)) {
            pending += 6;
            continue;
        }
        // The waiting run comes earlier in the list, so it is drawn before this quad to keep the
        // painting order.
        geometry(v - pending, pending);
        pending = 0;
        float x0 = std::min(v[0].x, v[1].x), x1 = std::max(v[0].x, v[1].x);
        float y0 = std::min(v[0].y, v[2].y), y1 = std::max(v[0].y, v[2].y);
        // Both edges snap to whole pixels, so that pieces which meet (a nine-slice's) leave no gap between them.
        int left = int(std::lround(x0)), top = int(std::lround(y0));
        SDL_Rect target{left, top, int(std::lround(x1)) - left, int(std::lround(y1)) - top};
        // A sliver whose edges round to the same pixel, such as 10.1 to 10.4, draws nothing.
        if (target.w <= 0 || target.h <= 0) continue;
        const Color4& c = v[0].color;
        if (!texture) {
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(renderer_, &target);
            continue;
        }
        // Texture coordinates back to pixels; a reversed pair is a mirror.
        float u0 = v[0].u, u1 = v[1].u, t0 = v[2].v, t1 = v[0].v;
        int flip = SDL_FLIP_NONE;
        // A mirror in the texture and one in the position cancel out: with u running 1 to 0 while
        // x runs 20 to 10, the left pixel still shows u = 0, so nothing is flipped.
        if ((u1 < u0) != (v[1].x < v[0].x)) flip |= SDL_FLIP_HORIZONTAL;
        if ((t1 < t0) != (v[0].y < v[2].y)) flip |= SDL_FLIP_VERTICAL;
        // The size is the one SDL reports for the upload, so a texture held at a lower resolution
        // needs no special case: u from 0.25 to 0.5 on 64 pixels gives a source 16 wide that
        // starts at 16.
        float su = std::min(u0, u1) * float(textureWidth), sv = std::min(t0, t1) * float(textureHeight);
        SDL_Rect source{int(std::lround(su)), int(std::lround(sv)),
                        int(std::lround(std::abs(u1 - u0) * float(textureWidth))),
                        int(std::lround(std::abs(t1 - t0) * float(textureHeight)))};
        // A copy takes no vertex colours, so the quad's colour goes in as modulation; this is why
        // isUprightQuad insists on a single colour.
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        if (flip == SDL_FLIP_NONE) {
            SDL_RenderCopy(renderer_, texture, &source, &target);
        } else {
            SDL_RenderCopyEx(renderer_, texture, &source, &target, 0, nullptr, SDL_RendererFlip(flip));
        }
    }
    // Draws the last run together with the vertices that fill no group of six. With 21 vertices
    // whose middle group alone is upright, pending is 6 and the remainder 3, so it draws 9
    // vertices from index 12.
    geometry(vertices + count - pending - count % 6, pending + count % 6);
}

void SdlBackend::endFrame() {
    if (window_)
        SDL_RenderPresent(renderer_);
    else
        SDL_RenderFlush(renderer_);
}

// While an offscreen picture is open, SDL answers with the size of that target and not of the
// frame.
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
        // Queued commands must reach the surface before its memory is read. Rows are copied singly
        // because the surface's pitch may exceed w * 4.
        SDL_RenderFlush(renderer_);
        for (int row = 0; row < h; ++row) {
            std::memcpy(&rgba[size_t(row) * w * 4],
                        static_cast<uint8_t*>(surface_->pixels) + size_t(row) * surface_->pitch, size_t(w) * 4);
        }
        return true;
    }
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), w * 4) == 0;
}

// Sends all drawing into a new target texture until endOffscreen. It refuses to nest, and after a
// failure offscreen_ is null again, so a later call may succeed.
bool SdlBackend::beginOffscreen(int pixelWidth, int pixelHeight, Color4 clear) {
    if (offscreen_ || pixelWidth <= 0 || pixelHeight <= 0) return false;
    offscreen_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, pixelWidth, pixelHeight);
    if (!offscreen_ || SDL_SetRenderTarget(renderer_, offscreen_) != 0) {
        log::warn("cannot draw into a {}x{} picture: {}", pixelWidth, pixelHeight, SDL_GetError());
        if (offscreen_) SDL_DestroyTexture(offscreen_);
        offscreen_ = nullptr;
        return false;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    return true;
}

bool SdlBackend::endOffscreen(std::vector<uint8_t>& rgba) {
    if (!offscreen_) return false;
    int w = 0, h = 0;
    SDL_QueryTexture(offscreen_, nullptr, nullptr, &w, &h);
    rgba.resize(size_t(w) * h * 4);
    // SDL reads from the current target, so this has to come before the switch back to the frame.
    // The target is released even when the read fails.
    bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), w * 4) == 0;
    // Back to the frame, whose viewport and clip SDL restores.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(offscreen_);
    offscreen_ = nullptr;
    return read;
}

}  // namespace engine
