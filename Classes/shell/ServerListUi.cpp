/*
 * Passes calls to the open server list screen and takes the player from the enter-game button to
 * the login. The button needs a listed server; if the app is older than the zone list's version,
 * an update box comes first, otherwise onJoin follows at once. Both paths end in onJoin, which
 * checks the server again, sets the request address, saves the choice and starts the login.
 */
#include "shell/ServerListUi.h"

#include "foundation/PlatformCalls.h"
#include "foundation/StringMgr.h"
#include "net/NetWriter.h"
#include "shell/Login.h"
#include "shell/ShellTexts.h"
#include "shell/jniManager.h"
#include "ui/MsgBoxUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "net/Wire.h"

namespace {

// Looked up anew on each call, so no pointer outlives the screen; null while it is closed.
ServerListView* view() { return UiMger::getInstance().getUiNode<ServerListView>(kTagServerListUi); }

}  // namespace

namespace ServerListUi {

void setVersion(const std::string& text) {
    if (auto* v = view()) v->setVersion(text);
}
void showGenHuanBtn(bool shown) {
    if (auto* v = view()) v->showGenHuanBtn(shown);
}
void setCurSer(int serverId) {
    if (auto* v = view()) v->setCurSer(serverId);
}
void updataList() {
    if (auto* v = view()) v->updataList();
}
void setZoneList(const std::vector<_ZoneE>& zones) {
    if (auto* v = view()) v->setZoneList(zones);
}

}  // namespace ServerListUi

namespace {

void showChooseServer() {
    DisplayTipsUi::getInstance()->push(
        UiTools::getHLStr(StringMgr::getInstance().getString(shell_texts::kTextChooseServer), 16, "ff0000"));
}

}  // namespace

ServerJoin& ServerJoin::getInstance() {
    static ServerJoin join;
    return join;
}

void ServerJoin::onGameBtn() {
    SeverList* lists = SeverList::getInstance();
    // Covers both -1, where nothing is chosen, and an id that the present list lacks.
    if (!lists->get_server(lists->getCurSer().serverId)) {
        showChooseServer();
        return;
    }
    if (lists->needDownLoad())
        boardcast();
    else
        onJoin();
}

void ServerJoin::boardcast() {
    StringMgr& texts = StringMgr::getInstance();
    auto box = MsgBoxUi::create(texts.getString(shell_texts::kTextUpdateTitle),
                                texts.getString(shell_texts::kTextUpdateMessage), false);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return;
    // Hides the title that create was given; the message and the buttons remain.
    box->showTitle(false);
    box->okSignal.connect(this, &ServerJoin::onGengxin);
    box->cancelSignal.connect(this, &ServerJoin::onJoin);  // the old version may still join
    scene->addChild(box, box->zOrder());
}

void ServerJoin::onGengxin() {
    // Only the result 1 goes on to join; after any other result the player stays on this screen.
    if (platform_calls::onUpdataApk() == 1) onJoin();
}

void ServerJoin::onJoin() {
    SeverList* lists = SeverList::getInstance();
    const _Zones choice = lists->getCurSer();
    const Server* server = lists->get_server(choice.serverId);
    // The list may have been read again while the update box was up.
    if (!server) {
        showChooseServer();
        return;
    }
    const std::string url = "http://" + server->ip + std::string(wire::kServicePath);
    // The address is set before onLogin, so that the login request goes to the chosen server.
    CNetWriter::setUrl(url.c_str());
    lists->setZJSer(choice);
    login::getInstance()->onLogin();
}
