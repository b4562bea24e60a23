#pragma once
// The shop's fixed rules, shared by the windows and the stand-in server: the mall's prices and refresh costs, the
// coin buys by VIP level and by buy number, the VIP thresholds and rewards, the cumulative-recharge stages and the
// recharge price list that the platform hands over.
#include "events/EventWire.h"  // beside this file, for the server too

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shop {

// The mall: what an offer costs after its discount (percent charged), worked in single precision and truncated, as
// the price has always been shown (300 at 21 % shows 62).
int discountedPrice(int fullPrice, int discountPercent);
// Diamonds for the mall's next refresh, by the refreshes made today; halved while the seven-day event runs.
int mallRefreshCost(int refreshesToday, bool sevenDays);

// Buying coins: buys a day by VIP level (1 at VIP 0 and above 15).
int buysPerDay(int vipLevel);
struct CoinBuyPrice {
    int diamonds = 0;
    int coins = 0;
};
// The n-th buy of the day (1 = the first) at a role level.
CoinBuyPrice coinBuyPrice(unsigned buyNumber, int roleLevel);

// VIP: the recharge total needed for a level (0 outside 1 to 15) and the rewards shown for it.
constexpr int kTopVip = 15;
int vipThreshold(int level);
struct Reward {
    int itemId = 0;
    int count = 0;
};
std::vector<Reward> vipRewards(int level);
// The VIP level that a recharge total reaches.
int vipLevelFor(int rechargeTotal);

// The cumulative-recharge event: stages 5001 to 5027 and the recharge each needs (0 outside).
constexpr int kFirstStage = 5001, kLastStage = 5027;
int stageThreshold(int stage);

// The recharge price list: "type;six prices;six diamond amounts;six bonuses". Empty pieces are dropped.
constexpr int kPacks = 6;
struct PriceList {
    std::string currency;
    std::array<float, kPacks> prices{};
    std::array<int, kPacks> diamonds{};
    std::array<int, kPacks> bonuses{};
};
// Reads a list into `into`: the currency from the first part; the numbers only when the three lists all hold six
// values, otherwise they keep what they were. An empty text, or one without its four parts, changes nothing.
void readPriceList(std::string_view text, PriceList& into);
// The list that the desktop's platform side offers and the stand-in server credits from.
constexpr const char* kStandardPriceList = "RMB;30,6,30,68,198,328;300,60,300,680,1980,3280;0,0,15,50,200,400";
// The longest text that the platform's copy of the list can carry.
constexpr std::size_t kPriceListMax = 127;

// ---- the rules themselves: numbers first, then the functions declared above

constexpr float kPercent = 100.0f;
constexpr int kRefreshSteps[] = {50, 100, 150, 200};
constexpr int kBuysByVip[kTopVip + 1] = {1, 3, 5, 7, 10, 15, 20, 25, 30, 35, 40, 50, 60, 70, 80, 100};
constexpr int kVipTotals[kTopVip + 1] = {0,    100,   300,   500,   900,   1500,  3000,   5000,
                                         7000, 10000, 15000, 25000, 45000, 80000, 140000, 250000};

// One step of the coin price: up to and including the last buy number, diamonds and coins per level squared.
struct CoinStep {
    unsigned lastBuy;
    int diamonds;
    int coinsPerLevel2;
};
constexpr CoinStep kCoinSteps[] = {{5, 100, 2000}, {15, 120, 2500}, {35, 140, 3000}, {75, 160, 3500}};
constexpr CoinStep kCoinTop = {0, 180, 4000};

constexpr int kCoins = 1, kStones = 1100008, kTicket = 40, kGoldKey = 1100004, kSilverKey = 1100005;
constexpr int kVipCoins[kTopVip + 1] = {0,      30000,  50000,  80000,  100000, 150000, 200000, 250000,
                                        300000, 400000, 500000, 500000, 500000, 500000, 500000, 500000};

// The pieces between separators, empty ones dropped.
inline std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find(separator, at);
        if (end == std::string_view::npos) end = text.size();
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

inline int discountedPrice(int fullPrice, int discountPercent) {
    return static_cast<int>(static_cast<float>(fullPrice) * (static_cast<float>(discountPercent) / kPercent));
}

inline int mallRefreshCost(int refreshesToday, bool sevenDays) {
    const int steps = static_cast<int>(std::size(kRefreshSteps));
    const int cost = kRefreshSteps[refreshesToday < 0 ? 0 : (refreshesToday >= steps ? steps - 1 : refreshesToday)];
    return sevenDays ? cost / 2 : cost;
}

inline int buysPerDay(int vipLevel) { return vipLevel < 0 || vipLevel > kTopVip ? 1 : kBuysByVip[vipLevel]; }

inline CoinBuyPrice coinBuyPrice(unsigned buyNumber, int roleLevel) {
    CoinStep step = kCoinTop;
    if (buyNumber > 0)
        for (const CoinStep& s : kCoinSteps)
            if (buyNumber <= s.lastBuy) {
                step = s;
                break;
            }
    return {step.diamonds, roleLevel * roleLevel * step.coinsPerLevel2};
}

inline int vipThreshold(int level) { return level < 1 || level > kTopVip ? 0 : kVipTotals[level]; }

inline std::vector<Reward> vipRewards(int level) {
    if (level < 1 || level > kTopVip) return {};
    std::vector<Reward> out{{kCoins, kVipCoins[level]}};
    if (level == 3) out.push_back({kGoldKey, 1});
    if (level == 4) out.push_back({kSilverKey, 1});
    if (level >= 5) out.push_back({kStones, 10 + (level - 5) * 5});
    if (level >= 9) out.push_back({kTicket, 80 + (level - 9) * 20});
    return out;
}

inline int vipLevelFor(int rechargeTotal) {
    int level = 0;
    while (level < kTopVip && rechargeTotal >= kVipTotals[level + 1]) ++level;
    return level;
}

inline int stageThreshold(int stage) { return events::stageThreshold(stage); }

inline void readPriceList(std::string_view text, PriceList& into) {
    const std::vector<std::string_view> parts = pieces(text, ';');
    if (parts.empty()) return;
    into.currency = std::string(parts[0]);
    if (parts.size() < 4) return;
    const auto prices = pieces(parts[1], ','), diamonds = pieces(parts[2], ','), bonuses = pieces(parts[3], ',');
    if (prices.size() != kPacks || diamonds.size() != kPacks || bonuses.size() != kPacks) return;
    for (int k = 0; k < kPacks; ++k) {
        into.prices[k] = static_cast<float>(std::strtod(std::string(prices[k]).c_str(), nullptr));
        into.diamonds[k] = std::atoi(std::string(diamonds[k]).c_str());
        into.bonuses[k] = std::atoi(std::string(bonuses[k]).c_str());
    }
}

}  // namespace shop
