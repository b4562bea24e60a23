/*
 * Runs the honour store window as a loop of requests and replies. Loading hides the rows and asks
 * for the list; onGetList turns the reply into records and hands the unsold ones to updateData,
 * which fills the rows in order. Buying and refreshing don't change the rows themselves: their
 * replies set the honour value and ask for the list again. The static functions of the facade pass
 * on to the open layer and do nothing while the window is closed.
 */
#include "social/honour/HonorStoresUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "social/honour/HonorRules.h"
#include "social/honour/HonorStoresItem.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/widgets/Menu.h"

#include <cmath>

namespace {
// Rows carry the tags 0 to 5 and the honour label has tag 6, so one more row would collide with
// the label.
constexpr int kRowCount = 6;
constexpr int kHonourLabel = 6;
constexpr int kCmdList = 5108, kCmdRefresh = 5109, kCmdBuy = 5110;
constexpr float kWaitSeconds = 15;
constexpr int kLayerPriority = -2, kMenuPriority = -3;
constexpr float kTapSlop = 10;
constexpr int kUiTextHonour = 2017;
constexpr int kTextRefreshAsk = 30025, kTextRefreshTitle = 100258;
constexpr unsigned kCurrencyHonour = 4;

// Counts today's refreshes at the moment of the call: none gives 10, one or two give 30, three or
// four give 80, five or more give 150.
int refreshCost() { return honor_rules::refreshPrice(CountMgr::getInstance()->getSpeCount(kCountHonourRefreshes)); }
}  // namespace

engine::Ref<engine::Node> HonorStoresUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("HonorStoresUi",
                                                {{"HonorStoresUi", zunoLoader<HonorStoresUiLayer>::loader()},
                                                 {"HonorStoresItem", zunoLoader<HonorStoresItem>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()}},
                                                sheets());
}

void HonorStoresUi::updateData(std::vector<HonorStInfo>& list) {
    if (auto* layer = UiMger::getInstance().getUiNode<HonorStoresUiLayer>(kTagHonorStoresUi)) layer->updateData(list);
}

void HonorStoresUi::setHonorValue(int honour) {
    if (auto* layer = UiMger::getInstance().getUiNode<HonorStoresUiLayer>(kTagHonorStoresUi))
        layer->setHonorValue(honour);
}

void HonorStoresUiLayer::onLoaded() {
    onSelector("onRefreshBtn", &HonorStoresUiLayer::onRefreshBtn);
    onSelector("onCloseBtn", &HonorStoresUiLayer::onCloseBtn);
    listen(kCmdRefresh, &HonorStoresUiLayer::onRefreshData);
    listen(kCmdList, &HonorStoresUiLayer::onGetList);
    listen(kCmdBuy, &HonorStoresUiLayer::onBuy);
    sendList();
    // The rows stay hidden until the list arrives, so no empty offer can be seen or bought.
    for (int k = 0; k < kRowCount; ++k)
        if (engine::Node* row = ui::findByTag(this, k)) row->setVisible(false);
    UiTools::setAllChildernPriority<engine::Menu>(this, kMenuPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) {
                         touchStart_ = t.location;
                         // Touches that begin outside the window's frame are not claimed.
                         return UiTools::isTouchOnNodeContent(frameNode(), t, false);
                     },
                     nullptr,
                     [this](engine::Touch& t) {
                         // A finger that moved more than 10 has dragged. A move of 6 by 8 is
                         // exactly 10 and still counts as a tap.
                         if (std::hypot(t.location.x - touchStart_.x, t.location.y - touchStart_.y) > kTapSlop) return;
                         for (int k = 0; k < kRowCount; ++k) {
                             auto* row = dynamic_cast<HonorStoresItem*>(ui::findByTag(this, k));
                             if (row && row->onTouch(t)) return;
                         }
                     },
                     nullptr});
}

void HonorStoresUiLayer::onExit() {
    clearIconFrames();
    // The handler's lambdas hold this layer's pointer, so they are taken off before the layer
    // leaves the scene.
    clearTouchHandler();
    ui::Screen<HonorStoresUiLayer>::onExit();
}

void HonorStoresUiLayer::sendList() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(kCmdList, kWaitSeconds);
}

// Row k shows list[k]. Spare rows are hidden, and offers past the sixth are not shown: a list of
// eight fills six rows, a list of two hides four.
void HonorStoresUiLayer::updateData(std::vector<HonorStInfo>& list) {
    for (int k = 0; k < kRowCount; ++k) {
        auto* row = dynamic_cast<HonorStoresItem*>(ui::findByTag(this, k));
        if (!row) continue;
        if (static_cast<int>(list.size()) > k) {
            row->setData(list[static_cast<size_t>(k)]);
            row->setVisible(true);
        } else {
            row->setVisible(false);
        }
    }
}

void HonorStoresUiLayer::setHonorValue(int honour) {
    if (auto* label = dynamic_cast<HtmlLabel*>(ui::findByTag(this, kHonourLabel)))
        label->setString(StringMgr::getInstance().getString2(kUiTextHonour) + std::to_string(honour));
}

// Reads the reply strictly in the order it was written: honour, record count, then sold flag, item
// and price for each record.
int HonorStoresUiLayer::onGetList(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    const int honour = reply->getInt();
    const int count = reply->getInt();
    std::vector<HonorStInfo> kept;
    // A damaged count ends where the records end.
    for (int i = 0; i < count && reply->bytesLeft() > 0; ++i) {
        if (reply->recordBegin()) {
            HonorStInfo offer;
            offer.sold = reply->getInt() != 0;
            offer.itemId = reply->getInt();
            offer.price = reply->getInt();
            offer.count = 1;
            // The index is the place in the server's full list, sold offers included, because that
            // is what a buy sends back. If record 0 is sold, the first visible row holds index 1.
            offer.index = i;
            if (!offer.sold) kept.push_back(offer);
        }
        reply->recordEnd();
    }
    updateData(kept);
    setHonorValue(honour);
    return 0;
}

// The list is fetched again even when the reply is refused, so the rows return to what the server
// holds.
int HonorStoresUiLayer::onBuy(CMemoryStream* stream) {
    if (CNetReader* reply = acceptReply(stream)) {
        const int honour = reply->getInt();
        roleMger::getInstance()->setAtrr(kAttrHonour, honour);
        setHonorValue(honour);
    }
    sendList();
    return 0;
}

int HonorStoresUiLayer::onRefreshData(CMemoryStream* stream) {
    // A refresh reply also starts with the new honour value, so the buy handler reads it and asks
    // for the new list.
    onBuy(stream);
    // The refresh price depends on today's count, which has just changed; without this request the
    // next question would name the old price.
    CountMgr::getInstance()->sendCountRequest();
    return 0;
}

void HonorStoresUiLayer::onRefreshBtn(engine::Node*) {
    StringMgr& texts = StringMgr::getInstance();
    // The price takes the place of the "*" in the question. After three refreshes today it asks
    // for 80. Nothing is sent until the box's ok signal reaches onRefresh.
    auto box = MsgBoxUi::create(
        texts.getString(kTextRefreshTitle),
        UiTools::replaceStr(texts.getString(kTextRefreshAsk), "*", std::to_string(refreshCost())), false);
    box->showTitle(false);
    box->okSignal.connect(this, &HonorStoresUiLayer::onRefresh);
    if (engine::Node* scene = UiMger::getInstance().getCurScene()) scene->addChild(box);
}

void HonorStoresUiLayer::onRefresh() {
    // The price is worked out again here, since the count may have changed while the box was open.
    if (!BackpackMager::getInstance()->isRequire(kBagEquip, kCurrencyHonour, refreshCost())) return;
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(kCmdRefresh, kWaitSeconds);
}

void HonorStoresUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagHonorStoresUi); }
