#pragma once
// The fixed rules of the two prize wheels and the fire-stone mine, shared by their panels and the stand-in server:
// what a stake costs and multiplies, what each sector pays, where the highlight runs, and what a blast costs.
#include <algorithm>
#include <array>
#include <limits>

namespace wheels {

inline constexpr int kSectors = 6;

// ---- the fortune wheel

inline constexpr int kStakes = 4;
inline constexpr int kSpinsPerDay = 3;
// Stake k (1 to 4): its multiplier and the diamonds that the balance must reach, which is also what a spin costs.
inline constexpr std::array<int, kStakes> kStakeMultiplier = {1, 10, 100, 500};
inline constexpr std::array<int, kStakes> kStakeMinimum = {10, 50, 300, 1000};

constexpr bool validStake(int stake) { return stake >= 1 && stake <= kStakes; }
// 1 for a stake outside 2 to 4.
constexpr int stakeMultiplier(int stake) { return validStake(stake) ? kStakeMultiplier[stake - 1] : 1; }
constexpr int stakeMinimum(int stake) { return validStake(stake) ? kStakeMinimum[stake - 1] : kStakeMinimum[0]; }

// Prize kinds: coins, diamonds, prestige; any other kind is an item type of the catalogue.
inline constexpr int kPrizeCoins = 1, kPrizeDiamonds = 2, kPrizePrestige = 40, kPrizeNone = -1;
inline constexpr int kSilverKey = 1100005, kGemPouch = 1100001, kGoldenKey = 1100004;
inline constexpr int kLakePearl = 1100012;

struct Prize {
    int kind = kPrizeNone;
    int count = 0;
};

// The server answers a reply index; the wheel shows it on this sector (3 for an index outside 0 to 5).
constexpr int fortuneSector(int replyIndex) {
    constexpr std::array<int, kSectors> kSector = {4, 0, 2, 5, 1, 3};
    return replyIndex >= 0 && replyIndex < kSectors ? kSector[replyIndex] : 3;
}

// The prize of a sector at a stake and a role level; none outside 0 to 5.
constexpr Prize fortunePrize(int sector, int stake, int level) {
    const int v = stakeMultiplier(stake);
    switch (sector) {
        case 0:
            return {kPrizeDiamonds, 15 * v};
        case 1:
            return {kSilverKey, 1};
        case 2:
            return {kPrizeCoins, level * 1000 * v};
        case 3:
            return {kGemPouch, 1};
        case 4:
            return {kPrizePrestige, 10 * v};
        case 5:
            return {kGoldenKey, 1};
        default:
            return {};
    }
}

// ---- the fishing wheel

// The first spin of a day is free, every further one costs this.
inline constexpr int kFishingSpinDiamonds = 20;
constexpr int fishingSpinCost(int spinsToday) { return spinsToday > 0 ? kFishingSpinDiamonds : 0; }

constexpr Prize fishingPrize(int sector) {
    constexpr std::array<int, kSectors> kPearls = {3, 5, 8, 10, 20, 30};
    if (sector < 0 || sector >= kSectors) return {};
    return {kLakePearl, kPearls[sector]};
}

// ---- the spin: the highlight runs ten turns or so and stops on the target

inline constexpr int kFullSpin = 60;
inline constexpr float kFirstStepDelay = 0.3f;

// Steps from the current sector to the target: 55 to 65 for a sector of the wheel, ending on it. A sector off the
// wheel is taken as it comes (and wins nothing); the sum is taken wide so that no sector overflows it.
constexpr int spinSteps(int current, int target) {
    const long long steps = static_cast<long long>(target) - current + kFullSpin;
    return static_cast<int>(
        std::clamp<long long>(steps, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Seconds before the next step, with `done` steps made and `left` to go: slow at the start and the end.
constexpr float stepDelay(int done, int left) {
    if (done <= 9) return 0.3f - 0.02f * static_cast<float>(done);
    if (left <= 9) return 0.3f - 0.02f * static_cast<float>(left);
    return 0.1f;
}

// ---- the fire-stone mine

inline constexpr int kBlastsPerDay = 3;
inline constexpr int kTopVip = 15;

// Diamonds for one blast at a VIP level: 10 at level 0 and above 15.
constexpr int blastCost(int vip) {
    constexpr std::array<int, kTopVip> kCost = {30,  40,  70,  100, 200,  300,  400, 500,
                                                600, 700, 800, 900, 1000, 1100, 1200};
    return vip >= 1 && vip <= kTopVip ? kCost[vip - 1] : 10;
}

// The charges still shown for a day's blasts.
constexpr int chargesLeft(int blastsToday) { return blastsToday < kBlastsPerDay ? kBlastsPerDay - blastsToday : 0; }

}  // namespace wheels
