#include "support/GameFixture.h"

#include "support/Package.h"

#include "foundation/ClientCfg.h"
#include "foundation/Database.h"
#include "foundation/MyHandler.h"
#include "foundation/StringMgr.h"
#include "net/NetWriter.h"
#include "ui/Kit.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/anim/AnimationPlayer.h"

#include "engine/res/Files.h"
#include "engine/res/Package.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Fonts.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

namespace testing_support {

void GameFixture::SetUp() {
    // The writable folder comes first: a test whose set-up fails further on still writes into it, never into the
    // folder the tests run from.
    writable_ =
        std::filesystem::temp_directory_path() / ("vodra-test-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(writable_);
    previousWritable_ = engine::Files::instance().writablePath();
    engine::Files::instance().setWritablePath(writable_.string());
    const std::string package = packageFolder();
    ASSERT_TRUE(engine::openPackage(package)) << "the tests read the built package, " << package;
    ClientCfg::getInstance().reload();  // the settings of this test's folder, not of the one before

    auto& fonts = engine::text::Fonts::instance();
    std::string root = package + "/";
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
    // A deferred call of this test (a purchase report, a news call) never reaches the next one.
    MyHandler::getInstance()->clear();
    NewsBackOff::getInstance()->clear();
    // Requests of the next test are signed only when it installs keys of its own.
    CNetWriter::setSigningKey("");
    // Nor does a toast that is still queued show in it, or an effect that still plays, with the sheet it loaded.
    for (int i = 0; i < 100 && TipUi::getInstance()->isShowing(); ++i) TipUi::getInstance()->updataData(10);
    AnimationPlayer::getInstance().clear();
    director().reset();
    director().setBackend(nullptr);
    scene_ = nullptr;
    backend_.reset();
    c_db_manager::getSingleton().destroy_a_connection("game");
    engine::Files::instance().setWritablePath(previousWritable_);
    ClientCfg::getInstance().reload();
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
