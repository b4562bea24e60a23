/*
 * Runs the fishing pond and the popup that shows a catch. The pond layer keeps a chain of timed
 * calls going: each call of onCreateFish may send one fish across and then books the next, until
 * onExit cuts the chain. The fish are decoration and have no part in what is caught. A rod button
 * sends a cast through the world controller, and the catch comes back through the facade to the
 * layer, which passes it to the popup. The popup stays closed to taps until its icon has grown.
 */
#include "shop/games/FishingUi.h"

#include "foundation/AudioPlayer.h"
#include "foundation/MyHandler.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/RoleMger.h"
#include "shell/World.h"
#include "shell/WorldRules.h"
#include "ui/ClippingNode.h"
#include "ui/HtmlLabel.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"
#include "ui/anim/AnimationPlayer.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <cstdlib>

namespace {

enum Child {
    kPond = 0,
    kHidden = 1,
    kWoodenRod = 2,
    kCopperRod = 3,
    kGoldenRod = 4,
    kPriceLabel = 5,
    kPopup = 6,
    kTitleLabel = 7,
    kRodLabel = 8,
    kHintLabel = 9
};
enum PopupChild { kCatchIcon = 1, kCatchEffect = 2 };
enum HolderTag { kHolder = 0 };

constexpr int kFishKinds = 7;
constexpr int kSpeedBase = 100, kSpeedSpread = 50;
constexpr float kMiddleFrom = 0.2f, kMiddleSpread = 0.6f;
constexpr float kCalmDelay = 0.8f, kBusyShare = 0.2f;
constexpr std::size_t kBusyFish = 5;
// Popup, rod buttons and pond layer each have their own touch priority. Keep the three distinct
// and in this order when changing one, since the popup lies over the buttons and the buttons over
// the layer.
constexpr int kButtonPriority = -1, kLayerPriority = 0, kPopupPriority = -2;
constexpr float kParkedX = 480;
constexpr float kGrow = 0.5f, kSettle = 0.1f, kStartScale = 0.1f, kDipScale = 0.9f;
constexpr engine::Vec2 kHelpPos{39, 610};
constexpr float kHelpSpacing = 2;
constexpr int kHelpSize = 14;
constexpr const char* kHelpColour = "ffeb41";
constexpr int kTipSize = 16;
constexpr const char* kTipColour = "ff0000";

constexpr int kTextGoldenRod = 99999, kTextPrice = 100196;
constexpr int kTextTitle = 1074, kTextHelpFirst = 1075, kTextHelpCount = 3, kTextRod = 1079, kTextHint = 1080;
constexpr const char* kMusicHere = "UISound/chou";
constexpr const char* kMusicAway = "UISound/verse";
constexpr const char* kCatchEffectName = "cardGodAnim";

FishingUiLayer* layer() { return UiMger::getInstance().getUiNode<FishingUiLayer>(kTagFishingUi); }

}  // namespace

// Heights are drawn so that a fish placed by its centre stays within the pond from top to bottom.
// In a pond of 400 by 200 with a fish of 60 by 40, room is 160 and half is 20, so each height lies
// from 20 to 179. The middle x lies from 80 to 319, and the fish swims from x -60 to x 430.
std::optional<FishPath> planFishPath(engine::Size pond, engine::Size fish, const std::function<long()>& draw) {
    const int room = static_cast<int>(pond.height - fish.height);
    const int middleSpread = static_cast<int>(std::floor(kMiddleSpread * pond.width));
    // A fish that cannot fit in the pond, or a pond too narrow for a middle point, would divide by zero.
    if (room < 1 || middleSpread < 1) return std::nullopt;
    const float half = fish.height * 0.5f;
    FishPath path;
    // The draws run in a fixed order: start height, speed, middle x, middle height, end height.
    // Reordering these statements would give other paths for the same series of numbers.
    path.start = {-fish.width, static_cast<float>(static_cast<int>(static_cast<float>(draw() % room) + half))};
    // Gives 100 to 149 points a second.
    path.speed = static_cast<float>(draw() % kSpeedSpread + kSpeedBase);
    const auto middleX =
        static_cast<float>(draw() % middleSpread + static_cast<long>(std::floor(kMiddleFrom * pond.width)));
    path.middle = {middleX, std::floor(static_cast<float>(draw() % room) + half)};
    path.end = {pond.width + fish.width * 0.5f, std::floor(static_cast<float>(draw() % room) + half)};
    return path;
}

// A fifth of the crossing keeps about five fish in the water however long the path is. With a
// crossing of 8 seconds the delay is 1.6; the calm delay of 0.8 would let about ten gather. A
// crossing under 4 seconds gives a delay shorter than the calm one.
float nextFishDelay(float crossing, std::size_t swimming) {
    return crossing > 0 && swimming > kBusyFish ? crossing * kBusyShare : kCalmDelay;
}

// ---- facade

engine::Ref<engine::Node> FishingUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("FishingUi",
                                                {{"FishingUi", zunoLoader<FishingUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()},
                                                 {"ClippingNode", ClippingNode::loader()},
                                                 {"FishingEndUi", zunoLoader<FishingEndUi>::loader()}},
                                                sheets());
}

void FishingUi::setFishId(int itemTypeId) {
    if (FishingUiLayer* l = layer()) l->setFishId(itemTypeId);
}

// ---- pond

void FishingUiLayer::onLoaded() {
    onTap(kWoodenRod, &FishingUiLayer::onMuGanBtn);
    onTap(kCopperRod, &FishingUiLayer::onTongGanBtn);
    onTap(kGoldenRod, &FishingUiLayer::onJinGanBtn);
    StringMgr& texts = StringMgr::getInstance();
    if (engine::Node* hidden = child(kHidden)) hidden->setVisible(false);
    // The wooden rod's price depends on the role's level, which is read once here; a level gained
    // while the window is open does not change the label.
    const int level = roleMger::getInstance()->getAtrr(kAttrLevel);
    UiTools::setLableStr(child(kPriceLabel),
                         texts.getString(kTextPrice) + std::to_string(world_rules::woodenRodCoins(level)));
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);

    // The fish are drawn from the wooden rod's sheet.
    const auto* rod = dynamic_cast<engine::Sprite*>(getChildByTag(kWoodenRod));
    VODRA_ASSERT(rod && rod->texture(), "the wooden rod has no picture for the fish");
    engine::Node* pond = child(kPond);
    if (pond) {
        engine::Ref<engine::Node> holder = engine::Node::create();
        holder->setAnchorPoint({0, 0});
        holder->setPosition(0, 0);
        // The pond owns the holder through addChild; this pointer only borrows it. The holder has
        // no children but fish, so its child count is the number swimming.
        holder_ = holder.get();
        pond->addChild(holder, 0, kHolder);
    }
    // Starts the chain of fish. It must come after the holder is in place, or the first call would
    // add no fish.
    onCreateFish(0);

    UiTools::setLableStr(child(kTitleLabel), texts.getString2(kTextTitle));
    engine::Ref<engine::RichLabel> help = engine::RichLabel::create();
    // Anchored at its top left corner, so the help text grows downwards from the given position.
    help->setAnchorPoint({0, 1});
    help->setAlignment(0);
    help->setLineSpacing(kHelpSpacing);
    help->setPosition(kHelpPos);
    std::string markup;
    // The help texts have consecutive ids, 1075 to 1077, and each ends with a line break.
    for (int i = 0; i < kTextHelpCount; ++i)
        markup += UiTools::getHLStr(texts.getString2(kTextHelpFirst + i), kHelpSize, kHelpColour) + "<br/>";
    help->setMarkup(markup);
    addChild(help, 1);
    UiTools::setLableStr(child(kRodLabel), texts.getString2(kTextRod));
    UiTools::setLableStr(child(kHintLabel), texts.getString2(kTextHint));
}

void FishingUiLayer::onEnter() {
    ui::Screen<FishingUiLayer>::onEnter();
    // Claims each touch that reaches the layer, so that it does not go on to what lies beneath the
    // window.
    setTouchHandler(kLayerPriority, true,
                    engine::TouchHandler{[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
    AudioPlayer::getSigletonPtr()->playerMusic(kMusicHere, true);
}

void FishingUiLayer::onExit() {
    // A call is nearly always pending, because each one books the next. Left connected, it would
    // go on making fish for a layer that has left the scene.
    MyHandler::getInstance()->disconnect(this, &FishingUiLayer::onCreateFish);
    clearTouchHandler();
    AudioPlayer::getSigletonPtr()->playerMusic(kMusicAway, true);
    ui::Screen<FishingUiLayer>::onExit();
}

// Books the next call on every path, even when the pond, the frame or a path is missing; otherwise
// one failure would end the stream of fish. In those cases the wait stays at the calm delay.
void FishingUiLayer::onCreateFish(int) {
    engine::Node* pond = child(kPond);
    float wait = kCalmDelay;
    if (pond && holder_) {
        // The frames are numbered from 1 to 7: a draw of 9 gives 9 % 7 + 1 = 3.
        const std::string frameName = "Fishing_s_f" + std::to_string(lrand48() % kFishKinds + 1);
        if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(frameName)) {
            engine::Ref<engine::Sprite> fish = engine::Sprite::createWithFrame(frame);
            const std::optional<FishPath> path =
                planFishPath(pond->contentSize(), fish->contentSize(), [] { return lrand48(); });
            if (path) {
                fish->setPosition(path->start);
                holder_->addChild(fish);
                // The time comes from the two straight legs, so legs of 300 and 200 points at
                // speed 125 take 4 seconds. The curve through the same points is at least as long,
                // so the fish may swim slightly faster than its drawn speed.
                const float crossing = (std::hypot(path->middle.x - path->start.x, path->middle.y - path->start.y) +
                                        std::hypot(path->end.x - path->middle.x, path->end.y - path->middle.y)) /
                                       path->speed;
                // The fish removes itself at the end of its path; without that the count in the
                // holder would only grow and the pond would seem busy for good.
                fish->runAction(
                    engine::sequence(engine::cardinalSplineTo(crossing, {path->start, path->middle, path->end}, 0),
                                     engine::removeSelf()));
                // The new fish is already in the holder and counts, so the longer rule starts with
                // the sixth.
                wait = nextFishDelay(crossing, holder_->children().size());
            }
        } else {
            engine::log::warn("the pond has no fish frame {}", frameName);
        }
    }
    MyHandler::getInstance()->connect(this, &FishingUiLayer::onCreateFish, 0, wait);
}

void FishingUiLayer::setFishId(int itemTypeId) {
    if (auto* popup = child<FishingEndUi>(kPopup)) popup->showUi(itemTypeId);
}

// The rods only send the cast; nothing is shown until the catch arrives in setFishId. The golden
// rod sends none and just pushes a tip.
void FishingUiLayer::onMuGanBtn() { world::getInstance()->sendFish(world_rules::kWoodenRod); }
void FishingUiLayer::onTongGanBtn() { world::getInstance()->sendFish(world_rules::kCopperRod); }
void FishingUiLayer::onJinGanBtn() {
    DisplayTipsUi::getInstance()->push(
        UiTools::getHLStr(StringMgr::getInstance().getString(kTextGoldenRod), kTipSize, kTipColour));
}

// ---- the catch

void FishingEndUi::onSceneLoaded() {
    const engine::Size size = contentSize();
    const engine::Vec2 centre{size.width / 2, size.height / 2};
    engine::Ref<engine::Sprite> icon = engine::Sprite::create();
    icon->setPosition(centre);
    icon_ = icon.get();
    // The icon lies above the effect, which plays behind it from the same centre.
    addChild(icon, 2, kCatchIcon);
    engine::Ref<engine::Node> effect = engine::Node::create();
    effect->setPosition(centre);
    effect_ = effect.get();
    addChild(effect, 1, kCatchEffect);
    setVisible(false);
}

void FishingEndUi::onEnter() {
    engine::Layer::onEnter();
    setTouchHandler(kPopupPriority, true,
                    engine::TouchHandler{[this](engine::Touch&) { return isVisible(); }, nullptr,
                                         [this](engine::Touch&) {
                                             if (!closable_) return;
                                             setVisible(false);
                                             setPosition(kParkedX, position().y);
                                         },
                                         nullptr});
}

void FishingEndUi::onExit() {
    clearTouchHandler();
    engine::Layer::onExit();
}

// Can be called again while an earlier catch is still showing; it resets the popup and starts
// over. An item without an icon frame leaves the former picture in place.
void FishingEndUi::showUi(int itemTypeId) {
    closable_ = false;
    setPosition(0, position().y);
    setVisible(true);
    const itemTypeData item = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(itemTypeId));
    if (engine::SpriteFrame* frame = UiTools::getIconFrameByName(item.icon)) icon_->setFrame(frame);
    // Ends the sequence of an earlier catch, whose callback would otherwise make the popup
    // closable too soon and whose scaling would disturb the new one.
    icon_->stopAllActions();
    icon_->setScale(kStartScale);
    // The callback runs half a second later, when the popup may be gone; the watch then gives
    // null. The icon grows from 0.1 to 1 in 0.5 seconds, onAnmin runs, and a dip to 0.9 and back
    // takes 0.2 more.
    engine::Watch<FishingEndUi> watch(this);
    icon_->runAction(engine::sequence(engine::scaleTo(kGrow, 1.0f), engine::call([watch] {
                                          if (FishingEndUi* popup = watch.get()) popup->onAnmin();
                                      }),
                                      engine::scaleTo(kSettle, kDipScale), engine::scaleTo(kSettle, 1.0f)));
    // Clears the last catch's effect, so nothing plays behind the new icon until onAnmin starts
    // its own.
    effect_->removeAllChildren();
}

void FishingEndUi::onAnmin() {
    AnimationPlayer::getInstance().runAnimInfo(effect_, kCatchEffectName, {0, 0}, 0);
    // From here on a tap closes the popup, though the icon is still settling.
    closable_ = true;
}
