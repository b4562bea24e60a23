#pragma once
// The game driver: the one object of the game that the engine ticks every frame. It knows which scene controller is
// up, drives the per-frame services in a fixed order, turns the requests to return to the login scene and to log in
// again into actions at a safe point of the frame, and pauses and resumes the game with the app.
#include "engine/base/Object.h"

#include <string>

enum eSceneType { kSceneNone = 0, kSceneLogin = 1, kSceneNewRole = 2, kSceneWorld = 4 };

class clientUpdata : public engine::Object {
public:
    static clientUpdata* getInstance();

    // Once per process: schedules the per-frame tick.
    void init();
    // Nothing runs before the login scene first opens.
    void update(float dt);

    // Written by the scene controllers when they open.
    void setCurScene(eSceneType scene) { scene_ = scene; }
    eSceneType getCurScene() const { return scene_; }

    // Back to the login scene at the end of the next tick (from the world or role creation); at the login scene it
    // starts the platform's login again.
    void gotoLogin() { gotoLogin_ = true; }
    bool getGotoLogin() const { return gotoLogin_; }
    void setGotoLogin(bool on) { gotoLogin_ = on; }
    // The server said that the login has expired; acted on in the world state only, so raised elsewhere it waits.
    void relogin() { relogin_ = true; }
    bool reloginPending() const { return relogin_; }

    // Opens the login controller and fades its scene in over 1.2 s.
    void openLogin();

    // The app goes to the background and comes back.
    void pause();
    void resume();

    // Hands a purchase report to the platform on the next frame.
    void setPurchase(const std::string& report);
    void onPurchase(int, const std::string& report);

private:
    clientUpdata() = default;
    ~clientUpdata() override = default;

    bool gotoLogin_ = false;
    bool initialised_ = false;
    eSceneType scene_ = kSceneNone;
    bool relogin_ = false;
};

// The shutdown, once, before the process ends: stops the network (aborting transfers and joining their workers),
// closes the current scene's controller, writes the settings, closes the database and tears the screens down.
void exitGame();
