#pragma once
// The payment route of the stand-in server: what a phone's payment service tells a game server once a purchase
// went through. The desktop's platform side is the only caller: one open command outside the game's ids, signed
// like every request, naming the payer as the platform knows it (the account and the server of the role it was
// told about) and the pack bought. It credits only a player with a live session, and only what the server's own
// price list gives; an order is credited once, and a repeat of it is answered without crediting again.
//
//   Account ServerID Pack Card Order    ->    i32 diamonds credited, i32 diamonds now, i32 VIP, i32 card days
//
// Card is 1 when the platform sells pack 0 as the monthly card.
#include "Classes/shop/ShopRules.h"
#include "server/core/Commands.h"

namespace server::shop {

inline constexpr int kPaymentCommand = 91;
inline constexpr const char* kFieldAccount = "Account";
inline constexpr const char* kFieldServer = "ServerID";
inline constexpr const char* kFieldPack = "Pack";
inline constexpr const char* kFieldCard = "Card";
inline constexpr const char* kFieldOrder = "Order";

inline constexpr int kResultNoPayer = 41;
inline constexpr int kResultBadOrder = 42;

// The days that one monthly card adds.
inline constexpr int kMonthCardDays = 30;

// What one pack credits: diamonds with their bonus, the recharge that counts toward VIP and the stages, and card
// days. The bonus is twice the diamonds while the recharge window promises the first-recharge (or triple) bonus,
// else the pack's own bonus; the monthly card gives its days and counts its diamonds as recharged.
struct Credit {
    int diamonds = 0;
    int recharged = 0;
    int cardDays = 0;
};
Credit creditFor(const ::shop::PriceList& list, int pack, bool monthCard, bool bonusPromised);

void registerPayments(ServerSetup& setup);

}  // namespace server::shop
