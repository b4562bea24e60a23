// The server list screen with real taps: a zone is tapped and confirmed, its server list arrives, the server panel
// slides in or the remembered server is preselected, and enter-game joins the chosen server.
#include "ShellFixture.h"
#include "shell/Login.h"
#include "shell/ServerListScreen.h"
#include "support/Nodes.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Drives the zone and server lists by tapping the points where rows and buttons are drawn, then
// checks panel positions, the current server and the recorded platform calls. The fixture opens
// the screen and loads a zone file. A test then taps a zone, confirms its box and plays the
// downloader's part by writing the server file and refreshing. SeverList holds the remembered and
// the current server through these steps, so a test that depends on either sets it before the tap.
// The values here are tags for getChildByTag on the layer, not positions among its children.
enum LayerChild { kChosenName = 0, kAccountMenu = 3, kGameBar = 9 };

using testing_support::must;

class ServerListScreenTest : public shell_test::ShellFixture {
protected:
    // The zone file has to be on disk before refZoneList is called, and the frame after it lets
    // the screen settle before a test looks up rows. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override {
        ShellFixture::SetUp();
        UiMger::getInstance().init();
        ASSERT_EQ(SeverList::getInstance()->open(), 1);
        frame();
        writeFile(SeverList::kZoneListFile,
                  "<r><zone name=\"closed\" id=\"3\" ip=\"127.0.0.1:1\" tip=\"t\" isOpen=\"0\"/>"
                  "<zone name=\"cn\" id=\"1\" ip=\"127.0.0.1:9\" tip=\"Enter the realm?\" isOpen=\"1\"/>"
                  "<zone name=\"far\" id=\"2\" ip=\"127.0.0.1:8\" tip=\"Far away\" isOpen=\"1\"/>"
                  "<zone name=\"lost\" id=\"4\" ip=\"\" tip=\"Nowhere\" isOpen=\"1\"/>"
                  "<Version name=\"2.0.3\"/></r>");
        SeverList::getInstance()->refZoneList();
        frame();
    }
    void TearDown() override {
        SeverList::getInstance()->close();
        ShellFixture::TearDown();
    }

    static ServerListUiLayer& layer() {
        return must(UiMger::getInstance().getUiNode<ServerListUiLayer>(kTagServerListUi), "server list screen");
    }
    // Rows hang in the scroll view's container and carry the zone id or the server serial as their
    // tag, so a row is found by id wherever it is placed.
    static engine::Node& row(ServerListPanel& panel, int tag) {
        return must(must(panel.scrollView(), "scroll view").container()->getChildByTag(tag), "row");
    }
    // Exactly one box must be open, because the OK button is taken from the first box on the
    // scene. A failed ASSERT leaves only this helper, not the test that called it, which is why
    // chooseZone checks the calls again itself.
    void tapZoneAndConfirm(int zoneId) {
        tap(centreOf(row(must(layer().zonePanel(), "zones"), zoneId)));
        ASSERT_EQ(openBoxes().size(), 1u);
        const engine::Rect ok = openBoxes().front()->getOkBtnWinPos();
        tap(ok.origin.x + ok.size.width / 2, ok.origin.y + ok.size.height / 2);
    }
    // Taps the zone, confirms its box, and delivers its server list.
    void chooseZone(int zoneId) {
        tapZoneAndConfirm(zoneId);
        ASSERT_FALSE(calls.empty());
        // The fixture's handler only records the request and downloads nothing, so the file is
        // written by hand below. The last call is the one examined because opening the screen may
        // have recorded others.
        ASSERT_EQ(calls.back().method, "downloadServerList");
        writeFile(SeverList::kServerListFile,
                  "<r><server name=\"Whispering Woods\" namedest=\"\" serial=\"1\" ip=\"127.0.0.1:9\"/>"
                  "<server name=\"Ember Vale\" namedest=\"\" serial=\"2\" ip=\"127.0.0.1:9\"/><tip text=\"Hi\"/></r>");
        SeverList::getInstance()->RefreshServerList();
        // 0.3 seconds come to nine frames (0.3 * 30, rounded), which the panels get to reach their
        // places before positions are compared.
        framesFor(0.3f);
    }
    static std::string chosenName() {
        return must(dynamic_cast<HtmlLabel*>(layer().getChildByTag(kChosenName)), "name").getString();
    }
};

TEST_F(ServerListScreenTest, OpenZonesAreListedFirstAtTopAndTheServerPanelWaitsOutside) {
    zoneListNode& zones = must(layer().zonePanel(), "zones");
    EXPECT_EQ(zones.position().x, 0);
    // The window is 480 wide, so a panel at x 480 lies just beyond its right edge and one at 0
    // fills it.
    EXPECT_EQ(must(layer().serverPanel(), "servers").position().x, 480);
    EXPECT_EQ(must(zones.scrollView(), "scroll").container()->getChildByTag(3), nullptr);  // closed
    // y grows upwards, so the greater y is the higher row.
    EXPECT_GT(row(zones, 1).position().y, row(zones, 2).position().y);
    // Each row names its zone: the platform's own zone by its name in the texts, another as its list names it.
    auto name = [&](int zone) {
        return must(dynamic_cast<HtmlLabel*>(row(zones, zone).getChildByTag(0)), "zone name").getString();
    };
    EXPECT_EQ(name(1), "The Realm of Vodra");
    EXPECT_EQ(name(2), "far");
    // The frame ends below the last of the three rows.
    const engine::Node& area = must(zones.getChildByTag(1), "list area");
    // The frame's lower edge is expected 16 points under the origin of row 4: with that origin at
    // y 300, the edge belongs at 284, give or take half a point.
    EXPECT_NEAR(area.boundingBox().minY(), row(zones, 4).convertToWorldSpace({0, 0}).y - 16, 0.5f);
}

TEST_F(ServerListScreenTest, AnotherZoneSlidesTheServerPanelInAndATappedServerIsChosen) {
    // The remembered zone is "far" while "cn" gets tapped, so nothing may be preselected and the
    // player has to pick a server.
    SeverList::getInstance()->setZJSer({"far", "127.0.0.1:8", 2});
    chooseZone(1);
    EXPECT_EQ(calls.back().texts, std::vector<std::string>{"127.0.0.1:9"});
    serverListNode& servers = must(layer().serverPanel(), "servers");
    EXPECT_EQ(must(layer().zonePanel(), "zones").position().x, 480);
    EXPECT_EQ(servers.position().x, 0);
    // Choosing a different zone drops the remembered server id, leaving -1 for none.
    EXPECT_EQ(SeverList::getInstance()->getZJSer().serverId, -1);
    // The last server of the file is the top row.
    EXPECT_GT(row(servers, 2).position().y, row(servers, 1).position().y);

    // Serial 1 is the lower row, so this also shows that the choice follows the tapped row and not
    // simply the top one.
    tap(centreOf(row(servers, 1)));
    EXPECT_EQ(servers.position().x, 480);
    EXPECT_EQ(SeverList::getInstance()->getCurSer().serverId, 1);
    EXPECT_EQ(chosenName(), "Whispering Woods");
}

TEST_F(ServerListScreenTest, TheRememberedZonePreselectsItsServerAndEnterGameJoinsIt) {
    // Zone "cn" with server 2 is remembered. The list that chooseZone delivers has serial 2 as
    // "Ember Vale", so that server is taken at once and the server panel stays outside.
    SeverList::getInstance()->setZJSer({"cn", "127.0.0.1:9", 2});
    chooseZone(1);
    EXPECT_EQ(must(layer().serverPanel(), "servers").position().x, 480);
    EXPECT_EQ(chosenName(), "Ember Vale");
    EXPECT_EQ(SeverList::getInstance()->getCurSer().serverId, 2);

    tap(centreOf(*must(layer().getChildByTag(kGameBar), "game bar").children().front()));
    // Both servers in the file share one address, so the URL shows only that the join happened;
    // the id check above tells which server was chosen.
    EXPECT_EQ(CNetWriter::getUrl(), "http://127.0.0.1:9/service.aspx");
}

TEST_F(ServerListScreenTest, AZoneWithoutAnAddressIsConfirmedInVain) {
    SeverList::getInstance()->setCurSer({"cn", "127.0.0.1:9", 1});
    // Drops what opening the screen recorded, so that the empty list below speaks for the
    // confirmation alone.
    calls.clear();
    tapZoneAndConfirm(4);
    EXPECT_TRUE(openBoxes().empty());
    EXPECT_TRUE(calls.empty());
    // The current server set at the start must survive a confirmation that leads nowhere.
    EXPECT_EQ(SeverList::getInstance()->getCurSer().zoneName, "cn");
}

TEST_F(ServerListScreenTest, TheSwitchAccountItemLogsOutUnlessTheChannelForbidsIt) {
    engine::Node& item = must(must(layer().getChildByTag(kAccountMenu), "menu").getChildByTag(0), "item");
    calls.clear();
    tap(centreOf(item));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().method, "logout");

    SeverList::getInstance()->close();
    // Set between close and open so that the reopened screen is built with this channel. The item
    // is then looked up afresh instead of through the reference taken before the close.
    // ShellFixture::SetUp resets platformLogin, so the value does not reach the next test.
    login::getInstance()->platformLogin().RetailID = "34";
    ASSERT_EQ(SeverList::getInstance()->open(), 1);
    engine::Node& hidden = must(must(layer().getChildByTag(kAccountMenu), "menu").getChildByTag(0), "item");
    EXPECT_FALSE(hidden.isVisible());
}

TEST_F(ServerListScreenTest, AFingerThatMovesMoreThanTenPointsIsAScroll) {
    const engine::Vec2 at = centreOf(row(must(layer().zonePanel(), "zones"), 1));
    // The 11 point drag goes first because it leaves no box behind; the 10 point one opens a box
    // that would still be counted in a later round.
    for (auto [moved, boxes] : {std::pair{11.f, 0u}, std::pair{10.f, 1u}}) {
        // Raw touches count y from the top of the 850 high window, while centreOf counts from the
        // bottom: a row at y 600 is touched at 250. No move event is sent, so the distance has to
        // be judged from where the finger lifts.
        director().touchesBegan({0}, {at.x}, {850 - at.y});
        director().touchesEnded({0}, {at.x + moved}, {850 - at.y});
        EXPECT_EQ(openBoxes().size(), boxes) << "moved " << moved;
    }
}

TEST_F(ServerListScreenTest, TheLoginBackdropCoversTheWindowAndTakesEveryTouch) {
    SeverList::getInstance()->close();  // its panels take touches of their own
    frame();
    // What lies under the backdrop and would otherwise answer a tap anywhere.
    auto under = engine::make<engine::Node>();
    under->setContentSize({480, 850});
    int taps = 0;
    under->setTouchHandler(1, true, {[&](engine::Touch&) { return ++taps > 0; }, nullptr, nullptr, nullptr});
    scene()->addChild(under);

    UiMger& screens = UiMger::getInstance();
    screens.openui(kTagLoginUi);
    engine::Node& backdrop = must(screens.getUInode(kTagLoginUi), "backdrop");
    ASSERT_FALSE(backdrop.children().empty());
    const engine::Node& picture = *backdrop.children().front();
    // A picture of no size could be centred just as well, so its width is checked along with its
    // centre.
    EXPECT_GT(picture.contentSize().width, 0);
    EXPECT_EQ(centreOf(picture), (engine::Vec2{240, 425}));
    tap(240, 425);
    EXPECT_EQ(taps, 0);

    screens.closeui(kTagLoginUi);
    frame();
    tap(240, 425);
    // The same tap now arrives, which proves that the node underneath was able to answer and that
    // the zero above was the backdrop's doing.
    EXPECT_EQ(taps, 1);
}

}  // namespace
