#pragma once
// The gem sockets of one piece (tag 32): the piece, its four sockets, punching the next socket after a confirmation
// of the price, the gem picker on an empty open socket, and taking every gem out. The equipment tip opens it.
#include "ui/ItemNode.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>

class HtmlLabel;

class PreciousStonesUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Each acts on the shown screen and does nothing while it is closed.
    static void setData(const std::string& UserItemID);
    // Shows the piece again when it is the one shown.
    static void Refresh(const std::string& UserItemID);
    // The id of the piece shown, "" while the screen is closed.
    static std::string getItemId();
    // The tip's inlay button: the sockets of that piece, at the opener's touch priority, over the closed tip.
    static void openFromTip(const std::string& UserItemID, int openerPriority);
};

// One socket: its icon, the gem's name or the socket's state, and the gem's bonus.
class PreciousStonesItem : public engine::Node, public engine::SceneNodeDelegate, public engine::SelectorResolver {
public:
    enum State { kShut = 0, kOpen = 1, kHoldsGem = 2 };
    static engine::Ref<PreciousStonesItem> create() { return engine::make<PreciousStonesItem>(); }

    void setData(unsigned gemId);
    void PunchStatus(int punched);
    bool isTouch(const engine::Touch& touch) const;
    void setLabel(int tag, const std::string& text);
    int state() const { return state_; }

    std::function<void(engine::Node*)> resolveSelector(std::string_view) override { return nullptr; }
    void onSceneLoaded() override { PunchStatus(0); }

private:
    int state_ = kShut;
};

class PreciousStonesUiLayer : public ui::Screen<PreciousStonesUiLayer> {
public:
    void setData(const std::string& UserItemID);
    const std::string& itemId() const { return itemId_; }
    PreciousStonesItem* socket(int index) const;
    // Moves the screen's touches to just above the opener's.
    void setPriority(int priority);
    int priority() const { return priority_; }

    void onEnter() override;
    void onExit() override;

    // A tap on socket i: a price to confirm, the gem picker, or nothing.
    void onSocket(int index);
    void onPunch();
    void onMosaic(int socket, unsigned gemId);
    void onExciseBtn(engine::Node*);

protected:
    void onLoaded() override;

private:
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void onCloseBtn(engine::Node*);
    void onSocketOpened(const std::string& UserItemID) { setData(UserItemID); }
    void onGemsChanged(const std::string& UserItemID);

    std::string itemId_;
    int priority_ = -2;
};
