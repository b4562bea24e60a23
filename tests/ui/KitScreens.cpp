/*
 * Sets up the kit's screen manager over a scene that holds a picture and a button, and closes the
 * screens before the game itself is torn down. Text is looked up by walking the visible part of
 * the node tree.
 */
#include "KitScreens.h"

#include "ui/MsgBoxUi.h"
#include "ui/RefreshUi.h"
#include "ui/UiMger.h"

#include "engine/scene/Sprite.h"

namespace testing_support {

void KitScreens::SetUp() {
    GameFixture::SetUp();
    UiMger::getInstance().init();
    auto picture = engine::Sprite::createWithFile("Art/UI/bg_woods.jpg");
    ASSERT_TRUE(picture);
    picture->setPosition(240, 425);
    // Z order -1 keeps the picture behind the button, which is added without one.
    scene()->addChild(picture, -1);
    ASSERT_TRUE(engine::FrameCache::instance().addSheet("Art/UI/common.plist"));
    auto button = SpriteButton::create();
    button->setFrameName("ui_btn_night");
    button->setPosition(72, 60);
    button->setLabel("Below");
    button->clicked.connect(this, &KitScreens::onBelowTapped);
    below_ = static_cast<SpriteButton*>(scene()->addChild(button));
}

void KitScreens::TearDown() {
    MsgBoxUiMger::getInstance()->closeArrUi();
    RefreshUi::getInstance()->close();
    UiMger::getInstance().closeArrUi();
    UiMger::getInstance().destroy();
    GameFixture::TearDown();
}

engine::Node* KitScreens::findText(engine::Node* root, const std::string& text) {
    // A hidden node ends the search of its whole branch, so visible children of a closed panel are
    // not found.
    if (!root || !root->isVisible()) return nullptr;
    if (shownText(root) == text) return root;
    for (const auto& child : root->children()) {
        if (engine::Node* found = findText(child.get(), text)) return found;
    }
    return nullptr;
}

std::string KitScreens::shownText(const engine::Node* node) { return testing_support::textOf(node); }

}  // namespace testing_support
