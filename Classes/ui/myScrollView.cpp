/*
 * Moves a strip of sprites whose left-to-right order is the order of items_. Drags, glides and
 * jumps all shift it through addPosX(), which wraps an end item, lands a nearly finished glide,
 * moves the items and has updateScale() refresh sizes, depth and the current item. update() drives
 * two kinds of glide: snapping_ settles the strip after a touch, moving_ brings in the neighbour
 * chosen by an arrow. While moving_ is set, current_ is the target and not the nearest item.
 */
#include "ui/myScrollView.h"

#include "ui/UiTools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Less than half of kSpacing, so two neighbours never qualify together. With items at -90 and 90
// neither does, and current_ keeps its value.
constexpr float kCurrentRadius = 81;    // an item this near the centre becomes the current one
constexpr float kHighlightRadius = 20;  // the highlight shows while the current item is this near
constexpr float kSnapDistance = 5;      // a glide this near its end lands on it
constexpr float kWrapThreshold = 150;   // an end item this near the centre brings the other end round
constexpr float kArrowSpeed = 400;      // points per second of a glide to a neighbour
constexpr float kCentredTolerance = 10;
constexpr float kPulseSeconds = 1.0f;
const engine::Size kTouchArea{500, 200};
const char* const kHighlightFrame = "mainui_Red";

// Drops sign and fraction: -4.9 becomes 4, which is below kSnapDistance.
int whole(float x) { return std::abs(static_cast<int>(x)); }
}  // namespace

engine::Ref<myScrollView> myScrollView::create() { return engine::make<myScrollView>(); }

myScrollView::myScrollView() {
    auto area = engine::Node::create();
    area->setAnchorPoint({0.5f, 0.5f});
    area->setPosition(0, 0);
    area->setContentSize(kTouchArea);
    touchArea_ = addChild(area);

    auto highlight = engine::Sprite::create();
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(kHighlightFrame)) {
        highlight->setFrame(frame);
        highlight->runAction(
            engine::repeatForever(engine::sequence(engine::fadeIn(kPulseSeconds), engine::fadeOut(kPulseSeconds))));
    }
    // Added even when its frame is missing, because updateScale() uses the pointer unchecked.
    highlight_ = static_cast<engine::Sprite*>(addChild(highlight, 0));

    // Registered while on stage, and shared with whoever else wants the touch.
    setTouchHandler(
        kTouchPriority, false,
        {[this](engine::Touch& t) { return began(t); }, [this](engine::Touch& t) { moved(t); },
         [this](engine::Touch& t) { ended(t); }, [this](engine::Touch&) { snapping_ = currentItem() != nullptr; }});
    // Glides advance in update(); without this the strip would not settle after a touch.
    scheduleUpdate();
}

// ---- items

bool myScrollView::isItemChide(int tag) const { return getChide(tag) != nullptr; }

engine::Sprite* myScrollView::getChide(int tag) const {
    for (const auto& item : items_)
        if (item->tag() == tag) return item.get();
    return nullptr;
}

// Tags must be unique and not -1, which current_ uses for no item.
void myScrollView::addItem(const std::string& frameName, int tag) {
    engine::SpriteFrame* frame = engine::FrameCache::instance().get(frameName);
    if (isItemChide(tag) || !frame) return;
    auto item = engine::Sprite::createWithFrame(frame);
    item->setTag(tag);
    // The first item sits on the origin, so updateScale() can make it current at once; later ones
    // follow 180 points apart.
    item->setPosition(items_.empty() ? engine::Vec2{} : items_.back()->position() + engine::Vec2{kSpacing, 0});
    addChild(item);
    items_.push_back(item);
    updateScale();
}

void myScrollView::setItemFrame(const std::string& frameName, int tag) {
    engine::SpriteFrame* frame = engine::FrameCache::instance().get(frameName);
    if (!frame) return;
    for (const auto& item : items_) {
        if (item->tag() != tag) continue;
        // The scale depends on the distance from the centre, not on the picture, so it is carried
        // over the change of frame.
        float scale = item->scale();
        item->setFrame(frame);
        item->setScale(scale);
    }
}

void myScrollView::showIndex(int tag) {
    engine::Sprite* item = getChide(tag);
    if (!item) return;
    // Each addPosX() call wraps at most one item, so the small steps also give the ends further
    // chances to come round. With no glide running, an item at 360 goes to 0, then 1, 3, 6 and
    // back to 3.
    addPosX(-item->position().x);
    // Four small steps that end 3 points right of the centre.
    for (float step : {1.f, 2.f, 3.f, -3.f}) addPosX(step);
    current_ = tag;
}

// Only names the target and sets the flag; update() does the moving. Nothing happens without a
// current item or when it is the last of the strip.
void myScrollView::onMoveR() {
    auto at = std::find_if(items_.begin(), items_.end(), [this](const auto& item) { return item->tag() == current_; });
    if (at == items_.end() || std::next(at) == items_.end()) return;
    current_ = (*std::next(at))->tag();
    moving_ = true;
    snapping_ = false;
}

void myScrollView::onMoveL() {
    auto at = std::find_if(items_.begin(), items_.end(), [this](const auto& item) { return item->tag() == current_; });
    if (at == items_.end() || at == items_.begin()) return;
    current_ = (*std::prev(at))->tag();
    moving_ = true;
    snapping_ = false;
}

int myScrollView::onTouch(const engine::Touch* touch) const {
    engine::Sprite* item = currentItem();
    if (!item || !UiTools::isTouchOnNodeContent(item, touch, false)) return -1;
    // The tolerance of 10 lets the 3-point offset left by showIndex() count as centred.
    return std::abs(item->position().x) < kCentredTolerance ? current_ : -1;
}

// ---- layout

void myScrollView::updateScale() {
    for (const auto& item : items_) {
        float d = item->position().length();
        // Falls in a straight line from 1 at the centre to 0.5 at 220 points: an item 110 points
        // away gets 0.75.
        item->setScale(d < kFullRadius ? 0.5f + 0.5f * (1 - d / kFullRadius) : 0.5f);
        // The negated distance as z order puts nearer items in front.
        reorderChild(item.get(), static_cast<int>(-d));
        if (d < kCurrentRadius) {
            // During an arrow glide the item being left is still near the centre and would
            // otherwise take current_ back from the target.
            if (!moving_) current_ = item->tag();
            reorderChild(highlight_, item->zOrder() - 1);
        }
    }
    engine::Sprite* item = currentItem();
    if (!item) return;
    if (whole(item->position().x) < kHighlightRadius) {
        reorderChild(highlight_, item->zOrder() - 1);
        highlight_->setVisible(true);
    } else {
        highlight_->setVisible(false);
    }
}

// The wrap comes first, so that there is an item on the side about to be uncovered. It may change
// current_, so the current item is looked up after it.
void myScrollView::addPosX(float dx) {
    if (dx > 0)
        Exchange(true);
    else if (dx < 0)
        Exchange(false);
    engine::Sprite* item = currentItem();
    if (item && (snapping_ || moving_)) {
        if (whole(item->position().x) < kSnapDistance) {
            dx = -item->position().x;  // lands exactly on the centre
            // An arrow glide keeps its flag here; the next glide() finds the item at 0 and clears
            // it.
            if (!moving_) snapping_ = false;
        }
    } else if (current_ == -1 && !moving_) {
        snapping_ = false;
    }
    for (const auto& each : items_) each->setPosition(each->position() + engine::Vec2{dx, 0});
    updateScale();
}

// Moves one end item to the other end, in position and in items_ together, since the end tests
// rely on that order. Items at 0, 180 and 360 dragged right: the one at 360 goes to -180, and the
// next call finds the front beyond -150 and does nothing.
void myScrollView::Exchange(bool toLeft) {
    // With a single item there is no other end to bring round.
    if (items_.size() < 2) return;
    if (toLeft) {
        if (items_.front()->position().x < -kWrapThreshold) return;
        auto last = items_.back();
        items_.pop_back();
        last->setPosition(items_.front()->position().x - kSpacing, last->position().y);
        items_.push_front(last);
    } else {
        if (items_.back()->position().x >= kWrapThreshold) return;
        auto first = items_.front();
        items_.pop_front();
        first->setPosition(items_.back()->position().x + kSpacing, first->position().y);
        items_.push_back(first);
    }
    updateScale();
}

// ---- gliding

void myScrollView::glide(float dt, float speed, bool& flag) {
    // Without a current item the distance counts as 0, which ends the glide.
    engine::Sprite* item = currentItem();
    float c = item ? item->position().x : 0;
    if (c == 0) {
        flag = false;
        return;
    }
    float step = dt * speed;
    float shift = 0;
    if (c > 0) {
        // The last step is cut to the distance left: at 3 points with a step of 4 the shift is -3,
        // not -4. The flag is cleared before addPosX(), so updateScale() may choose the current
        // item again.
        shift = c - step <= 0 ? -c : -step;
        if (c - step <= 0) flag = false;
    } else {
        shift = c + step >= 0 ? -c : step;
        if (c + step >= 0) flag = false;
    }
    addPosX(shift);
}

void myScrollView::update(float dt) {
    if (snapping_)
        glide(dt, moveSpeed_, snapping_);
    else if (moving_)
        glide(dt, kArrowSpeed, moving_);
}

// ---- touches

bool myScrollView::began(engine::Touch& touch) {
    // Both glides stop, so that update() does not pull against the finger.
    snapping_ = moving_ = false;
    lastTouch_ = touch.location;
    return !items_.empty() && UiTools::isTouchOnNodeContent(touchArea_, touch, false);
}

void myScrollView::moved(engine::Touch& touch) {
    snapping_ = false;
    if (items_.empty()) return;
    // The shift is measured from the previous event, so lastTouch_ must be renewed after each
    // move.
    addPosX(touch.location.x - lastTouch_.x);
    lastTouch_ = touch.location;
}

void myScrollView::ended(engine::Touch&) {
    if (items_.empty() || !currentItem()) return;
    snapping_ = true;
    engine::Ref<myScrollView> self(this);  // a handler may close the screen that holds the carousel
    selected.emit(current_);
}
