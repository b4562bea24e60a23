/*
 * Lets the player compose a flag on a preview and store it. The preview's own flag record is the
 * working copy: touchBegan writes a tapped sign or ground into it, and touchEnded writes a colour
 * dropped on a part. A colour drag runs through all three touch handlers, which share dragged_ and
 * the sprite that follows the finger. Nothing reaches the guild manager until the save area is
 * touched.
 */
#include "social/guild/FlagSetUi.h"

#include "social/guild/FlagNode.h"
#include "social/guild/GuildMgr.h"
#include "social/guild/GuildScreens.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/input/Touch.h"

namespace {

enum Child { kSigns = 0, kGrounds = 1, kPalette = 2, kPreview = 3, kSave = 4, kFirstCaption = 5 };
constexpr int kSignChoices = 9, kGroundChoices = 6, kColours = 6;
constexpr int kCaptionTexts[] = {1081, 1082, 1083, 1084, 1085};
constexpr int kLayerPriority = -4, kButtonPriority = -3;
constexpr int kNone = -1;

bool on(const engine::Node* node, const engine::Touch& touch) {
    return node && UiTools::isTouchOnNodeContent(node, touch, false);
}

}  // namespace

engine::Ref<engine::Node> FlagSetUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("FlagSetUi",
                                                {{"FlagSetUi", zunoLoader<FlagSetUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()},
                                                 {"FlagNode", zunoLoader<FlagNode>::loader()}},
                                                sheets());
}

void FlagSetUiLayer::onLoaded() {
    dragged_ = kNone;
    if (auto* preview = child<FlagNode>(kPreview)) preview->setData(GuildMgr::getInstance()->getFlag());
    auto sprite = engine::Sprite::create();
    sprite->setVisible(false);
    // A plain pointer is enough, since the layer owns the sprite once it is added as a child;
    // order 10 is meant to draw it over the scene's nodes.
    dragSprite_ = sprite.get();
    addChild(sprite, 10);
    for (int i = 0; i < 5; ++i)
        UiTools::setLableStr(ui::findByTag(this, kFirstCaption + i), guild_ui::uiText(kCaptionTexts[i]));
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
}

void FlagSetUiLayer::onEnter() {
    Screen::onEnter();
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, [this](engine::Touch& t) { touchMoved(t); },
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

// Tests signs, grounds, palette and save area in that order, and the first hit decides. Returning
// true claims the touch, so the move and end handlers follow it.
bool FlagSetUiLayer::touchBegan(engine::Touch& touch) {
    auto* preview = dynamic_cast<FlagNode*>(ui::findByTag(this, kPreview));
    if (!preview) return true;
    // A reference into the preview, so writing a cell changes the shown flag's data at once; the
    // setData call after it only redraws.
    _GuildFlag& flag = *preview->getFlag();
    engine::Node* signs = ui::findByTag(this, kSigns);
    for (int i = 1; i <= kSignChoices && signs; ++i) {
        if (!on(signs->getChildByTag(i), touch)) continue;
        flag.cells[kFlagPicture] = i;
        preview->setData(flag);
        return true;
    }
    engine::Node* grounds = ui::findByTag(this, kGrounds);
    for (int i = 1; i <= kGroundChoices && grounds; ++i) {
        if (!on(grounds->getChildByTag(i), touch)) continue;
        flag.cells[kFlagPictureVariant] = i;
        preview->setData(flag);
        return true;
    }
    engine::Node* palette = ui::findByTag(this, kPalette);
    for (int i = 1; i <= kColours && palette; ++i) {
        if (!on(palette->getChildByTag(i), touch)) continue;
        dragged_ = i;
        if (dragSprite_) {
            // The dragged picture comes from the "QiZhiUi_LC_" set, while the flag paints the same
            // number from "QiZhiUi_CR_". With no such frame the sprite keeps its previous picture,
            // and the drag still works.
            const std::string frame = FormatStr("QiZhiUi_LC_%d", i);
            if (engine::FrameCache::instance().get(frame)) dragSprite_->setFrameName(frame);
            // The sprite is a child of this layer, so the touch location has to be converted into
            // the layer's space.
            dragSprite_->setPosition(convertToNodeSpace(touch.location));
            dragSprite_->setVisible(true);
        }
        return true;
    }
    dragged_ = kNone;
    if (!on(ui::findByTag(this, kSave), touch)) return true;
    // Copied first: closing the editor destroys the preview that holds the flag.
    const _GuildFlag saved = flag;
    GuildMgr::getInstance()->saveFlag(saved);
    UiMger::getInstance().closeui(kTagFlagSetUi);
    // The editor has just been closed, so no member is used after that call and the touch is not
    // claimed.
    return false;
}

void FlagSetUiLayer::touchMoved(engine::Touch& touch) {
    if (dragged_ != kNone && dragSprite_ && dragSprite_->isVisible())
        dragSprite_->setPosition(convertToNodeSpace(touch.location));
}

void FlagSetUiLayer::touchEnded(engine::Touch& touch) {
    auto* preview = dynamic_cast<FlagNode*>(ui::findByTag(this, kPreview));
    if (dragged_ != kNone && dragSprite_ && dragSprite_->isVisible() && preview) {
        // Part tags start at 1 and cells at 0: colour 4 dropped on part 7 sets cells[6] to 4. A
        // drop outside the parts gives -1 and changes nothing.
        const int part = preview->isBackTouch(touch);
        if (part >= 1 && part <= 9) {
            _GuildFlag& flag = *preview->getFlag();
            flag.cells[static_cast<std::size_t>(part - 1)] = dragged_;
            preview->setData(flag);
        }
    }
    // Runs for every ended touch, whether or not a colour was dropped, so the next touch starts
    // with no drag.
    if (dragSprite_) dragSprite_->setVisible(false);
    dragged_ = kNone;
}
