// The item tooltip (tag 39), opened from a stand-in of the bag screen: a grid of icons filled from a veteran's real
// bag lists, served by the stand-in server on loopback. Tapping an article opens the tooltip; its use button sends
// the use request, which the server records.
#include "KitScreens.h"

#include "items/BackpackMager.h"
#include "items/ItemWire.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetWriter.h"
#include "server/core/Database.h"
#include "server/core/Log.h"
#include "server/core/Request.h"
#include "server/core/Sessions.h"
#include "server/core/StandInServer.h"
#include "server/items/RoleStore.h"
#include "ui/ItemNode.h"
#include "ui/ItemTipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/text/RichLabel.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/NineSlice.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::must;

// Runs the article tooltip against a server in the same process, with real touches and real
// requests. The fixture starts the server, opens a session for a prepared role and fetches both
// bags before a test begins; layOutBag then turns items from them into icons. A tap runs from the
// bag layer through the icon under the finger to BagStandIn, which opens and fills the tooltip and
// connects to its two button signals. A press comes back through those signals, is noted in
// `told`, and for the right button goes on to the server, whose wrapped handler notes it in
// `used`. Replies reach the client only while until() pumps the network.
const net::Keys kKeys{"0123456789ABCDEF0123456789ABCDEF", "Wd7=Kp3q"};
constexpr std::int64_t kPlayer = 7;
constexpr int kCmdUseItem = 1605;
constexpr unsigned kForgeEssence = 1100008;
// The last test relies on the catalogue having no entry for this id: the tooltip then builds empty
// texts and hides the picture in its icon.
constexpr unsigned kNotInCatalogue = 4242;
constexpr int kColumns = 5;
// The pitch of the grid in points. Five columns take 5 * 88 = 440, and the panel adds 24 for its
// border, which makes 464.
constexpr float kCell = 88;

// What the bag screen will do with the tooltip: open it for an article, name the two buttons, and use the article
// when the right one is pressed.
struct BagStandIn : Trackable {
    // Opening must come first, since the static setters do nothing while no tooltip is open. The
    // signals are connected on each opening because closing discards the layer, and the next one
    // starts without listeners.
    void open(ArticleItem& article) {
        UiMger::getInstance().openui(kTagItemTipUi);
        ItemTipUi::setTile("Article");
        ItemTipUi::setItem(static_cast<unsigned>(article.itemTypeId), kQualityCommon);
        ItemTipUi::setBtnText("Use");
        ItemTipUi::setLBtnText("Sell");
        if (auto* tip = UiMger::getInstance().getUiNode<ItemTipUiLayer>(kTagItemTipUi)) {
            tip->btnSignal.connect(this, &BagStandIn::onUse);
            tip->lBtnSignal.connect(this, &BagStandIn::onSell);
        }
        // The signals carry only the catalogue id, but the request has to name the very entry in
        // the bag, so its id is kept here until a button is pressed.
        shown = article.UserItemID;
    }
    // Notes the press before anything else, so that the open state is the one at the moment of the
    // signal. The writer is static state: it is reset first, then filled, then sent, so this order
    // has to stay.
    void onUse(unsigned catalogueId) {
        told.push_back({"use", catalogueId, UiMger::getInstance().isopenui(kTagItemTipUi)});
        CNetWriter::resetDataNoRefCount();
        CNetWriter::writeString("UserItemID", shown.c_str());
        CNetWriter::writeInt32("Opt", 0);
        HttpUrl::getInstance()->sendMesg(kCmdUseItem, 15);
    }
    void onSell(unsigned catalogueId) {
        told.push_back({"sell", catalogueId, UiMger::getInstance().isopenui(kTagItemTipUi)});
    }

    struct Told {
        std::string button;
        unsigned catalogueId;
        // Sampled inside the signal handler, which lets a test tell whether the tooltip signals
        // before or after it closes.
        bool tipStillOpen;
    };
    std::vector<Told> told;
    std::string shown;
};

class BagTip : public testing_support::KitScreens {
protected:
    // The order matters: the use handler is replaced before the server starts, the port is read
    // after it has started, and the session must be set on the client before the bags are asked
    // for.
    void SetUp() override {
        KitScreens::SetUp();
        server::log::setSink([](std::string_view) {});
        server::ServerOptions options;
        // The same key set goes to the client through useKeys below; the two sides have to agree.
        options.keys = kKeys;
        options.clock = server::Clock::parse("2026-05-01 12:00:00");
        stand = std::make_unique<server::StandInServer>(options);
        // Each use request is recorded, then answered by the server's own handler, so that a reply which arrives
        // while the test still runs is a real one.
        const server::CommandTable::Entry* real = stand->commands().find(kCmdUseItem);
        // The next statement reads real->handler, so a missing command has to end the set-up here.
        ASSERT_NE(real, nullptr);
        // The init capture copies the server's handler before add() puts this one under the same
        // number, so the answer does not depend on the old table entry. The lambda also holds
        // `this`, which is why the server must be stopped before the fixture goes.
        stand->commands().add(kCmdUseItem, [this, answer = real->handler](server::Context& c) {
            {
                // The lock covers the note only and is released before the real handler runs. A
                // field that is absent shows up in the text: a request without Opt would be noted
                // with "/-1" at its end.
                std::lock_guard lock(usedMutex);
                used.push_back(c.request.getString("UserItemID", "") + "/" +
                               std::to_string(c.request.getInt("Opt", -1)));
            }
            answer(c);
        });
        ASSERT_TRUE(stand->start()) << stand->lastError();
        ASSERT_TRUE(net::useKeys(kKeys));
        CNetWriter::setUrl(("http://127.0.0.1:" + std::to_string(stand->port()) + "/service.aspx").c_str());
        std::string session;
        // The role and its session are written in one transaction. The session id leaves it
        // through the captured string and is read straight afterwards.
        stand->transact([&](server::Database& db) {
            server::items::prepareRole(db, kPlayer, server::items::RolePreset::Veteran, "Aldric", 1, 0);
            session = server::Sessions(db, stand->clock()).open(kPlayer);
        });
        CNetWriter::setSessionID(session.c_str());
        CNetWriter::setUserID(kPlayer);

        BackpackMager::getInstance()->init();
        // One bag at a time, each waited for, because layOutBag reads the bags directly and asks
        // for nothing itself. A bag that stays empty fails the set-up after ten seconds and names
        // its type.
        for (bagType which : {kBagEquip, kBagArticle}) {
            BackpackMager::getInstance()->sendPackEquip(which, false);
            ASSERT_TRUE(until([which] { return !BackpackMager::getInstance()->bags[which].empty(); })) << which;
        }
    }

    // Takes things down from the client side: screens and bag manager first, the server after
    // them, and the static session values last, so that the next test does not start with this
    // one's session.
    void TearDown() override {
        UiMger::getInstance().closeArrUi();
        BackpackMager::getInstance()->close();
        // The condition never holds, so this pumps frames and replies for the full 50 milliseconds
        // while the server is still up, giving late answers time to arrive before it stops.
        until([] { return false; }, std::chrono::milliseconds(50));
        stand->stop();
        CNetWriter::setSessionID("");
        CNetWriter::setUserID(0);
        server::log::setSink(nullptr);
        KitScreens::TearDown();
    }

    // Frames, with the replies that have come, until `done` holds or the time is up.
    bool until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition is asked only after an update and a frame, so at least one round of
        // replies is handled even when it already held. Once the deadline has passed it is not
        // asked again.
        while (std::chrono::steady_clock::now() < deadline) {
            NetClient::getInstance()->update();
            frames(1);
            if (done()) return true;
            // A short pause between rounds leaves the server time to answer instead of spinning
            // through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // The first piece of the equipment bag that passes the test.
    static equipItem* firstPiece(const std::function<bool(const equipItem&)>& test) {
        // The cast skips entries that are not equipment, and the first match in bag order wins.
        // The pointer is borrowed: the bag still owns the piece. Null means that nothing passed,
        // which callers turn into a failure through must().
        for (const auto& item : BackpackMager::getInstance()->bags[kBagEquip])
            if (auto* piece = dynamic_cast<equipItem*>(item.get()); piece && test(*piece)) return piece;
        return nullptr;
    }
    // Keeps gems, appraisal and divine pieces out of the quality row, since an appraised piece,
    // for one, has a different icon back and would spoil the comparison by quality.
    static bool plain(const equipItem& piece) {
        return !piece.isArtifact() && piece.gemNum() == 0 && piece.getJianDingLv() == 0;
    }

    // The stand-in bag: each quality, a socketed, an appraised and two divine pieces, then five articles, in rows
    // of five on a panel. A tap on an article opens the tooltip.
    void layOutBag() {
        // The order is a contract with the tests, which address icons by index: 0 to 4 are
        // qualities 1 to 5, 5 has gems, 6 is appraised, 7 and 8 are divine, 9 fills up the second
        // row and 10 to 14 are articles.
        std::vector<s_item*> shown;
        for (int quality = 1; quality <= 5; ++quality)
            shown.push_back(&must(firstPiece([quality](const equipItem& p) {
                return p.data.info.quality == quality && plain(p) && p.data.info.strengthenLevel > 0;
            })));
        shown.push_back(&must(firstPiece([](const equipItem& p) { return p.gemNum() > 0; })));
        shown.push_back(&must(firstPiece([](const equipItem& p) { return p.getJianDingLv() > 0 && !p.isArtifact(); })));
        shown.push_back(&must(firstPiece([](const equipItem& p) { return p.getGodNum() == 1; })));
        shown.push_back(&must(firstPiece([](const equipItem& p) { return p.getGodNum() == 2; })));
        // Need not be strengthened, unlike the fourth entry, but it may turn out to be the same
        // piece. Its job is to complete the row so that the articles begin a row of their own.
        shown.push_back(&must(firstPiece([](const equipItem& p) { return p.data.info.quality == 4 && plain(p); })));
        const auto& articles = BackpackMager::getInstance()->bags[kBagArticle];
        // A bag with fewer than five articles gives fewer icons rather than reading past its end;
        // the test that counts 15 icons would then fail.
        for (size_t i = 0; i < 5 && i < articles.size(); ++i) shown.push_back(articles[i].get());

        auto panel = engine::NineSlice::createWithFrameName("ui_panel_gold");
        panel->setInsets({16, 16, 16, 16});
        // 464 by 288 points. With the anchor at the middle of the top edge, the panel hangs down
        // from y 760 to 472.
        panel->setPreferredSize({kCell * kColumns + 24, kCell * 3 + 24});
        panel->setAnchorPoint({0.5f, 1});
        panel->setPosition(240, 760);
        bag = engine::Layer::create();
        scene()->addChild(engine::ColorLayer::create({26, 29, 48, 255}), -1);  // the bag's night ground
        scene()->addChild(panel);
        scene()->addChild(bag);
        for (size_t i = 0; i < shown.size(); ++i) {
            auto icon = ItemNode::create();
            icon->setData(shown[i]->UserItemID);
            const auto column = i % kColumns, line = i / kColumns;
            icon->setPosition(240 + (float(column) - 2) * kCell, 760 - 12 - kCell / 2 - float(line) * kCell);
            icons.push_back(icon.get());
            bag->addChild(icon);
        }
        // The touch is taken only if it begins on an icon, and the icon is looked up again at the
        // end, so the article that opens is the one under the finger when it lifts. Lifting it
        // between icons opens nothing.
        bag->setTouchHandler(
            0, true,
            {[this](engine::Touch& t) { return iconAt(t) != nullptr; }, nullptr,
             [this](engine::Touch& t) {
                 ItemNode* icon = iconAt(t);
                 // The cast gives null for equipment, so a tap on such a piece is taken but opens
                 // no tooltip here.
                 auto* article =
                     icon ? dynamic_cast<ArticleItem*>(BackpackMager::getInstance()->getItem(icon->itemId(), true))
                          : nullptr;
                 if (article) opener.open(*article);
             },
             nullptr});
        frames(2);
    }
    ItemNode* iconAt(const engine::Touch& touch) const {
        for (ItemNode* icon : icons)
            if (icon->onTouch(touch)) return icon;
        return nullptr;
    }
    // Needs layOutBag to have run. If the essence is not among the icons the exception fails the
    // test, so callers may use the reference without a check.
    ItemNode& essenceIcon() const {
        for (ItemNode* icon : icons)
            if (icon->catalogueId() == int(kForgeEssence)) return *icon;
        throw std::runtime_error("no essence in the bag");
    }

    // Asks the manager afresh each time, since the layer is discarded on closing and a kept
    // pointer would outlive it. Null means closed; theTip() is the variant that fails instead.
    static ItemTipUiLayer* tip() { return UiMger::getInstance().getUiNode<ItemTipUiLayer>(kTagItemTipUi); }
    // Returns the frame itself, so that tests compare it by identity with the one held in the
    // frame cache.
    static engine::SpriteFrame* backOf(const ItemNode* icon) {
        return must(icon->childAs<engine::Sprite>(ItemNode::kBackTag), "back").frame();
    }
    static ItemTipUiLayer& theTip() { return must(tip(), "tip"); }
    static engine::ControlButton& button(int tag) {
        return must(dynamic_cast<engine::ControlButton*>(ui::findByTag(&must(tip(), "tip"), tag)), "button");
    }
    static engine::Node& card() { return must(ui::findByTag(&must(tip(), "tip"), ItemTipUiLayer::kCardTag), "card"); }
    // Hands out a copy made under the lock, because the server may add to the list while the test
    // is reading.
    std::vector<std::string> usedSoFar() {
        std::lock_guard lock(usedMutex);
        return used;
    }

    // TearDown stops it before the fixture goes, as its use handler writes to the mutex and the
    // list below.
    std::unique_ptr<server::StandInServer> stand;
    std::mutex usedMutex;
    std::vector<std::string> used;  // "UserItemID/Opt" of each use request the server took
    engine::Ref<engine::Layer> bag;
    // Borrowed pointers: the bag layer holds the icons as its children, and the fixture keeps that
    // layer alive through `bag`.
    std::vector<ItemNode*> icons;
    BagStandIn opener;
};

TEST_F(BagTip, TheVeteransBagShowsQualityCountsGemsAndGlow) {
    layOutBag();
    ASSERT_EQ(icons.size(), 15u);
    // This local name hides the fixture's frames() for the rest of the test, so time is advanced
    // with seconds() below.
    auto& frames = engine::FrameCache::instance();
    for (int quality = 1; quality <= 5; ++quality) {
        // The names count from 0: quality 1 has back 0 and quality 5 has back 4.
        const std::string name = "util_itemIconBack_" + std::to_string(quality - 1);  // 1 and 2 differ by name
        EXPECT_EQ(backOf(icons[quality - 1]), frames.get(name));
        // The label can be asked for because layOutBag picked only strengthened pieces for these
        // five places.
        EXPECT_NE(shownText(icons[quality - 1]->getChildByTag(ItemNode::kStrengthenTag)), "");
    }
    EXPECT_TRUE(must(icons[5]->gemRow()).isVisible());
    EXPECT_EQ(backOf(icons[6]), frames.get("util_itemIconBack_b"));
    EXPECT_TRUE(must(icons[7]->getChildByTag(ItemNode::kEffectTag)).isVisible());
    EXPECT_TRUE(must(icons[8]->getChildByTag(ItemNode::kEffectTag)).isVisible());
    EXPECT_EQ(shownText(essenceIcon().getChildByTag(ItemNode::kCountTag)), "x400");
    seconds(0.3f);  // the glow a few frames in
    shot("build/gallery/003-bag-icons.png");
}

TEST_F(BagTip, AnArticleOpensTheTipAndATapOutsideClosesIt) {
    layOutBag();
    tap(centreOf(*icons[0]));  // a piece of equipment has a tooltip of its own
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagItemTipUi));

    ItemNode& essence = essenceIcon();
    tap(essence.convertToWorldSpace({}));
    ASSERT_TRUE(UiMger::getInstance().isopenui(kTagItemTipUi));
    EXPECT_EQ(theTip().catalogueId(), kForgeEssence);
    // The name and the two descriptions run on, each in its own size and colour.
    EXPECT_EQ(must(theTip().body()).markup(),
              UiTools::getHLStr("Forge Essence", 16, "b65e2c") +
                  UiTools::getHLStr(" Glowing dust that hardens metal.", 14, "7070c5") +
                  UiTools::getHLStr(" Strengthening a piece uses it up.", 14, "b7a97b"));
    EXPECT_NE(findText(tip(), "Article"), nullptr);
    EXPECT_EQ(button(ItemTipUiLayer::kRightButtonTag).title(engine::ControlState::Normal), "Use");
    EXPECT_EQ(button(ItemTipUiLayer::kLeftButtonTag).title(engine::ControlState::Disabled), "Sell");
    auto& tipIcon = must(dynamic_cast<ItemNode*>(ui::findByTag(tip(), ItemTipUiLayer::kIconTag)), "icon");
    EXPECT_EQ(tipIcon.catalogueId(), int(kForgeEssence));
    // 150 is the height of the card without buttons, as a later test shows, so a card with its
    // buttons has to be taller.
    EXPECT_GT(card().contentSize().height, 150);
    frames(2);
    shot("build/gallery/039-ItemTipUi.png");

    // A tap on the card or a drag outside leaves it open; a tap outside closes it and reaches nothing below.
    tap(centreOf(card()));
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagItemTipUi));
    director().touchesBegan({0}, {240}, {850 - 120});
    // Moves 11 points, one more than the touch further down that still counts as a tap, so the two
    // together pin the limit between 10 and 11.
    director().touchesEnded({0}, {251}, {850 - 120});
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagItemTipUi));
    tapBelow();
    EXPECT_EQ(belowTaps, 0);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagItemTipUi));
    EXPECT_EQ(tip(), nullptr);

    tap(essence.convertToWorldSpace({}));
    ASSERT_TRUE(UiMger::getInstance().isopenui(kTagItemTipUi));
    director().touchesBegan({0}, {240}, {850 - 120});
    // 6 points across and 8 along the other axis: the square root of 36 + 64 is 10.
    director().touchesEnded({0}, {246}, {850 - 128});  // 10 points away: still a tap
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagItemTipUi));
    // Closing by a tap outside must signal neither button, over both closings in this test.
    EXPECT_TRUE(opener.told.empty());
}

TEST_F(BagTip, TheUseButtonSendsTheUseRequestAndCloses) {
    layOutBag();
    ItemNode& essence = essenceIcon();
    tap(essence.convertToWorldSpace({}));
    ASSERT_NE(tip(), nullptr);
    tap(centreOf(button(ItemTipUiLayer::kRightButtonTag)));
    ASSERT_EQ(opener.told.size(), 1u);
    EXPECT_EQ(opener.told[0].button, "use");
    EXPECT_EQ(opener.told[0].catalogueId, kForgeEssence);
    EXPECT_TRUE(opener.told[0].tipStillOpen);  // told first, closed after
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagItemTipUi));
    // The press only sends the request; it reaches the server's handler later, so the test has to
    // pump until the note appears.
    ASSERT_TRUE(until([this] { return !usedSoFar().empty(); }));
    // The id is the bag entry's own, not the catalogue id, and the 0 is the Opt that onUse writes.
    EXPECT_EQ(usedSoFar(), (std::vector<std::string>{essence.itemId() + "/0"}));

    tap(essence.convertToWorldSpace({}));
    ASSERT_NE(tip(), nullptr);
    tap(centreOf(button(ItemTipUiLayer::kLeftButtonTag)));
    // Exactly one more note: the second opening made a new layer, and its connection is the only
    // one that answers.
    ASSERT_EQ(opener.told.size(), 2u);
    EXPECT_EQ(opener.told[1].button, "sell");
    EXPECT_TRUE(opener.told[1].tipStillOpen);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagItemTipUi));
    // onSell only notes the press, so the count of requests stays at the one from the use button.
    EXPECT_EQ(usedSoFar().size(), 1u);
}

TEST_F(BagTip, WithoutButtonsNeitherAnswersAndTheCardKeepsItsTop) {
    UiMger::getInstance().openui(kTagItemTipUi);
    ItemTipUi::setTile("Article");
    ItemTipUi::setItem(kForgeEssence, kQualityCommon);
    // Connected by hand because this test does not go through open(); without listeners the empty
    // `told` at the end would prove nothing.
    theTip().btnSignal.connect(&opener, &BagStandIn::onUse);
    theTip().lBtnSignal.connect(&opener, &BagStandIn::onSell);
    // Measured before anything is hidden, in world coordinates, so that it can be compared after
    // the card has changed its height.
    const float top = card().convertToWorldSpace({0, card().contentSize().height}).y;

    ItemTipUi::hideLBtn();
    EXPECT_FALSE(button(ItemTipUiLayer::kLeftButtonTag).isVisible());
    // With its neighbour gone, the right button moves to the middle of the tooltip.
    EXPECT_FLOAT_EQ(button(ItemTipUiLayer::kRightButtonTag).position().x, theTip().contentSize().width / 2);

    // Both centres are taken before hideBtn(), so that the taps below go to where the buttons
    // stood.
    const engine::Vec2 left = centreOf(button(ItemTipUiLayer::kLeftButtonTag));
    const engine::Vec2 right = centreOf(button(ItemTipUiLayer::kRightButtonTag));
    ItemTipUi::hideBtn();
    EXPECT_FLOAT_EQ(card().contentSize().height, 150);
    // The card gives up height at its lower edge: the top stays where it was.
    EXPECT_FLOAT_EQ(card().convertToWorldSpace({0, card().contentSize().height}).y, top);
    tap(left);
    tap(right);
    EXPECT_TRUE(opener.told.empty());
    // The taps must not count as taps outside either, or the tooltip would have closed.
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagItemTipUi));
    frames(1);
    shot("build/gallery/039-ItemTipUi-bare.png");
}

TEST_F(BagTip, AClosedTipIgnoresItsSettersAndAnUnknownItemShowsNothing) {
    ItemTipUi::setTile("Nobody sees this");
    ItemTipUi::setItem(kForgeEssence, kQualityCommon);
    ItemTipUi::setBtnText("Use");
    ItemTipUi::hideBtn();
    ItemTipUi::setPosition({10, 10});
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagItemTipUi));

    UiMger::getInstance().openui(kTagItemTipUi);
    ASSERT_NE(tip(), nullptr);
    // The default place, not the (10, 10) set while it was closed: calls made before opening are
    // dropped, not saved up. The visible button below shows the same for hideBtn().
    EXPECT_EQ(theTip().position(), (engine::Vec2{240, 425}));
    EXPECT_TRUE(button(ItemTipUiLayer::kRightButtonTag).isVisible());
    ItemTipUi::setItem(kNotInCatalogue, kQualityCommon);
    EXPECT_EQ(shownText(theTip().body()), "");
    // An unknown item still yields all three runs with their sizes and colours, each with empty
    // text.
    EXPECT_EQ(must(theTip().body()).markup(), UiTools::getHLStr("", 16, "b65e2c") +
                                                  UiTools::getHLStr("", 14, "7070c5") +
                                                  UiTools::getHLStr("", 14, "b7a97b"));
    auto& tipIcon = must(dynamic_cast<ItemNode*>(ui::findByTag(tip(), ItemTipUiLayer::kIconTag)), "icon");
    // Only the picture inside the icon is hidden; the icon node itself is still found.
    EXPECT_FALSE(must(tipIcon.getChildByTag(ItemNode::kIconTag)).isVisible());

    // Replaces the whole body, so the empty runs from the unknown item are gone and only this text
    // shows.
    ItemTipUi::setData(UiTools::getHLStr("Fresh from the forge", 14, "f4ecd8"));
    EXPECT_EQ(shownText(theTip().body()), "Fresh from the forge");
    ItemTipUi::setPosition({100, 200});
    EXPECT_EQ(theTip().position(), (engine::Vec2{100, 200}));
}

}  // namespace
