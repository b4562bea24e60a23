/*
 * Leads one touch at a time through a menu's items. Menu::began() claims a touch only if an item
 * lies under it and remembers the touch's id; moved() hands the selection from item to item, and
 * ended() or cancelled() lets go, with only ended() activating. Items announce each change of
 * their flags through stateChanged(), where MenuItemImage picks the one picture to show.
 */
#include "engine/widgets/Menu.h"

#include "engine/app/Director.h"

namespace engine {

// ---- items

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

void MenuItem::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    stateChanged();
}

void MenuItem::selected() {
    selected_ = true;
    stateChanged();
}

void MenuItem::unselected() {
    selected_ = false;
    stateChanged();
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may close the screen that holds the item: keep the item and the callback alive meanwhile.
    Ref<Node> self(this);
    // A copy keeps the running function intact if it calls setCallback() on this item.
    Callback callback = callback_;
    callback(this);
}

// isVisible() asks about the item itself; Menu::began() checks the menu and its ancestors.
bool MenuItem::takesTouchAt(Vec2 world) const { return enabled_ && isVisible() && containsWorldPoint(world); }

namespace {
Sprite* addImage(Node& item, int z) {
    auto sprite = Sprite::create();
    sprite->setAnchorPoint({0, 0});
    return static_cast<Sprite*>(item.addChild(sprite, z));
}
}  // namespace

MenuItemImage::MenuItemImage()
    : normal_(addImage(*this, 0)), selected_(addImage(*this, 0)), disabled_(addImage(*this, 0)) {
    // During construction this virtual call reaches this class's version, not that of a class
    // derived from it.
    stateChanged();
}

Ref<MenuItemImage> MenuItemImage::create(SpriteFrame* normal, SpriteFrame* selected, SpriteFrame* disabled) {
    auto item = make<MenuItemImage>();
    item->setNormalFrame(normal);
    item->setSelectedFrame(selected);
    item->setDisabledFrame(disabled);
    return item;
}

Ref<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                         const std::string& disabled) {
    auto frame = [](const std::string& name) {
        // An empty name skips the lookup, so an optional picture causes no warning.
        return name.empty() ? nullptr : FrameCache::instance().getOrWarn(name);
    };
    return create(frame(normal), frame(selected), frame(disabled));
}

void MenuItemImage::setNormalFrame(SpriteFrame* frame) {
    normal_->setFrame(frame);
    // Without a normal frame the item keeps the size it had.
    if (frame) setContentSize(frame->originalSize());
    stateChanged();
}

void MenuItemImage::setSelectedFrame(SpriteFrame* frame) {
    selected_->setFrame(frame);
    stateChanged();
}

void MenuItemImage::setDisabledFrame(SpriteFrame* frame) {
    disabled_->setFrame(frame);
    stateChanged();
}

void MenuItemImage::stateChanged() {
    // Disabled goes before selected, and a state without a picture shows normal: a disabled item
    // that has only a selected picture shows normal even while selected.
    Sprite* shown = normal_;
    if (!isEnabled() && disabled_->frame())
        shown = disabled_;
    else if (isEnabled() && isSelected() && selected_->frame())
        shown = selected_;
    for (Sprite* image : {normal_, selected_, disabled_}) image->setVisible(image == shown);
}

// ---- menu

Menu::Menu() {
    setContentSize(Director::instance().winSize());
    setTouchHandler(kMenuTouchPriority, true,
                    {[this](Touch& t) { return began(t); }, [this](Touch& t) { moved(t); },
                     [this](Touch& t) { ended(t); }, [this](Touch& t) { cancelled(t); }});
}

MenuItem* Menu::itemAt(Vec2 world) const {
    const auto& items = children();
    // Backwards, so that of two overlapping items the later child wins. Only direct children are
    // looked at, and those that are not items are passed over.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->takesTouchAt(world)) return item;
    }
    return nullptr;
}

bool Menu::began(Touch& touch) {
    // A second finger is refused until the first is lifted or cancelled.
    if (tracking_ || !isVisibleInTree()) return false;
    MenuItem* item = itemAt(touch.location);
    if (!item) return false;
    tracked_ = item;
    tracking_ = true;
    trackedTouch_ = touch.id;
    item->selected();
    return true;
}

void Menu::moved(Touch& touch) {
    if (!tracking_ || touch.id != trackedTouch_) return;
    MenuItem* item = itemAt(touch.location);
    MenuItem* current = tracked_.get();
    if (item == current) return;
    if (current) current->unselected();
    // May become null while tracking_ stays true: a finger that slides from one item across a gap
    // to another still selects the second.
    tracked_ = item;
    if (item) item->selected();
}

void Menu::ended(Touch& touch) {
    if (!tracking_ || touch.id != trackedTouch_) return;
    // The item last selected by began() or moved() counts; the end position is not tested again.
    MenuItem* item = tracked_.get();
    // Tracking is reset before activate(), because the callback may close the screen with this
    // menu; no member is used after it.
    tracked_ = nullptr;
    tracking_ = false;
    if (!item) return;
    item->unselected();
    item->activate();
}

void Menu::cancelled(Touch& touch) {
    if (!tracking_ || touch.id != trackedTouch_) return;
    if (MenuItem* item = tracked_.get()) item->unselected();
    tracked_ = nullptr;
    tracking_ = false;
}

}  // namespace engine
