// Smelting, the selection dialog and the two artifact screens over a veteran's real bag and the stand-in server:
// what each shows, what its requests change on the server, and the faults that must not come back (rows built from
// pieces that have gone, counts that drift, costs past 32 bits).
#include "items/EquipText.h"
#include "items/forge/ArtifactRules.h"
#include "items/forge/MeltingSelectionUi.h"
#include "items/forge/MeltingUi.h"
#include "items/forge/RuneInheritUi.h"
#include "items/forge/RuneSwallowUi.h"
#include "server/items/Catalogue.h"
#include "support/Nodes.h"
#include "tests/items/WorldFixture.h"
#include "ui/CheckButton.h"
#include "ui/ItemNode.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"

#include "engine/text/RichLabel.h"
#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <stdexcept>

namespace {

using items_test::kPlayer;
using server::items::ItemRow;
using server::items::RolePreset;

using testing_support::must;
using testing_support::textOf;

class ForgeScreens : public items_test::WorldFixture {
protected:
    // The order matters: the veteran's data must exist on the server before the summary is read,
    // and the role and bag are filled from that server afterwards.
    void SetUp() override {
        WorldFixture::SetUp();
        UiMger::getInstance().init();
        prepare(RolePreset::Veteran);
        ASSERT_TRUE(readSummary());
        // Watching comes before role()->init(), so that the replies it brings are counted from the
        // first one.
        watch({1403});
        role()->init();
        // Starting the role is complete after five replies to 1403. Going on sooner would let a
        // test look for worn pieces that have not arrived.
        ASSERT_TRUE(handled(1403, 5));
        bag()->init();
        watch({1101, 1209, 1214, 1215});
        reload();
        // Toasts and tips left from startup are dropped, because tests compare toast() with exact
        // texts and count the children of the tips container.
        clearToasts();
        DisplayTipsUi::getInstance()->closeStr();
    }
    // Screens are closed while UiMger still exists, then UiMger itself is destroyed, and the base
    // fixture goes last, in the reverse of SetUp.
    void TearDown() override {
        DisplayTipsUi::getInstance()->closeStr();
        clearToasts();
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        WorldFixture::TearDown();
    }
    static BackpackMager* bag() { return BackpackMager::getInstance(); }
    static roleMger* role() { return roleMger::getInstance(); }

    // Asks for both bag lists and waits for their two replies, advancing seen[1101] by two so that
    // a later next(1101) means the reply after these. An ASSERT here ends this helper and not its
    // caller; in SetUp the failure still keeps the test body from running.
    void reload() {
        const int lists = requests[1101];
        bag()->sendPackEquip(kBagEquip, false);
        bag()->sendPackEquip(kBagArticle, false);
        ASSERT_TRUE(handled(1101, ++seen[1101])) << "equipment list";
        ASSERT_TRUE(handled(1101, ++seen[1101])) << "article list";
        ASSERT_GE(requests[1101], lists + 2);
    }
    // Waits for the next reply of a watched command.
    bool next(int command) {
        // The counter goes up before the wait, so the first call for a command waits for reply 1,
        // the second for reply 2. It advances even when the wait fails. The result is returned so
        // that the caller can choose between ASSERT_TRUE and EXPECT_TRUE.
        const bool done = handled(command, ++seen[command]);
        drain();
        return done;
    }
    // Returns borrowed pointers in bag order. The bag owns the pieces and replaces them when a new
    // equipment list arrives, so a test that waits for such a list must copy ids and values out
    // first.
    std::vector<equipItem*> pieces(const std::function<bool(const equipItem&)>& pick) {
        std::vector<equipItem*> out;
        for (auto& item : bag()->bags[kBagEquip])
            if (auto* piece = dynamic_cast<equipItem*>(item.get()); piece && pick(*piece)) out.push_back(piece);
        return out;
    }
    // Gives an empty optional when the player has no such row, which is how tests prove that a
    // piece was used up. The id must be numeric, since std::stoll throws on other text. The local
    // is captured by reference, which relies on transact having run the callback before it
    // returns.
    std::optional<ItemRow> serverItem(const std::string& id) {
        std::optional<ItemRow> row;
        stand->transact([&](server::Database& db) { row = server::items::findItem(db, kPlayer, std::stoll(id)); });
        return row;
    }
    server::items::RoleRow serverRole() {
        server::items::RoleRow row;
        stand->transact([&](server::Database& db) { row = server::items::requireRole(db, kPlayer); });
        return row;
    }
    // Gives the role coins on the server and in the client.
    void setCoins(int coins) {
        // Both copies are needed: a screen decides from the client's attribute whether a price can
        // be paid, and the server takes the price from its own row. Setting one alone would make
        // the two disagree.
        stand->transact([&](server::Database& db) {
            server::items::RoleRow r = server::items::requireRole(db, kPlayer);
            r.coins = coins;
            server::items::saveRole(db, r);
        });
        role()->setAtrr(kAttrCoins, coins);
    }
    // The level comes from the catalogue entry of the piece's type, not from the piece itself, so
    // pieces of one type have the same level.
    static int level(const s_item& item) {
        return bag()->getItemTypeDate(static_cast<unsigned>(item.itemTypeId)).level;
    }
    // Looks through the direct children of the current scene and keeps the last match, so with
    // several boxes open it returns the one latest in child order. The result is null when none is
    // open, which callers turn into a failure with must().
    static MsgBoxUi* messageBox() {
        MsgBoxUi* box = nullptr;
        for (const auto& node : UiMger::getInstance().getCurScene()->children())
            if (auto* found = dynamic_cast<MsgBoxUi*>(node.get())) box = found;
        return box;
    }
    // Runs the handler that the screen gives for this name, with a null sender. No touch is
    // simulated, so hit areas and touch order play no part; tests about those use tap() instead.
    static void press(ui::ScreenBase& screen, const char* selector) { screen.resolveSelector(selector)(nullptr); }

    // For each command, how many replies this test has waited for. A missing key starts at 0. A
    // reply that a test leaves uncounted is the one the next wait for that command will refer to.
    std::map<int, int> seen;
};

// ---- smelting

class Smelting : public ForgeScreens {
protected:
    // Opens the screen and waits for the bag list it requests, so that its automatic choice has
    // been made when a test begins. The wait uses EXPECT_TRUE because gtest's ASSERT macros need a
    // function that returns void.
    MeltingUiLayer& open() {
        UiMger::getInstance().openui(kTagMeltingUi);
        EXPECT_TRUE(next(1101));  // the screen asks for the bag, with tips
        return must(UiMger::getInstance().getUiNode<MeltingUiLayer>(kTagMeltingUi), "smelting screen");
    }
    // Pieces that smelting takes: no artifact, lock, gem or appraisal.
    std::vector<std::string> plain(int quality, std::size_t n) {
        // Returns at most n ids, and fewer when the bag holds fewer matches, so a test that needs
        // an exact number checks the size. Ids are used instead of pointers because they stay
        // valid when a bag list replaces the pieces.
        std::vector<std::string> ids;
        for (equipItem* piece : pieces([&](const equipItem& p) {
                 return p.data.info.quality == quality && !p.isArtifact() && !p.isLock() && p.gemNum() == 0 &&
                        p.getJianDingLv() == 0;
             }))
            if (ids.size() < n) ids.push_back(piece->UserItemID);
        return ids;
    }
};

TEST_F(Smelting, ThreePiecesBecomeSmeltingValue) {
    MeltingUiLayer& screen = open();
    EXPECT_EQ(screen.chosenIds().size(), 6u);  // the automatic choice on opening
    const std::vector<std::string> chosen = plain(1, 3);
    ASSERT_EQ(chosen.size(), 3u);
    screen.updataData(chosen);
    EXPECT_EQ(screen.chosenIds(), chosen);
    // The slot icons are tagged with their slot number from 0. After three ids are set, slots 0 to
    // 2 must show them in the order given, and the rest must have an empty id, which proves that
    // the automatic choice of six was cleared away.
    for (int slot = 0; slot < MeltingUiLayer::kSlots; ++slot) {
        auto& icon = must(dynamic_cast<ItemNode*>(ui::findByTag(&screen, slot)), "slot");
        EXPECT_EQ(icon.itemId(), slot < 3 ? chosen[static_cast<std::size_t>(slot)] : "") << slot;
    }

    const int before = role()->getAtrr(kAttrBuildValue);
    press(screen, "onMeltingBtn");
    EXPECT_TRUE(screen.requestOutstanding());
    // If this press did send a second request, requestOutstanding() alone would not show it. The
    // checks after the reply cover what one smelt does to the pieces, the value and the bag.
    press(screen, "onMeltingBtn");  // a second press while the first is out sends nothing
    ASSERT_TRUE(next(1209));
    for (const std::string& id : chosen) EXPECT_FALSE(serverItem(id)) << id;
    // The server's total is the reference: the role's attribute and the label must both equal it,
    // so a client that added the gain twice or not at all is caught.
    const int total = serverRole().forgePoints;
    EXPECT_GT(total, before);
    EXPECT_EQ(role()->getAtrr(kAttrBuildValue), total);
    EXPECT_EQ(textOf(ui::findByTag(&screen, MeltingUiLayer::kValueLabel)), "Smelting value: " + std::to_string(total));
    EXPECT_FALSE(screen.requestOutstanding());
    // One new piece for each two melted: the bag list that follows holds it.
    ASSERT_TRUE(next(1101));
    // This counts on a bag that was full before the smelt. Three pieces go and 3 / 2 = 1 comes
    // back, so a bag with a capacity of 100 would end at 98.
    EXPECT_EQ(static_cast<int>(bag()->bags[kBagEquip].size()), bag()->bagCapacity[kBagEquip] - 3 + 1);
}

// A quality-5 piece among the chosen makes the button open a confirmation instead of sending. Both
// answers are tried on the same box: cancel must leave the slots as they were, and OK must then
// send exactly that choice.
TEST_F(Smelting, AnOrangePieceAsksFirstAndCancelSendsNothing) {
    MeltingUiLayer& screen = open();
    std::vector<std::string> chosen = plain(1, 1);
    const std::vector<std::string> orange = plain(5, 1);
    ASSERT_EQ(orange.size(), 1u);
    chosen.push_back(orange.front());
    screen.updataData(chosen);
    press(screen, "onMeltingBtn");
    // The reference keeps the box alive after cancel, so its OK signal can still be emitted
    // further down.
    engine::Ref<MsgBoxUi> box(&must(messageBox(), "the confirmation"));
    EXPECT_FALSE(screen.requestOutstanding());
    box->cancelSignal.emit();
    drain();
    EXPECT_FALSE(screen.requestOutstanding());
    EXPECT_EQ(screen.chosenIds(), chosen);
    box->okSignal.emit();
    EXPECT_TRUE(screen.requestOutstanding());
    ASSERT_TRUE(next(1209));
    EXPECT_FALSE(serverItem(orange.front()));
}

TEST_F(Smelting, TheServerRefusesLockedAndSocketedPiecesAndChangesNothing) {
    MeltingUiLayer& screen = open();
    const std::vector<equipItem*> locked = pieces([](const equipItem& p) { return p.isLock() && !p.isArtifact(); });
    ASSERT_FALSE(locked.empty());
    const std::vector<std::string> plainOne = plain(1, 1);
    screen.updataData({plainOne.front(), locked.front()->UserItemID});
    const int value = role()->getAtrr(kAttrBuildValue);
    // Sent directly, without the button and its confirmation, so that the refusal checked here is
    // the server's.
    screen.sendMelting();
    ASSERT_TRUE(next(1209));
    // The plain piece comes first in the request and could have been melted by itself. Finding it
    // still there shows that one bad piece undoes the work on the pieces before it.
    EXPECT_TRUE(serverItem(plainOne.front()));  // the whole request was rolled back
    EXPECT_EQ(role()->getAtrr(kAttrBuildValue), value);
    EXPECT_EQ(screen.chosenIds().size(), 2u);  // the slots stay, and a new smelt may go out
    EXPECT_FALSE(screen.requestOutstanding());
}

TEST_F(Smelting, TheConfirmationOfAClosedScreenSendsNothing) {
    MeltingUiLayer& screen = open();
    screen.updataData(plain(5, 1));
    press(screen, "onMeltingBtn");
    // The box is held by the test, so it outlives the screen that opened it. That is the case
    // under test: a signal whose receiver has gone.
    engine::Ref<MsgBoxUi> box(&must(messageBox(), "the confirmation"));
    UiMger::getInstance().closeui(kTagMeltingUi);
    // Closing does not destroy the screen at once. One frame has to pass before the OK signal
    // really meets a destroyed receiver.
    GameFixture::frames(1);
    box->okSignal.emit();  // must not reach the destroyed screen
    drain();
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagMeltingUi));
}

// A closed screen lives to the end of the frame without its children: a bag list or a worn piece that arrives in
// that frame does not reach it.
TEST_F(Smelting, NewsInTheFrameThatClosedTheScreenDoesNotReachIt) {
    open();
    UiMger::getInstance().closeui(kTagMeltingUi);
    // Both signals are emitted before a frame has run, while the closed screen still exists but
    // its child nodes do not. There is nothing to compare afterwards: the test passes if no
    // handler touches a missing child, either here or in the frame that follows.
    bag()->news.equipListRead.emit();
    bag()->news.wearDone.emit("1");
    GameFixture::frames(1);
}

TEST_F(Smelting, ADamagedReplyMakesNoTipsBeyondItsRecords) {
    MeltingUiLayer& screen = open();
    const int value = role()->getAtrr(kAttrBuildValue);
    server::Reply reply;
    // The first number is the smelting value gained, which the test expects to find added to the
    // role's attribute.
    reply.putInt(5);
    reply.putInt(0);
    reply.putInt(2000000000);  // a count of records that the reply does not hold
    reply.beginRecord();
    reply.putString("1");
    reply.putInt(9101110);
    reply.putInt(3);
    reply.putInt(0);
    reply.endRecord();
    // Old tips are removed so that the children counted below come from this reply alone.
    DisplayTipsUi::getInstance()->closeStr();
    screen.onMelting(items_test::replyStream(reply, 1209).get());
    EXPECT_EQ(role()->getAtrr(kAttrBuildValue), value + 5);
    EXPECT_LE(DisplayTipsUi::getInstance()->container()->children().size(), 2u);  // the value and the one record
    EXPECT_TRUE(screen.chosenIds().empty());
}

// A reply that cannot be read ends without a toast: the slots and the value stay, and a new smelt may go out.
TEST_F(Smelting, AReplyThatCannotBeReadEndsWithoutAWord) {
    MeltingUiLayer& screen = open();
    const std::vector<std::string> chosen = screen.chosenIds();
    ASSERT_FALSE(chosen.empty());
    const int value = role()->getAtrr(kAttrBuildValue);
    clearToasts();
    auto broken = std::make_unique<CMemoryStream>();
    broken->WriteBuffer("\x01\x02\x03", 3);
    // The cast gives both list elements the same type, without which the loop's initializer list
    // could not be deduced. The two cases are no stream at all and a stream too short to read.
    for (CMemoryStream* reply : {static_cast<CMemoryStream*>(nullptr), broken.get()}) {
        screen.onMelting(reply);
        EXPECT_EQ(toast(), "");
        // The choice is kept because nothing is known about what the server did. Compare the
        // damaged reply above, whose readable start is enough to empty the slots.
        EXPECT_EQ(screen.chosenIds(), chosen);
        EXPECT_EQ(role()->getAtrr(kAttrBuildValue), value);
        EXPECT_FALSE(screen.requestOutstanding());
    }
}

TEST_F(Smelting, TheFilterButtonEmptiesTheSlotsWhenNothingQualifies) {
    MeltingUiLayer& screen = open();
    // Lock every plain piece: nothing is left for the automatic choice.
    for (auto& item : bag()->bags[kBagEquip])
        if (auto* piece = dynamic_cast<equipItem*>(item.get())) piece->setLock(true);
    // The same search is run twice with different manners. refFilter() finds nothing and leaves
    // the old choice alone, while the button, which the player pressed on purpose, replaces it
    // with the empty result.
    screen.refFilter();
    EXPECT_EQ(screen.chosenIds().size(), 6u);  // silent: the slots stay
    screen.onFilterBtn();
    EXPECT_TRUE(screen.chosenIds().empty());
}

TEST_F(Smelting, TheReplacePopupProposesTheSmallestIdFirst) {
    MeltingUiLayer& screen = open();
    // A smelt that brought new pieces makes the next recommendations count.
    screen.updataData(plain(1, 2));
    screen.sendMelting();
    ASSERT_TRUE(next(1209));
    const std::vector<equipItem*> two = pieces([](const equipItem&) { return true; });
    ASSERT_GE(two.size(), 2u);
    // The ids are copied at once, because the bag list that follows a smelt replaces the pieces
    // that these pointers lead to.
    std::vector<std::string> ids = {two[0]->UserItemID, two[1]->UserItemID};
    screen.setEqupOp(ids);
    ASSERT_TRUE(screen.popupShown());
    // std::sort compares the ids as text, so "10" would come before "9". The popup received them
    // in bag order and must have done its own ordering.
    std::sort(ids.begin(), ids.end());
    // Two nested lookups are needed: tag 0 is also the first slot of the screen, so the search for
    // the icon has to start inside the popup.
    auto& icon =
        must(dynamic_cast<ItemNode*>(ui::findByTag(ui::findByTag(&screen, MeltingUiLayer::kPopup), 0)), "icon");
    EXPECT_EQ(icon.itemId(), ids[0]);
    // Answering for one id moves the popup on to the next, in the same icon node, which is why the
    // reference taken above stays good. Answering for the last one hides the popup.
    screen.popEqupOp(ids[0]);
    EXPECT_EQ(icon.itemId(), ids[1]);
    screen.popEqupOp(ids[1]);
    EXPECT_FALSE(screen.popupShown());
}

// ---- the selection dialog

class Selection : public ForgeScreens {
protected:
    // Fills the list member with up to n pieces that are no artifacts, then sets the cap before
    // the data, so that the build works with the right limit. No rows exist on return: n pieces
    // need n frames for their rows and one more to finish, as the first test below shows.
    MeltingSelectionUiLayer& open(std::size_t n, const std::vector<std::string>& preselected, unsigned cap = 6) {
        UiMger::getInstance().openui(kTagMeltingSelectionUi);
        MeltingSelectionUiLayer& dialog = must(MeltingSelectionUi::layer(), "dialog");
        list.clear();
        for (equipItem* piece : pieces([](const equipItem& p) { return !p.isArtifact(); }))
            if (list.size() < n) list.push_back(piece);
        MeltingSelectionUi::setMaxSelectNum(cap);
        MeltingSelectionUi::setData(list, preselected);
        return dialog;
    }
    // Finds a row by item id and returns null when there is none, which tests use to show that a
    // piece was left out.
    static MeltingSelectItem* row(MeltingSelectionUiLayer& dialog, const std::string& id) {
        for (MeltingSelectItem* r : dialog.rows())
            if (r->getItemId() == id) return r;
        return nullptr;
    }
    // Counts the rows whose box can be seen. Hidden boxes are how the dialog shows that the cap
    // has been reached.
    static int visibleBoxes(MeltingSelectionUiLayer& dialog) {
        int n = 0;
        for (MeltingSelectItem* r : dialog.rows()) n += r->checkBox()->isVisible() ? 1 : 0;
        return n;
    }
    // The pieces last offered to the dialog, in bag order, kept so that tests can compare rows
    // with them. The pointers are borrowed from the bag and go stale when a new equipment list
    // arrives.
    std::vector<s_item*> list;
};

TEST_F(Selection, RowsComeOneAFrameAndThePreselectedAreTickedAtTheEnd) {
    std::vector<std::string> preselected;
    MeltingSelectionUiLayer& dialog = open(10, {});
    for (int i : {1, 4, 7}) preselected.push_back(list[static_cast<std::size_t>(i)]->UserItemID);
    // The ids to tick are known only after open() has filled the list, so the data is set a second
    // time. No frame has passed in between, so the build starts over with no rows made.
    MeltingSelectionUi::setData(list, preselected);
    EXPECT_TRUE(dialog.isBuilding());
    GameFixture::frames(1);
    ASSERT_EQ(dialog.rows().size(), 1u);
    EXPECT_EQ(dialog.rows().front()->getItemId(), list.back()->UserItemID);  // the last piece is built first
    // A tap on a box while rows are built leaves it unticked.
    dialog.rows().front()->checkBox()->setCheck(true, false);
    dialog.addSelctNum(dialog.rows().front()->checkBox());
    EXPECT_FALSE(dialog.rows().front()->isCheckd());
    EXPECT_EQ(dialog.selectedCount(), 0u);

    // One row was built in the first frame, so nine more frames make ten. The ticks are still
    // missing at this point, because they are applied in the frame after the last row: ten pieces
    // take eleven frames.
    GameFixture::frames(9);
    EXPECT_EQ(dialog.rows().size(), 10u);
    EXPECT_EQ(dialog.selectedCount(), 0u);
    GameFixture::frames(1);
    EXPECT_FALSE(dialog.isBuilding());
    EXPECT_EQ(dialog.selectedCount(), 3u);
    EXPECT_EQ(visibleBoxes(dialog), 10);
    for (const std::string& id : preselected) EXPECT_TRUE(must(row(dialog, id), "row").isCheckd());

    // Built from the list's last piece up, so the rows read top to bottom in list order.
    const auto rows = dialog.rows();
    // With ten pieces, rows[0] is list[9] and rows[9] is list[0]. The engine's y axis points up,
    // so a growing y puts list[0] at the top.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->getItemId(), list[list.size() - 1 - i]->UserItemID);
        if (i > 0) {
            EXPECT_GT(rows[i]->position().y, rows[i - 1]->position().y);
        }
    }
}

TEST_F(Selection, AtTheCapOnlyTickedRowsKeepTheirBoxes) {
    MeltingSelectionUiLayer& dialog = open(10, {});
    // Ten frames for the rows and one to finish the build. Ticks made before that would be
    // refused.
    GameFixture::frames(11);
    const auto rows = dialog.rows();
    // The sixth tick reaches the cap of 6, and the four unticked rows lose their boxes: 10 visible
    // become 6.
    for (std::size_t i = 0; i < 6; ++i) rows[i]->setCheckd(true);
    EXPECT_EQ(dialog.selectedCount(), 6u);
    EXPECT_EQ(visibleBoxes(dialog), 6);
    rows[6]->setCheckd(true);  // refused at the cap
    EXPECT_FALSE(rows[6]->isCheckd());
    EXPECT_EQ(dialog.selectedCount(), 6u);
    // One free place is enough to bring the four hidden boxes back, including the one of the row
    // that was refused.
    rows[0]->setCheckd(false);
    EXPECT_EQ(dialog.selectedCount(), 5u);
    EXPECT_EQ(visibleBoxes(dialog), 10);
    // Unticking a row that is not ticked, or an id without a row, changes no count.
    rows[0]->setCheckd(false);
    dialog.setSetlectItem("no such piece", false);
    EXPECT_EQ(dialog.selectedCount(), 5u);
}

TEST_F(Selection, ACapOfOneRefusesASecondRowAndConfirmHandsOverTheTicked) {
    MeltingSelectionUiLayer& dialog = open(4, {}, 1);
    GameFixture::frames(5);
    const auto rows = dialog.rows();
    rows[2]->setCheckd(true);
    // With a cap of one, the first choice stands and the second is turned down. The dialog does
    // not move the tick to the newer row.
    rows[3]->setCheckd(true);
    EXPECT_TRUE(rows[2]->isCheckd());
    EXPECT_FALSE(rows[3]->isCheckd());
    // Collects the id list of each emission separately, so the size check further down also shows
    // that confirming emits once.
    struct Receiver : Trackable {
        void on(const std::vector<std::string>& ids) { got.push_back(ids); }
        std::vector<std::vector<std::string>> got;
    } receiver;
    dialog.confirmed.connect(&receiver, &Receiver::on);
    // Confirming closes the dialog, so the id is copied while its row certainly exists.
    const std::string ticked = rows[2]->getItemId();
    press(dialog, "onQueDingBtn");
    ASSERT_EQ(receiver.got.size(), 1u);
    EXPECT_EQ(receiver.got.front(), std::vector<std::string>{ticked});
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagMeltingSelectionUi));
}

TEST_F(Selection, ABoxScrolledOutOfTheListsViewTakesNoTap) {
    MeltingSelectionUiLayer& dialog = open(10, {});
    GameFixture::frames(11);
    engine::ScrollView& view = *dialog.listView();
    // The view's rectangle in world coordinates, the same space that centreOf() and tap() are used
    // with. The list's content is larger than this, so some rows have a position outside it.
    const engine::Rect shown{view.convertToWorldSpace({0, 0}), view.viewSize()};
    // A row whose box lies below the view, where the confirm button and the frame are.
    for (MeltingSelectItem* r : dialog.rows()) {
        CheckButton* box = r->checkBox();
        const engine::Vec2 centre = centreOf(*box);
        // Boxes inside the view are left for the second loop. This loop must not tick one, or the
        // count of 0 after it would say nothing.
        if (shown.contains(centre)) continue;
        tap(centre);
        EXPECT_FALSE(box->isCheck());
    }
    EXPECT_EQ(dialog.selectedCount(), 0u);
    // One inside the view does take it.
    for (MeltingSelectItem* r : dialog.rows()) {
        const engine::Vec2 centre = centreOf(*r->checkBox());
        if (!shown.contains(centre)) continue;
        tap(centre);
        EXPECT_TRUE(r->isCheckd());
        // One tap is enough, and stopping here makes the expected count exactly 1.
        break;
    }
    EXPECT_EQ(dialog.selectedCount(), 1u);
}

TEST_F(Selection, ABagListDuringTheBuildSkipsPiecesThatHaveGone) {
    MeltingSelectionUiLayer& dialog = open(6, {});
    // Two of the six rows are built now, those of list[5] and list[4]. The pieces removed next,
    // list[0] and list[1], are the last in line, so the build meets them only after the bag has
    // changed.
    GameFixture::frames(2);
    // Another screen smelts two of the pieces still waiting for their rows; the bag list replaces every piece.
    const std::string goneA = list[0]->UserItemID, goneB = list[1]->UserItemID;
    stand->transact([&](server::Database& db) {
        server::items::deleteItem(db, kPlayer, std::stoll(goneA));
        server::items::deleteItem(db, kPlayer, std::stoll(goneB));
    });
    bag()->sendPackEquip(kBagEquip, false);
    ASSERT_TRUE(next(1101));
    // Enough frames for the four pieces still waiting plus the finishing one. The four rows
    // expected are the two built earlier and those of list[3] and list[2].
    GameFixture::frames(6);
    EXPECT_FALSE(dialog.isBuilding());
    EXPECT_EQ(dialog.rows().size(), 4u);
    EXPECT_FALSE(row(dialog, goneA));
    EXPECT_FALSE(row(dialog, goneB));
}

TEST_F(Selection, TheCurrentPieceIsShownAboveTheListAndNeverAsARow) {
    MeltingSelectionUiLayer& dialog = open(5, {});
    const std::string current = list[2]->UserItemID;
    MeltingSelectionUi::setCurItemId(current);
    // The data is set again after the current id, so that the rebuilt list can leave this piece
    // out: five pieces offered, four rows made.
    MeltingSelectionUi::setData(list, {});
    GameFixture::frames(6);
    EXPECT_EQ(dialog.rows().size(), 4u);
    EXPECT_FALSE(row(dialog, current));
    // The current piece has a row of its own, tagged 1 under the dialog and not part of rows().
    // Its box is hidden, because it is shown for comparison and cannot be chosen.
    auto& top = must(dynamic_cast<MeltingSelectItem*>(ui::findByTag(&dialog, 1)), "current row");
    EXPECT_EQ(top.getItemId(), current);
    EXPECT_FALSE(top.checkBox()->isVisible());
    EXPECT_LT(dialog.listView()->viewSize().height, 500);
}

// ---- feeding

class Feeding : public ForgeScreens {
protected:
    // The screen must be open before setGod() names the artifact to be fed.
    RuneSwallowUiLayer& open(const std::string& id) {
        UiMger::getInstance().openui(kTagRuneSwallowUi);
        RuneSwallowUi::setGod(id);
        return must(UiMger::getInstance().getUiNode<RuneSwallowUiLayer>(kTagRuneSwallowUi), "feeding screen");
    }
    std::vector<equipItem*> artifacts() {
        // Artifacts with gems are left out, so each piece returned can serve as the fed one or as
        // material.
        return pieces([](const equipItem& p) { return p.isArtifact() && p.gemNum() == 0; });
    }
};

TEST_F(Feeding, TheAutomaticChoiceAndAFeedGrowTheArtifact) {
    std::vector<equipItem*> all = artifacts();
    ASSERT_GE(all.size(), 3u);
    equipItem& fed = *all.front();
    const std::string fedId = fed.UserItemID;
    const int fedLevel = level(fed);
    const int experience = fed.data.artifacts.front().exp;
    // The feed's reply brings a new bag list, which replaces every piece: keep what the test needs of this one.
    const int entries = fed.getGodNum();
    // The purse is filled before the screen opens. The amount still fits a signed 32-bit integer,
    // whose limit is 2147483647.
    setCoins(2000000000);
    RuneSwallowUiLayer& screen = open(fedId);
    // The expected lines are computed with the shared rule functions, so the test checks that the
    // screen applies and prints them correctly, whatever levels and prices those rules give.
    const items::ArtifactLevel at = items::artifactLevel(experience, entries);
    EXPECT_EQ(textOf(ui::findByTag(&screen, RuneSwallowUiLayer::kLevelLine)),
              "Artifact level " + std::to_string(at.level));
    EXPECT_EQ(textOf(ui::findByTag(&screen, RuneSwallowUiLayer::kExpLine)),
              std::to_string(at.progress) + "/" + std::to_string(at.span));

    press(screen, "onAutoFilter");
    const std::vector<std::string> chosen = screen.materialIds();
    std::int64_t points = 0;
    std::vector<std::string> materials;
    for (const std::string& id : chosen) {
        // materialIds() reports the slots by position, with an empty string for a free one.
        if (id.empty()) continue;
        EXPECT_NE(id, fedId);
        auto& piece = must(dynamic_cast<equipItem*>(bag()->getItem(id, true)), "material");
        EXPECT_TRUE(piece.isArtifact());
        EXPECT_EQ(piece.gemNum(), 0);
        points += piece.data.artifacts.front().exp;
        materials.push_back(id);
    }
    // The fed artifact cannot be its own material, and there are six slots: 3 artifacts give 2
    // materials, and 9 give 6.
    EXPECT_EQ(materials.size(), std::min<std::size_t>(all.size() - 1, 6));
    const std::int64_t cost = items::feedCost(points, fedLevel);
    EXPECT_EQ(textOf(ui::findByTag(&screen, RuneSwallowUiLayer::kCostLine)), "Cost in coins: " + std::to_string(cost));
    EXPECT_TRUE(screen.affordable());

    press(screen, "onSwallow");
    ASSERT_TRUE(next(1214));
    for (const std::string& id : materials) EXPECT_FALSE(serverItem(id)) << id;
    const std::optional<ItemRow> grown = serverItem(fedId);
    ASSERT_TRUE(grown);
    // The server adds up the experience of the materials itself, so this compares its sum with the
    // one made above from the client's pieces.
    EXPECT_EQ(grown->artifacts.front().exp, experience + points);
    EXPECT_EQ(serverRole().coins, 2000000000 - cost);
    // The screen shows the reply's experience, empty slots and a cost of 0.
    const items::ArtifactLevel after = items::artifactLevel(static_cast<int>(experience + points), entries);
    EXPECT_EQ(textOf(ui::findByTag(&screen, RuneSwallowUiLayer::kExpLine)),
              std::to_string(after.progress) + "/" + std::to_string(after.span));
    EXPECT_EQ(screen.materialIds(), std::vector<std::string>(6));
    // After a feed the line is a bare 0, without the words it carries while materials are chosen.
    EXPECT_EQ(textOf(ui::findByTag(&screen, RuneSwallowUiLayer::kCostLine)), "0");
}

TEST_F(Feeding, AShortPurseTurnsTheCostRedForAsLongAsTheScreenIsOpen) {
    std::vector<equipItem*> all = artifacts();
    ASSERT_GE(all.size(), 2u);
    RuneSwallowUiLayer& screen = open(all[0]->UserItemID);
    auto& line = must(dynamic_cast<HtmlLabel*>(ui::findByTag(&screen, RuneSwallowUiLayer::kCostLine)), "cost line");
    // Green is above 0 before the purse falls short, so the 0 found later is a real change to red.
    EXPECT_NE(line.getColor().g, 0);
    // One coin less than the price set next, which tests the edge of the comparison.
    setCoins(1999);
    screen.setCoin(2000);
    EXPECT_FALSE(screen.affordable());
    EXPECT_EQ(line.getColor().r, 255);
    EXPECT_EQ(line.getColor().g, 0);
    press(screen, "onSwallow");
    EXPECT_EQ(toast(), "You do not have enough coins.");
    clearToasts();
    // A cheaper choice may be fed, but its line is still drawn red.
    screen.setCoin(1000);
    EXPECT_TRUE(screen.affordable());
    // The colour is looked for in the markup because that is what the line is drawn from;
    // affordable() has already turned true again.
    EXPECT_NE(line.markup().find("color=\"#ff0000ff\""), std::string::npos);
    press(screen, "onSwallow");
    // The slots are empty here, so nothing is fed. An empty toast shows that the price check let
    // the press through without the message about coins.
    EXPECT_EQ(toast(), "");
    // A price beyond 32 bits is compared whole.
    screen.setCoin(std::int64_t{1} << 32);
    // 1 << 32 cut down to 32 bits would be 0, and a price of 0 would pass with any purse. The line
    // must print the full number as well.
    EXPECT_FALSE(screen.affordable());
    EXPECT_EQ(textOf(&line), "Cost in coins: 4294967296");
}

TEST_F(Feeding, AMaterialThatHasGoneLeavesItsSlotEmpty) {
    std::vector<equipItem*> all = artifacts();
    ASSERT_GE(all.size(), 2u);
    RuneSwallowUiLayer& screen = open(all[0]->UserItemID);
    const std::vector<equipItem*> plain = pieces([](const equipItem& p) { return !p.isArtifact(); });
    // One usable artifact, an id that no piece has, and a piece that exists but is no artifact.
    // The last two must leave their slots empty without moving the first or adding to the price.
    screen.updataData({all[1]->UserItemID, "4242424242", plain.front()->UserItemID});
    const std::vector<std::string> ids = screen.materialIds();
    EXPECT_EQ(ids[0], all[1]->UserItemID);
    EXPECT_EQ(ids[1], "");
    EXPECT_EQ(ids[2], "");  // no artifact entry, no experience
    EXPECT_EQ(textOf(ui::findByTag(&screen, RuneSwallowUiLayer::kCostLine)),
              "Cost in coins: " + std::to_string(items::feedCost(all[1]->data.artifacts.front().exp, level(*all[0]))));
}

// ---- inheritance

class Inheritance : public ForgeScreens {
protected:
    // Opens the screen first and then names the piece whose artifact is to be passed on. The tests
    // give it the worn weapon.
    RuneInheritUiLayer& open(const std::string& id) {
        UiMger::getInstance().openui(kTagRuneInheritUi);
        RuneInheritUi::setItem(id);
        return must(UiMger::getInstance().getUiNode<RuneInheritUiLayer>(kTagRuneInheritUi), "inheritance screen");
    }
};

TEST_F(Inheritance, TheCandidatesArePlainPiecesOfTheSlotByQualityThenScore) {
    equipItem& weapon = must(role()->getLPPosEq(kPositionWeapon), "worn weapon");  // a two-entry artifact
    RuneInheritUiLayer& screen = open(weapon.UserItemID);
    const std::vector<s_item*> list = screen.candidates();
    ASSERT_FALSE(list.empty());
    // The quality and score of the previous candidate. Quality may stay or rise, and within one
    // quality the score may not rise: (2, 300), (2, 250), (3, 400) passes, while (2, 250), (2,
    // 300) fails.
    int quality = 0, score = 0;
    for (s_item* item : list) {
        auto& piece = must(dynamic_cast<equipItem*>(item), "piece");
        EXPECT_FALSE(piece.isArtifact());
        EXPECT_EQ(bag()->getItemTypeDate(static_cast<unsigned>(piece.itemTypeId)).position, kPositionWeapon);
        const int s = bag()->getEquipScore(piece.data.info);
        if (piece.data.info.quality == quality) {
            EXPECT_LE(s, score);
        }
        EXPECT_GE(piece.data.info.quality, quality);
        quality = piece.data.info.quality;
        score = s;
    }
}

TEST_F(Inheritance, AChosenTargetShowsTheCostAndTheEffectMovesToIt) {
    equipItem& weapon = must(role()->getLPPosEq(kPositionWeapon), "worn weapon");
    // Everything needed from the weapon is copied now, because the transfer empties its artifact
    // entries and its appraisal.
    const std::string source = weapon.UserItemID;
    const int entries = weapon.getGodNum();
    const int appraisal = weapon.getJianDingLv();
    RuneInheritUiLayer& screen = open(source);
    const std::vector<s_item*> list = screen.candidates();
    ASSERT_FALSE(list.empty());
    const std::string target = list.front()->UserItemID;
    const std::int64_t cost =
        items::inheritCost(entries, weapon.data.artifacts.front().exp, level(weapon), level(*list.front()));
    // Five coins more than the price, limited so that the cast to int cannot overflow. With a
    // price of 1000 the purse holds 1005, and 5 must remain at the end.
    setCoins(static_cast<int>(std::min<std::int64_t>(cost + 5, 2000000000)));
    screen.onInheritItem({target});
    EXPECT_EQ(textOf(screen.costLine()), "Cost: " + std::to_string(cost) + " coins ");

    press(screen, "onInheritBtn");
    ASSERT_TRUE(next(1215));
    const std::optional<ItemRow> kept = serverItem(target), given = serverItem(source);
    ASSERT_TRUE(kept && given);
    EXPECT_EQ(kept->artifacts.size(), static_cast<std::size_t>(entries));
    EXPECT_TRUE(given->artifacts.empty());
    // The appraisal travels with the artifact entries: the target takes the value the source had,
    // and the source drops to 0.
    EXPECT_EQ(kept->appraisal, appraisal);
    EXPECT_EQ(given->appraisal, 0);
    EXPECT_EQ(serverRole().coins, std::min<std::int64_t>(cost + 5, 2000000000) - cost);
}

TEST_F(Inheritance, ATargetBelowLevelTenIsRefusedOnTheScreen) {
    equipItem& weapon = must(role()->getLPPosEq(kPositionWeapon), "worn weapon");
    // A level-1 weapon of the hero's career in the bag.
    stand->transact([&](server::Database& db) {
        ItemRow low;
        low.type = server::items::equipmentFor(kPositionWeapon, 1, 1)->id;
        server::items::addItem(db, kPlayer, low);
    });
    // The new weapon exists on the server alone until the client asks for its lists again.
    reload();
    RuneInheritUiLayer& screen = open(weapon.UserItemID);
    const std::vector<equipItem*> low = pieces([](const equipItem& p) { return level(p) < 10 && !p.isArtifact(); });
    ASSERT_FALSE(low.empty());
    screen.onInheritItem({low.front()->UserItemID});
    // Tips that choosing the target may have raised are cleared, so that whatever is found below
    // comes from the press.
    DisplayTipsUi::getInstance()->closeStr();
    press(screen, "onInheritBtn");
    drain();
    EXPECT_FALSE(DisplayTipsUi::getInstance()->container()->children().empty());  // the red tip, and no request
    // The server's row is read as well, since a tip on the screen would not prove that the
    // artifact stayed where it was.
    const std::optional<ItemRow> still = serverItem(weapon.UserItemID);
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->artifacts.empty());
}

TEST_F(Inheritance, TheServerRefusesTargetsThatCannotTakeTheArtifactAndChangesNothing) {
    equipItem& weapon = must(role()->getLPPosEq(kPositionWeapon), "worn weapon");
    const std::vector<equipItem*> artifacts = pieces([](const equipItem& p) { return p.isArtifact(); });
    const std::vector<equipItem*> otherSlot = pieces([](const equipItem& p) {
        return !p.isArtifact() && bag()->getItemTypeDate(static_cast<unsigned>(p.itemTypeId)).position != 1;
    });
    ASSERT_FALSE(artifacts.empty());
    ASSERT_FALSE(otherSlot.empty());
    const int coins = serverRole().coins;
    // The braces copy both ids before the loop starts, so the second does not depend on its piece
    // after the first reply.
    for (const std::string& target : {artifacts.front()->UserItemID, otherSlot.front()->UserItemID}) {
        // Sent through the bag without opening the screen, which offers plain pieces of the slot
        // and would not let these targets through.
        bag()->sendEquipInherit(weapon.UserItemID, target);
        ASSERT_TRUE(next(1215));
        EXPECT_EQ(toast(), "The target must be a plain piece of the same slot, of item level 10 or more.");
        clearToasts();
    }
    // Entries and coins are compared after both refusals, so neither request may have taken a part
    // of the price or moved a part of the artifact.
    EXPECT_EQ(serverItem(weapon.UserItemID)->artifacts.size(), static_cast<std::size_t>(weapon.getGodNum()));
    EXPECT_EQ(serverRole().coins, coins);
}

TEST_F(Feeding, TheServerRefusesLockedOrPlainMaterialsAndAnEmptyFeed) {
    std::vector<equipItem*> all = artifacts();
    ASSERT_GE(all.size(), 2u);
    const std::string fed = all[0]->UserItemID;
    const std::vector<equipItem*> plain = pieces([](const equipItem& p) { return !p.isArtifact(); });
    const int experience = serverItem(fed)->artifacts.front().exp;
    // One refused feed and the exact message it must bring. The materials have six entries, one
    // for each slot, with empty strings for free slots.
    struct Case {
        std::vector<std::string> materials;
        const char* refusal;
    };
    // The three cases are a material that is no artifact, a feed with nothing in it, and the
    // artifact offered to itself. Each has its own message, so a refusal for the wrong reason
    // fails too.
    const Case cases[] = {
        {{plain.front()->UserItemID, "", "", "", "", ""}, "Only an artifact can do that."},
        {{"", "", "", "", "", ""}, "Choose the artifacts to feed first."},
        {{fed, "", "", "", "", ""}, "The request was not understood."},
    };
    for (const Case& c : cases) {
        bag()->sendEquipSwallow(fed, c.materials);
        ASSERT_TRUE(next(1214));
        EXPECT_EQ(toast(), c.refusal);
        clearToasts();
    }
    // Checked once after the three cases: none of them may have added experience, and the plain
    // piece must still exist.
    EXPECT_EQ(serverItem(fed)->artifacts.front().exp, experience);
    EXPECT_TRUE(serverItem(plain.front()->UserItemID));
}

// ---- god-attribute texts

TEST_F(ForgeScreens, GodAttributeTextsFillTheFirstPlaceholderWithTheLevelsValue) {
    // The starting texts are markers. A description that still reads "kept" afterwards was not
    // written to.
    std::string name, first = "kept", second = "kept";
    getGodItem(1, 1, name, first, second, true, 10);
    EXPECT_EQ(name, "Ember Blade");
    EXPECT_EQ(first, " Raises damage by 120.");
    EXPECT_EQ(second, "kept");  // one effect: the second description is left alone
    // This entry has two effects, so both descriptions are replaced. The first shows the value for
    // level 2, which is 60, against 120 at level 10 above.
    getGodItem(1, 3, name, first, second, true, 2);
    EXPECT_EQ(first, " Raises damage by 60.");
    EXPECT_EQ(second, " The piece carries two spirits at once: critical chance +6%.");
    // With the flag off, the placeholder becomes a star instead of a number.
    getGodItem(1, 3, name, first, second, false, 2);
    EXPECT_EQ(first, " Raises damage by *.");
    std::string untouched = "as passed";
    // An id without an entry returns before writing, so the name passed in comes back as it was.
    getGodItem(99, 1, untouched, first, second, true, 1);
    EXPECT_EQ(untouched, "as passed");
}

}  // namespace
