// Toasts one at a time in a box that fits them, and floating tips that pop in, push the earlier ones up and go.
#include "support/GameFixture.h"

#include "ui/HtmlLabel.h"
#include "ui/TipUi.h"
#include "ui/UiTools.h"

#include "engine/widgets/NineSlice.h"

#include <string>

namespace {

enum ToastChild { kLabel = 0, kBox = 1 };

class Tips : public testing_support::GameFixture {
protected:
    void TearDown() override {
        while (TipUi::getInstance()->isShowing()) TipUi::getInstance()->updataData(10);
        DisplayTipsUi::getInstance()->closeStr();
        GameFixture::TearDown();
    }
    static HtmlLabel& toastLabel() {
        return dynamic_cast<HtmlLabel&>(*TipUi::getInstance()->root()->getChildByTag(kLabel));
    }
    static engine::Node& toastBox() { return *TipUi::getInstance()->root()->getChildByTag(kBox); }
};

TEST_F(Tips, ToastsComeOneAfterAnotherEachForItsOwnTime) {
    TipUi& toasts = *TipUi::getInstance();
    toasts.pushStr("Not enough coins");
    toasts.pushStr("Not enough coins");  // already waiting: shown once
    toasts.pushStr("");
    toasts.pushStr("The bag is full", 16, {255, 96, 96}, 2);
    ASSERT_EQ(toasts.root()->parent(), scene());
    EXPECT_EQ(toasts.root()->zOrder(), 10000);
    EXPECT_TRUE(toasts.root()->isVisible());
    EXPECT_EQ(toastLabel().getString(), "Not enough coins");

    toasts.updataData(1.9f);
    EXPECT_EQ(toastLabel().getString(), "Not enough coins");
    toasts.updataData(0.2f);
    EXPECT_EQ(toastLabel().getString(), "The bag is full");
    EXPECT_EQ(toastLabel().getColor(), (engine::Color3{255, 96, 96}));
    toasts.updataData(1.9f);  // the second has its own two seconds
    EXPECT_TRUE(toasts.root()->isVisible());
    toasts.updataData(0.2f);
    EXPECT_FALSE(toasts.isShowing());
    EXPECT_FALSE(toasts.root()->isVisible());
    toasts.pushStr("Not enough coins");  // gone from the queue, so it may come again
    EXPECT_TRUE(toasts.isShowing());
}

TEST_F(Tips, TheToastBoxFitsItsText) {
    TipUi& toasts = *TipUi::getInstance();
    toasts.pushStr("OK", 16, {255, 255, 255}, 0.1f);
    // A short text keeps the picture's width; a line of 16 points is higher than the picture's room.
    engine::Size line = toastLabel().contentSize();
    ASSERT_GT(line.height, 24);
    EXPECT_EQ(toastBox().contentSize(), (engine::Size{108, line.height + 15}));
    toasts.updataData(0.2f);

    std::string longText;
    for (int i = 0; i < 12; ++i) longText += "The guild hall is being rebuilt. ";
    toasts.pushStr(longText);
    engine::Size label = toastLabel().contentSize();
    EXPECT_LE(label.width, 432);  // it wraps
    EXPECT_GT(label.height, 40);
    EXPECT_EQ(toastBox().contentSize(), (engine::Size{label.width + 8, label.height + 15}));
}

TEST_F(Tips, FloatingTipsStartApartPushTheEarlierUpAndGo) {
    DisplayTipsUi& tips = *DisplayTipsUi::getInstance();
    const std::string red = UiTools::getHLStr("Not enough diamonds", 16, "ff0000");
    tips.push(red);
    tips.push(UiTools::getHLStr("Coins +500", 16, "e8c170"));
    tips.push(UiTools::getHLStr("A second line<br/>of the third tip", 14, "f4ecd8"));
    engine::Node* container = tips.container();
    ASSERT_EQ(container->parent(), scene());
    ASSERT_EQ(container->children().size(), 1u);  // the others wait their turn
    engine::Ref<engine::Node> first = container->children()[0];
    EXPECT_FLOAT_EQ(first->scale(), 5);

    frames(4);  // past 0.1 s: the second comes
    ASSERT_EQ(container->children().size(), 2u);
    engine::Node* second = container->children()[1].get();
    EXPECT_FLOAT_EQ(first->position().y, second->contentSize().height + 5);
    frames(4);
    ASSERT_EQ(container->children().size(), 3u);
    engine::Node* third = container->children()[2].get();
    EXPECT_FLOAT_EQ(first->scale(), 1);  // popped in over 0.15 s
    const float rise = third->contentSize().height + 5;
    EXPECT_FLOAT_EQ(second->position().y, rise);
    EXPECT_FLOAT_EQ(first->position().y, second->contentSize().height + 5 + rise);

    // Each stays 4.15 s from its own start.
    frames(4 * 30 - 4);  // 4.13 s since the first started
    EXPECT_EQ(first->parent(), container);
    frames(2);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(container->children().size(), 2u);

    tips.closeStr();
    EXPECT_TRUE(container->children().empty());
    tips.push(red);  // the queue starts again from nothing
    EXPECT_EQ(container->children().size(), 1u);
}

}  // namespace
