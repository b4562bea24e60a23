// The tooltip's texts and the orders that the stand-in server's battles use.
#include "items/WorldFixture.h"
#include "server/battle/BattleArea.h"
#include "skills/SkillUi.h"

#include <gtest/gtest.h>

namespace {

using server::items::RolePreset;

std::string heading(const std::string& text) { return "<font face='fontEN16' color='#fe9814'>" + text + "</font>"; }
std::string line(const std::string& text, const char* colour) {
    return "<font face='fontEN14' color='#" + std::string(colour) + "'>" + text + "</font>";
}

class SkillScreens : public items_test::WorldFixture {};

// The texts come from the game data, which the fixture opens.
TEST_F(SkillScreens, TransferButtonsNameTheClassesOfTheirLine) {
    const std::string first = heading("First class transfer, from level 30") + "<br/>";
    const std::string second = heading("Second class transfer, from level 50") + "<br/>";
    const std::string becomes = line("Becomes", "fe1414") + ":";
    const auto name = [](const char* text) { return line(text, "6fd8ff") + "<br/>"; };
    const struct {
        int id, profession;
        std::string markup;
    } cases[] = {
        {1, 1, first + becomes + name("Berserker")},
        {2, 2, first + becomes + name("Cryomancer")},
        {3, 3, second + becomes + name("Marksman") + becomes + name("Sharpshooter")},
        {4, 1, second + becomes + name("Guardian") + becomes + name("Paladin")},
        // No profession: each line stops after its colon, and the two of a second transfer run together.
        {4, 4, second + becomes + becomes},
    };
    for (const auto& c : cases) EXPECT_EQ(skilltip::markupOf(c.id, c.profession), c.markup) << c.id;
}

TEST_F(SkillScreens, ASkillTipShowsNameDescriptionAndOpenLevel) {
    const std::string markup = skilltip::markupOf(1010201, 1);
    EXPECT_EQ(markup.find(heading("Shield Bash") + "<br/>"), 0u);
    EXPECT_NE(markup.find(line("Opens at level ", "fe1414") + line("8", "fe1414") + line(".", "fe1414")),
              std::string::npos);
    // An id that the table lacks reads as the default row: empty name and text, level 1.
    EXPECT_EQ(skilltip::markupOf(1099999, 1).find(heading("") + "<br/>"), 0u);
    EXPECT_NE(skilltip::markupOf(1099999, 1).find(line("1", "fe1414")), std::string::npos);
}

TEST_F(SkillScreens, BossFightsUseTheBossOrderAndMapsTheFarmingOrder) {
    prepare(RolePreset::Veteran);
    stand->transact([](server::Database& db) {
        const auto orders = server::items::skillOrders(db, items_test::kPlayer);
        EXPECT_EQ(server::battle::partyOf(db, items_test::kPlayer, skills::kOrderBoss).front().skills, orders[2]);
        EXPECT_EQ(server::battle::partyOf(db, items_test::kPlayer).front().skills, orders[0]);
        EXPECT_NE(orders[0], orders[2]);
    });
}

}  // namespace
