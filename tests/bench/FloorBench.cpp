// The floor that the game's own figures are measured against: SDL's software renderer drawing one opaque 480 x 850
// picture and 150 blended 64 x 64 sprites a frame, straight through SDL; then the same scene through the engine
// (scene, sprites, draw context), and a frame in which nothing changed, which must allocate nothing.
#include "bench/Allocations.h"
#include "engine/app/Director.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 480, kHeight = 850;
constexpr int kSprites = 150;
constexpr int kSpriteSide = 64;
constexpr float kFrameSeconds = 1.f / 30;

engine::Ref<engine::Texture> picture(int width, int height, bool opaque) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = uint8_t(x * 255 / width), p[1] = uint8_t(y * 255 / height), p[2] = 160;
            // A soft disc: every pixel of the sprite blends, none is fully see-through or fully opaque.
            float dx = float(x - width / 2) / float(width / 2), dy = float(y - height / 2) / float(height / 2);
            p[3] = opaque ? 255 : uint8_t(32 + 191 * std::max(0.f, 1 - std::sqrt(dx * dx + dy * dy)));
        }
    }
    return engine::Texture::fromPixels(width, height, rgba.data());
}

// The floor's scene on stage in an offscreen back end; gone with the object.
class FloorScene {
public:
    FloorScene() : backend_(engine::SdlBackend::offscreen(kWidth, kHeight)) {
        engine::Director& director = engine::Director::instance();
        director.reset();
        director.setBackend(backend_.get());
        director.setDesignResolution(kWidth, kHeight);
        director.setFrameSize(kWidth, kHeight);
        auto scene = engine::Scene::create();
        auto ground = picture(kWidth, kHeight, true);
        auto ball = picture(kSpriteSide, kSpriteSide, false);
        scene->addChild(engine::Sprite::createWithTexture(ground.get()));
        for (int i = 0; i < kSprites; ++i) {
            auto sprite = engine::Sprite::createWithTexture(ball.get());
            // Spread evenly over the picture, overlapping as a busy screen does.
            sprite->setPosition(float(i * 37 % (kWidth - kSpriteSide)), float(i * 53 % (kHeight - kSpriteSide)));
            scene->addChild(sprite);
        }
        director.runWithScene(scene);
        director.tick(kFrameSeconds);  // uploads the pictures and settles every transform
    }
    ~FloorScene() {
        engine::Director& director = engine::Director::instance();
        director.reset();
        director.setBackend(nullptr);
        engine::Texture::forgetUploads();
    }
    bool ready() const { return backend_ != nullptr; }

private:
    std::unique_ptr<engine::SdlBackend> backend_;
};

void Floor(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    auto upload = [&](const engine::Texture& picture, SDL_BlendMode mode) {
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                                 picture.pixelWidth(), picture.pixelHeight());
        SDL_UpdateTexture(texture, nullptr, picture.pixels().data(), picture.pixelWidth() * 4);
        SDL_SetTextureBlendMode(texture, mode);
        return texture;
    };
    SDL_Texture* ground = upload(*picture(kWidth, kHeight, true), SDL_BLENDMODE_NONE);
    SDL_Texture* ball = upload(*picture(kSpriteSide, kSpriteSide, false), SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_RenderCopy(renderer, ground, nullptr, nullptr);
        for (int i = 0; i < kSprites; ++i) {
            SDL_Rect target{i * 37 % (kWidth - kSpriteSide), i * 53 % (kHeight - kSpriteSide), kSpriteSide,
                            kSpriteSide};
            SDL_RenderCopy(renderer, ball, nullptr, &target);
        }
        SDL_RenderFlush(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(Floor)->Unit(benchmark::kMillisecond);

void EngineFloor(benchmark::State& state) {
    FloorScene floor;
    if (!floor.ready()) {
        state.SkipWithError("no software renderer");
        return;
    }
    engine::Director& director = engine::Director::instance();
    for (auto _ : state) director.tick(kFrameSeconds);
    state.counters["draw calls"] = director.lastDrawCalls();
}
BENCHMARK(EngineFloor)->Unit(benchmark::kMillisecond);

void IdleFrame(benchmark::State& state) {
    FloorScene floor;
    if (!floor.ready()) {
        state.SkipWithError("no software renderer");
        return;
    }
    engine::Director& director = engine::Director::instance();
    long long before = bench::allocationCount();
    for (auto _ : state) director.tick(kFrameSeconds);
    long long allocations = bench::allocationCount() - before;
    state.counters["allocations/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()), benchmark::Counter::kDefaults);
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
