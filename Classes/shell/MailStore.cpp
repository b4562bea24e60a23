/*
 * Fetches the player's mail, keeps it in an inbox and a recycle list, and asks the server to
 * delete what is taken out of the inbox. A mail is known by the hash of its server key, and keys_
 * leads from that hash back to the key a delete request needs. Removals change the lists at once,
 * without waiting for an answer.
 */
#include "shell/MailStore.h"

#include "foundation/FastHash.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ShellCommands.h"
#include "shell/ShellHooks.h"

#include <algorithm>

unsigned fast_hash(const char* text) { return text ? hashing::fastHash(text) : 0; }

MailStore& MailStore::getInstance() {
    static MailStore store;
    return store;
}

// The registration counts only if the net client is open; otherwise a later call tries again.
void MailStore::init() {
    if (registered_) return;
    NetClient::getInstance()->register_net_cmd(Command::MailList, this, &MailStore::onMailList);
    registered_ = NetClient::getInstance()->isOpen();
}

void MailStore::sendGetMailList() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(Command::MailList, kWait);
}

// The inbox is replaced only by a good reply; a failed one leaves the old list, and the badge is
// set from whatever is there.
int MailStore::onMailList(CMemoryStream* stream) {
    CNetReader* reader = CNetReader::getInstance();
    if (reader->pushNetStreamEx(stream) && reader->getResult() == 0) {
        inbox_.clear();
        const int count = reader->getListCount();
        // A count that the data does not hold ends with the data.
        for (int i = 0; i < count && reader->bytesLeft() > 0; ++i) {
            reader->recordBegin();
            mailNode mail;
            mail.type = reader->getInt();
            mail.senderId = std::to_string(reader->getInt());
            mail.senderName = reader->getString();
            mail.text = reader->getString();
            mail.info = reader->getString();
            const std::string key = reader->getString();
            reader->recordEnd();
            mail.id = hashing::fastHash(key);
            // Keys of earlier lists stay, so mail that has left the inbox can still be deleted by
            // id.
            keys_[mail.id] = key;
            inbox_.push_back(std::move(mail));
        }
    }
    shell_hooks::hooks().setMailBadge(!inbox_.empty());
    return 0;
}

void MailStore::deleteOnServer(unsigned id) {
    const auto key = keys_.find(id);
    if (key == keys_.end()) return;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString("MailId", key->second.c_str());
    HttpUrl::getInstance()->sendMesg(Command::DeleteMail, kWait);
}

// The delete request goes out even when the mail is no longer in the inbox, as long as its key is
// known.
void MailStore::removeMail(unsigned id) {
    const auto found = std::find_if(inbox_.begin(), inbox_.end(), [id](const mailNode& m) { return m.id == id; });
    if (found != inbox_.end()) inbox_.erase(found);
    deleteOnServer(id);
}

void MailStore::throwRecycle(unsigned id) {
    const auto found = std::find_if(inbox_.begin(), inbox_.end(), [id](const mailNode& m) { return m.id == id; });
    if (found == inbox_.end()) return;
    // Copied before the erase, which makes the iterator invalid.
    recycle_.push_back(*found);
    deleteOnServer(id);
    inbox_.erase(found);
}

// Local only, as throwRecycle has already sent the delete request.
void MailStore::removeRecycle(unsigned id) {
    const auto found = std::find_if(recycle_.begin(), recycle_.end(), [id](const mailNode& m) { return m.id == id; });
    if (found != recycle_.end()) recycle_.erase(found);
}

// Removes just the first mail of this sender; any others stay.
void MailStore::unicMail(const std::string& senderId) {
    const auto found =
        std::find_if(inbox_.begin(), inbox_.end(), [&](const mailNode& m) { return m.senderId == senderId; });
    if (found == inbox_.end()) return;
    deleteOnServer(found->id);
    inbox_.erase(found);
}

// The same owner keeps the lists; a different one empties them first.
void MailStore::openFor(const std::string& owner) {
    if (owner != owner_) clear();
    owner_ = owner;
}

void MailStore::clear() {
    inbox_.clear();
    recycle_.clear();
    keys_.clear();
}
