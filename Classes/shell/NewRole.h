#pragma once
// The role-creation scene's controller. The login opens it when the account has no role on the chosen server; the
// player picks one of six heroes, names the role and creates it (command 1005); once the server has accepted it and
// the new role's summary (1008) has arrived, the scene closes and the world opens.
#include "engine/base/Object.h"
#include "engine/scene/Scene.h"

class CMemoryStream;

class NewRole : public engine::Object {
public:
    static NewRole* getInstance();

    static constexpr float kWait = 15;
    static constexpr float kNextFrame = 1.0f / 30;
    enum Step { kOpenWorld = 0, kSendRoleSummary = 1 };

    engine::Scene* getScene() const { return scene_.get(); }
    bool isOpened() const { return opened_; }
    // True while a create request, or the summary request after it, is out.
    bool isBusy() const { return busy_; }

    // Sets scene state 2, shows a scene of its own at once and the creation screen on it. Nothing while open.
    void open();
    // Closing a closed controller does nothing.
    void close();

    // Sends 1005 for the hero (0 to 5) and the name; nothing while busy.
    bool sendCreate(int hero, const std::string& name);

    int onCreateRole(CMemoryStream* stream);
    int onLpRoleData(CMemoryStream* stream);
    void onHandler(int step);

private:
    NewRole() = default;

    engine::Ref<engine::Scene> scene_;
    bool opened_ = false;
    bool busy_ = false;
};
