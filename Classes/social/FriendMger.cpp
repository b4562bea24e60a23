/*
 * Keeps the player's friends and the pending applications, sends the friend requests and takes in
 * their replies. Both lists come through one command, so requestList lets a single list request
 * run at a time and sendNextList starts the next when a reply is in. Views hear of changes through
 * the signals in news, and the status bar's badge follows the applications list. init has to run
 * before replies can arrive here, and close undoes it and empties all state.
 */
#include "social/FriendMger.h"

#include "foundation/StringMgr.h"
#include "items/ReplyLists.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/SystemUi.h"
#include "social/FriendWire.h"
#include "ui/TipUi.h"

#include <algorithm>

namespace {
constexpr float kWaitSeconds = 15;
constexpr int kTextFriendAsked = 100200;

void toastError(const CNetReader& reply) { TipUi::getInstance()->pushStr(reply.getErrMsg()); }
}  // namespace

friendMger* friendMger::getInstance() {
    static friendMger instance;
    return &instance;
}

void friendMger::init() {
    // A second call must not register the handlers twice.
    if (registered) return;
    registered = true;
    // The status bar asks for both lists before the world starts this manager: what is in flight or waiting stays.
    NetClient* net = NetClient::getInstance();
    net->register_net_cmd(social::kCmdAddFriend, this, &friendMger::onAddFriend);
    net->register_net_cmd(social::kCmdFriendList, this, &friendMger::onGetFriendList);
    net->register_net_cmd(social::kCmdAnswerFriend, this, &friendMger::onOpFriend);
    net->register_net_cmd(social::kCmdDeleteFriend, this, &friendMger::onDelFriend);
}

// Forgets the queue along with the lists, so that a later init does not start with a request
// marked as in flight. Each handler is unregistered with the same command, object and method that
// init used.
void friendMger::close() {
    registered = false;
    applications.clear();
    friends.clear();
    listInFlight = 0;
    listsWaiting.clear();
    NetClient* net = NetClient::getInstance();
    net->unregister_net_cmd(social::kCmdAddFriend, this, &friendMger::onAddFriend);
    net->unregister_net_cmd(social::kCmdFriendList, this, &friendMger::onGetFriendList);
    net->unregister_net_cmd(social::kCmdAnswerFriend, this, &friendMger::onOpFriend);
    net->unregister_net_cmd(social::kCmdDeleteFriend, this, &friendMger::onDelFriend);
}

// 0 means friends, any other value applications. The caller gets the live list, which a reply or a
// deletion here can change.
std::list<friendInfo>& friendMger::getArrFriend(int which) { return which == 0 ? friends : applications; }

void friendMger::sendFriendList() { requestList(social::kFriendTypeFriends); }

void friendMger::sendAccFriendList() { requestList(social::kFriendTypeApplications); }

// Sends the request, or queues it while another is unanswered. Each kind waits at most once: with
// friends in flight, asking twice for applications queues one request. Only page 0 is asked for,
// so a list is limited to its page size.
void friendMger::requestList(int friendType) {
    if (listInFlight != 0) {
        // The reply would not tell the two lists apart: ask once the one in flight has been answered.
        if (std::find(listsWaiting.begin(), listsWaiting.end(), friendType) == listsWaiting.end())
            listsWaiting.push_back(friendType);
        return;
    }
    listInFlight = friendType;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(social::kFieldFriendType, friendType);
    CNetWriter::writeInt32(social::kFieldPageIndex, 0);
    CNetWriter::writeInt32(social::kFieldPageSize, friendType == social::kFriendTypeFriends
                                                       ? social::kFriendsPageSize
                                                       : social::kApplicationsPageSize);
    HttpUrl::getInstance()->sendMesg(social::kCmdFriendList, kWaitSeconds);
}

void friendMger::sendNextList() {
    // Cleared first, since requestList would otherwise put the next request back in the queue.
    listInFlight = 0;
    if (listsWaiting.empty()) return;
    const int next = listsWaiting.front();
    listsWaiting.pop_front();
    requestList(next);
}

void friendMger::sendAddFriend(const std::string& id) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(social::kFieldFriendIdAdd, id.c_str());
    HttpUrl::getInstance()->sendMesg(social::kCmdAddFriend, kWaitSeconds);
}

// Drops the friend locally without waiting for the reply; onDelFriend fetches the list again if
// the server does not confirm. The erase comes last, so id may refer to the string inside the
// erased entry.
void friendMger::sendDelFriend(const std::string& id) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(social::kFieldFriendIdAdd, id.c_str());
    HttpUrl::getInstance()->sendMesg(social::kCmdDeleteFriend, kWaitSeconds);
    const auto it = std::find_if(friends.begin(), friends.end(), [&](const friendInfo& f) { return f.id == id; });
    if (it != friends.end()) friends.erase(it);
}

void friendMger::OpSomeone(const std::string& id, bool accept) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(social::kFieldFriendIdAnswer, id.c_str());
    CNetWriter::writeInt32(social::kFieldOps, accept ? social::kOpsAccept : social::kOpsIgnore);
    HttpUrl::getInstance()->sendMesg(social::kCmdAnswerFriend, kWaitSeconds);
}

// Only tells the views to drop the row; neither list is changed.
void friendMger::popFrind(int view, const std::string& id) { news.rowDropped.emit(view, id); }

// Searches friends, not applications. When the id is not found, name is left untouched.
bool friendMger::findFriend(const std::string& id, std::string& name) const {
    const auto it = std::find_if(friends.begin(), friends.end(), [&](const friendInfo& f) { return f.id == id; });
    if (it == friends.end()) return false;
    name = it->name;
    return true;
}

void friendMger::showBadge() const { systemUi::showFriendMsgEffe(!applications.empty()); }

// Reads either list, passes each row to the views and then replaces the stored list. A refused or
// unreadable reply leaves the stored lists as they were.
int friendMger::onGetFriendList(CMemoryStream* stream) {
    const int asked = listInFlight;
    CNetReader* reply = CNetReader::getInstance();
    if (reply->pushNetStreamEx(stream)) {
        if (reply->getResult() != 0) {
            toastError(*reply);
        } else {
            // The order matters to the views: cleared first, then row by row, then the signal that
            // the list is complete.
            news.viewsCleared.emit();
            std::list<friendInfo> read;
            int lastKind = 0;
            items::forEachRecord(*reply, reply->getListCount(), [&] {
                friendInfo player;
                // The fields are read in the order they have in the reply; moving one would shift
                // all that follow.
                player.id = reply->getString();
                player.name = reply->getString();
                player.level = reply->getSHORT();
                lastKind = reply->getSHORT();
                player.roleType = reply->getSHORT();
                player.flag = reply->getInt() != 0;
                player.sex = reply->getInt();
                player.vip = reply->getInt();
                player.career = reply->getInt();
                // Has to come before the move below, which empties player.
                news.rowRead.emit(lastKind == social::kFriendTypeFriends ? kViewFriends : kViewApplications, player);
                read.push_back(std::move(player));
            });
            // The kind in the last record decides which list is replaced. An empty reply carries
            // no kind, so the one noted when asking decides which list to clear.
            if (!read.empty()) {
                (lastKind == social::kFriendTypeFriends ? friends : applications) = std::move(read);
            } else if (asked == social::kFriendTypeFriends) {
                friends.clear();  // the friends list became empty
            } else {
                applications.clear();
            }
            news.friendsRead.emit();
        }
    }
    // Both calls run after a failure too; without sendNextList the waiting requests would never go
    // out.
    showBadge();
    sendNextList();
    return 0;
}

int friendMger::onAddFriend(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    if (!reply->pushNetStreamEx(stream)) return 0;
    if (reply->getResult() != 0) {
        toastError(*reply);
        return 0;
    }
    // The number in the reply is read and not used.
    reply->getInt();
    TipUi::getInstance()->pushStr(StringMgr::getInstance().getString(kTextFriendAsked));
    return 0;
}

// Only a refusal is shown; a success changes neither the lists nor the badge here.
int friendMger::onOpFriend(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    if (!reply->pushNetStreamEx(stream)) return 0;
    if (reply->getResult() != 0) toastError(*reply);
    return 0;
}

int friendMger::onDelFriend(CMemoryStream* stream) {
    // The friend was dropped when the request went out; unless the server confirms, the list is asked for again.
    CNetReader* reply = CNetReader::getInstance();
    // A refusal is shown and followed by a reload, while an unreadable reply only causes the
    // reload. The list that comes back restores a friend the server still has.
    const bool loaded = reply->pushNetStreamEx(stream);
    if (loaded && reply->getResult() == 0) return 0;
    if (loaded) toastError(*reply);
    sendFriendList();
    return 0;
}
