// The screen table: every tag that the game names has a screen registered under it, and nothing is registered
// under a tag that the game does not name. The tags are read from their header, so that a new tag without its
// screen turns this test red. The manager places every screen but four, which place themselves.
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

// A window that must stand centred does so through its scene file, not by refusing the manager's placement.
TEST_F(ScreenTable, OnlyTheTipTheInputAndTwoBoxesPlaceThemselves) {
    const std::set<int> own{kTagItemTipUi, kTagInputUi, kTagMsgBoxEx, kTagChestMsgBoxUi};
    for (const auto& [tag, name] : namedTags()) {
        UiInterface* ui = UiMger::getInstance().getUI(tag);
        ASSERT_NE(ui, nullptr) << name;
        EXPECT_EQ(ui->isSetPos(), own.count(tag) == 0) << name << " = " << tag;
    }
}

}  // namespace
