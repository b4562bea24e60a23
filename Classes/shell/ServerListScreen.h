#pragma once
// The server list screen (tag 10), the screen of the login scene: the app's version, the zone panel, the server
// panel, the chosen server, the switch-account item and the enter-game button. SeverList owns the lists and opens
// and closes the screen; the screen shows them, lets the player choose, and calls back into SeverList and ServerJoin.
// The two panels slide in at x = 0 and out at x = the window's width.
#include "shell/ServerListUi.h"
#include "shell/SeverList.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/widgets/ScrollView.h"

#include <vector>

class ServerListScreen : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

// What both panels share: the scroll view of rows, the touch that may become a tap, the slide.
class ServerListPanel : public engine::Node, public engine::SceneNodeDelegate {
public:
    void onSceneLoaded() override;
    void onEnter() override;
    void slideIn() { setPosition(0, position().y); }
    void slideOut();
    engine::ScrollView* scrollView() const { return scroll_; }

protected:
    // The row under the touch inside the visible list; null for none.
    engine::Node* rowAt(const engine::Touch& touch) const;
    // Removes the rows; the next row goes at y = 0.
    void clearRows();
    // Stacks a row on the rows placed so far.
    void addRow(const engine::Ref<engine::Node>& row);
    // The container holds the rows exactly and the list opens at its top.
    void finishRows();
    bool isTap(const engine::Touch& touch) const;
    virtual engine::ScrollView* findScrollView() = 0;
    virtual bool touchBegan(engine::Touch& touch) = 0;
    virtual void touchEnded(engine::Touch& touch) = 0;

    engine::Vec2 touchStart_;
    engine::ScrollView* scroll_ = nullptr;
    float rowsHeight_ = 0;
};

class zoneListNode : public ServerListPanel {
public:
    static engine::Ref<zoneListNode> create() { return engine::make<zoneListNode>(); }
    void setZoneList(const std::vector<_ZoneE>& zones);
    void onXuanQu(int zoneId);
    const std::vector<_ZoneE>& zones() const { return zones_; }

private:
    engine::ScrollView* findScrollView() override;
    bool touchBegan(engine::Touch& touch) override;
    void touchEnded(engine::Touch& touch) override;
    void fitListArea();

    std::vector<_ZoneE> zones_;
};

class serverListNode : public ServerListPanel {
public:
    static engine::Ref<serverListNode> create() { return engine::make<serverListNode>(); }
    void onSceneLoaded() override;
    void setZuiJin(int serverId);
    void refList();

private:
    engine::Node* panel() const { return getChildByTag(0); }
    engine::ScrollView* findScrollView() override;
    bool touchBegan(engine::Touch& touch) override;
    void touchEnded(engine::Touch& touch) override;
};

// The login backdrop (tag 8): the login picture over the whole window, built in code, taking every touch so that
// nothing under it answers. Nothing in the game opens it.
class loginUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

class loginUiLayer : public engine::Node {
public:
    static engine::Ref<loginUiLayer> create();
};

class ServerListUiLayer : public ui::Screen<ServerListUiLayer>, public ServerListView {
public:
    void setVersion(const std::string& text) override;
    void showGenHuanBtn(bool shown) override;
    void setCurSer(int serverId) override;
    void updataList() override;
    void setZoneList(const std::vector<_ZoneE>& zones) override;

    serverListNode* serverPanel() const { return servers_; }
    zoneListNode* zonePanel() const { return zones_; }
    void onXuanFuBtn();

protected:
    void onLoaded() override;

private:
    void onGengHuanBtn(engine::Node*);
    void onGameBtn();

    serverListNode* servers_ = nullptr;
    zoneListNode* zones_ = nullptr;
};
