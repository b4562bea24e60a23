#pragma once
// An on/off switch: a track (child 0) and a knob (child 1) whose x, from the switch's origin, is negative when off.
// The knob is dragged, or the track beside it tapped (a tap ends within 10 points of where it began); the switch
// swallows the touches it claims and tells its owner through one bound method.
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneReader.h"

#include <functional>
#include <string>
#include <type_traits>

class SlideBtnUi : public engine::Node, public engine::SceneNodeDelegate {
public:
    static constexpr int kTrackTag = 0;
    static constexpr int kKnobTag = 1;

    using Callback = std::function<void(engine::Node* sender, bool on)>;

    static engine::Ref<SlideBtnUi> create();

    // The owner's method, told of every tap and every drag that ends (also when the state stays).
    template <class T>
    void setTouchDelegate(T* target, void (T::*method)(engine::Node*, bool)) {
        if (!target || !method) {
            callback_ = nullptr;
        } else if constexpr (std::is_base_of_v<engine::Object, T>) {
            callback_ = [watch = engine::Watch<T>(target), method](engine::Node* sender, bool on) {
                if (T* t = watch.get()) (t->*method)(sender, on);
            };
        } else {
            callback_ = [target, method](engine::Node* sender, bool on) { (target->*method)(sender, on); };
        }
    }
    void setTouchDelegate(Callback callback) { callback_ = std::move(callback); }

    // Puts the knob at its end for the state; tells nobody.
    void setPowerSwitch(bool on);
    bool getPowerSwitch() const { return on_; }
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return priority_; }

    void onEnter() override;
    bool onProperty(const std::string& name, const engine::SceneProperty& value) override;

private:
    bool began(engine::Touch& touch);
    void moved(engine::Touch& touch);
    void ended(engine::Touch& touch);
    float travel() const;
    void tell();

    bool dragging_ = false;
    bool on_ = false;
    int priority_ = 0;
    engine::Vec2 start_;
    engine::Vec2 dragFrom_;
    float border_ = 0;
    Callback callback_;
};

struct SlideBtnUiLoader {
    static engine::SceneReader::Factory loader() {
        return [] { return engine::Ref<engine::Node>(SlideBtnUi::create()); };
    }
};
