/*
 * Shows a dialog whose single text input is created at run time beside a placeholder node from the
 * layout. The layer acts as the field's delegate, writing each typed or deleted piece of text into
 * it, and as the touch handler that opens the keyboard on a tap inside the input and closes it on
 * a tap elsewhere.
 */
#include "shop/mall/ExchangeUi.h"

#include "ui/HtmlLabel.h"
#include "ui/Screen.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/widgets/Menu.h"

#include <cmath>

namespace {

constexpr int kInputPlace = 0;
constexpr int kFontSize = 16;
constexpr int kLayerPriority = -4, kMenuPriority = -5;
constexpr float kTapSlop = 10;

class ExchangeUiLayer : public ui::Screen<ExchangeUiLayer>, public HtmlTextFieldDelegate {
public:
    bool onTextFieldInsertText(HtmlTextField* field, const char* text, int length) override {
        bool enter = false;
        // The text is set before the keyboard is detached, so input that arrives together with an
        // enter still reaches the field.
        field->setString(typedText(text, length, enter));
        if (enter) field->detachWithIME();
        return true;
    }
    bool onTextFieldDeleteBackward(HtmlTextField* field, const char*, int length) override {
        field->setString(withoutLast(field->getString(), length));
        return true;
    }
    HtmlTextField* input() const { return input_; }

protected:
    void onLoaded() override {
        engine::Node* place = child(kInputPlace);
        if (auto field = UiTools::createInputWithContent(place, kFontSize, true, "")) {
            // A plain pointer: the placeholder's parent takes the field as a child and holds it.
            input_ = field.get();
            field->setDelegate(this);
            place->parent()->addChild(field);
        }
        onSelector("onCloseBtn", &ExchangeUiLayer::onCloseBtn);
        onSelector("onExchangeBtn", &ExchangeUiLayer::onExchangeBtn);
        // The menus are set apart from the layer's -4 because its handler accepts each touch it is
        // given.
        UiTools::setAllChildernPriority<engine::Menu>(this, kMenuPriority);
    }
    void onEnter() override {
        Screen::onEnter();
        setTouchHandler(kLayerPriority, true,
                        {[this](engine::Touch& t) {
                             start_ = t.location;
                             return true;
                         },
                         nullptr,
                         [this](engine::Touch& t) {
                             const float dx = t.location.x - start_.x, dy = t.location.y - start_.y;
                             // A finger that moved 6 across and 8 down has gone exactly 10 and
                             // still counts as a tap; 8 and 8 make about 11.3 and do not.
                             if (std::sqrt(dx * dx + dy * dy) > kTapSlop || !input_) return;
                             if (UiTools::isTouchOnNodeContent(child(kInputPlace), t, false))
                                 input_->attachWithIME();
                             else
                                 input_->detachWithIME();
                         },
                         nullptr});
    }

private:
    void onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagExchangeUi); }
    // What an exchange is to give is not decided yet: the button takes the tap and does nothing.
    void onExchangeBtn(engine::Node*) {}

    engine::Vec2 start_;
    HtmlTextField* input_ = nullptr;  // beside its placeholder
};

}  // namespace

engine::Ref<engine::Node> ExchangeUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("exchangeui",
                                                {{"ExchangeUiLayer", zunoLoader<ExchangeUiLayer>::loader()}}, sheets());
}
