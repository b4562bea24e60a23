#include "mercenaries/MQueue.h"

#include "items/ItemWire.h"
#include "items/RoleMger.h"
#include "mercenaries/MercenaryUi.h"
#include "mercenaries/MercenaryWire.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "ui/TipUi.h"

#include <algorithm>

namespace {

constexpr float kWaitSeconds = 15;
constexpr int kButtonDeploy = 1, kButtonWithdraw = 2;

bool holds(const std::vector<_Mstate>& list, int generalId) {
    return std::any_of(list.begin(), list.end(), [generalId](const _Mstate& e) { return e.generalId == generalId; });
}

}  // namespace

MQueue* MQueue::getInstance() {
    static MQueue instance;
    return &instance;
}

MQueue::MQueue() {
    NetClient::getInstance()->register_net_cmd(mercenaries::kCmdDeploy, this, &MQueue::onBattle);
    // The summary stores the level before the VIP level; each detail says whether its role fights.
    roleMger* roles = roleMger::getInstance();
    roles->news.vipRead.connect(this, &MQueue::onVipRead);
    roles->news.deploymentRead.connect(this, &MQueue::onDeploymentRead);
}

void MQueue::onVipRead() { setVip(roleMger::getInstance()->getAtrr(kAttrVip)); }

void MQueue::onDeploymentRead(unsigned generalId, bool inBattle) { push({static_cast<int>(generalId), inBattle}); }

MQueue::~MQueue() { NetClient::getInstance()->unregister_net_cmd(mercenaries::kCmdDeploy, this, &MQueue::onBattle); }

void MQueue::setVip(int vip) {
    capacity_ = mercenaries::deployCapacity(roleMger::getInstance()->getAtrr(kAttrLevel), vip);
}

void MQueue::reset() {
    inBattle_.clear();
    waiting_.clear();
    sent_.reset();
    announce();
}

bool MQueue::isBattle(int generalId) const {
    for (const _Mstate& e : inBattle_)
        if (e.generalId == generalId) return e.state;
    return false;
}

void MQueue::oper(_Mstate entry) {
    if (capacity_ == 0 || !items::isMercenary(entry.generalId)) return;
    // The reply does not say which request it answers; one at a time keeps a refusal undoable.
    if (sent_) return;
    if (static_cast<int>(inBattle_.size()) >= capacity_ && entry.state) {
        _remove_op(entry);
        _push_op(entry, true);
    } else {
        _push_op(entry, false);
    }
}

void MQueue::_remove_op(_Mstate entry) {
    if (!entry.state || inBattle_.empty()) return;
    std::vector<_Mstate> inBefore = inBattle_, waitBefore = waiting_;
    const int oldest = inBattle_.front().generalId;
    inBattle_.erase(inBattle_.begin());
    send(oldest, false, std::move(inBefore), std::move(waitBefore));
}

void MQueue::_push_op(_Mstate entry, bool queued) {
    if (entry.state) {
        // Deploying again drops an earlier wait and an earlier place, so that the id stands once.
        std::vector<_Mstate> inBefore = sent_ ? sent_->inBattleBefore : inBattle_;
        std::vector<_Mstate> waitBefore = sent_ ? sent_->waitingBefore : waiting_;
        dropInBattle(entry.generalId);
        dropWaiting(entry.generalId);
        if (queued) {
            waiting_.push_back(entry);
            if (sent_) {
                // The withdrawal just sent undoes to the lists as they were before both steps.
                sent_->inBattleBefore = std::move(inBefore);
                sent_->waitingBefore = std::move(waitBefore);
            }
            announce();
            return;
        }
        inBattle_.push_back(entry);
        send(entry.generalId, true, std::move(inBefore), std::move(waitBefore));
        return;
    }
    if (!holds(inBattle_, entry.generalId)) {
        // Withdrawing one that only waits takes it out of the line, without a request.
        if (holds(waiting_, entry.generalId)) {
            dropWaiting(entry.generalId);
            announce();
        }
        return;
    }
    std::vector<_Mstate> inBefore = inBattle_, waitBefore = waiting_;
    dropInBattle(entry.generalId);
    dropWaiting(entry.generalId);
    send(entry.generalId, false, std::move(inBefore), std::move(waitBefore));
}

void MQueue::send(int generalId, bool deploy, std::vector<_Mstate> inBattleBefore, std::vector<_Mstate> waitingBefore) {
    sent_ = Sent{generalId, deploy, std::move(inBattleBefore), std::move(waitingBefore)};
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(mercenaries::kFieldGeneralId, generalId);
    CNetWriter::writeInt32(mercenaries::kFieldOps, deploy ? mercenaries::kOpsDeploy : mercenaries::kOpsWithdraw);
    HttpUrl::getInstance()->sendMesg(mercenaries::kCmdDeploy, kWaitSeconds);
    announce();
}

void MQueue::push(_Mstate entry) {
    if (entry.generalId <= items::kMercenaryFirst - 2) return;  // 29999 and below are no mercenaries
    if (!entry.state) {
        // The server says the mercenary does not fight; while a request is under way its reply decides.
        if (sent_ || !holds(inBattle_, entry.generalId)) return;
        dropInBattle(entry.generalId);
        announce();
        return;
    }
    if (holds(inBattle_, entry.generalId)) return;
    inBattle_.push_back(entry);
    MercenaryUi::setBtnState(kButtonWithdraw);
    announce();
}

int MQueue::onBattle(CMemoryStream* stream) {
    std::optional<Sent> sent = std::move(sent_);
    sent_.reset();
    CNetReader* reply = CNetReader::getInstance();
    const bool loaded = reply->pushNetStreamEx(stream);
    if (!loaded || reply->getResult() != 0) {
        // Refused or lost: the lists go back to what they were before the request, and a mercenary that waited on
        // it waits no more.
        if (loaded) TipUi::getInstance()->pushStr(reply->getErrMsg());
        if (sent) {
            inBattle_ = std::move(sent->inBattleBefore);
            waiting_ = std::move(sent->waitingBefore);
            MercenaryUi::updateData();
            announce();
        }
        return 0;
    }
    reply->getInt();  // not used
    const int state = reply->getInt();
    if (state != 0) {
        MercenaryUi::setBtnState(kButtonWithdraw);
        announce();
        return 0;
    }
    if (!waiting_.empty() && static_cast<int>(inBattle_.size()) < capacity_) {
        const _Mstate next = waiting_.front();
        waiting_.erase(waiting_.begin());
        std::vector<_Mstate> inBefore = inBattle_, waitBefore = waiting_;
        dropInBattle(next.generalId);
        inBattle_.push_back(next);
        // A refused deployment leaves the one that left out and the waiting one out of the line.
        send(next.generalId, true, std::move(inBefore), std::move(waitBefore));
    }
    MercenaryUi::setBtnState(kButtonDeploy);
    announce();
    return 0;
}

void MQueue::dropWaiting(int generalId) {
    std::erase_if(waiting_, [generalId](const _Mstate& e) { return e.generalId == generalId; });
}

void MQueue::dropInBattle(int generalId) {
    std::erase_if(inBattle_, [generalId](const _Mstate& e) { return e.generalId == generalId; });
}

void MQueue::announce() { changed.emit(); }
