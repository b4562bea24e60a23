// The prize wheels and the fire-stone mine: their rules, the panels' spins and blasts against the stand-in server,
// and what a refused, damaged or odd reply leaves on the panel.
#include "EventsFixture.h"
#include "foundation/Startup.h"
#include "server/core/Faults.h"
#include "shop/games/WheelRules.h"
#include "shop/games/fireStoneUi.h"
#include "shop/games/luopanUi.h"
#include "ui/MsgBoxUi.h"
#include "ui/Screen.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace {

using server::items::RolePreset;
using shop_test::replyStream;

// The step count is to - from + 60: ten full turns of six sectors plus the signed distance. From 5
// to 0 that is 0 - 5 + 60 = 55, and from 0 to 5 it is 65. Since 60 is a multiple of six, from +
// steps lands on the target modulo six, which the double loop checks for each pair.
TEST(WheelRules, ASpinRunsTenTurnsOrSoAndStopsOnItsTarget) {
    EXPECT_EQ(wheels::spinSteps(5, 0), 55);
    EXPECT_EQ(wheels::spinSteps(0, 0), 60);
    EXPECT_EQ(wheels::spinSteps(0, 5), 65);
    for (int from = 0; from < wheels::kSectors; ++from)
        for (int to = 0; to < wheels::kSectors; ++to)
            EXPECT_EQ((from + wheels::spinSteps(from, to)) % wheels::kSectors, to) << from << "->" << to;
    // A sector off the wheel runs as it comes; the greatest and least ints do not overflow the sum.
    EXPECT_EQ(wheels::spinSteps(3, -1), 56);
    EXPECT_EQ(wheels::spinSteps(3, 6), 63);
    EXPECT_EQ(wheels::spinSteps(3, 1000000), 1000057);
    // Taking 5 from the least int first would overflow, so 60 - 5 = 55 has to be formed before the
    // target is added.
    EXPECT_EQ(wheels::spinSteps(5, std::numeric_limits<int>::min()), std::numeric_limits<int>::min() + 55);
    // Here the true sum would be 60 above the greatest int, so the result is held at the maximum
    // instead of wrapping round.
    EXPECT_EQ(wheels::spinSteps(0, std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
}

// The checked delays fit 0.3 - 0.02 * n seconds for n below ten, where n is the steps done at the
// start and the steps left at the end. Step 1 waits 0.28, step 9 waits 0.12, and steps 10 to 50
// wait a flat 0.1.
TEST(WheelRules, TheHighlightIsSlowAtTheStartAndTheEnd) {
    std::vector<float> delays;  // after steps 1 to 59 of a 60-step spin
    for (int done = 1; done < 60; ++done) delays.push_back(wheels::stepDelay(done, 60 - done));
    EXPECT_FLOAT_EQ(delays[0], 0.28f);
    EXPECT_FLOAT_EQ(delays[8], 0.12f);
    // delays[0] belongs to step 1, so step n is found at n - 1.
    for (int step = 10; step <= 50; ++step) EXPECT_FLOAT_EQ(delays[step - 1], 0.1f) << step;
    EXPECT_FLOAT_EQ(delays[50], 0.12f);
    EXPECT_FLOAT_EQ(delays[58], 0.28f);
    EXPECT_TRUE(std::is_sorted(delays.begin() + 50, delays.end()));
    // A short spin: the start's rule wins where both apply.
    EXPECT_FLOAT_EQ(wheels::stepDelay(3, 2), 0.24f);
}

// A fortune reply carries a prize index, not a sector, and fortuneSector() translates it; an index
// outside 0 to 5 lands on sector 3, the same as index 5. The prize then depends on the sector, the
// stake and, for coins, the role's level.
TEST(WheelRules, StakesSectorsAndPrizes) {
    const int sectors[] = {4, 0, 2, 5, 1, 3};
    for (int index = 0; index < 6; ++index) EXPECT_EQ(wheels::fortuneSector(index), sectors[index]);
    EXPECT_EQ(wheels::fortuneSector(6), 3);
    EXPECT_EQ(wheels::fortuneSector(-1), 3);

    struct Case {
        int sector, stake, kind, count;
    };
    // Diamonds, coins and prestige grow with the stake, while pouches and keys stay at one. Sector
    // 0 pays 15 diamonds at the base and 15 * 10 = 150 at stake 2; the coins at stake 3 are level
    // 40 * 1000 * 100. A sector off the wheel pays nothing.
    const Case cases[] = {
        {0, 2, wheels::kPrizeDiamonds, 150},  {2, 3, wheels::kPrizeCoins, 40 * 1000 * 100},
        {4, 4, wheels::kPrizePrestige, 5000}, {1, 4, wheels::kSilverKey, 1},
        {3, 1, wheels::kGemPouch, 1},         {5, 2, wheels::kGoldenKey, 1},
        {0, 9, wheels::kPrizeDiamonds, 15},  // a stake off the table multiplies by one
        {6, 1, wheels::kPrizeNone, 0},
    };
    for (const Case& c : cases) {
        const wheels::Prize prize = wheels::fortunePrize(c.sector, c.stake, 40);
        EXPECT_EQ(prize.kind, c.kind) << c.sector << "/" << c.stake;
        EXPECT_EQ(prize.count, c.count) << c.sector << "/" << c.stake;
    }
    EXPECT_EQ(wheels::fishingPrize(5).count, 30);
    EXPECT_EQ(wheels::fishingPrize(6).kind, wheels::kPrizeNone);
    // The argument is the number of spins already made today, so 0 stands for the first spin,
    // which is free, and 1 for the second, which costs 20.
    EXPECT_EQ(wheels::fishingSpinCost(0), 0);
    EXPECT_EQ(wheels::fishingSpinCost(1), 20);
}

// The price is looked up by VIP level and a level past 15 falls back to the base of 10. Charges
// left are three less the day's blasts and stop at zero, so a count of 7 does not turn negative.
TEST(FireStoneRules, PricesByVipAndTheLinesThatShowThem) {
    for (auto [vip, cost] : std::vector<std::pair<int, int>>{{0, 10}, {1, 30}, {4, 100}, {15, 1200}, {16, 10}})
        EXPECT_EQ(wheels::blastCost(vip), cost) << vip;
    EXPECT_EQ(wheels::chargesLeft(1), 2);
    EXPECT_EQ(wheels::chargesLeft(7), 0);
}

class Wheels : public shop_test::EventsFixture {
protected:
    void SetUp() override {
        EventsFixture::SetUp();
        UiMger::getInstance().init();
    }
    void TearDown() override {
        // Boxes and panels are closed while the UI manager still exists, and only then is it
        // destroyed. The handler is a singleton too, so steps left in its queue are cleared or
        // they would still be there for the next test.
        MsgBoxUiMger::getInstance()->closeArrUi();
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        MyHandler::getInstance()->clear();
        EventsFixture::TearDown();
    }
    // The layer type has to be the one registered for the tag. The pointer is good only until the
    // panel is closed; a reopened panel must be fetched again.
    template <class Layer>
    static Layer* open(int tag) {
        UiMger::getInstance().openui(tag);
        return UiMger::getInstance().getUiNode<Layer>(tag);
    }
    // The role and its day's counters as the server has them.
    void setServer(int diamonds, int vip = -1) {
        stand->transact([&](server::Database& db) {
            server::items::RoleRow role = server::items::requireRole(db, items_test::kPlayer);
            role.diamonds = diamonds;
            // A negative vip, the default, leaves the role's level as it is.
            if (vip >= 0) role.vip = vip;
            server::items::saveRole(db, role);
        });
        // Reading the summary brings the client up to date with the row just saved, since the
        // panels check the price against the client's copy before they ask. A failed assertion
        // here leaves only this helper, not the calling test.
        ASSERT_TRUE(readSummary());
    }
    int serverCount(int kind) {
        int count = 0;
        stand->transact([&](server::Database& db) {
            count = server::items::dailyCounts(db, items_test::kPlayer, stand->clock().now())[kind];
        });
        return count;
    }
    // Changes the server's counter alone and does not apply the daily limit, so counts above three
    // are possible. The client learns of it only through readCounts(); leaving that call out lets
    // a test reach the server's own check.
    void bumpServerCount(int kind, int times) {
        stand->transact([&](server::Database& db) {
            for (int i = 0; i < times; ++i)
                server::items::bumpDailyCount(db, items_test::kPlayer, stand->clock().now(), kind);
        });
    }
    bool readCounts() {
        CountMgr::getInstance()->init();
        CountMgr::getInstance()->sendCountRequest();
        drain();
        return true;
    }
    // Runs the queued spin steps until none is left (or a minute of game time), counting the steps.
    static int runSpin(luopanUiLayer* wheel, float* seconds = nullptr) {
        // A step is seen as a change of currentSector() between two ticks. Ticks of 0.01 s are
        // much finer than the shortest delay of 0.1 s, so two steps do not fall into one tick and
        // go uncounted.
        int steps = 0, last = wheel->currentSector();
        float time = 0;
        // The minute is a guard against a queue that never empties. Even the longest spin tested
        // here, 67 steps, would take under 19 seconds if each step waited the slowest 0.28.
        for (; time < 60 && MyHandler::getInstance()->pending() > 0; time += 0.01f) {
            MyHandler::getInstance()->updata(0.01f);
            if (wheel->currentSector() != last) {
                ++steps;
                last = wheel->currentSector();
            }
        }
        if (seconds) *seconds = time;
        return steps;
    }
    // A missing button also reads as disabled, so only a true result proves that the button was
    // found.
    static bool startEnabled(engine::Node* layer) {
        auto* button = dynamic_cast<SpriteButton*>(ui::findByTag(layer, 3));
        return button && button->isEnabled();
    }
    // The chosen stake is the menu item that is disabled, as it cannot be picked again. The items
    // carry the stake as their tag; a missing menu or item reads as not chosen.
    static bool stakeChosen(engine::Node* layer, int stake) {
        engine::Node* menu = ui::findByTag(layer, 2);
        auto* item = menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(stake)) : nullptr;
        return item && !item->isEnabled();
    }
    // Each light is tagged with its sector. The answer is a sector only if exactly one light is
    // visible; none or several give -1, so a light left on behind the moving highlight fails the
    // comparison.
    static int litSector(engine::Node* layer) {
        int lit = -1, shown = 0;
        for (const auto& light : ui::findByTag(layer, 1)->children())
            if (light->isVisible()) {
                lit = light->tag();
                ++shown;
            }
        return shown == 1 ? lit : -1;
    }
    // Builds the server's failure reply for a command, so that a panel's handler can be called
    // without a request. The caller's temporary owns the stream, which lives until the handler's
    // call has ended.
    static std::unique_ptr<CMemoryStream> refusal(int command, const std::string& text) {
        server::Reply reply;
        reply.fail(31, text);
        return replyStream(reply, command);
    }
};

// Runs the whole path: the press locks the button and sends the request, drain() delivers the
// reply that sets the target, and runSpin() plays the steps until the prize is floated. Whichever
// sector comes up, the expected values are worked out from it.
TEST_F(Wheels, AFortuneSpinChargesTheStakeGrantsTheSectorAndFloatsTheStakeSent) {
    enter(RolePreset::Veteran);
    setServer(1000);
    readCounts();
    auto* wheel = open<luopanUiLayer>(kTagLuopanUi);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(litSector(wheel), 0);
    const server::items::RoleRow before = serverRole();

    wheel->setBeiLu(2);
    EXPECT_TRUE(stakeChosen(wheel, 2));
    EXPECT_FALSE(stakeChosen(wheel, 1));
    wheel->onBeginBtn(nullptr);
    EXPECT_FALSE(startEnabled(wheel));
    drain();
    wheel->setBeiLu(4);  // changed while the spin runs: the prize is still the stake's that was sent
    ASSERT_TRUE(wheel->spinning());
    const int target = wheel->targetSector();
    float seconds = 0;
    const int steps = runSpin(wheel, &seconds);
    // These bounds hold for any pair of sectors: 0 - 5 + 60 = 55 up to 5 - 0 + 60 = 65. Starting
    // from sector 0, as here, gives 60 to 65.
    EXPECT_GE(steps, 55);
    EXPECT_LE(steps, 65);
    EXPECT_EQ(wheel->currentSector(), target);
    EXPECT_EQ(litSector(wheel), target);
    EXPECT_TRUE(startEnabled(wheel));

    const server::items::RoleRow after = serverRole();
    const int level = roleMger::getInstance()->getAtrr(kAttrLevel);
    const wheels::Prize prize = wheels::fortunePrize(target, 2, level);
    // Stake 2 costs 50. If sector 0 comes up, the balance is 1000 - 50 + 150 = 1100; on a sector
    // that pays no diamonds it is 950.
    EXPECT_EQ(after.diamonds, before.diamonds - 50 + (prize.kind == wheels::kPrizeDiamonds ? prize.count : 0));
    EXPECT_EQ(after.coins, before.coins + (prize.kind == wheels::kPrizeCoins ? prize.count : 0));
    EXPECT_EQ(after.prestige, before.prestige + (prize.kind == wheels::kPrizePrestige ? prize.count : 0));
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), after.diamonds);
    EXPECT_EQ(serverCount(kCountWheelSpins), 1);
    const std::vector<std::string> tips = floatingTips();
    ASSERT_EQ(tips.size(), 1u);
    // Amounts are floated with a star, such as "*150", and single items as "x1".
    const std::string shownCount = prize.kind == wheels::kPrizeCoins || prize.kind == wheels::kPrizeDiamonds ||
                                           prize.kind == wheels::kPrizePrestige
                                       ? "*" + std::to_string(prize.count)
                                       : "x1";
    EXPECT_NE(tips[0].find(shownCount), std::string::npos) << tips[0];
    const std::vector<std::string> reports = platformCalls();
    ASSERT_EQ(reports.size(), 1u);
    // This is the net change, not the stake: a win of 150 makes it 1000 - 1100 = -100. The item
    // and price of the report are therefore checked only when the balance fell, in which case the
    // price is 50.
    const int spent = before.diamonds - after.diamonds;
    if (spent > 0) {
        EXPECT_NE(reports[0].find("\"item\":\"22\""), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find("\"priceInVirtualCurrency\":" + std::to_string(spent)), std::string::npos);
    }
}

// Both refusals come from the client's own copies, so the server's spin count and balance must not
// move and the start button must be usable again.
TEST_F(Wheels, TheFortuneWheelChecksSpinsAndStakesBeforeAsking) {
    enter(RolePreset::Veteran);
    setServer(999);
    readCounts();
    auto* wheel = open<luopanUiLayer>(kTagLuopanUi);
    ASSERT_NE(wheel, nullptr);
    wheel->setBeiLu(4);
    wheel->onBeginBtn(nullptr);  // 999 diamonds do not reach the stake's 1000
    drain();
    EXPECT_EQ(serverCount(kCountWheelSpins), 0);
    EXPECT_TRUE(startEnabled(wheel));
    EXPECT_NE(toast(), "");

    clearToasts();
    bumpServerCount(kCountWheelSpins, 3);
    // The client has to read the new count for its own check to see the three spins. The toast
    // then names the day's limit, not the price.
    readCounts();
    wheel->setBeiLu(1);
    wheel->onBeginBtn(nullptr);
    drain();
    EXPECT_EQ(toast(), "You have spun the fortune wheel three times today. Come back tomorrow!");
    EXPECT_EQ(serverRole().diamonds, 999);
    EXPECT_TRUE(startEnabled(wheel));
}

// The reply handlers are called directly with a refusal and with a stream too short to be a reply.
// Neither may start a spin or leave the start button locked.
TEST_F(Wheels, ARefusedOrDamagedSpinLeavesTheWheelUsable) {
    enter(RolePreset::Veteran);
    readCounts();
    auto* fortune = open<luopanUiLayer>(kTagLuopanUi);
    ASSERT_NE(fortune, nullptr);
    // Puts the panel in the state a press leaves behind. Without this the button would be enabled
    // already and the check after the reply would prove nothing.
    fortune->setBtnEnabled(false);
    fortune->onLunpan(refusal(3017, "The wheel rests.").get());
    EXPECT_EQ(toast(), "The wheel rests.");
    EXPECT_TRUE(startEnabled(fortune));
    EXPECT_FALSE(fortune->spinning());
    fortune->setBtnEnabled(false);
    CMemoryStream damaged;
    damaged.WriteBuffer("\x01\x02", 2);
    fortune->onLunpan(&damaged);
    EXPECT_TRUE(startEnabled(fortune));
    // The first panel and its toasts are removed so that the empty toast expected at the end
    // speaks for the fishing wheel alone.
    UiMger::getInstance().closeui(kTagLuopanUi);
    clearToasts();

    auto* fishing = open<fishingActivityUiLayer>(kTagFishingActivityUi);
    ASSERT_NE(fishing, nullptr);
    fishing->setBtnEnabled(false);
    fishing->onLunpan(refusal(3018, "No <img src='x'/> today").get());
    EXPECT_TRUE(startEnabled(fishing));
    // The fishing wheel shows a refusal as a floating tip, where the fortune wheel uses a toast.
    const std::vector<std::string> tips = floatingTips();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].find("<img"), std::string::npos) << tips[0];  // the server's text is not markup
    EXPECT_EQ(toast(), "");
}

// The press only opens a question box: onEnd() is the path for a cancelled box and onBegin() the
// one that sends the request. The test calls them itself and closes the box separately.
TEST_F(Wheels, TheFishingWheelAsksFirstAndPaysPearls) {
    enter(RolePreset::Veteran);
    readCounts();
    auto* fishing = open<fishingActivityUiLayer>(kTagFishingActivityUi);
    ASSERT_NE(fishing, nullptr);
    EXPECT_EQ(fishing->stake(), 0);

    // Cancelled: nothing is asked and the button is back.
    fishing->onBeginBtn(nullptr);
    EXPECT_FALSE(startEnabled(fishing));
    ASSERT_EQ(MsgBoxUiMger::getInstance()->count(), 1u);
    fishing->onEnd();
    MsgBoxUiMger::getInstance()->closeArrUi();
    EXPECT_TRUE(startEnabled(fishing));
    EXPECT_EQ(serverCount(kCountFishingSpins), 0);

    const int diamonds = serverRole().diamonds;
    const int pearls = serverItemCount(wheels::kLakePearl);
    fishing->onBeginBtn(nullptr);
    MsgBoxUiMger::getInstance()->closeArrUi();
    fishing->onBegin();
    drain();
    ASSERT_TRUE(fishing->spinning());
    const int target = fishing->targetSector();
    runSpin(fishing);
    EXPECT_EQ(fishing->currentSector(), target);
    // The pearls depend on the sector the server drew; sector 5, for one, adds 30.
    EXPECT_EQ(serverItemCount(wheels::kLakePearl), pearls + wheels::fishingPrize(target).count);
    EXPECT_EQ(serverRole().diamonds, diamonds);  // the day's first spin is free
    const std::vector<std::string> tips = floatingTips();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_NE(tips[0].find("Lake Pearl"), std::string::npos) << tips[0];

    // Calling onBegin() straight away skips the question. The server has one spin on record by
    // now, so it charges 20 diamonds, and the client's balance must follow.
    fishing->onBegin();  // the second costs
    drain();
    runSpin(fishing);
    EXPECT_EQ(serverRole().diamonds, diamonds - wheels::kFishingSpinDiamonds);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), diamonds - wheels::kFishingSpinDiamonds);
    EXPECT_EQ(serverCount(kCountFishingSpins), 2);
}

// A frame 1.45 times as tall as wide scales each wheel down with its art: its counts keep their height, and lie on
// no icon more than they do at 480 x 850.
TEST_F(Wheels, TheCountsKeepTheirSizeAndTheirRoomOnAShrunkWheel) {
    enter(RolePreset::Veteran);
    struct Count {
        float height;
        float overIcons;  // the area of the count's box that icons cover
    };
    struct Shape {
        int width, height;
    };
    // The bounds are taken in world space, so the scale of each parent is included. That is what
    // lets a label keep its height inside a wheel that has shrunk.
    auto box = [](const engine::Node* node) {
        return node->nodeToWorldTransform().bounds({{0, 0}, node->contentSize()});
    };
    // Each side is held at zero before multiplying. Otherwise two boxes apart by 2 across and 3 up
    // would give -2 * -3 = 6, an overlap that is not there.
    auto overlap = [](engine::Rect a, engine::Rect b) {
        return std::max(0.f, std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX())) *
               std::max(0.f, std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY()));
    };
    // The counts of a wheel by tag, and the height of its first icon, on a frame of that shape.
    auto measure = [&](int screen, const std::vector<int>& tags, Shape shape, float& iconHeight) {
        // The order matters: the design resolution is derived from the frame, the offset from the
        // resolution, and the panel is opened last so that it is laid out with all of them in
        // place.
        director().setFrameSize(shape.width, shape.height);
        const DesignResolution resolution = designResolutionFor(director().frameSize());
        director().setDesignResolution(resolution.design.width, resolution.design.height);
        UiMger::getInstance().setScreenOffset(resolution.screenOffset);
        UiMger::getInstance().openui(screen);
        std::vector<Count> counts;
        auto* layer = UiMger::getInstance().getUiNode<engine::Node>(screen);
        // The node tagged 1 holds the sector lights, and its parent is the wheel that also holds
        // the icons.
        engine::Node* wheel = layer ? ui::findByTag(layer, 1)->parent() : nullptr;
        EXPECT_NE(wheel, nullptr);
        if (!wheel) return counts;
        // Sprites placed exactly at the wheel's origin are left out; the others count as icons.
        std::vector<engine::Rect> icons;
        for (const auto& node : wheel->children())
            if (dynamic_cast<engine::Sprite*>(node.get()) && node->position() != engine::Vec2{})
                icons.push_back(box(node.get()));
        iconHeight = icons.empty() ? 0 : icons.front().size.height;
        for (int tag : tags) {
            const engine::Node* label = ui::findByTag(layer, tag);
            EXPECT_NE(label, nullptr) << tag;
            // A missing label leaves the result shorter than the list of tags, which the size
            // assertions below catch before the two shapes are compared by index.
            if (!label) continue;
            float over = 0;
            for (const engine::Rect& icon : icons) over += overlap(box(label), icon);
            counts.push_back({box(label).size.height, over});
        }
        UiMger::getInstance().closeui(screen);
        return counts;
    };
    // This local name hides the wheels namespace for the rest of the test.
    const std::pair<int, std::vector<int>> wheels[] = {{kTagLuopanUi, {4, 12, 5, 14, 6, 16}},
                                                       {kTagFishingActivityUi, {11, 12, 13, 14, 15, 16}}};
    for (const auto& [screen, tags] : wheels) {
        SCOPED_TRACE(screen);
        float fullIcon = 0, shortIcon = 0;
        const std::vector<Count> full = measure(screen, tags, {480, 850}, fullIcon);
        const std::vector<Count> shorter = measure(screen, tags, {600, 870}, shortIcon);
        // Makes sure the second shape really shrinks the wheel; on an unscaled wheel the
        // comparisons below would hold trivially.
        EXPECT_LT(shortIcon, fullIcon * 0.8f) << "the wheel is scaled down";
        ASSERT_EQ(full.size(), tags.size());
        ASSERT_EQ(shorter.size(), tags.size());
        for (std::size_t i = 0; i < tags.size(); ++i) {
            SCOPED_TRACE(tags[i]);
            EXPECT_NEAR(shorter[i].height, full[i].height, 0.01f);
            // Overlap with icons is allowed as long as it does not grow; the half unit of area
            // absorbs rounding.
            EXPECT_LE(shorter[i].overIcons, full[i].overIcons + 0.5f);
        }
    }
    // Puts the usual frame, resolution and offset back for whatever runs next.
    director().setFrameSize(480, 850);
    director().setDesignResolution(480, 850);
    UiMger::getInstance().setScreenOffset({});
}

// The question box hangs on the scene, not on the panel, so it outlives the panel that opened it.
// Its OK button must then close the box without sending a spin or reaching into the closed panel.
TEST_F(Wheels, ABoxLeftOpenByAClosedPanelAsksNothing) {
    enter(RolePreset::Veteran);
    readCounts();
    auto* fishing = open<fishingActivityUiLayer>(kTagFishingActivityUi);
    ASSERT_NE(fishing, nullptr);
    fishing->onBeginBtn(nullptr);
    UiMger::getInstance().closeui(kTagFishingActivityUi);
    seconds(0.1f);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    MsgBoxUi* box = nullptr;
    for (const auto& node : scene->children())
        if (auto* found = dynamic_cast<MsgBoxUi*>(node.get())) box = found;
    ASSERT_NE(box, nullptr);
    const engine::Rect ok = box->getOkBtnWinPos();
    // A real tap in the middle of the button goes through the box's own callback, which a direct
    // onBegin() call would bypass.
    tap(ok.origin.x + ok.size.width / 2, ok.origin.y + ok.size.height / 2);
    seconds(0.1f);
    drain();
    EXPECT_EQ(MsgBoxUiMger::getInstance()->count(), 0u);
    EXPECT_EQ(serverCount(kCountFishingSpins), 0);
}

// The sector of a fishing reply is used as it comes: one off the wheel runs s - current + 60 steps and pays nothing.
TEST_F(Wheels, AFishingSectorOffTheWheelRunsItsStepsAndPaysNothing) {
    enter(RolePreset::Veteran);
    auto* fishing = open<fishingActivityUiLayer>(kTagFishingActivityUi);
    ASSERT_NE(fishing, nullptr);
    struct Case {
        int sector, steps, stopsOn;
    };
    // From sector 0: 7 runs 67 steps to sector 1; then -4 runs -4 - 1 + 60 = 55 steps to sector 2.
    for (const Case& c : {Case{7, 67, 1}, Case{-4, 55, 2}}) {
        // Both cases use one panel, so the second starts where the first stopped: (0 + 67) % 6 =
        // 1, then (1 + 55) % 6 = 2.
        SCOPED_TRACE(c.sector);
        fishing->setBtnEnabled(false);
        server::Reply reply;
        // The reply holds the sector and then the new diamond balance; sending the present balance
        // keeps the role unchanged.
        reply.putInt(c.sector);
        reply.putInt(roleMger::getInstance()->getAtrr(kAttrDiamonds));
        fishing->onLunpan(replyStream(reply, 3018).get());
        EXPECT_EQ(runSpin(fishing), c.steps);
        EXPECT_EQ(fishing->currentSector(), c.stopsOn);
        EXPECT_EQ(litSector(fishing), c.stopsOn);
        EXPECT_TRUE(startEnabled(fishing));
        EXPECT_TRUE(floatingTips().empty());
    }
}

TEST_F(Wheels, ClosingAPanelMidSpinStopsItsSteps) {
    enter(RolePreset::Veteran);
    auto* fortune = open<luopanUiLayer>(kTagLuopanUi);
    ASSERT_NE(fortune, nullptr);
    server::Reply reply;
    for (int value : {1, 100, 200, 300}) reply.putInt(value);
    fortune->onLunpan(replyStream(reply, 3017).get());
    EXPECT_EQ(fortune->targetSector(), 0);  // reply index 1
    // One second is enough to get the steps going but not to finish: index 1 means sector 0, a
    // spin of 60 steps with at least 0.1 s between them.
    MyHandler::getInstance()->updata(1);
    ASSERT_TRUE(fortune->spinning());
    UiMger::getInstance().closeui(kTagLuopanUi);
    seconds(0.1f);
    // Ten more seconds of ticks give any step still queued the chance to run against the closed
    // panel.
    for (int i = 0; i < 100; ++i) MyHandler::getInstance()->updata(0.1f);
    EXPECT_EQ(MyHandler::getInstance()->pending(), 0u);
    EXPECT_TRUE(floatingTips().empty());  // the spin would have ended with a prize
}

// The text has two parts split by a line break, this level's price and the next one's. Searching
// for the number with its surrounding brackets keeps 10 from matching inside 100 or 1200.
TEST(FireStoneText, ShowsThisLevelAndTheNext) {
    const std::string vip0 = fireStonePriceText(0);
    EXPECT_NE(vip0.find(">10<"), std::string::npos) << vip0;
    EXPECT_NE(vip0.find(">30<"), std::string::npos) << vip0;
    EXPECT_NE(vip0.find("<br/>"), std::string::npos);
    const std::string top = fireStonePriceText(15);
    const std::size_t next = top.find("<br/>");
    ASSERT_NE(next, std::string::npos) << top;
    EXPECT_NE(top.find(">1200<"), std::string::npos) << top;
    // The search starts at the break, so the match has to come from the second part.
    EXPECT_NE(top.find(">16<", next), std::string::npos) << top;  // the level above the top at the base price
    EXPECT_NE(top.find(">10<", next), std::string::npos) << top;
}

class FireStone : public Wheels {
protected:
    // Looks among the layer's direct children only, and the child must exist. The three charges
    // have the tags 3, 4 and 5.
    static bool shown(engine::Node* layer, int tag) { return layer->getChildByTag(tag)->isVisible(); }
};

// One blast leaves 3 - 1 = 2 charges, and the highest tag is the one hidden. The second bump makes
// it four blasts, beyond the limit, and the panel must then show none.
TEST_F(FireStone, TheChargesFollowTheDaysBlasts) {
    enter(RolePreset::Veteran);
    bumpServerCount(kCountFireStones, 1);
    readCounts();
    auto* mine = open<fireStoneUiLayer>(kTagFireStoneUi);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(shown(mine, 3));
    EXPECT_TRUE(shown(mine, 4));
    EXPECT_FALSE(shown(mine, 5));
    UiMger::getInstance().closeui(kTagFireStoneUi);
    bumpServerCount(kCountFireStones, 3);
    readCounts();
    mine = open<fireStoneUiLayer>(kTagFireStoneUi);
    for (int tag : {3, 4, 5}) EXPECT_FALSE(shown(mine, tag)) << tag;
}

// onBang(n) uses the charge tagged n + 2 and hides it at once, before any reply. A paid blast
// leaves it hidden, while a refusal brings it back.
TEST_F(FireStone, ABlastPaysOutAndARefusalGivesTheChargeBack) {
    enter(RolePreset::Veteran);
    setServer(500, 4);
    readCounts();
    auto* mine = open<fireStoneUiLayer>(kTagFireStoneUi);
    ASSERT_NE(mine, nullptr);

    mine->onBang(1);
    EXPECT_FALSE(shown(mine, 3));
    drain();
    EXPECT_EQ(serverCount(kCountFireStones), 1);
    const int afterBlast = serverRole().diamonds;
    EXPECT_GE(afterBlast, 400 + 50);  // half to two and a half times the price of 100
    EXPECT_LE(afterBlast, 400 + 250);
    const std::vector<std::string> tips = floatingTips();
    // The tip shows the payout, not the gain. A balance of 550 after paying 100 from 500 means 550
    // + 100 - 500 = 150; at 450 the payout was only 50 and no tip is due.
    if (afterBlast >= 500) {
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_NE(tips[0].find("Diamonds " + std::to_string(afterBlast + 100 - 500)), std::string::npos) << tips[0];
    } else {
        EXPECT_TRUE(tips.empty());  // a blast that paid less than it cost floats nothing
    }
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), afterBlast);
    EXPECT_FALSE(shown(mine, 3));  // used

    // Refused: the toast, the charge is back and the diamonds stay.
    server::Fault fault;
    fault.kind = server::Fault::Kind::Result;
    fault.command = 3016;
    fault.result = 31;
    fault.text = "The rock holds.";
    stand->faults().add(fault);
    mine->onBang(2);
    EXPECT_FALSE(shown(mine, 4));
    drain();
    EXPECT_EQ(toast(), "The rock holds.");
    EXPECT_TRUE(shown(mine, 4));
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), afterBlast);
    // Still one: the refused blast did not use up any of the day's limit.
    EXPECT_EQ(serverCount(kCountFireStones), 1);
}

TEST_F(FireStone, ATipOnlyWhenTheBlastDidNotLoseDiamonds) {
    enter(RolePreset::Veteran);
    setServer(500, 4);
    auto* mine = open<fireStoneUiLayer>(kTagFireStoneUi);
    ASSERT_NE(mine, nullptr);
    for (auto [after, tip] : std::vector<std::pair<int, const char*>>{{550, "Diamonds 150"}, {450, nullptr}}) {
        // The handler compares the new balance with the client's present one, so each round has to
        // start from 500 again. The reply carries only the balance, and the payout is worked back
        // from it with the price of 100.
        roleMger::getInstance()->setAtrr(kAttrDiamonds, 500);
        server::Reply reply;
        reply.putInt(after);
        mine->onBomb(replyStream(reply, 3016).get());
        const std::vector<std::string> tips = floatingTips();
        if (tip) {
            ASSERT_EQ(tips.size(), 1u);
            EXPECT_NE(tips[0].find(tip), std::string::npos) << tips[0];
        } else {
            EXPECT_TRUE(tips.empty());
        }
        // Closes this round's tip before the next round, which expects none.
        DisplayTipsUi::getInstance()->closeStr();
        EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), after);
    }
    drain();
}

// Two separate guards: the client refuses a blast it cannot pay for without asking, and the server
// refuses one over the day's limit even when the client still shows a charge.
TEST_F(FireStone, TheServerKeepsTheDaysLimitAndThePrice) {
    enter(RolePreset::Veteran);
    setServer(90, 4);  // price 100
    auto* mine = open<fireStoneUiLayer>(kTagFireStoneUi);
    ASSERT_NE(mine, nullptr);
    mine->onBang(1);  // the client's own check: no request, the charge stays
    drain();
    EXPECT_TRUE(shown(mine, 3));
    EXPECT_EQ(serverCount(kCountFireStones), 0);
    clearToasts();

    setServer(100000, 4);
    // The counts are not read again on purpose of the case: the client still believes in three
    // charges and sends the request, so the refusal comes from the server. The charge returns and
    // nothing is paid.
    bumpServerCount(kCountFireStones, 3);
    mine->onBang(1);
    drain();
    EXPECT_EQ(toast(), "No charges are left today.");
    EXPECT_TRUE(shown(mine, 3));
    EXPECT_EQ(serverRole().diamonds, 100000);
}

}  // namespace
