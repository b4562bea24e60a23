#pragma once
// The six server rankings and one row of a ranking.
#include <string>

// On the wire a ranking is named by its value + 1.
enum rankType { kRankLevels = 0, kRankArena = 1, kRankPower = 2, kRankWarrior = 3, kRankMage = 4, kRankArcher = 5 };
constexpr int kRankTypeCount = 6;

struct rankInfo {
    std::string userId;
    std::string name;
    int level = 1;
    int rank = 0;  // 1 is first
    int value = 0;
    int sex = 0;
    int roleType = 0;
    int career = 0;
    int likes = 0;
    bool extraBadge = false;
};
