// The upgrade, peak-level and role-card screens over a veteran's real records: what each shows, what a reply
// changes on it, and the handlers that must not outlive their screen.
#include "WorldFixture.h"
#include "support/Nodes.h"
#include "support/PlatformStub.h"

#include "items/DFLevel.h"
#include "items/EquipRules.h"
#include "items/SuccinctUi.h"
#include "items/dianfengUi.h"
#include "items/roleLookUi.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"

#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"

#include <stdexcept>

namespace {

using server::items::RolePreset;

using testing_support::must;
using testing_support::textOf;

// Every test here starts with the veteran's worn pieces already received and the bag and
// peak-level managers running. A test opens a screen through UiMger, hands it a piece, or feeds a
// handmade reply to a manager's handler, then reads the labels and buttons by tag.
class UpgradeScreens : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        UiMger::getInstance().init();
        prepare(RolePreset::Veteran);
        ASSERT_TRUE(readSummary());
        // 1403 is watched before roleMger's init, so that the five replies waited for below are
        // counted from the first one.
        watch({1403});
        roleMger::getInstance()->init();
        ASSERT_TRUE(handled(1403, 5));
        BackpackMager::getInstance()->init();
        DFLevel::getInstance()->init();
    }
    // The managers are shared by all tests in the process, so each is closed here, in the reverse
    // of the order SetUp started them. Open screens go before UiMger itself, and the world goes
    // last.
    void TearDown() override {
        DFLevel::getInstance()->shutdown();
        BackpackMager::getInstance()->close();
        roleMger::getInstance()->close();
        clearToasts();
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        WorldFixture::TearDown();
    }

    static SuccinctUiLayer& upgrade(int tag) {
        return must(UiMger::getInstance().getUiNode<SuccinctUiLayer>(tag), "upgrade screen");
    }
    static std::string label(engine::Node& layer, int tag) { return textOf(ui::findByTag(&layer, tag)); }
};

TEST_F(UpgradeScreens, AStrengthenReplySetsThePieceToItsLevel) {
    equipItem& weapon = must(roleMger::getInstance()->getLPPosEq(kPositionWeapon), "weapon");
    const itemTypeData type = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(weapon.itemTypeId));
    UiMger::getInstance().openui(kTagStrengthenUi);
    StrengthenUi::openFor(weapon);
    SuccinctUiLayer& screen = upgrade(kTagStrengthenUi);
    // The expected figures come from the game's own cost function, fed with the worn weapon's
    // level, position, quality and strengthen level, so the test does not depend on which weapon
    // the veteran wears.
    const items::StrengthenCost now =
        items::strengthenCost(type.level, type.position, weapon.data.info.quality, weapon.data.info.strengthenLevel);
    EXPECT_EQ(label(screen, 5), "Essence: " + std::to_string(now.essence));
    EXPECT_EQ(screen.extraCost(), now.essence);
    EXPECT_EQ(screen.coinCost(), now.coins);
    EXPECT_EQ(label(screen, 4), "Main value grows by " + std::to_string(now.increment) + "%");

    // A list or detail with a newer level may have come first: the reply's level holds, not one more than shown.
    const int replied = weapon.data.info.strengthenLevel + 5;
    // Watching starts before the reply is handed over, because the handler itself sends the bag
    // requests that are counted further down.
    watch({1101});
    server::Reply reply;
    // The reply holds the coins as an int, then the level as a 16-bit value. The coins are the new
    // total and not a change: the role must hold exactly 1234 afterwards.
    reply.putInt(1234);
    reply.putShort(static_cast<std::int16_t>(replied));
    BackpackMager::getInstance()->onStren(items_test::replyStream(reply, 1204).get());
    EXPECT_EQ(must(roleMger::getInstance()->getLPPosEq(kPositionWeapon), "weapon").data.info.strengthenLevel, replied);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrCoins), 1234);
    // This still reads through the reference taken before the reply, which holds only as long as
    // the reply changes the worn piece in place and does not replace it.
    const int quality = weapon.data.info.quality;
    const items::StrengthenCost next = items::strengthenCost(type.level, type.position, quality, replied);
    EXPECT_EQ(label(screen, 5), "Essence: " + std::to_string(next.essence));
    EXPECT_EQ(screen.coinCost(), next.coins);
    const std::string markup = must(screen.propertyLabel(), "property text").markup();
    EXPECT_NE(markup.find("UI_star.png"), std::string::npos);

    // The reply asks for both bags again. Too little essence for this piece and no coins: the essence toast first.
    ASSERT_TRUE(handled(1101, 2));
    roleMger::getInstance()->setAtrr(kAttrCoins, 0);
    clearToasts();
    screen.onStrengthenBtn(nullptr);
    EXPECT_EQ(toast(), "Forge Essence: you do not have enough of these.");
}

// An artifact's entries follow its heading line one after another, each filled at the first entry's level.
TEST_F(UpgradeScreens, AnArtifactsEntriesRunOnAfterTheirHeading) {
    equipData record;
    record.info.UserItemID = "990001";
    record.info.itemTypeId = 9101103;  // a blade: slot 1
    record.info.quality = 5;
    record.info.position = 1;
    // The third number of each entry is its level. Only the first is 4 and the others are 9, so
    // entries filled from their own levels would show in the count of 48s below.
    record.artifacts = {{0, 0, 4}, {1, 0, 9}, {2, 0, 9}};
    record.artifactCount = 3;
    auto piece = std::make_unique<equipItem>();
    piece->setdata(record);
    // The piece must be in the bag before the screen is pointed at it, because setItemId passes on
    // only the id and the piece has to be found by it.
    BackpackMager::getInstance()->addItem(kBagEquip, std::move(piece));
    UiMger::getInstance().openui(kTagSuccinctUi);
    SuccinctUi::setItemId("990001");
    const std::string markup = must(upgrade(kTagSuccinctUi).propertyLabel(), "property text").markup();
    const std::string heading = "Artifact level 4</font><br/>";
    const std::size_t at = markup.find(heading);
    ASSERT_NE(at, std::string::npos) << markup;
    // What is left after the heading's own break must hold no further break: that is how the test
    // knows the three entries share one line.
    const std::string entries = markup.substr(at + heading.size());
    EXPECT_EQ(entries.find("<br/>"), std::string::npos) << entries;
    std::size_t shown = 0;
    // Searching again from p + 1 steps past the match just counted, so the loop ends once no later
    // match exists.
    for (std::size_t p = entries.find("Raises damage by 48."); p != std::string::npos;
         p = entries.find("Raises damage by 48.", p + 1))
        ++shown;
    EXPECT_EQ(shown, 3u) << entries;
}

TEST_F(UpgradeScreens, RefiningNeedsLevelTenAndTheSeniorRefineDiamonds) {
    equipItem& weapon = must(roleMger::getInstance()->getLPPosEq(kPositionWeapon), "weapon");
    UiMger::getInstance().openui(kTagSuccinctUi);
    SuccinctUi::openFor(weapon);
    SuccinctUiLayer& screen = upgrade(kTagSuccinctUi);
    EXPECT_FALSE(must(ui::findByTag(&screen, SuccinctUiLayer::kMenu), "menu").getChildByTag(7)->isVisible());
    EXPECT_EQ(screen.extraCost(), items::kSeniorRefineDiamonds);
    EXPECT_EQ(must(screen.costLabel(), "cost line").markup().find('-'), std::string::npos);  // no discount here

    // The level is set on the screen, not on the piece, to try both sides of the limit. At 9 the
    // level toast appears. At 10 the press gets past that check and stops at the diamonds, which
    // shows that 10 itself is enough.
    screen.setLvl(9);
    clearToasts();
    screen.onSeniorSuccinctBtn(nullptr);
    EXPECT_EQ(toast(), "Only pieces of level 10 or more can take a senior refine.");
    clearToasts();
    screen.setLvl(10);
    // 49 has to stay below kSeniorRefineDiamonds, or the press would not end in this toast.
    roleMger::getInstance()->setAtrr(kAttrDiamonds, 49);
    screen.onSeniorSuccinctBtn(nullptr);
    EXPECT_EQ(toast(), "You do not have enough diamonds.");
}

TEST_F(UpgradeScreens, PeakLevelsDrawTheCountsAndGuardTheButtons) {
    UiMger::getInstance().openui(kTagDianfengUi);
    auto& screen = must(UiMger::getInstance().getUiNode<dianfengUiLayer>(kTagDianfengUi), "peak screen");
    const auto byTag = [&](int tag) { return ui::findByTag(&screen, tag); };  // in the window
    // Tags 0 to 3 are the four add buttons. The cast makes a tag that belongs to some other kind
    // of node fail in must, not pass as a disabled button.
    const auto enabled = [&](int tag) { return must(dynamic_cast<SpriteButton*>(byTag(tag)), "add").isEnabled(); };
    EXPECT_FALSE(enabled(0));  // until the first reply
    EXPECT_EQ(textOf(byTag(19)), "Armour");

    // Builds the peak-level reply, the earned level first and then the points in each of the four
    // stats, and gives it straight to the handler, so no server state is involved.
    const auto reply = [&](int level, std::array<int, 4> points) {
        server::Reply r;
        r.putInt(level);
        for (int p : points) r.putInt(p);
        DFLevel::getInstance()->onDFLevel(items_test::replyStream(r, 1040).get());
    };
    // Ten earned and 3 + 2 spent leave 5, so all four buttons are on.
    reply(10, {3, 2, 0, 0});
    EXPECT_EQ(textOf(byTag(6)), "Points spent: 5");
    EXPECT_EQ(textOf(byTag(7)), "Points left: 5");
    EXPECT_EQ(textOf(byTag(8)), "+4.5%");
    EXPECT_EQ(textOf(byTag(9)), "+3.5%");
    EXPECT_EQ(textOf(byTag(12)), "3/99");
    for (int tag = 0; tag < 4; ++tag) EXPECT_TRUE(enabled(tag)) << tag;
    // 250 - 197 leaves 53 points, so a lack of points cannot be the reason here: the first button
    // is off because its stat stands at the cap of 99, while the second, at 98, can take one more.
    reply(250, {99, 98, 0, 0});
    EXPECT_FALSE(enabled(0));
    EXPECT_TRUE(enabled(1));
    reply(5, {3, 2, 0, 0});  // nothing left: every button is off
    for (int tag = 0; tag < 4; ++tag) EXPECT_FALSE(enabled(tag)) << tag;
    // 3 - 5 is below zero and must count as nothing left. Button 2 is the one checked because its
    // stat is at 0, far from the cap.
    reply(3, {3, 2, 0, 0});  // fewer earned than spent
    EXPECT_FALSE(enabled(2));
}

TEST_F(UpgradeScreens, TheResetBoxOutlivesNoScreen) {
    UiMger::getInstance().openui(kTagDianfengUi);
    auto* screen = UiMger::getInstance().getUiNode<dianfengUiLayer>(kTagDianfengUi);
    ASSERT_NE(screen, nullptr);
    // No reply has come yet, so nothing counts as spent and the press must end in a toast.
    screen->onReSet(nullptr);
    EXPECT_EQ(toast(), "You have not spent a peak point yet.");

    server::Reply r;
    r.putInt(10);
    // Seven points spent are enough for the next press to open the confirmation box.
    for (int p : {7, 0, 0, 0}) r.putInt(p);
    DFLevel::getInstance()->onDFLevel(items_test::replyStream(r, 1040).get());
    screen->onReSet(nullptr);
    MsgBoxUi* box = nullptr;
    // The box is a child of the scene and not of the screen, so closing the screen does not take
    // it along. If several boxes were there, the last one would be kept.
    for (const auto& node : UiMger::getInstance().getCurScene()->children())
        if (auto* found = dynamic_cast<MsgBoxUi*>(node.get())) box = found;
    ASSERT_NE(box, nullptr);
    // The extra reference keeps the box alive until its OK signal is fired below, even if the
    // scene lets go of it meanwhile.
    engine::Ref<MsgBoxUi> keep(box);
    // Closing slides out first; once the screen is gone the box's OK sends nothing.
    screen->onClose(nullptr);
    seconds(0.5f);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagDianfengUi));
    // The count is taken after the screen is gone, so only a request caused by the OK could change
    // it. Draining before the comparison gives such a request time to be counted.
    const int before = requests[1042];
    box->okSignal.emit();
    drain();
    EXPECT_EQ(requests[1042], before);
}

TEST_F(UpgradeScreens, TheRoleCardShowsTheLookedUpRole) {
    testing_support::PlatformStub platform;  // the title's glow is smaller in English
    UiMger::getInstance().openui(kTagRoleLookUi);
    auto& card = must(UiMger::getInstance().getUiNode<roleLookUiLayer>(kTagRoleLookUi), "role card");
    roleData role;
    role.detailName = "Ann";
    role.attr[kAttrLevel] = 57;
    role.attr[kAttrProfession] = 2;
    role.attr[kAttrClass] = 7;
    role.attr[kAttrSex] = 0;
    role.attr[kAttrStat22] = 120;
    role.attr[kAttrStat23] = 180;
    std::vector<equipItem> pieces(1);
    pieces[0].data.info.position = 3;
    pieces[0].data.info.itemTypeId = 9203101;
    // The type id is stored twice, in the record and on the item. setdata is not used here, so
    // both are written by hand.
    pieces[0].itemTypeId = 9203101;
    card.setData(role, pieces);
    engine::Node& info = must(must(card.getChildByTag(0), "card").getChildByTag(1), "text node");
    // This reference is used again after the second setData, so the card has to refill its label
    // and not build a new one.
    auto& level = must(dynamic_cast<HtmlLabel*>(info.getChildByTag(18)), "level line");
    EXPECT_EQ(level.getString(), "Lv.57 Ann");
    EXPECT_EQ(level.getColor(), (engine::Color3{223, 139, 9}));
    EXPECT_EQ(textOf(info.getChildByTag(17)), "Damage 120-180");
    EXPECT_EQ(card.getRoleFrameName(), "rs231");
    // Shown pieces are keyed by their position, which is 3 for the only piece given.
    EXPECT_EQ(card.getShownItems().count(3), 1u);

    // Peak levels are added to the level in the line, 100 + 12 = 112, and the line turns from its
    // usual colour to red.
    role.attr[kAttrPeakLevel] = 12;
    role.attr[kAttrLevel] = 100;
    card.setData(role, pieces);
    EXPECT_EQ(level.getString(), "Lv.112 Ann");
    EXPECT_EQ(level.getColor(), (engine::Color3{255, 0, 0}));

    engine::Node& badge = must(must(card.getChildByTag(0), "card").getChildByTag(3), "title");
    // A negative number hides the title. Any later call with a real one must make it visible
    // again, as 24 does, and pick the frame whose name ends in that number.
    roleLookUi::showTile(-1);
    EXPECT_FALSE(badge.isVisible());
    roleLookUi::showTile(24);
    EXPECT_TRUE(badge.isVisible());
    // Casting to a reference throws if the badge is not a sprite, so the test fails there and
    // never reads through a null pointer.
    EXPECT_EQ(dynamic_cast<engine::Sprite&>(badge).frame(), engine::FrameCache::instance().get("fumoui_p24"));
}

}  // namespace
