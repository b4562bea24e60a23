#pragma once
// The arena's rules: the three reward amounts of a rank, the daily challenges and the price of one more.
#include <array>

namespace arena_rules {

constexpr int kDailyChallenges = 5;
constexpr int kChallengePrice = 50;  // diamonds

struct RankAmounts {
    int first;
    int second;
    int third;  // always the second
};

constexpr RankAmounts rankAmounts(int r) {
    struct Row {
        int upTo, first, second;
    };
    constexpr std::array<Row, 25> rows{
        {{1, 550, 1000},  {2, 500, 600},  {3, 450, 500},  {4, 400, 450},  {5, 350, 400},
         {6, 340, 380},   {7, 330, 360},  {8, 320, 340},  {9, 310, 320},  {10, 300, 300},
         {20, 250, 250},  {30, 200, 200}, {40, 150, 180}, {50, 130, 160}, {70, 110, 150},
         {100, 100, 140}, {200, 90, 130}, {300, 80, 120}, {400, 70, 110}, {500, 60, 100},
         {700, 55, 90},   {1000, 55, 80}, {2000, 50, 70}, {3000, 50, 60}, {4000, 50, 50}}};
    if (r >= 1) {
        for (const Row& row : rows)
            if (r <= row.upTo) return {row.first, row.second, row.second};
    }
    return {50, 40, 40};
}

constexpr int clampRemaining(int n) { return n < 0 ? 0 : n > kDailyChallenges ? kDailyChallenges : n; }

}  // namespace arena_rules
