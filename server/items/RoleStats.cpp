/*
 * Works out the combat sheet of a hero or a mercenary from profession, level, class, training and
 * worn pieces, without touching the database. The base stats are completed first, from growth,
 * training and the extra stats of the pieces, while main values and gems are added to life, mana,
 * damage and the combat entries. Only then are the derived parts computed, because they read the
 * finished base stats. The power comes last, as it sums up all the rest.
 */
#include "server/items/RoleStats.h"

#include "Classes/items/ItemRecords.h"
#include "server/items/Catalogue.h"

namespace server::items {

namespace {

// The combat entries by their attribute number.
enum Combat {
    // The values index CombatSheet::combat, and the power loop runs from kArmour to kRegeneration,
    // so a new entry must fit both the array and that range.
    kMinDamage = 0,
    kMaxDamage,
    kArmour,
    kBlock,
    kResistance,
    kCritical,
    kToughness,
    kAccuracy,
    kRegeneration
};

// Gem bonus by grade 1-15, as the game shows it.
constexpr std::array<int, 15> kGemBonus = {10, 15, 20, 30, 50, 80, 120, 170, 230, 300, 390, 500, 650, 850, 1100};

// Growth of the base stats per level, by profession (warrior, mage, archer): stamina, strength, agility, intellect.
constexpr std::array<std::array<int, 4>, 3> kGrowth = {{{4, 3, 1, 1}, {2, 1, 1, 4}, {3, 2, 3, 1}}};
// The base at level 0, in the same stat order as a row of kGrowth.
constexpr std::array<int, 4> kStart = {12, 10, 8, 6};

}  // namespace

// Each quality step above 1 adds 10 percent and each strengthen level 6 percent, multiplied
// together and cut to a whole number: 105 at quality 3, strengthened to 5, gives 105 * 1.2 * 1.3 =
// 163.8, so 163.
int grownMainValue(int mainValue, int quality, int strengthen) {
    const double qualityShare = 1.0 + 0.1 * (quality - 1);
    const double strengthShare = 1.0 + 0.06 * strengthen;
    return static_cast<int>(mainValue * qualityShare * strengthShare);
}

CombatSheet combatSheet(int profession, int level, int klass, const std::vector<ItemRow>& worn,
                        const std::array<int, 4>& trained) {
    CombatSheet s;
    // A profession outside 1-3 is treated as a warrior, which keeps the table index in range.
    const int p = profession >= 1 && profession <= 3 ? profession - 1 : 0;
    // Class 0 has no transfer, 1-6 one, 7 and above two.
    const int transfers = klass >= 7 ? 2 : klass >= 1 ? 1 : 0;
    // A transfer counts as ten levels of growth. A warrior of level 100 and class 7 without
    // training gets 12 + 4 * 100 + 10 * 2 * 4 = 492 stamina.
    for (int i = 0; i < 4; ++i)
        s.base[i] = kStart[i] + kGrowth[p][i] * level + 10 * transfers * kGrowth[p][i] + trained[i];

    // Gathered in one number and split into minimum and maximum once the primary stat is in.
    int damage = 0;
    for (const ItemRow& piece : worn) {
        const ItemType* type = itemType(piece.type);
        // A type the catalogue does not know gives nothing at all, neither extra stats nor gems.
        if (!type) continue;
        for (int i = 0; i < 4; ++i) s.base[i] += piece.extra[i];
        const int value = grownMainValue(type->mainValue, piece.quality, piece.strengthen);
        switch (type->position) {
            case 1:
                damage += value;
                break;
            case 2:
                (type->pro == 1 ? s.mana : type->pro == 2 ? s.combat[kAccuracy] : s.combat[kArmour]) += value;
                break;
            case 3:
                s.life += value;
                break;
            case 4:
            case 5:
            case 10:
                s.combat[kArmour] += value;
                break;
            case 6:
                s.mana += value;
                break;
            case 7:
                s.combat[kResistance] += value;
                break;
            case 8:
                s.combat[kCritical] += value;
                break;
            case 9:
                s.combat[kAccuracy] += value;
                break;
            default:
                break;
        }
        for (int gem : piece.gems) {
            if (!isGem(gem)) continue;
            // The table starts at grade 1, hence the minus one: a gem of grade 8 gives 170.
            const int bonus = kGemBonus[gemLevel(gem) - 1];
            switch (gemKind(gem) - kGemKindFirst) {
                case 0:
                    damage += bonus;
                    break;
                case 1:
                    s.life += bonus;
                    break;
                case 2:
                    s.combat[kArmour] += bonus;
                    break;
                default:
                    s.combat[kCritical] += bonus;
                    break;
            }
        }
    }

    const int stamina = s.base[0], strength = s.base[1], agility = s.base[2], intellect = s.base[3];
    // The stat that feeds damage: strength for a warrior, intellect for a mage, agility for an
    // archer.
    const int primary = p == 0 ? strength : p == 1 ? intellect : agility;
    s.life += 100 + 10 * stamina;
    s.mana += 50 + 5 * intellect;
    damage += 2 * primary;
    // The range is 90 to 110 percent in whole numbers: 105 damage gives 94 to 115.
    s.combat[kMinDamage] = damage * 9 / 10;
    s.combat[kMaxDamage] = damage * 11 / 10;
    s.combat[kArmour] += stamina / 2;
    s.combat[kBlock] += strength / 6;
    s.combat[kResistance] += intellect / 5;
    s.combat[kCritical] += agility / 5;
    s.combat[kToughness] += stamina / 5;
    s.combat[kAccuracy] += agility / 4 + level;
    s.combat[kRegeneration] += level / 5 + stamina / 20;
    // Summed in long long so that tripling the damage cannot overflow an int. The loop starts at
    // kArmour because damage is already counted here.
    long long power = 3LL * damage + s.life / 4 + s.mana / 10;
    for (int i = kArmour; i <= kRegeneration; ++i) power += s.combat[i];
    s.power = static_cast<int>(power);
    return s;
}

}  // namespace server::items
