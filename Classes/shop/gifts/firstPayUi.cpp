/*
 * Builds two activity windows from CCBI layouts and puts a picture from the configured art folder
 * into the banner sprite of each. The first-recharge window also keeps a button state: on loading,
 * it asks the activity manager for the first-pay flag and turns it into a frame, a caption and a
 * tap action. A tap then leads to the recharge window or asks for the gift, according to the state
 * stored last.
 */
#include "shop/gifts/firstPayUi.h"

#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "shop/events/HuoDongMgr.h"
#include "ui/HtmlLabel.h"
#include "ui/Screen.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace {

enum Child { kBanner = 0, kActionButton = 1, kWords = 3 };
enum ButtonState { kNoAction = 0, kGoRecharge = 1, kClaim = 2 };
constexpr int kFirstPayFestival = 40001;
constexpr int kTextWords = 2024, kTextGo = 3442, kTextClaim = 3443;
constexpr int kButtonPriority = -3;
constexpr const char* kFirstPayBanner = "HuoDong_ShouChong.png";
constexpr const char* kSevenDaysBanner = "HuoDong_7day.png";

// Loads an activity's picture into the banner sprite; false when the banner is missing.
bool loadBanner(engine::Node* node, const char* picture) {
    // The result speaks only for the sprite: if the texture cannot be had, the sprite keeps its
    // picture and the answer is still true.
    auto* banner = dynamic_cast<engine::Sprite*>(node);
    if (!banner) return false;
    const std::string folder = CFGReader::instance().get_profile_string("Art", "HuoDong", "");
    if (engine::Texture* texture = engine::TextureCache::instance().get(folder + picture)) banner->setTexture(texture);
    return true;
}

class firstPayUiLayer : public ui::Screen<firstPayUiLayer> {
public:
    void setBtnState(int state) {
        state_ = state;
        auto* button = child<SpriteButton>(kActionButton);
        if (!button) return;
        // A state with no action has no frame, and a button without a frame is hidden.
        const char* frame = state == kGoRecharge ? "huodongui_6_f02" : state == kClaim ? "huodongui_6_f03" : nullptr;
        button->setVisible(frame != nullptr);
        if (frame && engine::FrameCache::instance().get(frame)) button->setFrameName(frame);
        if (frame) button->setLabel(StringMgr::getInstance().getString2(state == kGoRecharge ? kTextGo : kTextClaim));
    }

protected:
    void onLoaded() override {
        VODRA_ASSERT(loadBanner(child(kBanner), kFirstPayBanner), "the first-recharge window has no banner");
        onTap(kActionButton, &firstPayUiLayer::onControlBtn);
        // Answers other than 0 and 1 leave the state at kNoAction, so a tap falls through both
        // branches of onControlBtn.
        const int firstPay = HuoDongMgr::getInstance()->HasFirstPay();
        if (firstPay == 0) setBtnState(kGoRecharge);
        if (firstPay == 1) setBtnState(kClaim);
        UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
        if (auto* words = dynamic_cast<HtmlLabel*>(getChildByTag(kWords)))
            words->setString(StringMgr::getInstance().getString2(kTextWords));
    }

private:
    void onControlBtn(SpriteButton*) {
        UiMger& screens = UiMger::getInstance();
        if (state_ == kGoRecharge) {
            // Closing the windows may end this layer, so the last call needs only the local
            // reference and no member.
            screens.closeui(kTagHuoDongUi);
            screens.closeui(kTagFirstPayUi);
            screens.OpenUiToMianUi(kTagRechargeUi);
        } else if (state_ == kClaim) {
            HuoDongMgr::getInstance()->sendGetGift(kFirstPayFestival);
        }
    }

    int state_ = kNoAction;
};

class Days7UiLayer : public ui::Screen<Days7UiLayer> {
protected:
    void onLoaded() override {
        VODRA_ASSERT(loadBanner(child(kBanner), kSevenDaysBanner), "the seven-day window has no banner");
    }
};

}  // namespace

engine::Ref<engine::Node> firstPayUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "huodongui_6",
        {{"huodongui_6", zunoLoader<firstPayUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

engine::Ref<engine::Node> Days7Ui::openUi() {
    return UiMger::getInstance().readUiFromCCBI("Days7Ui", {{"Days7Ui", zunoLoader<Days7UiLayer>::loader()}}, sheets());
}
