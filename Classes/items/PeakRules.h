#pragma once
// The peak levels' rules and wire: commands, the four categories, the cap per category, the reset price and the
// bonus per point. Pure code: the stand-in server includes it too.
#include <array>

namespace peak {

inline constexpr int kCmdPeakLevel = 1040;
inline constexpr int kCmdAddPoint = 1041;
inline constexpr int kCmdResetPoints = 1042;
inline constexpr const char* kFieldIndex = "index";

// Categories: 0 damage, 1 hit points, 2 critical damage, 3 armour.
inline constexpr int kCategoryCount = 4;
inline constexpr int kPointsPerCategoryMax = 99;
inline constexpr int kResetDiamondsPerPoint = 50;
inline constexpr std::array<double, kCategoryCount> kBonusPercentPerPoint = {1.5, 1.75, 2.5, 2.5};

inline constexpr bool isCategory(int category) { return category >= 0 && category < kCategoryCount; }
inline constexpr int resetCost(const std::array<int, kCategoryCount>& points) {
    int spent = 0;
    for (int p : points) spent += p;
    return spent * kResetDiamondsPerPoint;
}

}  // namespace peak
