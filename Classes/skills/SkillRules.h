#pragma once
// The rules of skill ids, classes and orders. Pure code: the stand-in server includes it too.
//
// A skill id is read digit by digit: (id / 10000) % 10 the profession that owns it, (id / 1000) % 10 the branch
// (0 common, 1 odd classes, 2 even classes), (id / 100) % 10 the tier. The god skills are 1000001-1000015 and the
// demon skills 1002001-1002015.
#include <array>

namespace skills {

inline constexpr int kCmdSkillOrder = 1506;
inline constexpr const char* kFieldOrderType = "Opt";
inline constexpr std::array<const char*, 4> kFieldOrderSlots = {"AbilityID1", "AbilityID2", "AbilityID3", "AbilityID4"};

// The three orders: farming on the maps, the arena, boss fights and dungeons.
enum AbilityType { kOrderFarming = 0, kOrderArena = 1, kOrderBoss = 2 };
inline constexpr int kOrderCount = 3;
inline constexpr int kOrderSlots = 4;
inline constexpr bool isOrderType(int type) { return type >= 0 && type < kOrderCount; }
inline constexpr bool isOrderSlot(int slot) { return slot >= 0 && slot < kOrderSlots; }

inline constexpr int kGodFirst = 1000001, kGodLast = 1000015;
inline constexpr int kDemonFirst = 1002001, kDemonLast = 1002015;
inline constexpr int kDivineLevelMax = 15;

inline constexpr int professionOf(int id) { return (id / 10000) % 10; }
inline constexpr int branchOf(int id) { return (id / 1000) % 10; }
inline constexpr int tierOf(int id) { return (id / 100) % 10; }
inline constexpr bool isDivine(int id) {
    return (id >= kGodFirst && id <= kGodLast) || (id >= kDemonFirst && id <= kDemonLast);
}

// A class (role attribute 18: 0, or 1-12 after a transfer) as a career type: 1-6 give 1 when odd and 2 when even,
// 7-12 give 3 when odd and 4 when even, anything else 0.
inline constexpr int careerType(int klass) {
    if (klass >= 1 && klass <= 6) return klass % 2 == 1 ? 1 : 2;
    if (klass >= 7 && klass <= 12) return klass % 2 == 1 ? 3 : 4;
    return 0;
}
// 1 after the first transfer, 2 after the second, else 0.
inline constexpr int stageOf(int careerType) {
    if (careerType == 1 || careerType == 2) return 1;
    if (careerType == 3 || careerType == 4) return 2;
    return 0;
}
// The branch a career type may use: 1 for odd, 2 for even, 0 before any transfer.
inline constexpr int parityOf(int careerType) {
    if (careerType <= 0) return 0;
    return careerType % 2 == 1 ? 1 : 2;
}

// Whether a role of this level, profession and class may use the skill whose table row opens at `openLevel`.
inline constexpr bool isSkillOpen(int id, int openLevel, int level, int profession, int klass) {
    if (isDivine(id)) return level >= openLevel;
    if (level < openLevel || professionOf(id) != profession) return false;
    const int branch = branchOf(id);
    if (branch == 0) return true;
    const int type = careerType(klass);
    const int needed = tierOf(id) <= 3 ? 1 : 2;
    if (stageOf(type) < needed) return false;
    return branch == parityOf(type);
}

// The divine skills' upgrade (1507): "Opt" 0 the god skill, 1 the demon skill; paid in upgrade items by the current
// level (levels 1-14; any other level costs 1).
inline constexpr int kCmdDivineUpgrade = 1507;
inline constexpr int kDivineUpgradeItem = 1100021;
inline constexpr std::array<int, 14> kDivineCost = {5, 15, 25, 35, 45, 55, 65, 75, 85, 95, 105, 115, 125, 155};
inline constexpr int divineCost(int level) {
    return level >= 1 && level <= 14 ? kDivineCost[static_cast<unsigned>(level - 1)] : 1;
}
// The five values of a divine level, the same for both kinds; beyond level 15 all are 0.
inline constexpr std::array<int, 5> divineValues(int level) {
    constexpr std::array<std::array<int, 5>, 16> kValues = {{{0, 0, 0, 0, 0},
                                                             {25, 0, 0, 5, 1},
                                                             {50, 0, 0, 7, 1},
                                                             {75, 0, 0, 9, 1},
                                                             {100, 0, 0, 11, 1},
                                                             {100, 25, 0, 13, 1},
                                                             {100, 50, 0, 15, 1},
                                                             {100, 75, 0, 17, 1},
                                                             {100, 100, 0, 19, 1},
                                                             {100, 100, 25, 21, 1},
                                                             {100, 100, 50, 23, 1},
                                                             {100, 100, 75, 25, 1},
                                                             {100, 100, 100, 27, 1},
                                                             {100, 100, 100, 29, 2},
                                                             {100, 100, 100, 31, 3},
                                                             {100, 100, 100, 33, 4}}};
    return level >= 0 && level <= kDivineLevelMax ? kValues[static_cast<unsigned>(level)] : std::array<int, 5>{};
}

// The ids an order request sends: zeros and repeats dropped, the rest in order of first appearance, zero-padded.
inline constexpr std::array<int, kOrderSlots> packOrder(const std::array<int, kOrderSlots>& ids) {
    std::array<int, kOrderSlots> out{};
    int n = 0;
    for (int id : ids) {
        if (id == 0) continue;
        bool taken = false;
        for (int i = 0; i < n; ++i) taken = taken || out[i] == id;
        if (!taken) out[n++] = id;
    }
    return out;
}

}  // namespace skills
