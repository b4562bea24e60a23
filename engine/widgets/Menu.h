#pragma once
// A menu takes the touches for its items: a touch that begins on an enabled, visible item selects it, follows the
// finger from item to item, and activates the item under the finger when it ends. The menu swallows what it claims,
// takes nothing while it or an ancestor is hidden, and no item that is clipped out of sight takes a touch.
#include "engine/scene/Sprite.h"

#include <functional>

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Node* sender)>;

    MenuItem();
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    virtual void selected();
    virtual void unselected();
    // Calls the callback when the item is enabled.
    virtual void activate();
    // Enabled, visible, and the world point on the item and not clipped away.
    bool takesTouchAt(Vec2 world) const;

protected:
    virtual void stateChanged() {}

private:
    Callback callback_;
    bool enabled_ = true, selected_ = false;
};

// An item that shows one of three pictures: normal, selected (pressed) and disabled; a missing one shows normal.
class MenuItemImage : public MenuItem {
public:
    static Ref<MenuItemImage> create(SpriteFrame* normal, SpriteFrame* selected = nullptr,
                                     SpriteFrame* disabled = nullptr);
    // Frames by name; an empty name means none, a missing frame logs a warning.
    static Ref<MenuItemImage> create(const std::string& normal, const std::string& selected = {},
                                     const std::string& disabled = {});
    MenuItemImage();

    void setNormalFrame(SpriteFrame* frame);  // also sets the item's size
    void setSelectedFrame(SpriteFrame* frame);
    void setDisabledFrame(SpriteFrame* frame);
    Sprite* normalImage() const { return normal_; }
    Sprite* selectedImage() const { return selected_; }
    Sprite* disabledImage() const { return disabled_; }

protected:
    void stateChanged() override;

private:
    Sprite* normal_;
    Sprite* selected_;
    Sprite* disabled_;
};

class Menu : public Node {
public:
    static Ref<Menu> create() { return make<Menu>(); }
    Menu();  // as large as the window, at kMenuTouchPriority

    // The enabled, visible item under a world point that would take a touch, the topmost first.
    MenuItem* itemAt(Vec2 world) const;

private:
    bool began(Touch& touch);
    void moved(Touch& touch);
    void ended(Touch& touch);
    void cancelled(Touch& touch);

    Watch<MenuItem> tracked_;
    bool tracking_ = false;
    int trackedTouch_ = 0;
};

}  // namespace engine
