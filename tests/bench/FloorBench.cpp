// The floor, straight through SDL; then the same scene through the engine (scene, sprites, draw context), and a frame
// in which nothing changed, which must allocate nothing.
#include "bench/Allocations.h"
#include "bench/Floor.h"
#include "engine/app/Director.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWidth = bench::kFloorWidth, kHeight = bench::kFloorHeight;
constexpr int kSprites = bench::kFloorSprites;
constexpr int kSpriteSide = bench::kFloorSpriteSide;
constexpr float kFrameSeconds = 1.f / 30;

// The floor's scene on stage in an offscreen back end; gone with the object.
class FloorScene {
public:
    FloorScene() : backend_(engine::SdlBackend::offscreen(kWidth, kHeight)) {
        engine::Director& director = engine::Director::instance();
        // The Director is shared by the whole process, so it is cleared before this scene's back
        // end and sizes go in.
        director.reset();
        director.setBackend(backend_.get());
        director.setDesignResolution(kWidth, kHeight);
        director.setFrameSize(kWidth, kHeight);
        auto scene = engine::Scene::create();
        auto ground = bench::floorPicture(kWidth, kHeight, true);
        auto ball = bench::floorPicture(kSpriteSide, kSpriteSide, false);
        // The ground goes in before the sprites, the order in which FloorFrame draws them.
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
    // The Director was handed a raw pointer to the back end. This body runs before backend_ is
    // destroyed, so the pointer is taken back while the back end still exists.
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

// The renderer and textures are made outside the loop, so the time is that of draw() alone.
void Floor(benchmark::State& state) {
    bench::FloorFrame floor;
    if (!floor.ready()) {
        // SkipWithError marks the run as failed but does not leave the function, so the return is
        // needed to keep draw() from running.
        state.SkipWithError("no software renderer");
        return;
    }
    for (auto _ : state) floor.draw();
}
BENCHMARK(Floor)->Unit(benchmark::kMillisecond);

// Times whole Director ticks over the floor's scene; set beside Floor, the difference is what the
// engine adds. The draw calls reported are those of the last tick, which stands for the rest
// because the scene does not change.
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
    // Read after FloorScene has been built and ticked once, so that setting up the scene is not
    // counted. The counter covers the whole program, so an allocation on another thread during the
    // loop would show here too.
    long long before = bench::allocationCount();
    for (auto _ : state) director.tick(kFrameSeconds);
    long long allocations = bench::allocationCount() - before;
    // Already divided by the iterations, hence kDefaults, which has the library leave the value as
    // it is: 600 allocations over 300 frames show as 2.
    state.counters["allocations/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()), benchmark::Counter::kDefaults);
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
