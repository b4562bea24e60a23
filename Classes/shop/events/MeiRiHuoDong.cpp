/*
 * Shows a daily-pay window with two claim buttons, and a second window that only displays a
 * picture. The layer takes its button states from the activity manager when it loads. A tap sends
 * the gift request and leaves the button as it is; the dailyPayClaimed news then travels through
 * the facade to the open layer and changes it. Without an open layer the news has no effect here,
 * and the next load reads the manager's states again.
 */
#include "shop/events/MeiRiHuoDong.h"

#include "foundation/CFGReader.h"
#include "shop/events/HuoDongMgr.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace {

// The two button tags are also the button numbers carried by the dailyPayClaimed news, so they
// must stay equal.
enum Child { kPicture = 0, kFirstButton = 1, kSecondButton = 2 };
enum ButtonState { kClaimable = 1, kClaimed = 2, kNotAvailable = 3 };
constexpr int kFirstGift = 100001, kSecondGift = 100002;
constexpr int kButtonPriority = -3;
constexpr const char* kFrameClaim = "huodongui_6_f03";
constexpr const char* kFrameSpent = "huodongui_6_f03_d";

std::string picturePath(const char* name) {
    return CFGReader::instance().get_profile_string("Art", "HuoDong", "") + name + ".png";
}

// Folds every value other than 1 and 2 into not available, so a stored 0 becomes 3.
int buttonState(int stored) {
    if (stored == kClaimable) return kClaimable;
    return stored == kClaimed ? kClaimed : kNotAvailable;
}

// The picture child, shown from its file; a missing or wrongly typed child is logged and skipped.
void showPicture(engine::Node* root, const char* name) {
    auto* picture = dynamic_cast<engine::Sprite*>(root->getChildByTag(kPicture));
    if (!picture) {
        engine::log::error("an event window lacks its picture");
        return;
    }
    picture->initWithFile(picturePath(name));  // the scene file anchors it
}

}  // namespace

MeiRiHuoDong::MeiRiHuoDong() {
    HuoDongMgr::getInstance()->news.dailyPayClaimed.connect(this, &MeiRiHuoDong::onClaimed);
}

engine::Ref<engine::Node> MeiRiHuoDong::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "MeiRiHuoDong",
        {{"MeiRiHuoDong", zunoLoader<MeiRiHuoDongLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void MeiRiHuoDong::onClaimed(int button, int state) { setBtnState(button, state); }

void MeiRiHuoDong::setBtnState(int button, int state) {
    if (auto* layer = UiMger::getInstance().getUiNode<MeiRiHuoDongLayer>(kTagMeiRiHuoDong))
        layer->setBtnState(button, state);
}

void MeiRiHuoDongLayer::onLoaded() {
    showPicture(this, "HuoDong_daypay");
    // Connected only if the scene has a button of the right type; a window lacking one still works
    // with the other.
    if (childAs<SpriteButton>(kFirstButton)) onTap(kFirstButton, &MeiRiHuoDongLayer::onLingQuBtn1);
    if (childAs<SpriteButton>(kSecondButton)) onTap(kSecondButton, &MeiRiHuoDongLayer::onLingQuBtn2);
    setBtnState(kFirstButton, kNotAvailable);
    setBtnState(kSecondButton, kNotAvailable);
    // Slot 0 belongs to button 1 and slot 1 to button 2.
    const auto& states = HuoDongMgr::getInstance()->dailyPayStates;
    setBtnState(kFirstButton, buttonState(states[0]));
    setBtnState(kSecondButton, buttonState(states[1]));
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
}

void MeiRiHuoDongLayer::setBtnState(int button, int state) {
    if (button != kFirstButton && button != kSecondButton) return;
    auto* target = childAs<SpriteButton>(button);
    if (!target) return;
    // Claimed and not available look alike: both use the spent frame and refuse taps. If the frame
    // is not in the cache the old picture stays, but the button is still enabled or disabled
    // correctly.
    const bool claimable = state == kClaimable;
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(claimable ? kFrameClaim : kFrameSpent))
        target->setFrame(frame);
    target->setEnabled(claimable);
    target->setVisible(true);
}

// Each button stands for a fixed gift id, and the manager sends the request.
void MeiRiHuoDongLayer::onLingQuBtn1() { HuoDongMgr::getInstance()->sendGetGift(kFirstGift); }
void MeiRiHuoDongLayer::onLingQuBtn2() { HuoDongMgr::getInstance()->sendGetGift(kSecondGift); }

engine::Ref<engine::Node> onlineActivity::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "onlineActivity", {{"onlineActivity", zunoLoader<onlineActivityLayer>::loader()}}, sheets());
}

void onlineActivityLayer::onLoaded() { showPicture(this, "HuoDong_online"); }
