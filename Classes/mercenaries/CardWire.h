#pragma once
// What the card commands share with the game server: command ids, field names and the fixed numbers of their
// layouts and rules. Pure code: the stand-in server includes it too.
namespace cards {

inline constexpr int kCmdGetCards = 8001;
inline constexpr int kCmdActiveTitle = 8002;
inline constexpr int kCmdDraw = 8003;
inline constexpr int kCmdCoverCard = 8004;

inline constexpr const char* kFieldUserId = "UserID";
inline constexpr const char* kFieldCoverCardId = "CoverCardID";
inline constexpr const char* kFieldOpt = "Opt";

// Titles travel as the title number + 100; title N belongs to the group "p" + N.
inline constexpr int kTitleOffset = 100;
inline constexpr int kTitleFixed = 31;
inline constexpr const char* kTitleGroupPrefix = "p";

// Ids above this are reward cards: never a duplicate, and receiving one refreshes the role.
inline constexpr int kRewardCardFloor = 39999;
inline constexpr int kRewardCardFirst = 40001;

// The luck value's maximum for the server's step k.
inline constexpr int luckCapOf(int step) {
    const long long cap = 100LL * (static_cast<long long>(step) + 1);
    return cap > 300 ? 300 : static_cast<int>(cap);
}

// Fragments that a duplicate of a card of that rarity gives.
inline constexpr int duplicateFragments(int type) {
    switch (type) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 5;
        case 4:
            return 10;
        case 5:
            return 20;
        case 6:
            return 50;
        default:
            return 0;
    }
}

// The draw options of request 8003, their daily limit (daily counter 9, before the draw) and their prices.
inline constexpr int kOptSingle = 0;
inline constexpr int kOptTen = 1;
inline constexpr int kOptPremiumSingle = 2;
inline constexpr int kOptPremiumTen = 3;
inline constexpr int kDrawsPerDay = 5;  // of all but the premium ten
inline constexpr int kDailyCounterDraws = 9;
inline constexpr int kTenDrawVip = 4;  // the coin ten draw needs this VIP level
inline constexpr int kPremiumSinglePrice = 50;
inline constexpr int singleDrawCoins(int level) { return level * 10000; }
inline constexpr int tenDrawCoins(int level) { return level * 100000; }
// The premium ten draw's base price after `drawsToday` draws, and the price that the VIP level pays.
inline constexpr int premiumTenBase(int drawsToday) {
    const int m = drawsToday + 1;
    return m <= 5 ? 500 : 200 * m - 500;
}
inline int premiumTenPrice(int drawsToday, int vip) {
    const int base = premiumTenBase(drawsToday);
    if (drawsToday + 1 < 10) return base;
    return static_cast<int>(static_cast<float>(base) * (vip > 8 ? 0.6f : 0.8f));
}

// The draw reply's record kinds.
inline constexpr int kDrawCoins = 0;
inline constexpr int kDrawDiamonds = 1;
inline constexpr int kDrawThird = 2;
inline constexpr int kDrawItem = 3;
inline constexpr int kDrawCard = 4;

}  // namespace cards
