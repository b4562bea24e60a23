#pragma once
// What a fast combat costs and how many a day allows. Pure: the stand-in server may share them.
namespace battle {

// Diamonds for the next fast combat, by how many were fought today.
constexpr int fastCombatPrice(int done) {
    if (done <= 2) return 20;
    if (done <= 5) return 50;
    if (done <= 9) return 70;
    if (done <= 14) return 120;
    if (done <= 19) return 150;
    return 20;
}

// Fast combats a day by VIP level.
constexpr int fastCombatAllowance(int vip) {
    if (vip >= 1 && vip <= 12) return vip + 2;
    if (vip == 13) return 16;
    if (vip == 14) return 18;
    if (vip == 15) return 20;
    return 1;
}

}  // namespace battle
