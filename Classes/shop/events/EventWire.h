#pragma once
// What the activity and gift commands share with the game server: command ids, field names and the festival-id
// ranges that tell which activity a reward belongs to. Pure code: the stand-in server includes it too.
namespace events {

// Commands.
inline constexpr int kCmdGiftList = 3001;
inline constexpr int kCmdGiftClaim = 3007;
inline constexpr int kCmdActivityList = 3012;
inline constexpr int kCmdFestivalClaim = 3014;
inline constexpr int kCmdRunePackClaim = 3015;

// Request fields.
inline constexpr const char* kFieldFestivalId = "FestivalID";
inline constexpr const char* kFieldTaskId = "TaskID";

// Activity kinds of the 3012 records.
enum ActivityKind {
    kKindFirstThreeDays = 1,
    kKindRunePack = 2,
    kKindConsecutivePay = 3,
    kKindFirstPay = 4,
    kKindSevenDaysA = 5,
    kKindSevenDaysB = 6,
    kKindSevenDaysC = 7,
    kKindGirlReward = 8,
    kKindTripleBonus = 9,
    kKindDailyPay = 10,
    kKindUnused = 11,
    kKindFishWheel = 12,
    kKindPavilion = 13,
};

// Festival ids: the first id of each range; row or slot i of an activity is its first id + i.
inline constexpr int kFestivalFirstThreeDays = 10001;
inline constexpr int kFestivalRunePack = 20001;
inline constexpr int kFestivalConsecutivePay = 30001;
inline constexpr int kFestivalFirstPay = 40001;
inline constexpr int kFestivalGirl = 80001;
inline constexpr int kFestivalTripleBonus = 90001;
inline constexpr int kFestivalDailyPay = 100001;

inline constexpr int kGirlRewardCount = 10;
inline constexpr int kTripleBonusCount = 5;
inline constexpr int kDailyPayCount = 2;

// Reward states of the list: not yet earned, claimable, claimed.
inline constexpr int kStateLocked = 0;
inline constexpr int kStateClaimable = 1;
inline constexpr int kStateClaimed = 2;

// The girl rewards' diamonds, festival ids 80001 to 80008; any other id shows 0.
inline constexpr int kGirlRewardAmounts[] = {400, 450, 500, 550, 600, 650, 700, 1038};
inline constexpr int girlRewardAmount(int festivalId) {
    const int index = festivalId - kFestivalGirl;
    return index >= 0 && index < static_cast<int>(sizeof(kGirlRewardAmounts) / sizeof(int)) ? kGirlRewardAmounts[index]
                                                                                            : 0;
}

// Items above kProfessionItemBase in the reward tables of the consecutive recharge and the first three days are one
// row for every profession: the profession's own item is the id plus the profession times kProfessionItemStep.
inline constexpr int kProfessionItemBase = 9000000;
inline constexpr int kProfessionItemStep = 1000;
inline constexpr int professionItem(int item, int profession) {
    return item > kProfessionItemBase ? item + profession * kProfessionItemStep : item;
}

// Gift ids: the cumulative-recharge stages, the level-12 packs, the newbie pack; packs up to kGiftLevelScaledLast
// name an amount that grows with the role's level.
inline constexpr int kStageFirst = 5000;
inline constexpr int kStageLast = 5999;
inline constexpr int kStageFinal = 5027;
inline constexpr int kGiftLevelPackA = 1001;
inline constexpr int kGiftLevelPackB = 1002;
inline constexpr int kGiftNewbiePack = 4001;
inline constexpr int kGiftLevelScaledLast = 3000;
inline constexpr int kGiftAmountPerLevel = 2000;
inline constexpr bool isStage(int giftId) { return giftId >= kStageFirst && giftId <= kStageLast; }

// The recharge total that each stage 5001 to 5027 needs; 0 for any other stage.
inline constexpr int kStageThresholds[] = {200,   400,    700,    1200,   1400,   1800,   2500,   4000,   6000,
                                           8500,  12000,  16000,  20000,  25000,  35000,  46000,  60000,  75000,
                                           90000, 120000, 140000, 160000, 180000, 200000, 220000, 240000, 250000};
inline constexpr int kStageCount = static_cast<int>(sizeof(kStageThresholds) / sizeof(int));
inline constexpr int stageThreshold(int stage) {
    const int index = stage - (kStageFirst + 1);
    return index >= 0 && index < kStageCount ? kStageThresholds[index] : 0;
}

}  // namespace events
