// The guild's rows and its standalone management window on the screen: the member and donation names in their pure
// red on a light plate, and the standalone window's dialogs, which offer no cancel.
#include "SocialWorld.h"
#include "foundation/StringMgr.h"
#include "social/guild/GuildMemberUi.h"
#include "social/guild/GuildMgr.h"
#include "social/guild/GuildRankUi.h"
#include "ui/HtmlLabel.h"
#include "ui/InputUi.h"
#include "ui/Screen.h"
#include "ui/SpriteButton.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

namespace {

using namespace social_test;
using server::items::RolePreset;

class GuildScreens : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        UiMger::getInstance().init();
        ASSERT_TRUE(engine::FrameCache::instance().addSheet("Art/UI/guild.plist"));
        prepare(RolePreset::Veteran);
        ASSERT_TRUE(readSummary());
    }
    void TearDown() override {
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        GuildMgr::getInstance()->shutdown();
        GuildMgr::getInstance()->setGuildID("");
        SocialWorld::TearDown();
    }
    static engine::Rect worldBox(const engine::Node& node) {
        return node.nodeToWorldTransform().bounds({{0, 0}, node.contentSize()});
    }
    // The name label of a member row is pure red and stands on the paper, which lies under it.
    static void expectNameOnPaper(engine::Node& row, const char* what) {
        SCOPED_TRACE(what);
        auto* name = dynamic_cast<HtmlLabel*>(row.getChildByTag(1));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getColor(), (engine::Color3{255, 0, 0}));
        engine::SpriteFrame* paper = engine::FrameCache::instance().get("guildui_name_paper");
        ASSERT_NE(paper, nullptr);
        const engine::Sprite* ground = nullptr;
        for (const auto& child : row.children()) {
            if (child.get() == name) break;  // drawn before the name, so under it
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get()); sprite && sprite->frame() == paper)
                ground = sprite;
        }
        ASSERT_NE(ground, nullptr);
        const engine::Rect box = worldBox(*name), plate = worldBox(*ground);
        const engine::Vec2 centre{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
        EXPECT_TRUE(plate.contains(centre));
        EXPECT_GE(plate.size.width, box.size.width);  // the longest name of the townsfolk
    }
};

TEST_F(GuildScreens, MemberAndDonationNamesArePureRedOnPaper) {
    _guildMemInfo member;
    member.level = 52;
    member.name = "Nessa Brightwater";
    member.positionText = "Member";
    auto row = guildMerItem::create();
    row->setData(member);
    expectNameOnPaper(*row, "member");
    auto donation = DonRankItem::create();
    donation->setData(member);
    expectNameOnPaper(*donation, "donation");
}

TEST_F(GuildScreens, TheStandaloneWindowsDialogsOfferNoCancel) {
    UiMger& screens = UiMger::getInstance();
    screens.openui(kTagGuildMgerUi);
    GameFixture::frames(1);
    engine::Node* window = screens.getUInode(kTagGuildMgerUi);
    ASSERT_NE(window, nullptr);
    for (int tag : {1, 2}) {  // the join power and the announcement
        SCOPED_TRACE(tag);
        auto* button = dynamic_cast<SpriteButton*>(ui::findByTag(window, tag));
        ASSERT_NE(button, nullptr);
        button->clicked.emit(button);
        auto* dialog = screens.getUiNode<inputUiLayer>(kTagInputUi);
        ASSERT_NE(dialog, nullptr);
        engine::Node* menu = dialog->getChildByTag(4);
        ASSERT_NE(menu, nullptr);
        engine::Node* cancel = menu->getChildByTag(0);
        ASSERT_NE(cancel, nullptr);
        EXPECT_FALSE(cancel->isVisible());
        screens.closeui(kTagInputUi);
        GameFixture::frames(1);
    }
}

// The panel shows what was typed even when the manager refuses it; the window built again shows the guild's own.
TEST_F(GuildScreens, ARefusedEditStaysOnShowUntilTheWindowIsBuiltAgain) {
    GuildMgr* guilds = GuildMgr::getInstance();
    guilds->init();
    std::string guildId;
    inDb([&](server::Database& db) {
        guildId = std::to_string(db.queryInt("SELECT guild FROM guild_members WHERE uid = 7").value_or(0));
        db.exec("UPDATE guild_members SET position = 2 WHERE uid = 7");
    });
    watch({6002, 6005});
    guilds->setGuildID(guildId);
    ASSERT_TRUE(handled(6005, 1));
    const std::string stored = guilds->getMyGuildData().announcement;
    UiMger& screens = UiMger::getInstance();
    screens.openui(kTagGuildMemberUi);
    GameFixture::frames(1);
    auto* window = screens.getUiNode<guildMemberUiLayer>(kTagGuildMemberUi);
    ASSERT_NE(window, nullptr);
    engine::Node* panel = ui::findByTag(window, 6);  // the management panel, in the window
    ASSERT_NE(panel, nullptr);
    auto* power = dynamic_cast<HtmlLabel*>(panel->getChildByTag(0));
    auto* announcement = dynamic_cast<HtmlLabel*>(panel->getChildByTag(1));
    ASSERT_NE(power, nullptr);
    ASSERT_NE(announcement, nullptr);
    ASSERT_NE(stored, "Bring cake");

    StringMgr& texts = StringMgr::getInstance();
    clearToasts();
    window->onBulletin("Bring cake");
    EXPECT_EQ(announcement->getString(), "Bring cake");
    EXPECT_EQ(toast(), texts.getString(60036));
    window->onRequest("1500 or more");
    EXPECT_EQ(power->getString(), texts.getString(60064) + "1500" + texts.getString(60065));
    // The number is read as atoi reads it: white space and one plus sign before it; anything else keeps the line.
    struct Typed {
        const char* text;
        const char* shown;
    };
    for (const Typed& t : {Typed{"+1600", "1600"}, Typed{"\n 1700", "1700"}, Typed{"\t+1800x", "1800"},
                           Typed{"+-1900", "1800"}, Typed{"+ 1900", "1800"}, Typed{"x1900", "1800"}}) {
        window->onRequest(t.text);
        EXPECT_EQ(power->getString(), texts.getString(60064) + t.shown + texts.getString(60065)) << t.text;
    }
    guilds->sendMyGuildinfo();
    ASSERT_TRUE(handled(6005, 2));
    EXPECT_EQ(announcement->getString(), "Bring cake");
    EXPECT_TRUE(sent(6009).empty());

    screens.closeui(kTagGuildMemberUi);
    GameFixture::frames(1);
    screens.openui(kTagGuildMemberUi);
    GameFixture::frames(1);
    window = screens.getUiNode<guildMemberUiLayer>(kTagGuildMemberUi);
    ASSERT_NE(window, nullptr);
    announcement = dynamic_cast<HtmlLabel*>(ui::findByTag(window, 6)->getChildByTag(1));
    ASSERT_NE(announcement, nullptr);
    EXPECT_EQ(announcement->getString(), stored);
}

}  // namespace
