#pragma once
// The account window (tag 98): the player signs in with an account of the platform's own account service, registers
// one, or binds the guest game account to one. The forms hand what was typed to the platform side, whose answers
// come back here; the window then remembers the account, sets the login's channel and closes. It also owns the guest
// request (1002), which asks the game server for a new game account and remembers it.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>

class AccountUi : public UiInterface {
public:
    enum Step { kRegistered = 0, kLoggedIn = 1, kBound = 2, kShowLogin = 3 };
    static constexpr float kAnswerDelay = 0.1f;

    engine::Ref<engine::Node> openUi() override;

    // The registered window, or null.
    static AccountUi* getObj();
    static void showNode(int form);
    static void gameReg();

    // What the forms hand over.
    void login(const std::string& user, const std::string& password);
    void loginReg(const std::string& user, const std::string& password, const std::string& confirmation);
    void binding(const std::string& user, const std::string& password);

    // The platform side's answers; each does nothing without a registered window.
    static void onLoginReg(const std::string& user, const std::string& password);
    static void onLogin(const std::string& user, const std::string& password);
    static void onBinding(const std::string& user, const std::string& password);
    static void showLogin();

    void onHandle(int step);
    void seveGameUser();

    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }

private:
    std::string user_;
    std::string password_;
};

class AccountUiLayer : public ui::Screen<AccountUiLayer> {
public:
    enum Form { kRegisterForm = 0, kLoginForm = 1, kBindForm = 2, kNoForm = -1 };
    static constexpr int kGuestAllowed = 2;

    AccountUiLayer();

    void showNode(int form);
    // The guest entry: binding when a game account is remembered, otherwise a new one from the game server.
    void gameReg();
    int onCreateMamer(CMemoryStream* stream);
    void onHandle(int step);
    void onExit() override;

    int shownForm() const { return shown_; }
    bool guestAllowed() const { return guestPermit_ != 0; }

protected:
    void onLoaded() override;

private:
    int shown_ = kNoForm;
    int guestPermit_ = kGuestAllowed;
};
