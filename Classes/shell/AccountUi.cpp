/*
 * Links the account forms with the platform side and the game server. A form's texts go out
 * through login, loginReg or binding to jniManager. The answer arrives in a static method, which
 * puts the account into the registered window and queues a step on MyHandler; onHandle then saves
 * the account, switches the form or closes the window. AccountUiLayer decides which form is on
 * screen and runs the guest request, whose reply has a path of its own: onCreateMamer saves the
 * game account and queues the layer's own onHandle.
 */
#include "shell/AccountUi.h"

#include "foundation/ClientCfg.h"
#include "foundation/MyHandler.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "net/Wire.h"
#include "shell/AccountForms.h"
#include "shell/Login.h"
#include "shell/RememberedAccount.h"
#include "shell/ServerListUi.h"
#include "shell/SeverList.h"
#include "shell/ShellCommands.h"
#include "shell/jniManager.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"

namespace {

constexpr const char* kSceneFile = "AccountUi";
constexpr const char* kAccountWindowChannel = "1";
constexpr const char* kGameAccountChannel = "0";
constexpr float kGuestWait = 15;

AccountUiLayer* openLayer() { return UiMger::getInstance().getUiNode<AccountUiLayer>(kTagAccountUi); }

// Sets both values together, so that RetailUser names the account that goes with channel "1". The
// login and binding answers come through here; registration does not, because a new account is
// sent back to the login form first.
void setChannel(const std::string& user) {
    _PlatformLogin& platform = login::getInstance()->platformLogin();
    platform.RetailID = kAccountWindowChannel;
    platform.RetailUser = user;
}

}  // namespace

engine::Ref<engine::Node> AccountUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(kSceneFile,
                                                {{"AccountUi", zunoLoader<AccountUiLayer>::loader()},
                                                 {"ZhuCeNode", zunoLoader<ZhuCeNode>::loader()},
                                                 {"DengLuNode", zunoLoader<DengLuNode>::loader()},
                                                 {"BangDingNode", zunoLoader<BangDingNode>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()},
                                                 {"TouchLabel", TouchLabelLoader::loader()}},
                                                sheets());
}

AccountUi* AccountUi::getObj() { return UiMger::getInstance().getUi<AccountUi>(kTagAccountUi); }

void AccountUi::showNode(int form) {
    if (AccountUiLayer* layer = openLayer()) layer->showNode(form);
}

void AccountUi::gameReg() {
    if (AccountUiLayer* layer = openLayer()) layer->gameReg();
}

void AccountUi::login(const std::string& user, const std::string& password) { jniManager::gameLogin(user, password); }

void AccountUi::loginReg(const std::string& user, const std::string& password, const std::string& confirmation) {
    jniManager::gameReg(user, password, confirmation);
}

void AccountUi::binding(const std::string& user, const std::string& password) {
    // The guest's user name comes from the remembered game account, so that account has to stay
    // stored until the platform has answered; only the kBound step forgets it.
    const remembered::Account guest = remembered::gameAccount();
    jniManager::gameBinding(user, password, guest.user, SeverList::getInstance()->getCurSer().serverId);
}

void AccountUi::onLoginReg(const std::string& user, const std::string& password) {
    AccountUi* window = getObj();
    if (!window) return;
    // The account has to be in the window before the step runs: onHandle receives just the step
    // number, and seveGameUser reads these two members. A second answer within the delay
    // overwrites them.
    window->user_ = user;
    window->password_ = password;
    MyHandler::getInstance()->connect(window, &AccountUi::onHandle, kRegistered, kAnswerDelay);
}

void AccountUi::onLogin(const std::string& user, const std::string& password) {
    AccountUi* window = getObj();
    if (!window) return;
    setChannel(user);
    window->user_ = user;
    window->password_ = password;
    MyHandler::getInstance()->connect(window, &AccountUi::onHandle, kLoggedIn, kAnswerDelay);
}

void AccountUi::onBinding(const std::string& user, const std::string& password) {
    AccountUi* window = getObj();
    if (!window) return;
    window->user_ = user;
    window->password_ = password;
    setChannel(user);
    MyHandler::getInstance()->connect(window, &AccountUi::onHandle, kBound, kAnswerDelay);
}

void AccountUi::showLogin() {
    AccountUi* window = getObj();
    if (!window) return;
    MyHandler::getInstance()->connect(window, &AccountUi::onHandle, kShowLogin, kAnswerDelay);
}

void AccountUi::onHandle(int step) {
    UiMger& screens = UiMger::getInstance();
    switch (step) {
        case kRegistered:
            showNode(AccountUiLayer::kLoginForm);
            seveGameUser();
            break;
        case kLoggedIn:
            seveGameUser();
            screens.closeui(kTagAccountUi);
            break;
        case kBound:
            // The platform account is stored before the guest account is forgotten, so one of the
            // two is remembered throughout. The flush inside seveGameUser comes too early to
            // include the forgetting, hence the second flush.
            seveGameUser();
            remembered::forgetGameAccount();
            ClientCfg::getInstance().flush();
            screens.closeui(kTagAccountUi);
            break;
        case kShowLogin:
            // An open window only changes its form. A closed one is opened, and onLoaded brings it
            // up on the login form by itself.
            if (screens.isopenui(kTagAccountUi))
                showNode(AccountUiLayer::kLoginForm);
            else
                screens.openui(kTagAccountUi);
            break;
        default:
            break;
    }
}

void AccountUi::seveGameUser() {
    remembered::setPlatformAccount({user_, password_});
    ClientCfg::getInstance().flush();
}

AccountUiLayer::AccountUiLayer() { listen(Command::GuestAccount, &AccountUiLayer::onCreateMamer); }

void AccountUiLayer::onLoaded() {
    guestPermit_ = kGuestAllowed;
    // All three forms are drawn in place; the binding form waits outside until the guest entry brings it in.
    if (auto* binding = dynamic_cast<AccountNode*>(getChildByTag(kBindForm))) binding->hide();
    // Names the registration form as the shown one so that showNode hides it while it brings the
    // login form in. With shown_ still at kNoForm nothing would be hidden, and the registration
    // form would stay in place.
    shown_ = kRegisterForm;
    showNode(kLoginForm);
}

void AccountUiLayer::showNode(int form) {
    // Only 0 to 2 pass, so kNoForm cannot be asked for. Asking for the form already shown does
    // nothing; otherwise the same node would be told to hide and then to show.
    if (form < kRegisterForm || form > kBindForm || form == shown_) return;
    if (shown_ != kNoForm) {
        if (auto* old = dynamic_cast<AccountNode*>(getChildByTag(shown_))) old->hide();
    }
    if (auto* next = dynamic_cast<AccountNode*>(getChildByTag(form))) next->show();
    shown_ = form;
}

void AccountUiLayer::gameReg() {
    if (guestPermit_ == 0) return;
    // Taken before the request goes out, so that further taps while the reply is pending send
    // nothing. onCreateMamer gives it back.
    guestPermit_ = 0;
    if (!remembered::gameAccount().empty()) {
        showNode(kBindForm);
        return;
    }
    const auto& servers = SeverList::getInstance()->servers();
    if (servers.empty()) return;
    // The request goes to the first server of the list, not to the one currently selected, which
    // binding uses.
    const std::string url = "http://" + servers.front().ip + std::string(wire::kServicePath);
    CNetWriter::setUrl(url.c_str());
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString("DeviceID", "");
    HttpUrl::getInstance()->sendMesg(Command::GuestAccount, kGuestWait);
}

int AccountUiLayer::onCreateMamer(CMemoryStream* stream) {
    // Given back before the reply is looked at, so a refused or incomplete reply still lets the
    // player try again.
    guestPermit_ = kGuestAllowed;
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    remembered::Account account;
    // The reply holds the user first and the password second; the reads must keep that order.
    account.user = reply->getString();
    account.password = reply->getString();
    if (account.user.empty() || account.password.empty()) return 0;
    remembered::setGameAccount(account);
    ClientCfg::getInstance().flush();
    login::getInstance()->platformLogin().RetailID = kGameAccountChannel;
    // Connected to the layer and not to AccountUi, whose kLoggedIn step would save user_ and
    // password_ as the platform account although this is a game account. The layer's onHandle
    // ignores the step number and just closes the window.
    MyHandler::getInstance()->connect(this, &AccountUiLayer::onHandle, AccountUi::kLoggedIn, AccountUi::kAnswerDelay);
    ServerListUi::showGenHuanBtn(false);
    return 0;
}

void AccountUiLayer::onHandle(int) { UiMger::getInstance().closeui(kTagAccountUi); }

void AccountUiLayer::onExit() {
    MyHandler::getInstance()->cancel(this);  // queued calls end with the window
    Screen::onExit();
}
