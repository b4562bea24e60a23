#pragma once
// What one try at upgrading a gem costs and how much luck it takes. Pure code: the stand-in server includes it too.
#include <array>
#include <cstddef>

namespace items {

struct GemUpgradeCost {
    int coins = 0;
    int materialLevel = 0;  // a gem of the same kind at this level; 0 for none
    int materialCount = 0;
    int luckCap = 0;  // the luck at which the try succeeds
};

// By the level of the gem being upgraded; level 15 (the highest) and anything unknown cost nothing and cannot rise.
inline constexpr GemUpgradeCost gemUpgradeCost(int gemLevel) {
    constexpr std::array<GemUpgradeCost, 14> kCosts = {{
        {30000, 0, 0, 10},
        {40000, 0, 0, 20},
        {50000, 1, 1, 40},
        {100000, 1, 2, 100},
        {150000, 1, 3, 150},
        {200000, 1, 4, 200},
        {500000, 4, 1, 400},
        {500000, 4, 1, 600},
        {500000, 4, 1, 800},
        {1000000, 4, 2, 1000},
        {1000000, 4, 2, 1500},
        {1000000, 4, 2, 2000},
        {1000000, 4, 2, 2500},
        {1000000, 4, 3, 3000},
    }};
    return gemLevel >= 1 && gemLevel <= 14 ? kCosts[static_cast<std::size_t>(gemLevel - 1)] : GemUpgradeCost{};
}

// The catalogue id of the material for a gem, 0 when it needs none.
inline constexpr int gemUpgradeMaterial(int gemId) {
    const GemUpgradeCost cost = gemUpgradeCost(gemId % 100);
    return cost.materialLevel ? gemId / 100 * 100 + cost.materialLevel : 0;
}

// A gem kept in a socket is counted by its kind 1-4 (0 for an empty socket), so that a piece holds one of each.
inline constexpr unsigned gemKindMask(unsigned gemId) { return gemId ? (gemId - 3000000u) / 100u : 0u; }

}  // namespace items
