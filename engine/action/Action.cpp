#include "engine/action/Action.h"

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Action::start(Node* target) { target_ = target; }
void Action::stop() { target_ = nullptr; }

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
}

float IntervalAction::step(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (duration_ <= 0 || elapsed_ >= duration_) {
        float left = duration_ <= 0 ? dt : elapsed_ - duration_;
        done_ = true;
        update(1);
        return left;
    }
    update(elapsed_ / duration_);
    return 0;
}

namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

// An action defined by what it does at the start and at each t.
template <class Begin, class Update>
class Lambda final : public IntervalAction {
public:
    Lambda(float duration, Begin begin, Update update) : IntervalAction(duration), begin_(begin), update_(update) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        begin_(target);
    }

protected:
    void update(float t) override {
        if (target_) update_(target_, t);
    }

private:
    Begin begin_;
    Update update_;
};

template <class Begin, class Update>
ActionRef lambda(float duration, Begin begin, Update update) {
    return make<Lambda<Begin, Update>>(duration, begin, update);
}

class Instant final : public Action {
public:
    explicit Instant(std::function<void(Node*)> effect) : effect_(std::move(effect)) {}
    void start(Node* target) override {
        Action::start(target);
        done_ = false;
    }
    float step(float dt) override {
        if (!done_) {
            done_ = true;
            // The effect may stop this action or remove the node; the node lives until the frame ends.
            if (Node* target = target_) effect_(target);
        }
        return dt;
    }
    bool isDone() const override { return done_; }

private:
    std::function<void(Node*)> effect_;
    bool done_ = false;
};

class Sequence final : public Action {
public:
    explicit Sequence(std::vector<ActionRef> actions) : actions_(std::move(actions)) { std::erase(actions_, nullptr); }
    void start(Node* target) override {
        Action::start(target);
        index_ = 0;
        if (!actions_.empty()) actions_[0]->start(target);
    }
    float step(float dt) override {
        float left = dt;
        while (index_ < actions_.size()) {
            left = actions_[index_]->step(left);
            if (!actions_[index_]->isDone() || !target_) return 0;
            actions_[index_]->stop();
            if (++index_ < actions_.size()) actions_[index_]->start(target_);
        }
        return left;
    }
    void stop() override {
        if (index_ < actions_.size()) actions_[index_]->stop();
        Action::stop();
    }
    bool isDone() const override { return index_ >= actions_.size(); }
    float duration() const override {
        float total = 0;
        for (auto& a : actions_) total += a->duration();
        return total;
    }

private:
    std::vector<ActionRef> actions_;
    size_t index_ = 0;
};

class Parallel final : public Action {
public:
    explicit Parallel(std::vector<ActionRef> actions) : actions_(std::move(actions)) { std::erase(actions_, nullptr); }
    void start(Node* target) override {
        Action::start(target);
        for (auto& a : actions_) a->start(target);
    }
    float step(float dt) override {
        float left = dt;
        for (auto& a : actions_) {
            if (!a->isDone()) left = std::min(left, a->step(dt));
        }
        return isDone() ? left : 0;
    }
    void stop() override {
        for (auto& a : actions_) a->stop();
        Action::stop();
    }
    bool isDone() const override {
        return std::all_of(actions_.begin(), actions_.end(), [](const ActionRef& a) { return a->isDone(); });
    }
    float duration() const override {
        float longest = 0;
        for (auto& a : actions_) longest = std::max(longest, a->duration());
        return longest;
    }

private:
    std::vector<ActionRef> actions_;
};

class Repeat final : public Action {
public:
    Repeat(ActionRef action, int times) : action_(std::move(action)), times_(times) {}
    void start(Node* target) override {
        Action::start(target);
        done_ = 0;
        if (action_) action_->start(target);
    }
    float step(float dt) override {
        if (!action_ || isDone()) return dt;
        float left = dt;
        // An action without duration repeats once per frame, so that an empty animation neither spins nor stops.
        bool once = action_->duration() <= 0;
        while (!isDone()) {
            left = action_->step(left);
            if (!action_->isDone() || !target_) return 0;
            ++done_;
            if (isDone()) break;
            action_->start(target_);
            if (once) return 0;
        }
        return left;
    }
    void stop() override {
        if (action_) action_->stop();
        Action::stop();
    }
    bool isDone() const override { return times_ >= 0 && done_ >= times_; }
    float duration() const override { return action_ && times_ >= 0 ? action_->duration() * times_ : 0; }

private:
    ActionRef action_;
    int times_;  // -1: forever
    int done_ = 0;
};

class Animate final : public IntervalAction {
public:
    Animate(std::vector<Ref<SpriteFrame>> frames, float delay)
        : IntervalAction(frames.empty() ? 0 : delay * float(frames.size())), frames_(std::move(frames)) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        sprite_ = dynamic_cast<Sprite*>(target);
    }

protected:
    void update(float t) override {
        if (!sprite_ || frames_.empty()) return;
        size_t index = std::min(frames_.size() - 1, size_t(t * float(frames_.size())));
        if (frames_[index] && sprite_->frame() != frames_[index].get()) sprite_->setFrame(frames_[index]);
    }

private:
    std::vector<Ref<SpriteFrame>> frames_;
    Sprite* sprite_ = nullptr;
};

Vec2 catmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float t) {
    float t2 = t * t, t3 = t2 * t;
    float s = (1 - tension) / 2;
    float b1 = s * (-t3 + 2 * t2 - t), b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2), b4 = s * (t3 - t2);
    return {p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4};
}

}  // namespace

ActionRef moveTo(float duration, Vec2 position) {
    auto from = std::make_shared<Vec2>();
    return lambda(
        duration, [from](Node* n) { *from = n->position(); },
        [from, position](Node* n, float t) { n->setPosition(lerp(*from, position, t)); });
}

ActionRef moveBy(float duration, Vec2 delta) {
    auto from = std::make_shared<Vec2>();
    return lambda(
        duration, [from](Node* n) { *from = n->position(); },
        [from, delta](Node* n, float t) { n->setPosition(*from + delta * t); });
}

ActionRef jumpTo(float duration, Vec2 position, float height, int jumps) {
    auto from = std::make_shared<Vec2>();
    return lambda(
        duration, [from](Node* n) { *from = n->position(); },
        [from, position, height, jumps](Node* n, float t) {
            float fraction = std::fmod(t * float(std::max(1, jumps)), 1.f);
            float lift = t >= 1 ? 0 : height * 4 * fraction * (1 - fraction);
            Vec2 p = lerp(*from, position, t);
            n->setPosition(p.x, p.y + lift);
        });
}

ActionRef scaleTo(float duration, float scale) { return scaleTo(duration, scale, scale); }

ActionRef scaleTo(float duration, float scaleX, float scaleY) {
    auto from = std::make_shared<Vec2>();
    return lambda(
        duration,
        [from](Node* n) {
            *from = {n->scaleX(), n->scaleY()};
        },
        [from, scaleX, scaleY](Node* n, float t) { n->setScale(lerp(from->x, scaleX, t), lerp(from->y, scaleY, t)); });
}

void RotateTo::start(Node* node) {
    IntervalAction::start(node);
    from_ = node ? std::fmod(node->rotation(), 360.f) : 0;
    by_ = path(from_, to_);
}

float RotateTo::path(float from, float to) const {
    float delta = std::fmod(to - from, 360.f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return delta;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(from_ + by_ * t);
}

ActionRef rotateTo(float duration, float degrees) { return make<RotateTo>(duration, degrees); }

ActionRef fadeTo(float duration, uint8_t opacity) {
    auto from = std::make_shared<float>();
    return lambda(
        duration, [from](Node* n) { *from = n->opacity(); },
        [from, opacity](Node* n, float t) { n->setOpacity(uint8_t(std::lround(lerp(*from, opacity, t)))); });
}

ActionRef fadeIn(float duration) {
    return lambda(
        duration, [](Node*) {}, [](Node* n, float t) { n->setOpacity(uint8_t(std::lround(255 * t))); });
}

ActionRef fadeOut(float duration) {
    return lambda(
        duration, [](Node*) {}, [](Node* n, float t) { n->setOpacity(uint8_t(std::lround(255 * (1 - t)))); });
}

ActionRef cardinalSplineTo(float duration, std::vector<Vec2> points, float tension) {
    if (points.empty()) return delay(duration);
    auto shared = std::make_shared<std::vector<Vec2>>(std::move(points));
    return lambda(
        duration, [](Node*) {},
        [shared, tension](Node* n, float t) {
            const auto& p = *shared;
            size_t count = p.size();
            if (count == 1) {
                n->setPosition(p[0]);
                return;
            }
            float segment = 1.f / float(count - 1);
            size_t i = t >= 1 ? count - 2 : size_t(t / segment);
            float local = t >= 1 ? 1 : (t - segment * float(i)) / segment;
            auto at = [&](long k) { return p[size_t(std::clamp<long>(k, 0, long(count) - 1))]; };
            long k = long(i);
            n->setPosition(catmullRom(at(k - 1), at(k), at(k + 1), at(k + 2), tension, local));
        });
}

ActionRef animate(std::vector<Ref<SpriteFrame>> frames, float frameDelay) {
    return make<Animate>(std::move(frames), frameDelay);
}

ActionRef delay(float seconds) {
    return lambda(
        seconds, [](Node*) {}, [](Node*, float) {});
}

ActionRef place(Vec2 position) {
    return make<Instant>([position](Node* n) { n->setPosition(position); });
}

ActionRef show() {
    return make<Instant>([](Node* n) { n->setVisible(true); });
}

ActionRef hide() {
    return make<Instant>([](Node* n) { n->setVisible(false); });
}

ActionRef call(std::function<void()> function) {
    return make<Instant>([function = std::move(function)](Node*) {
        if (function) function();
    });
}

ActionRef callWithNode(std::function<void(Node*)> function) {
    return make<Instant>([function = std::move(function)](Node* n) {
        if (function) function(n);
    });
}

ActionRef removeSelf(bool cleanup) {
    return make<Instant>([cleanup](Node* n) { n->removeFromParent(cleanup); });
}

ActionRef sequence(std::vector<ActionRef> actions) { return make<Sequence>(std::move(actions)); }
ActionRef parallel(std::vector<ActionRef> actions) { return make<Parallel>(std::move(actions)); }
ActionRef repeat(ActionRef action, int times) { return make<Repeat>(std::move(action), std::max(0, times)); }
ActionRef repeatForever(ActionRef action) { return make<Repeat>(std::move(action), -1); }

// ---- the manager

Action* ActionManager::add(Node* target, ActionRef action) {
    if (!target || !action) return nullptr;
    Action* raw = action.get();
    raw->start(target);
    entries_.push_back({target, std::move(action)});
    return raw;
}

void ActionManager::removeAll(Node* target) {
    for (auto& e : entries_) {
        if (e.target == target && !e.removed) {
            e.removed = true;
            // It may be stepping right now: keep it until the frame ends.
            keepUntilFrameEnd(e.action.get());
            e.action->stop();
        }
    }
}

void ActionManager::removeByTag(Node* target, int tag) {
    for (auto& e : entries_) {
        if (e.target == target && !e.removed && e.action->tag() == tag) {
            e.removed = true;
            keepUntilFrameEnd(e.action.get());
            e.action->stop();
            return;
        }
    }
}

int ActionManager::count(Node* target) const {
    return int(std::count_if(entries_.begin(), entries_.end(),
                             [&](const Entry& e) { return e.target == target && !e.removed; }));
}

void ActionManager::tick(float dt) {
    // Actions started during this tick begin on the next.
    size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || !entries_[i].target->isRunning()) continue;
        ActionRef action = entries_[i].action;  // the step may remove it
        action->step(dt);
        if (!entries_[i].removed && action->isDone()) {
            entries_[i].removed = true;
            action->stop();
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void ActionManager::clear() {
    for (auto& e : entries_) keepUntilFrameEnd(e.action.get());
    entries_.clear();
}

}  // namespace engine
