/*
 * Shows the bag's filter dialog, in which a button's tag is the filter number: it selects the
 * title text, the count asked of the bag manager and the filter passed to the equipment page. The
 * counts are written only by UpdataEquipNumer, which needs the dialog to be open already. Both a
 * choice and the close button close the window by its tag.
 */
#include "items/bag/BackpackFilterUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/Backpackui.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"

namespace {

constexpr int kLayerPriority = -2;
constexpr int kChildPriority = -3;
constexpr int kTitleSize = 14;
constexpr int kTextFilterBefore = 60014;  // the title of filter t is text 60014 + t

BackpackFilterUiLyaer* shown() { return UiMger::getInstance().getUiNode<BackpackFilterUiLyaer>(kTagBackpackFilterUi); }

}  // namespace

engine::Ref<engine::Node> BackpackFilterUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "BackpackFilterUi", {{"BackpackFilterUi", zunoLoader<BackpackFilterUiLyaer>::loader()}}, sheets());
}

void BackpackFilterUi::UpdataEquipNumer() {
    if (BackpackFilterUiLyaer* layer = shown()) layer->UpdataEquipNumer();
}

void BackpackFilterUiLyaer::onLoaded() {
    // The layer claims each touch at -2, so buttons and menus need -3 to be served first.
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kChildPriority);
    UiTools::setAllChildernPriority<engine::Menu>(this, kChildPriority);
    onSelector("onContorBtn", &BackpackFilterUiLyaer::onContorBtn);
    onSelector("onCloseBtn", &BackpackFilterUiLyaer::onCloseBtn);
}

void BackpackFilterUiLyaer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    // Every touch is claimed, so nothing under the dialog takes one; only the buttons above it act.
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) {
                         touchStart_ = t.location;
                         return true;
                     },
                     nullptr, nullptr, nullptr});
}

void BackpackFilterUiLyaer::onExit() {
    // The handler captures this layer, so it is removed on leaving; onEnter sets it again.
    clearTouchHandler();
    Screen::onExit();
}

void BackpackFilterUiLyaer::UpdataEquipNumer() {
    BackpackMager* bag = BackpackMager::getInstance();
    StringMgr& texts = StringMgr::getInstance();
    for (int filter = 1; filter <= kFilterCount; ++filter) {
        auto* button = child<engine::ControlButton>(filter);
        if (!button) continue;
        const int n = bag->getFilterNumer(static_cast<equipFilterType>(filter));
        // Filter 3 with 12 pieces shows text 60017 followed by "*12".
        UiTools::setBtnLable(button, texts.getString(kTextFilterBefore + filter) + "*" + std::to_string(n), kTitleSize);
    }
}

void BackpackFilterUiLyaer::onContorBtn(engine::Node* sender) {
    if (!sender) return;
    const int filter = sender->tag();
    // Checked before the cast, so a sender with a foreign tag cannot become a filter.
    if (filter < 1 || filter > kFilterCount) return;
    Backpackui::updataEquipData(static_cast<equipFilterType>(filter));
    // Closing comes last, so nothing here uses the layer after its window is gone.
    UiMger::getInstance().closeui(kTagBackpackFilterUi);
}

void BackpackFilterUiLyaer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagBackpackFilterUi); }
