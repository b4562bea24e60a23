#pragma once
// What the lists and the login tell the server list screen (tag 10). Each call reaches the screen's layer while the
// screen is open and does nothing otherwise. The layer implements ServerListView.
#include "foundation/Signal.h"
#include "shell/SeverList.h"

#include <string>
#include <vector>

class ServerListView {
public:
    virtual ~ServerListView() = default;
    virtual void setVersion(const std::string& text) = 0;
    virtual void showGenHuanBtn(bool shown) = 0;
    virtual void setCurSer(int serverId) = 0;
    virtual void updataList() = 0;
    virtual void setZoneList(const std::vector<_ZoneE>& zones) = 0;
};

namespace ServerListUi {
void setVersion(const std::string& text);
void showGenHuanBtn(bool shown);
void setCurSer(int serverId);
void updataList();
void setZoneList(const std::vector<_ZoneE>& zones);
}  // namespace ServerListUi

// Joining the chosen server: the enter-game button of the screen and the update box it may open. The screen's layer
// forwards its operations of these names here.
class ServerJoin : public Trackable {
public:
    static ServerJoin& getInstance();

    // No server chosen (or not listed): a red tip; a newer app: the update box; otherwise joins.
    void onGameBtn();
    void boardcast();
    void onGengxin();
    // Points the request service at the server, remembers the choice and starts the login.
    void onJoin();
};
