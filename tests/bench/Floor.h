#pragma once
// The floor that every figure of the bench is divided by: SDL's software renderer drawing one opaque 480 x 850
// picture and 150 blended 64 x 64 sprites a frame, straight through SDL.
#include "engine/base/Object.h"

#include <memory>

namespace engine {
class SdlBackend;
class Texture;
}  // namespace engine

namespace bench {

inline constexpr int kFloorWidth = 480, kFloorHeight = 850;
inline constexpr int kFloorSprites = 150;
inline constexpr int kFloorSpriteSide = 64;

// A gradient picture: opaque, or a soft disc whose every pixel blends.
engine::Ref<engine::Texture> floorPicture(int width, int height, bool opaque);

// The floor drawn straight through SDL, one frame a call.
class FloorFrame {
public:
    FloorFrame();
    ~FloorFrame();
    FloorFrame(const FloorFrame&) = delete;
    FloorFrame& operator=(const FloorFrame&) = delete;
    bool ready() const;
    void draw();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The median time of one floor frame, in seconds, over `frames` frames; 0 without a software renderer.
double floorSeconds(int frames);

}  // namespace bench
