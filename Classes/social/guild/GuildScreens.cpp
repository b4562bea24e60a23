/*
 * Helpers with no state of their own: each call goes through the UiMger, FrameCache or StringMgr
 * singleton. openAbove and askText both open a screen by its tag first and then look up the node
 * that was opened, because all later settings apply to that node. When the lookup finds nothing
 * they stop quietly, so callers of askText must check for null before connecting to the dialog.
 */
#include "social/guild/GuildScreens.h"

#include "foundation/StringMgr.h"
#include "ui/InputUi.h"
#include "ui/SpriteButton.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ScrollView.h"

namespace guild_ui {

namespace {
// A lower number is served earlier: an opener at -2 puts the new layer at -4 and its buttons at
// -5.
constexpr int kLayerLift = 2;
constexpr int kButtonLift = 3;
constexpr const char* kNameGround = "guildui_name_paper";
}  // namespace

// The frame is looked up before the sprite is made, so a missing picture costs a warning and the
// row simply has no plate.
void addNameGround(engine::Node* row, engine::Vec2 centre) {
    engine::SpriteFrame* frame = engine::FrameCache::instance().get(kNameGround);
    if (!frame) {
        engine::log::warn("the name ground {} is missing", kNameGround);
        return;
    }
    auto ground = engine::Sprite::create();
    ground->setFrame(frame);
    ground->setPosition(centre);
    row->addChild(ground);
}

void openAbove(int tag, int openerPriority) {
    UiMger& screens = UiMger::getInstance();
    screens.openui(tag);
    engine::Node* layer = screens.getUInode(tag);
    if (!layer) return;
    layer->setTouchSwallow(true);
    layer->setTouchPriority(openerPriority - kLayerLift);
    const int buttons = openerPriority - kButtonLift;
    UiTools::setAllChildernPriority<engine::Menu>(layer, buttons);
    UiTools::setAllChildernPriority<engine::ControlButton>(layer, buttons);
    UiTools::setAllChildernPriority<SpriteButton>(layer, buttons);
    UiTools::setAllChildernPriority<engine::ScrollView>(layer, buttons);
}

inputUiLayer* askText(const Entry& entry) {
    UiMger& screens = UiMger::getInstance();
    screens.openui(kTagInputUi);
    auto* dialog = screens.getUiNode<inputUiLayer>(kTagInputUi);
    if (!dialog) return nullptr;
    // These setters are static and take no dialog, so they must come after the dialog has been
    // opened and found.
    inputUi::setTitle(entry.title);
    if (!entry.placeholder.empty()) inputUi::setPlaceHolder(entry.placeholder);
    if (!entry.prompt.empty()) inputUi::setText(entry.prompt);
    if (entry.align >= 0) inputUi::setAlign(entry.align);
    if (entry.cancel) inputUi::showQuXiaoBtn();
    return dialog;
}

std::string text(int id) { return StringMgr::getInstance().getString(id); }
std::string uiText(int id) { return StringMgr::getInstance().getString2(id); }

}  // namespace guild_ui
