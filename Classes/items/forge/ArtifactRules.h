#pragma once
// The rules of artifacts that the feeding and inheritance screens show and the stand-in server charges: the level an
// artifact's experience reaches, the coins that feeding costs, and the coins that passing an artifact on costs. Pure
// functions; costs are 64-bit because they pass 2^31 at levels a player reaches.
#include <cmath>
#include <cstdint>

namespace items {

// Where an experience stands: the level, how far into the level it is, and how long the level is.
struct ArtifactLevel {
    int level = 0;
    int progress = 0;
    int span = 0;
};

// A piece with exactly one artifact entry grows on the first curve (level L is reached at (L-1)^2 + 1), every other
// piece on the second (level L is reached at T(L-1) + 1, T(L) = 1.5 L^2 - 0.5 L). A negative experience counts as 0.
inline ArtifactLevel artifactLevel(int experience, int entries) {
    const int x = experience < 0 ? 0 : experience;
    ArtifactLevel out;
    if (entries == 1) {
        // The square root in single precision, nudged up when it lies just above a whole number.
        const float root = std::sqrt(static_cast<float>(x));
        const int whole = static_cast<int>(root);
        const float nextRoot = std::sqrt(static_cast<float>(whole * whole + 1));
        const int level = root > nextRoot - 0.001f ? whole + 1 : whole;
        out.level = level;
        out.span = 2 * level - 1;
        out.progress = x - (level - 1) * (level - 1) - 1;
        return out;
    }
    const auto total = [](long long level) { return (3 * level * level - level) / 2; };  // T(L), a whole number
    int level = static_cast<int>((std::sqrt(6.0 * x + 0.25) + 0.5) / 3.0);
    if (x >= total(level) + 1) ++level;
    out.level = level;
    out.span = 3 * level - 2;
    out.progress = static_cast<int>(x - 1.5 * level * level + 3.5 * level - 3);
    return out;
}

// Coins for each experience point a fed piece of that catalogue level takes in.
inline std::int64_t feedCoinsPerPoint(int pieceLevel) {
    const double level = pieceLevel;
    const auto n = static_cast<std::int64_t>(100.1 * level * level - 12.218 * level + 316.78);
    return 100 * (n / 100);
}

// Coins to feed materials holding `experience` points into a piece of that catalogue level.
inline std::int64_t feedCost(std::int64_t experience, int pieceLevel) {
    return (experience < 0 ? 0 : experience) * feedCoinsPerPoint(pieceLevel);
}

// Coins to pass an artifact of `entries` entries, whose first entry holds `experience`, from a piece of catalogue
// level `sourceLevel` to one of level `targetLevel`.
inline std::int64_t inheritCost(int entries, int experience, int sourceLevel, int targetLevel) {
    constexpr std::int64_t kOneEntryFloor = 10000, kManyEntriesFloor = 80000;
    const std::int64_t x = experience < 0 ? 0 : experience;
    const std::int64_t a = sourceLevel, b = targetLevel;
    if (entries == 1) {
        if (a >= b) return kOneEntryFloor;
        return static_cast<std::int64_t>(1.5 * static_cast<double>(x * (100 * b * (b - a) + 500 * b)));
    }
    if (a >= b) return kManyEntriesFloor;
    return x * (6000 * b + 1200 * b * (b - a));
}

// Inheritance is refused for targets below this catalogue level.
inline constexpr int kInheritMinTargetLevel = 10;

}  // namespace items
