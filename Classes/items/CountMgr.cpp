/*
 * Keeps the server's daily counters for the rest of the client: sendCountRequest sends a request
 * without fields, and the reply, routed to onCountRequest by the registration in init, overwrites
 * the stored counts and then emits countsChanged.
 */
#include "items/CountMgr.h"

#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "ui/Replies.h"

namespace {
constexpr float kWaitSeconds = 15;
}

CountMgr* CountMgr::getInstance() {
    static CountMgr instance;
    return &instance;
}

void CountMgr::init() {
    NetClient::getInstance()->register_net_cmd(items::kCmdDailyCounts, this, &CountMgr::onCountRequest);
}

void CountMgr::shutdown() {
    NetClient::getInstance()->unregister_net_cmd(items::kCmdDailyCounts, this, &CountMgr::onCountRequest);
}

void CountMgr::sendCountRequest() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(items::kCmdDailyCounts, kWaitSeconds);
}

int CountMgr::getSpeCount(_COUNTTYPE type) const {
    const int index = static_cast<int>(type);
    return index >= 0 && index < items::kDailyCounterCount ? counts[index] : 0;
}

int CountMgr::onCountRequest(CMemoryStream* stream) {
    CNetReader* reply = ui::acceptReplyQuietly(stream);  // unreadable: ignored
    if (!reply) return 0;
    // The reply holds the counters in _COUNTTYPE order, index 0 first, so the enum's numbering
    // must follow the wire.
    for (int& count : counts) count = reply->getInt();
    countsChanged.emit();
    return 0;
}
