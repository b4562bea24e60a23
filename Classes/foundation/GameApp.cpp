// The application object: what runs when the game is made, launched, sent to the background and brought back, and
// shut down.
#include "foundation/GameApp.h"

#include "battle/BattleHooks.h"
#include "battle/CombatSetData.h"
#include "battle/CowBoy.h"
#include "battle/FightingMger.h"
#include "battle/MapMger.h"
#include "foundation/AudioPlayer.h"
#include "foundation/ClientCfg.h"
#include "foundation/Database.h"
#include "foundation/LogoScene.h"
#include "foundation/MyHandler.h"
#include "foundation/PlatformCalls.h"
#include "foundation/ResourcePack.h"
#include "foundation/Startup.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/DFLevel.h"
#include "items/RoleMger.h"
#include "mercenaries/CardMgr.h"
#include "mercenaries/MQueue.h"
#include "mercenaries/cards/CardMger2.h"
#include "net/HttpUrl.h"
#include "shell/ClientUpdata.h"
#include "shell/Login.h"
#include "shell/MailStore.h"
#include "shell/NewRole.h"
#include "shell/RoleNames.h"
#include "shell/RoleUi.h"
#include "shell/SeverList.h"
#include "shell/ShellHooks.h"
#include "shell/World.h"
#include "shell/jniManager.h"
#include "shop/events/GiftMgr.h"
#include "shop/events/HuoDongMgr.h"
#include "shop/pay/RechargeUi.h"
#include "skills/SkillMger.h"
#include "social/FriendMger.h"
#include "social/guild/GuildMgr.h"
#include "social/ranks/RankingMgr.h"
#include "social/team/TeamMgr.h"
#include "ui/Kit.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiResourceMgr.h"
#include "ui/anim/AnimationCache.h"
#include "ui/anim/AnimationPlayer.h"

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/CrashWriter.h"
#include "engine/res/Files.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Fonts.h"

#include <unistd.h>

#include <cstring>

namespace {

constexpr const char* kLatinFont = "yuan.ttf";
constexpr const char* kChineseFont = "yuanCN.ttf";
constexpr const char* kDatabase = "Nelvar955.db";
constexpr const char* kServerList = "serverCfg2.xml";
constexpr const char* kDumpFolder = "log";
constexpr double kFrameSeconds = 1.0 / 30;
constexpr int kFontSizes[] = {16, 14};
constexpr float kFontStroke = 1.0f;
constexpr int kEnglish = 2;  // the platform's answer; 1, and anything else, is Chinese
constexpr int kPlatformDoesNotDecide = -1;
constexpr int kMusicOn = 1;
constexpr float kLogoMusicVolume = 0.5f;
constexpr float kPlayNow = -1;
constexpr const char* kLogoSound = "UISound/logoendef";
constexpr int kHubMailBadge = 2;

// Runs inside the crash handler: only write(2) may be used.
bool DumpCallback(const char* path, void*, bool succeeded) {
    constexpr const char kPrefix[] = "Dump path: ";
    ssize_t ignored = ::write(STDOUT_FILENO, kPrefix, sizeof kPrefix - 1);
    ignored = ::write(STDOUT_FILENO, path, std::strlen(path));
    ignored = ::write(STDOUT_FILENO, "\n", 1);
    (void)ignored;
    return succeeded;
}

void registerFonts(const std::string& folder) {
    auto& fonts = engine::text::Fonts::instance();
    for (auto [tag, file] : {std::pair{"EN", kLatinFont}, std::pair{"CN", kChineseFont}}) {
        fonts.setLanguage(tag);
        fonts.setDefaultFont(folder + file);
        for (int size : kFontSizes) {
            engine::text::FontSpec details;
            details.file = folder + file;
            details.size = float(size);
            details.strokeWidth = kFontStroke;
            fonts.createFont(std::string("font") + tag + std::to_string(size), details);
        }
    }
}

void useLanguage(int language) {
    const char* tag = language == kEnglish ? "EN" : "CN";
    engine::text::Fonts::instance().setLanguage(tag);
    StringMgr::getInstance().setLanguageTag(tag);
}

// The logo layer on a scene of its own; without it, an empty scene that still hands over after the same time.
void showLogo() {
    engine::Director& director = engine::Director::instance();
    std::set<std::string> sheets;
    director.setLayerPlacement(0);  // the logo's layer stands at the scene's origin
    engine::Ref<engine::Node> built = UiMger::getInstance().readUiFromCCBI(
        LogoScene::kSceneFile, {{"LogoScene", zunoLoader<LogoScene>::loader()}}, sheets);
    director.setLayerPlacement(std::nullopt);
    auto scene = engine::Scene::create();
    if (auto* logo = dynamic_cast<LogoScene*>(built.get())) {
        logo->holdSheets(std::move(sheets));
        scene->addChild(built);
        director.scheduler().schedule(
            logo, [logo](float dt) { logo->loginSceneOn(dt); }, LogoScene::kShowSeconds);
    } else {
        VODRA_ASSERT(false, "the logo scene could not be built");
        director.scheduler().scheduleOnce(
            scene.get(), [] { LogoScene::handOver(); }, LogoScene::kShowSeconds);
    }
    director.runWithScene(scene);
}

void startLogoMusic() {
    CombatSetData& settings = *CombatSetData::getInstance();
    settings.ReadMusic();
    const int platform = jniManager::isMunsc();
    const bool on = platform == kPlatformDoesNotDecide ? settings.isData(CombatSetData::kAudio) : platform == kMusicOn;
    AudioPlayer& audio = *AudioPlayer::getSigletonPtr();
    if (on) audio.playerEffect(kLogoSound, kPlayNow, false);
    audio.setBackgroundVolume(on ? kLogoMusicVolume : 0.f);
}

// Singletons live until the process ends and go in the reverse order of their making. Whatever the game's shutdown
// and the destruction of its nodes touch is made here, first, so that it outlives the application object also when
// a host lets go of that object at process exit.
void madeBeforeTheGame() {
    engine::Director::instance();
    engine::Files::instance();
    engine::TextureCache::instance();
    engine::FrameCache::instance();
    engine::text::Fonts::instance();
    engine::Audio::instance();
    HttpUrl::getInstance();  // with the dispatch and the transport
    ClientCfg::getInstance();
    c_db_manager::getSingleton();
    UiResourceMgr::getInstance();
    UiMger::getInstance();
    MsgBoxUiMger::getInstance();
    AnimationCache::getInstance();
    AnimationPlayer::getInstance();
    MyHandler::getInstance();
    NewsBackOff::getInstance();
    AudioPlayer::getSigletonPtr();
    clientUpdata::getInstance();
    // The world's close stops these managers.
    BackpackMager::getInstance();
    DFLevel::getInstance();
    GiftMgr::getInstance();
    HuoDongMgr::getInstance();
    CountMgr::getInstance();
    roleMger::getInstance();
    skillMger::getInstance();
    // The scenes' controllers, which the shutdown closes, and what the world's close stops.
    SeverList::getInstance();
    login::getInstance();
    NewRole::getInstance();
    FightingMger::getInstance();
    MapMger::getInstance();
    CowBoy::getInstance();
    friendMger::getInstance();
    GuildMgr::getInstance();
    RankingMgr::getInstance();
    TeamMgr::getInstance();
    CardMgr::getInstance();
    CardMger2::getInstance();
    MailStore::getInstance();
    // Lives to the end; hears every role summary and detail from the login on.
    MQueue::getInstance();
    world::getInstance();
}

// The login road's hooks into the areas that are here.
void installShellHooks() {
    shell_hooks::Hooks& hooks = shell_hooks::hooks();
    hooks.openRoleCreation = [] { NewRole::getInstance()->open(); };
    hooks.openWorld = [] { world::getInstance()->open(); };
    hooks.sendActivityList = &HuoDongMgr::sendHDList;
    hooks.fetchPriceList = &RechargeUi::getDaiPriceData;
    hooks.setMailBadge = [](bool waiting) { roleUi::setMsgEffe(kHubMailBadge, waiting); };
    // Who fights beside the hero is the deployment queue's.
    battle::hooks().isDeployed = [](unsigned generalId) {
        return MQueue::getInstance()->isBattle(static_cast<int>(generalId));
    };
    BackpackMager::getInstance()->isDeployed = battle::hooks().isDeployed;
}

// The back key goes to the platform side; the menu key does nothing.
class BackKeyDelegate : public engine::Object {
public:
    static engine::Ref<BackKeyDelegate> create() { return engine::make<BackKeyDelegate>(); }
    void keyBackClicked() { platform_calls::backKeyPressed(); }
    void keyMenuClicked() {}
};

class GameApp final : public engine::AppDelegate {
public:
    GameApp();
    ~GameApp() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    engine::Ref<BackKeyDelegate> backKey_;
};

GameApp::GameApp() {
    madeBeforeTheGame();
    const std::string folder = engine::Files::instance().writablePath();
    ui::installKit();
    ResourcePack::instance().reInitResource();  // packaged files are read through the pack from here on
    copyFile(kLatinFont, false);
    copyFile(kChineseFont, false);
    copyFile(kDatabase, true);
    c_db_manager::getSingleton().create_a_connection(folder + kDatabase, "", false);
    copyFile(kServerList, false);
    UiMger::getInstance().init();
    installShellHooks();  // before the driver's start, which fetches the price list through them
    clientUpdata::getInstance()->init();
    role_names::seedFromDevice();  // every start offers other names
}

GameApp::~GameApp() { exitGame(); }

bool GameApp::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    const std::string folder = engine::Files::instance().writablePath();
    static const bool crashWriter = engine::crash::install(folder + kDumpFolder, DumpCallback);  // once a process
    (void)crashWriter;

    const DesignResolution resolution = designResolutionFor(director.frameSize());
    director.setDesignResolution(resolution.design.width, resolution.design.height);
    UiMger::getInstance().setScreenOffset(resolution.screenOffset);
    director.setAnimationInterval(kFrameSeconds);

    registerFonts(folder);
    useLanguage(jniManager::getLanguage());
    showLogo();
    startLogoMusic();
    HttpUrl::init();

    if (!backKey_) backKey_ = BackKeyDelegate::create();
    director.setBackKeyHandler([key = backKey_] { key->keyBackClicked(); });
    return true;
}

void GameApp::applicationDidEnterBackground() {
    clientUpdata::getInstance()->pause();
    engine::Director::instance().stopAnimation();
    engine::Director::instance().pause();
}

void GameApp::applicationWillEnterForeground() {
    engine::Director::instance().resume();
    engine::Director::instance().startAnimation();
    clientUpdata::getInstance()->resume();
}

}  // namespace

std::unique_ptr<engine::AppDelegate> makeGameApp() { return std::make_unique<GameApp>(); }
