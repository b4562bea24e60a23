/*
 * Lists the number of pieces of each quality and sends bulk sales through the bag manager. The
 * lines are filled on loading; a successful answer then sets the sold line to zero without
 * counting again. lastQuality_ ties request and answer together: it is set when a sale goes out,
 * read by reset, and cleared when the dialog is entered or left. The sell flag is kept by the bag
 * manager, and the facade only passes it through.
 */
#include "items/bag/BulkSaleUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/ItemWire.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/widgets/Menu.h"

namespace {

constexpr int kLayerPriority = -2;
constexpr int kChildPriority = -3;
constexpr int kExplanationLabel = 4;
constexpr int kTextExplanation = 1020;  // uitext
// The line of quality k + 1 is label k, with text 100489 + k.
constexpr int kTextQualityFirst = 100489;

BulkSaleUiLayer* shown() { return UiMger::getInstance().getUiNode<BulkSaleUiLayer>(kTagBulkSaleUi); }

}  // namespace

engine::Ref<engine::Node> BulkSaleUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("BulkSaleUi", {{"BulkSaleUi", zunoLoader<BulkSaleUiLayer>::loader()}},
                                                sheets());
}

bool BulkSaleUi::getisSellItem() const { return BackpackMager::getInstance()->getisSellItem(); }

void BulkSaleUi::setisSellItem(bool allowed) { BackpackMager::getInstance()->setisSellItem(allowed); }

void BulkSaleUi::reset() {
    if (BulkSaleUiLayer* layer = shown()) layer->reset();
}

void BulkSaleUiLayer::onLoaded() {
    UiTools::setAllChildernPriority<engine::Menu>(this, kChildPriority);
    onSelector("onMaiChu1Btn", &BulkSaleUiLayer::onMaiChu1Btn);
    onSelector("onMaiChu2Btn", &BulkSaleUiLayer::onMaiChu2Btn);
    onSelector("onMaiChu3Btn", &BulkSaleUiLayer::onMaiChu3Btn);
    onSelector("onMaiChu4Btn", &BulkSaleUiLayer::onMaiChu4Btn);
    onSelector("onCloseBtn", &BulkSaleUiLayer::onCloseBtn);
    updataData();
    if (auto* label = child<HtmlLabel>(kExplanationLabel))
        label->setString(StringMgr::getInstance().getString2(kTextExplanation));
    BackpackMager::getInstance()->news.bulkSaleDone.connect(this, &BulkSaleUiLayer::onSaleDone);
}

void BulkSaleUiLayer::onEnter() {
    Screen::onEnter();
    // A new showing starts with no pending sale, so reset has no line to clear until one is sent.
    lastQuality_ = kNoQuality;
    setTouchPriority(kLayerPriority);
    // Only touches on the frame are claimed.
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return UiTools::isTouchOnNodeContent(frameNode(), t, false); }, nullptr,
                     nullptr, nullptr});
}

void BulkSaleUiLayer::onExit() {
    lastQuality_ = kNoQuality;
    clearTouchHandler();
    Screen::onExit();
}

void BulkSaleUiLayer::setLabel(int tag, int textId, int count) {
    if (auto* label = child<HtmlLabel>(tag))
        label->setString(FormatStr("%s*%d", StringMgr::getInstance().getString(textId), count));
}

void BulkSaleUiLayer::updataData() {
    BackpackMager* bag = BackpackMager::getInstance();
    // Label, text and filter all advance with k: k = 2 fills label 2 with text 100491 and the
    // count of filter kFilterFirst + 2.
    for (int k = 0; k < kQualities; ++k)
        setLabel(k, kTextQualityFirst + k, bag->getFilterNumer(static_cast<equipFilterType>(kFilterFirst + k)));
}

// Takes a filter number and sends a quality counted from 1, so kFilterFirst + 2 is sent as quality
// 3. Despite its name, lastQuality_ keeps the filter number.
void BulkSaleUiLayer::onSellItem(int filter) {
    const int quality = filter - kFilterFirst + 1;
    // Only a sale that went out may zero its line when the answer comes.
    if (BackpackMager::getInstance()->sendSellItem(items::kBulkSaleId, quality)) lastQuality_ = filter;
}

void BulkSaleUiLayer::reset() {
    // Keeps k between 0 and kQualities - 1, so only a quality line can be zeroed.
    if (lastQuality_ < kFilterFirst || lastQuality_ >= kFilterFirst + kQualities) return;
    const int k = lastQuality_ - kFilterFirst;
    setLabel(k, kTextQualityFirst + k, 0);
}

// A refused sale leaves the count as it was.
void BulkSaleUiLayer::onSaleDone(bool sold) {
    if (sold) reset();
}

void BulkSaleUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagBulkSaleUi); }
