#pragma once
// The cards of the stand-in server: the cards each player holds, its title, luck and fragments, and the four card
// commands (8001 cards, 8002 title, 8003 draw, 8004 a card made from fragments). A fresh role holds no card and no
// title; a prepared veteran holds three full collections and part of a fourth, with the first title active.
#include "server/core/Commands.h"

#include <cstdint>

namespace server::cards {

void registerCardsArea(ServerSetup& setup);

inline constexpr int kNoTitle = 99;  // the title value of a player without a title
// Fragments that making a card of that rarity costs.
inline constexpr int makeCost(int type) { return 10 * (type < 1 ? 1 : type); }

}  // namespace server::cards
