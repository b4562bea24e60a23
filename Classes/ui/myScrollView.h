#pragma once
// An endless horizontal carousel of pictures. The item nearest the centre (the carousel's origin) is drawn largest
// and in front and is the current one; the strip wraps round so that it can be dragged either way for ever, and
// glides back until the current item rests on the centre when the finger lifts. It shares every touch with the
// handlers behind it: its owner asks onTouch() whether a touch lies on the centred item.
#include "foundation/Signal.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <deque>
#include <string>

class myScrollView : public engine::Layer {
public:
    static constexpr float kSpacing = 180;     // between neighbours
    static constexpr float kFullRadius = 220;  // items shrink to half their size out to here
    static constexpr int kTouchPriority = -1;

    static engine::Ref<myScrollView> create();
    myScrollView();

    virtual engine::Size getitemSize() const { return itemSize_; }
    virtual void setitemSize(engine::Size size) { itemSize_ = size; }
    virtual float get_moveSpeed() const { return moveSpeed_; }
    virtual void set_moveSpeed(float speed) { moveSpeed_ = speed; }

    // An item of a cached frame, right of the last one; nothing for a tag already there or a missing frame.
    void addItem(const std::string& frameName, int tag);
    void setItemFrame(const std::string& frameName, int tag);
    bool isItemChide(int tag) const;
    engine::Sprite* getChide(int tag) const;
    // Brings the item to the centre at once (it rests 3 points right of it).
    void showIndex(int tag);
    // Glide to the next or the previous item of the strip.
    void onMoveR();
    void onMoveL();
    // The current tag when the touch lies on the current item and that item is centred; else -1.
    int onTouch(const engine::Touch* touch) const;
    int onTouch(const engine::Touch& touch) const { return onTouch(&touch); }

    int current() const { return current_; }
    const std::deque<engine::Ref<engine::Sprite>>& items() const { return items_; }
    bool isGliding() const { return snapping_ || moving_; }

    // Each lifted finger: the current tag.
    c_signal<void, int> selected;

    void update(float dt) override;

private:
    bool began(engine::Touch& touch);
    void moved(engine::Touch& touch);
    void ended(engine::Touch& touch);
    void addPosX(float dx);
    void Exchange(bool toLeft);
    void updateScale();
    void glide(float dt, float speed, bool& flag);
    engine::Sprite* currentItem() const { return current_ == -1 ? nullptr : getChide(current_); }

    engine::Size itemSize_;
    float moveSpeed_ = 200;
    bool snapping_ = false;
    bool moving_ = false;
    int current_ = -1;
    engine::Sprite* highlight_ = nullptr;
    engine::Node* touchArea_ = nullptr;
    std::deque<engine::Ref<engine::Sprite>> items_;
    engine::Vec2 lastTouch_;
};
