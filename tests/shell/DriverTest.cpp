// The game driver: nothing before the login scene, the order of the per-frame services, the return to the login
// scene, the relogin that waits for the world, background and foreground, purchase reports, and the shutdown.
#include "support/GameFixture.h"
#include "support/OwnProcess.h"
#include "support/PlatformStub.h"

#include "battle/CombatSetData.h"
#include "foundation/AudioPlayer.h"
#include "foundation/ClientCfg.h"
#include "foundation/Database.h"
#include "foundation/MyHandler.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/Stream.h"
#include "shell/ClientUpdata.h"
#include "shell/SceneControllers.h"
#include "ui/UiMger.h"

#include "engine/audio/Audio.h"
#include "engine/res/Files.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The command under which the probe registers and under which queueReply() files its reply.
constexpr int kCommand = 9902;

// Notes what the driver asks of the scene controllers, in order.
class RecordingControllers final : public SceneControllers {
public:
    // A reference to the fixture's list, which the probe writes to as well. Sharing one list is
    // what makes the order between scene calls and replies visible.
    std::vector<std::string>& log;
    explicit RecordingControllers(std::vector<std::string>& into) : log(into) {}

    // Sets the login scene as the current one, which the tests then read back from the driver, and
    // returns an empty scene for the driver to fade to.
    engine::Ref<engine::Scene> openLogin() override {
        log.emplace_back("open login");
        clientUpdata::getInstance()->setCurScene(kSceneLogin);
        return engine::Scene::create();
    }
    void closeLogin() override { log.emplace_back("close login"); }
    void closeNewRole() override { log.emplace_back("close role"); }
    void closeWorld() override {
        log.emplace_back("close world");
        // The value exists nowhere else in these tests, so finding it in the settings file shows
        // that the file was written after the world was closed.
        ClientCfg::getInstance().setString("title", "_last", "Warden");  // the world writes its last settings
    }
    void reLogin() override { log.emplace_back("relogin"); }
    void updateWorld(float) override { log.emplace_back("world"); }
    void updateSocial() override { log.emplace_back("social"); }
    void pauseBattle() override { log.emplace_back("pause battle"); }
    void resumeBattle() override { log.emplace_back("resume battle"); }
};

// A receiver of replies and deferred calls that notes when each arrives.
class Probe : public engine::Object {
public:
    explicit Probe(std::vector<std::string>& into) : log(into) {}
    std::vector<std::string>& log;

    // Defers a second call from inside the reply, which shows whether deferred calls run after the
    // replies of the same frame.
    int onReply(CMemoryStream*) {
        log.emplace_back("reply");
        MyHandler::getInstance()->connect(this, &Probe::onDeferred, 1, 0);
        return 0;
    }
    void onDeferred(int) { log.emplace_back("deferred"); }
    void onNews(int) {
        log.emplace_back("news");
        MyHandler::getInstance()->connect(this, &Probe::onDeferred, 2, 0);  // counted down in this very tick
    }
};

// Steps the game driver by hand and compares what it asked for with an expected order. The driver
// is one object for the whole process, so SetUp and TearDown both put its scene and its
// return-to-login flag back. A test sets the current scene, raises requests such as gotoLogin() or
// relogin(), calls tick(), and reads the list with take(). The recording controllers and the probe
// write into that one list, while calls to the platform are noted separately.
class Driver : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ClientCfg::getInstance().reload();
        // In place before init(), so the driver finds the recording controllers from its start.
        setSceneControllers(&controllers);
        driver().init();
        driver().setGotoLogin(false);
        driver().setCurScene(kSceneNone);
    }
    void TearDown() override {
        // The probe is a member of this fixture and is about to be destroyed, so the network
        // client must forget it. After a shutdown the client is no longer open and is not asked.
        if (NetClient::getInstance()->isOpen()) NetClient::getInstance()->unregister_all(&probe);
        // Deferred calls still waiting could name the probe, and would otherwise run in a later
        // test.
        MyHandler::getInstance()->clear();
        setSceneControllers(nullptr);
        // What the driver's start installed and the tests moved: the screens of later tests go to their own scene.
        UiMger::getInstance().setCurSceneSource(nullptr);
        CNetReader::setReloginHook(nullptr);
        driver().setCurScene(kSceneNone);
        driver().setGotoLogin(false);
        GameFixture::TearDown();
    }
    static clientUpdata& driver() { return *clientUpdata::getInstance(); }
    static constexpr float kFrame = 1.f / 30;
    // Updates the driver alone. The engine's own frames, which a fade needs, are run by frames().
    static void tick() { driver().update(kFrame); }
    // Hands out the list and leaves an empty one, so each check sees just what happened since the
    // one before.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    void queueReply() {
        CMemoryStream reply;
        NetClient::getInstance()->insert(kCommand, &reply);
    }

    // Declared before the controllers and the probe, which keep references to it: members are
    // destroyed in reverse order, so the list outlives both.
    std::vector<std::string> log;
    RecordingControllers controllers{log};
    Probe probe{log};
    testing_support::PlatformStub platform;
};

TEST_F(Driver, NothingRunsBeforeTheLoginSceneFirstOpens) {
    NetClient::getInstance()->register_net_cmd(kCommand, &probe, &Probe::onReply);
    queueReply();
    tick();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(NetClient::getInstance()->queued(), 1u);  // it waits in the queue
    // Setting a scene is all that changes between the two ticks, and the reply that was held back
    // now arrives.
    driver().setCurScene(kSceneLogin);
    tick();
    EXPECT_EQ(take(), (std::vector<std::string>{"reply", "deferred"}));
}

TEST_F(Driver, RepliesComeFirstThenTheDeferredCallsThenTheWorld) {
    NetClient::getInstance()->register_net_cmd(kCommand, &probe, &Probe::onReply);
    driver().setCurScene(kSceneWorld);
    // Puts a call into the second queue, beside the reply that is about to go into the network
    // queue.
    NewsBackOff::getInstance()->newsFonc(0, &probe, &Probe::onNews, 0);
    queueReply();
    tick();
    // The second queue ticks before the first: what a news call defers runs in the same frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"reply", "news", "deferred", "deferred", "world", "social"}));
    // The replies and both kinds of deferred calls ran once; the world and the social part run
    // again in each frame.
    tick();
    EXPECT_EQ(take(), (std::vector<std::string>{"world", "social"}));
}

TEST_F(Driver, TheWorldStateAloneTicksTheWorld) {
    // The world state is left out because the test before covers it. With nothing queued, the
    // other two scenes must leave the list empty.
    for (eSceneType state : {kSceneLogin, kSceneNewRole}) {
        driver().setCurScene(state);
        tick();
        EXPECT_TRUE(take().empty()) << state;
    }
}

TEST_F(Driver, ReturningToLoginClosesTheWorldOrRoleCreationAndSkipsThatFramesReplies) {
    NetClient::getInstance()->register_net_cmd(kCommand, &probe, &Probe::onReply);
    for (eSceneType state : {kSceneWorld, kSceneNewRole}) {
        driver().setCurScene(state);
        queueReply();
        // Only asks for the return; the scene changes in the next tick.
        driver().gotoLogin();
        tick();
        // From the world, that frame still updates the world and the social part before closing.
        // Role creation has no such update, so its list starts with the close. Neither list holds
        // the reply queued above.
        const std::vector<std::string> expected =
            state == kSceneWorld ? std::vector<std::string>{"world", "social", "close world", "open login"}
                                 : std::vector<std::string>{"close role", "open login"};
        EXPECT_EQ(take(), expected);
        EXPECT_EQ(driver().getCurScene(), kSceneLogin);
        EXPECT_FALSE(driver().getGotoLogin());
        EXPECT_TRUE(director().isInTransition());  // the login scene fades in
        tick();
        EXPECT_EQ(take(), (std::vector<std::string>{"reply", "deferred"}));  // the next frame handles it
        // Lets the fade end before the second round, whose check for a running transition could
        // otherwise be met by the first fade.
        frames(37);
    }
    // Coming from another scene opens the login scene and does not start the platform's login.
    EXPECT_TRUE(platform.take().empty());
}

TEST_F(Driver, ReturningToLoginAtTheLoginSceneStartsThePlatformsLoginOnce) {
    driver().setCurScene(kSceneLogin);
    driver().gotoLogin();
    // Two ticks with a single request: the second must not start the login again. No scene is
    // opened either, since the login scene is already the current one.
    tick();
    tick();
    EXPECT_EQ(platform.take(), (std::vector<std::string>{"login"}));
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(Driver, AnExpiredLoginWaitsForTheWorldAndLogsInOnce) {
    driver().setCurScene(kSceneNewRole);
    driver().relogin();
    tick();
    EXPECT_TRUE(take().empty());
    // The request is kept and not lost while role creation is shown.
    EXPECT_TRUE(driver().reloginPending());
    driver().setCurScene(kSceneWorld);
    // Two ticks again: the relogin follows the first world update, and the second frame shows that
    // it is not repeated.
    tick();
    tick();
    EXPECT_EQ(take(), (std::vector<std::string>{"world", "social", "relogin", "world", "social"}));
    EXPECT_FALSE(driver().reloginPending());
}

TEST_F(Driver, AnExpiredLoginDuringAReturnToLoginIsDropped) {
    driver().setCurScene(kSceneWorld);
    driver().relogin();
    driver().gotoLogin();
    tick();
    // Both requests stand when the tick begins. The return to login wins, and no "relogin" appears
    // in the list.
    EXPECT_EQ(take(), (std::vector<std::string>{"world", "social", "close world", "open login"}));
    EXPECT_FALSE(driver().reloginPending());
}

TEST_F(Driver, BackgroundAndForegroundInTheWorldPauseTheBattleAndSetTheVolumesFromTheSoundSwitch) {
    driver().setCurScene(kSceneWorld);
    AudioPlayer& audio = *AudioPlayer::getSigletonPtr();
    for (bool sound : {true, false}) {
        CombatSetData::getInstance()->setData(CombatSetData::kAudio, sound);
        // Half volume is neither of the expected results, 1 and 0, so each round shows that the
        // volume was really set.
        audio.setBackgroundVolume(0.5f);
        audio.setEffectVolume(0.5f);
        driver().pause();
        driver().resume();
        EXPECT_EQ(take(), (std::vector<std::string>{"pause battle", "resume battle"}));
        EXPECT_FLOAT_EQ(engine::Audio::instance().musicVolume(), sound ? 1 : 0);
        EXPECT_FLOAT_EQ(engine::Audio::instance().effectVolume(), sound ? 1 : 0);
    }
}

TEST_F(Driver, BackgroundAndForegroundAtTheLoginSceneLeaveTheBattleAndTheVolumes) {
    driver().setCurScene(kSceneLogin);
    AudioPlayer::getSigletonPtr()->setBackgroundVolume(0.5f);
    driver().pause();
    driver().resume();
    // Pausing is passed on in the login scene too, but resuming is not, so the list holds one
    // entry where the world gives two.
    EXPECT_EQ(take(), (std::vector<std::string>{"pause battle"}));  // a battle that is not running stays so
    EXPECT_FLOAT_EQ(engine::Audio::instance().musicVolume(), 0.5f);
}

TEST_F(Driver, PurchaseReportsReachThePlatformOnTheNextFrameInOrder) {
    driver().setCurScene(kSceneWorld);
    driver().setPurchase("first");
    driver().setPurchase("second");
    // The reports are held until the driver's next update; nothing goes out from the call itself.
    EXPECT_TRUE(platform.take().empty());
    tick();
    EXPECT_EQ(platform.take(), (std::vector<std::string>{"setPurchase|first", "setPurchase|second"}));
}

// The shutdown is for good (the transport starts nothing afterwards, and it runs once a process), so it runs in a
// process of its own, and the tests after it keep a game that still sends.
using DriverDeathTest = Driver;

TEST_F(DriverDeathTest, ShutdownClosesTheCurrentSceneBeforeTheSettingsAreWritten) {
    // In this style the child process runs the test program again from its start and goes to this
    // one test, so it does not inherit the parent's threads in the middle of their work.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The checks inside run in the child, and the parent sees just how it ended: the test passes
    // when the child exits with code 0.
    EXPECT_EXIT(testing_support::exitWithChecks(
                    [&] {
                        driver().setCurScene(kSceneWorld);
                        exitGame();
                        EXPECT_EQ(take(), (std::vector<std::string>{"close world"}));
                        EXPECT_FALSE(NetClient::getInstance()->isOpen());
                        EXPECT_FALSE(c_db_manager::getSingleton().isOpen());
                        // Read back from disk after the shutdown, since the settings in memory
                        // would not show whether they were saved.
                        auto file =
                            engine::Files::readFile(engine::Files::instance().writablePath() + "playerClient.cfg");
                        ASSERT_TRUE(file);
                        // closeWorld() sets this value during the shutdown. Had the settings been
                        // written before the scene was closed, the file would lack it.
                        EXPECT_NE(std::string(file->begin(), file->end()).find("_last=Warden"), std::string::npos);
                    },
                    writable()),
                testing::ExitedWithCode(0), "");
}

}  // namespace
