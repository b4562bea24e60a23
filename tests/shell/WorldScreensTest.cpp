// The world's always-on screens filled from a veteran's role: the status bar, the bottom menu with its tab switching
// and parking, and the hub's gates, mercenary slots and carousel.
#include "items/WorldFixture.h"
#include "support/Nodes.h"
#include "support/PlatformStub.h"

#include "battle/FightingUi.h"
#include "battle/StatisticsUi.h"
#include "foundation/AudioPlayer.h"
#include "items/CountMgr.h"
#include "items/ItemWire.h"
#include "net/HttpUrl.h"
#include "shell/ClientUpdata.h"
#include "shell/MainUi.h"
#include "shell/RoleUi.h"
#include "shell/SystemUi.h"
#include "shop/mall/MallUi.h"
#include "ui/GuideNode.h"
#include "ui/NewPlayerGuide.h"
#include "ui/UiMger.h"
#include "ui/myScrollView.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"

#include <stdexcept>
#include <string>

namespace {

using server::items::RolePreset;

enum StatusLabel { kLevel = 0, kVip = 1, kDiamonds = 3, kCoins = 4, kWinRate = 5, kPower = 6, kName = 7 };
enum Tab { kHomeTab = 0, kBattleTab = 1, kBagTab = 2, kSkillTab = 3, kFriendTab = 4, kMallTab = 5 };
constexpr int kGuildGate = 2;
constexpr float kParked = 960;

using testing_support::must;

class WorldScreens : public items_test::WorldFixture {
protected:
    testing_support::PlatformStub platform_;  // the battle screen asks for the device's language
    void SetUp() override {
        WorldFixture::SetUp();
        UiMger::getInstance().init();
        ASSERT_TRUE(engine::FrameCache::instance().addSheet("Art/UI/common.plist"));
    }
    void TearDown() override {
        NewPlayerGuide::getInstance()->hide();
        NetClient::getInstance()->unregister_net_cmd(1008, &role(), &roleMger::onLpRoleData);
        DisplayTipsUi::getInstance()->closeStr();
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        WorldFixture::TearDown();
    }

    // The veteran's summary read, then the bar, the menu and the hub as the world opens them.
    void enterWorld() {
        prepare(RolePreset::Veteran);
        // The world controller hands the summary to the role manager.
        NetClient::getInstance()->register_net_cmd(1008, &role(), &roleMger::onLpRoleData);
        CNetWriter::resetDataNoRefCount();
        HttpUrl::getInstance()->sendMesg(1008, 15);
        ASSERT_TRUE(handled(1008, 1));
        UiMger& screens = UiMger::getInstance();
        screens.openui(kTagMainUi);
        screens.openui(kTagSystemUi);
        screens.OpenUiToMianUi(kTagFightingUi);
        screens.OpenUiToMianUi(kTagRoleUi);
        // Then the details of the hero (its profession) and of the four mercenaries (who is deployed).
        watch({1403});
        role().init();
        ASSERT_TRUE(handled(1403, 5));
        GameFixture::frames(1);
    }

    static roleMger& role() { return *roleMger::getInstance(); }
    static engine::Node& statusLabel(int tag) {
        engine::Node& bar = must(UiMger::getInstance().getUInode(kTagMainUi), "status bar");
        return must(must(bar.getChildByTag(0), "panel").getChildByTag(tag), "label");
    }
    static std::string text(const engine::Node& node) { return testing_support::textOf(&node); }
    static std::string statusText(int tag) { return text(statusLabel(tag)); }
    static engine::Node& tab(int item) {
        engine::Node& bar = must(UiMger::getInstance().getUInode(kTagSystemUi), "bottom menu");
        return must(must(must(bar.getChildByTag(0), "background").getChildByTag(0), "menu").getChildByTag(item), "tab");
    }
    static void tapTab(int item) { tap(centreOf(tab(item))); }
    static float xOf(int tag) { return must(UiMger::getInstance().getUInode(tag), "layer").position().x; }
    static RoleUiLayer* hub() { return UiMger::getInstance().getUiNode<RoleUiLayer>(kTagRoleUi); }
    static myScrollView& carousel() { return must(must(hub(), "hub").carousel(), "carousel"); }
    // A tap on the centred gate of the carousel.
    static void tapCentredGate() {
        carousel().update(1);
        tap(centreOf(must(carousel().getChide(carousel().current()), "gate")));
    }
    static void setLevel(int level) {
        role().setAtrr(kAttrLevel, level);
        roleUi::updataData();
    }
    std::vector<std::string> floatingTips() {
        std::vector<std::string> out;
        for (const auto& child : DisplayTipsUi::getInstance()->container()->children())
            if (auto* label = dynamic_cast<engine::RichLabel*>(child.get())) out.push_back(label->markup());
        return out;
    }
};

TEST_F(WorldScreens, TheStatusBarShowsTheVeteran) {
    enterWorld();
    ASSERT_GT(role().getAtrr(kAttrLevel), 30);
    EXPECT_EQ(statusText(kName), "Aldric");
    EXPECT_EQ(statusText(kVip), std::to_string(role().getAtrr(kAttrVip)));
    EXPECT_EQ(statusText(kDiamonds), std::to_string(role().getAtrr(kAttrDiamonds)));
    EXPECT_EQ(statusText(kCoins), std::to_string(role().getAtrr(kAttrCoins)));
    EXPECT_EQ(statusText(kPower), std::to_string(role().getAtrr(kAttrPower)));
    shot("build/gallery/000-mainui.png");
    shot("build/gallery/047-systemUi.png");

    // Win rates: 0 shows 1 %, fractions keep their digits.
    for (auto [rate, shown] : {std::pair{0.f, "Win 1%"}, {0.55f, "Win 55%"}, {0.125f, "Win 12.5%"}}) {
        mainUi::setShengLv(rate);
        EXPECT_EQ(statusText(kWinRate), shown);
    }
    // Bonus levels show in red on top of the level; a negative VIP level shows 0.
    role().setAtrr(kAttrPeakLevel, 3);
    mainUi::setLeve(40);
    EXPECT_EQ(statusText(kLevel), "43");
    EXPECT_EQ(must(dynamic_cast<HtmlLabel*>(&statusLabel(kLevel)), "level").getColor(), (engine::Color3{255, 0, 0}));
    role().setAtrr(kAttrPeakLevel, 0);
    mainUi::setLeve(40);
    EXPECT_EQ(statusText(kLevel), "40");
    EXPECT_EQ(must(dynamic_cast<HtmlLabel*>(&statusLabel(kLevel)), "level").getColor(),
              (engine::Color3{255, 255, 255}));
    mainUi::setVip(-2);
    EXPECT_EQ(statusText(kVip), "0");
}

TEST_F(WorldScreens, TabsSwitchTheMainAreaAndParkTheStatusBar) {
    enterWorld();
    // The world's own switch to the battle screen played no battle music.
    EXPECT_NE(AudioPlayer::getSigletonPtr()->musicName(), "UISound/chrose");
    EXPECT_EQ(systemUi::getCurUI(), kTagRoleUi);
    ASSERT_NE(hub(), nullptr);

    tapTab(kBagTab);
    EXPECT_EQ(systemUi::getCurUI(), kTagBackpackUi);
    // The chosen tab is lit.
    engine::Node& light = must(tab(kBagTab).parent()->parent()->getChildByTag(12), "light");
    EXPECT_TRUE(light.isVisible());
    EXPECT_EQ(light.position(), tab(kBagTab).position());
    GameFixture::frames(1);
    EXPECT_EQ(hub(), nullptr);  // the hub is destroyed with its switch
    EXPECT_EQ(xOf(kTagMainUi), 0);

    for (int hides : {kTagSkillUi, kTagRoleEquipUi, kTagMercenaryUi}) {
        UiMger::getInstance().OpenUiToMianUi(hides);
        EXPECT_EQ(xOf(kTagMainUi), kParked) << hides;
        // The screen already current changes nothing.
        UiMger::getInstance().OpenUiToMianUi(hides);
        EXPECT_EQ(xOf(kTagMainUi), kParked) << hides;
    }
    tapTab(kHomeTab);
    EXPECT_EQ(systemUi::getCurUI(), kTagRoleUi);
    EXPECT_EQ(xOf(kTagMainUi), 0);
    EXPECT_NE(hub(), nullptr);

    tapTab(kBattleTab);
    EXPECT_EQ(systemUi::getCurUI(), kTagFightingUi);
    EXPECT_EQ(AudioPlayer::getSigletonPtr()->musicName(), "UISound/chrose");
    tapTab(kFriendTab);
    EXPECT_EQ(systemUi::getCurUI(), kTagFriendUi);

    // The bar and the menu are parked, never destroyed, and the same layers come back.
    for (int parks : {kTagMainUi, kTagSystemUi}) {
        engine::Node* layer = UiMger::getInstance().getUInode(parks);
        UiMger::getInstance().closeui(parks);
        EXPECT_EQ(xOf(parks), kParked) << parks;
        UiMger::getInstance().openui(parks);
        EXPECT_EQ(UiMger::getInstance().getUInode(parks), layer) << parks;
        EXPECT_EQ(xOf(parks), 0) << parks;
    }
}

TEST_F(WorldScreens, TheBadgesAndTheStripsFollowTheirCallers) {
    enterWorld();
    engine::Node& background = must(UiMger::getInstance().getUInode(kTagSystemUi)->getChildByTag(0), "background");
    EXPECT_FALSE(must(background.getChildByTag(11), "badge").isVisible());
    systemUi::showFriendMsgEffe(true);
    EXPECT_TRUE(background.getChildByTag(11)->isVisible());
    tapTab(kFriendTab);
    EXPECT_FALSE(background.getChildByTag(11)->isVisible());
    // The bag button glows while the bag is full.
    EXPECT_FALSE(must(background.getChildByTag(2), "glow").isVisible());
    BackpackMager::getInstance()->news.bagFullChanged.emit(true);
    EXPECT_TRUE(background.getChildByTag(2)->isVisible());
    // The help button opens the help screen.
    tap(centreOf(statusLabel(9)));
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagHelpUi));
    UiMger::getInstance().closeui(kTagHelpUi);

    // Two messages scroll one after the other, each from just off the right edge at 50 points a second.
    systemUi::pushStr("The arena opens at nine.", 0xffd070);
    systemUi::pushStr("Double coins tonight.", 0x80ff80);
    systemUiLayer& bar = must(UiMger::getInstance().getUiNode<systemUiLayer>(kTagSystemUi), "bar");
    HtmlLabel& strip = must(bar.strip(), "strip");
    EXPECT_EQ(strip.getString(), "The arena opens at nine.");
    EXPECT_EQ(strip.position().x, 480);
    EXPECT_EQ(strip.getColor(), (engine::Color3{0xff, 0xd0, 0x70}));
    float crossing = (strip.contentSize().width + 480) / 50;
    seconds(crossing - 0.5f);
    EXPECT_EQ(strip.getString(), "The arena opens at nine.");
    seconds(1);
    EXPECT_EQ(strip.getString(), "Double coins tonight.");
    EXPECT_GT(strip.position().x, 440);
}

TEST_F(WorldScreens, TheDaysCountersRelightTheActivityBadge) {
    enterWorld();
    // The activity centre calls while fire stones are left today.
    auto counters = [](int fireStones) {
        server::Reply reply;
        for (int type = 0; type < 14; ++type) reply.putInt(type == kCountFireStones ? fireStones : 0);
        CountMgr::getInstance()->onCountRequest(items_test::replyStream(reply, 1021).get());
    };
    auto badge = [] { return must(must(hub(), "hub").getChildByTag(14), "badges").getChildByTag(1); };
    counters(5);
    EXPECT_FALSE(must(badge(), "badge").isVisible());
    counters(0);
    EXPECT_TRUE(badge()->isVisible());
}

TEST_F(WorldScreens, ALockedGateIsSilentAndTheGuildOpensAtTwelve) {
    testing_support::PlatformStub platform;  // the tutorial points at the gate in the device's language
    enterWorld();
    setLevel(11);
    roleUi::showGuide(kGuildGate);
    EXPECT_EQ(carousel().getChide(kGuildGate)->frame(), engine::FrameCache::instance().get("mainui_guild_btn_d"));
    tapCentredGate();
    EXPECT_EQ(systemUi::getCurUI(), kTagRoleUi);
    EXPECT_TRUE(floatingTips().empty());

    setLevel(12);
    EXPECT_EQ(carousel().getChide(kGuildGate)->frame(), engine::FrameCache::instance().get("mainui_guild_btn"));
    // A touch that wanders more than 10 points opens nothing.
    engine::Vec2 gate = centreOf(*carousel().getChide(kGuildGate));
    director().touchesBegan({0}, {gate.x}, {850 - gate.y});
    director().touchesMoved({0}, {gate.x}, {850 - gate.y - 11});
    director().touchesEnded({0}, {gate.x}, {850 - gate.y});
    EXPECT_EQ(systemUi::getCurUI(), kTagRoleUi);
    tapCentredGate();
    EXPECT_EQ(systemUi::getCurUI(), kTagGuildUi);
    // The carousel remembers the gate for the next build of the hub.
    UiMger::getInstance().OpenUiToMianUi(kTagRoleUi);
    EXPECT_EQ(carousel().current(), kGuildGate);
}

TEST_F(WorldScreens, AMercenarySlotOpensAtItsLevel) {
    enterWorld();
    auto slotButton = [] { return must(must(hub(), "hub").getChildByTag(7), "slot").getChildByTag(0); };
    setLevel(14);
    auto* button = dynamic_cast<engine::ControlButton*>(slotButton());
    ASSERT_NE(button, nullptr);
    tap(centreOf(*button));
    EXPECT_EQ(systemUi::getCurUI(), kTagRoleUi);
    ASSERT_EQ(floatingTips().size(), 1u);
    EXPECT_NE(floatingTips()[0].find("Reach level 15 to hire this mercenary."), std::string::npos);

    setLevel(15);
    tap(centreOf(*slotButton()));
    EXPECT_EQ(systemUi::getCurUI(), kTagMercenaryUi);
    EXPECT_EQ(xOf(kTagMainUi), kParked);
}

TEST_F(WorldScreens, TheSlotsMarkTheDeployedMercenariesAcrossRebuilds) {
    enterWorld();
    auto mark = [](int slot) {
        auto* sprite =
            dynamic_cast<engine::Sprite*>(must(must(hub(), "hub").getChildByTag(6 + slot), "slot").getChildByTag(1));
        return must(sprite, "mark").frame();
    };
    role().news.deploymentRead.emit(30002, true);
    role().news.deploymentRead.emit(30003, false);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(mark(2), engine::FrameCache::instance().get("mainui_merType_2h")) << round;
        EXPECT_EQ(mark(3), engine::FrameCache::instance().get("mainui_merType_3n")) << round;
        tapTab(kBagTab);
        tapTab(kHomeTab);
    }
}

TEST_F(WorldScreens, TheSceneStripCrossesTheCurrentSceneAndLeaves) {
    enterWorld();
    SystemStr& strip = *SystemStr::instance();
    strip.pushStr("Welcome back, Aldric.", 0xffffff);
    HtmlLabel& label = must(strip.label(), "label");
    EXPECT_EQ(label.parent(), scene());
    EXPECT_EQ(label.position(), (engine::Vec2{480, 850 * 0.57f}));
    seconds((label.contentSize().width + 480) / 50 + 0.5f);
    EXPECT_EQ(label.parent(), nullptr);
}

TEST_F(WorldScreens, DraggingTheCarouselSelectsTheNextGateAndOpensNothing) {
    enterWorld();
    roleUi::showGuide(1);
    carousel().update(1);
    engine::Vec2 centre = centreOf(*carousel().getChide(1));
    director().touchesBegan({0}, {centre.x}, {850 - centre.y});
    for (int step = 1; step <= 10; ++step) director().touchesMoved({0}, {centre.x - 18 * step}, {850 - centre.y});
    director().touchesEnded({0}, {centre.x - 180}, {850 - centre.y});
    seconds(2);
    EXPECT_EQ(carousel().current(), 2);
    EXPECT_EQ(UiMger::getInstance().getUi<roleUi>(kTagRoleUi)->selectedGate(), 2);
    EXPECT_EQ(systemUi::getCurUI(), kTagRoleUi);
}

// Leaving the battle tab takes along its chat and the tutorial's pointers at its map button; a tutorial step that
// clears the way hides the chat the same way, so that the battle screen's buttons come back.
TEST_F(WorldScreens, TheChatAndTheMapButtonsStepsGoWithTheBattleTab) {
    enterWorld();
    UiMger& screens = UiMger::getInstance();
    NewPlayerGuide& guide = *NewPlayerGuide::getInstance();
    const auto buttonBarX = [] {
        return must(must(UiMger::getInstance().getUInode(kTagFightingUi), "battle screen").getChildByTag(7), "buttons")
            .position()
            .x;
    };
    for (int step : {kGuideMapBtn, kGuideMapBtn2, kGuideMapItem1}) {
        tapTab(kBattleTab);
        FightingUi::showChatUi(true);
        ASSERT_TRUE(screens.isopenui(kTagChatUi)) << step;
        EXPECT_GT(buttonBarX(), 0) << step;
        guide.show({{100, 100}, {60, 40}}, step);
        screens.OpenUiToMianUi(kTagBackpackUi);  // as a tab does: the overlay takes the taps beside its hole
        EXPECT_FALSE(screens.isopenui(kTagChatUi)) << step;
        EXPECT_EQ(buttonBarX(), 0) << step;
        const bool ends = step != kGuideMapItem1;
        EXPECT_EQ(guide.getType(), ends ? kGuideNone : step) << step;
        EXPECT_EQ(guide.overlay()->parent() == nullptr, ends) << step;
        guide.hide();
    }

    tapTab(kBattleTab);
    FightingUi::showChatUi(true);
    clientUpdata& driver = *clientUpdata::getInstance();
    const eSceneType before = driver.getCurScene();
    driver.setCurScene(kSceneWorld);
    screens.closeTGuideUi();
    driver.setCurScene(before);
    EXPECT_FALSE(screens.isopenui(kTagChatUi));
    EXPECT_EQ(buttonBarX(), 0);
    EXPECT_TRUE(screens.isopenui(kTagFightingUi));
}

// The mall tab points on from its button to the card draw also when the mall is open already.
TEST_F(WorldScreens, TheMallTabHandsTheTutorialOnInBothBranches) {
    enterWorld();
    NewPlayerGuide& guide = *NewPlayerGuide::getInstance();
    tapTab(kMallTab);
    GameFixture::frames(2);
    engine::Node* mall = UiMger::getInstance().getUInode(kTagMallUi);
    ASSERT_NE(mall, nullptr);
    ASSERT_GT(MallUi::getCardBtnPos().size.width, 0);
    drain();
    const int asked = requests[items::kCmdMallList];
    ASSERT_GT(asked, 0);
    AudioPlayer::getSigletonPtr()->playerMusic("UISound/chrose", true);
    guide.setType(kGuideMallBtn);
    tapTab(kMallTab);
    EXPECT_EQ(guide.getType(), kGuideCardDraw);
    EXPECT_EQ(UiMger::getInstance().getUInode(kTagMallUi), mall);  // neither closed nor built again
    EXPECT_NE(guide.overlay()->parent(), nullptr);
    // The open mall is neither asked for again nor played again.
    drain();
    EXPECT_EQ(requests[items::kCmdMallList], asked);
    EXPECT_EQ(AudioPlayer::getSigletonPtr()->musicName(), "UISound/chrose");
}

// The boss-count box keeps the type that its opener gives it in its layer (its title); the screen's own type stays
// 0, so a tutorial step closes it as any other dialog.
TEST_F(WorldScreens, TheBossCountBoxClosesForATutorialStepWhateverItsType) {
    enterWorld();
    UiMger& screens = UiMger::getInstance();
    screens.openui(kTagFightingMsgBoxUi);
    UiInterface& box = must(screens.getUI(kTagFightingMsgBoxUi), "box");
    box.setType(1);
    EXPECT_EQ(box.getType(), 0);
    EXPECT_EQ(must(screens.getUiNode<FightingMsgBoxUiLayer>(kTagFightingMsgBoxUi), "layer").type(), 1);
    clientUpdata& driver = *clientUpdata::getInstance();
    const eSceneType before = driver.getCurScene();
    driver.setCurScene(kSceneWorld);
    screens.closeTGuideUi();
    driver.setCurScene(before);
    EXPECT_FALSE(screens.isopenui(kTagFightingMsgBoxUi));
}

TEST_F(WorldScreens, TheServerTimeShowsTwoDigitMinutes) {
    testing_support::PlatformStub platform;
    enterWorld();
    engine::Node& label = must(ui::findByTag(hub(), 17), "time");
    roleUi::setserverTime(5, 1, 9, 5);
    EXPECT_EQ(text(label), "Server time:9:05");
    roleUi::setserverTime(5, 1, 21, 40);
    EXPECT_EQ(text(label), "Server time:21:40");
    platform.language = 1;
    roleUi::setserverTime(5, 1, 9, 5);
    EXPECT_EQ(text(label), "9:05");
}

}  // namespace
