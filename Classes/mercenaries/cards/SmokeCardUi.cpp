/*
 * Runs the card draw screen: it shows prices and luck, checks a tapped draw against what the
 * player holds, and hands the chosen option to CardMgr. The static facade looks up the open layer
 * for each call and forwards to it, so it keeps no pointer of its own. Loading fills the labels
 * once, and after that two signals keep them current: a change of counts refreshes the premium ten
 * price, and a luck reading refreshes the luck line. The button handlers deduct nothing
 * themselves; they end either in a sent option or in no request at all.
 */
#include "mercenaries/cards/SmokeCardUi.h"

#include "foundation/AudioPlayer.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/RoleMger.h"
#include "mercenaries/CardMgr.h"
#include "mercenaries/CardWire.h"
#include "shell/SystemUi.h"
#include "ui/ClippingNode.h"
#include "ui/NewPlayerGuide.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"

namespace {

// These are tags looked up in the loaded window, so they must match the tags set in its layout.
// The two enums below restart at 0 because their tags are searched inside the stage and the
// undiscounted node, not in the whole window.
enum Child {
    kCardStage = 0,
    kLuckPlace = 1,
    kCloseButton = 2,
    kSingleButton = 3,
    kTenButton = 4,
    kPremiumSingleButton = 5,
    kPremiumTenButton = 6,
    kSinglePrice = 7,
    kTenPrice = 8,
    kPremiumSinglePrice = 9,
    kPremiumTenPrice = 10,
    kUndiscounted = 11,
    kRulesLine1 = 12,
    kRulesLine2 = 13,
};
enum StageChild { kHoppingCard = 0 };
enum UndiscountedChild { kUndiscountedLabel = 0 };

constexpr int kLayerPriority = -2;
constexpr int kButtonPriority = -3;
constexpr const char* kDrawMusic = "UISound/chou";
constexpr const char* kWorldMusic = "UISound/verse";
constexpr const char* kCardBack = "Card_back";
constexpr const char* kCardFolder = "Card";

// Eight hops in 4.8 seconds make 0.6 seconds for each hop.
constexpr float kHopSeconds = 4.8f, kHopHeight = 20, kHopEndX = -80;
constexpr int kHops = 8;

constexpr int kTextCoinPrice = 100422;  // holds "%u"
constexpr int kTextPremiumSinglePrice = 100423;
constexpr int kTextPremiumTenPrice = 100424;
constexpr int kTextUndiscounted = 100559;
constexpr int kTextRules1 = 100569, kTextRules2 = 100570;
constexpr int kTextLuck = 1213;  // uitext
constexpr int kTextLuckHint = 100420;
constexpr int kTextDrawLimit = 60104;
constexpr int kTextTenDrawVip = 60105;
constexpr int kLuckSize = 14;
constexpr unsigned kThousandsFrom = 9999;
constexpr int kDiscountFrom = 10;  // the day's draw number from which the premium ten is discounted

constexpr unsigned kCoinsType = 1, kDiamondsType = 2;

std::string text(int id) { return StringMgr::getInstance().getString(id); }

// Null while the screen is closed, so each facade method tests the result before using it.
SmokeCardUiLayer* openLayer() { return UiMger::getInstance().getUiNode<SmokeCardUiLayer>(kTagSmokeCardUi); }

int drawsToday() { return CountMgr::getInstance()->getSpeCount(kCountCardDraws); }
int level() { return roleMger::getInstance()->getAtrr(kAttrLevel); }
int vip() { return roleMger::getInstance()->getAtrr(kAttrVip); }

// A coin price of five digits or more is shown in thousands.
std::string coinPrice(unsigned coins) {
    std::string format = text(kTextCoinPrice);
    // 9999 is still printed in full, while 12500 is divided to 12 and "%u" becomes "%uk", giving
    // "12k". The division drops the remainder, so 12999 also reads "12k".
    if (coins > kThousandsFrom) {
        coins /= 1000;
        if (const auto at = format.find("%u"); at != std::string::npos) format.insert(at + 2, "k");
    }
    return FormatStr(format, coins);
}

// On false the player has already been given the tip about the limit, so callers simply return.
bool mayDrawToday() {
    if (drawsToday() < cards::kDrawsPerDay) return true;
    TipUi::getInstance()->pushStr(text(kTextDrawLimit));
    return false;
}

bool holds(unsigned type, int amount) { return BackpackMager::getInstance()->isRequire(kBagEquip, type, amount); }

}  // namespace

// Worked out anew at each call from the day's draws and the VIP level. The label and the check on
// the ten draw button both use it, so they follow the same rule.
int __getgodZuan() { return cards::premiumTenPrice(drawsToday(), vip()); }

// ---- facade

engine::Ref<engine::Node> SmokeCardUi::openUi() {
    // The keys are the class names the layout uses for its nodes; each must stay in step with the
    // layout for the right loader to be found.
    return UiMger::getInstance().readUiFromCCBI("SmokeCardUi",
                                                {{"SmokeCardUi", zunoLoader<SmokeCardUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()},
                                                 {"ClippingNode", ClippingNode::loader()}},
                                                sheets());
}

void SmokeCardUi::setXingYunZhi(unsigned luck, unsigned cap) {
    if (SmokeCardUiLayer* layer = openLayer()) layer->setXingYunZhi(luck, cap);
}
void SmokeCardUi::setComGond(unsigned coins) {
    if (SmokeCardUiLayer* layer = openLayer()) layer->setComGond(coins);
}
void SmokeCardUi::setCom10Gond(unsigned coins) {
    if (SmokeCardUiLayer* layer = openLayer()) layer->setCom10Gond(coins);
}
void SmokeCardUi::setGodGond(unsigned diamonds) {
    if (SmokeCardUiLayer* layer = openLayer()) layer->setGodGond(diamonds);
}
void SmokeCardUi::setGod10Gond(unsigned diamonds) {
    if (SmokeCardUiLayer* layer = openLayer()) layer->setGod10Gond(diamonds);
}
void SmokeCardUi::updataZuanShi() {
    if (SmokeCardUiLayer* layer = openLayer()) layer->updataZuanShi();
}
engine::Rect SmokeCardUi::getCloseBtnPos() {
    SmokeCardUiLayer* layer = openLayer();
    return layer ? layer->getCloseBtnPos() : engine::Rect{};
}

// ---- the layer

void SmokeCardUiLayer::onLoaded() {
    onTap(kCloseButton, &SmokeCardUiLayer::onCloseBtn);
    onTap(kSingleButton, &SmokeCardUiLayer::onComSmokeBtn);
    onTap(kTenButton, &SmokeCardUiLayer::onComSmoke10Btn);
    onTap(kPremiumSingleButton, &SmokeCardUiLayer::onGodSmokeBtn);
    onTap(kPremiumTenButton, &SmokeCardUiLayer::onGodSmoke10Btn);

    if (engine::Node* place = child(kLuckPlace)) {
        auto label = UiTools::createHTMLLabel(place);
        label->setAlignment(1);
        // Only a raw pointer is kept, so the label lives as long as its parent holds it. It has to
        // be set before the first setXingYunZhi below, which does nothing while it is null.
        luckLabel_ = label.get();
        place->parent()->addChild(label, place->zOrder());  // beside its place, in the window
    }

    engine::Node* stage = child(kCardStage);
    if (auto* card = stage ? dynamic_cast<engine::Sprite*>(stage->getChildByTag(kHoppingCard)) : nullptr) {
        // If the frame can't be found, the card keeps the picture it has from the layout.
        if (engine::SpriteFrame* back = UiTools::GetFrameByName(kCardBack, kCardFolder)) card->setFrame(back);
        // The start must be stored before the first hop, because onActoinFunc puts the card back
        // at this position on every round.
        cardStart_ = card->position();
        onActoinFunc();
    }

    // A negative level counts as 0; cast directly to unsigned, -1 would become a huge number.
    const auto l = static_cast<unsigned>(std::max(0, level()));
    setComGond(static_cast<unsigned>(cards::singleDrawCoins(static_cast<int>(l))));
    setCom10Gond(static_cast<unsigned>(cards::tenDrawCoins(static_cast<int>(l))));
    setGodGond(cards::kPremiumSinglePrice);
    // A first value for a day without draws; updataZuanShi below replaces it with the price for
    // today's count and VIP level.
    setGod10Gond(static_cast<unsigned>(cards::premiumTenBase(0)));
    CardMgr* cardsMgr = CardMgr::getInstance();
    setXingYunZhi(static_cast<unsigned>(cardsMgr->luck), static_cast<unsigned>(cardsMgr->luckCap));
    // The buttons get -3, one below the -2 at which onEnter blocks touches, so the two constants
    // have to be changed together.
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);

    updataZuanShi();
    setLableStr(kRulesLine1, text(kTextRules1));
    setLableStr(kRulesLine2, text(kTextRules2));
    CountMgr::getInstance()->countsChanged.connect(this, &SmokeCardUiLayer::updataZuanShi);
    cardsMgr->news.luckRead.connect(this, &SmokeCardUiLayer::onLuck);
}

// The signal delivers signed numbers and the setter takes unsigned ones, so this slot only
// converts between them.
void SmokeCardUiLayer::onLuck(int luck, int cap) {
    setXingYunZhi(static_cast<unsigned>(luck), static_cast<unsigned>(cap));
}

void SmokeCardUiLayer::onEnter() {
    Screen::onEnter();
    blockTouchesBelow(kLayerPriority);
    AudioPlayer::getSigletonPtr()->playerMusic(kDrawMusic, true);
}

void SmokeCardUiLayer::onExit() {
    // The world music is started whatever was playing before the screen opened, since onEnter
    // doesn't remember the earlier track.
    AudioPlayer::getSigletonPtr()->playerMusic(kWorldMusic, true);
    Screen::onExit();
}

// Plays one crossing and then calls itself through the last action of the sequence, which makes
// the hopping endless. Position and actions are reset first, so a further call restarts the
// crossing instead of adding a second one.
void SmokeCardUiLayer::onActoinFunc() {
    engine::Node* stage = part(kCardStage);
    engine::Node* card = stage ? stage->getChildByTag(kHoppingCard) : nullptr;
    if (!card) return;
    card->setPosition(cardStart_);
    card->stopAllActions();
    // The callback holds a watch rather than the bare pointer, so a crossing that ends after the
    // layer is gone does nothing.
    engine::Watch<SmokeCardUiLayer> watch(this);
    card->runAction(engine::sequence(engine::jumpTo(kHopSeconds, {kHopEndX, cardStart_.y}, kHopHeight, kHops),
                                     engine::call([watch] {
                                         if (SmokeCardUiLayer* layer = watch.get()) layer->onActoinFunc();
                                     })));
}

void SmokeCardUiLayer::setLableStr(int tag, const std::string& value) {
    // A missing part and a part that is not an HtmlLabel both give null here, and the text is then
    // dropped silently.
    if (auto* label = dynamic_cast<HtmlLabel*>(part(tag))) label->setString(value);
}

void SmokeCardUiLayer::setComGond(unsigned coins) { setLableStr(kSinglePrice, coinPrice(coins)); }
void SmokeCardUiLayer::setCom10Gond(unsigned coins) { setLableStr(kTenPrice, coinPrice(coins)); }
void SmokeCardUiLayer::setGodGond(unsigned diamonds) {
    setLableStr(kPremiumSinglePrice, FormatStr(text(kTextPremiumSinglePrice), diamonds));
}
void SmokeCardUiLayer::setGod10Gond(unsigned diamonds) {
    setLableStr(kPremiumTenPrice, FormatStr(text(kTextPremiumTenPrice), diamonds));
}

void SmokeCardUiLayer::setGod10AndCoin(unsigned price) {
    engine::Node* node = part(kUndiscounted);
    if (!node) return;
    // The node stays visible until updataZuanShi hides it again.
    node->setVisible(true);
    if (auto* label = dynamic_cast<HtmlLabel*>(node->getChildByTag(kUndiscountedLabel)))
        label->setString(FormatStr(text(kTextUndiscounted), price));
}

void SmokeCardUiLayer::updataZuanShi() {
    const int n = drawsToday();
    setGod10Gond(static_cast<unsigned>(__getgodZuan()));
    // The count covers draws already made, so n + 1 is the next one. With 8 made the next is the
    // 9th and the undiscounted price stays hidden; with 9 made it is the 10th and the price
    // appears.
    if (n + 1 >= kDiscountFrom) {
        setGod10AndCoin(static_cast<unsigned>(cards::premiumTenBase(n)));
    } else if (engine::Node* node = part(kUndiscounted)) {
        node->setVisible(false);
    }
}

void SmokeCardUiLayer::setXingYunZhi(unsigned luck, unsigned cap) {
    // The label exists only if the window had a place for it at loading.
    if (!luckLabel_) return;
    luckLabel_->setMarkup(UiTools::getHLStr(StringMgr::getInstance().getString2(kTextLuck), kLuckSize, "00cbff") +
                          UiTools::getHLStr(FormatStr("%u/%u", luck, cap), kLuckSize, "00cdff") +
                          UiTools::getHLStr(text(kTextLuckHint), kLuckSize, "ff0000"));
}

engine::Rect SmokeCardUiLayer::getCloseBtnPos() const {
    engine::Node* button = part(kCloseButton);
    if (!button) return {};
    // The button's own origin is converted to world space, so the result holds wherever the
    // window's parents are placed.
    return {button->convertToWorldSpace({0, 0}), button->contentSize()};
}

// A part of the window by its tag; null, without a warning, when it is missing.
engine::Node* SmokeCardUiLayer::part(int tag) const { return ui::findByTag(const_cast<SmokeCardUiLayer*>(this), tag); }

// ---- buttons

void SmokeCardUiLayer::onCloseBtn(SpriteButton*) {
    // The guide step is read before closing, and after closeui only this local and singletons are
    // used, so nothing touches the layer once it may be gone.
    const bool guided = NewPlayerGuide::getInstance()->getType() == kGuideCardClose;
    UiMger::getInstance().closeui(kTagSmokeCardUi);
    if (guided) NewPlayerGuide::getInstance()->show(systemUi::getRoleBtnWinPos(), kGuideRoleBtn);
}

void SmokeCardUiLayer::onComSmokeBtn(SpriteButton*) {
    // The limit is tested first, and when it is reached the coin check is skipped. The price is
    // taken from the level at the moment of the tap, not from the label.
    if (!mayDrawToday() || !holds(kCoinsType, cards::singleDrawCoins(level()))) return;
    CardMgr::getInstance()->sendSmokeCards(cards::kOptSingle);
}

void SmokeCardUiLayer::onComSmoke10Btn(SpriteButton*) {
    // The VIP level is tested before limit and coins, so a player below it sees just this tip.
    if (vip() < cards::kTenDrawVip) {
        TipUi::getInstance()->pushStr(text(kTextTenDrawVip));
        return;
    }
    if (!mayDrawToday() || !holds(kCoinsType, cards::tenDrawCoins(level()))) return;
    CardMgr::getInstance()->sendSmokeCards(cards::kOptTen);
}

void SmokeCardUiLayer::onGodSmokeBtn(SpriteButton*) {
    if (!mayDrawToday() || !holds(kDiamondsType, cards::kPremiumSinglePrice)) return;
    CardMgr::getInstance()->sendSmokeCards(cards::kOptPremiumSingle);
}

void SmokeCardUiLayer::onGodSmoke10Btn(SpriteButton*) {
    // The price depends on the day's draw count, so it is asked for again here instead of being
    // remembered from the label.
    if (!holds(kDiamondsType, __getgodZuan())) return;
    CardMgr::getInstance()->sendSmokeCards(cards::kOptPremiumTen);
}
