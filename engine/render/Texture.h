#pragma once
// A picture held in memory and uploaded to the back end when it is first drawn. A picture that can be read again (one
// of a file) lets go of its pixels once uploaded, since the back end keeps its own copy; it reads them again when they
// are needed (another back end, a lost context, a change of some of its pixels).
//
// Its rows may be held at a lower resolution than the picture has (a picture made for a denser screen than the frame):
// frames and texture coordinates keep to the picture's own pixels, and only the back end sees the smaller rows.
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/render/Backend.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Texture : public Object {
public:
    // RGBA pixels, top row first. pixelsPerPoint tells how big the picture is on screen.
    static Ref<Texture> fromPixels(int pixelWidth, int pixelHeight, const uint8_t* rgba, float pixelsPerPoint = 1);
    // Takes the rows as they are when there are width x height x 4 bytes of them, else starts see-through.
    static Ref<Texture> fromPixels(int pixelWidth, int pixelHeight, std::vector<uint8_t>&& rgba,
                                   float pixelsPerPoint = 1);
    // A picture of pixelWidth x pixelHeight whose rows are held as heldWidth x heldHeight (at most as many).
    static Ref<Texture> fromHeldPixels(int pixelWidth, int pixelHeight, int heldWidth, int heldHeight,
                                       std::vector<uint8_t>&& rgba, float pixelsPerPoint);
    ~Texture() override;

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    int heldWidth() const { return heldWidth_; }
    int heldHeight() const { return heldHeight_; }
    float pixelsPerPoint() const { return scale_; }
    Size size() const { return {width_ / scale_, height_ / scale_}; }
    // The held rows.
    const std::vector<uint8_t>& pixels() const;

    // Where the pixels can be read again: fills rgba with the picture's rows, or returns false.
    using Reload = std::function<bool(std::vector<uint8_t>& rgba)>;
    void setReload(Reload reload) { reload_ = std::move(reload); }
    bool reloadable() const { return bool(reload_); }
    // A picture that can be read again is held at another resolution from now on: it lets go of its rows and its
    // upload, and its reload gives the new rows when it is next drawn.
    void holdAt(int heldWidth, int heldHeight);

    // Replaces a region (top-left origin, pixels of the held rows) and uploads it again. The picture is no longer its
    // file's, so it keeps its pixels from then on.
    void update(int x, int y, int width, int height, const uint8_t* rgba);

    // The back-end handle, created on first use; null without a back end.
    Backend::TextureHandle handle(Backend* backend);
    // Forgets every upload, as after the graphics context was lost.
    static void forgetUploads();
    // The bytes of pixels that all textures hold in memory, and how many textures there are.
    static size_t heldBytes();
    static size_t count();

private:
    Texture(int width, int height, float scale);
    void releaseHandle();
    // The pixels are in memory (read again if need be); false, with see-through ones, when they could not be read.
    bool ensurePixels() const;
    void dropPixelsIfReloadable();

    int width_, height_;
    int heldWidth_, heldHeight_;
    float scale_;
    mutable std::vector<uint8_t> pixels_;
    Reload reload_;
    Backend* backend_ = nullptr;
    Backend::TextureHandle handle_ = nullptr;
    bool dirty_ = true;
    PixelRect dirtyArea_;
};

}  // namespace engine
