#pragma once
// A picture held in memory and uploaded to the back end when it is first drawn.
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/render/Backend.h"

#include <cstdint>
#include <vector>

namespace engine {

class Texture : public Object {
public:
    // RGBA pixels, top row first. pixelsPerPoint tells how big the picture is on screen.
    static Ref<Texture> fromPixels(int pixelWidth, int pixelHeight, const uint8_t* rgba, float pixelsPerPoint = 1);
    ~Texture() override;

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    float pixelsPerPoint() const { return scale_; }
    Size size() const { return {width_ / scale_, height_ / scale_}; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Replaces a region (top-left origin, pixels) and uploads it again.
    void update(int x, int y, int width, int height, const uint8_t* rgba);

    // The back-end handle, created on first use; null without a back end.
    Backend::TextureHandle handle(Backend* backend);
    // Forgets every upload, as after the graphics context was lost.
    static void forgetUploads();

private:
    Texture(int width, int height, float scale);
    void releaseHandle();

    int width_, height_;
    float scale_;
    std::vector<uint8_t> pixels_;
    Backend* backend_ = nullptr;
    Backend::TextureHandle handle_ = nullptr;
    bool dirty_ = true;
    PixelRect dirtyArea_;
};

}  // namespace engine
