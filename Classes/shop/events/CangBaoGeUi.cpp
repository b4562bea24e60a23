/*
 * Shows the six goods of an event window and sells them for diamonds. Prices and button looks are
 * worked out from the record that HuoDongMgr holds, and updatadata redraws them all from it. A tap
 * runs through tapGood, the score check and the cost check to a confirmation box, and only the
 * box's OK sends the purchase. Goods are numbered 1 to 6 here, while the record's arrays and the
 * purchase call count from 0. The facade looks the open window up by its tag and forwards calls to
 * it.
 */
#include "shop/events/CangBaoGeUi.h"

#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "shop/events/HuoDongMgr.h"
#include "shop/events/SpecialEventRules.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

#include <array>

namespace {

// Tags 1 to 6 between these two are the goods' buttons. The panel of good k has the tag k +
// kFirstPanel - 1, so good 4 has panel 10.
enum Child { kBanner = 0, kFirstPanel = 7 };
enum PanelChild { kPriceLabel = 0, kCaptionLabel = 1 };

constexpr int kButtonPriority = -3;
constexpr int kCostDiamonds = 2;  // the cost check's type of diamonds
constexpr int kTipSize = 16;
constexpr const char* kTipColour = "ff0000";
constexpr int kBoxSize = 14;
constexpr const char* kBoxColour = "ffffff";

constexpr int kTextTitle = 100461, kTextScoreTooLow = 100526, kTextPrice = 100543;
constexpr int kTextBuyBefore = 100544, kTextBuyAfter = 100545;

// Entry k - 1 is the look of button k, so the order has to agree with the handlers in onLoaded.
constexpr std::array<const char*, events::kPavilionGoods> kGoodFrames = {
    "CangBaoGeUi_btn_yugan", "CangBaoGeUi_btn_qianghua1", "CangBaoGeUi_btn_qianghua2",
    "CangBaoGeUi_btn_gold2", "CangBaoGeUi_btn_fuwen",     "CangBaoGeUi_btn_gold1"};

// The captions of the goods' panels, in the order they are set: panel tag, then the UI texts of children 0 and 1.
struct Caption {
    int panel, first, second;
};
constexpr std::array<Caption, events::kPavilionGoods> kCaptions = {
    {{7, 1040, 1039}, {12, 1042, 1041}, {8, 1034, 1033}, {10, 1036, 1035}, {11, 1032, 1031}, {9, 1038, 1037}}};

// The look of a good spent until the score that opens its next buy.
const char* spentFrame(int next) {
    // A score outside these three has no picture; the null tells setBtnState to log it and keep
    // the present frame.
    switch (next) {
        case 1000:
            return "CangBaoGeUi_btn_10";
        case 2000:
            return "CangBaoGeUi_btn_20";
        case 5000:
            return "CangBaoGeUi_btn_50";
        default:
            return nullptr;
    }
}

void showFrame(SpriteButton* button, const char* name) {
    // An unknown frame name leaves the button as it looks now.
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(name)) button->setFrame(frame);
}

std::string text(int id) { return StringMgr::getInstance().getString(id); }

// Null while the window is not up, which is why the facade's calls test it and then do nothing.
CangBaoGeUiLayer* layer() { return UiMger::getInstance().getUiNode<CangBaoGeUiLayer>(kTagCangBaoGeUi); }

}  // namespace

// ---- facade

CangBaoGeUi::CangBaoGeUi() { HuoDongMgr::getInstance()->news.pavilionRead.connect(this, &CangBaoGeUi::onRead); }

engine::Ref<engine::Node> CangBaoGeUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "CangBaoGeUi",
        {{"CangBaoGeUi", zunoLoader<CangBaoGeUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void CangBaoGeUi::updatadata() {
    if (CangBaoGeUiLayer* l = layer()) l->updatadata();
}

void CangBaoGeUi::setBtnState(int k, bool on, int next) {
    if (CangBaoGeUiLayer* l = layer()) l->setBtnState(k, on, next);
}

// ---- layer

int CangBaoGeUiLayer::price(int k) {
    const _hdcbNode* record = HuoDongMgr::getInstance()->getHDCBNode();
    // A number outside 1 to 6 counts as no discount instead of reading past the array; good 3
    // reads discounts[2].
    const int discount = k >= 1 && k <= events::kPavilionGoods ? record->discounts[static_cast<std::size_t>(k - 1)] : 0;
    return events::pavilionPrice(k, discount);
}

void CangBaoGeUiLayer::onLoaded() {
    if (auto* banner = child<engine::Sprite>(kBanner)) {
        banner->initWithFile(CFGReader::instance().get_profile_string("Art", "HuoDong", "") +
                             "HuoDong_CangBaoGe.png");  // the scene file anchors it
    } else {
        engine::log::error("the treasure pavilion lacks its banner");
    }
    // Entry k - 1 serves button k. Moving one entry would make a button buy a different good from
    // the one it shows.
    constexpr std::array<void (CangBaoGeUiLayer::*)(), events::kPavilionGoods> handlers = {
        &CangBaoGeUiLayer::onYuGanBtn, &CangBaoGeUiLayer::onQiangHua1Btn, &CangBaoGeUiLayer::onQiangHua2Btn,
        &CangBaoGeUiLayer::onGoldBtn,  &CangBaoGeUiLayer::onFuwenBtn,     &CangBaoGeUiLayer::onYaoShiBtn};
    for (int k = 1; k <= events::kPavilionGoods; ++k)
        if (childAs<SpriteButton>(k)) onTap(k, handlers[static_cast<std::size_t>(k - 1)]);
    // The window is drawn at once from the record already held, without waiting for this request's
    // answer.
    HuoDongMgr::sendGetHDCBNode();
    updatadata();
    StringMgr& texts = StringMgr::getInstance();
    for (const Caption& caption : kCaptions) {
        setLabel(caption.panel, kPriceLabel, texts.getString2(caption.first));
        setLabel(caption.panel, kCaptionLabel, texts.getString2(caption.second));
    }
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
}

void CangBaoGeUiLayer::onExit() {
    // A box left open would buy for a window that is gone.
    if (MsgBoxUi* box = box_.get()) box->removeFromParent();
    ui::Screen<CangBaoGeUiLayer>::onExit();
}

void CangBaoGeUiLayer::updatadata() {
    const _hdcbNode* record = HuoDongMgr::getInstance()->getHDCBNode();
    for (int k = 1; k <= events::kPavilionGoods; ++k) {
        setlabel(k + kFirstPanel - 1, price(k));
        const events::PavilionLook look =
            events::pavilionLook(record->score, record->buyCounts[static_cast<std::size_t>(k - 1)]);
        setBtnState(k, look.on, look.next);
    }
}

void CangBaoGeUiLayer::setBtnState(int k, bool on, int next) {
    auto* button = childAs<SpriteButton>(k);
    engine::Node* panel = getChildByTag(k + kFirstPanel - 1);
    // Tested before the on flag, so -1 hides the good and its panel whatever that flag says.
    if (next == -1) {
        if (button) {
            button->setEnabled(false);
            button->setVisible(false);
        }
        if (panel) panel->setVisible(false);
        return;
    }
    if (on) {
        if (button) {
            // The good's own picture has to be put back, because an earlier spent state may have
            // replaced it.
            if (k >= 1 && k <= events::kPavilionGoods) showFrame(button, kGoodFrames[static_cast<std::size_t>(k - 1)]);
            button->setVisible(true);
            button->setEnabled(true);
        }
        if (panel) panel->setVisible(true);
        return;
    }
    if (!button) return;
    // A next score of 2000 shows the "20" picture. The button is disabled below even when no
    // picture fits, and the panel is left as it was.
    if (const char* frame = spentFrame(next))
        showFrame(button, frame);
    else
        engine::log::error("setBtnState: no look for the score {}", next);
    button->setEnabled(false);
}

void CangBaoGeUiLayer::setlabel(int panelTag, int price) {
    engine::Node* panel = getChildByTag(panelTag);
    if (!panel) {
        engine::log::error("setlabel: the pavilion has no panel {}", panelTag);
        return;
    }
    // A child that is missing or is not an HtmlLabel is passed over silently; only a missing panel
    // is logged.
    if (auto* label = dynamic_cast<HtmlLabel*>(panel->getChildByTag(kPriceLabel)))
        label->setString(FormatStr(text(kTextPrice), price));
}

void CangBaoGeUiLayer::setLabel(int panelTag, int childTag, const std::string& words) {
    engine::Node* panel = getChildByTag(panelTag);
    if (auto* label = panel ? dynamic_cast<HtmlLabel*>(panel->getChildByTag(childTag)) : nullptr)
        label->setString(words);
}

// Takes the index from 0, unlike the other methods, which take the good's number. The tip is
// pushed here, so the caller only has to stop.
bool CangBaoGeUiLayer::isTo10(int index) {
    const _hdcbNode* record = HuoDongMgr::getInstance()->getHDCBNode();
    // One earlier buy of the good is enough to pass, whatever the score is now.
    const bool bought =
        index >= 0 && index < events::kPavilionGoods && record->buyCounts[static_cast<std::size_t>(index)] > 0;
    if (bought || record->score >= events::kPavilionScoreToBuy) return true;
    DisplayTipsUi::getInstance()->push(UiTools::getHLStr(text(kTextScoreTooLow), kTipSize, kTipColour));
    return false;
}

void CangBaoGeUiLayer::tapGood(int k) {
    if (!isTo10(k - 1)) return;
    // This one price serves both the cost check and the text of the box, so the player confirms
    // the amount that was checked.
    const int p = price(k);
    if (!BackpackMager::getInstance()->isRequire(kBagArticle, kCostDiamonds, p)) return;
    GouMai(k, p);
}

void CangBaoGeUiLayer::GouMai(int k, int price) {
    engine::Ref<MsgBoxUi> box = MsgBoxUi::create(text(kTextTitle), "", false);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return;
    box->okIntSignal.connect(this, &CangBaoGeUiLayer::onGouMai);
    // The box carries the good's number, which onGouMai receives when the player confirms.
    box->intTag = k;
    box->setMsg(
        UiTools::getHLStr(FormatStr("%s%d%s", text(kTextBuyBefore), price, text(kTextBuyAfter)), kBoxSize, kBoxColour));
    // One box at a time: the earlier one is removed before box_ turns to the new one, since
    // afterwards nothing here could reach it.
    if (MsgBoxUi* open = box_.get()) open->removeFromParent();
    box_ = engine::Watch<MsgBoxUi>(box.get());
    scene->addChild(box, box->zOrder());
}

void CangBaoGeUiLayer::onGouMai(int k) {
    // Good 4 is sent as 3. The price is not sent along, only the index.
    if (k >= 1 && k <= events::kPavilionGoods) HuoDongMgr::getInstance()->puyHDCB(k - 1);
}

// Tap handlers take no argument, so each names its good; the number has to match the handler's
// place in onLoaded.
void CangBaoGeUiLayer::onYuGanBtn() { tapGood(1); }
void CangBaoGeUiLayer::onQiangHua1Btn() { tapGood(2); }
void CangBaoGeUiLayer::onQiangHua2Btn() { tapGood(3); }
void CangBaoGeUiLayer::onGoldBtn() { tapGood(4); }
void CangBaoGeUiLayer::onFuwenBtn() { tapGood(5); }
void CangBaoGeUiLayer::onYaoShiBtn() { tapGood(6); }
