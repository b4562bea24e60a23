#include "server/items/RoleStats.h"

#include "Classes/items/ItemRecords.h"
#include "server/items/Catalogue.h"

namespace server::items {

namespace {

// The combat entries by their attribute number.
enum Combat { kMinAttack = 0, kMaxAttack, kCritical, kDodge, kAccuracy, kBlock, kToughness, kHaste, kLifeSteal };

// Gem bonus by grade 1-15, as the game shows it.
constexpr std::array<int, 15> kGemBonus = {10, 15, 20, 30, 50, 80, 120, 170, 230, 300, 390, 500, 650, 850, 1100};

// Growth of the base stats per level, by profession (warrior, mage, archer): stamina, strength, agility, intellect.
constexpr std::array<std::array<int, 4>, 3> kGrowth = {{{4, 3, 1, 1}, {2, 1, 1, 4}, {3, 2, 3, 1}}};
constexpr std::array<int, 4> kStart = {12, 10, 8, 6};

}  // namespace

int grownMainValue(int mainValue, int quality, int strengthen) {
    const double qualityShare = 1.0 + 0.1 * (quality - 1);
    const double strengthShare = 1.0 + 0.06 * strengthen;
    return static_cast<int>(mainValue * qualityShare * strengthShare);
}

CombatSheet combatSheet(int profession, int level, int klass, const std::vector<ItemRow>& worn) {
    CombatSheet s;
    const int p = profession >= 1 && profession <= 3 ? profession - 1 : 0;
    const int transfers = klass >= 7 ? 2 : klass >= 1 ? 1 : 0;
    for (int i = 0; i < 4; ++i) s.base[i] = kStart[i] + kGrowth[p][i] * level + 10 * transfers * kGrowth[p][i];

    int attack = 0;
    for (const ItemRow& piece : worn) {
        const ItemType* type = itemType(piece.type);
        if (!type) continue;
        for (int i = 0; i < 4; ++i) s.base[i] += piece.extra[i];
        const int value = grownMainValue(type->mainValue, piece.quality, piece.strengthen);
        switch (type->position) {
            case 1:
                attack += value;
                break;
            case 2:
                (type->pro == 1 ? s.defence : type->pro == 2 ? s.combat[kHaste] : s.combat[kCritical]) += value;
                break;
            case 3:
                s.hitPoints += value;
                break;
            case 4:
            case 6:
                s.defence += value;
                break;
            case 5:
            case 10:
                s.combat[kCritical] += value;
                break;
            case 7:
                s.combat[kAccuracy] += value;
                break;
            case 8:
                s.combat[kDodge] += value;
                break;
            case 9:
                s.combat[kHaste] += value;
                break;
            default:
                break;
        }
        for (int gem : piece.gems) {
            if (!isGem(gem)) continue;
            const int bonus = kGemBonus[gemLevel(gem) - 1];
            switch (gemKind(gem) - kGemKindFirst) {
                case 0:
                    attack += bonus;
                    break;
                case 1:
                    s.hitPoints += bonus;
                    break;
                case 2:
                    s.defence += bonus;
                    break;
                default:
                    s.combat[kCritical] += bonus;
                    break;
            }
        }
    }

    const int stamina = s.base[0], primary = s.base[p == 0 ? 1 : p == 1 ? 3 : 2];
    s.hitPoints += 100 + 10 * stamina;
    s.defence += stamina / 2;
    attack += 2 * primary;
    s.combat[kMinAttack] = attack * 9 / 10;
    s.combat[kMaxAttack] = attack * 11 / 10;
    s.combat[kCritical] += s.base[2] / 5;
    s.combat[kDodge] += s.base[2] / 6;
    s.combat[kAccuracy] += s.base[2] / 4 + level;
    s.combat[kBlock] += s.base[1] / 6;
    s.combat[kToughness] += stamina / 5;
    s.combat[kHaste] += s.base[3] / 8;
    s.combat[kLifeSteal] += level / 10;
    long long power = 3LL * attack + s.hitPoints / 4 + 2LL * s.defence;
    for (int i = kCritical; i <= kLifeSteal; ++i) power += s.combat[i];
    s.power = static_cast<int>(power);
    return s;
}

}  // namespace server::items
