#pragma once
// What a node draws with. It maps world points to frame pixels, skips what lies outside the window or the current
// clip, and batches consecutive triangles that share a texture and a blend mode into one back-end call.
#include "engine/base/Geometry.h"
#include "engine/render/Backend.h"

#include <optional>
#include <vector>

namespace engine {

class Texture;

// A vertex in world points, with texture coordinates 0..1.
struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color4 color;
};

class DrawContext {
public:
    // designRect: the part of the frame (pixels, y down) that shows the design area of designSize points.
    DrawContext(Backend* backend, Size designSize, PixelRect designRect);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // Draws the source rectangle (texture pixels, y down) onto localRect (node points) through toWorld.
    void quad(Texture* texture, const Rect& sourcePixels, const Transform& toWorld, const Rect& localRect, Color4 color,
              bool flipX = false, bool flipY = false);
    // A rectangle of plain colour.
    void fill(const Transform& toWorld, const Rect& localRect, Color4 color);
    // Triangles, three vertices each.
    void triangles(Texture* texture, const Vertex* vertices, int count);

    void setBlend(Blend blend) { blend_ = blend; }
    Blend blend() const { return blend_; }

    // Clips what follows to a world rectangle; the clips nest by intersection. Returns false when nothing of the
    // rectangle is visible, so that the caller may skip its children.
    bool pushClip(const Rect& worldRect);
    // The same, but the rectangle replaces the clip in effect (within the design area) until the matching pop.
    bool replaceClip(const Rect& worldRect);
    void popClip();
    // The visible part of the world (the design area, less any clip).
    const Rect& visibleRect() const { return visible_; }

    float pixelScale() const { return scale_; }  // device pixels per point for a node of scale 1
    Vec2 toPixels(Vec2 world) const;
    int drawCalls() const { return drawCalls_; }
    int culled() const { return culled_; }

    void flush();

private:
    void applyClip();
    void emit(Texture* texture, const Vertex* vertices, int count);

    Backend* backend_;
    Size design_;
    PixelRect designRect_;
    float scale_;
    Rect visible_;
    std::vector<Rect>& clips_;  // the visible rectangles outside each clip, above clipBase_
    size_t clipBase_;
    Blend blend_ = Blend::Normal;

    Backend::TextureHandle batchTexture_ = nullptr;
    Blend batchBlend_ = Blend::Normal;
    std::vector<PixelVertex>& batch_;
    int drawCalls_ = 0;
    int culled_ = 0;
};

}  // namespace engine
