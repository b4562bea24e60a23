// The arena, the ranking list and the team member list on the screen: what other players' names become, which rows
// take a tap, and which buttons each row shows.
#include "SocialWorld.h"
#include "foundation/ServerTime.h"
#include "foundation/StringMgr.h"
#include "social/arena/ArenaUi.h"
#include "social/ranks/RankLookUi.h"
#include "social/ranks/RankUi.h"
#include "social/ranks/RankingMgr.h"
#include "social/team/TeamBattlesUi.h"
#include "social/team/TeamMemberUi.h"
#include "social/team/TeamMgr.h"
#include "social/team/TeamRules.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

using namespace social_test;
using server::items::RolePreset;

class ArenaScreens : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        UiMger::getInstance().init();
        ASSERT_TRUE(engine::FrameCache::instance().addSheet("Art/UI/common.plist"));
        prepare(RolePreset::Veteran);
        ASSERT_TRUE(readSummary());
    }
    // Runs against the order of SetUp: the open screens go first, then their manager, and the
    // world beneath them last.
    void TearDown() override {
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        SocialWorld::TearDown();
    }
    // The screen's first request is answered before the layer is returned, so that answer cannot
    // later overwrite a reply the test dispatches. The node may be null, so callers assert on it
    // first.
    template <class Layer>
    Layer* open(int tag) {
        UiMger::getInstance().openui(tag);
        GameFixture::frames(1);
        drain();  // the screen's own first request
        return UiMger::getInstance().getUiNode<Layer>(tag);
    }
    // The markup of a row's rich text, the one rich label that is not a plain label.
    static std::string markupOf(engine::Node* row) {
        // HtmlLabel is a kind of RichLabel, so the second cast is needed to pass over plain
        // labels. With no match the result is empty, and a check that some text is absent would
        // then pass by itself; it needs a check for present text beside it.
        for (const auto& child : row->children()) {
            auto* rich = dynamic_cast<engine::RichLabel*>(child.get());
            if (rich && !dynamic_cast<HtmlLabel*>(rich)) return rich->markup();
        }
        return {};
    }
    // Writes one opponent as a record of its own. The order and width of the puts are the wire
    // format, so they have to change together with the code that reads message 5101.
    static void opponent(server::Reply& r, const std::string& id, const std::string& name, int rank) {
        r.record([&] {
            r.putString(id);
            r.putString(name);
            r.putInt(rank);
            r.putShort(40);
            r.putInt(1);
            r.putInt(1);
            r.putInt(0);
            r.putInt(2500);
        });
    }
};

TEST_F(ArenaScreens, ArenaRowsShowNamesAsTextAndOnlyFilledRowsTakeATap) {
    auto* arena = open<ArenaUiLayer>(kTagArenaUi);
    ASSERT_NE(arena, nullptr);
    server::Reply r;
    r.putInt(5);
    // The own rank, which the row with tag 3 shows below. The 2 after it is the number of opponent
    // records that follow.
    r.putInt(31);
    r.putInt(2);
    opponent(r, "2000001007", "<img src=\"x\"/>Vex", 15);
    opponent(r, "2000001008", "Bram", 1001);
    dispatch(r, 5101);
    auto row = [&](int tag) { return dynamic_cast<ArenaItemUi*>(arena->getChildByTag(tag)); };
    // Tags 0 to 2 are the opponents' rows and tag 3 is the player's own.
    ASSERT_TRUE(row(0) && row(1) && row(2) && row(3));
    EXPECT_TRUE(row(0)->isVisible());
    EXPECT_TRUE(row(1)->isVisible());
    EXPECT_FALSE(row(2)->isVisible());  // two records fill two rows
    const std::string markup = markupOf(row(0));
    EXPECT_EQ(markup.find("<img"), std::string::npos);
    // Only the opening bracket is turned into an entity, and the quotes and the closing bracket
    // stay. The other player thus sees the name as typed and no picture.
    EXPECT_NE(markup.find("&lt;img src=\"x\"/>Vex"), std::string::npos);
    EXPECT_NE(markupOf(row(1)).find("*50 "), std::string::npos);  // rank 1001: 50, 70, 70
    EXPECT_NE(markupOf(row(1)).find("*70 "), std::string::npos);
    EXPECT_EQ(row(3)->data().rank, 31);
    // The reply has no id for the player's own row, and the empty id is what marks it as nobody to
    // fight or look up.
    EXPECT_TRUE(row(3)->data().id.empty());

    // Neither the hidden row nor the own row, which names nobody, starts a battle or opens a card.
    engine::Touch onHead;
    onHead.location = centreOf(*row(3)->getChildByTag(0));
    EXPECT_FALSE(row(3)->onTouch(onHead));
    // The handlers are called directly, past the hidden widgets, so the refusal has to come from
    // the row itself.
    row(2)->onTiaoZhan(nullptr);
    row(3)->onTiaoZhan(nullptr);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagFightingUi));
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagRoleLookUi));

    // A failed list leaves no opponent and an own rank of 0.
    dispatchFailure(5101);
    // The names of the earlier reply must not stay on the screen, so the rows that were filled are
    // hidden as well.
    for (int tag = 0; tag < 3; ++tag) EXPECT_FALSE(row(tag)->isVisible()) << tag;
    EXPECT_EQ(row(3)->data().rank, 0);
}

TEST_F(ArenaScreens, ArenaRemainingIsClampedAndAFullDayBuysNothing) {
    auto* arena = open<ArenaUiLayer>(kTagArenaUi);
    ASSERT_NE(arena, nullptr);
    // The number of fights left is held between 0 and 5: 7 reads as 5, and -2 further down reads
    // as 0.
    ArenaUi::setArenaNum(7);
    EXPECT_EQ(arena->remaining(), 5);
    // Cleared so that the toast read below can only come from this tap.
    clearToasts();
    // The button's handler is looked up by its name and called without a sender.
    arena->resolveSelector("onGouMaiCiShuBtn")(nullptr);
    EXPECT_EQ(toast(), StringMgr::getInstance().getString(100122));  // all five are still there, no box
    ArenaUi::setArenaNum(-2);
    EXPECT_EQ(arena->remaining(), 0);
}

// Adds the ranking manager, which has to be listening before a test dispatches a 1019 reply. It is
// closed before the screens are torn down.
class RankScreens : public ArenaScreens {
protected:
    void SetUp() override {
        ArenaScreens::SetUp();
        RankingMgr::getInstance()->init();
    }
    void TearDown() override {
        RankingMgr::getInstance()->close();
        ArenaScreens::TearDown();
    }
    struct Row {
        int rank, sex;
        std::string name;
        bool badge = false;
    };
    static constexpr int kBadgeCode = 39;  // the wire's mark of the extra badge
    // Sends a ranking as message 1019. wireType is the number on the wire, here 4 for the
    // warriors, 1 for the levels and 2 for the arena. The user id is made from the rank, so rank
    // 21 becomes 2000001021 and two rows of equal rank would share an id.
    static void ranking(int wireType, const std::vector<Row>& rows) {
        server::Reply r;
        r.putInt(wireType);
        r.putInt(-1);
        r.putInt(static_cast<int>(rows.size()));
        for (const Row& row : rows) {
            r.record([&] {
                r.putInt(row.rank);
                r.putString(std::to_string(2000001000 + row.rank));
                r.putString(row.name);
                r.putShort(30);
                r.putInt(900);
                r.putByte(static_cast<std::uint8_t>(row.sex));
                r.putInt(1);
                r.putInt(1);
                r.putInt(4);
                r.putInt(row.badge ? kBadgeCode : 0);
            });
        }
        dispatch(r, 1019);
    }
    // The rows of the list, top first.
    static std::vector<RankLookItemUi*> rows(RankLookUiLayer* list) {
        std::vector<RankLookItemUi*> out;
        auto* view = dynamic_cast<engine::ScrollView*>(list->getChildByTag(0)->getChildByTag(2));
        if (!view) return out;
        // The scroll view's container may hold other children, so those that are not rows are
        // passed over.
        for (const auto& child : view->container()->children())
            if (auto* row = dynamic_cast<RankLookItemUi*>(child.get())) out.push_back(row);
        // The y axis points up, so the greatest y is the top row. Sorting makes shown[0] the first
        // row whatever order the children were added in.
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->position().y > b->position().y; });
        return out;
    }
    // A child that does not exist counts as hidden, so a false result covers both.
    static bool visible(engine::Node* row, int tag) {
        engine::Node* child = row->getChildByTag(tag);
        return child && child->isVisible();
    }
    // A hidden title gives null just like a missing one. A reused row may keep its old frame
    // without being taken for a titled one.
    static engine::SpriteFrame* title(RankLookItemUi* row) {
        auto* sprite = dynamic_cast<engine::Sprite*>(row->getChildByTag(7));
        return sprite && sprite->isVisible() ? sprite->frame() : nullptr;
    }
};

TEST_F(RankScreens, TheListWaitsForItsTypeAndShowsNamesAsText) {
    auto* list = open<RankLookUiLayer>(kTagRankLookUi);
    ASSERT_NE(list, nullptr);
    ranking(4, {{1, 0, "<b>Top</b>"}, {2, 1, "Second"}});  // the warrior ranking
    EXPECT_TRUE(rows(list).empty());                       // no ranking chosen yet
    // The rows come up without another reply, so the list that arrived before the choice was kept.
    RankLookUi::setType(kRankWarrior, true);
    const std::vector<RankLookItemUi*> shown = rows(list);
    ASSERT_EQ(shown.size(), 2u);
    // The data keeps the name as it was sent. Only the markup built from it is escaped, as the
    // checks at the end show.
    EXPECT_EQ(shown[0]->info().name, "<b>Top</b>");
    for (RankLookItemUi* row : shown) EXPECT_FALSE(visible(row, 5));  // never liked
    EXPECT_EQ(title(shown[0]), UiTools::GetFrameByName("ch09", "ch"));
    // In the warrior ranking the second place has no title.
    EXPECT_EQ(title(shown[1]), nullptr);
    std::string markup;
    for (const auto& child : shown[0]->children())
        if (auto* rich = dynamic_cast<engine::RichLabel*>(child.get()); rich && !dynamic_cast<HtmlLabel*>(rich))
            markup = rich->markup();
    EXPECT_EQ(markup.find("<b>"), std::string::npos);
    EXPECT_NE(markup.find("&lt;b>Top&lt;/b>"), std::string::npos);
}

TEST_F(RankScreens, TheExtraBadgeSitsOnTheHeadFramesCornerInsideItsRow) {
    auto* list = open<RankLookUiLayer>(kTagRankLookUi);
    ASSERT_NE(list, nullptr);
    // The other way round from the test above: here the type is chosen first and the reply fills a
    // list that is already waiting.
    RankLookUi::setType(kRankLevels, false);
    ranking(1, {{1, 0, "Patron", true}, {2, 1, "Plain"}});
    const std::vector<RankLookItemUi*> shown = rows(list);
    ASSERT_EQ(shown.size(), 2u);
    // Without the wire's mark the badge node is not hidden but absent.
    EXPECT_EQ(shown[1]->getChildByTag(8), nullptr);
    engine::Node* badge = shown[0]->getChildByTag(8);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->position(), (engine::Vec2{71, -11}));
    // Takes a node's own rectangle into world space, so that the badge and the head can be
    // compared whatever their scales and anchors are.
    const auto box = [](const engine::Node& node) {
        return node.nodeToWorldTransform().bounds({{0, 0}, node.contentSize()});
    };
    const engine::Rect badgeBox = box(*badge), headBox = box(*shown[0]->getChildByTag(0));
    EXPECT_TRUE(badgeBox.intersects(headBox));
    EXPECT_LT(badgeBox.minX(), headBox.minX());  // on the head's upper left corner
    EXPECT_GT(badgeBox.maxY(), headBox.maxY());
    // The row hangs below its origin, and the badge stays in the row's own 120 points.
    const float top = shown[0]->convertToWorldSpace({0, 0}).y;
    EXPECT_LE(badgeBox.maxY(), top);
    EXPECT_GE(badgeBox.minY(), top - RankLookItemUi::getHeight());
}

TEST_F(RankScreens, AnEmptyFirstPlaceShowsTheCommonHead) {
    // The row is not added to any parent, so this reference is what keeps it alive.
    engine::Ref<RankItemUi> row = RankItemUi::openUi();
    ASSERT_NE(row, nullptr);
    row->setType(kRankLevels);
    rankInfo first;
    first.userId = "2000001001";
    first.name = "Ysolde Fairhaven";
    first.rank = 1;
    first.roleType = 2;
    first.sex = 1;
    row->setData(first);
    auto* head = dynamic_cast<engine::Sprite*>(row->getChildByTag(0));
    ASSERT_NE(head, nullptr);
    engine::SpriteFrame* common = UiTools::GetFrameByName("F/rs101", "Head");
    ASSERT_NE(common, nullptr);
    // The filled row must show some other head first. Otherwise the last check would pass even if
    // clearing the row did nothing.
    EXPECT_NE(head->frame(), common);
    row->setData(rankInfo{});  // the ranking lost its first place
    EXPECT_EQ(head->frame(), common);
}

TEST_F(RankScreens, TheArenaCrownsTheBestOfEachSexAndTitlesTheFirstTwenty) {
    auto* list = open<RankLookUiLayer>(kTagRankLookUi);
    ASSERT_NE(list, nullptr);
    RankLookUi::setType(kRankArena, false);
    // Ranks 1 and 2 are of one sex, 3 and 4 of the other. The crown goes by the best within a sex
    // and not by place alone, so rank 1 gets ch07 and rank 3 gets ch06, while 2 and 4 get the
    // lesser titles ch08 and ch05. Rank 21 is just past the titled places.
    ranking(2, {{1, 0, "A"}, {2, 0, "B"}, {3, 1, "C"}, {4, 1, "D"}, {21, 0, "E"}});
    const std::vector<RankLookItemUi*> shown = rows(list);
    ASSERT_EQ(shown.size(), 5u);
    const auto frame = [](const char* name) { return UiTools::GetFrameByName(name, "ch"); };
    EXPECT_EQ(title(shown[0]), frame("ch07"));
    EXPECT_EQ(title(shown[1]), frame("ch08"));
    EXPECT_EQ(title(shown[2]), frame("ch06"));
    EXPECT_EQ(title(shown[3]), frame("ch05"));
    EXPECT_EQ(title(shown[4]), nullptr);
    EXPECT_TRUE(visible(shown[2], 5));   // place 3 may be liked
    EXPECT_FALSE(visible(shown[3], 5));  // place 4 not
}

TEST_F(ArenaScreens, AnOpenedTeamWindowShowsTheCountdownAtOnce) {
    ServerTime& clock = ServerTime::getInstance();
    // With the clock held still, both updates below fall into the same second, so no ordinary tick
    // can fill in the digits.
    clock.setSecondsSource([] { return 1000LL; });  // the second does not pass
    clock.setTime("2026-06-01 10:00:00");
    TeamMgr* team = TeamMgr::getInstance();
    team->init();
    team->update();  // this second's countdown went out while no window was there
    auto* window = open<TeamBattlesUiLayer>(kTagTeamBattlesUi);
    ASSERT_NE(window, nullptr);
    // No second has passed since the last update, so the digits can only appear if opening the
    // window makes the countdown go out again.
    team->update();
    engine::Node* countdown = window->getChildByTag(0)->getChildByTag(0);
    ASSERT_NE(countdown, nullptr);
    std::string shown;
    for (int tag = 1; tag <= 6; ++tag) {
        auto* digit = dynamic_cast<engine::Sprite*>(countdown->getChildByTag(tag));
        // A digit is read back by comparing its frame with the ten number pictures. One that
        // matches none adds nothing, which leaves the text too short and fails the comparison.
        for (int d = 0; d <= 9 && digit; ++d)
            if (digit->frame() == engine::FrameCache::instance().get(FormatStr("fightnub_%02d", d)))
                shown += std::to_string(d);
    }
    // About four hours to 14:00 (the server's text gives no seconds), not the scene's zeros.
    std::string expected;
    // The expected digits come from the same rules and the same clock as the countdown, so this
    // tests that the window shows them, not the arithmetic. Four full hours would read 040000.
    for (int d : team_rules::digits(team_rules::secondsLeft(clock.hour(), clock.minute(), clock.second())))
        expected += std::to_string(d);
    // If the time left were zero, a window that was never filled in would pass as well.
    EXPECT_NE(expected, "000000");
    EXPECT_EQ(shown, expected);
    team->shutdown();
    // The clock outlives this test, so the fixed source has to be taken out again.
    clock.setSecondsSource(nullptr);
}

TEST_F(ArenaScreens, OnlyACaptainSeesKickButtonsAndNeverOnTheOwnRow) {
    TeamMgr::getInstance()->init();
    auto* members = open<teamMemberUiLayer>(kTagTeamMemberUi);
    ASSERT_NE(members, nullptr);
    TeamMembers team;
    // Flag 1 marks the captain. That member stands second in the data, so finding it on top shows
    // that the list reorders the team.
    for (auto [id, flag] : {std::pair{"1", 2}, std::pair{"2", 1}, std::pair{"3", 2}}) {
        _teamMemberInfo m;
        m.userId = id;
        m.name = std::string("M") + id;
        m.captainFlag = flag;
        m.power = 100;
        m.roleType = 1;
        m.career = 1;
        team.push_back(m);
    }
    // Reads the kick buttons as short codes from top to bottom, so that the order of the rows and
    // the state of their buttons are checked in one comparison. Without a scroll view the result
    // is empty and the comparison fails.
    auto kicks = [&] {
        std::vector<std::pair<float, teamMemberItem*>> rows;
        auto* view = dynamic_cast<engine::ScrollView*>(members->getChildByTag(2));
        if (!view) return std::vector<std::string>{};
        for (const auto& child : view->container()->children())
            if (auto* row = dynamic_cast<teamMemberItem*>(child.get())) rows.emplace_back(child->position().y, row);
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::string> out;  // top first: id, then v visible and enabled, d disabled, - hidden
        for (const auto& [y, row] : rows) {
            auto* kick = dynamic_cast<SpriteButton*>(row->getChildByTag(4));
            if (!kick) continue;
            out.push_back(row->member().userId + (!kick->isVisible() ? "-" : kick->isEnabled() ? "v" : "d"));
        }
        return out;
    };
    // The second argument says whether the viewer is the captain.
    teamMemberUi::setMember(team, true);
    EXPECT_EQ(kicks(), (std::vector<std::string>{"2d", "1v", "3v"}));  // the captain on top
    teamMemberUi::setMember(team, false);
    // For an ordinary member the buttons of the others disappear, while the captain's row keeps
    // its disabled one in both views.
    EXPECT_EQ(kicks(), (std::vector<std::string>{"2d", "1-", "3-"}));
    TeamMgr::getInstance()->shutdown();
}

// A member whose skill count says more than the record holds keeps what it holds; the next member is not read as
// its skills.
TEST_F(ArenaScreens, ASkillCountBeyondTheMemberRecordEndsWithIt) {
    TeamMgr::getInstance()->init();
    auto* members = open<teamMemberUiLayer>(kTagTeamMemberUi);
    ASSERT_NE(members, nullptr);
    server::Reply r;
    r.putInt(0);
    r.putString("A team");
    r.putString("77");
    r.putInt(0);
    // Two member records follow.
    r.putInt(2);
    // skillsSaid is the count the record claims, but just one skill is written whatever it says.
    auto member = [&](const std::string& id, int power, int skillsSaid, int skill) {
        r.record([&] {
            r.putString(id);
            r.putString("N" + id);
            r.putShort(40);
            r.putInt(power);
            r.putInt(1);
            r.putInt(1);
            r.putInt(0);
            r.putInt(skillsSaid);
            // The skill is a record nested in the member's, so the end of the outer record is the
            // only thing that bounds a count that is too high.
            r.record([&] { r.putInt(skill); });
        });
    };
    // Claims 40 skills and holds 1. Reading on to the claimed count would run into the bytes of
    // member 78.
    member("77", 500, 40, 1010101);
    member("78", 300, 1, 1010201);
    dispatch(r, 6503);
    auto* view = dynamic_cast<engine::ScrollView*>(members->getChildByTag(2));
    ASSERT_NE(view, nullptr);
    std::map<std::string, int> pictures;  // skill pictures by member
    for (const auto& child : view->container()->children()) {
        auto* row = dynamic_cast<teamMemberItem*>(child.get());
        if (!row) continue;
        const std::string markup = markupOf(row);
        int count = 0;
        // Each skill is shown as one picture in the row's rich text, so counting the image tags
        // counts the skills that were read.
        for (auto at = markup.find("<img"); at != std::string::npos; at = markup.find("<img", at + 1)) ++count;
        pictures[row->member().userId] = count;
        // A matching id and name show that the reader was still in step when it came to the second
        // record.
        EXPECT_EQ(row->member().name, "N" + row->member().userId);
    }
    // Both members are listed with one picture each: 77 was cut to the skill it holds, and 78 lost
    // nothing to it.
    EXPECT_EQ(pictures, (std::map<std::string, int>{{"77", 1}, {"78", 1}}));
    TeamMgr::getInstance()->shutdown();
}

}  // namespace
