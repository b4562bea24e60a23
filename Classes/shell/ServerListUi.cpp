#include "shell/ServerListUi.h"

#include "foundation/StringMgr.h"
#include "net/NetWriter.h"
#include "shell/Login.h"
#include "shell/ShellHooks.h"
#include "shell/ShellTexts.h"
#include "shell/jniManager.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"

#include "net/Wire.h"

namespace {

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

namespace ServerJoin {

void onGameBtn() {
    SeverList* lists = SeverList::getInstance();
    if (!lists->get_server(lists->getCurSer().serverId)) {
        DisplayTipsUi::getInstance()->push(
            shell_texts::redTip(StringMgr::getInstance().getString(shell_texts::kTextChooseServer)));
        return;
    }
    if (lists->needDownLoad())
        boardcast();
    else
        onJoin();
}

void boardcast() {
    shell_hooks::MessageBox box;
    box.title = StringMgr::getInstance().getString(shell_texts::kTextUpdateTitle);
    box.message = StringMgr::getInstance().getString(shell_texts::kTextUpdateMessage);
    box.withCancel = true;
    box.onOk = &onGengxin;
    box.onCancel = &onJoin;  // the old version may still join
    shell_hooks::hooks().showBox(box);
}

void onGengxin() {
    if (platform_calls::onUpdataApk() == 1) onJoin();
}

void onJoin() {
    SeverList* lists = SeverList::getInstance();
    const _Zones choice = lists->getCurSer();
    const Server* server = lists->get_server(choice.serverId);
    // The list may have been read again while the update box was up.
    if (!server) {
        DisplayTipsUi::getInstance()->push(
            shell_texts::redTip(StringMgr::getInstance().getString(shell_texts::kTextChooseServer)));
        return;
    }
    const std::string url = "http://" + server->ip + std::string(wire::kServicePath);
    CNetWriter::setUrl(url.c_str());
    lists->setZJSer(choice);
    login::getInstance()->onLogin();
}

}  // namespace ServerJoin
