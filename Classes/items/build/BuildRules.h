#pragma once
// The prices of forging. Pure code: the stand-in server includes it too.

namespace items {

// The socket tools that a common-build offer may be, and the build value each costs.
inline constexpr int kBuildToolSmall = 1100009, kBuildToolMedium = 1100010, kBuildToolLarge = 1100011;

// The build value a common-build offer wants; the first matching rule wins.
inline constexpr int commonBuildWant(int itemTypeId, int quality, bool special) {
    if (itemTypeId == kBuildToolMedium) return 1500;
    if (itemTypeId == kBuildToolLarge) return 5000;
    if (itemTypeId == kBuildToolSmall) return 500;
    if (special) return 5000;
    if (quality == 5) return 1500;
    if (quality == 4) return 500;
    return 0;
}

// Refreshing the offer: free a few times a day, then for diamonds.
inline constexpr int kFreeBuildRefreshes = 2;
inline constexpr int kBuildRefreshDiamonds = 20;

// The special build: prestige by grade, and the build value both grades want.
inline constexpr int kSpecialBuildNormal = 1, kSpecialBuildAdvanced = 2;  // "Number": the artifact entries
inline constexpr int specialBuildPrestige(bool advanced) { return advanced ? 20000 : 2000; }
inline constexpr int kSpecialBuildValue = 20000;

// The special build offers the pieces of the role's level band: every fifth level, from 5; from 95 on, all of them.
inline constexpr int kSpecialBandStep = 5;
inline constexpr int kSpecialBandTop = 95;
inline constexpr int specialBuildBand(int roleLevel) {
    const int band = roleLevel / kSpecialBandStep * kSpecialBandStep;
    return band == 0 ? kSpecialBandStep : band;
}
inline constexpr bool specialBuildAllAbove(int roleLevel) {
    return roleLevel / kSpecialBandStep * kSpecialBandStep > 99;
}

}  // namespace items
