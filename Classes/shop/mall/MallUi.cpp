/*
 * Shows the mall's offers as a grid of cells and turns taps into requests to the bag manager. The
 * layer takes its list from the manager's signal, or from the list already held at loading, and
 * builds new cells from it, each with its own copy of an offer. A cell's button, the item tip and
 * the buy-all box end in the same onBuy, which sends the offer's index and remembers it. The
 * static functions at the end forward to the layer while it is shown.
 */
#include "shop/mall/MallUi.h"

#include "foundation/AudioPlayer.h"
#include "foundation/ServerTime.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "shop/ShopRules.h"
#include "shop/events/HuoDongMgr.h"
#include "social/honour/HonorStoresItem.h"
#include "ui/ItemTipUi.h"
#include "ui/MsgBoxUi.h"
#include "ui/NewPlayerGuide.h"
#include "ui/Screen.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/ScrollView.h"

#include <cmath>

namespace {

enum Child { kGrid = 1, kGridArea = 2, kCardButton = 3, kCoinButton = 4, kBuyAllButton = 5, kRefreshButton = 6 };
enum BannerChild { kBannerBack = 0, kBannerText = 1 };
constexpr int kBanner = 7;

constexpr int kTextBuyAllTitle = 100274, kTextBuyAllAsk = 100275;
constexpr int kTextRefreshAsk = 100276, kTextRefreshAskEnd = 100277, kTextRefreshTitle = 100278;
constexpr int kTextRefreshOk = 100279;
constexpr int kTextTipTitle = 100280, kTextTipBuy = 100281, kTextTipClose = 100463;
constexpr int kTextWarrior = 100282, kTextMage = 100283, kTextArcher = 100284;
constexpr int kTextGradeBefore = 100285, kTextGradeAfter = 100286;
constexpr int kTextDiamondPrice = 100287, kTextCoinPrice = 100288;
constexpr int kTextRestock = 100568;

constexpr float kCellWidth = 141, kCellHeight = 176;
constexpr int kColumns = 3;
constexpr int kFirstVipIndex = 6;  // offers from this place on are for VIP players
constexpr float kTapSlop = 10;
constexpr int kLayerPriority = 0, kGridPriority = -1, kButtonPriority = -1;
constexpr engine::Vec2 kCountdownAt{8, 636};
constexpr int kSmall = 14, kLarge = 16;
constexpr const char* kCountdownColour = "d4d4ae";
constexpr const char* kProfessionColour = "ff00ff";
constexpr const char* kDescColour = "b7a97b";
constexpr const char* kDesc2Colour = "7070c5";
constexpr engine::Color3 kWhite{255, 255, 255};
constexpr float kBannerStart = -400, kBannerIn = 0.1f, kBannerStay = 3, kBannerFade = 2;
constexpr const char* kFreeOrderSound = "UISound/miandan";
constexpr int kLowGrade = 2, kTopGrade = 5;

// Kept outside the layer so that remembered() can answer without a window.
int remembered_ = 0;

std::string text(int id) { return StringMgr::getInstance().getString(id); }

class MallUiLayer;
// Declared ahead because a cell's tap has to reach the layer, while the layer's class already
// works with the cell's.
MallUiLayer* shown();

// One offer of the grid: the shop row with the mall's name, price, badge and count, bought through the bag manager.
class MallItem : public HonorStoresItem {
public:
    static engine::Ref<MallItem> create() { return engine::make<MallItem>(); }
    static engine::Ref<MallItem> createUi();
    using HonorStoresItem::setData;
    using HonorStoresItem::setlabel;

    void onSceneLoaded() override;
    bool onTouch(const engine::Touch& touch) override;
    int getItemTd() override { return offer_.itemTypeId; }
    // The item type only fills the parameter: onBuy ignores it and sends the offer's index.
    void onBuyBtn(SpriteButton*) override { onBuy(static_cast<unsigned>(getItemTd())); }
    void setZheKou(int tenths) override { HonorStoresItem::setZheKou(tenths); }
    // The using lines above keep the base class's setData and setlabel overloads visible, which
    // the declarations here would otherwise hide.
    virtual void setData(const mallInfo& offer);

    void setIcon(const std::string& name);
    void setlabel(int tag, const std::string& text, engine::Color3 colour);
    void onBuy(unsigned);
    const mallInfo& offer() const { return offer_; }

private:
    // A copy, so the cell does not depend on the list it was built from.
    mallInfo offer_;
};

class MallUiLayer : public ui::Screen<MallUiLayer> {
public:
    void setdata(const std::vector<mallInfo>& list);
    void RefTime();
    void runMaiDan();
    const mallInfo* getPuyData(int index) const;
    engine::Rect getCardBtnPos() const;
    void openTip(MallItem& row);

protected:
    void onLoaded() override;
    void onEnter() override;
    void onExit() override;

private:
    void onSmokeCardBtn(SpriteButton*);
    void onGoldBtn(SpriteButton*);
    void onBuyArrBtn(SpriteButton*);
    void onRefreshBtn(SpriteButton*);
    void onBuyAll();
    void onRefMallArr();
    void onRunMaiDan();
    void onRunMaiDanAudo();
    void onTipBuy(unsigned);
    void closeTip();
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    std::vector<MallItem*> rows() const;

    engine::Vec2 touchStart_;
    engine::ScrollView* grid_ = nullptr;
    engine::RichLabel* countdown_ = nullptr;
    int tipIndex_ = -1;  // the offer whose tip the mall opened; -1 when none
};

MallUiLayer* shown() { return UiMger::getInstance().getUiNode<MallUiLayer>(kTagMallUi); }

// ---- a cell

engine::Ref<MallItem> MallItem::createUi() {
    // Stands where openUi passes sheets(); it ends with this call, so what the loader notes for a
    // cell is not kept with the window.
    std::set<std::string> unrecorded;
    engine::Ref<engine::Node> root = UiMger::getInstance().readUiFromCCBI(
        "HonorStoresItem",
        {{"HonorStoresItem", zunoLoader<MallItem>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        unrecorded);
    // A root of another class casts to null, which setdata checks for. The new Ref is made before
    // root is released, so the cell has a holder throughout.
    return engine::Ref<MallItem>(dynamic_cast<MallItem*>(root.get()));
}

void MallItem::onSceneLoaded() {
    auto* buy = dynamic_cast<SpriteButton*>(getChildByTag(kBuyButton));
    if (!buy) {
        VODRA_ASSERT(false, "a mall cell has no buy button");
        return;
    }
    buy->clicked.connect(this, &MallItem::forwardBuy);
}

void MallItem::setData(const mallInfo& offer) {
    offer_ = offer;
    const itemTypeData type = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(offer.itemTypeId));
    if (type.type == kItemTypeEquipment)
        setlabel(kName, FormatStr("LV.%d %s", type.level, type.name), QUALITY_COLOR_C(offer.quality));
    else
        setlabel(kName, type.name, kWhite);
    auto* price = dynamic_cast<HtmlLabel*>(getChildByTag(kPrice));
    // The diamond price wins when both prices are set. If neither is above zero, the label keeps
    // its present text.
    if (price && offer.diamondPrice > 0)
        price->setString(FormatStr(text(kTextDiamondPrice), shop::discountedPrice(offer.diamondPrice, offer.discount)));
    else if (price && offer.price > 0)
        price->setString(FormatStr(text(kTextCoinPrice), shop::discountedPrice(offer.price, offer.discount)));
    setIcon(type.icon);
    // Whole tenths for the badge: a discount of 85 becomes 8, while the price above is worked out
    // from the full 85.
    setZheKou(offer.discount / 10);
    // Equipment shows no count, but a single piece of anything else does show x1. The empty string
    // clears what the label held before.
    const bool counted = offer.count > 0 && type.type != kItemTypeEquipment;
    setlabel(kCount, counted ? FormatStr("x%d", offer.count) : std::string(), kWhite);
}

void MallItem::setIcon(const std::string& name) {
    auto* icon = dynamic_cast<engine::Sprite*>(getChildByTag(kIcon));
    if (engine::SpriteFrame* frame = UiTools::getIconFrameByName(name); frame && icon) icon->setFrame(frame);
}

void MallItem::setlabel(int tag, const std::string& value, engine::Color3 colour) {
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag))) {
        label->setString(value);
        label->setColor(colour);
    }
}

void MallItem::onBuy(unsigned) {
    // No balance check: the server refuses what cannot be paid.
    BackpackMager::getInstance()->sendBuyMall(offer_.index);
    // Remembered at sending, without waiting for the reply, and replaced by the next purchase.
    MallUi::remember(offer_.index);
}

bool MallItem::onTouch(const engine::Touch& touch) {
    // A tap on the item area opens the tip. The second area opens nothing, but its true still ends
    // the search through the cells in touchEnded.
    if (UiTools::isTouchOnNodeContent(getChildByTag(kItemArea), touch, false)) {
        if (MallUiLayer* layer = shown()) layer->openTip(*this);
        return true;
    }
    return UiTools::isTouchOnNodeContent(getChildByTag(kSecondArea), touch, false);
}

std::string professionText(int profession) {
    // An unknown profession gives an empty string, and tipBody then leaves out the line together
    // with its break.
    switch (profession) {
        case 1:
            return text(kTextWarrior);
        case 2:
            return text(kTextMage);
        case 3:
            return text(kTextArcher);
        default:
            return {};
    }
}

std::string tipBody(const mallInfo& offer) {
    const itemTypeData type = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(offer.itemTypeId));
    const std::string colour = QUALITY_COLOR(offer.quality);
    std::string body = UiTools::getHLStr(FormatStr("LV:%d %s", type.level, type.name), kLarge, colour) + "<br/>";
    if (type.type == kItemTypeEquipment)
        if (const std::string pro = professionText(type.pro); !pro.empty())
            body += UiTools::getHLStr(pro, kSmall, kProfessionColour) + "<br/>";
    // Attributes and descriptions exclude each other: the two description lines appear only when
    // the type has no attribute text.
    if (!type.attr.empty())
        body += UiTools::getHLStr(type.attr, kSmall, colour) + "<br/>";
    else
        body += UiTools::getHLStr(type.desc1, kSmall, kDescColour) + "<br/>" +
                UiTools::getHLStr(type.desc2, kSmall, kDesc2Colour) + "<br/>";
    // The grade shown is one below the quality, so quality 3 reads as 2. Only qualities 2 to 5 get
    // this line, which gives grades 1 to 4.
    if (offer.quality >= kLowGrade && offer.quality <= kTopGrade)
        body += UiTools::getHLStr(FormatStr("%s%d%s", text(kTextGradeBefore), offer.quality - 1, text(kTextGradeAfter)),
                                  kSmall, colour);
    return body;
}

// ---- the window

void MallUiLayer::onLoaded() {
    grid_ = child<engine::ScrollView>(kGrid);
    if (grid_) {
        grid_->setContainer(nullptr);
        grid_->setTouchPriority(kGridPriority);
    }
    onTap(kCardButton, &MallUiLayer::onSmokeCardBtn);
    onTap(kCoinButton, &MallUiLayer::onGoldBtn);
    onTap(kBuyAllButton, &MallUiLayer::onBuyArrBtn);
    onTap(kRefreshButton, &MallUiLayer::onRefreshBtn);
    // This deals with the layout's own buttons. Cells are built later, and setdata gives their
    // buttons a different priority.
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    auto label = engine::RichLabel::create();
    label->setAnchorPoint({0, 0});
    label->setPosition(kCountdownAt);
    countdown_ = label.get();
    addChild(label);
    // Has to follow the assignment of countdown_, since RefTime returns at once without a label.
    RefTime();
    BagNews& news = BackpackMager::getInstance()->news;
    news.mallListed.connect(this, &MallUiLayer::setdata);
    news.mallFreeOrder.connect(this, &MallUiLayer::runMaiDan);
    // Later lists arrive through the signal. One that the manager already holds is drawn now, so
    // the grid need not wait for the next.
    if (!BackpackMager::getInstance()->mallArr.empty()) setdata(BackpackMager::getInstance()->mallArr);
}

void MallUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void MallUiLayer::onExit() {
    clearIconFrames();
    // The tip's signal is connected to this layer, so it is cut before the layer leaves the stage.
    closeTip();
    // Only the card-draw step goes away with the window; a guide of another type stays as it is.
    if (NewPlayerGuide::getInstance()->getType() == kGuideCardDraw) NewPlayerGuide::getInstance()->hide();
    MallUi::remember(-1);
    Screen::onExit();
}

std::vector<MallItem*> MallUiLayer::rows() const {
    std::vector<MallItem*> out;
    if (!grid_) return out;
    // The pointers are borrowed from the container and hold good until setdata clears it. Children
    // of other classes are passed over.
    for (const auto& node : grid_->container()->children())
        if (auto* row = dynamic_cast<MallItem*>(node.get())) out.push_back(row);
    return out;
}

void MallUiLayer::setdata(const std::vector<mallInfo>& list) {
    if (!grid_) return;
    closeTip();  // its offer may be gone
    engine::Node* container = grid_->container();
    container->removeAllChildren();
    const auto n = static_cast<int>(list.size());
    // A partly filled line counts as a whole one: 7 offers give 2 full lines and 1 more, so 3
    // lines and a height of 528.
    const int lines = n / kColumns + (n % kColumns ? 1 : 0);
    const float height = static_cast<float>(lines) * kCellHeight;
    for (int i = 0; i < n; ++i) {
        engine::Ref<MallItem> row = MallItem::createUi();
        if (!row) {
            engine::log::warn("the mall's cell could not be built");
            // The cells built so far stay, and the content keeps the height of the full list.
            break;
        }
        row->setData(list[static_cast<std::size_t>(i)]);
        container->addChild(row);
        // These buttons get 1 against the layer's 0, which is why touchBegan has to turn down a
        // touch that lands on one of them.
        UiTools::setAllChildernPriority<SpriteButton>(row.get(), kLayerPriority + 1);
        const int column = i % kColumns, line = i / kColumns;
        row->setPosition(static_cast<float>(column) * kCellWidth + kCellWidth / 2,
                         height - static_cast<float>(line) * kCellHeight - kCellHeight / 2);
        // Judged by the offer's own index and not by its place in the list received.
        row->showVip(list[static_cast<std::size_t>(i)].index >= kFirstVipIndex);
    }
    // The size comes first because the offset below depends on it; that offset starts the grid at
    // its top line.
    container->setContentSize({grid_->viewSize().width, height});
    grid_->setContentOffset(grid_->minContainerOffset());
}

void MallUiLayer::RefTime() {
    if (!countdown_) return;
    int hours = 0, minutes = 0;
    // Draws a single reading. Nothing here repeats it, so the text moves on only with the next
    // call.
    ServerTime::getInstance().difTime(hours, minutes);
    countdown_->setMarkup(UiTools::getHLStr(text(kTextRestock), kSmall, kCountdownColour) +
                          UiTools::getHLStr(FormatStr("%dh:%dm", hours, minutes), kSmall, kCountdownColour));
}

void MallUiLayer::runMaiDan() {
    engine::Node* banner = child(kBanner);
    if (!banner) return;
    // An earlier run may have left the two parts faded or still fading, and they would then stay
    // unseen in this one.
    for (int tag : {kBannerBack, kBannerText})
        if (engine::Node* part = banner->getChildByTag(tag)) {
            part->stopAllActions();
            part->setOpacity(255);
        }
    // Only x is put back to -400; the move then brings both coordinates to 0.
    banner->setPosition(kBannerStart, banner->position().y);
    banner->stopAllActions();
    // The callbacks belong to the banner's action and reach the layer through this watch, so they
    // do nothing if the layer has gone by then.
    engine::Watch<MallUiLayer> watch(this);
    // The banner slides in for 0.1 seconds, the sound starts, and after 3 more seconds a fade of 2
    // seconds begins, about 5.1 seconds in all.
    banner->runAction(engine::sequence(engine::moveTo(kBannerIn, {0, 0}), engine::call([watch] {
                                           if (MallUiLayer* l = watch.get()) l->onRunMaiDanAudo();
                                       }),
                                       engine::delay(kBannerStay), engine::call([watch] {
                                           if (MallUiLayer* l = watch.get()) l->onRunMaiDan();
                                       })));
}

void MallUiLayer::onRunMaiDanAudo() { AudioPlayer::getSigletonPtr()->playerEffect(kFreeOrderSound, 0, false); }

void MallUiLayer::onRunMaiDan() {
    engine::Node* banner = child(kBanner);
    if (!banner) return;
    // The fade runs on the two parts and not on the banner node, so these are what runMaiDan has
    // to restore.
    for (int tag : {kBannerBack, kBannerText})
        if (engine::Node* part = banner->getChildByTag(tag)) part->runAction(engine::fadeOut(kBannerFade));
}

// The pointer leads into a cell's own copy, so it must not be kept past the next list or the
// closing of the window.
const mallInfo* MallUiLayer::getPuyData(int index) const {
    for (MallItem* row : rows())
        if (row->offer().index == index) return &row->offer();
    return nullptr;
}

engine::Rect MallUiLayer::getCardBtnPos() const {
    engine::Node* button = getChildByTag(kCardButton);
    if (!button) return {};
    return {button->convertToWorldSpace({0, 0}), button->contentSize()};
}

void MallUiLayer::openTip(MallItem& row) {
    UiMger& screens = UiMger::getInstance();
    // The tip has to be open before its node can be fetched; without a node, tipIndex_ is left
    // alone and nothing is connected.
    screens.openui(kTagItemTipUi);
    auto* tip = screens.getUiNode<ItemTipUiLayer>(kTagItemTipUi);
    if (!tip) return;
    const mallInfo& offer = row.offer();
    ItemTipUi::setTile(text(kTextTipTitle));
    ItemTipUi::setItem(static_cast<unsigned>(offer.itemTypeId), static_cast<EquipQuality>(offer.quality));
    ItemTipUi::setLBtnText(text(kTextTipClose));
    ItemTipUi::setBtnText(text(kTextTipBuy));
    ItemTipUi::setData(tipBody(offer));
    // The tip buys by the offer's place: the cell itself goes with the next list.
    tipIndex_ = offer.index;
    tip->btnSignal.connect(this, &MallUiLayer::onTipBuy);
}

void MallUiLayer::onTipBuy(unsigned) {
    const int index = tipIndex_;
    // Cleared before buying, so a second signal from the same tip finds no offer. If a new list no
    // longer has the index, nothing is sent.
    tipIndex_ = -1;
    for (MallItem* row : rows())
        if (row->offer().index == index) {
            row->onBuy(0);
            return;
        }
}

void MallUiLayer::closeTip() {
    // A negative index means that the mall has no tip of its own waiting, so a tip window opened
    // from elsewhere is left open.
    if (tipIndex_ < 0) return;
    tipIndex_ = -1;
    if (auto* tip = UiMger::getInstance().getUiNode<ItemTipUiLayer>(kTagItemTipUi)) {
        tip->btnSignal.disconnect(this, &MallUiLayer::onTipBuy);
        UiMger::getInstance().closeui(kTagItemTipUi);
    }
}

void MallUiLayer::onSmokeCardBtn(SpriteButton*) {
    UiMger& screens = UiMger::getInstance();
    screens.openui(kTagSmokeCardUi);
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // During the card-draw step the guide moves on to the closing step. The type is set before the
    // guide window opens, so the new step is already in force there.
    if (guide->getType() == kGuideCardDraw) {
        guide->hide();
        guide->setType(kGuideCardClose);
        screens.openui(kTagCardGuide);
    }
}

void MallUiLayer::onGoldBtn(SpriteButton*) { UiMger::getInstance().openui(kTagBuyGoldUi); }

void MallUiLayer::onBuyArrBtn(SpriteButton*) {
    // Without a scene the box cannot be shown, and nothing is bought. Sending waits for the box's
    // ok signal.
    engine::Node* scene = UiMger::getInstance().getCurScene();
    auto box = MsgBoxUi::create(text(kTextBuyAllTitle), text(kTextBuyAllAsk), false);
    if (!scene || !box) return;
    box->okSignal.connect(this, &MallUiLayer::onBuyAll);
    scene->addChild(box, box->zOrder());
}

void MallUiLayer::onBuyAll() {
    // Sends one request for each cell, so the remembered offer ends up as that of the last row.
    for (MallItem* row : rows()) row->onBuyBtn(nullptr);
}

void MallUiLayer::onRefreshBtn(SpriteButton*) {
    // The cost only goes into the question: it follows from the refreshes already made and the
    // seven-day flag, and onRefMallArr passes no price on.
    const int made = CountMgr::getInstance()->getSpeCount(kCountMallRefreshes);
    const int cost = shop::mallRefreshCost(made, HuoDongMgr::getInstance()->Has7Days() == 1);
    const std::string message = text(kTextRefreshAsk) + FormatStr("%d", cost) + text(kTextRefreshAskEnd);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    auto box = MsgBoxUi::create(text(kTextRefreshTitle), message, false);
    if (!scene || !box) return;
    box->setOkBtnText(text(kTextRefreshOk));
    box->okSignal.connect(this, &MallUiLayer::onRefMallArr);
    scene->addChild(box, box->zOrder());
}

void MallUiLayer::onRefMallArr() { BackpackMager::getInstance()->sendRefeshMall(); }

bool MallUiLayer::touchBegan(engine::Touch& touch) {
    touchStart_ = touch.location;
    if (!UiTools::isTouchOnNodeContent(this, touch, false)) return false;
    // Buttons matter only inside the grid area. Cells scrolled out of it still have positions, and
    // their unseen buttons must not refuse a touch elsewhere in the window.
    if (!UiTools::isTouchOnNodeContent(getChildByTag(kGridArea), touch, false)) return true;
    for (MallItem* row : rows())
        if (row->isBtnTouch(touch)) return false;  // the button takes it
    return true;
}

void MallUiLayer::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    // A finger that moved more than 10 was scrolling, so no tip opens.
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop) return;
    // Cells scrolled out of the view are not there for the finger.
    if (!UiTools::isTouchOnNodeContent(getChildByTag(kGridArea), touch, false)) return;
    for (MallItem* row : rows())
        if (row->onTouch(touch)) return;
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> MallUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "MallUi", {{"MallUi", zunoLoader<MallUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void MallUi::setdata(const std::vector<mallInfo>& list, int) {
    if (MallUiLayer* layer = shown()) layer->setdata(list);
}

void MallUi::RefTime() {
    if (MallUiLayer* layer = shown()) layer->RefTime();
}

void MallUi::runMaiDan() {
    if (MallUiLayer* layer = shown()) layer->runMaiDan();
}

const mallInfo* MallUi::getPuyData() {
    MallUiLayer* layer = shown();
    return layer ? layer->getPuyData(remembered_) : nullptr;
}

engine::Rect MallUi::getCardBtnPos() {
    MallUiLayer* layer = shown();
    return layer ? layer->getCardBtnPos() : engine::Rect{};
}

int MallUi::remembered() { return remembered_; }
void MallUi::remember(int index) { remembered_ = index; }
