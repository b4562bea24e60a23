/*
 * Shows the recharge window, hands a tapped pack to the platform's payment call and keeps the
 * platform's price list for the whole run. The price text is stored first and parsed a frame later
 * into one shared list, which the packs read whenever they are redrawn and the static getters read
 * at any time. The window layer holds two views side by side, packs and privileges, and switches
 * between them by moving one to x 0 and the other off stage. Role and activity signals drive the
 * redraws, but only between onEnter and onExit.
 */
#include "shop/pay/RechargeUi.h"

#include "foundation/MyHandler.h"
#include "foundation/Signal.h"
#include "foundation/StringMgr.h"
#include "items/RoleMger.h"
#include "shell/SeverList.h"
#include "shell/jniManager.h"
#include "shop/events/HuoDongMgr.h"
#include "shop/pay/VipPager.h"
#include "ui/HtmlLabel.h"
#include "ui/ItemNode.h"
#include "ui/ProgressBar.h"
#include "ui/Screen.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"

#include <cmath>
#include <memory>

namespace {

enum Child { kBarPicture = 0, kProgressText = 1, kPacks = 2, kPrivileges = 3 };
// These tags start at 6 because the packs themselves take the tags from 0 up in the same node.
enum PacksChild { kMonthCard = 6, kPacksCaption = 7 };
enum MonthCardChild { kMonthCardText = 0 };
enum PackChild { kPackIcon = 0, kPackBadge = 1, kPackRich = 2, kPackDiamonds = 3, kPackBonus = 4, kPackPrice = 5 };
// The largest unsigned value, so it fails the range test in setIndex and can't be taken for a real
// pack.
constexpr unsigned kNoPack = ~0u;
constexpr int kMonthCardPack = 0;
constexpr int kPlatformPlain = 1;  // the one platform without the monthly card, unless the zone list switches it on

constexpr int kTextTopVip = 100392, kTextDiamonds = 100393;
constexpr int kTextMonthCard = 100563, kTextMonthCardBonus = 100564, kTextDoubled = 100565, kTextBonus = 100566,
              kTextProgress = 100567, kTextNoBonus = 100572;
constexpr int kTextPrice = 2019, kTextPacksCaption = 2021, kTextMonthCardDays = 2022;
constexpr const char* kPackIcons[shop::kPacks] = {"RechargeUi_10Zuan",  "RechargeUi_10Zuan",  "RechargeUi_50Zuan",
                                                  "RechargeUi_100Zuan", "RechargeUi_300Zuan", "RechargeUi_500Zuan"};
constexpr const char* kMonthCardIcon = "RechargeUi_yue";
constexpr const char* kMonthCardBadge = "RechargeUi_tuiJu";
constexpr const char* kLimitedBadge = "RechargeUi_xianGou";
// Packs 0 and 1 share one picture; the smaller scale tells pack 0 apart when it is sold as plain
// diamonds.
constexpr float kPlainPackZeroScale = 0.8f;
// The x where the view that is not in use is parked. The touch handler compares against half of it
// to learn which view is on stage.
constexpr float kOffScreen = 960;
// A finger that moved farther than this between press and release is not a tap. A move of 6 by 8
// has length 10 and still counts, since the test is strictly greater.
constexpr float kTapSlop = 10;
constexpr int kLayerPriority = 0, kButtonPriority = -1;
constexpr float kNextFrame = 1e-5f;
constexpr float kBarOutlineWidth = 0.8f;
constexpr engine::Color4 kBarOutline{26, 29, 48, 170};

// The price list for the whole run, read from the platform and parsed on the next frame.
struct PriceState : Trackable {
    // The raw text is a member because parsing happens a frame after it arrives.
    std::string text;
    shop::PriceList list;
    void read(int) {
        // An empty answer leaves the list as it was, so prices read earlier stay in use.
        if (text.empty()) return;
        // The view caps how much text the parser sees; substr shortens the count by itself when
        // the text is smaller than the limit.
        shop::readPriceList(std::string_view(text).substr(0, shop::kPriceListMax), list);
    }
};
// A function-local static lives until the program ends, so the pointer given to the delayed call
// stays valid whether or not a window is open.
PriceState& prices() {
    static PriceState state;
    return state;
}

std::string text(int id) { return StringMgr::getInstance().getString(id); }

// When true, pack 0 is drawn as the monthly card in its icon, bonus, badge and title. The four
// setters must ask this same question, or the pack would show a mix of both forms.
bool monthCardMode() {
    return jniManager::getPlatform() != kPlatformPlain || SeverList::getInstance()->mdSwitch() != 0;
}

// The first-pay bonus is on show.
bool doubled() {
    // Either condition is enough: no first payment recorded, or state 2 while getSanBei is false.
    HuoDongMgr* events = HuoDongMgr::getInstance();
    return events->HasFirstPay() == 0 || (events->getGirlStatex() == 2 && !events->getSanBei());
}

// Returns false and leaves the old picture when the node is not a sprite or the frame is not
// loaded. Callers scale or show the node only after a true result, which also proves the node is
// not null.
bool applyFrame(engine::Node* node, const char* name) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite || !engine::FrameCache::instance().get(name)) return false;
    sprite->setFrameName(name);
    return true;
}

// One pack in the list. It knows only its index; amounts and prices are looked up in the shared
// list at each setIndex.
class RechargeItem : public engine::Sprite, public engine::SceneNodeDelegate {
public:
    static engine::Ref<RechargeItem> create() { return engine::make<RechargeItem>(); }
    void onSceneLoaded() override {
        index_ = kNoPack;
        if (auto label = UiTools::createHTMLLabel(getChildByTag(kPackRich))) addChild(label);
    }
    // Also serves as the redraw: calling it again with the same index rereads the prices and the
    // bonus state. The index is stored before the range test, so getIndex reports whatever was
    // passed last.
    void setIndex(unsigned k) {
        index_ = k;
        if (k >= static_cast<unsigned>(shop::kPacks)) return;
        const int pack = static_cast<int>(k);
        setIcon(pack);
        setMoney(pack);
        setYouHui(pack);
        setTilte(pack);
        setZuaShi(pack);
    }
    unsigned getIndex() const { return index_; }

private:
    void setIcon(int k) {
        engine::Node* icon = getChildByTag(kPackIcon);
        if (k == kMonthCardPack && monthCardMode()) {
            applyFrame(icon, kMonthCardIcon);
        } else if (applyFrame(icon, kPackIcons[k]) && k == kMonthCardPack) {
            icon->setScale(kPlainPackZeroScale);
        }
    }
    void setMoney(int k) {
        const shop::PriceList& list = prices().list;
        const float price = list.prices[static_cast<std::size_t>(k)];
        // The currency name picks the format. Both RMB kinds drop the fraction, so 6.0 is shown as
        // 6, while MY keeps two decimals, as in $4.99. With any other name, such as before a list
        // was read, the label keeps its text.
        if (list.currency == "RMB" || list.currency == "APPStoreRMB")
            setLable(kPackPrice, FormatStr(StringMgr::getInstance().getString2(kTextPrice), static_cast<int>(price)));
        else if (list.currency == "MY")
            setLable(kPackPrice, FormatStr("$%.2f", static_cast<double>(price)));
    }
    void setYouHui(int k) {
        const shop::PriceList& list = prices().list;
        const auto at = static_cast<std::size_t>(k);
        // The order of the cases is the rule: the monthly card's text comes before the doubled
        // offer, and the doubled offer before the pack's own bonus.
        if (k == kMonthCardPack && monthCardMode()) {
            setLable(kPackBonus, text(kTextMonthCardBonus));
        } else if (doubled()) {
            // The text names the full amount received, not the extra: a pack of 100 diamonds puts
            // 200 in place of the star.
            setLable(kPackBonus, UiTools::replaceStr(text(kTextDoubled), "*", 2 * list.diamonds[at]));
        } else if (k != kMonthCardPack && list.bonuses[at] != 0) {
            setLable(kPackBonus, UiTools::replaceStr(text(kTextBonus), "*", list.bonuses[at]));
        } else {
            setLable(kPackBonus, text(kTextNoBonus));
        }
    }
    void setTilte(int k) {
        engine::Node* badge = getChildByTag(kPackBadge);
        if (k == kMonthCardPack && monthCardMode()) {
            if (applyFrame(badge, kMonthCardBadge)) badge->setVisible(true);
        } else if (applyFrame(badge, kLimitedBadge)) {
            // The limited badge follows the same test as the doubled text in setYouHui, so the two
            // appear and vanish together.
            badge->setVisible(doubled());
        }
    }
    void setZuaShi(int k) {
        if (k == kMonthCardPack && monthCardMode())
            setLable(kPackDiamonds, text(kTextMonthCard));
        else
            setLable(kPackDiamonds,
                     FormatStr(text(kTextDiamonds), prices().list.diamonds[static_cast<std::size_t>(k)]));
    }
    void setLable(int tag, const std::string& value) {
        // A missing child or one of another type is skipped, so a pack without some label still
        // draws the rest.
        if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag))) label->setString(value);
    }

    unsigned index_ = kNoPack;
};

// Holds the packs under tags from 0 and the monthly card panel. A pack's tag and its index are the
// same number, which updataData relies on.
class RechargeUiNode : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<RechargeUiNode> create() { return engine::make<RechargeUiNode>(); }
    void onSceneLoaded() override {
        if (auto* caption = dynamic_cast<HtmlLabel*>(getChildByTag(kPacksCaption)))
            caption->setString(StringMgr::getInstance().getString2(kTextPacksCaption));
    }
    void updataData() {
        for (int k = 0; k < shop::kPacks; ++k)
            if (auto* pack = dynamic_cast<RechargeItem*>(getChildByTag(k))) pack->setIndex(static_cast<unsigned>(k));
    }
    // The panel is hidden unless the card is on sale here and at least one day is left; 0 or a
    // negative count hides it.
    void setYueKa(int days) {
        engine::Node* panel = getChildByTag(kMonthCard);
        if (!panel) return;
        if (!monthCardMode() || days < 1) {
            panel->setVisible(false);
            return;
        }
        UiTools::setLableStr(panel->getChildByTag(kMonthCardText),
                             UiTools::replaceStr(StringMgr::getInstance().getString2(kTextMonthCardDays), "*", days));
        panel->setVisible(true);
    }
    void onTouch(const engine::Touch& touch) {
        for (int k = 0; k < shop::kPacks; ++k) {
            // The index sent to the platform is the one updataData gave the pack, so the packs
            // must have been filled before a tap can name the right one.
            auto* pack = dynamic_cast<RechargeItem*>(getChildByTag(k));
            if (pack && UiTools::isTouchOnNodeContent(pack, touch, false)) {
                // The platform asks the player and pays; the money refresh follows a payment.
                jniManager::pay(static_cast<int>(pack->getIndex()), 0);
                // Stops at the first pack hit, so one tap starts at most one payment.
                return;
            }
        }
    }
};

class RechargeUiLayer : public ui::Screen<RechargeUiLayer> {
public:
    void updataData() {
        roleMger* role = roleMger::getInstance();
        // A negative level is treated as 0, which keeps the lookup of the next threshold at level
        // 1 or above.
        const int vip = std::max(0, role->getAtrr(kAttrVip));
        const int total = role->getPayTotal();
        int need = 0;
        if (vip < shop::kTopVip) {
            // Below the top the bar runs toward the next level: at VIP 3 it uses the threshold of
            // level 4, and the text gets that threshold minus the total paid.
            need = shop::vipThreshold(vip + 1);
            UiTools::setLableStr(
                child(kProgressText),
                UiTools::replaceStr(UiTools::replaceStr(text(kTextProgress), "*", need - total), "**", vip + 1));
        } else {
            // There is no next level at the top, so the bar is measured against the top level's
            // own threshold.
            need = shop::vipThreshold(vip);
            UiTools::setLableStr(child(kProgressText), text(kTextTopVip));
        }
        bar_.setProgress(total, need, "", "");
        if (packs_) packs_->updataData();
    }
    void setYueKa(int days) {
        if (packs_) packs_->setYueKa(days);
    }

protected:
    void onLoaded() override {
        // The bar must be built from its picture before its label is asked for below.
        bar_.initWithSprite(child<engine::Sprite>(kBarPicture), true, true);
        // A fine outline: the bar's usual one ran together into a dark band over the light fill.
        if (HtmlLabel* label = bar_.label()) label->setOutline(kBarOutlineWidth, kBarOutline);
        bar_.addToParent(this);
        privileges_ = child<VipUiNode>(kPrivileges);
        packs_ = child<RechargeUiNode>(kPacks);
        // The window opens on the packs, with the privileges view parked to the side whatever
        // position the layout gave them.
        if (privileges_) privileges_->setPosition(kOffScreen, privileges_->position().y);
        if (packs_) {
            packs_->setPosition(0, packs_->position().y);
            packs_->setVisible(true);
        }
        onSelector("onTeQuanBtn", &RechargeUiLayer::onTeQuanBtn);
        onSelector("onChongZhiBtn", &RechargeUiLayer::onChongZhiBtn);
        onSelector("onLBtn", &RechargeUiLayer::onLBtn);
        onSelector("onRBtn", &RechargeUiLayer::onRBtn);
        UiTools::setAllChildernPriority<engine::Menu>(this, kButtonPriority);
        UiTools::setAllChildernPriority<engine::ControlButton>(this, kButtonPriority);
        // The first fill comes last, once the bar and the view pointers are set; updataData would
        // otherwise skip the packs.
        updataData();
        setYueKa(roleMger::getInstance()->getAtrr(kAttrMonthCard));
    }
    // The card's days are a role attribute, so a new summary redraws them too. The activity signal
    // goes straight to updataData, since activities affect only the bonus offer.
    void onSummary() {
        updataData();
        setYueKa(roleMger::getInstance()->getAtrr(kAttrMonthCard));
    }
    void onEnter() override {
        Screen::onEnter();
        // A payment's money refresh: the role summary and the activity list redraw the window while it is on stage.
        roleMger::getInstance()->news.summaryRead.connect(this, &RechargeUiLayer::onSummary);
        HuoDongMgr::getInstance()->news.payStatesRead.connect(this, &RechargeUiLayer::updataData);
        setTouchHandler(kLayerPriority, true,
                        {[this](engine::Touch& t) {
                             // The press point is kept for the distance test on release.
                             touchStart_ = t.location;
                             // Only touches inside the window are claimed.
                             return UiTools::isTouchOnNodeContent(this, t, false);
                         },
                         nullptr,
                         [this](engine::Touch& t) {
                             const float dx = t.location.x - touchStart_.x, dy = t.location.y - touchStart_.y;
                             if (std::sqrt(dx * dx + dy * dy) > kTapSlop || !packs_ || !packs_->isVisible()) return;
                             // Parking a view doesn't hide it, so visibility alone can't tell
                             // which one is in use. Packs at x 0 pass the limit of 480, packs
                             // parked at 960 do not.
                             if (packs_->position().x < kOffScreen / 2) packs_->onTouch(t);
                         },
                         nullptr});
    }
    void onExit() override {
        // A closed window loses its children at once but lives to the end of the frame: no refresh may reach it.
        roleMger::getInstance()->news.summaryRead.disconnect(this, &RechargeUiLayer::onSummary);
        // Each disconnect names the same signal and method as its connect in onEnter; a new
        // connection there needs its partner here.
        HuoDongMgr::getInstance()->news.payStatesRead.disconnect(this, &RechargeUiLayer::updataData);
        Screen::onExit();
    }

private:
    // Changes only x and keeps each view's y from the layout. onChongZhiBtn does the reverse.
    void onTeQuanBtn(engine::Node*) {
        if (privileges_) {
            privileges_->setPosition(0, privileges_->position().y);
            privileges_->setVisible(true);
        }
        if (packs_) packs_->setPosition(kOffScreen, packs_->position().y);
    }
    void onChongZhiBtn(engine::Node*) {
        if (privileges_) privileges_->setPosition(kOffScreen, privileges_->position().y);
        if (packs_) {
            packs_->setPosition(0, packs_->position().y);
            packs_->setVisible(true);
        }
    }
    // The arrows' handlers are registered on this layer, so it passes the press on to the pager,
    // which holds the level.
    void onLBtn(engine::Node*) {
        if (privileges_) privileges_->onLBtn();
    }
    void onRBtn(engine::Node*) {
        if (privileges_) privileges_->onRBtn();
    }

    engine::Vec2 touchStart_;
    ProgressBar bar_;
    // Plain pointers to children, which the node tree owns. Either may be null if the layout lacks
    // the view, so each use tests it first.
    VipUiNode* privileges_ = nullptr;
    RechargeUiNode* packs_ = nullptr;
};

// Null while the window is not open, which makes the static redraw calls do nothing.
RechargeUiLayer* shown() { return UiMger::getInstance().getUiNode<RechargeUiLayer>(kTagRechargeUi); }

}  // namespace

engine::Ref<engine::Node> RechargeUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("RechargeUi",
                                                {{"RechargeUi", zunoLoader<RechargeUiLayer>::loader()},
                                                 {"RechargeUiNode", zunoLoader<RechargeUiNode>::loader()},
                                                 {"VipNode", zunoLoader<VipUiNode>::loader()},
                                                 {"RechargeItem", zunoLoader<RechargeItem>::loader()},
                                                 {"ItemNode", ItemNodeLoader::loader()}},
                                                sheets());
}

void RechargeUi::getDaiPriceData() {
    // The text must be stored before the delayed read is scheduled. Until that read runs, the
    // getters still return the earlier list.
    prices().text = jniManager::getPriceList();
    MyHandler::getInstance()->connect(&prices(), &PriceState::read, 0, kNextFrame);
}

// Parses the stored text at once instead of waiting for the scheduled read; the argument is not
// used.
void RechargeUi::onDaiPriceData(int) { prices().read(0); }
std::string RechargeUi::getDiaPriceType() { return prices().list.currency; }

namespace {
// An index outside the list falls back to pack 0, so -1 gives the first pack's values rather than
// reading outside the arrays.
std::size_t packAt(int k) { return static_cast<std::size_t>(k < 0 || k >= shop::kPacks ? 0 : k); }
}  // namespace

float RechargeUi::getDiaPriceMoney(int k) { return prices().list.prices[packAt(k)]; }
int RechargeUi::getDiaPrice(int k) { return prices().list.diamonds[packAt(k)]; }
int RechargeUi::getDiaPriceYH(int k) { return prices().list.bonuses[packAt(k)]; }
// Refers to the live list: a later read changes what the caller sees, so copy it to keep a fixed
// set of prices.
const shop::PriceList& RechargeUi::priceList() { return prices().list; }

void RechargeUi::updataData() {
    if (RechargeUiLayer* layer = shown()) layer->updataData();
}

void RechargeUi::setYueKa(int days) {
    if (RechargeUiLayer* layer = shown()) layer->setYueKa(days);
}
