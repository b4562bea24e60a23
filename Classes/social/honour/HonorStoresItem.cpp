/*
 * Fills one shop offer and sends its purchase. setData keeps the record and writes name, price,
 * count and icon into the row's tagged children; a press on the buy button goes through forwardBuy
 * to onBuyBtn, which sends the index held in that record. So setData has to run before a press can
 * name the right offer. The text and picture setters skip a child that the scene lacks.
 */
#include "social/honour/HonorStoresItem.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "ui/HtmlLabel.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"

namespace {
constexpr int kTextHonour = 100259;
constexpr int kButtonPriority = -3;
constexpr unsigned kCurrencyHonour = 4;
constexpr int kCmdHonourBuy = 5110;
constexpr const char* kFieldItemIndex = "ItemIndex";
constexpr float kWaitSeconds = 15;
}  // namespace

void HonorStoresItem::onSceneLoaded() {
    if (auto* buy = dynamic_cast<SpriteButton*>(getChildByTag(kBuyButton)))
        buy->clicked.connect(this, &HonorStoresItem::forwardBuy);
    // Lower numbers are served first: at -3 the button gets a tap before the store window's own
    // handler at -2.
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
}

bool HonorStoresItem::onTouch(const engine::Touch& touch) {
    // The store hides its spare rows but leaves them in the scene, so a hidden row has to refuse
    // the touch itself.
    return isVisible() && UiTools::isTouchOnNodeContent(getChildByTag(kItemArea), touch, false);
}

void HonorStoresItem::setData(const HonorStInfo& info) {
    info_ = info;
    const itemTypeData type = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(info.itemId));
    setlabel(kName, type.name);
    setPrice(info.price);
    setNum(info.count);
    auto* icon = dynamic_cast<engine::Sprite*>(getChildByTag(kIcon));
    // With no frame for this item's icon, the sprite keeps the picture it had.
    if (engine::SpriteFrame* frame = UiTools::getIconFrameByName(type.icon); frame && icon) icon->setFrame(frame);
}

void HonorStoresItem::setPrice(int price) {
    setlabel(kPrice, std::to_string(price) + StringMgr::getInstance().getString(kTextHonour));
}

void HonorStoresItem::setNum(int n) { setlabel(kCount, "x" + std::to_string(n)); }

void HonorStoresItem::onBuyBtn(SpriteButton*) {
    if (!isVisible()) return;
    if (!BackpackMager::getInstance()->isRequire(kBagArticle, kCurrencyHonour, info_.price)) return;
    // The writer is static and shared by all requests, so it is emptied before this request's one
    // field goes in.
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(kFieldItemIndex, info_.index);
    HttpUrl::getInstance()->sendMesg(kCmdHonourBuy, kWaitSeconds);
}

bool HonorStoresItem::isBtnTouch(const engine::Touch& touch) {
    return UiTools::isTouchOnNodeContent(getChildByTag(kBuyButton), touch, false);
}

void HonorStoresItem::showVip(bool shown) {
    if (engine::Node* mark = getChildByTag(kVipMark)) mark->setVisible(shown);
}

void HonorStoresItem::setlabel(int tag, const std::string& text) {
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag))) label->setString(text);
}

// Only 1, 3, 5 and 8 have a picture. For another value, or a frame missing from the cache, the
// badge stays as it was, shown or hidden.
void HonorStoresItem::setZheKou(int tenths) {
    const char* frame = tenths == 1   ? "mallUi_1Promotions"
                        : tenths == 3 ? "mallUi_3Promotions"
                        : tenths == 5 ? "mallUi_5Promotions"
                        : tenths == 8 ? "mallUi_8Promotions"
                                      : nullptr;
    auto* badge = dynamic_cast<engine::Sprite*>(getChildByTag(kBadge));
    if (!frame || !badge || !engine::FrameCache::instance().get(frame)) return;
    badge->setFrameName(frame);
    badge->setVisible(true);
}
