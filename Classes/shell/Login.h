#pragma once
// The login scene's controller and the holder of the login: it sends the login request (command 1004) for a
// remembered game account or for the platform's signed-in account, reads the session, the user id and the server
// time from the reply, asks for the role summary (1008) and then enters the world, or opens role creation when the
// account has no role on the server. Later it logs in again, silently, when the server reports an expired login or
// the game returns from the background, refreshes the currencies after a payment, and reports the role to the
// platform side.
#include "engine/base/Object.h"
#include "engine/scene/Scene.h"

#include <string>

class CMemoryStream;

// The last login reply, fields in reply order.
struct loginInfo {
    std::string sessionId;
    std::string userId;  // decimal
    int firstNumber = 0;
    std::string serverTime;
    int secondNumber = 0;
    std::string accountName;
    std::string texts[4];
};

// What the platform side reports of its login; each field feeds the request field of its name. RetailID is the
// channel: "0" a game account, "1" an account of the account window, "2" the desktop's device account, others the
// platform's channels.
struct _PlatformLogin {
    std::string RetailUser;
    std::string Token;
    std::string LoginTime;
    std::string RetailID;
    std::string ChannelUserId;
    std::string Channel;
    std::string ProductCode;
    std::string game;
};

class login : public engine::Object {
public:
    static login* getInstance();

    static constexpr float kWait = 15;
    static constexpr float kLongWait = 60;  // channels "32" and "33"
    static constexpr float kNextFrame = 1.0f / 30;
    static constexpr float kShortDelay = 0.1f;
    static constexpr float kMoneyRefreshGap = 15;
    static constexpr int kMoneyRefreshes = 3;
    enum Step { kOpenRoleCreation = 0, kOpenWorld = 1, kSendRoleSummary = 2, kStartLogin = 3 };

    virtual bool getIsReLogin() const { return relogin_; }
    virtual void setIsReLogin(bool value) { relogin_ = value; }
    virtual const std::string& getDeviceID() const { return deviceId_; }
    virtual void setDeviceID(std::string id) { deviceId_ = std::move(id); }

    // Opens the login scene (the caller shows it) and the server list; registers the handlers of 1004 and 1008.
    void open();
    // Closing a closed controller does nothing.
    void close();
    bool isOpened() const { return opened_; }
    engine::Scene* getScene() const { return scene_.get(); }

    // Starts a login on a head without session: the game-account form for channel "0", the platform form otherwise.
    void onLogin();
    // Each gives whether a request went out.
    bool onLogin2();
    bool onLogin3();

    int onUserLogin(CMemoryStream* stream);
    // Reads the login fields from the reply in the reader, renews the request head and the server clock, then lets
    // the battle manager read the offline block. Also used by the world's handler of 1004.
    int onUserLogin2();
    int onLpRoleData(CMemoryStream* stream);

    void LoginOpenUiHandler(int step, float delay);
    void onHandler(int step);

    // Logs in again with the head as it is; at most one such request is out at a time.
    void sendOffline();
    void reLogin();

    // After a payment, in the world: the role summary and the activity list now, 15 s and 30 s later.
    void refreshMoney();
    void onRefreshMoney(int);

    // The role report to the platform: 1 entering the game, 2 a role was created, 3 the level rose.
    void doSetExtData(int kind);
    std::string roleReport(int kind) const;
    void onErrLogin();

    _PlatformLogin& platformLogin() { return platform_; }
    const loginInfo& info() const { return info_; }
    const std::string& accountName() const { return account_; }
    int moneyRefreshesLeft() const { return refreshes_; }

private:
    login() = default;
    void showLoginFailed();

    bool relogin_ = false;
    std::string deviceId_;
    std::string account_;
    std::string password_;
    loginInfo info_;
    bool opened_ = false;
    engine::Ref<engine::Scene> scene_;
    _PlatformLogin platform_;
    int refreshes_ = 0;
};
