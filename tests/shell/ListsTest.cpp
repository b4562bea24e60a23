// The zone and server lists: reading them, what a damaged file does, the version check, the remembered server and
// the enter-game button.
#include "ShellFixture.h"
#include "desktop/ZoneLists.h"
#include "foundation/ClientCfg.h"
#include "shell/jniManager.h"
#include "ui/UiTags.h"

#include <gtest/gtest.h>

namespace {

using shell_test::ShellFixture;

// Stands in for the server list screen: the view that the lists talk to while tag 10 is open.
class ListView : public engine::Node, public ServerListView {
public:
    // These overrides only record what the lists tell the screen, so a test can compare the last
    // version, zones or server with the file it wrote.
    void setVersion(const std::string& text) override { version = text; }
    void showGenHuanBtn(bool shown) override { switchShown = shown; }
    void setCurSer(int id) override { current = id; }
    void updataList() override { ++refreshes; }
    void setZoneList(const std::vector<_ZoneE>& list) override { zones = list; }

    std::string version;
    bool switchShown = true;
    int current = -2;
    // Counted instead of flagged, because the tests must tell one refresh for each good read from
    // none after a failed one.
    int refreshes = 0;
    std::vector<_ZoneE> zones;
};

// Puts a recording view under the server list screen's tag before each test, so whatever the lists
// send to the screen lands in `view`.
class Lists : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        view = engine::make<ListView>();
        scene()->addChild(view, 1, kTagServerListUi);
    }
    SeverList& lists() { return *SeverList::getInstance(); }
    engine::Ref<ListView> view;
};

// One file holds good, closed, damaged and nested elements together, to show that a bad attribute
// costs only its own value and that the elements after it still count.
TEST_F(Lists, TheZoneListNamesItsOpenZonesAndAppliesItsOtherElementsAnyway) {
    writeFile(SeverList::kZoneListFile,
              "<zones><zone name=\"cn\" id=\"1\" ip=\"127.0.0.1:1\" tip=\"Home\" isOpen=\"1\"/>"
              "<zone name=\"eu\" id=\"2\" ip=\"10.0.0.1\" tip=\"Far\" isOpen=\"2\"/>"
              "<zone name=\"old\" id=\"x3\" isOpen=\"1\"/>"
              "<group><zone name=\"deep\" isOpen=\"1\"/></group>"
              "<Version name=\"2.1.0\"/><md flag=\"7\"/>"
              "<callback name=\"5\" address=\"first\"/><callback name=\"5\" address=\"second\"/>"
              "<callback name=\"0\" address=\"never\"/><callback name=\"six\" address=\"never\"/></zones>");
    lists().refZoneList();
    ASSERT_EQ(view->zones.size(), 3u);  // closed ones are the screen's to drop; deeper elements are not read
    EXPECT_EQ(view->zones[0].name, "cn");
    EXPECT_TRUE(view->zones[0].isOpen);
    EXPECT_FALSE(view->zones[1].isOpen);  // only exactly 1 opens a zone
    EXPECT_EQ(view->zones[2].id, 0);      // not a number: the default
    EXPECT_EQ(view->zones[2].ip, "");     // missing: an empty text
    // The element holds the bare "2.1.0"; the "Ver." in front is added by the lists.
    EXPECT_EQ(lists().serverVersion(), "Ver.2.1.0");
    EXPECT_EQ(lists().mdSwitch(), 7);
    // Both callbacks carry the name 5, and the later one replaces the earlier.
    EXPECT_EQ(lists().getPayCallUrl(5), "second");
    // The names "0" and "six" give no usable number, so their addresses are dropped, and a lookup
    // without an entry answers the text "0".
    EXPECT_EQ(lists().getPayCallUrl(0), "0");
    EXPECT_EQ(lists().getPayCallUrl(6), "0");
    // A list that was read well leaves no retry waiting in the handler.
    EXPECT_EQ(MyHandler::getInstance()->pending(), 0u);
}

TEST_F(Lists, AListThatCannotBeReadIsAskedForAgainFiveSecondsLater) {
    // Each text goes into both files, so the two readers face the same damage. The last one is a
    // single blank, which makes a file that exists but has no element.
    const std::vector<std::pair<const char*, std::string>> broken = {
        {"missing", ""},
        {"not XML", "zone name=cn"},
        {"cut", "<r><zone name=\"cn\""},
        {"no root", "<?xml version=\"1.0\"?><!-- nothing here -->"},
        {"empty", " "},
    };
    for (const auto& [what, text] : broken) {
        SCOPED_TRACE(what);
        // Both files go first, or the texts of the previous round would still be there to be read.
        std::filesystem::remove(writable() / SeverList::kZoneListFile);
        std::filesystem::remove(writable() / SeverList::kServerListFile);
        // Of the five labels only "missing" starts with an m, so this round alone writes no file
        // at all.
        if (*what != 'm') {
            writeFile(SeverList::kZoneListFile, text);
            writeFile(SeverList::kServerListFile, text);
        }
        // The zone's host is what the repeated request for the server list has to carry; it is
        // checked at the end of the round.
        lists().setCurSer({"cn", "zone.host", 1});
        // Drops the two requests of the previous round, so that the count of two below belongs to
        // this one.
        calls.clear();
        lists().refZoneList();
        EXPECT_FALSE(lists().repateServerList());
        EXPECT_TRUE(lists().servers().empty());
        // 4.9 s is just short of the delay, and the 0.2 s that follow bring it to 5.1 s, so the
        // retry has to fall between the two checks.
        framesFor(4.9f);
        EXPECT_TRUE(calls.empty());
        framesFor(0.2f);
        ASSERT_EQ(calls.size(), 2u);
        // The requests come in the order of the failed reads: zones first, then servers.
        EXPECT_EQ(calls[0].method, "dowZoneList");
        EXPECT_EQ(calls[1].method, "downloadServerList");
        EXPECT_EQ(calls[1].texts, std::vector<std::string>{"zone.host"});
    }
}

TEST_F(Lists, EachServerListReplacesTheLastOneAndTheLanternTextStays) {
    writeFile(SeverList::kServerListFile,
              "<r><server name=\"Whispering Woods\" namedest=\"New\" serial=\"1\" status=\"2\" ip=\"127.0.0.1:9\"/>"
              "<server name=\"Ashen Vale\" serial=\"2\" ip=\"127.0.0.1:8\"/><tip text=\"Hello\"/></r>");
    ASSERT_TRUE(lists().repateServerList());
    // The second file leaves out server 1 and the tip, which separates what is replaced with each
    // read from what is kept.
    writeFile(SeverList::kServerListFile, "<r><server name=\"Ashen Vale\" serial=\"2\" ip=\"127.0.0.1:8\"/></r>");
    ASSERT_TRUE(lists().repateServerList());
    EXPECT_EQ(lists().servers().size(), 1u);
    // A server that is only in the earlier list is gone, and its lookup gives null.
    EXPECT_EQ(lists().get_server(1), nullptr);
    ASSERT_NE(lists().get_server(2), nullptr);
    EXPECT_EQ(lists().get_server(2)->namedest, "");
    // This file has no tip element, so the text from the first one remains.
    EXPECT_EQ(lists().getLanternMsg(), "Hello");
    // One refresh for each of the two good reads.
    EXPECT_EQ(view->refreshes, 2);

    // Only the id is stored with the choice; the name and address below are looked up in the list
    // just read.
    lists().setCurSer({"cn", "", 2});
    EXPECT_EQ(lists().getCurSerName(), "Ashen Vale");
    EXPECT_EQ(lists().getCurIp(), "127.0.0.1:8");
    // With -1 no server is chosen, and both lookups must cope: null for the entry, empty text for
    // the name.
    lists().setCurServerId(-1);
    EXPECT_EQ(lists().get_server(-1), nullptr);
    EXPECT_EQ(lists().getCurSerName(), "");
}

TEST_F(Lists, ReportedDownloadsAreReadAsThePlatformSaysAndTheScreenShowsTheVersion) {
    writeFile(SeverList::kZoneListFile, "<r><zone name=\"cn\" id=\"1\" ip=\"h\" tip=\"t\" isOpen=\"1\"/></r>");
    writeFile(SeverList::kServerListFile, "<r><server name=\"A\" serial=\"1\" ip=\"h\"/></r>");
    // The first call opens and returns 1. The second finds the lists open, returns 0 and asks for
    // nothing, which is why a single request is counted below.
    EXPECT_EQ(lists().open(), 1);
    EXPECT_EQ(lists().open(), 0);
    // No list has been read at this point, so this is the version shown before any file names one.
    EXPECT_EQ(view->version, "Ver.2.0.3");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "dowZoneList");

    jniManager::RefreshServerList(0);  // the zone list: at once
    EXPECT_EQ(view->zones.size(), 1u);
    jniManager::RefreshServerList(2);  // the server list: 0.1 s later
    // The read is put off, so right after the report the screen must still be untouched.
    EXPECT_EQ(view->refreshes, 0);
    framesFor(0.1f);
    EXPECT_EQ(view->refreshes, 1);
    EXPECT_EQ(lists().servers().size(), 1u);
    lists().close();
    EXPECT_FALSE(lists().isOpened());
}

TEST_F(Lists, TheVersionCheckComparesTheThreeDigitsAndNeedsAWholeVersion) {
    // The digits weigh from left to right: 1.9.9 is older than 2.0.3 although its last digits are
    // larger, because 1 against 2 already decides. "2.1" would be newer, but with a digit missing
    // it counts as no version.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"2.0.3", false}, {"2.0.4", true}, {"2.1.0", true}, {"3.0.0", true},
        {"1.9.9", false}, {"2.1", false},  {"", false},
    };
    lists().open();
    for (const auto& [version, newer] : cases) {
        SCOPED_TRACE(version);
        writeFile(SeverList::kZoneListFile, std::string("<r><Version name=\"") + version + "\"/></r>");
        // Every read decides afresh. After 3.0.0 has answered true, 1.9.9 must bring the answer
        // back to false.
        lists().refZoneList();
        EXPECT_EQ(lists().needDownLoad(), newer);
    }
    lists().close();
}

TEST_F(Lists, TheRememberedServerNeedsItsZone) {
    // With nothing remembered the server id is -1.
    EXPECT_EQ(lists().getZJSer().serverId, -1);
    lists().setZJSer({"cn", "host", 4});
    _Zones remembered = lists().getZJSer();
    EXPECT_EQ(remembered.zoneName, "cn");
    EXPECT_EQ(remembered.serverId, 4);
    // The host is not kept; only the zone's name and the server's id come back.
    EXPECT_EQ(remembered.zoneHost, "");
    // The id is still 4 here, but without a zone name the whole record counts as nothing
    // remembered.
    lists().setZJSer({"", "", 4});
    EXPECT_EQ(lists().getZJSer().serverId, -1);
}

TEST_F(Lists, EnterGameWithoutAListedServerShowsTheRedTipAndSendsNothing) {
    writeFile(SeverList::kServerListFile, "<r><server name=\"A\" serial=\"1\" ip=\"127.0.0.1:1\"/></r>");
    ASSERT_TRUE(lists().repateServerList());
    // The list holds server 1 only, so the chosen 3 is not found.
    lists().setCurSer({"cn", "h", 3});
    ServerJoin::getInstance().onGameBtn();
    // The spinner notes one wait for each request, so an empty list means that nothing was sent.
    EXPECT_TRUE(spinner.waits.empty());
    ASSERT_FALSE(DisplayTipsUi::getInstance()->container()->children().empty());
}

TEST_F(Lists, ANewerAppAsksFirstAndCancellingJoinsWithTheOldOne) {
    // 2.1.0 is newer than the app's 2.0.3, which is what brings up the question.
    writeFile(SeverList::kZoneListFile, "<r><Version name=\"2.1.0\"/></r>");
    writeFile(SeverList::kServerListFile, "<r><server name=\"A\" serial=\"1\" ip=\"127.0.0.1:1\"/></r>");
    lists().open();
    lists().refZoneList();
    ASSERT_TRUE(lists().repateServerList());
    lists().setCurSer({"cn", "h", 1});
    // The join ends in a login, and that sends nothing without a user and a ticket.
    login::getInstance()->platformLogin().RetailUser = "player";
    login::getInstance()->platformLogin().Token = "ticket";

    ServerJoin::getInstance().onGameBtn();
    ASSERT_EQ(openBoxes().size(), 1u);
    MsgBoxUi* box = openBoxes()[0];
    EXPECT_TRUE(spinner.waits.empty());
    updateAnswer = 0;  // the platform did not install the update
    // Agreeing hands over to the platform. As the update was not installed, the game must not join
    // in its place.
    box->okSignal.emit();
    EXPECT_TRUE(spinner.waits.empty());
    // Refusing goes on with the join that the box had held back: one request, the chosen server's
    // address in the url, and the server remembered.
    box->cancelSignal.emit();
    EXPECT_EQ(spinner.waits.size(), 1u);
    EXPECT_EQ(CNetWriter::getUrl(), "http://127.0.0.1:1/service.aspx");
    EXPECT_EQ(lists().getZJSer().serverId, 1);

    // The list emptied while the box was up: nothing is joined.
    writeFile(SeverList::kServerListFile, "<r/>");
    // A root without servers is still a well-formed list, so the read succeeds and leaves the list
    // empty.
    ASSERT_TRUE(lists().repateServerList());
    box->cancelSignal.emit();
    EXPECT_EQ(spinner.waits.size(), 1u);
    lists().close();
}

TEST_F(Lists, TheDesktopListsNameTheLocalServer) {
    // The first text is the game server's address, the second the url of a zone list; here only
    // the address is set, so the service makes up both lists itself.
    desktop::installListService(*handlers, {"127.0.0.1:4567", ""});
    lists().open();
    EXPECT_TRUE(view->zones.empty());  // reported on the next frame, not inside the game's call
    frame();
    ASSERT_EQ(view->zones.size(), 1u);
    EXPECT_EQ(view->zones[0].ip, "127.0.0.1:4567");
    EXPECT_TRUE(view->zones[0].isOpen);
    EXPECT_FALSE(lists().needDownLoad());

    // The zone's address is passed on as the host to ask for servers, as it would be after
    // choosing that zone.
    jniManager::DowServerList(view->zones[0].ip);
    // Long enough for the report on the next frame and the read 0.1 s after it.
    framesFor(0.2f);
    ASSERT_EQ(lists().servers().size(), 2u);
    EXPECT_EQ(lists().servers().front().ip, "127.0.0.1:4567");
    EXPECT_EQ(lists().servers().front().name, "Whispering Woods");
    EXPECT_FALSE(lists().getLanternMsg().empty());
    lists().close();
}

TEST_F(Lists, AListThatCannotBeDownloadedIsReportedAndAskedForAgain) {
    // A list left from before (the last run's zones, another zone's servers) is not shown in its place.
    writeFile(SeverList::kZoneListFile,
              "<r><zone name=\"old\" id=\"1\" ip=\"127.0.0.1:1\" tip=\"\" isOpen=\"1\"/></r>");
    writeFile(SeverList::kServerListFile,
              "<r><server name=\"Old\" namedest=\"\" serial=\"1\" ip=\"127.0.0.1:1\"/></r>");
    // The url points at a local port where nothing is expected to answer, so the download fails.
    desktop::installListService(*handlers, {"", "http://127.0.0.1:1/zones.xml"});
    lists().open();
    ASSERT_TRUE(until([&] { return MyHandler::getInstance()->pending() == 1; }));  // the 5 s retry
    EXPECT_TRUE(view->zones.empty());

    // Takes the zone list's retry away; otherwise the next wait for one pending entry would be met
    // before the server list was reported.
    MyHandler::getInstance()->clear();
    jniManager::DowServerList("127.0.0.1:1");
    ASSERT_TRUE(until([&] { return MyHandler::getInstance()->pending() == 1; }));  // read 0.1 s after the report
    // Lets the delayed read run. It must find no server list, although the old file was written
    // above.
    framesFor(0.2f);
    EXPECT_TRUE(lists().servers().empty());
    EXPECT_EQ(view->refreshes, 0);
    EXPECT_EQ(MyHandler::getInstance()->pending(), 1u);  // and asked for again
    lists().close();
}

}  // namespace
