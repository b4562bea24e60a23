#pragma once
// One offer of a shop: the item's icon and name, its price, the count one buy gives, a discount badge, a VIP mark
// and the buy button. Built from its own scene file; the honour store uses it as it is, the guild exchange and the
// mall derive their rows from it.
#include "social/honour/HonorRecords.h"
#include "ui/SpriteButton.h"

#include "engine/scene/Node.h"
#include "engine/scenefile/SceneReader.h"

#include <string>

namespace engine {
struct Touch;
}

class HonorStoresItem : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<HonorStoresItem> create() { return engine::make<HonorStoresItem>(); }

    void onSceneLoaded() override;
    virtual bool onTouch(const engine::Touch& touch);
    virtual void setData(const HonorStInfo& info);
    virtual void setPrice(int price);
    virtual void setNum(int n);
    virtual int getItemTd() { return itemTd_; }
    virtual void onBuyBtn(SpriteButton* button);
    virtual bool isBtnTouch(const engine::Touch& touch);
    virtual void showVip(bool shown);
    virtual void setlabel(int tag, const std::string& text);
    virtual void setZheKou(int tenths);

    const HonorStInfo& info() const { return info_; }

protected:
    enum Child {
        kItemArea = 0,
        kIcon = 1,
        kName = 2,
        kPrice = 3,
        kSecondArea = 4,
        kBadge = 5,
        kCount = 6,
        kBuyButton = 7,
        kVipMark = 8
    };
    // The buy button calls the row's own buying, whichever row class it is.
    void forwardBuy(SpriteButton* button) { onBuyBtn(button); }

    HonorStInfo info_;
    int itemTd_ = 0;
};
