#pragma once
// The one narrow interface between the engine and whatever draws: SDL's accelerated renderer in a window, or its
// software renderer into memory when there is none.
#include "engine/base/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// A vertex in frame pixels (y down), with texture coordinates 0..1.
struct PixelVertex {
    float x, y;
    float u, v;
    Color4 color;
};

enum class Blend { Normal, Additive };

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    using TextureHandle = void*;
    virtual TextureHandle createTexture(int width, int height, const uint8_t* rgba) = 0;
    virtual void updateTexture(TextureHandle texture, const PixelRect& area, const uint8_t* rgba) = 0;
    virtual void destroyTexture(TextureHandle texture) = 0;

    virtual void beginFrame(Color4 clear) = 0;
    virtual void setClip(const std::optional<PixelRect>& clip) = 0;
    // Triangles, three vertices each; a null texture draws plain colour.
    virtual void drawTriangles(TextureHandle texture, Blend blend, const PixelVertex* vertices, int count) = 0;
    virtual void endFrame() = 0;

    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    // The last finished frame as RGBA rows, top row first.
    virtual bool readPixels(std::vector<uint8_t>& rgba) = 0;

    // Draws into a picture of its own, cleared to `clear`, instead of the frame, until endOffscreen hands back its
    // pixels (RGBA rows, top row first). A back end that cannot returns false.
    virtual bool beginOffscreen(int /*pixelWidth*/, int /*pixelHeight*/, Color4 /*clear*/) { return false; }
    virtual bool endOffscreen(std::vector<uint8_t>& /*rgba*/) { return false; }
};

}  // namespace engine
