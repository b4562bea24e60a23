/*
 * Holds RGBA rows in memory and uploads them when handle() is first asked for a back end, then
 * sends only changed areas. The full size serves callers, while the held size governs the rows,
 * the upload and update(). Rows may be absent while a reload function exists, so code that needs
 * them calls ensurePixels first. Every live texture is in one shared set, through which
 * forgetUploads and heldBytes reach them; nothing here locks it, so threads must not use it at the
 * same time.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace engine {
namespace {
// Never destroyed: textures held by other static caches may go after it at exit.
std::unordered_set<Texture*>& allTextures() {
    static auto* textures = new std::unordered_set<Texture*>;
    return *textures;
}
}  // namespace

// Negative sizes become 0, and a scale that is not above 0 becomes 1, so size() has no zero to
// divide by. The held size copies width_ and height_, which relies on those being declared first.
Texture::Texture(int width, int height, float scale)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      heldWidth_(width_),
      heldHeight_(height_),
      scale_(scale > 0 ? scale : 1) {
    allTextures().insert(this);
}

// The upload is destroyed through backend_, so a back end that goes first must have called
// forgetUploads.
Texture::~Texture() {
    releaseHandle();
    allTextures().erase(this);
}

Ref<Texture> Texture::fromPixels(int pixelWidth, int pixelHeight, const uint8_t* rgba, float pixelsPerPoint) {
    Ref<Texture> texture(new Texture(pixelWidth, pixelHeight, pixelsPerPoint));
    size_t bytes = size_t(texture->width_) * size_t(texture->height_) * 4;
    texture->pixels_.assign(bytes, 0);
    // The caller's buffer must hold at least this many bytes; a null one leaves the picture
    // see-through.
    if (rgba && bytes) std::memcpy(texture->pixels_.data(), rgba, bytes);
    return texture;
}

Ref<Texture> Texture::fromPixels(int pixelWidth, int pixelHeight, std::vector<uint8_t>&& rgba, float pixelsPerPoint) {
    Ref<Texture> texture(new Texture(pixelWidth, pixelHeight, pixelsPerPoint));
    size_t bytes = size_t(texture->width_) * size_t(texture->height_) * 4;
    if (rgba.size() == bytes) {
        texture->pixels_ = std::move(rgba);
    } else {
        texture->pixels_.assign(bytes, 0);
    }
    return texture;
}

Ref<Texture> Texture::fromHeldPixels(int pixelWidth, int pixelHeight, int heldWidth, int heldHeight,
                                     std::vector<uint8_t>&& rgba, float pixelsPerPoint) {
    Ref<Texture> texture = fromPixels(pixelWidth, pixelHeight, std::vector<uint8_t>(), pixelsPerPoint);
    texture->heldWidth_ = std::clamp(heldWidth, 0, texture->width_);
    texture->heldHeight_ = std::clamp(heldHeight, 0, texture->height_);
    // The buffer has to match the held size, not the full one: a 200x100 picture held at 100x50
    // takes 20000 bytes.
    const size_t bytes = size_t(texture->heldWidth_) * size_t(texture->heldHeight_) * 4;
    if (rgba.size() == bytes) {
        texture->pixels_ = std::move(rgba);
    } else {
        texture->pixels_.assign(bytes, 0);
    }
    return texture;
}

void Texture::holdAt(int heldWidth, int heldHeight) {
    heldWidth = std::clamp(heldWidth, 0, width_), heldHeight = std::clamp(heldHeight, 0, height_);
    // Without a reload the old rows could not be replaced, so the texture stays as it is.
    // Otherwise the reload must deliver rows of the new held size, or ensurePixels puts
    // see-through ones in their place.
    if (!reload_ || (heldWidth == heldWidth_ && heldHeight == heldHeight_)) return;
    releaseHandle();
    heldWidth_ = heldWidth, heldHeight_ = heldHeight;
    std::vector<uint8_t>().swap(pixels_);
}

// Rows read back here stay in memory until the next fresh upload drops them.
const std::vector<uint8_t>& Texture::pixels() const {
    ensurePixels();
    return pixels_;
}

bool Texture::ensurePixels() const {
    const size_t bytes = size_t(heldWidth_) * size_t(heldHeight_) * 4;
    // The length tells whether the rows are present, since dropping them leaves an empty vector.
    // After a failed reload the zeroed rows count as present too, so the next call returns true.
    if (pixels_.size() == bytes) return true;
    std::vector<uint8_t> rgba;
    if (reload_ && reload_(rgba) && rgba.size() == bytes) {
        pixels_ = std::move(rgba);
        return true;
    }
    pixels_.assign(bytes, 0);
    return false;
}

void Texture::dropPixelsIfReloadable() {
    // The rows stay when the upload failed. Swapping with an empty vector gives the memory back,
    // which clear() would not do.
    if (reload_ && handle_) std::vector<uint8_t>().swap(pixels_);
}

void Texture::update(int x, int y, int width, int height, const uint8_t* rgba) {
    // The rows outside the region must be read back before the reload is given up, as nothing
    // could supply them afterwards.
    ensurePixels();
    reload_ = nullptr;
    x = std::clamp(x, 0, heldWidth_), y = std::clamp(y, 0, heldHeight_);
    int w = std::min(width, heldWidth_ - x), h = std::min(height, heldHeight_ - y);
    if (w <= 0 || h <= 0 || !rgba) return;
    for (int row = 0; row < h; ++row) {
        // Source rows stay a full width apart even when the region is cut: 10 pixels at x = 60 of
        // a 64 wide picture copy 16 bytes a row but step 40.
        std::memcpy(&pixels_[(size_t(y + row) * heldWidth_ + x) * 4], rgba + size_t(row) * width * 4, size_t(w) * 4);
    }
    // Areas waiting for upload merge into their bounding box: {0, 0, 10, 10} and {20, 5, 4, 4}
    // give {0, 0, 24, 10}. Without an upload no merging is needed, because creation sends
    // everything.
    if (!dirty_) {
        dirtyArea_ = {x, y, w, h};
    } else if (handle_) {
        int x0 = std::min(dirtyArea_.x, x), y0 = std::min(dirtyArea_.y, y);
        int x1 = std::max(dirtyArea_.x + dirtyArea_.width, x + w),
            y1 = std::max(dirtyArea_.y + dirtyArea_.height, y + h);
        dirtyArea_ = {x0, y0, x1 - x0, y1 - y0};
    }
    dirty_ = true;
}

Backend::TextureHandle Texture::handle(Backend* backend) {
    if (!backend || heldWidth_ == 0 || heldHeight_ == 0) return nullptr;
    if (backend_ != backend) {
        releaseHandle();
        ensurePixels();
        // Set even if creation fails, so that a failed texture is not tried again on every draw,
        // only after its upload is released or forgotten.
        backend_ = backend;
        handle_ = backend->createTexture(heldWidth_, heldHeight_, pixels_.data());
        dirty_ = false;
        dropPixelsIfReloadable();
    } else if (dirty_ && handle_) {
        // Upload only the rows that changed, from the full-width copy.
        const PixelRect& area = dirtyArea_;
        // updateTexture takes no pitch, so the area is packed into a buffer of its own.
        std::vector<uint8_t> rows(size_t(area.width) * area.height * 4);
        for (int row = 0; row < area.height; ++row) {
            std::memcpy(&rows[size_t(row) * area.width * 4], &pixels_[(size_t(area.y + row) * heldWidth_ + area.x) * 4],
                        size_t(area.width) * 4);
        }
        backend->updateTexture(handle_, area, rows.data());
        dirty_ = false;
    }
    return handle_;
}

void Texture::releaseHandle() {
    if (backend_ && handle_) backend_->destroyTexture(handle_);
    // Clearing backend_ is what makes the next handle() upload afresh.
    backend_ = nullptr;
    handle_ = nullptr;
}

// Does not call destroyTexture, because the renderer that owns the handles is going away or
// already lost.
void Texture::forgetUploads() {
    for (Texture* texture : allTextures()) {
        texture->backend_ = nullptr;
        texture->handle_ = nullptr;
    }
}

}  // namespace engine

namespace engine {

size_t Texture::heldBytes() {
    size_t bytes = 0;
    // Counts capacity, the memory really reserved, and leaves out the back end's copies.
    for (const Texture* texture : allTextures()) bytes += texture->pixels_.capacity();
    return bytes;
}

size_t Texture::count() { return allTextures().size(); }

}  // namespace engine
