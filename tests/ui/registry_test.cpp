// The screen table: every tag that the game names has a screen registered under it, and nothing is registered
// under a tag that the game does not name. The tags are read from their header, so that a new tag without its
// screen turns this test red.
#include "support/GameFixture.h"

#include "ui/UiInterface.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::map<int, std::string> namedTags() {
    std::ifstream header(std::string(VODRA_SOURCE_DIR) + "/Classes/ui/UiTags.h");
    std::stringstream text;
    text << header.rdbuf();
    const std::string source = text.str();
    const std::regex entry(R"(\b(kTag\w+)\s*=\s*(\d+)\s*,)");
    std::map<int, std::string> tags;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), entry); it != std::sregex_iterator(); ++it)
        tags.emplace(std::stoi((*it)[2]), (*it)[1]);
    return tags;
}

class ScreenTable : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        UiMger::getInstance().init();
    }
    void TearDown() override {
        UiMger::getInstance().destroy();
        GameFixture::TearDown();
    }
};

TEST_F(ScreenTable, EveryNamedTagHasItsScreenAndNoOtherTagHasOne) {
    const std::map<int, std::string> tags = namedTags();
    ASSERT_EQ(tags.size(), 99u) << "the tag header no longer reads as expected";
    for (const auto& [tag, name] : tags) EXPECT_NE(UiMger::getInstance().getUI(tag), nullptr) << name << " = " << tag;
    for (int tag = -1; tag <= 1000; ++tag) {
        if (!tags.count(tag)) {
            EXPECT_EQ(UiMger::getInstance().getUI(tag), nullptr) << "unnamed tag " << tag;
        }
    }
}

// What each screen answers the manager. A window that must stand centred does so through its scene file, not by
// refusing the manager's placement; only the tip, the input and two boxes place themselves.
TEST_F(ScreenTable, EachScreenAnswersTheManagerAsItsRowSays) {
    struct Row {
        bool canClose = true, setPos = true;
        int zOrder = 1, type = 0;
    };
    const std::map<int, Row> rows{
        {kTagMainUi, {false, true, 1, 1}},     {kTagRoleUi, {true, true, 0, 0}},
        {kTagFightingUi, {false, true, 1, 1}}, {kTagRoleEquipUi, {true, true, 0, 0}},
        {kTagSkillUi, {true, true, 0, 0}},     {kTagItemTipUi, {true, false, 1, 0}},
        {kTagSystemUi, {false, true, 1, 1}},   {kTagInputUi, {true, false, 5, 0}},
        {kTagMercenaryUi, {true, true, 0, 0}}, {kTagCardUi, {true, true, 2, 0}},
        {kTagMsgBoxEx, {true, false, 998, 0}}, {kTagChestMsgBoxUi, {true, false, 1, 0}},
    };
    for (const auto& [tag, name] : namedTags()) {
        UiInterface* ui = UiMger::getInstance().getUI(tag);
        ASSERT_NE(ui, nullptr) << name;
        auto found = rows.find(tag);
        const Row row = found == rows.end() ? Row{} : found->second;
        EXPECT_EQ(ui->canClose(), row.canClose) << name << " = " << tag;
        EXPECT_EQ(ui->isSetPos(), row.setPos) << name << " = " << tag;
        EXPECT_EQ(ui->getZOrder(), row.zOrder) << name << " = " << tag;
        EXPECT_EQ(ui->getType(), row.type) << name << " = " << tag;
    }
}

}  // namespace
