// The gift-pack window against the stand-in server: a row per pack with its claim button, the gift-code button that
// a plain platform without the md switch leaves out, and the code's reply text.
#include "EventsFixture.h"
#include "shop/gifts/LiBaoUi.h"
#include "ui/Screen.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include "engine/widgets/Menu.h"
#include "engine/widgets/ScrollView.h"

#include <gtest/gtest.h>

namespace {

using server::items::RolePreset;
using shop_test::replyStream;

constexpr int kCodeMenu = 2, kCodeItem = 0;

class GiftWindow : public shop_test::EventsFixture {
protected:
    void SetUp() override {
        EventsFixture::SetUp();
        UiMger::getInstance().init();
        enter(RolePreset::Veteran);
        GiftMgr::getInstance()->open();
        GiftMgr::getInstance()->sendGetAllGift();
        ASSERT_TRUE(handled(3001, 1));
    }
    void TearDown() override {
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        EventsFixture::TearDown();
    }
    static engine::Node* open() {
        UiMger::getInstance().openui(kTagLiBaoUi);
        GameFixture::frames(1);
        return UiMger::getInstance().getUiNode<engine::Node>(kTagLiBaoUi);
    }
    static engine::MenuItem* codeButton(engine::Node* layer) {
        engine::Node* menu = ui::findByTag(layer, kCodeMenu);
        return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kCodeItem)) : nullptr;
    }
};

TEST_F(GiftWindow, ListsThePacksTopFirst) {
    engine::Node* layer = open();
    ASSERT_NE(layer, nullptr);
    auto* list = dynamic_cast<engine::ScrollView*>(ui::findByTag(layer, 0));
    ASSERT_NE(list, nullptr);
    // The veteran's daily crate and its chest, the server's first entry on top.
    const auto& rows = list->container()->children();
    ASSERT_EQ(rows.size(), 2u);
    const engine::Node* lower = rows[0].get();
    const engine::Node* upper = rows[1].get();
    ASSERT_TRUE(lower && upper);
    EXPECT_GT(upper->position().y, lower->position().y);
    // Rows grow to fit their description, so the list is as tall as the two together.
    EXPECT_FLOAT_EQ(list->container()->contentSize().height, lower->contentSize().height + upper->contentSize().height);
    const engine::MenuItem* code = codeButton(layer);
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->isVisible());
}

TEST_F(GiftWindow, APlainPlatformWithoutTheMdSwitchHasNoCodeButton) {
    platform.platform = 1;
    engine::MenuItem* code = codeButton(open());
    ASSERT_NE(code, nullptr);
    EXPECT_FALSE(code->isVisible());
    EXPECT_FALSE(code->isEnabled());
}

TEST_F(GiftWindow, ACodeFloatsTheTextItsReplyNames) {
    ASSERT_NE(open(), nullptr);
    server::Reply r;
    r.putInt(3);
    r.putInt(1234);
    r.putInt(56);
    NetClient::getInstance()->insert(1003, replyStream(r, 1003).get());
    NetClient::getInstance()->update();
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrCoins), 1234);
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrDiamonds), 56);
    const auto tips = floatingTips();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_NE(tips[0].find("The gift code worked: coins are yours."), std::string::npos);  // text 60114 + 3
}

}  // namespace
