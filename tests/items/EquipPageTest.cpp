// The role equipment page, the equipment tip and the appraisal screen over a veteran's real records: the tip's
// column and sale questions, the page's labels, reminders, titles and rename, and appraisal on both sides of the
// wire.
#include "WorldFixture.h"
#include "support/Nodes.h"

#include "foundation/Startup.h"
#include "foundation/StringMgr.h"
#include "items/EquipSelectionUi.h"
#include "items/EquipTipUi.h"
#include "items/ItemWire.h"
#include "items/JianDingUi.h"
#include "items/RoleEquipUi.h"
#include "ui/ItemNode.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"

#include "engine/scene/TextHolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using server::items::RolePreset;

constexpr int kHero = 20001;  // the veteran warrior
constexpr int kAppraisalStone = 1100020;

using testing_support::must;
using testing_support::textOf;

// Opens the real screens over a veteran whose records were loaded from the server, presses their
// buttons by calling the handlers and checks labels, tips, bag and server rows. SetUp()
// initialises the screen table first, then loads the summary, the details and both bags, since the
// screens show what the managers hold. The managers and the screen table are singletons, so a test
// that bends their state puts it back or leaves it to TearDown().
class EquipPage : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        UiMger::getInstance().init();
        prepare(RolePreset::Veteran);
        ASSERT_TRUE(readSummary());
        watch({1403, 1101, 1023, 1216, 7006, 1203});
        roleMger::getInstance()->init();
        ASSERT_TRUE(handled(1403, 5));
        bag()->init();
        bag()->sendPackEquip(kBagEquip, false);
        // The bags are asked for one after the other here, so the running total is 1 and then 2.
        ASSERT_TRUE(handled(1101, 1));
        bag()->sendPackEquip(kBagArticle, false);
        ASSERT_TRUE(handled(1101, 2));
        // Drops tips that loading may have put up, so a test counts only its own.
        DisplayTipsUi::getInstance()->closeStr();
    }
    void TearDown() override {
        clearToasts();
        DisplayTipsUi::getInstance()->closeStr();
        // Open screens are closed before the table that holds them is destroyed, and both while
        // the world is still there.
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        WorldFixture::TearDown();
    }
    static BackpackMager* bag() { return BackpackMager::getInstance(); }
    static roleMger* role() { return roleMger::getInstance(); }

    // Sends and waits for the reply.
    template <class Send>
    void expectReply(int command, Send&& send) {
        // The total to wait for is fixed before send() runs. A step that has already sent its
        // command can therefore pass an empty send and just wait for the next reply.
        const int before = ++replies[command];
        send();
        ASSERT_TRUE(handled(command, before)) << command;
        drain();
    }
    equipItem* bagPiece(const std::function<bool(const equipItem&)>& pick) {
        for (auto& item : bag()->bags[kBagEquip])
            if (auto* piece = dynamic_cast<equipItem*>(item.get()); piece && pick(*piece)) return piece;
        return nullptr;
    }
    // The tip starts out with the hero as wearer; a test about a mercenary sets the role id again
    // afterwards. The reference is good only while the tip is open.
    EquipTipUiLayer& openTip(equipItem* piece) {
        UiMger::getInstance().openui(kTagEquipTipUi);
        EquipTipUi::setRoleId(kHero);
        EquipTipUi::setData(piece);
        return must(UiMger::getInstance().getUiNode<EquipTipUiLayer>(kTagEquipTipUi), "tip");
    }
    static std::vector<std::string> tips() {
        std::vector<std::string> out;
        for (const auto& child : DisplayTipsUi::getInstance()->container()->children())
            if (auto* label = dynamic_cast<engine::TextHolder*>(child.get())) out.push_back(label->visibleText());
        return out;
    }
    int serverStones() {
        int stones = 0;
        stand->transact([&](server::Database& db) {
            // The stones may lie in several stacks, so the counts are added up rather than the
            // entries.
            for (const auto& item : server::items::bagItems(db, items_test::kPlayer, kBagArticle))
                if (item.type == kAppraisalStone) stones += item.count;
        });
        return stones;
    }
    server::items::RoleRow serverRole() {
        server::items::RoleRow row;
        stand->transact([&](server::Database& db) { row = server::items::requireRole(db, items_test::kPlayer); });
        return row;
    }
    // Replies of the commands that a step must not send, counted as they arrive.
    struct Arrivals : Trackable {
        int on(CMemoryStream*) {
            ++count;
            return 0;
        }
        int count = 0;
    };
    // Gives an unwanted command time to be answered. A result of 0 then means that nothing was
    // sent, not merely that the reply is still on its way.
    int arrivalsAfterSettling(Arrivals& arrivals) {
        for (int i = 0; i < 5; ++i) drain();  // a loopback reply would be here by now
        return arrivals.count;
    }
    std::map<int, int> replies;
};

TEST_F(EquipPage, TheInfoPanelHangsFromTheTopOfWhatShows) {
    // The frame, and where the info panel (its origin 20 points above the layout's top) ends in the page's layer:
    // the offset + 950 on frames 1.45 to 1.5 times as tall as wide, its anchor's place elsewhere.
    struct Shape {
        int width, height;
        float y;
    } const shapes[] = {{640, 960, 820}, {600, 870, 796}, {800, 1280, 829}, {480, 850, 870}};
    // 960 / 640 = 1.5 and 870 / 600 = 1.45 are the two ends of the special range; 1280 / 800 = 1.6
    // and 850 / 480 = 1.77 lie above it.
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height);
        // Frame, design resolution and offset are set in this order before the page opens, because
        // the resolution is worked out from the frame and the page is laid out from all of them.
        director().setFrameSize(shape.width, shape.height);
        const DesignResolution resolution = designResolutionFor(director().frameSize());
        director().setDesignResolution(resolution.design.width, resolution.design.height);
        UiMger::getInstance().setScreenOffset(resolution.screenOffset);
        UiMger::getInstance().openui(kTagRoleEquipUi);
        engine::Node& page = must(UiMger::getInstance().getUInode(kTagRoleEquipUi), "page");
        EXPECT_NEAR(must(page.getChildByTag(35), "info panel").position().y, shape.y, 1e-3);
        // Closed in each round so that the next shape lays out a new page.
        UiMger::getInstance().closeui(kTagRoleEquipUi);
    }
    director().setFrameSize(480, 850);
    director().setDesignResolution(480, 850);
    UiMger::getInstance().setScreenOffset({});
}

// The page's facade goes with the screen table, and its tip listener with it: a later bag reply reaches nothing that
// has gone (which the sanitizer build would see).
TEST_F(EquipPage, TheFacadeTakesItsListenerAlong) {
    UiMger::getInstance().destroy();
    bag()->news.tipsDue.emit({"d1"});
    // Builds the table again, so that the facade exists once more and TearDown() has something to
    // close and destroy.
    UiMger::getInstance().init();
    EXPECT_NE(RoleEquipUi::facade(), nullptr);
}

TEST_F(EquipPage, TheTipStacksItsShownButtonsFromTheTop) {
    EquipTipUiLayer& tip = openTip(bagPiece([](const equipItem&) { return true; }));
    struct Case {
        std::array<bool, 7> shown;  // take off, put on, sell, replace, strengthen, refine, inlay
        std::vector<std::pair<int, float>> places;
    };
    // The buttons stand in the window; on the layout, their places in the layer's space.
    const auto layerY = [&](const engine::Node& button) {
        return tip.convertToNodeSpace(button.parent()->convertToWorldSpace(button.position())).y;
    };
    // The column starts at 553 and goes down 65 a button, in tag order: 553, 488, 423, 358, 293.
    // Hidden buttons leave no gap, so sell (6) stands at the top in the first case and third in
    // the last.
    const Case cases[] = {
        {{false, true, true, false, false, false, false}, {{6, 553}, {10, 488}}},
        {{true, false, false, false, true, true, false}, {{4, 553}, {5, 488}, {8, 423}}},
        {{true, false, true, true, true, true, true}, {{4, 553}, {5, 488}, {6, 423}, {8, 358}, {9, 293}}},
    };
    for (const Case& c : cases) {
        const auto& s = c.shown;
        tip.setBtnStatus(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
        // Appraisal has its own switch. It is turned off here so that it takes no place in the
        // column.
        tip.setBtnStatus3(false);
        for (const auto& [tag, y] : c.places) {
            engine::Node& button = must(ui::findByTag(&tip, tag), "button");
            EXPECT_TRUE(button.isVisible()) << tag;
            EXPECT_FLOAT_EQ(layerY(button), y) << tag;
        }
    }
    // Appraisal (7) takes the fourth place, 553 - 3 * 65 = 358, and pushes take off (8) down from
    // there to 293.
    tip.setBtnStatus3(true);  // appraisal joins the column after sell
    EXPECT_FLOAT_EQ(layerY(must(ui::findByTag(&tip, 7), "appraise")), 358);
    EXPECT_FLOAT_EQ(layerY(must(ui::findByTag(&tip, 8), "take off")), 293);
}

TEST_F(EquipPage, SellingAsksFirstForTheBestQualityAndForGemsAndALateOkSellsNothing) {
    // A piece for which no question is due: not of the best quality, no gem, no artifact and not
    // locked.
    equipItem* green = bagPiece([](const equipItem& p) {
        return p.data.info.quality == 2 && p.gemNum() == 0 && !p.isArtifact() && !p.isLock();
    });
    ASSERT_NE(green, nullptr);
    const std::string greenId = green->UserItemID;
    openTip(green).onSellBtn();  // sold at once
    // The button has already sent the sale, so the send is empty and only the reply is waited for.
    expectReply(7006, [] {});
    EXPECT_EQ(bag()->getItem(kBagEquip, greenId), nullptr);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagEquipTipUi));
    drain();

    equipItem* orange = bagPiece([](const equipItem& p) {
        return p.data.info.quality == kQualityLegendary && p.gemNum() == 0 && !p.isArtifact() && !p.isLock();
    });
    ASSERT_NE(orange, nullptr);
    const std::string orangeId = orange->UserItemID;
    // The same button on a piece of the best quality puts up a question instead of selling.
    openTip(orange).onSellBtn();
    engine::Node* scene = UiMger::getInstance().getCurScene();
    MsgBoxUi* box = nullptr;
    // The box hangs directly from the scene, not from the tip, which is why it can outlive the tip
    // below.
    for (const auto& node : scene->children())
        if (auto* found = dynamic_cast<MsgBoxUi*>(node.get())) box = found;
    ASSERT_NE(box, nullptr);
    // The tag tells which question was asked: 1 for the best quality, 2 for gems.
    EXPECT_EQ(box->intTag, 1);
    // The tip goes before the player answers: the box's OK then sells nothing.
    UiMger::getInstance().closeui(kTagEquipTipUi);
    frames([] { return true; });
    // Stands for the player's OK. The box is still there but the tip that asked is not, so the
    // answer must reach nobody.
    box->okIntSignal.emit(box->intTag);
    drain();
    EXPECT_NE(bag()->getItem(kBagEquip, orangeId), nullptr);

    equipItem* socketed = bagPiece([](const equipItem& p) { return p.gemNum() > 0 && !p.isArtifact(); });
    ASSERT_NE(socketed, nullptr);
    openTip(socketed).onSellBtn();
    int choice = 0;
    // The first box may still hang in the scene, so it is passed over to find the one about gems.
    for (const auto& node : scene->children())
        if (auto* found = dynamic_cast<MsgBoxUi*>(node.get()); found && found != box) choice = found->intTag;
    EXPECT_EQ(choice, 2);
}

TEST_F(EquipPage, TakingOffIntoAFullBagOnlyShowsTheRedTip) {
    equipItem* worn = role()->getLPPosEq(3);
    ASSERT_NE(worn, nullptr);
    const int capacity = bag()->bagCapacity[kBagEquip];
    // Sets the client's capacity to the number of pieces it holds: with 40 pieces it becomes 40
    // and there is no room left.
    bag()->bagCapacity[kBagEquip] = static_cast<int>(bag()->bags[kBagEquip].size());
    openTip(worn).onUnloadEquipBtn();
    // The refusal comes from the client's own count, so the tip stays open and there is no reply
    // to wait for.
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagEquipTipUi));
    const std::vector<std::string> shown = tips();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], StringMgr::getInstance().getString(100541));
    // The bag manager outlives this test, so it gets its real capacity back.
    bag()->bagCapacity[kBagEquip] = capacity;
}

TEST_F(EquipPage, ThePageShowsTheLevelWithPeakLevelsInRedAndTheWornPieces) {
    UiMger::getInstance().openui(kTagRoleEquipUi);
    auto& page = must(UiMger::getInstance().getUiNode<RoleEquipUiLayer>(kTagRoleEquipUi), "page");
    engine::Node& panel = must(page.getChildByTag(35), "info panel");
    auto& level = must(dynamic_cast<HtmlLabel*>(panel.getChildByTag(11)), "level");
    // The label's normal colour is read from the layout, before a peak level can turn it red.
    const engine::Color3 own = level.getColor();
    role()->setAtrr(kAttrLevel, 100);
    role()->setAtrr(kAttrPeakLevel, 0);
    page.updataData();
    EXPECT_EQ(level.getString(), "100");
    EXPECT_EQ(level.getColor(), own);
    role()->setAtrr(kAttrPeakLevel, 7);
    page.updataData();
    // The label shows the sum, 100 + 7, and the colour alone tells that peak levels are in it.
    EXPECT_EQ(level.getString(), "107");
    EXPECT_EQ(level.getColor(), (engine::Color3{255, 0, 0}));
    // A slot's node carries the slot number as its tag, so tag 1 is the weapon.
    auto& weapon = must(dynamic_cast<ItemNode*>(page.getChildByTag(1)), "weapon slot");
    EXPECT_EQ(weapon.itemId(), must(role()->getLPPosEq(1), "weapon").UserItemID);
}

TEST_F(EquipPage, ReminderFlagsStayInsideTheTenSlotsAndLeavingThePageClearsThem) {
    RoleEquipUi& facade = must(RoleEquipUi::facade(), "facade");
    // The slots run from 1 to 10. These three lie just outside or below, and setting a flag there
    // must leave no trace.
    for (int outside : {0, -1, 11}) {
        facade.setEquipReminder(outside, true);
        EXPECT_FALSE(facade.isEquipReminder(outside)) << outside;
    }
    UiMger::getInstance().openui(kTagRoleEquipUi);
    facade.showEquipReminder(4, true);
    // A piece to recommend is set by hand, so that leaving the page has more to clear than the
    // flag.
    bag()->recommendIds[4] = "123";
    auto& page = must(UiMger::getInstance().getUiNode<RoleEquipUiLayer>(kTagRoleEquipUi), "page");
    EXPECT_TRUE(must(must(page.getChildByTag(4), "slot").getChildByTag(100), "mark").isVisible());
    UiMger::getInstance().closeui(kTagRoleEquipUi);
    frames([] { return true; });
    // Closing the page clears all three: the flag, the recommended id and the state of the
    // one-click button.
    EXPECT_FALSE(facade.isEquipReminder(4));
    EXPECT_TRUE(bag()->recommendIds[4].empty());
    EXPECT_FALSE(bag()->isShowHzBtn());
}

TEST_F(EquipPage, OneClickEquipDropsARecommendationWhosePieceIsGone) {
    UiMger::getInstance().openui(kTagRoleEquipUi);
    auto& page = must(UiMger::getInstance().getUiNode<RoleEquipUiLayer>(kTagRoleEquipUi), "page");
    // Leaves slot 5 as the only one with a recommendation, so the button has nothing else to put
    // on.
    bag()->recommendIds.fill("");
    bag()->recommendIds[5] = "987654321";  // in no bag
    Arrivals wears;
    NetClient::getInstance()->register_net_cmd(items::kCmdWearEquip, &wears, &Arrivals::on);
    page.onHZBtn();
    EXPECT_TRUE(bag()->recommendIds[5].empty());
    // The id is dropped on the client, without a request for a piece that it does not hold.
    EXPECT_EQ(arrivalsAfterSettling(wears), 0);
    // The counter lives on this test's stack, so it is unregistered before it goes out of scope.
    NetClient::getInstance()->unregister_all(&wears);
}

TEST_F(EquipPage, TitlesOfAClassShowOnlyForTheHerosCareerAndAdvancedClass) {
    // 31 comes first and 0 to 30 follow, 32 titles in all, so a change of order would show.
    std::vector<fumoTitle> all{{31, true}};
    for (int id = 0; id <= 30; ++id) all.push_back({id, false});
    auto classTitles = [&](int career, int type) {
        std::vector<int> ids;
        // Titles 24 to 29 are the ones tied to a class. Career 2 with type 3 leaves 26, career 3
        // with type 4 leaves 29, and career 1 with type 2 none.
        for (const fumoTitle& t : visibleTitles(all, career, type))
            if (t.titleId >= 24 && t.titleId <= 29) ids.push_back(t.titleId);
        return ids;
    };
    EXPECT_TRUE(classTitles(1, 2).empty());
    EXPECT_EQ(classTitles(2, 3), std::vector<int>{26});
    EXPECT_EQ(classTitles(3, 4), std::vector<int>{29});
    EXPECT_EQ(visibleTitles(all, 1, 0).front().titleId, 31);
    // With type 0 the six class titles drop out and the other 26 stay, in their old order.
    EXPECT_EQ(visibleTitles(all, 1, 0).size(), 32u - 6u);
}

TEST_F(EquipPage, RenamingTakesTheServersBalanceAndARefusalChangesNothing) {
    UiMger::getInstance().openui(kTagRoleEquipUi);
    auto& page = must(UiMger::getInstance().getUiNode<RoleEquipUiLayer>(kTagRoleEquipUi), "page");
    const int diamonds = role()->getAtrr(kAttrDiamonds);
    // The name holds a tag on purpose: it has to reach the server, the role and the label
    // unchanged.
    expectReply(1023, [&] { page.onRenamed("Sir <b>Al"); });
    // A rename costs 200 diamonds.
    EXPECT_EQ(role()->getAtrr(kAttrDiamonds), diamonds - 200);
    EXPECT_EQ(role()->getName(), "Sir <b>Al");
    EXPECT_EQ(textOf(ui::findByTag(&page, 29)), "Sir <b>Al");  // shown as text
    EXPECT_EQ(serverRole().name, "Sir <b>Al");

    stand->transact([](server::Database& db) {
        auto row = server::items::requireRole(db, items_test::kPlayer);
        // One short of the price, and only in the server's row. The client still believes it can
        // pay, so the request goes out and is refused there.
        row.diamonds = 199;
        server::items::saveRole(db, row);
    });
    clearToasts();
    expectReply(1023, [&] { page.onRenamed("Bran"); });
    EXPECT_EQ(role()->getName(), "Sir <b>Al");
    // The client keeps the balance it had, although the server's is now 199: the refusal changes
    // neither the name nor the diamonds.
    EXPECT_EQ(role()->getAtrr(kAttrDiamonds), diamonds - 200);
    EXPECT_NE(toast(), "");
    EXPECT_EQ(serverRole().diamonds, 199);
}

TEST_F(EquipPage, AppraisalUsesAStoneATryAndStopsAtTheHighestGrade) {
    equipItem* piece = bagPiece([](const equipItem& p) { return p.getJianDingLv() == 0; });
    ASSERT_NE(piece, nullptr);
    const std::string id = piece->UserItemID;
    UiMger::getInstance().openui(kTagJianDingUi);
    JianDingUi::setData(id);
    auto& screen = must(UiMger::getInstance().getUiNode<JianDingUiLayer>(kTagJianDingUi), "appraisal");
    const int stones = serverStones();
    expectReply(1216, [&] { screen.onJianDingBtn(); });
    // The stone is spent whether or not the try succeeds.
    EXPECT_EQ(serverStones(), stones - 1);
    auto* shown = dynamic_cast<equipItem*>(bag()->getItem(id, true));
    ASSERT_NE(shown, nullptr);
    int stored = -1;
    stand->transact([&](server::Database& db) {
        stored = server::items::findItem(db, items_test::kPlayer, std::stoll(id))->appraisal;
    });
    EXPECT_EQ(shown->getJianDingLv(), stored);
    // A try may fail, so from grade 0 both 0 and 1 are right; what counts is that client and
    // server agree.
    EXPECT_TRUE(stored == 0 || stored == 1);

    // At the highest grade nothing goes out, however many stones there are.
    shown->setJianDingLv(4);
    Arrivals tries;
    NetClient::getInstance()->register_net_cmd(1216, &tries, &Arrivals::on);
    DisplayTipsUi::getInstance()->closeStr();
    screen.onJianDingBtn();
    EXPECT_EQ(arrivalsAfterSettling(tries), 0);
    NetClient::getInstance()->unregister_all(&tries);
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_EQ(tips()[0], StringMgr::getInstance().getString2(2027));
}

// An artifact's entries follow its heading line one after another, each filled at the first entry's level.
TEST_F(EquipPage, TheAppraisalSheetRunsAnArtifactsEntriesOn) {
    equipData record;
    record.info.UserItemID = "990002";
    record.info.itemTypeId = 9101103;  // a blade: slot 1
    record.info.quality = 5;
    record.info.position = 1;
    // The last number is the level. The first entry has 4 and the others 9, so using an entry's
    // own level would give other amounts.
    record.artifacts = {{0, 0, 4}, {1, 0, 9}, {2, 0, 9}};
    record.artifactCount = 3;
    auto piece = std::make_unique<equipItem>();
    piece->setdata(record);
    // The bag takes over the piece; from here on it is reached by its id.
    bag()->addItem(kBagEquip, std::move(piece));
    UiMger::getInstance().openui(kTagJianDingUi);
    JianDingUi::setData("990002");
    const std::string text = must(UiMger::getInstance().getUiNode<JianDingUiLayer>(kTagJianDingUi)).propertyText();
    const std::string heading = "Artifact level 4</font><br/>";
    const std::size_t at = text.find(heading);
    ASSERT_NE(at, std::string::npos) << text;
    // What follows the heading: the entries alone, without the lines above them.
    const std::string entries = text.substr(at + heading.size());
    // No line break between the entries: the end of one is followed at once by the font tag of the
    // next, still with the 48 of level 4.
    EXPECT_EQ(entries.find("<br/>"), std::string::npos) << entries;
    EXPECT_NE(entries.find("Raises damage by 48.</font><font"), std::string::npos) << entries;
    // The last entry closes the sheet, so its sentence must end exactly where the text ends.
    EXPECT_EQ(entries.rfind("Raises damage by 48.</font>"),
              entries.size() - std::string("Raises damage by 48.</font>").size());
    drain();
}

TEST_F(EquipPage, AnAppraisalReplyStoresTheLevelAndShowsTheServersTextAsText) {
    equipItem* piece = bagPiece([](const equipItem&) { return true; });
    const std::string id = piece->UserItemID;
    UiMger::getInstance().openui(kTagJianDingUi);
    JianDingUi::setData(id);
    auto& screen = must(UiMger::getInstance().getUiNode<JianDingUiLayer>(kTagJianDingUi), "appraisal");
    // Starts from 2, so that both replies, 0 and then 3, visibly change the grade.
    piece->setJianDingLv(2);
    DisplayTipsUi::getInstance()->closeStr();
    {
        server::Reply reply;
        reply.putInt(0);
        // The reply is handed straight to the screen, so the server's chance plays no part in the
        // outcome.
        screen.onJDEquip(items_test::replyStream(reply, 1216).get());
    }
    // The grade is replaced by the one in the reply, even when that is lower: 2 becomes 0.
    EXPECT_EQ(piece->getJianDingLv(), 0);
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_EQ(tips()[0], StringMgr::getInstance().getString2(2026));
    {
        server::Reply reply;
        reply.putInt(3);
        screen.onJDEquip(items_test::replyStream(reply, 1216).get());
    }
    EXPECT_EQ(piece->getJianDingLv(), 3);

    DisplayTipsUi::getInstance()->closeStr();
    server::Reply refusal;
    // The markup must come out in the tip letter for letter, not be drawn as an image.
    refusal.fail(35, "No <img src='x.png'/> here");
    screen.onJDEquip(items_test::replyStream(refusal, 1216).get());
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_EQ(tips()[0], "No <img src='x.png'/> here");
    // A refusal carries no grade, so the 3 from the reply before stays.
    EXPECT_EQ(piece->getJianDingLv(), 3);
}

// A mercenary's weapon is replaced from the bag's weapons of the mercenary's fixed career.
TEST_F(EquipPage, ReplacingAMercenarysWeaponListsTheWeaponsOfItsCareer) {
    // The mercenary and the career of its weapons; two pairs, so that one fixed career cannot pass
    // for both.
    const std::pair<unsigned, int> cases[] = {{30002, 2}, {30004, 1}};
    for (const auto& [mercenary, career] : cases) {
        equipItem* weapon = roleMger::getInstance()->getMercenaryEquipItem(mercenary, kPositionWeapon);
        ASSERT_NE(weapon, nullptr) << mercenary;
        EquipTipUiLayer& tip = openTip(weapon);
        // openTip() has set the hero as wearer; the list goes by the role id, so the mercenary's
        // must be in place before the button is pressed.
        tip.setRoleId(mercenary);
        tip.onGengHuanBtn();
        auto& list = must(UiMger::getInstance().getUiNode<EquipSelectionUiLayer>(kTagEquipSelectionUi), "list");
        EXPECT_EQ(list.generalId(), static_cast<int>(mercenary));
        // An empty list would pass the loop below without checking anything.
        ASSERT_FALSE(list.rows().empty()) << mercenary;
        for (const EquipSeleItem* row : list.rows()) {
            const auto* piece = dynamic_cast<equipItem*>(bag()->getItem(kBagEquip, row->getItemId()));
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->data.pro, career) << mercenary;
        }
        // Closed so that the next mercenary gets a list of its own.
        UiMger::getInstance().closeui(kTagEquipSelectionUi);
        frames([] { return true; });
    }
}

}  // namespace
