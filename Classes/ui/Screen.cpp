/*
 * Gives every screen its tag search, its named selectors and its touch block. Handlers are stored
 * by name and found when a selector fires, while reply handlers and the block are registered again
 * on each entry to the stage.
 */
#include "ui/Screen.h"

#include "ui/TipUi.h"

#include <deque>

namespace ui {

// Searches breadth first, level by level, so a shallow node wins over a deeper one with the same
// tag. The root's own tag is not tested.
engine::Node* findByTag(engine::Node* root, int tag) {
    if (!root) return nullptr;
    std::deque<engine::Node*> pending{root};
    while (!pending.empty()) {
        engine::Node* node = pending.front();
        pending.pop_front();
        for (const auto& child : node->children()) {
            if (child->tag() == tag) return child.get();
            pending.push_back(child.get());
        }
    }
    return nullptr;
}

engine::Node* ScreenBase::frameNode() const {
    auto* self = const_cast<ScreenBase*>(this);
    return children().empty() ? self : children().front().get();
}

// The file is read before onLoaded() names the handlers, so every selector is looked up when it fires.
std::function<void(engine::Node*)> ScreenBase::resolveSelector(std::string_view name) {
    // The returned function may outlive the screen, so it holds a watch and does nothing once the
    // screen is gone.
    engine::Watch<ScreenBase> self(this);
    return [self, name = std::string(name)](engine::Node* sender) {
        ScreenBase* screen = self.get();
        if (!screen) return;
        auto found = screen->selectors_.find(name);
        if (found == screen->selectors_.end()) {
            engine::log::warn("screen {} has no handler for {}", screen->tag(), name);
            return;
        }
        engine::Ref<engine::Node> keep(screen);  // the handler may close this screen
        // Runs a copy, since the handler may replace its own map entry through addSelector.
        auto handler = found->second;
        handler(sender);
    };
}

void ScreenBase::addSelector(std::string name, std::function<void(engine::Node*)> handler) {
    selectors_[std::move(name)] = std::move(handler);
}

void ScreenBase::onEnter() {
    Layer::onEnter();
    registerReplies();
    if (blocks_) {
        setTouchHandler(blockPriority_, true, {[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
    }
}

void ScreenBase::onExit() { Layer::onExit(); }

void ScreenBase::blockTouchesBelow(int priority) {
    blocks_ = true;
    blockPriority_ = priority;
    // On stage the block starts at once; otherwise onEnter sets it from the stored priority.
    if (isRunning()) setTouchHandler(priority, true, {[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
}

void ScreenBase::warnChild(int tag, bool wrongClass) const {
    engine::log::warn("screen {}: child {} {}", this->tag(), tag, wrongClass ? "is of another class" : "is missing");
}

}  // namespace ui
