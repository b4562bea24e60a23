#pragma once
// Shared by the scene-file and widget tests: a package folder of its own for each test, pictures made in memory, an
// offscreen frame of the design's size (one pixel per point), and touches at design points.
#include "engine/app/Director.h"
#include "engine/render/SdlBackend.h"
#include "engine/res/Files.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/LabelFactory.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace scenetest {

using namespace engine;

constexpr float kWidth = 480, kHeight = 850;
constexpr float kFrame = 1.f / 30;

constexpr Color4 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
constexpr Color4 kBlack{0, 0, 0, 255};

// A label that only keeps its text and style, as large as the text would roughly be: the tests read what the
// reader and the widgets asked of their labels without laying out any text.
class PlainLabel : public Node {
public:
    static Ref<PlainLabel> create() { return make<PlainLabel>(); }
    PlainLabel() { setAnchorPoint({0.5f, 0.5f}); }
    void setStyle(const LabelStyle& style) {
        style_ = style;
        constexpr float kAdvance = 0.5f;  // of the font size, for every character
        float width =
            style.dimensions.width > 0 ? style.dimensions.width : float(style.text.size()) * style.fontSize * kAdvance;
        setContentSize({width, std::max(style.dimensions.height, style.fontSize)});
    }
    const LabelStyle& style() const { return style_; }

    static LabelFactory factory() {
        return {[] { return Ref<Node>(create()); },
                [](Node& label, const LabelStyle& style) {
                    if (auto* plain = dynamic_cast<PlainLabel*>(&label)) plain->setStyle(style);
                }};
    }

private:
    LabelStyle style_;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vodra-scenes-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        package_ = pattern;
        previousRoot_ = Files::instance().packageRoot();
        Files::instance().setPackageRoot(package_);
        forgetEverything();
        setLabelFactory(PlainLabel::factory());
        director().reset();
        director().setDesignResolution(kWidth, kHeight);
        director().setScreenOffset({});
        director().setFrameSize(int(kWidth), int(kHeight));
        backend_ = SdlBackend::offscreen(int(kWidth), int(kHeight));
        ASSERT_NE(backend_, nullptr);
        director().setBackend(backend_.get());
        director().setClearColor(kBlack);
        scene = Scene::create();
        director().runWithScene(scene);
    }

    void TearDown() override {
        director().reset();
        director().setBackend(nullptr);
        scene = nullptr;
        forgetEverything();
        Files::instance().setOverlay(nullptr);
        Files::instance().setPackageRoot(previousRoot_);
        std::error_code ignored;
        std::filesystem::remove_all(package_, ignored);
    }

    static void forgetEverything() {
        SceneReader::clearCache();
        FrameCache::instance().clear();
        TextureCache::instance().clear();
        BitmapFont::clearCache();
        setLabelFactory({});
    }

    static Director& director() { return Director::instance(); }

    void write(const std::string& name, const std::string& text) const {
        auto path = std::filesystem::path(package_) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // A picture put straight into the texture cache: columns of colour, left to right, or any pattern.
    static Texture* picture(const std::string& name, int width, int height, std::vector<Color4> columns,
                            float pixelsPerPoint = 1) {
        return picture(
            name, width, height, [&](int x, int) { return columns[size_t(x) * columns.size() / size_t(width)]; },
            pixelsPerPoint);
    }
    // `colour(x, y)` with y counted from the top row.
    static Texture* picture(const std::string& name, int width, int height,
                            const std::function<Color4(int x, int y)>& colour, float pixelsPerPoint = 1) {
        std::vector<uint8_t> rgba(size_t(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Color4 c = colour(x, y);
                uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        }
        auto texture = Texture::fromPixels(width, height, rgba.data(), pixelsPerPoint);
        TextureCache::instance().add(name, texture);
        return texture.get();
    }

    static void frames(int n = 1) {
        for (int i = 0; i < n; ++i) director().tick(kFrame);
    }

    // The colour drawn at a design point in the last frame.
    Color4 pixel(float x, float y) {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(backend_->readPixels(rgba));
        int px = int(x), py = int(kHeight - y);
        const uint8_t* p = &rgba[(size_t(py) * size_t(kWidth) + px) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    Color4 drawnAt(float x, float y) {
        frames();
        return pixel(x, y);
    }

    // Touches at design points: the frame has the design's size, so only y flips.
    static void press(float x, float y, int id = 1) { director().touchesBegan({id}, {x}, {kHeight - y}); }
    static void move(float x, float y, int id = 1) { director().touchesMoved({id}, {x}, {kHeight - y}); }
    static void release(float x, float y, int id = 1) { director().touchesEnded({id}, {x}, {kHeight - y}); }
    static void tap(float x, float y) {
        press(x, y);
        release(x, y);
    }

    std::string package_;
    std::string previousRoot_;
    std::unique_ptr<SdlBackend> backend_;
    Ref<Scene> scene;
};

// A handler that records whether it saw a touch begin.
struct Witness {
    int began = 0, ended = 0;
    TouchHandler handler(bool claim = true) {
        return {[this, claim](Touch&) {
                    ++began;
                    return claim;
                },
                nullptr, [this](Touch&) { ++ended; }, nullptr};
    }
};

}  // namespace scenetest
