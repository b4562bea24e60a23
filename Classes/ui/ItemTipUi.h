#pragma once
// The item tooltip (screen tag 39): a small modal card for an item that is not a piece of equipment, with its icon,
// a title, its name and descriptions, and up to two buttons whose meaning the opening screen chooses. A button tells
// its signal the catalogue id and closes the card; so does a tap outside it.
//
//   UiMger::getInstance().openui(kTagItemTipUi);
//   ItemTipUi::setTile(title);
//   ItemTipUi::setItem(article->itemTypeId, kQualityCommon);
//   ItemTipUi::setBtnText(useCaption);
//   if (auto* tip = UiMger::getInstance().getUiNode<ItemTipUiLayer>(kTagItemTipUi))
//       tip->btnSignal.connect(this, &BagLayer::onUse);
#include "foundation/Signal.h"
#include "items/ItemRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>

namespace engine {
class RichLabel;
}

class ItemTipUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    // The card centres itself.
    bool isSetPos() override { return false; }

    // Each acts on the open card and does nothing while it is closed.
    static void setTile(const std::string& title);
    // The text under the name, as markup.
    static void setData(const std::string& markup);
    static void setItem(unsigned catalogueId, EquipQuality quality);
    static void setBtnText(const std::string& caption);
    static void setLBtnText(const std::string& caption);
    // One button, in the middle.
    static void hideLBtn();
    // No buttons: the card keeps its top 150 points.
    static void hideBtn();
    static void setPosition(engine::Size size);
};

class ItemTipUiLayer : public ui::Screen<ItemTipUiLayer> {
public:
    enum Child { kTitleTag = 0, kIconTag = 1, kBodyTag = 2, kRightButtonTag = 3, kLeftButtonTag = 4, kCardTag = 5 };

    c_signal<void, unsigned int, Nill, Nill> btnSignal;   // the right button
    c_signal<void, unsigned int, Nill, Nill> lBtnSignal;  // the left button

    // The button with the tag answers and shows when on, and neither when off.
    void setBtnEvent(int tag, bool on);

    unsigned catalogueId() const { return catalogueId_; }
    engine::RichLabel* body() const { return body_; }

protected:
    void onLoaded() override;

private:
    friend class ItemTipUi;
    void setItem(unsigned catalogueId, EquipQuality quality);
    void onRightButton(engine::Node*);
    void onLeftButton(engine::Node*);
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);

    engine::Vec2 touchStart_;
    engine::RichLabel* body_ = nullptr;  // held by the layer
    unsigned catalogueId_ = 0;
};
