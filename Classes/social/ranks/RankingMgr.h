#pragma once
// The six server rankings and the player's own place in each, fetched with one request each and shown by the
// rankings panel and the ranking list.
#include "social/ranks/RankRecords.h"

#include <array>
#include <vector>

class CMemoryStream;

class RankingMgr {
public:
    static RankingMgr* getInstance();
    virtual ~RankingMgr() = default;

    void init();   // once, however often the world opens
    void close();  // forgets every ranking
    void sendRankList(rankType type);
    // The arena calls it after opening the honour store, which asks for its own list.
    void sendHonorStores();

    const std::vector<rankInfo>& getRankList(rankType type) const;
    // The first place of the ranking, or a default row when it has none.
    const rankInfo& getRankOen(rankType type) const;
    int myRankOf(rankType type) const;

    int onRankList(CMemoryStream* stream);

private:
    bool inited_ = false;
    std::array<int, kRankTypeCount> myRank_{};  // negative: not ranked
    std::array<std::vector<rankInfo>, kRankTypeCount> rankLists_;
};
