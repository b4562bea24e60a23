#include "support/GameFixture.h"

#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "ui/Kit.h"
#include "ui/UiMger.h"

#include "engine/res/Files.h"
#include "engine/res/Package.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Fonts.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

namespace testing_support {

void GameFixture::SetUp() {
    const char* package = std::getenv("VODRA_PACKAGE");
    ASSERT_NE(package, nullptr) << "the tests read the built package";
    ASSERT_TRUE(engine::openPackage(package));
    writable_ =
        std::filesystem::temp_directory_path() / ("vodra-test-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(writable_);
    engine::Files::instance().setWritablePath(writable_.string());

    auto& fonts = engine::text::Fonts::instance();
    std::string root = std::string(package) + "/";
    ASSERT_TRUE(fonts.setDefaultFont(root + "yuan.ttf"));
    for (int size : {14, 16}) {
        fonts.createFont("fontEN" + std::to_string(size), {root + "yuan.ttf", float(size)});
        fonts.createFont("fontCN" + std::to_string(size), {root + "yuanCN.ttf", float(size)});
    }
    ui::installKit();
    // The game's texts, in English as the desktop asks for them.
    ASSERT_TRUE(c_db_manager::getSingleton().create_a_connection(root + "Nelvar955.db", "", false));
    StringMgr::getInstance().setLanguageTag("EN");

    director().reset();
    director().setDesignResolution(480, 850);
    UiMger::getInstance().setScreenOffset({});
    director().setFrameSize(480, 850);
    backend_ = engine::SdlBackend::offscreen(480, 850);
    director().setBackend(backend_.get());
    scene_ = engine::Scene::create();
    director().runWithScene(scene_);
}

void GameFixture::TearDown() {
    director().reset();
    director().setBackend(nullptr);
    scene_ = nullptr;
    backend_.reset();
    c_db_manager::getSingleton().destroy_a_connection("game");
    std::error_code ignored;
    std::filesystem::remove_all(writable_, ignored);
}

void GameFixture::frames(int n) {
    for (int i = 0; i < n; ++i) director().tick(kFrame);
}

void GameFixture::tap(float x, float y) {
    // The frame has the design's size: only y flips.
    director().touchesBegan({0}, {x}, {850 - y});
    director().touchesEnded({0}, {x}, {850 - y});
}

engine::Vec2 GameFixture::centreOf(const engine::Node& node) {
    engine::Size size = node.contentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

void GameFixture::shot(const std::string& path) {
    std::vector<uint8_t> rgba;
    if (!backend_->readPixels(rgba)) return;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), backend_->pixelWidth(), backend_->pixelHeight(), 32,
                                           backend_->pixelWidth() * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
}

}  // namespace testing_support
