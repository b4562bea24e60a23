#pragma once
// A fixture for tests of screens: the built package with its game data and English texts, the kit installed, the
// launch fonts, a fresh writable folder, an offscreen back end and a clock stepped by hand.
#include "engine/app/Director.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace testing_support {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr float kFrame = 1.f / 30;
    static engine::Director& director() { return engine::Director::instance(); }
    static void frames(int n);
    static void seconds(float s) { frames(int(s * 30 + 0.5f)); }
    // A whole tap at a design point.
    static void tap(float x, float y);
    static void tap(engine::Vec2 p) { tap(p.x, p.y); }
    // The centre of a node in design points.
    static engine::Vec2 centreOf(const engine::Node& node);
    // A picture of the current frame, for a look by eye.
    void shot(const std::string& path);

    engine::Scene* scene() { return scene_.get(); }
    const std::filesystem::path& writable() const { return writable_; }

private:
    std::unique_ptr<engine::SdlBackend> backend_;
    engine::Ref<engine::Scene> scene_;
    std::filesystem::path writable_;
    std::string previousWritable_;
};

}  // namespace testing_support
