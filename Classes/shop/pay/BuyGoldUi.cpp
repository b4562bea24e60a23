/*
 * Sells coins for diamonds, one buy or ten at a time, with a confirmation box before either. Each
 * buy is a request of its own, followed by one for the counters. A reply reaches onBuyGold, which
 * stores the new balances, and refresh then redraws the next price and the buys left. That same
 * refresh sets mayBuy_, which decides whether a confirmed tap sends anything.
 */
#include "shop/pay/BuyGoldUi.h"

#include "foundation/StringMgr.h"
#include "items/CountMgr.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/MainUi.h"
#include "shop/ShopRules.h"
#include "social/guild/GuildMgr.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/Screen.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/ControlButton.h"

#include <algorithm>

namespace {

enum Child {
    kVipLine = 0,
    kCoinPlace = 1,
    kPriceLabel = 2,
    kLeftLine = 3,
    kCaption = 4,
    kBuyButton = 5,
    kBuyTenButton = 6,
    kCoinLabel = 101
};
constexpr int kCmdBuyGold = 1020;
constexpr float kWaitSeconds = 15;
constexpr int kTextCoinsGained = 30015, kTextNoBuysLeft = 30020;
constexpr int kTextCaption = 1025, kTextVipLine = 1026, kTextLeftLine = 1027, kTextBuyOnce = 1028, kTextBuyTen = 1029;
constexpr int kBuysAtOnce = 10;
constexpr int kLayerPriority = -2, kButtonPriority = -3;
constexpr int kSmall = 14, kLarge = 16;
constexpr const char* kPurchaseCode = "11";
// The confirmation box has always carried these words as they stand.
constexpr const char* kBoxTitle = "Buy Gold";
constexpr const char* kBoxMessage = "sure to buy?";

class BuyGoldUiLayer : public ui::Screen<BuyGoldUiLayer> {
public:
    void setVipAndBuyNum(unsigned vip, unsigned perDay) {
        setlabel(kVipLine, FormatStr(uiText(kTextVipLine), vip, perDay));
    }
    void setRemainder(unsigned left) { setlabel(kLeftLine, FormatStr(uiText(kTextLeftLine), left)); }
    void setDiamondNumer(unsigned diamonds) { setlabel(kPriceLabel, diamonds); }
    void setGoldNumer(unsigned coins);
    void setlabel(int tag, const std::string& text);
    void setlabel(int tag, unsigned value) { setlabel(tag, std::to_string(value)); }
    int onBuyGold(CMemoryStream* stream);

protected:
    void onLoaded() override;
    void onEnter() override;

private:
    static std::string uiText(int id) { return StringMgr::getInstance().getString2(id); }
    void refresh();
    void confirm(void (BuyGoldUiLayer::*action)());
    void onBuyBtn(engine::Node*) { confirm(&BuyGoldUiLayer::onBuy); }
    void onBuyArrBtn(engine::Node*) { confirm(&BuyGoldUiLayer::onBuyArr); }
    void onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagBuyGoldUi); }
    void onBuy();
    void onBuyArr();
    void sendOne();

    // False until the first refresh, so nothing can be sent before the limit is known.
    bool mayBuy_ = false;
    // Outlives a single reply: the gain is shown again when a reply brings a lower coin balance.
    int lastGain_ = 0;
    int countAtOpening_ = 0;  // the server's count of today's buys when the window opened
    int bought_ = 0;          // buys that the server has confirmed since
};

void BuyGoldUiLayer::onLoaded() {
    VODRA_ASSERT(dynamic_cast<HtmlLabel*>(ui::findByTag(this, kVipLine)) != nullptr, "the coin window has no VIP line");
    onSelector("onBuyBtn", &BuyGoldUiLayer::onBuyBtn);
    onSelector("onBuyArrBtn", &BuyGoldUiLayer::onBuyArrBtn);
    onSelector("onCloseBtn", &BuyGoldUiLayer::onCloseBtn);
    listen(kCmdBuyGold, &BuyGoldUiLayer::onBuyGold);
    // Read before the first refresh, which adds bought_ to it.
    countAtOpening_ = CountMgr::getInstance()->getSpeCount(kCountCoinPurchases);
    refresh();
    setlabel(kCaption, uiText(kTextCaption));
    if (auto* once = dynamic_cast<engine::ControlButton*>(ui::findByTag(this, kBuyButton)))
        UiTools::setBtnLable(once, uiText(kTextBuyOnce), kSmall);
    if (auto* ten = dynamic_cast<engine::ControlButton*>(ui::findByTag(this, kBuyTenButton)))
        UiTools::setBtnLable(ten, uiText(kTextBuyTen), kSmall);
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kButtonPriority);
}

void BuyGoldUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return UiTools::isTouchOnNodeContent(frameNode(), t, false); }, nullptr,
                     nullptr, nullptr});
}

// The buys made today: the count at opening and the buys confirmed since, or the server's newer count when that is
// higher, so that a buy is counted once whichever reply comes first.
void BuyGoldUiLayer::refresh() {
    roleMger* role = roleMger::getInstance();
    const int vip = role->getAtrr(kAttrVip);
    const int perDay = shop::buysPerDay(vip);
    // Opened at 3 with two buys confirmed, the window counts 5 even while the manager still says
    // 3. Once the manager says 5 as well, the maximum stays 5, where a sum would count the two
    // twice.
    const int made = std::max(countAtOpening_ + bought_, CountMgr::getInstance()->getSpeCount(kCountCoinPurchases));
    setVipAndBuyNum(static_cast<unsigned>(vip), static_cast<unsigned>(perDay));
    int diamonds = 0, coins = 0;
    // The price shown is that of the next buy: after 5 buys it asks for number 6.
    __getBuyGoldPrice(static_cast<unsigned>(made + 1), &diamonds, &coins);
    setGoldNumer(static_cast<unsigned>(coins));
    setDiamondNumer(static_cast<unsigned>(diamonds));
    // Held at zero before the cast, because a negative difference would turn into a huge unsigned
    // number.
    setRemainder(static_cast<unsigned>(std::max(0, perDay - made)));
    mayBuy_ = made < perDay;
}

void BuyGoldUiLayer::setGoldNumer(unsigned coins) {
    // Created on the first call and found again by its tag on later ones, so refreshing does not
    // pile up labels.
    auto* label = dynamic_cast<engine::RichLabel*>(ui::findByTag(this, kCoinLabel));
    if (!label) {
        engine::Node* place = ui::findByTag(this, kCoinPlace);
        auto made = engine::RichLabel::create();
        if (place) {
            // The placeholder only lends its anchor and position. Without one, the label goes onto
            // the frame node at its default place.
            place->setVisible(false);
            made->setAnchorPoint(place->anchorPoint());
            made->setPosition(place->position());
        }
        made->setTag(kCoinLabel);
        label = made.get();
        (place ? place->parent() : frameNode())->addChild(made);
    }
    // The coins are in white, followed directly by the guild skill's text in green.
    label->setMarkup(UiTools::getHLStr(std::to_string(coins), kSmall, "ffffff") +
                     UiTools::getHLStr(GuildMgr::getInstance()->getGoldSkill(kGoldCoinPurchase), kSmall, "00ff00"));
}

void BuyGoldUiLayer::setlabel(int tag, const std::string& text) {
    if (auto* label = dynamic_cast<HtmlLabel*>(ui::findByTag(this, tag))) label->setString(text);
}

// Both buttons share this box through the member pointer. The action runs on ok and checks mayBuy_
// only then, since replies may change it while the box is open.
void BuyGoldUiLayer::confirm(void (BuyGoldUiLayer::*action)()) {
    engine::Node* scene = UiMger::getInstance().getCurScene();
    auto box = MsgBoxUi::create(kBoxTitle, UiTools::getHLStr(kBoxMessage, kLarge, "ffffff"), false);
    if (!scene || !box) return;
    box->okSignal.connect(this, action);
    scene->addChild(box, box->zOrder());
}

void BuyGoldUiLayer::sendOne() {
    // The buy has no fields, so the writer is reset to keep earlier data out of it.
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(kCmdBuyGold, kWaitSeconds);
    // Asked after each buy so that the manager's count can catch up with the window's own.
    CountMgr::getInstance()->sendCountRequest();
}

void BuyGoldUiLayer::onBuy() {
    if (!mayBuy_) {
        TipUi::getInstance()->pushStr(StringMgr::getInstance().getString(kTextNoBuysLeft));
        return;
    }
    sendOne();
}

void BuyGoldUiLayer::onBuyArr() {
    if (!mayBuy_) {
        TipUi::getInstance()->pushStr(StringMgr::getInstance().getString(kTextNoBuysLeft));
        return;
    }
    // The flag only changes with replies, which come on later frames: all ten go out together.
    for (int i = 0; i < kBuysAtOnce && mayBuy_; ++i) sendOne();
}

int BuyGoldUiLayer::onBuyGold(CMemoryStream* stream) {
    // A reply that is not accepted changes no balance and no count, but the labels and the main
    // bar are still redrawn below.
    if (CNetReader* reply = acceptReply(stream)) {
        const int newCoins = reply->getInt();
        const int newDiamonds = reply->getInt();
        roleMger* role = roleMger::getInstance();
        // The old balances must be read before they are overwritten, as both differences need
        // them: coins from 1000 to 1500 report a gain of 500, diamonds from 80 to 60 a spend of
        // 20.
        const int oldCoins = role->getAtrr(kAttrCoins), oldDiamonds = role->getAtrr(kAttrDiamonds);
        clientUpdata::getInstance()->setPurchase(__getPuJosnStr(1, kPurchaseCode, 1, oldDiamonds - newDiamonds));
        role->setAtrr(kAttrCoins, newCoins);
        role->setAtrr(kAttrDiamonds, newDiamonds);
        // Coins may also fall between replies; a negative difference is not taken as a gain, and
        // the previous one stays.
        if (newCoins - oldCoins >= 0) lastGain_ = newCoins - oldCoins;
        DisplayTipsUi::getInstance()->push(UiTools::getHLStr(
            FormatStr("%s%d", StringMgr::getInstance().getString(kTextCoinsGained), lastGain_), kLarge, "00ff00"));
        ++bought_;
    }
    refresh();
    if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
    return 0;
}

}  // namespace

engine::Ref<engine::Node> BuyGoldUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("BuyGoldUi", {{"BuyGoldUi", zunoLoader<BuyGoldUiLayer>::loader()}},
                                                sheets());
}

void __getBuyGoldPrice(unsigned n, int* diamonds, int* coins) {
    // Here n counts from 1, the day's first buy, and the role's level enters the price too. Either
    // pointer may be null when the caller needs just one of the values.
    const shop::CoinBuyPrice price = shop::coinBuyPrice(n, roleMger::getInstance()->getAtrr(kAttrLevel));
    if (diamonds) *diamonds = price.diamonds;
    if (coins) *coins = price.coins;
}
