#pragma once
// The player's mail, fetched with 9302 and kept for the game driver for the whole process: the inbox, a recycle
// list of mail taken out of the inbox for a reply, and the server's key of every mail seen (a mail's id is the hash
// of its key). A return to the login scene keeps them; only another player entering the world forgets them.
// Deleting on the server is 9303, whose answer nobody reads.
#include "foundation/Signal.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CMemoryStream;

struct mailNode {
    unsigned id = 0;
    int type = 0;  // 2 from a player, 3 system mail
    std::string text;
    std::string info;
    std::string senderId;  // decimal
    std::string senderName;
};

class MailStore : public Trackable {
public:
    static constexpr float kWait = 15;

    // The store of the process; the driver registers it at start-up.
    static MailStore& getInstance();

    // Registers the handler of 9302 (once).
    void init();

    void sendGetMailList();
    int onMailList(CMemoryStream* stream);
    void removeMail(unsigned id);
    void throwRecycle(unsigned id);
    void removeRecycle(unsigned id);
    void unicMail(const std::string& senderId);
    // The world opens for `owner` (the server and the user id): the mail of anyone else is forgotten first, so
    // that no player is shown, or deletes, another's mail.
    void openFor(const std::string& owner);
    // Forgets everything.
    void clear();

    const std::vector<mailNode>& inbox() const { return inbox_; }
    const std::vector<mailNode>& recycle() const { return recycle_; }
    bool knowsKey(unsigned id) const { return keys_.count(id) != 0; }

private:
    void deleteOnServer(unsigned id);

    bool registered_ = false;
    std::vector<mailNode> inbox_;
    std::vector<mailNode> recycle_;
    std::map<unsigned, std::string> keys_;
    std::string owner_;
};

unsigned fast_hash(const char* text);
