#pragma once
// The stand-in server's combat sheet of a role: base stats that grow with the level and the profession, plus what
// the worn pieces give (their main value by slot, their extra stats and their gems). Simple on purpose: the game
// shows these numbers, it does not check them.
#include "server/items/RoleStore.h"

#include <array>
#include <vector>

namespace server::items {

struct CombatSheet {
    int power = 0;                // attribute 12
    std::array<int, 4> base{};    // attributes 13-16: stamina, strength, agility, intellect
    int life = 0;                 // 19
    int mana = 0;                 // 20
    std::array<int, 9> combat{};  // 22-30: min and max damage, armour, block, resistance, critical, toughness,
                                  // accuracy, regeneration
};

// A worn piece's main value once its quality and strengthen level are counted.
int grownMainValue(int mainValue, int quality, int strengthen);

// `trained`: what a mercenary's training adds to attributes 13-16, before the combat stats are derived.
CombatSheet combatSheet(int profession, int level, int klass, const std::vector<ItemRow>& worn,
                        const std::array<int, 4>& trained = {});

}  // namespace server::items
