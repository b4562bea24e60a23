#pragma once
// Today's fourteen counters of limited or rising-price actions, as the server counts them (command 1021). Every
// feature that changes a counter asks again after its own reply.
#include "foundation/Signal.h"
#include "items/ItemWire.h"

#include <array>

class CMemoryStream;

// The counters: what each counts today.
enum _COUNTTYPE {
    kCountCoinPurchases = 0,
    kCountArenaChallenges = 1,
    kCountFastCombats = 2,
    kCountMallRefreshes = 3,
    kCountBuildRefreshes = 4,
    kCountHonourRefreshes = 5,
    kCountBossDares = 6,
    kCountDarePurchases = 7,
    kCountMercenarySkillRefreshes = 8,
    kCountCardDraws = 9,
    kCountUnused = 10,
    kCountFireStones = 11,
    kCountWheelSpins = 12,
    kCountFishingSpins = 13,
};

class CountMgr {
public:
    static CountMgr* getInstance();

    void init();      // world open: the 1021 handler
    void shutdown();  // world closed; the counters keep their values until the next reply

    void sendCountRequest();
    // 0 for a type outside 0-13.
    int getSpeCount(_COUNTTYPE type) const;
    int onCountRequest(CMemoryStream* stream);

    // The counters were replaced: the map screen's dares, the card draws' price, the hub's activity badge.
    c_signal<void> countsChanged;

private:
    std::array<int, items::kDailyCounterCount> counts{};
};
