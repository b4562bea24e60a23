/*
 * Turns quads, fills and triangles in world points into batches of pixel vertices for the back
 * end. Shapes pass through triangles(), which drops what cannot be seen, then emit(), which
 * converts and appends them. A change of texture, blend or clip flushes the batch first, which
 * keeps the drawing order. The batch and the clip stack are shared between contexts, and the
 * destructor does not draw, so flush() has to be called before a context ends.
 */
#include "engine/render/DrawContext.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Reused from frame to frame, so that a frame allocates nothing once the largest batch has been seen.
std::vector<PixelVertex>& sharedBatch() {
    static std::vector<PixelVertex> batch;
    return batch;
}
std::vector<Rect>& sharedClips() {
    static std::vector<Rect> clips;
    return clips;
}
}  // namespace

DrawContext::DrawContext(Backend* backend, Size designSize, PixelRect designRect)
    : backend_(backend),
      design_(designSize),
      designRect_(designRect),
      scale_(designSize.width > 0 ? designRect.width / designSize.width : 1),
      visible_{{0, 0}, designSize},
      clips_(sharedClips()),
      clipBase_(clips_.size()),
      batch_(sharedBatch()) {
    batch_.clear();
    applyClip();
}

// Cuts the shared stack back to its depth at construction, which discards pushes left without a
// pop and keeps the entries of an outer context.
DrawContext::~DrawContext() { clips_.resize(clipBase_); }

Vec2 DrawContext::toPixels(Vec2 world) const {
    // World y points up and pixel y down: with design height 640, scale 2 and designRect_ at 0,
    // world y 600 lands on pixel 80.
    return {designRect_.x + world.x * scale_, designRect_.y + (design_.height - world.y) * scale_};
}

void DrawContext::quad(Texture* texture, const Rect& src, const Transform& toWorld, const Rect& local, Color4 color,
                       bool flipX, bool flipY) {
    if (!texture || texture->pixelWidth() == 0) return;
    float tw = float(texture->pixelWidth()), th = float(texture->pixelHeight());
    // A src from x 32 to 96 in a texture 256 pixels wide gives u 0.125 to 0.375. Flipping swaps
    // only these coordinates, so the quad keeps its place.
    float u0 = src.minX() / tw, u1 = src.maxX() / tw;
    float v0 = src.minY() / th, v1 = src.maxY() / th;  // v0 is the top row
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    Vec2 bl = toWorld.apply(local.origin), br = toWorld.apply({local.maxX(), local.minY()});
    Vec2 tl = toWorld.apply({local.minX(), local.maxY()}), tr = toWorld.apply({local.maxX(), local.maxY()});
    Vertex v[6] = {{bl, {u0, v1}, color}, {br, {u1, v1}, color}, {tl, {u0, v0}, color},
                   {tl, {u0, v0}, color}, {br, {u1, v1}, color}, {tr, {u1, v0}, color}};
    triangles(texture, v, 6);
}

void DrawContext::fill(const Transform& toWorld, const Rect& local, Color4 color) {
    Vec2 bl = toWorld.apply(local.origin), br = toWorld.apply({local.maxX(), local.minY()});
    Vec2 tl = toWorld.apply({local.minX(), local.maxY()}), tr = toWorld.apply({local.maxX(), local.maxY()});
    Vertex v[6] = {{bl, {}, color}, {br, {}, color}, {tl, {}, color},
                   {tl, {}, color}, {br, {}, color}, {tr, {}, color}};
    triangles(nullptr, v, 6);
}

void DrawContext::triangles(Texture* texture, const Vertex* vertices, int count) {
    if (count <= 0) return;
    // Skip what lies wholly outside the visible part of the world.
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    bool transparent = true;
    for (int i = 0; i < count; ++i) {
        x0 = std::min(x0, vertices[i].position.x), x1 = std::max(x1, vertices[i].position.x);
        y0 = std::min(y0, vertices[i].position.y), y1 = std::max(y1, vertices[i].position.y);
        transparent = transparent && vertices[i].color.a == 0;
    }
    // Tests the bounding box, so a shape near a corner may pass though unseen. One vertex with
    // non-zero alpha keeps the whole call, and culled_ counts calls, not triangles.
    if (transparent || x1 < visible_.minX() || x0 > visible_.maxX() || y1 < visible_.minY() || y0 > visible_.maxY()) {
        ++culled_;
        return;
    }
    emit(texture, vertices, count);
}

void DrawContext::emit(Texture* texture, const Vertex* vertices, int count) {
    if (!backend_) return;
    Backend::TextureHandle handle = texture ? texture->handle(backend_) : nullptr;
    // A null handle means plain colour to the back end, so a texture without one is skipped
    // instead of drawn as a solid shape.
    if (texture && !handle) return;
    if (!batch_.empty() && (handle != batchTexture_ || blend_ != batchBlend_)) flush();
    batchTexture_ = handle;
    batchBlend_ = blend_;
    for (int i = 0; i < count; ++i) {
        Vec2 p = toPixels(vertices[i].position);
        batch_.push_back({p.x, p.y, vertices[i].uv.x, vertices[i].uv.y, vertices[i].color});
    }
}

void DrawContext::flush() {
    if (batch_.empty() || !backend_) return;
    backend_->drawTriangles(batchTexture_, batchBlend_, batch_.data(), int(batch_.size()));
    batch_.clear();
    ++drawCalls_;
}

// Returns false when nothing is left visible. The old clip was saved even then, so popClip() is
// still due.
bool DrawContext::pushClip(const Rect& world) {
    // What is already batched belongs to the old clip and must go out before it changes.
    flush();
    clips_.push_back(visible_);
    visible_ = visible_.intersection(world);
    applyClip();
    return visible_.size.width > 0 && visible_.size.height > 0;
}

bool DrawContext::replaceClip(const Rect& world) {
    flush();
    clips_.push_back(visible_);
    // Starts from the whole design area, not the current clip, so the new one may reach outside
    // the clip around it.
    visible_ = Rect{{0, 0}, design_}.intersection(world);
    applyClip();
    return visible_.size.width > 0 && visible_.size.height > 0;
}

void DrawContext::popClip() {
    if (clips_.size() <= clipBase_) return;
    flush();
    visible_ = clips_.back();
    clips_.pop_back();
    applyClip();
}

void DrawContext::applyClip() {
    if (!backend_) return;
    Vec2 topLeft = toPixels({visible_.minX(), visible_.maxY()});
    Vec2 bottomRight = toPixels({visible_.maxX(), visible_.minY()});
    // Rounds outward so that partly covered pixels stay in: edges at 10.4 and 20.2 give x 10 and
    // width 11.
    int x = int(std::floor(topLeft.x)), y = int(std::floor(topLeft.y));
    backend_->setClip(PixelRect{x, y, int(std::ceil(bottomRight.x)) - x, int(std::ceil(bottomRight.y)) - y});
}

}  // namespace engine
