#pragma once
// The cards of the stand-in server: the cards each player holds, its title, luck and fragments, and the four card
// commands (8001 cards, 8002 title, 8003 draw, 8004 a card made from fragments). A fresh role holds no card and no
// title; a prepared veteran holds three full collections and part of a fourth, with the first title active.
#include "server/core/Commands.h"

#include <cstdint>
#include <random>

namespace server::cards {

void registerCardsArea(ServerSetup& setup);

inline constexpr int kNoTitle = 99;  // the title value of a player without a title
// The card that a boss beaten on the map brings, in the battle record's form: kind 4 and the card's id, or kind -1
// for none. The first victory over a boss at a difficulty always brings one, and so does any boss to a player who
// holds no card yet; later bosses now and then. The card is the player's from then on (a duplicate turns into
// fragments).
struct BattleCard {
    int kind = -1;
    int value = 0;
};
BattleCard battleCard(Database& db, std::int64_t uid, std::mt19937_64& random, bool firstWin);

// Fragments that making a card of that rarity costs.
inline constexpr int makeCost(int type) { return 10 * (type < 1 ? 1 : type); }

}  // namespace server::cards
