#pragma once
// A check box (CheckButton): a box with a check sign shown while checked, toggled by a tap that ends within 10
// points of where it began; it swallows the touches it claims. The radio group (MutexCheckButtonGroup) keeps at most
// one of its check boxes checked.
#include "foundation/Signal.h"

#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"

#include <string>
#include <vector>

class CheckButton : public engine::Sprite, public engine::SceneNodeDelegate {
public:
    static constexpr int kSignTag = 0;

    static engine::Ref<CheckButton> create();

    // Shows the check sign exactly while checked; never tells the changed signal.
    void setCheck(bool checked, bool notify = true);
    bool isCheck() const { return checked_; }
    // The sign: the child with tag 0, made when there is none.
    engine::Sprite* getCheckSignSprite();
    // A frame of the cache for the sign, centred on the box; a missing one leaves the sign as it is.
    void setCheckSignSprite(const std::string& frameName);
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return priority_; }

    // A tap: the button and its new state.
    c_signal<void, CheckButton*, bool> changed;

    void onEnter() override;
    bool onProperty(const std::string& name, const engine::SceneProperty& value) override;

private:
    bool began(engine::Touch& touch);
    void ended(engine::Touch& touch);

    bool checked_ = true;
    int priority_ = 1;
    engine::Vec2 start_;
};

struct CheckButtonLoader {
    static engine::SceneReader::Factory loader() {
        return [] { return engine::Ref<engine::Node>(CheckButton::create()); };
    }
};

// At most one member checked; a tap on the checked one leaves it checked. The group holds its members.
class MutexCheckButtonGroup : public Trackable {
public:
    MutexCheckButtonGroup() = default;
    MutexCheckButtonGroup(const MutexCheckButtonGroup&) = delete;
    MutexCheckButtonGroup& operator=(const MutexCheckButtonGroup&) = delete;
    virtual ~MutexCheckButtonGroup();

    // A checked newcomer takes the selection from the old one; the first unchecked one is checked. Tells nothing.
    void addCheckButton(CheckButton* button);
    void removeCheckButton(CheckButton* button);
    bool isBtnInGroup(CheckButton* button) const;
    // Unchecks the selection and leaves none; tells nothing.
    void selectNull();
    void clear();
    CheckButton* selected() const { return selected_; }

    // Every change of the selection by a tap: the old one with false, then the new one with true.
    c_signal<void, CheckButton*, bool> changed;

    void onCheckStateChanged(CheckButton* button, bool checked);

private:
    std::vector<engine::Ref<CheckButton>> members_;
    CheckButton* selected_ = nullptr;
};
