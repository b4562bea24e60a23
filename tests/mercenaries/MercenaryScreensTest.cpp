// The mercenary panel and the training screen before and after a mercenary's detail: nothing shown and nothing sent
// for no mercenary, the deploy and withdraw buttons by the queue, the skill slots, and the special training's rows
// with their bonus figures in whole numbers.
#include "foundation/Startup.h"
#include "mercenaries/MercenaryTrainingUi.h"
#include "mercenaries/MercenaryUi.h"
#include "mercenaries/MercenaryWire.h"
#include "mercenaries/MercenaryWorld.h"
#include "skills/SkillMger.h"
#include "support/PlatformStub.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/widgets/Menu.h"

#include <gtest/gtest.h>

namespace {

using mercenaries_test::MercenaryWorld;

class MercenaryScreens : public MercenaryWorld {
protected:
    void SetUp() override {
        MercenaryWorld::SetUp();
        UiMger::getInstance().init();
    }
    void TearDown() override {
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        MercenaryWorld::TearDown();
    }
    testing_support::PlatformStub platform;  // English

    template <class Layer>
    static Layer* open(int tag) {
        UiMger::getInstance().openui(tag);
        return UiMger::getInstance().getUiNode<Layer>(tag);
    }
    static engine::Node* info(MercenaryUiLayer* panel) { return panel->getChildByTag(1); }
    static float buttonX(MercenaryUiLayer* panel, int button) {
        return info(panel)->getChildByTag(20)->getChildByTag(button)->position().x;
    }
    static std::string valueLine(engine::Node* row) {
        auto* label = dynamic_cast<HtmlLabel*>(row->getChildByTag(5));
        return label ? label->getString() : "";
    }
    static int skillId(MercenaryUiLayer* panel, int slot) {
        auto* icon = dynamic_cast<SpritEx*>(info(panel)->getChildByTag(slot));
        return icon ? icon->get_id() : -1;
    }
};

TEST_F(MercenaryScreens, BeforeAnyDetailThePanelShowsNoMercenaryAndSendsNothing) {
    auto* panel = open<MercenaryUiLayer>(kTagMercenaryUi);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->shownId(), 0u);
    MercenaryUi::updateData();
    for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(skillId(panel, slot), 0);
    roleMger::getInstance()->setAtrr(kAttrLevel, 30);
    MQueue::getInstance()->setVip(0);
    panel->onPlayBtn(nullptr);
    panel->onOveBtn(nullptr);
    panel->onTrainingBtn(nullptr);
    panel->onSkillBtn(nullptr);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagMercenaryTrainingUi));
    MercenaryUi::setData(30005);  // stored, nothing drawn
    EXPECT_EQ(panel->shownId(), 30005u);
    drain();
    EXPECT_TRUE(sent(1902).empty());
    EXPECT_TRUE(sent(1219).empty());
}

TEST_F(MercenaryScreens, TheInfoNodeHangsFromTheTopOfWhatShows) {
    // The frame, and where the info node ends in the panel's layer.
    struct Shape {
        int width, height;
        float y;
    } const shapes[] = {{640, 960, 800}, {600, 870, 776}, {800, 1280, 809}, {768, 1024, 850}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height);
        director().setFrameSize(shape.width, shape.height);
        const DesignResolution resolution = designResolutionFor(director().frameSize());
        director().setDesignResolution(resolution.design.width, resolution.design.height);
        UiMger::getInstance().setScreenOffset(resolution.screenOffset);
        auto* panel = open<MercenaryUiLayer>(kTagMercenaryUi);
        ASSERT_NE(panel, nullptr);
        EXPECT_NEAR(info(panel)->position().y, shape.y, 1e-3);
        UiMger::getInstance().closeui(kTagMercenaryUi);
    }
    director().setFrameSize(480, 850);
    director().setDesignResolution(480, 850);
    UiMger::getInstance().setScreenOffset({});
}

TEST_F(MercenaryScreens, TheDetailFillsThePanelAndTheQueueChoosesItsButton) {
    enter(30, 0, {30001});
    auto* panel = open<MercenaryUiLayer>(kTagMercenaryUi);
    ASSERT_NE(panel, nullptr);
    const float deployX = buttonX(panel, 0);
    MercenaryUi::setData(30001);
    EXPECT_EQ(buttonX(panel, 1), deployX);  // deployed: withdraw shows
    EXPECT_EQ(buttonX(panel, 0), 960);
    const _MerSkill& skills = skillMger::getInstance()->getMerSkill(30001);
    for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(skillId(panel, slot), skills.ids[slot - 1]) << slot;
    MercenaryUi::setData(30002);
    EXPECT_EQ(buttonX(panel, 0), deployX);
    EXPECT_FALSE(MercenaryUi::isSkillCheck(1));
    EXPECT_FALSE(MercenaryUi::isSkillCheck(4));
}

// The detail of a role that is none of the player's mercenaries ends with the panel drawn again: a queue that changed
// meanwhile shows in its buttons.
TEST_F(MercenaryScreens, AnotherRolesDetailRedrawsThePanel) {
    enter(30, 0, {30001});
    auto* panel = open<MercenaryUiLayer>(kTagMercenaryUi);
    ASSERT_NE(panel, nullptr);
    const float deployX = buttonX(panel, 0);
    MercenaryUi::setData(30001);
    ASSERT_EQ(buttonX(panel, 1), deployX);  // deployed: withdraw shows
    MQueue::getInstance()->reset();         // the queue forgets it and tells the hub only
    EXPECT_EQ(buttonX(panel, 1), deployX);
    server::Reply detail;
    detail.putString("Mirela");
    detail.putInt(20002);  // another player's hero
    detail.putInt(1);
    roleMger::getInstance()->onLocalPlData(mercenaries_test::replyStream(detail, 1403).get());
    EXPECT_EQ(buttonX(panel, 0), deployX);  // deploy shows
    EXPECT_EQ(buttonX(panel, 1), 960);
    EXPECT_EQ(panel->shownId(), 30001u);
}

TEST_F(MercenaryScreens, TheSpecialRowsShowWholeFigures) {
    // The figures come out of whole hundredths: row 4 of 99 is 990 and row 2 of 7 is 10; row 5 at level 50 of 12 is
    // 120.
    EXPECT_EQ(mercenaries::specialBonusFigure(4, 99, 0), 990);
    EXPECT_EQ(mercenaries::specialBonusFigure(4, 1, 0), 10);
    EXPECT_EQ(mercenaries::specialBonusFigure(1, 53, 0), 53);
    EXPECT_EQ(mercenaries::specialBonusFigure(2, 7, 0), 10);
    EXPECT_EQ(mercenaries::specialBonusFigure(5, 12, 50), 120);
    for (auto [level, cap] : std::vector<std::pair<int, int>>{{20, 10}, {21, 20}, {24, 20}, {25, 30}, {60, 110}})
        EXPECT_EQ(mercenaries::specialCapHundredths(level), cap) << level;

    enter(30, 0, {30001});
    open<MercenaryTrainingUiLayer>(kTagMercenaryTrainingUi);
    MercenaryTrainingUi::setRoleData(30001);
    auto* layer = UiMger::getInstance().getUiNode<MercenaryTrainingUiLayer>(kTagMercenaryTrainingUi);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->special(), nullptr);
    // A result equal to the kept value shows the value and the cap; a higher one the old and the new.
    layer->special()->setBonusAttr(kRow1, 12, false);
    layer->special()->setBonusAttr(kRow1, 12, true);
    auto* row = layer->special()->getChildByTag(1);
    EXPECT_EQ(valueLine(row), "0.12/0.40");
    layer->special()->setBonusAttr(kRow1, 30, true);
    EXPECT_EQ(valueLine(row), "0.12->0.30");
    layer->special()->onSpQuXiaoBtn(nullptr);  // drops the roll, sends nothing
    EXPECT_EQ(valueLine(row), "0.12/0.40");
    drain();
    EXPECT_TRUE(sent(1218).empty());
}

}  // namespace
