/*
 * Builds the item tooltip card, fills it and closes it. The static calls look the open card up by
 * its screen tag each time and hold no state of their own, so they take effect only after the
 * screen has been opened. The layer keeps the catalogue id last set. A button tap emits that id
 * and then closes the card, while a tap outside closes it without emitting.
 */
#include "ui/ItemTipUi.h"

#include "items/BackpackMager.h"
#include "ui/ItemNode.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/app/Director.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/NineSlice.h"

namespace {

constexpr int kCardPriority = -2;
constexpr int kButtonPriority = -3;  // the buttons are served before the card
constexpr int kCaptionSize = 14;
constexpr float kTapSlop = 10;
constexpr float kBareCardHeight = 150;

constexpr int kNameSize = 16, kDescriptionSize = 14;
const std::string kNameColour = "b65e2c";
const std::string kFirstDescriptionColour = "7070c5";
const std::string kSecondDescriptionColour = "b7a97b";

ItemTipUiLayer* openLayer() { return UiMger::getInstance().getUiNode<ItemTipUiLayer>(kTagItemTipUi); }

engine::ControlButton* buttonOf(engine::Node* layer, int tag) {
    return dynamic_cast<engine::ControlButton*>(ui::findByTag(layer, tag));
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> ItemTipUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "ItemTipUi", {{"ItemTipUi", zunoLoader<ItemTipUiLayer>::loader()}, {"ItemNode", ItemNodeLoader::loader()}},
        sheets());
}

void ItemTipUi::setTile(const std::string& title) {
    if (ItemTipUiLayer* layer = openLayer())
        UiTools::setLableStr(ui::findByTag(layer, ItemTipUiLayer::kTitleTag), title);
}

// Writes to the same body text as setItem, so the later of the two calls wins. The catalogue id is
// left alone, and the buttons go on emitting the one from the last setItem.
void ItemTipUi::setData(const std::string& markup) {
    ItemTipUiLayer* layer = openLayer();
    if (layer && layer->body_) layer->body_->setMarkup(markup);
}

void ItemTipUi::setItem(unsigned catalogueId, EquipQuality quality) {
    if (ItemTipUiLayer* layer = openLayer()) layer->setItem(catalogueId, quality);
}

void ItemTipUi::setBtnText(const std::string& caption) {
    if (ItemTipUiLayer* layer = openLayer())
        UiTools::setBtnLable(buttonOf(layer, ItemTipUiLayer::kRightButtonTag), caption, kCaptionSize);
}

void ItemTipUi::setLBtnText(const std::string& caption) {
    if (ItemTipUiLayer* layer = openLayer())
        UiTools::setBtnLable(buttonOf(layer, ItemTipUiLayer::kLeftButtonTag), caption, kCaptionSize);
}

// The right button moves to half the layer's width and keeps its height. Switching the left button
// on again through setBtnEvent does not move the right one back.
void ItemTipUi::hideLBtn() {
    ItemTipUiLayer* layer = openLayer();
    if (!layer) return;
    layer->setBtnEvent(ItemTipUiLayer::kLeftButtonTag, false);
    if (engine::ControlButton* right = buttonOf(layer, ItemTipUiLayer::kRightButtonTag))
        right->setPosition(layer->contentSize().width / 2, right->position().y);
}

void ItemTipUi::hideBtn() {
    ItemTipUiLayer* layer = openLayer();
    if (!layer) return;
    layer->setBtnEvent(ItemTipUiLayer::kRightButtonTag, false);
    layer->setBtnEvent(ItemTipUiLayer::kLeftButtonTag, false);
    if (auto* card = dynamic_cast<engine::NineSlice*>(ui::findByTag(layer, ItemTipUiLayer::kCardTag)))
        card->setPreferredSize({card->contentSize().width, kBareCardHeight});
}

// The size is read as a point: width is x and height is y. It replaces the window centre that
// onLoaded chose, so it has to follow the opening of the card.
void ItemTipUi::setPosition(engine::Size size) {
    if (ItemTipUiLayer* layer = openLayer()) layer->setPosition(size.width, size.height);
}

// ---- layer

void ItemTipUiLayer::onLoaded() {
    onSelector("onConterBtn", &ItemTipUiLayer::onRightButton);
    onSelector("onConterLBtn", &ItemTipUiLayer::onLeftButton);
    // The scene's node serves as the model for the rich label that is added here. body_ is a plain
    // pointer, valid as long as the label remains a child of the layer. Without the placeholder it
    // stays null, hence the tests before each use.
    if (engine::Node* placeholder = child(kBodyTag)) {
        auto body = UiTools::createHTMLLabel(placeholder);
        body_ = body.get();
        addChild(body);
    }
    engine::Size window = engine::Director::instance().winSize();
    setPosition(window.width / 2, window.height / 2);
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kButtonPriority);
    setTouchHandler(kCardPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void ItemTipUiLayer::setBtnEvent(int tag, bool on) {
    if (engine::ControlButton* button = buttonOf(this, tag)) {
        button->setEnabled(on);
        button->setVisible(on);
    }
}

void ItemTipUiLayer::setItem(unsigned catalogueId, EquipQuality quality) {
    catalogueId_ = catalogueId;
    if (auto* icon = dynamic_cast<ItemNode*>(ui::findByTag(this, kIconTag))) {
        // The quality has to come second: setData puts the picture on the common back frame and
        // would undo a frame set before it.
        icon->setData(catalogueId);
        icon->setQuality(quality);
    }
    itemTypeData row = BackpackMager::getInstance()->getItemTypeDate(catalogueId);
    // The catalogue's texts are the game's own; the three runs follow one another.
    std::string markup = UiTools::getHLStr(row.name, kNameSize, kNameColour) +
                         UiTools::getHLStr(row.desc1, kDescriptionSize, kFirstDescriptionColour) +
                         UiTools::getHLStr(row.desc2, kDescriptionSize, kSecondDescriptionColour);
    if (body_) body_->setMarkup(markup);
}

void ItemTipUiLayer::onRightButton(engine::Node*) {
    // Emit before closing: the signal and the id are members of this layer, which the close may
    // release.
    btnSignal.emit(catalogueId_);
    UiMger::getInstance().closeui(kTagItemTipUi);
}

void ItemTipUiLayer::onLeftButton(engine::Node*) {
    lBtnSignal.emit(catalogueId_);
    UiMger::getInstance().closeui(kTagItemTipUi);
}

// Accepts a touch wherever it lies, because touchEnded needs the starting point of touches outside
// the card too.
bool ItemTipUiLayer::touchBegan(engine::Touch& touch) {
    touchStart_ = touch.location;
    return true;
}

void ItemTipUiLayer::touchEnded(engine::Touch& touch) {
    float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    // Squared lengths are compared, which saves the root. A move of 6 by 8 gives 36 + 64 = 100,
    // not above 100, so exactly 10 points still count as a tap.
    if (dx * dx + dy * dy > kTapSlop * kTapSlop) return;
    if (!UiTools::isTouchOnNodeContent(this, touch, false)) UiMger::getInstance().closeui(kTagItemTipUi);
}
