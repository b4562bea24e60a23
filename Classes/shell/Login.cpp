/*
 * Sends the login request, reads its reply and leads the game out of the login scene. The path
 * runs from onLogin to one of two request forms, then to the reply handler onUserLogin, and from
 * there through a delayed step in onHandler to role creation or to the role summary, whose reply
 * opens the world. The request forms share the static CNetWriter, so each resets it, writes its
 * fields and sends in one go. The flag relogin_ marks a silent login, which renews the session but
 * skips those steps.
 */
#include "shell/Login.h"

#include "foundation/MyHandler.h"
#include "foundation/PlatformCalls.h"
#include "foundation/ServerTime.h"
#include "foundation/StringMgr.h"
#include "net/HttpUrl.h"
#include "net/LoginCipher.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/RememberedAccount.h"
#include "shell/SeverList.h"
#include "shell/ShellCommands.h"
#include "shell/ShellHooks.h"
#include "shell/ShellTexts.h"
#include "shell/jniManager.h"
#include "ui/MsgBoxUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include <charconv>

namespace {

constexpr const char* kGameAccountChannel = "0";
constexpr const char* kChannelWithExtras = "100";
constexpr const char* kSlowChannels[] = {"32", "33"};
constexpr const char* kBoxChannels[] = {"23", "25", "100"};
constexpr const char* kQuietReportChannel = "26";  // reports only entering the game
constexpr int kMobileType = 0;
constexpr int kGameType = 1;
constexpr int kReportEnter = 1;
constexpr int kBoxMessageSize = 14;
constexpr engine::Color4 kNightBlue = engine::Color4::fromRgba(0x1a1d30ff);  // the ground under the server list

// Compares the characters, not the pointers, because the left side is a std::string.
bool isOneOf(const std::string& channel, const auto& list) {
    for (const char* c : list)
        if (channel == c) return true;
    return false;
}

void toast(const std::string& text) { TipUi::getInstance()->pushStr(text); }

// Gives 0 for empty text, for text that does not start with a number and for a number out of
// range, since from_chars then leaves the value alone; "12ab" gives 12.
long long decimal(const std::string& text) {
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

login* login::getInstance() {
    static engine::Ref<login> instance(new login);
    return instance.get();
}

// The guard keeps a second call from registering the reply handlers twice. Account and password
// are emptied so that nothing of an earlier login goes into the next request.
void login::open() {
    if (opened_) return;
    account_.clear();
    password_.clear();
    clientUpdata::getInstance()->setCurScene(kSceneLogin);
    scene_ = engine::Scene::create();
    scene_->addChild(engine::ColorLayer::create(kNightBlue));
    SeverList::getInstance()->open();
    opened_ = true;
    NetClient::getInstance()->register_net_cmd(Command::Login, this, &login::onUserLogin);
    NetClient::getInstance()->register_net_cmd(Command::RoleSummary, this, &login::onLpRoleData);
}

// Once the handlers are off, a login reply no longer reaches onUserLogin, which is also where
// relogin_ is cleared; whoever handles the reply in the world has to do both parts, through
// onUserLogin2 and setIsReLogin.
void login::close() {
    if (!opened_) return;
    NetClient::getInstance()->unregister_net_cmd(Command::Login, this, &login::onUserLogin);
    NetClient::getInstance()->unregister_net_cmd(Command::RoleSummary, this, &login::onLpRoleData);
    SeverList::getInstance()->close();
    opened_ = false;
    scene_ = nullptr;
}

void login::onLogin() {
    // The old session and user id must go before the form is written, so that a fresh login does
    // not run under them. onUserLogin2 sets the new ones.
    CNetWriter::setSessionID("");
    CNetWriter::setUserID(0);
    if (platform_.RetailID == kGameAccountChannel)
        onLogin2();
    else
        onLogin3();
}

// Without a remembered account nothing is written or sent: the login window is shown instead, and
// false tells sendOffline that no reply will come.
bool login::onLogin2() {
    const remembered::Account account = remembered::gameAccount();
    if (account.empty()) {
        jniManager::gameShowLogin();
        return false;
    }
    account_ = account.user;
    password_ = account.password;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32("MobileType", kMobileType);
    CNetWriter::writeString("Pid", account_.c_str());
    CNetWriter::writeString("Pwd", net::loginPasswordField(password_, net::loginKey()).c_str());
    CNetWriter::writeString("RetailID", kGameAccountChannel);
    CNetWriter::writeInt32("GameType", kGameType);
    CNetWriter::writeInt32("ServerID", SeverList::getInstance()->getCurSer().serverId);
    HttpUrl::getInstance()->sendMesg(Command::Login, kWait);
    return true;
}

// Either a user or a token is enough; only when both are empty is the request refused. After
// open() the Pid field is empty until a reply has put the account name into account_, so a relogin
// carries that name.
bool login::onLogin3() {
    if (platform_.RetailUser.empty() && platform_.Token.empty()) {
        toast(StringMgr::getInstance().getString(shell_texts::kTextNoPlatformLogin));
        return false;
    }
    const std::string& channel = platform_.RetailID;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32("MobileType", kMobileType);
    CNetWriter::writeString("Pid", account_.c_str());
    CNetWriter::writeString("Pwd", des::encryptAndCut(password_, net::loginKey()).c_str());
    CNetWriter::writeString("RetailID", channel.c_str());
    CNetWriter::writeString("RetailUser", platform_.RetailUser.c_str());
    CNetWriter::writeString("Token", platform_.Token.c_str());
    CNetWriter::writeString("LoginTime", platform_.LoginTime.c_str());
    CNetWriter::writeInt32("GameType", kGameType);
    CNetWriter::writeInt32("ServerID", SeverList::getInstance()->getCurSer().serverId);
    // Some channels need more fields than the common ones: "100" adds three, "32" and "33" add the
    // game and also wait 60 seconds for the answer instead of 15.
    if (channel == kChannelWithExtras) {
        CNetWriter::writeString("ChannelUserId", platform_.ChannelUserId.c_str());
        CNetWriter::writeString("Channel", platform_.Channel.c_str());
        CNetWriter::writeString("ProductCode", platform_.ProductCode.c_str());
    } else if (isOneOf(channel, kSlowChannels)) {
        CNetWriter::writeString("game", platform_.game.c_str());
    }
    HttpUrl::getInstance()->sendMesg(Command::Login, isOneOf(channel, kSlowChannels) ? kLongWait : kWait);
    return true;
}

// Handles a reply that cannot be read, a login with a role, a login without one, and a refusal. A
// silent relogin stops after the session is renewed.
int login::onUserLogin(CMemoryStream* stream) {
    CNetReader* reader = CNetReader::getInstance();
    if (!reader->pushNetStreamEx(stream)) {
        toast(reader->getErrMsg().empty() ? kTextRequestFailed : reader->getErrMsg());
    } else {
        // Must come before the steps below, because the role summary request needs the new session
        // and user id.
        onUserLogin2();
        const int result = reader->getResult();
        if (result == 0) {
            // The summary is requested a frame later, after this handler has returned, and not
            // from within the reply.
            if (!relogin_) LoginOpenUiHandler(kSendRoleSummary, kNextFrame);
        } else if (result == login_result::kNoRole) {
            // The delay also matters because the step calls close(), which unregisters this very
            // handler and releases the scene.
            if (!relogin_) LoginOpenUiHandler(kOpenRoleCreation, kShortDelay);
        } else if (clientUpdata::getInstance()->getCurScene() == kSceneLogin) {
            // A refusal is shown only in the login scene. The box channels get a message box whose
            // button starts the platform login again; the others see the server's own message.
            if (isOneOf(platform_.RetailID, kBoxChannels))
                showLoginFailed();
            else
                toast(reader->getErrMsg());
        }
    }
    // Cleared on every path, a failed reply included; otherwise sendOffline would refuse all later
    // relogins.
    relogin_ = false;
    return 0;
}

// The fields exist only for result 0 and for "no role", and the calls must keep the order of the
// reply, even for values that are merely stored.
int login::onUserLogin2() {
    CNetReader* reader = CNetReader::getInstance();
    const int result = reader->getResult();
    if (result == 0 || result == login_result::kNoRole) {
        info_.sessionId = reader->getString();
        info_.userId = reader->getString();
        info_.firstNumber = reader->getInt();
        info_.serverTime = reader->getString();
        info_.secondNumber = reader->getInt();
        info_.accountName = reader->getString();
        // The server's account name replaces the one that was sent, and serves as Pid in the next
        // platform request and as roleId in the role report.
        account_ = info_.accountName;
        for (std::string& text : info_.texts) text = reader->getString();
        CNetWriter::setSessionID(info_.sessionId.c_str());
        CNetWriter::setUserID(decimal(info_.userId));
        ServerTime::getInstance().setTime(info_.serverTime);
    }
    // Runs whatever the result. It must stay behind the field reads above, as the offline block
    // follows them in the same reader.
    shell_hooks::hooks().readOffline();
    return 0;
}

// The summary is read first because the report takes the role's values from the hooks. The scene
// check keeps a summary that arrives elsewhere from reporting the entry again and opening the
// world a second time.
int login::onLpRoleData(CMemoryStream* stream) {
    if (shell_hooks::hooks().readRoleSummary(stream) != 0) return 0;
    if (clientUpdata::getInstance()->getCurScene() == kSceneLogin) {
        doSetExtData(kReportEnter);
        LoginOpenUiHandler(kOpenWorld, kShortDelay);
    }
    return 0;
}

void login::LoginOpenUiHandler(int step, float delay) {
    MyHandler::getInstance()->connect(this, &login::onHandler, step, delay);
}

// Runs the step that LoginOpenUiHandler scheduled. Both scene changes close the login first, so
// its handlers are gone before the next scene opens.
void login::onHandler(int step) {
    switch (step) {
        case kOpenRoleCreation:
            close();
            shell_hooks::hooks().openRoleCreation();
            break;
        case kOpenWorld:
            close();
            shell_hooks::hooks().openWorld();
            break;
        case kSendRoleSummary:
            CNetWriter::resetDataNoRefCount();
            HttpUrl::getInstance()->sendMesg(Command::RoleSummary, kWait);
            break;
        case kStartLogin:
            onLogin();
            break;
        default:
            break;
    }
}

// Calls the forms directly, because onLogin would wipe the session and user id. While relogin_ is
// set, further calls do nothing until the reply has cleared it.
void login::sendOffline() {
    if (relogin_) return;
    const bool sent = platform_.RetailID == kGameAccountChannel ? onLogin2() : onLogin3();
    // A form that sent nothing leaves later relogins possible.
    if (sent) relogin_ = true;
}

void login::reLogin() {
    if (clientUpdata::getInstance()->getCurScene() != kSceneLogin) sendOffline();
}

// Dropping the pending timer first makes a second payment restart the series instead of running
// two at once. The counter goes from 3 to 2 at once, to 1 after 15 seconds and to 0 after 30,
// where no new timer is set.
void login::refreshMoney() {
    if (clientUpdata::getInstance()->getCurScene() != kSceneWorld) return;
    MyHandler::getInstance()->disconnect(this, &login::onRefreshMoney);
    refreshes_ = kMoneyRefreshes;
    onRefreshMoney(0);
}

// Leaving the world ends the series: the counter is zeroed and no timer follows. The argument only
// fits the timer's signature.
void login::onRefreshMoney(int) {
    if (clientUpdata::getInstance()->getCurScene() != kSceneWorld) {
        refreshes_ = 0;
        return;
    }
    --refreshes_;
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(Command::RoleSummary, kWait);
    shell_hooks::hooks().sendActivityList();
    if (refreshes_ >= 1) MyHandler::getInstance()->connect(this, &login::onRefreshMoney, 0, kMoneyRefreshGap);
}

// The helper puts a comma before each pair, so "_id" has to be written first. Numbers other than
// "_id" are passed as text.
std::string login::roleReport(int kind) const {
    const shell_hooks::RoleValues role = shell_hooks::hooks().roleValues();
    const SeverList* lists = SeverList::getInstance();
    std::string json = "{" + __getJsonStr("_id", kind);
    const auto add = [&json](const char* key, const std::string& value) { json += "," + __getJsonStr(key, value); };
    add("roleId", account_);
    add("roleName", role.name);
    add("roleLevel", std::to_string(role.level));
    add("zoneId", std::to_string(lists->getCurSer().serverId));
    add("zoneName", lists->getCurSerName());
    add("balance", std::to_string(role.diamonds));
    add("vip", std::to_string(role.vip));
    add("partyName", role.guild);
    add("Client_ip", lists->getCurIp());
    return json + "}";
}

// Channel "26" lets only kind 1 through; the reports of a new role and of a risen level are
// dropped there.
void login::doSetExtData(int kind) {
    if (platform_.RetailID == kQuietReportChannel && kind != kReportEnter) return;
    platform_calls::selectRole(roleReport(kind));
}

void login::onErrLogin() { jniManager::Login(); }

// Without a box or a current scene nothing is shown. The text is joined from three entries and set
// afterwards as formatted text, so the box is created with an empty message.
void login::showLoginFailed() {
    StringMgr& texts = StringMgr::getInstance();
    auto box = MsgBoxUi::create(texts.getString(shell_texts::kTextLoginFailedTitle), "", true);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return;
    box->setMsg(UiTools::getHLStr(texts.getString(shell_texts::kTextLoginFailedA) +
                                      texts.getString(shell_texts::kTextLoginFailedB) +
                                      texts.getString(shell_texts::kTextLoginFailedC),
                                  kBoxMessageSize, "ffffff"));
    box->setOkBtnText(texts.getString(shell_texts::kTextLoginFailedOk));
    box->okSignal.connect(this, &login::onErrLogin);
    scene->addChild(box, box->zOrder());
}
