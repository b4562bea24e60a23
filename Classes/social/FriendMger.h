#pragma once
// The friend manager: the player's friends, the players who asked to become one (the applications), and the four
// friendship commands. The list replies announce what they changed through `news`; the friend screen, the
// dungeon's friend picker and the bottom bar's badge follow from there.
#include "foundation/Signal.h"

#include <deque>
#include <list>
#include <string>

class CMemoryStream;

// One player of either list.
struct friendInfo {
    std::string id;  // user id: the key of every operation
    std::string name;
    int roleType = 0;  // profession 1-3
    bool flag = false;
    int sex = 0;
    int level = 0;
    int career = 0;
    int vip = 0;
};

// The views of the friend screen: friends and applications.
enum FriendView { kViewFriends = 0, kViewApplications = 1 };

struct FriendNews {
    c_signal<void> viewsCleared;                         // a list reply arrived: both views are emptied
    c_signal<void, int, const friendInfo&> rowRead;      // (view, player): one row per record, in reply order
    c_signal<void> friendsRead;                          // a list reply was handled: the dungeon's friend picker
    c_signal<void, int, const std::string&> rowDropped;  // (view, id): popFrind
};

class friendMger {
public:
    static friendMger* getInstance();

    // World open: the reply handlers (a second call does nothing). World close: both lists are emptied and the
    // handlers go.
    void init();
    void close();
    bool isRegistered() const { return registered; }

    // 0 the friends, any other value the applications.
    std::list<friendInfo>& getArrFriend(int which);

    // The two list requests share one command whose reply does not say which list it is: one is in flight at a
    // time, and the other waits for its reply or failure.
    void sendFriendList();
    void sendAccFriendList();
    void sendAddFriend(const std::string& id);
    // Sends 9104 and drops the friend at once; a refused or failed delete asks for the friends list again.
    void sendDelFriend(const std::string& id);
    void OpSomeone(const std::string& id, bool accept);
    // Drops the row of that player from a view of the friend screen; the lists stay as they are.
    void popFrind(int view, const std::string& id);
    // The name of the first friend with that id; false, name untouched, when there is none.
    bool findFriend(const std::string& id, std::string& name) const;

    int onGetFriendList(CMemoryStream* stream);
    int onAddFriend(CMemoryStream* stream);
    int onOpFriend(CMemoryStream* stream);
    int onDelFriend(CMemoryStream* stream);

    FriendNews news;

private:
    void requestList(int friendType);
    void sendNextList();
    void showBadge() const;

    std::list<friendInfo> friends;
    std::list<friendInfo> applications;
    bool registered = false;
    int listInFlight = 0;          // the FriendType of the 9101 awaiting its reply, 0 when none
    std::deque<int> listsWaiting;  // FriendTypes asked for meanwhile, each at most once
};
