// The platform facade: its calls reach the platform side by name and signature, with the facade's values when the
// platform side lacks a method, and the desktop's platform side answers the first calls of a start.
#include "TempFolder.h"
#include "desktop/Platform.h"
#include "foundation/MyHandler.h"
#include "foundation/PlatformCallbacksRecord.h"
#include "shell/ClientUpdata.h"
#include "shell/SeverList.h"
#include "shell/jniManager.h"
#include "shop/ShopRules.h"
#include "support/PlatformStub.h"
#include "support/Warnings.h"

#include "engine/app/Director.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using foundation_test::TempFolder;

TEST(PlatformFacade, ForwardsTheGamesRequestsWithTheirArguments) {
    testing_support::PlatformStub platform;
    // The stub's answers are set before the calls that return them.
    platform.prices = "6=¥6 💎×60";
    platform.language = 1;
    platform.musicSwitch = 1;
    jniManager::pay(7, 99);
    jniManager::gameBinding("Aldric", "pässword", "guest7", 1023);
    jniManager::Login();
    jniManager::onPurchase("{\"Type\":1}");
    // The stub records calls in order, as the platform's method name and its arguments joined by
    // bars. Two names differ from the facade's: Login arrives as login and onPurchase as
    // setPurchase. Only the 7 of pay(7, 99) is passed on.
    EXPECT_EQ(platform.take(), (std::vector<std::string>{"pay|7", "gameBinding|Aldric|pässword|guest7|1023", "login",
                                                         "setPurchase|{\"Type\":1}"}));
    EXPECT_EQ(jniManager::getPriceList(), "6=¥6 💎×60");
    EXPECT_EQ(jniManager::getLanguage(), 1);
    EXPECT_EQ(jniManager::isMunsc(), 1);
    EXPECT_EQ(jniManager::isShareAvailable(), 0);
}

TEST(PlatformFacade, APlatformWithoutTheMethodGivesTheFacadesValues) {
    // A backend without handlers lacks every method, so each call must warn with the name it
    // looked for. For getPriceList that name is getPriceListAND.
    engine::platform::setBackend(std::make_shared<engine::platform::Handlers>());
    testing_support::ExpectWarning language("getLanguage"), music("isMunsc"), platform("getPlatform"),
        prices("getPriceListAND"), login("login");
    EXPECT_EQ(jniManager::getLanguage(), 1);
    EXPECT_EQ(jniManager::isMunsc(), -1);
    EXPECT_EQ(jniManager::getPlatform(), 0);
    EXPECT_EQ(jniManager::getPriceList(), "");
    jniManager::Login();
    // The backend is shared by the whole process; left in place, it would leave later tests
    // without platform methods.
    engine::platform::setBackend(nullptr);
}

TEST(PlatformFacade, GotoLoginOnlyAsksTheDriver) {
    // The flag lives in a singleton, so it is cleared first, to keep an old request from passing
    // the test, and again at the end, to keep this one from reaching later tests.
    clientUpdata::getInstance()->setGotoLogin(false);
    jniManager::gotoLogin();
    EXPECT_TRUE(clientUpdata::getInstance()->getGotoLogin());
    clientUpdata::getInstance()->setGotoLogin(false);
}

TEST(PlatformFacade, AScreenshotIsAPictureOfTheRunningSceneInTheWritableFolder) {
    TempFolder writable;
    auto backend = engine::SdlBackend::offscreen(480, 850);
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.setBackend(backend.get());
    auto scene = engine::Scene::create();
    scene->addChild(engine::ColorLayer::create(engine::Color4::fromRgba(0x262b45ff)));
    director.runWithScene(scene);
    director.tick(1.f / 30);
    // A JPEG file under the name given, also when the name says nothing of the format.
    for (const char* name : {"shot.jpg", "plain"}) {
        // The returned path is the writable folder plus the name as given, with no extension
        // added.
        EXPECT_EQ(jniManager::Screenshot(name), writable / name);
        const std::string bytes = writable.read(name);
        ASSERT_GT(bytes.size(), 2u) << name;
        // FF D8 is the marker that begins every JPEG file, so this tells the format from the
        // content and not from the name.
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(writable / "plain.jpg"));
    director.reset();
    // The director was given a bare pointer by backend.get(), so it must let go of it before the
    // local backend is destroyed at the end of the test.
    director.setBackend(nullptr);
}

TEST(DesktopPlatform, AnswersTheFirstCallsOfAStartAndWritesTheLocalZoneList) {
    TempFolder writable;
    engine::Director& director = engine::Director::instance();
    director.reset();
    // The list address is left empty and a local host is given; that host must show up as the ip
    // in the zone list written below.
    desktop::Platform platform({writable.path(), "", "127.0.0.1:4321", {}});
    platform_callbacks::takeReceivedCalls();
    EXPECT_EQ(jniManager::getPriceList(), shop::kStandardPriceList);  // the desktop's own packs
    // The facade's own value for a missing method is 1, so a 2 can only come from the desktop's
    // platform side.
    EXPECT_EQ(jniManager::getLanguage(), 2);
    EXPECT_EQ(jniManager::isMunsc(), -1);

    // The zone file exists as soon as this call returns, but the server list is still empty then
    // and is filled during a later tick.
    jniManager::dowZoneList();
    const std::string zones = writable.read("zoneCfg.xml");
    EXPECT_NE(zones.find("ip=\"127.0.0.1:4321\""), std::string::npos) << zones;
    EXPECT_NE(zones.find("isOpen=\"1\""), std::string::npos) << zones;
    // The game hears of the list at the start of a frame, not inside its own call.
    EXPECT_EQ(SeverList::getInstance()->serverVersion(), "");
    constexpr int kFrames = 30;
    // The loop stops once the version has arrived and gives up after 30 frames of 1/30 s, one
    // second of game time, so a list that never comes fails the test instead of hanging it.
    for (int frame = 0; frame < kFrames && SeverList::getInstance()->serverVersion().empty(); ++frame)
        director.tick(1.f / 30);
    EXPECT_EQ(SeverList::getInstance()->serverVersion(), "Ver.2.0.3");
    EXPECT_EQ(MyHandler::getInstance()->pending(), 0u);  // read, so not asked for again
    director.reset();
}

TEST(DesktopPlatform, TheAccountServiceRunsWhereTheListsComeFrom) {
    EXPECT_EQ(desktop::Platform::serviceHost({{}, "", "127.0.0.1:4321", {}}), "127.0.0.1:4321");
    EXPECT_EQ(desktop::Platform::serviceHost({{}, "http://127.0.0.1:8080/zones.xml", "", {}}), "127.0.0.1:8080");
    EXPECT_EQ(desktop::Platform::serviceHost({{}, "127.0.0.1:8080", "", {}}), "127.0.0.1:8080");
}

}  // namespace
