#pragma once
// The shop's fixed rules, shared by the windows and the stand-in server: the mall's prices and refresh costs, the
// coin buys by VIP level and by buy number, the VIP thresholds and rewards, the cumulative-recharge stages and the
// recharge price list that the platform hands over.
#include <array>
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
// The longest text that the platform's copy of the list can carry.
constexpr std::size_t kPriceListMax = 127;

}  // namespace shop
