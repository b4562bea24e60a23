#pragma once
// The sound of a replayed blow, by the fighter that strikes it: a pair for each of the three heroes (one of the two
// at random), none for a mercenary, one for every monster.
#include <string>

namespace battle {

// `random` is a 31-bit draw. It is turned into 0..99 (never 100, whatever the rounding); the first sound of the
// pair plays on an odd number, the second on an even one.
inline std::string hitSound(int actorId, long random) {
    constexpr double kSpan = 2147483648.0;  // 2^31
    int r = static_cast<int>(static_cast<double>(random) / kSpan * 100.0);
    if (r < 0) r = 0;
    if (r > 99) r = 99;
    const bool first = r % 2 == 1;
    switch (actorId) {
        case 20001:
            return first ? "UISound/z1" : "UISound/z2";
        case 20002:
            return first ? "UISound/f1" : "UISound/f2";
        case 20003:
            return first ? "UISound/c1" : "UISound/c2";
        default:
            break;
    }
    if (actorId >= 30001 && actorId <= 30004) return {};
    return "UISound/monster";
}

}  // namespace battle
