/*
 * Runs role creation as a chain of server replies and deferred steps. open() shows the screen and
 * registers for two commands, sendCreate() posts the form, onCreateRole() defers the summary
 * request, and onLpRoleData() defers the step that closes the screen and opens the world. The busy
 * flag spans that chain, so a second form cannot go out in the middle of it; a refusal or the
 * summary's arrival clears it.
 */
#include "shell/NewRole.h"

#include "foundation/MyHandler.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/Login.h"
#include "shell/SeverList.h"
#include "shell/ShellCommands.h"
#include "shell/ShellHooks.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include "engine/app/Director.h"

namespace {

constexpr const char* kHeadId = "lk";
constexpr const char* kGameAccountChannel = "0";
constexpr int kMobileType = 0;
constexpr int kGameId = 1;
constexpr int kReportCreated = 2;
constexpr float kNoFade = 0;

}  // namespace

NewRole* NewRole::getInstance() {
    static engine::Ref<NewRole> instance(new NewRole);
    return instance.get();
}

void NewRole::open() {
    // A second call would replace the running scene and register both reply handlers again.
    if (opened_) return;
    clientUpdata::getInstance()->setCurScene(kSceneNewRole);
    scene_ = engine::Scene::create();
    engine::Director::instance().replaceScene(scene_, kNoFade);
    NetClient::getInstance()->register_net_cmd(Command::CreateRole, this, &NewRole::onCreateRole);
    NetClient::getInstance()->register_net_cmd(Command::RoleSummary, this, &NewRole::onLpRoleData);
    UiMger::getInstance().openui(kTagCreateUi);
    opened_ = true;
    busy_ = false;
    shell_hooks::hooks().fetchPriceList();
}

void NewRole::close() {
    if (!opened_) return;
    UiMger::getInstance().closeui(kTagCreateUi);
    // These two calls undo the registrations made in open(); the pairs must stay matched when a
    // command is added.
    NetClient::getInstance()->unregister_net_cmd(Command::CreateRole, this, &NewRole::onCreateRole);
    NetClient::getInstance()->unregister_net_cmd(Command::RoleSummary, this, &NewRole::onLpRoleData);
    MyHandler::getInstance()->disconnect(this, &NewRole::onHandler);
    scene_ = nullptr;
    opened_ = false;
    busy_ = false;
}

bool NewRole::sendCreate(int hero, const std::string& name) {
    if (busy_ || hero < 0) return false;
    login* account = login::getInstance();
    const std::string& channel = account->platformLogin().RetailID;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString("UserName", name.c_str());
    // The hero index packs sex and career: hero 5 sends Sex 1 and CareerID 3, hero 0 sends Sex 0
    // and CareerID 1.
    CNetWriter::writeInt32("Sex", hero % 2);
    CNetWriter::writeString("HeadID", kHeadId);
    CNetWriter::writeInt32("CareerID", hero / 2 + 1);
    CNetWriter::writeString("RetailID", channel.empty() ? kGameAccountChannel : channel.c_str());
    CNetWriter::writeString("Pid", account->accountName().c_str());
    CNetWriter::writeInt32("MobileType", kMobileType);
    CNetWriter::writeInt32("GameID", kGameId);
    CNetWriter::writeInt32("ServerID", SeverList::getInstance()->getCurSer().serverId);
    HttpUrl::getInstance()->sendMesg(Command::CreateRole, kWait);
    busy_ = true;
    return true;
}

int NewRole::onCreateRole(CMemoryStream* stream) {
    // Cleared before the reply is read, so that an unreadable or refused one leaves the form
    // usable.
    busy_ = false;
    CNetReader* reader = CNetReader::getInstance();
    if (!reader->pushNetStreamEx(stream)) return 0;
    if (reader->getResult() != 0) {
        TipUi::getInstance()->pushStr(reader->getErrMsg());  // the player may change the name and try again
        return 0;
    }
    // Accepted, but the chain is not over: busy holds until the summary has come.
    busy_ = true;
    MyHandler::getInstance()->connect(this, &NewRole::onHandler, kSendRoleSummary, kNextFrame);
    return 0;
}

int NewRole::onLpRoleData(CMemoryStream* stream) {
    // Any result but 0 leaves the screen open. The report depends on the scene state, the step to
    // the world does not.
    if (shell_hooks::hooks().readRoleSummary(stream) == 0) {
        if (clientUpdata::getInstance()->getCurScene() == kSceneNewRole)
            login::getInstance()->doSetExtData(kReportCreated);
        MyHandler::getInstance()->connect(this, &NewRole::onHandler, kOpenWorld, kNextFrame);
    }
    login::getInstance()->setIsReLogin(false);
    busy_ = false;
    return 0;
}

// close() unregisters onLpRoleData(), so it runs here as a later step and not inside that
// callback.
void NewRole::onHandler(int step) {
    switch (step) {
        case kOpenWorld:
            close();
            shell_hooks::hooks().openWorld();
            break;
        case kSendRoleSummary:
            CNetWriter::resetDataNoRefCount();
            HttpUrl::getInstance()->sendMesg(Command::RoleSummary, kWait);
            break;
        default:
            break;
    }
}
