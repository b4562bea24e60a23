// The battle driver's replay of one step: what the screen is told, in order, and the states around a replay.
#include "BattleFixture.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

namespace {

using namespace battle_test;
using server::Reply;

constexpr int kHero = 20001;
constexpr int kHealSkill = 1010301;

// The screen calls that show a fighter's life.
struct LifeView : RecordingView {
    void AreAttack(int side, int position, int style, int value, int) override {
        calls.push_back("number " + std::to_string(side) + "/" + std::to_string(position) + " " +
                        std::to_string(style) + " " + std::to_string(value));
    }
    void setHP(int side, int position, int hp) override {
        calls.push_back("hp " + std::to_string(side) + "/" + std::to_string(position) + " " + std::to_string(hp));
    }
    void playHitSound(int actorId) override { calls.push_back("sound " + std::to_string(actorId)); }
};

// A map battle of the hero (life 100) against one monster, one step per entry: (skill, the hero's life after).
std::string battleOf(const std::vector<std::pair<int, int>>& steps) {
    Reply r;
    r.putShort(1);
    r.putInt(10);  // experience now
    r.putInt(20);  // coins now
    r.putInt(0);
    r.putInt(0);  // no prizes
    auto fighter = [&](int id, const char* name) {
        r.putInt(1);
        r.record([&] {
            r.putInt(id);
            r.putString(name);
            r.putShort(0);
            r.putInt(100);
            r.putInt(50);
            r.putShort(1);
        });
    };
    fighter(kHero, "Aldric");
    fighter(11, "Moss Goblin");
    r.putInt(static_cast<int>(steps.size()));
    for (const auto& [skill, life] : steps) {
        r.record([&, skill = skill, life = life] {
            r.putInt(1);
            r.putInt(kHero);
            r.putInt(life);
            r.putInt(40);
            r.putInt(skill);
            r.putShort(1);
            r.putShort(0);
            r.putShort(0);
            r.putInt(0);
            r.putInt(0);  // no buffs
            r.putInt(1);
            r.record([&] {
                r.putInt(0);
                r.putInt(80);
                r.putInt(50);
                r.putInt(20);
                r.putShort(0);
                r.putShort(0);
                r.putInt(0);
                r.putShort(0);
                r.putShort(1);
                r.putInt(0);
                r.putInt(0);
                r.putInt(100);
            });
            r.putInt(100);
        });
    }
    for (int i = 0; i < 5; ++i) r.putInt(i == 3 ? -1 : 0);  // reward selectors, no card
    r.putInt(5000);
    r.putInt(0);
    r.putInt(3);
    r.putInt(4);
    return r.finish(4004);
}

class Driver : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        battle::setView(&life);
        roleMger::getInstance()->setAtrr(kAttrGeneralId, kHero);
        roleMger::getInstance()->setAtrr(kAttrMapId, 1);
        prepare(server::items::RolePreset::Fresh);
        fights()->init();
        ASSERT_TRUE(handled(Command::MedalList, 1));
    }
    void hold(const std::vector<std::pair<int, int>>& steps) {
        fights()->onBattleData(stream(battleOf(steps)).get());
        ASSERT_TRUE(fights()->hasRecord());
        life.calls.clear();
    }
    std::vector<std::string> callsOf(const std::string& kind) const {
        std::vector<std::string> found;
        for (const std::string& call : life.calls)
            if (call.rfind(kind, 0) == 0) found.push_back(call);
        return found;
    }
    LifeView life;
};

TEST_F(Driver, AStepShowsTheCastThenTheActorsLifeChange) {
    hold({{0, 90}, {0, 90}, {0, 95}});
    ASSERT_EQ(fights()->UpAnContent(), 1);
    // The actor's cast comes first, then its loss as a red number.
    ASSERT_GE(life.calls.size(), 2u);
    EXPECT_EQ(life.calls[0], "figure 0/0 -1 -1 0");
    EXPECT_EQ(callsOf("number 0/0"), (std::vector<std::string>{"number 0/0 0 -10"}));
    EXPECT_EQ(callsOf("sound"), (std::vector<std::string>{"sound 20001"}));  // the blow is heard
    life.calls.clear();
    ASSERT_EQ(fights()->UpAnContent(), 1);
    EXPECT_EQ(callsOf("hp 0/0"), (std::vector<std::string>{"hp 0/0 90"}));  // unchanged: the bar only
    life.calls.clear();
    ASSERT_EQ(fights()->UpAnContent(), 1);
    EXPECT_EQ(callsOf("number 0/0"), (std::vector<std::string>{"number 0/0 2 5"}));  // a rise, in green
    EXPECT_EQ(fights()->UpAnContent(), 0);
}

TEST_F(Driver, AHealingSkillLeavesTheCastersLifeAlone) {
    hold({{kHealSkill, 60}});
    ASSERT_EQ(fights()->UpAnContent(), 1);
    EXPECT_TRUE(callsOf("number 0/0").empty());
    EXPECT_TRUE(callsOf("hp 0/0").empty());
    EXPECT_EQ(fights()->getCharacterData(0, 0)->hp, 100);
}

TEST_F(Driver, AReplayWithoutARecordStartsTheNextSearch) {
    fights()->setUPTYPE(FightingMger::kReplaying);
    testing_support::ExpectWarning warning("no record");
    for (int i = 0; i < 10 && fights()->getUPTYPE() == FightingMger::kReplaying; ++i) fights()->update(0.2f);
    EXPECT_EQ(fights()->getUPTYPE(), FightingMger::kSearching);
    EXPECT_GT(fights()->getSearchCountdown(), 0.0f);
}

TEST_F(Driver, AHeldRecordIsReplayedAndTheMapsPauseFollows) {
    hold({{0, 90}, {0, 80}});
    fights()->setSearchTime(0, false);
    // 0.7 s before the search works, then the replay; two steps of 1.4 s and the report's 1.4 s.
    float seconds = 0;
    while (fights()->hasRecord() && seconds < 20) {
        fights()->update(0.1f);
        seconds += 0.1f;
    }
    EXPECT_FALSE(fights()->hasRecord());
    EXPECT_EQ(fights()->getUPTYPE(), FightingMger::kSearching);
    // A reply that no request asked for is booked on no map, whose pause is the default 20 s, replay included:
    // 20 - 2 x 1.4 = 17.2, whole seconds 17.
    EXPECT_FLOAT_EQ(fights()->getSearchCountdown(), 17.0f);
    EXPECT_NE(life.doc.find("Searching for the next battle"), std::string::npos);
}

TEST_F(Driver, AnArenaChallengeChosenDuringAReplayFollowsItAfterAShortPause) {
    hold({{0, 90}});
    fights()->setSearchTime(0, false);
    for (int i = 0; i < 10; ++i) fights()->update(0.1f);
    ASSERT_EQ(fights()->getUPTYPE(), FightingMger::kReplaying);
    fights()->challengeSports("rival");
    float seconds = 0;
    while (fights()->hasRecord() && seconds < 20) {
        fights()->update(0.1f);
        seconds += 0.1f;
    }
    EXPECT_EQ(fights()->getUPTYPE(), FightingMger::kSearching);
    EXPECT_FLOAT_EQ(fights()->getSearchCountdown(), 1.0f);
}

}  // namespace
