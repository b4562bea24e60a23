#pragma once
// The numbers of equipment upgrades: how a value grows with the strengthen level, the appraisal bonus, what a
// strengthen or a refine costs, and what a gem adds. Pure code: the stand-in server includes it too, so that each
// rule exists once.
#include <algorithm>
#include <array>
#include <climits>
#include <optional>

namespace items {

// ---- strengthen growth ----

// The value after `levels` strengthen levels at a quality; it includes the base. Within each block of five levels a
// level adds step x rate; after a block the rate grows by 2.5 q and the step by 1 + q / 2 (q = quality x 0.02).
inline double strengthenGrowth(double base, int levels, int quality) {
    levels = std::max(levels, 0);
    const double q = quality * 0.02;
    const int blocks = levels / 5;
    const int rest = levels % 5;
    double sum = base;
    double step = base;
    double rate = q;
    for (int i = 0; i < blocks; ++i) {
        sum = sum + (step * rate) * 5;
        rate = rate + (q * 0.5) * 5;
        step = step * (q * 0.5 + 1);
    }
    return sum + (step * rate) * rest;
}

// ---- the appraisal bonus ----

// The property an appraised piece raises: its name text and the notional base A x L x L + B at item level L.
struct AppraisalRow {
    int nameText;
    double a;
    double b;
};

inline constexpr std::array<double, 4> kAppraisalFactor = {0.15, 0.25, 0.4, 0.5};  // grades C, B, A, S
inline constexpr int kAppraisalLevelMax = 4;
inline constexpr int kAppraisalItemLevelCap = 90;
inline constexpr bool isAppraised(int appraisalLevel) {
    return appraisalLevel >= 1 && appraisalLevel <= kAppraisalLevelMax;
}

// The career a slot-2 piece belongs to, by its catalogue id; other ids count as career 1.
inline constexpr int offHandCareer(unsigned itemTypeId) {
    for (unsigned career = 1; career <= 3; ++career) {
        const unsigned first = 9000101 + career * 1000;
        if (itemTypeId >= first && itemTypeId <= first + 24) return static_cast<int>(career);
    }
    return 1;
}

// The row of a slot, none outside slots 1-10.
inline std::optional<AppraisalRow> appraisalRow(int position, unsigned itemTypeId) {
    static constexpr std::array<AppraisalRow, 10> kRows = {{{100154, 0.9, -80},
                                                            {0, 0, 0},  // slot 2 goes by career below
                                                            {100506, 4.0, 0},
                                                            {100153, 1.05, -5},
                                                            {100523, 0.47, -37},
                                                            {100509, 0.3, -20},
                                                            {100156, 0.52, -42},
                                                            {100158, 0.52, -42},
                                                            {100503, 0.05, 5},
                                                            {100523, 0.47, -37}}};
    static constexpr std::array<AppraisalRow, 3> kOffHand = {
        {{100509, 0.3, -20}, {100503, 0.05, 5}, {100523, 0.47, -37}}};
    if (position < 1 || position > 10) return std::nullopt;
    if (position == 2) return kOffHand[static_cast<std::size_t>(offHandCareer(itemTypeId) - 1)];
    return kRows[static_cast<std::size_t>(position - 1)];
}

// The bonus of an appraised piece: a share of the growth of the slot's base over one level more than the piece's
// strengthen level, never below 1.0. Not appraised, or a slot outside 1-10: 0.0.
inline float appraisalBonus(int position, int quality, int itemLevel, int strengthenLevel, int appraisalLevel,
                            unsigned itemTypeId) {
    const std::optional<AppraisalRow> row = appraisalRow(position, itemTypeId);
    if (!row || !isAppraised(appraisalLevel)) return 0.0f;
    const int level = itemLevel > kAppraisalItemLevelCap - 1 ? kAppraisalItemLevelCap : itemLevel;
    // Left to right, as written: (A x L) x L + B.
    const double product = row->a * level;
    const int base = static_cast<int>(product * level + row->b);
    const int levels = std::max(strengthenLevel + 1, 1);
    const double grown = strengthenGrowth(base, levels, quality);
    const double share = (grown - base) * kAppraisalFactor[static_cast<std::size_t>(appraisalLevel - 1)];
    return share > 1.0 ? static_cast<float>(share) : 1.0f;
}

// ---- strengthening ----

inline constexpr unsigned kEssenceItem = 1100008;  // counted in the article bag
inline constexpr int kCoinsPerEssence = 2000;

struct StrengthenCost {
    int increment = 0;  // percent, shown on the screen
    int essence = 0;
    int coins = 0;
};

// What the next strengthen of a piece costs at item level L, slot P (1-10), quality Q (1-5) and strengthen level S.
// Outside those ranges nothing is defined: all 0.
inline StrengthenCost strengthenCost(int itemLevel, int position, int quality, int strengthenLevel) {
    if (position < 1 || position > 10 || quality < 1 || quality > 5) return {};
    const long long level = std::max(itemLevel, 0);
    const long long q = quality;
    const long long s = std::max(strengthenLevel, 0);
    long long base = 0;
    switch (position) {
        case 1:
            base = q + (level / 5) * (q + 1);
            break;
        case 2:
        case 6:
        case 7:
        case 8:
            base = 2 * (2 * q - 2 + level / 5);
            break;
        default:
            base = 2 * q - 2 + level / 5;
            break;
    }
    if (base == 0) base = 1;
    const long long a = base * q / 10;
    const long long b = base * q / 2;
    const long long blocks = s / 5;
    const long long rest = s % 5;
    const long long essence = blocks * (blocks + 1) / 2 * (4 * a + b) + (blocks + 1) * rest * a + base;
    const auto clampInt = [](long long v) { return static_cast<int>(std::min<long long>(v, INT_MAX)); };
    StrengthenCost cost;
    cost.increment = clampInt(q * (s / 5 + 2));
    cost.essence = clampInt(essence);
    cost.coins = clampInt(essence * kCoinsPerEssence);
    return cost;
}

// ---- refining ----

inline constexpr int kRefineLevelMin = 10;
inline constexpr int kSeniorRefineDiamonds = 50;
inline constexpr int kRefineNormal = 0;
inline constexpr int kRefineSenior = 1;
inline constexpr int refineCoins(int itemLevel) { return 500 * itemLevel + 2500; }

// ---- gems ----

// What a gem of a level adds to its stat; levels outside 2-15 add 10.
inline constexpr int gemBonusByLevel(int gemLevel) {
    constexpr std::array<int, 14> kValues = {15, 20, 30, 50, 80, 120, 170, 230, 300, 390, 500, 650, 850, 1100};
    return gemLevel >= 2 && gemLevel <= 15 ? kValues[static_cast<std::size_t>(gemLevel - 2)] : 10;
}

}  // namespace items
