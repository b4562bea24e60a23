#pragma once
// The world controller: the in-game scene from the moment a role is loaded until the player returns to the login
// scene or quits. Opening it builds the scene over the landscape, shows the status bar, the bottom menu and the hub,
// starts the feature managers and sends the first requests; closing it stops them again and drops the scene. It also
// keeps the chat store (the world and guild channels) and answers fishing.
//
//   world::getInstance()->open();           // after the role summary has arrived
//   if (auto* lines = world::getInstance()->getChitMsg(0)) show(*lines);
#include "engine/base/Object.h"
#include "engine/scene/Scene.h"

#include <map>
#include <string>
#include <vector>

class CMemoryStream;

// One chat line, as the store keeps it.
struct ChatInfo {
    int serial = 0;   // given by the client, one counter for the process; never -1
    int channel = 0;  // 0 world, 1 guild
    int kind = 0;     // 2 for lines of the chat list; the reply's own value for the player's line
    std::string senderId;
    std::string text;
    std::string senderName;
    int roleType = 0;
    int sex = 0;
    int careerType = 0;
};

class world : public engine::Object {
public:
    static constexpr int kWorldChannel = 0;
    static constexpr int kGuildChannel = 1;
    static constexpr int kNoChannel = -1;
    static constexpr int kMaxOwnLines = 30;  // the player's own lines trim a channel to this many

    static world* getInstance();

    // Does nothing while open.
    void open();
    // Does nothing while closed.
    void close();
    bool isOpened() const { return opened_; }
    // Every frame of the world state.
    void update(float dt);

    // Null while the world is closed.
    engine::Scene* getScene() const { return scene_.get(); }

    // The channel's lines, oldest first; null when the channel has no list.
    const std::vector<ChatInfo>* getChitMsg(int channel) const;
    // The chat screen polls the list while it is on stage.
    void setChatPolling(bool on) { chatPolling_ = on; }
    bool isChatPolling() const { return chatPolling_; }
    const std::string& listStamp() const { return stamp_; }

    void sendChatList();
    // Type 1 costs the role's level x 5000 coins, type 2 20 diamonds; a player who cannot pay sends nothing.
    void sendFish(int type);
    // Scrolls the server's announcement across the bottom menu.
    void onLantern(int);

    // Server chat type 2 is the world channel, 3 the guild channel; anything else has no channel.
    static int ToChatType(int type);

    int onChatMsg(CMemoryStream* stream);
    int onChatList(CMemoryStream* stream);
    int onFish(CMemoryStream* stream);
    int onUserLogin(CMemoryStream* stream);
    int onLpRoleData(CMemoryStream* stream);

private:
    world() = default;
    std::vector<ChatInfo>& channelList(int channel);

    bool opened_ = false;
    engine::Ref<engine::Scene> scene_;
    std::map<int, std::vector<ChatInfo>> chat_;
    bool chatPolling_ = false;
    float sinceChatPoll_ = 1e9f;  // the first poll goes at once
    unsigned lastMallRefresh_ = 0;
    std::string stamp_;
    float lanternTimer_ = 0;
};
