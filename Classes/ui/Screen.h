#pragma once
// The layer of a screen, built from its scene file. A derived layer names its children, buttons, selectors and
// replies in onLoaded(); every reply handler and touch block registered here ends when the layer leaves the stage,
// and a handler's layer lives until the handler returns.
//
//   void CoinShopLayer::onLoaded() {
//       onTap(kBuyButton, &CoinShopLayer::sendBuy);
//       listen(Command::BuyCoins, &CoinShopLayer::onBuy);
//   }
//   int CoinShopLayer::onBuy(CMemoryStream* stream) {
//       if (CNetReader* reply = acceptReply(stream)) { ... }   // a refusal has been shown as a toast
//       return 0;
//   }
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "ui/Replies.h"
#include "ui/SpriteButton.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneReader.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CMemoryStream;

namespace ui {

// The first node with the tag under the root, nearest first; null when there is none.
engine::Node* findByTag(engine::Node* root, int tag);

class ScreenBase : public engine::Layer, public engine::SceneNodeDelegate, public engine::SelectorResolver {
public:
    std::function<void(engine::Node*)> resolveSelector(std::string_view name) override;
    void onSceneLoaded() final { onLoaded(); }
    void onEnter() override;
    void onExit() override;

protected:
    // Once the whole scene file has been built.
    virtual void onLoaded() {}

    // A child by tag, of the expected class; one warning when it is missing or of another class.
    template <class T = engine::Node>
    T* child(int tag) const {
        engine::Node* node = findByTag(const_cast<ScreenBase*>(this), tag);
        T* typed = dynamic_cast<T*>(node);
        if (!typed) warnChild(tag, node != nullptr);
        return typed;
    }

    // Claims every touch at the priority while on stage, so that nothing below the screen takes one.
    void blockTouchesBelow(int priority);

    // The window of a screen whose file centres one in the layout: the root's first child (the root itself when it
    // has none). Touches on the window and nodes made beside the file's placeholders go there.
    engine::Node* frameNode() const;

    void addSelector(std::string name, std::function<void(engine::Node*)> handler);
    // Registers the screen's reply handlers with the dispatch; called on entering the stage.
    virtual void registerReplies() {}

private:
    void warnChild(int tag, bool wrongClass) const;

    std::map<std::string, std::function<void(engine::Node*)>, std::less<>> selectors_;
    int blockPriority_ = 0;
    bool blocks_ = false;
};

template <class Self>
class Screen : public ScreenBase {
public:
    static engine::Ref<Self> create() { return engine::make<Self>(); }

protected:
    // Connects the button with the tag; the handler may take the button or nothing.
    void onTap(int tag, void (Self::*handler)(SpriteButton*)) {
        if (auto* button = child<SpriteButton>(tag)) button->clicked.connect(self(), handler);
    }
    void onTap(int tag, void (Self::*handler)()) {
        if (auto* button = child<SpriteButton>(tag)) {
            engine::Watch<Self> watch(self());
            button->clicked.connect(&taps_, &Taps::forward);
            taps_.handlers[button] = [watch, handler] {
                if (Self* s = watch.get()) (s->*handler)();
            };
        }
    }
    // A menu item's or control button's selector from the scene file.
    void onSelector(std::string name, void (Self::*handler)(engine::Node*)) {
        engine::Watch<Self> watch(self());
        addSelector(std::move(name), [watch, handler](engine::Node* sender) {
            if (Self* s = watch.get()) (s->*handler)(sender);
        });
    }
    // A reply handler for as long as the screen is on stage.
    void listen(int command, int (Self::*handler)(CMemoryStream*)) {
        replies_.emplace_back(command, handler);
        if (isRunning()) NetClient::getInstance()->register_net_cmd(command, self(), handler);
    }
    CNetReader* acceptReply(CMemoryStream* stream) { return ui::acceptReply(stream); }

    void registerReplies() override {
        for (auto& [command, handler] : replies_) NetClient::getInstance()->register_net_cmd(command, self(), handler);
    }

public:
    void onExit() override {
        NetClient::getInstance()->unregister_all(self());
        ScreenBase::onExit();
    }

private:
    Self* self() { return static_cast<Self*>(this); }

    std::vector<std::pair<int, int (Self::*)(CMemoryStream*)>> replies_;

    // Buttons whose handlers take no argument share one forwarder.
    struct Taps {
        std::map<SpriteButton*, std::function<void()>> handlers;
        void forward(SpriteButton* button) {
            auto found = handlers.find(button);
            if (found != handlers.end()) found->second();
        }
    };
    Taps taps_;
};

}  // namespace ui
