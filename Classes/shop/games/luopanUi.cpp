/*
 * Runs both prize wheels: it sends a spin, walks a highlight over the six sectors to the one taken
 * from the reply, and then announces the prize. The fishing layer extends the fortune layer with
 * its own start action, reply handling and prize lookup, while runIndex and onRefIndex serve both.
 * The start button is off from the request until the highlight stops or the spin fails, so that
 * the position, target and step counters serve one spin at a time. The diamond balance is stored
 * when the reply arrives, but the prize tip waits for the highlight.
 */
#include "shop/games/luopanUi.h"

#include "foundation/CFGReader.h"
#include "foundation/MyHandler.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/RoleEquipUi.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/MainUi.h"
#include "shop/games/WheelRules.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"

#include <algorithm>

namespace {

enum Child {
    kBanner = 0,
    kRing = 1,
    kStakeMenu = 2,
    kStartButton = 3,
    kDiamondPrize = 4,
    kCoinPrize = 5,
    kPrestigePrize = 6,
    // The label of sector s has the tag 11 + s: the fortune wheel fills 12, 14 and 16, the fishing
    // wheel 11 to 16.
    kFixedPrizeFirst = 11  // the count labels of the sectors that pay the same at every stake, one a sector
};
enum StakeItemChild { kStakeCaption = 0, kStakeMinimum = 1 };

constexpr int kCmdFortuneSpin = 3017, kCmdFishingSpin = 3018;
constexpr float kWaitSeconds = 15;
constexpr int kButtonPriority = -3, kLayerPriority = -3;
constexpr int kTipSize = 16, kBoxSize = 14;
constexpr const char* kTipColour = "00ff00";
constexpr const char* kPlainColour = "ffffff";
constexpr engine::Color3 kChosenColour{58, 42, 16}, kStakeColour{244, 236, 216};
constexpr engine::Color3 kDimmed{130, 130, 130}, kLit{255, 255, 255};
constexpr float kCountOutline = 1.5f;
constexpr engine::Color4 kCountOutlineColour{16, 12, 8, 230};
constexpr const char* kFortunePurchase = "22";
constexpr const char* kFishingPurchase = "23";
constexpr const char* kFortuneBanner = "HuoDong_MingYunLuoPan.png";
constexpr const char* kFishingBanner = "HuoDong_fishActivty.png";

constexpr int kTextReceived = 100070, kTextDiamonds = 100069, kTextPrestige = 60108, kTextSpunOut = 60107,
              kTextBoxTitle = 100461;
constexpr int kTextFirstFree = 100555, kTextCosts = 100556, kTextSpinAsk = 100557;
// Stakes 1 to 4 read 3602 to 3605 for the caption and 3606 to 3609 for the minimum. The ranges
// adjoin, so a fifth stake would read a minimum as its caption.
constexpr int kTextStakeFirst = 3602, kTextMinimumFirst = 3606;

std::string text(int id) { return StringMgr::getInstance().getString(id); }
std::string uiText(int id) { return StringMgr::getInstance().getString2(id); }
std::string bannerFolder() { return CFGReader::instance().get_profile_string("Art", "HuoDong", ""); }

void showBanner(engine::Node* node, const char* picture) {
    auto* banner = dynamic_cast<engine::Sprite*>(node);
    VODRA_ASSERT(banner != nullptr, "a wheel panel's banner is not a sprite");
    if (!banner) return;
    if (engine::Texture* texture = engine::TextureCache::instance().get(bannerFolder() + picture))
        banner->setTexture(texture);
}

// The floating tip of a prize: the kind names it, the count follows.
std::string prizeTip(int kind, int count) {
    const std::string times = FormatStr("*%d", count);
    switch (kind) {
        case wheels::kPrizeCoins:
            return UiTools::getHLStr(text(kTextReceived), kTipSize, kTipColour) +
                   UiTools::getHLStr(times, kTipSize, kTipColour);
        case wheels::kPrizeDiamonds:
            return UiTools::getHLStr(text(kTextDiamonds), kTipSize, kTipColour) +
                   UiTools::getHLStr(times, kTipSize, kTipColour);
        case wheels::kPrizePrestige:
            return UiTools::getHLStr(text(kTextPrestige), kTipSize, kTipColour) +
                   UiTools::getHLStr(times, kTipSize, kTipColour);
        // Any other kind is looked up as an item type. A caller has to hold back kPrizeNone, which
        // would be looked up here as 4294967295.
        default: {
            const itemTypeData item = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(kind));
            return UiTools::getHLStr(text(kTextReceived), kTipSize, kTipColour) +
                   UiTools::getHLStr(FormatStr(" %s%c%d", HtmlLabel::convertLessSign(item.name), 'x', count), kTipSize,
                                     kTipColour);
        }
    }
}

// Reports only a fall of the balance: 500 to 480 reports 20, while a free spin or a win that
// covers the price reports nothing. Callers pass the role's old balance, so they have to call this
// before storing the new one.
void reportSpend(int oldDiamonds, int newDiamonds, const char* code) {
    if (newDiamonds < oldDiamonds)
        clientUpdata::getInstance()->setPurchase(__getPuJosnStr(1, code, 1, oldDiamonds - newDiamonds));
}

}  // namespace

// ---- facades

engine::Ref<engine::Node> luopanUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "luopanUi", {{"luopanUi", zunoLoader<luopanUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

engine::Ref<engine::Node> fishingActivityUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("fishingActivityUi",
                                                {{"fishingActivityUi", zunoLoader<fishingActivityUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()}},
                                                sheets());
}

// ---- the fortune wheel

void luopanUiLayer::loadCommon(const char* banner) {
    current_ = 0;
    target_ = kNoTarget;
    // runIndex sets the real number before the first step counts it down.
    stepsLeft_ = 36;
    showBanner(child(kBanner), banner);
    // Run this once for each load: on a shrunk wheel it moves the counts outward from where they
    // stand, and a second run would push them further.
    keepCountsReadable();
    setRefIndex(current_);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
}

// A shorter design scales the wheel down with its art; the counts on its sectors keep the size they have at full
// height, and the room in points between them and the icon of their sector, outlined over the sectors and the icons.
void luopanUiLayer::keepCountsReadable() {
    engine::Node* ring = ui::findByTag(this, kRing);
    engine::Node* wheel = ring ? ring->parent() : nullptr;
    if (!wheel) return;
    float scale = 1;
    // Multiplies the vertical scales from the wheel up to this layer, the layer itself left out. A
    // product of 0.8 makes the counts 1 / 0.8 = 1.25 times as large, which cancels it.
    for (const engine::Node* up = wheel; up && up != this; up = up->parent()) scale *= up->scaleY();
    const bool shrunk = scale > 0 && scale < 1;
    for (const auto& node : wheel->children()) {
        auto* count = dynamic_cast<HtmlLabel*>(node.get());
        if (!count) continue;
        // The outline is wanted at any scale, so it is set before the test for a shrunk wheel.
        count->setOutline(kCountOutline, kCountOutlineColour);
        if (!shrunk) continue;
        count->setScale(1 / scale);
        // The icon of the sector is the picture nearest to the count.
        const engine::Vec2 at = count->position();
        // Buttons are left out of the search, so that one lying close to a count is not taken for
        // its icon.
        const engine::Node* icon = nullptr;
        for (const auto& other : wheel->children())
            if (dynamic_cast<engine::Sprite*>(other.get()) && !dynamic_cast<SpriteButton*>(other.get()) &&
                (!icon || other->position().distance(at) < icon->position().distance(at)))
                icon = other.get();
        if (!icon) continue;
        // The icon gives up its size and the count does not: the room between them keeps its points.
        const engine::Vec2 away = at - icon->position();
        const float distance = away.length();
        const engine::Size size = icon->contentSize();
        const float half = std::max(size.width, size.height) * icon->scaleY() / 2;
        // A count whose centre lies within the icon's half extent has no room to keep and stays
        // put. The test also keeps a distance of 0 away from the division below.
        if (distance <= half) continue;
        // With a scale of 0.8, a half extent of 30 and a distance of 50, the gap of 20 becomes 25
        // and the count moves out to 55. Drawn at 0.8, those 25 are 20 points again.
        const float kept = half + (distance - half) / scale;
        count->setPosition(icon->position() + away * (kept / distance));
    }
}

void luopanUiLayer::onLoaded() {
    loadCommon(kFortuneBanner);
    if (auto* menu = child<engine::Menu>(kStakeMenu)) {
        for (int stake = 1; stake <= wheels::kStakes; ++stake) {
            engine::Node* item = menu->getChildByTag(stake);
            if (!item) continue;
            UiTools::setLableStr(item->getChildByTag(kStakeCaption), uiText(kTextStakeFirst + stake - 1));
            UiTools::setLableStr(item->getChildByTag(kStakeMinimum), uiText(kTextMinimumFirst + stake - 1));
        }
    }
    // These sectors pay one item whatever the stake and level, so any valid pair would give the
    // same count.
    for (int sector : {1, 3, 5}) setLabel(kFixedPrizeFirst + sector, wheels::fortunePrize(sector, 1, 1).count);
    // Also fills the three labels that depend on the stake, which have no value before this.
    setBeiLu(1);
    onTap(kStartButton, &luopanUiLayer::onBeginBtn);
    onSelector("onControlBtn", &luopanUiLayer::onControlBtn);
    listen(kCmdFortuneSpin, &luopanUiLayer::onLunpan);
}

void luopanUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, false, {[](engine::Touch&) { return false; }, nullptr, nullptr, nullptr});
}

void luopanUiLayer::onExit() {
    // A step still waiting would otherwise call back into a layer that has left the scene.
    cancelSteps();
    clearTouchHandler();
    Screen::onExit();
}

void luopanUiLayer::cancelSteps() { MyHandler::getInstance()->disconnect(this, &luopanUiLayer::onRefIndex); }

void luopanUiLayer::onControlBtn(engine::Node* sender) {
    if (sender) setBeiLu(sender->tag());
}

void luopanUiLayer::setBeiLu(int stake) {
    auto* menu = dynamic_cast<engine::Menu*>(ui::findByTag(this, kStakeMenu));
    // An unknown stake enables every entry again but keeps the last valid stake_ and its labels.
    const bool valid = wheels::validStake(stake);
    for (int k = 1; k <= wheels::kStakes && menu; ++k) {
        auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(k));
        if (!item) continue;
        const bool chosen = valid && k == stake;
        // The chosen entry is the disabled one, so tapping it again does nothing.
        item->setEnabled(!chosen);
        for (int tag : {kStakeCaption, kStakeMinimum})
            if (engine::Node* caption = item->getChildByTag(tag))
                caption->setColor(chosen ? kChosenColour : kStakeColour);
    }
    if (!valid) return;
    stake_ = stake;
    // At level 20 and stake 2 the labels read 150 diamonds, 200000 coins and 100 prestige.
    const int level = roleMger::getInstance()->getAtrr(kAttrLevel);
    setLabel(kDiamondPrize, wheels::fortunePrize(0, stake, level).count);
    setLabel(kCoinPrize, wheels::fortunePrize(2, stake, level).count);
    setLabel(kPrestigePrize, wheels::fortunePrize(4, stake, level).count);
}

void luopanUiLayer::setLabel(int tag, int value) {
    UiTools::setLableStr(ui::findByTag(this, tag), FormatStr("%u", static_cast<unsigned>(value)));
}

void luopanUiLayer::setBtnEnabled(bool enabled) {
    if (auto* button = dynamic_cast<SpriteButton*>(ui::findByTag(this, kStartButton))) {
        button->setEnabled(enabled);
        button->setColor(enabled ? kLit : kDimmed);
    }
}

// Lights one sector and darkens the rest; a number outside 0 to 5 leaves all six dark.
void luopanUiLayer::setRefIndex(int sector) {
    engine::Node* ring = ui::findByTag(this, kRing);
    if (!ring) return;
    for (int i = 0; i < wheels::kSectors; ++i)
        if (engine::Node* light = ring->getChildByTag(i)) light->setVisible(i == sector);
}

void luopanUiLayer::onBeginBtn(SpriteButton*) {
    // The limit is tested on the counts held by the client, which onLunpan asks the server for
    // again after each reply.
    if (CountMgr::getInstance()->getSpeCount(kCountWheelSpins) >= wheels::kSpinsPerDay) {
        TipUi::getInstance()->pushStr(text(kTextSpunOut));
        return;
    }
    if (roleMger::getInstance()->getAtrr(kAttrDiamonds) >= wheels::stakeMinimum(stake_)) {
        // Stays off until onLunpan meets a failure or onRefIndex makes its last step.
        setBtnEnabled(false);
        // The player may choose another stake while the wheel turns; the prize has to be worked
        // out from the one that was sent.
        sentStake_ = stake_;
        CNetWriter::resetDataNoRefCount();
        // Stakes are counted from 0 in the request, so stake 3 goes out as 2.
        CNetWriter::writeInt32("Type", stake_ - 1);
        HttpUrl::getInstance()->sendMesg(kCmdFortuneSpin, kWaitSeconds);
    } else {
        BackpackMager::getInstance()->isRequire(kBagEquip, 2, 999999999);  // for its shortage toast
    }
}

void luopanUiLayer::runIndex(int sector) {
    // Drops a step left from an earlier run, so that two chains of steps never move the same
    // highlight.
    cancelSteps();
    target_ = sector;
    // From sector 4 to sector 1 this gives 1 - 4 + 60 = 57 steps: nine full turns and three more,
    // over 5 and 0 to 1. It ends on the target because 60 is a multiple of the six sectors.
    stepsLeft_ = totalSteps_ = wheels::spinSteps(current_, sector);
    setRefIndex(current_);
    MyHandler::getInstance()->connect(this, &luopanUiLayer::onRefIndex, current_, wheels::kFirstStepDelay);
}

void luopanUiLayer::onRefIndex(int) {
    // The position is kept in current_, so the argument is ignored. After sector 5 comes 0.
    current_ = current_ + 1 < wheels::kSectors ? current_ + 1 : 0;
    setRefIndex(current_);
    --stepsLeft_;
    if (stepsLeft_ > 0) {
        // Each step asks for the next one. In a run of 57 the wait is 0.28 s after the first step,
        // falls to 0.12 s after the ninth, stays at 0.1 s and climbs back to 0.28 s before the
        // last.
        MyHandler::getInstance()->connect(this, &luopanUiLayer::onRefIndex, current_,
                                          wheels::stepDelay(totalSteps_ - stepsLeft_, stepsLeft_));
        return;
    }
    cancelSteps();
    // The button comes back before the prize is looked up, so a target without a prize still
    // leaves the wheel usable.
    setBtnEnabled(true);
    int kind = wheels::kPrizeNone, count = 0;
    getLunpanEnd(kind, count);
    if (kind == wheels::kPrizeNone) return;
    DisplayTipsUi::getInstance()->push(prizeTip(kind, count));
}

void luopanUiLayer::getLunpanEnd(int& kind, int& count) {
    // This serves the tip alone; the balances were set from the reply. The level is the one at the
    // end of the spin.
    const wheels::Prize prize = wheels::fortunePrize(target_, sentStake_, roleMger::getInstance()->getAtrr(kAttrLevel));
    kind = prize.kind;
    // Without a prize the caller's count is left untouched.
    if (prize.kind != wheels::kPrizeNone) count = prize.count;
}

int luopanUiLayer::onLunpan(CMemoryStream* stream) {
    if (CNetReader* reply = acceptReply(stream)) {
        // The values are read in the order in which the reply holds them, so these four lines
        // cannot change places.
        const int index = reply->getInt();
        const int diamonds = reply->getInt();
        const int coins = reply->getInt();
        const int prestige = reply->getInt();
        roleMger* role = roleMger::getInstance();
        // Has to stand before the first setAtrr, which overwrites the old balance.
        reportSpend(role->getAtrr(kAttrDiamonds), diamonds, kFortunePurchase);
        role->setAtrr(kAttrDiamonds, diamonds);
        role->setAtrr(kAttrCoins, coins);
        role->setAtrr(kAttrPrestige, prestige);
        if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
        RoleEquipUi::updataData();
        // The reply's index is not the sector: index 0 stops on sector 4, the prestige prize, and
        // index 1 on sector 0, the diamonds.
        runIndex(wheels::fortuneSector(index));
    } else {
        setBtnEnabled(true);  // a refused or failed spin leaves the wheel usable
    }
    // Asked for after a failed spin too, so that the daily limit in onBeginBtn works on fresh
    // counts.
    CountMgr::getInstance()->sendCountRequest();
    return 0;
}

// ---- the fishing wheel

void fishingActivityUiLayer::onLoaded() {
    loadCommon(kFishingBanner);
    // This wheel has no stakes, and its prize depends on the target alone.
    stake_ = sentStake_ = 0;
    for (int sector = 0; sector < wheels::kSectors; ++sector)
        setLabel(kFixedPrizeFirst + sector, wheels::fishingPrize(sector).count);
    // These name the base wheel's methods, so the fishing versions are reached only as long as the
    // methods are virtual there.
    onTap(kStartButton, &luopanUiLayer::onBeginBtn);
    listen(kCmdFishingSpin, &luopanUiLayer::onLunpan);
}

// Unlike the wheel that it extends, the fishing wheel lays no touch handler of its own under its buttons, so its
// entry and exit skip the wheel's and go to the screen's.
void fishingActivityUiLayer::onEnter() {
    Screen::onEnter();  // NOLINT(bugprone-parent-virtual-call): the wheel's handler is skipped on purpose
}

void fishingActivityUiLayer::onExit() {
    cancelSteps();
    Screen::onExit();  // NOLINT(bugprone-parent-virtual-call): as on entry
}

void fishingActivityUiLayer::onBeginBtn(SpriteButton*) {
    engine::Node* scene = UiMger::getInstance().getCurScene();
    auto box = MsgBoxUi::create(text(kTextBoxTitle), "", false);
    // Left before the button is switched off, since without a box on the scene no answer could
    // switch it on again.
    if (!scene || !box) return;
    setBtnEnabled(false);
    // This only picks the wording of the question; the request carries neither a price nor a free
    // flag.
    const bool firstToday = CountMgr::getInstance()->getSpeCount(kCountFishingSpins) == 0;
    // Both answers have to be connected: one sends the spin, the other gives back the button
    // disabled above.
    box->okSignal.connect(this, &fishingActivityUiLayer::onBegin);
    box->cancelSignal.connect(this, &fishingActivityUiLayer::onEnd);
    box->setMsg(
        UiTools::getHLStr(text(firstToday ? kTextFirstFree : kTextCosts) + text(kTextSpinAsk), kBoxSize, kPlainColour));
    scene->addChild(box, box->zOrder());
}

void fishingActivityUiLayer::onBegin() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(kCmdFishingSpin, kWaitSeconds);
}

void fishingActivityUiLayer::onEnd() { setBtnEnabled(true); }

void fishingActivityUiLayer::getLunpanEnd(int& kind, int& count) {
    const wheels::Prize prize = wheels::fishingPrize(target_);
    kind = prize.kind;
    if (prize.kind != wheels::kPrizeNone) count = prize.count;
}

int fishingActivityUiLayer::onLunpan(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    // An unreadable reply ends without a message, but the button still has to come back.
    if (!reply->pushNetStreamEx(stream)) {
        setBtnEnabled(true);
        return 0;
    }
    if (reply->getResult() != 0) {
        // The server's message is shown as markup, so it is converted first.
        DisplayTipsUi::getInstance()->push(
            UiTools::getHLStr(HtmlLabel::convertLessSign(reply->getErrMsg()), kTipSize, kPlainColour));
        setBtnEnabled(true);  // a refused spin leaves the wheel usable
        return 0;
    }
    // Here the reply's number is the sector itself, with no table between. The index comes before
    // the balance in the reply and has to be read first.
    runIndex(reply->getInt());
    const int diamonds = reply->getInt();
    roleMger* role = roleMger::getInstance();
    // A paid spin that takes 500 to 480 reports 20; the free first one leaves the balance alone
    // and reports nothing.
    reportSpend(role->getAtrr(kAttrDiamonds), diamonds, kFishingPurchase);
    role->setAtrr(kAttrDiamonds, diamonds);
    CountMgr::getInstance()->sendCountRequest();
    mainUi::setGoldNum(static_cast<unsigned>(diamonds));
    return 0;
}
