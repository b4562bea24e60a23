#pragma once
// The report in the battle log when a battle's replay has ended (or the game came back with a record held): victory
// or defeat, the gains, each prize, an extra reward and a card. It also starts what a won battle needs next: the
// map request after a boss, the role's summary after a dungeon, the equipment bag when a prize beats a worn piece,
// and the card pick.
#include "battle/BattleData.h"

#include <optional>

namespace battle {

void showPrizeReport(const _BattleData& record);
// The card that a card reward of a kind (0 to 4) and value stands for; none for an item of no card or another kind.
// Kind 4 is the value itself, whatever it is.
std::optional<int> cardOfReward(int kind, int value);

}  // namespace battle
