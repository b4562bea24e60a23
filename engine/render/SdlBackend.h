#pragma once
// The back end over SDL's renderer: accelerated in a window, or software into a surface of its own.
#include "engine/render/Backend.h"

#include <memory>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class SdlBackend final : public Backend {
public:
    // Draws into the window with SDL's accelerated renderer (software when there is none).
    static std::unique_ptr<SdlBackend> forWindow(SDL_Window* window);
    // Draws into memory; needs no display.
    static std::unique_ptr<SdlBackend> offscreen(int pixelWidth, int pixelHeight);
    ~SdlBackend() override;

    TextureHandle createTexture(int width, int height, const uint8_t* rgba) override;
    void updateTexture(TextureHandle texture, const PixelRect& area, const uint8_t* rgba) override;
    void destroyTexture(TextureHandle texture) override;
    void beginFrame(Color4 clear) override;
    void setClip(const std::optional<PixelRect>& clip) override;
    void drawTriangles(TextureHandle texture, Blend blend, const PixelVertex* vertices, int count) override;
    void endFrame() override;
    int pixelWidth() const override;
    int pixelHeight() const override;
    bool readPixels(std::vector<uint8_t>& rgba) override;
    bool beginOffscreen(int pixelWidth, int pixelHeight, Color4 clear) override;
    bool endOffscreen(std::vector<uint8_t>& rgba) override;

    // Resizes an offscreen back end.
    void resize(int pixelWidth, int pixelHeight);
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SdlBackend() = default;

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* offscreen_ = nullptr;
    std::vector<float> xy_, uv_;
    std::vector<uint8_t> colors_;
};

}  // namespace engine
