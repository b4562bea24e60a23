#pragma once
// The three small events of the activity centre: taking the hostess (9002), the treasure pavilion (3019, 3020) and
// the lottery (3021, 3022). Command ids, fields and the rules that the client and the stand-in server share. Pure
// code: the server includes it too.

namespace events {

inline constexpr int kCmdGirlShow = 9002;
inline constexpr int kCmdPavilionState = 3019;
inline constexpr int kCmdPavilionBuy = 3020;
inline constexpr int kCmdLotteryState = 3021;
inline constexpr int kCmdLotteryTicket = 3022;

inline constexpr const char* kFieldIndex = "Index";

// Taking the hostess costs diamonds and needs a VIP level.
inline constexpr int kGirlShowDiamonds = 998;
inline constexpr int kGirlShowVip = 2;
// The role level that the gift panel names for a locked gift (index 0 to 7).
inline constexpr int girlGiftLevel(int index) { return 25 + 5 * index; }
inline constexpr int kGirlGiftsShown = 8;

// The pavilion's goods are numbered 1 to 6 on screen and 0 to 5 on the wire.
inline constexpr int kPavilionGoods = 6;
inline constexpr int kPavilionBasePrices[kPavilionGoods] = {5000, 200, 2000, 500, 1000, 1000};
// The base price of good k (1 to 6), 0 for any other k.
inline constexpr int __getCBGCion(int k) { return k >= 1 && k <= kPavilionGoods ? kPavilionBasePrices[k - 1] : 0; }
// What good k costs with the server's discount in tenths (0 means the full price), in single precision as shown.
inline constexpr int pavilionPrice(int k, int discount) {
    float share = static_cast<float>(discount) / 10.0f;
    if (share == 0) share = 1;
    return static_cast<int>(static_cast<float>(__getCBGCion(k)) * share);
}

// The pavilion score that opens each further buy of every good.
inline constexpr int kPavilionScores[] = {100, 1000, 2000, 5000};
// How many times each good may be bought at this score (0 to 4).
inline constexpr int pavilionBuysAllowed(int score) {
    int buys = 0;
    for (int needed : kPavilionScores)
        if (score >= needed) ++buys;
    return buys;
}

// The look of a good's button: on (buyable), or off with the score that opens the next buy (-1: none, hide it).
struct PavilionLook {
    bool on = true;
    int next = 0;
};
inline constexpr PavilionLook pavilionLook(int score, int bought) {
    if (score >= 5000) return bought <= 3 ? PavilionLook{true, 0} : PavilionLook{false, -1};
    if (score >= 2000) return bought <= 2 ? PavilionLook{true, 0} : PavilionLook{false, 5000};
    if (score >= 1000) return bought <= 1 ? PavilionLook{true, 0} : PavilionLook{false, 2000};
    if (score >= 100) return bought <= 0 ? PavilionLook{true, 0} : PavilionLook{false, 1000};
    return {};
}
// Below this score a good that was never bought cannot be bought at all.
inline constexpr int kPavilionScoreToBuy = 10;

inline constexpr int kLotteryTicketDiamonds = 20;

}  // namespace events
