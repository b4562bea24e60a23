/*
 * Draws the mine panel, asks the player to confirm each blast and settles the server's answers. A
 * tap on a visible charge opens a message box whose confirmation runs onBang, which checks the
 * balance, sends the request, queues the charge with its price and plays the effects without
 * waiting for the answer. onBomb takes the oldest queue entry for a reply, so replies have to be
 * handled in the order of sending. The charge sprites double as state: a hidden one cannot be
 * tapped, and a refused blast makes it visible again.
 */
#include "shop/games/fireStoneUi.h"

#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "shell/MainUi.h"
#include "shop/games/WheelRules.h"
#include "ui/MsgBoxUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"
#include "ui/anim/AnimationPlayer.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/ParticleEmitter.h"

namespace {

// Charge n (1 to 3) has the tag kFirstCharge - 1 + n, so the three charge tags must stay
// consecutive for the loops and the sums below.
enum Child { kBanner = 0, kRock = 1, kPricePlace = 2, kFirstCharge = 3, kLastCharge = 5 };
enum RockChild { kBlastSpot = 0 };

constexpr int kCmdBlast = 3016;
constexpr float kWaitSeconds = 15;
constexpr int kLayerPriority = -3, kButtonPriority = -4;
constexpr float kLineSpacing = 8;
constexpr int kCentred = 1;
constexpr int kSmall = 14, kLarge = 16;
constexpr const char* kTextColour = "00ff00";
constexpr const char* kPriceColour = "FF0000";
constexpr float kShakeStep = 0.1f, kShakeBack = 0.05f, kShakeOffset = 2;
constexpr int kShakes = 3;
constexpr const char* kBannerPicture = "HuoDong_ZhiaKuang.png";
constexpr const char* kBurstFile = "zhanKuangParticle.particle";
constexpr const char* kBlastEffect = "zhanKuangUi_effct";

constexpr int kTextDiamonds = 30022;
constexpr int kTextVip = 100188, kTextCosts = 100189, kTextDiamondsAfter = 100190;
constexpr int kTextNextVip = 100191, kTextNextCosts = 100192, kTextNextAfter = 100193;
constexpr int kTextBoxTitle = 100461, kTextBoxAsk = 60106;

std::string text(int id) { return StringMgr::getInstance().getString(id); }
int vipLevel() { return roleMger::getInstance()->getAtrr(kAttrVip); }

}  // namespace

// At VIP 4 the lines show 100 and, for level 5, 200; at VIP 15 they show 1200 and then 10 for
// level 16.
std::string fireStonePriceText(int vip) {
    // The next level's line is always there; above the top level the price is the base one.
    return UiTools::getHLStr(text(kTextVip), kSmall, kTextColour) + UiTools::getHLStr(vip, kSmall, kTextColour) +
           UiTools::getHLStr(text(kTextCosts), kSmall, kTextColour) +
           UiTools::getHLStr(wheels::blastCost(vip), kLarge, kPriceColour) +
           UiTools::getHLStr(text(kTextDiamondsAfter), kSmall, kTextColour) + "<br/>" +
           UiTools::getHLStr(text(kTextNextVip), kSmall, kTextColour) +
           UiTools::getHLStr(vip + 1, kSmall, kTextColour) +
           UiTools::getHLStr(text(kTextNextCosts), kSmall, kTextColour) +
           UiTools::getHLStr(wheels::blastCost(vip + 1), kLarge, kPriceColour) +
           UiTools::getHLStr(text(kTextNextAfter), kSmall, kTextColour);
}

engine::Ref<engine::Node> fireStoneUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "zhaKuangUi",
        {{"zhaKuangUi", zunoLoader<fireStoneUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void fireStoneUiLayer::onLoaded() {
    auto* banner = child<engine::Sprite>(kBanner);
    VODRA_ASSERT(banner != nullptr, "the fire-stone panel's banner is not a sprite");
    if (banner) {
        const std::string folder = CFGReader::instance().get_profile_string("Art", "HuoDong", "");
        // A picture that cannot be found leaves the sprite with the one it already has.
        if (engine::Texture* texture = engine::TextureCache::instance().get(folder + kBannerPicture))
            banner->setTexture(texture);
    }

    if (engine::Node* place = child(kPricePlace)) {
        engine::Ref<engine::RichLabel> label = UiTools::createHTMLLabel(place);
        label->setScale(place->scaleX(), place->scaleY());  // as small as a shorter design made the rest
        label->setLineSpacing(kLineSpacing);
        label->setAlignment(kCentred);
        label->setMarkup(fireStonePriceText(vipLevel()));
        priceText_ = label.get();
        addChild(label, place->zOrder());
    }

    if (engine::Node* rock = child(kRock)) {
        // Taken before any shake: shakeRock puts the rock back here, and a position read in
        // mid-shake would shift its home.
        rockHome_ = rock->position();
        engine::Ref<engine::ParticleEmitter> burst =
            engine::ParticleEmitter::create(CFGReader::instance().get_profile_string("Art", "UI", "") + kBurstFile);
        // Stopped and hidden until onBang shows and restarts it.
        burst->stop();
        burst->setVisible(false);
        if (engine::Node* spot = rock->getChildByTag(kBlastSpot)) burst->setPosition(spot->position());
        burst_ = burst.get();
        rock->addChild(burst, 1);
    }

    setTongNum(wheels::chargesLeft(CountMgr::getInstance()->getSpeCount(kCountFireStones)));
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    listen(kCmdBlast, &fireStoneUiLayer::onBomb);
}

void fireStoneUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& touch) { return touchBegan(touch); }, nullptr, nullptr, nullptr});
}

void fireStoneUiLayer::onExit() {
    // The handler captured this layer, so it must not outlive the layer's time on the scene.
    clearTouchHandler();
    Screen::onExit();
}

void fireStoneUiLayer::setTongNum(int n) {
    // With n = 2 the tests are 2 > 0, 2 > 1 and 2 > 2, so tags 3 and 4 show and tag 5 hides; n = 0
    // hides all three.
    for (int tag = kFirstCharge; tag <= kLastCharge; ++tag)
        if (engine::Node* charge = getChildByTag(tag)) charge->setVisible(n > tag - kFirstCharge);
}

// Returns true once a visible charge is hit, even if no scene or box is at hand, and false for a
// touch anywhere else.
bool fireStoneUiLayer::touchBegan(engine::Touch& touch) {
    for (int tag = kFirstCharge; tag <= kLastCharge; ++tag) {
        engine::Node* charge = getChildByTag(tag);
        if (!charge || !charge->isVisible() || !UiTools::isTouchOnNodeContent(charge, touch, false)) continue;
        engine::Node* scene = UiMger::getInstance().getCurScene();
        // This price only fills the question; onBang works out its own from the VIP level at the
        // moment of confirmation.
        const std::string ask = UiTools::replaceStr(text(kTextBoxAsk), "*", wheels::blastCost(vipLevel()));
        auto box = MsgBoxUi::create(text(kTextBoxTitle), ask, false);
        if (!scene || !box) return true;
        // The box carries the charge number, not the tag: tag 4 becomes 2, and onBang turns 2 back
        // into 3 - 1 + 2 = 4.
        box->intTag = tag - kFirstCharge + 1;
        box->okIntSignal.connect(this, &fireStoneUiLayer::onBang);
        scene->addChild(box, box->zOrder());
        return true;
    }
    return false;
}

void fireStoneUiLayer::onBang(int charge) {
    const int sprite = kFirstCharge - 1 + charge;
    if (sprite < kFirstCharge || sprite > kLastCharge) return;
    const int cost = wheels::blastCost(vipLevel());
    // A failed check ends here, before anything is sent, queued or hidden.
    if (!BackpackMager::getInstance()->isRequire(kBagArticle, 2, cost)) return;
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(kCmdBlast, kWaitSeconds);
    // The price is kept with the charge because the VIP level may change before the answer, and
    // onBomb needs the price in force now.
    blasts_.push_back({sprite, cost});

    if (engine::Node* rock = getChildByTag(kRock)) {
        if (engine::Node* spot = rock->getChildByTag(kBlastSpot))
            AnimationPlayer::getInstance().runAnimInfo(spot, kBlastEffect, {0, 0}, 0);
        shakeRock();
    }
    if (burst_) {
        burst_->setVisible(true);
        burst_->restart();
    }
    // Hidden while the answer is out, so that touchBegan skips it and the same charge is not set
    // off twice.
    if (engine::Node* used = getChildByTag(sprite)) used->setVisible(false);
}

void fireStoneUiLayer::shakeRock() {
    engine::Node* rock = getChildByTag(kRock);
    if (!rock) return;
    // Another charge can go off while the rock still shakes, so the old movement is stopped and
    // the rock put home first. One shake is three rounds of 0.2 s and 0.05 s back, 0.65 s in all.
    rock->stopAllActions();
    rock->setPosition(rockHome_);
    const engine::Vec2 left{rockHome_.x - kShakeOffset, rockHome_.y}, right{rockHome_.x + kShakeOffset, rockHome_.y};
    rock->runAction(engine::sequence(
        engine::repeat(engine::sequence(engine::moveTo(kShakeStep, left), engine::moveTo(kShakeStep, right)), kShakes),
        engine::moveTo(kShakeBack, rockHome_)));
}

int fireStoneUiLayer::onBomb(CMemoryStream* stream) {
    // The fallback for a reply that finds the queue empty: sprite 0 means no charge to show again,
    // and the price is the current one.
    Blast blast{0, wheels::blastCost(vipLevel())};
    if (!blasts_.empty()) {
        // Taken off before the reply is judged, so that a refused blast also gives up its entry
        // and the later replies still meet their own.
        blast = blasts_.front();
        blasts_.pop_front();
    }
    CNetReader* reply = acceptReply(stream);
    if (!reply) {
        // Refused or lost: the charge was not used.
        if (engine::Node* charge = blast.sprite ? getChildByTag(blast.sprite) : nullptr) charge->setVisible(true);
        return 0;
    }
    const int diamonds = reply->getInt();
    roleMger* role = roleMger::getInstance();
    // The old balance has to be read before the new one is stored below, or the payout could not
    // be worked out.
    const int old = role->getAtrr(kAttrDiamonds);
    // The reply holds the new balance, not the gain. With 500 before, a price of 100 and 650 in
    // the reply, the tip shows 650 + 100 - 500 = 250, the payout before the price. A blast that
    // lowers the balance gets no tip.
    if (diamonds - old >= 0)
        DisplayTipsUi::getInstance()->push(
            UiTools::getHLStr(text(kTextDiamonds) + std::to_string(diamonds + blast.cost - old), kLarge, kTextColour));
    role->setAtrr(kAttrDiamonds, diamonds);
    if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
    CountMgr::getInstance()->sendCountRequest();
    return 0;
}
