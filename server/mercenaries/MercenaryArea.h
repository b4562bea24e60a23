#pragma once
// The mercenaries of the stand-in server beyond what the role store keeps of them: what training has added to their
// four primary attributes, their five special-training values, the rolls that wait to be saved, and the four
// mercenary commands (1902 deploy or withdraw, 1217 common training, 1218 special training, 1219 skill refresh).
// The role detail and the battle read a mercenary's combat sheet through here, so that its training counts.
#include "server/core/Commands.h"
#include "server/items/RoleStats.h"

#include <array>
#include <cstdint>

namespace server {
class Database;
}

namespace server::mercenaries {

void registerMercenaryArea(ServerSetup& setup);

struct Training {
    std::array<int, 4> trained{};  // what common training added to attributes 13-16
    std::array<int, 5> special{};  // attributes 32-36, in hundredths
};
Training training(Database& db, std::int64_t uid, int generalId);

// A mercenary grows with its hero: a level below the hero's is raised to it (and stored). Its sheet then counts the
// worn pieces, the trained attributes and the special values.
items::CombatSheet sheetOf(Database& db, std::int64_t uid, items::MercenaryRow& mercenary);

// The common training's cap of each trained attribute at a mercenary level.
constexpr int trainingCap(int level) { return level * 240 - 3360 > 0 ? level * 240 - 3360 : 0; }

}  // namespace server::mercenaries
