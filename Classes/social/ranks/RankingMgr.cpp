/*
 * Requests rankings from the server and keeps the latest list and own place of each, indexed by
 * rankType. A reply names its ranking, so replies may come in any order. init has to register
 * onRankList before replies can reach it; each good reply replaces one slot and then updates both
 * windows. The getters return references into the slots, whose rows last only until the next reply
 * or close.
 */
#include "social/ranks/RankingMgr.h"

#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "social/ranks/RankLookUi.h"
#include "social/ranks/RankUi.h"

namespace {
constexpr int kCmdRankList = 1019;
constexpr float kWaitSeconds = 15;
constexpr const char* kFieldRankType = "RankType";
constexpr int kBadgeCode = 39;

bool known(int type) { return type >= 0 && type < kRankTypeCount; }
}  // namespace

RankingMgr* RankingMgr::getInstance() {
    static RankingMgr instance;
    return &instance;
}

void RankingMgr::init() {
    if (inited_) return;
    NetClient::getInstance()->register_net_cmd(kCmdRankList, this, &RankingMgr::onRankList);
    inited_ = true;
}

void RankingMgr::close() {
    // Undoes the registration of init; clearing inited_ below lets the next init register again.
    NetClient::getInstance()->unregister_net_cmd(kCmdRankList, this, &RankingMgr::onRankList);
    myRank_.fill(0);
    for (auto& list : rankLists_) list.clear();
    inited_ = false;
}

void RankingMgr::sendRankList(rankType type) {
    // The writer is shared, so fields of an earlier request must go first. The arena, value 1, is
    // sent as 2, and onRankList subtracts the 1 again.
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(kFieldRankType, static_cast<int>(type) + 1);
    HttpUrl::getInstance()->sendMesg(kCmdRankList, kWaitSeconds);
}

void RankingMgr::sendHonorStores() { CNetWriter::resetDataNoRefCount(); }

const std::vector<rankInfo>& RankingMgr::getRankList(rankType type) const {
    static const std::vector<rankInfo> none;
    return known(type) ? rankLists_[static_cast<size_t>(type)] : none;
}

const rankInfo& RankingMgr::getRankOen(rankType type) const {
    static const rankInfo nobody;
    // Searches by rank, so the order of the rows does not matter.
    for (const rankInfo& row : getRankList(type))
        if (row.rank == 1) return row;
    return nobody;
}

int RankingMgr::myRankOf(rankType type) const { return known(type) ? myRank_[static_cast<size_t>(type)] : 0; }

int RankingMgr::onRankList(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    if (!reply->pushNetStreamEx(stream) || reply->getResult() != 0) return 0;  // the rankings fail quietly
    const int type = reply->getInt() - 1;
    if (!known(type)) return 0;  // a ranking without a slot
    auto& list = rankLists_[static_cast<size_t>(type)];
    list.clear();
    myRank_[static_cast<size_t>(type)] = reply->getInt();
    const int count = reply->getInt();
    // The count comes from the server; the loop also ends when the bytes run out. An unfilled
    // record adds no row but is still closed by recordEnd.
    for (int i = 0; i < count && reply->bytesLeft() > 0; ++i) {
        const bool filled = reply->recordBegin();
        if (filled) {
            rankInfo row;
            // The reads must keep this order and these widths, or every later field shifts.
            row.rank = reply->getInt();
            row.userId = reply->getString();
            row.name = reply->getString();
            row.level = reply->getSHORT();
            row.value = reply->getInt();
            row.sex = reply->getCHAR();
            row.roleType = reply->getInt();
            row.career = reply->getInt();
            row.likes = reply->getInt();
            row.extraBadge = reply->getInt() == kBadgeCode;
            list.push_back(std::move(row));
        }
        reply->recordEnd();
    }
    RankLookUi::updataData();
    RankUi::setTypeData(static_cast<rankType>(type), getRankOen(static_cast<rankType>(type)));
    return 0;
}
