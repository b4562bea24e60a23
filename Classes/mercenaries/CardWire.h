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

// The draw reply's record kinds.
inline constexpr int kDrawCoins = 0;
inline constexpr int kDrawDiamonds = 1;
inline constexpr int kDrawThird = 2;
inline constexpr int kDrawItem = 3;
inline constexpr int kDrawCard = 4;

}  // namespace cards
