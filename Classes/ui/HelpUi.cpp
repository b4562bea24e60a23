/*
 * Shows one long marked-up text in a scrolling panel. openUi reads the scene file with a loader
 * for each custom class it names; onLoaded then binds the close button, puts a rich label into the
 * scroll view and fills it. If the scroll view is not found, the panel still opens, only without
 * text.
 */
#include "ui/HelpUi.h"

#include "foundation/StringMgr.h"
#include "ui/Screen.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/widgets/ScrollView.h"

#include <cmath>

namespace {

enum Child { kScrollView = 0, kCloseButton = 1 };
constexpr int kTextHelp = 30200;
constexpr int kPanelPriority = -2;
constexpr int kControlPriority = -3;  // the close button and the scroll view go before the panel's block
constexpr float kLineSpacing = 6;

class helpUiLayer : public ui::Screen<helpUiLayer> {
protected:
    void onLoaded() override {
        onTap(kCloseButton, &helpUiLayer::close);
        UiTools::setAllChildernPriority<SpriteButton>(this, kControlPriority);
        scroll_ = child<engine::ScrollView>(kScrollView);
        if (scroll_) {
            scroll_->setTouchPriority(kControlPriority);
            engine::Size view = scroll_->viewSize();
            auto label = engine::RichLabel::create("", {std::floor(view.width), std::floor(view.height)});
            label->setAnchorPoint({0, 0});
            // text_ does not own the label: the scroll view keeps it once the local reference is
            // gone.
            text_ = label.get();
            scroll_->setContainer(label);
            text_->setPosition(0, scroll_->minContainerOffset().y);
        }
        setText(StringMgr::getInstance().getString(kTextHelp));
        blockTouchesBelow(kPanelPriority);
    }

private:
    void close() { UiMger::getInstance().closeui(kTagHelpUi); }

    void setText(const std::string& markup) {
        if (!text_) return;
        text_->setMarkup(markup);
        text_->setLineSpacing(kLineSpacing);
        // Markup and spacing both affect the text's height, so the offset is read again here; the
        // one taken in onLoaded belonged to an empty label.
        text_->setPosition(0, scroll_->minContainerOffset().y);
    }

    engine::ScrollView* scroll_ = nullptr;
    engine::RichLabel* text_ = nullptr;  // the scroll view's content
};

}  // namespace

engine::Ref<engine::Node> helpUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "helpui", {{"helpui", zunoLoader<helpUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}
