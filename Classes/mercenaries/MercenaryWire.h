#pragma once
// The mercenaries' commands, fields and rules that the game and the stand-in server share: the deployment capacity,
// the skill refresh's price, the training prices and gates, and the special training's cap and bonuses. Pure
// functions, no engine.
#include <cstdint>

namespace mercenaries {

// Command ids.
inline constexpr int kCmdDeploy = 1902;
inline constexpr int kCmdCommonTraining = 1217;
inline constexpr int kCmdSpecialTraining = 1218;
inline constexpr int kCmdSkillRefresh = 1219;

// Field names.
inline constexpr const char* kFieldGeneralId = "GeneralID";
inline constexpr const char* kFieldOps = "Ops";
inline constexpr const char* kFieldBringUpType = "BringUpType";
inline constexpr const char* kFieldLock[] = {"Lock1", "Lock2", "Lock3", "Lock4", "Lock5"};

inline constexpr int kOpsWithdraw = 0, kOpsDeploy = 1;  // 1902
inline constexpr int kOpsTrain = 1, kOpsSave = 2;       // 1217 and 1218
inline constexpr int kModeRolled = 1, kModeSaved = 2;   // the first int of a 1217 or 1218 reply
inline constexpr int kSkillSlots = 3, kSpecialRows = 5, kTrainedStats = 4;

// Deployment: two at once from level 60 or with any VIP level, else one.
inline constexpr int kWideLevel = 60;
constexpr int deployCapacity(int level, int vip) { return level >= kWideLevel || vip != 0 ? 2 : 1; }

// Skill refresh: the day's first two are free; then 20, rising by 10 every ten refreshes. Each locked slot adds the
// base once more.
constexpr int skillRefreshBase(int refreshesToday) {
    return refreshesToday <= 1 ? 0 : (refreshesToday - 2) / 10 * 10 + 20;
}
constexpr int skillRefreshPrice(int refreshesToday, int lockedSlots) {
    return skillRefreshBase(refreshesToday) * (1 + lockedSlots);
}

// Common training. The kinds as the buttons name them, and what each sends as "BringUpType".
enum TrainingKind { kSenior = 0, kPlatinum = 1, kExtreme = 2, kGeneral = 3 };
constexpr int bringUpType(int kind) { return kind == kGeneral ? 1 : kind + 2; }
struct TrainingGate {
    bool coinsByLevel;  // coins at least trainingCoins(level)
    int vip;            // the least VIP level
    int diamonds;       // 0: none
};
constexpr TrainingGate trainingGate(int kind) {
    switch (kind) {
        case kSenior:
            return {true, 2, 20};
        case kPlatinum:
            return {true, 5, 60};
        case kExtreme:
            return {false, 8, 120};
        default:
            return {true, 0, 0};
    }
}
// The coins that the gate demands of a player of that level: level^4 / 2.
inline std::int64_t trainingCoins(int level) {
    const double l = level;
    return static_cast<std::int64_t>(l * (l * (l * (l * 0.5))));
}
// The general training's own price in coins.
constexpr std::int64_t generalTrainingCoins(int level) { return 500LL * level; }

// Special training: the coins of one training, the diamonds of one locked row, the cap of every row in hundredths.
constexpr std::int64_t specialTrainingCoins(int level) { return 1000LL * level; }
inline constexpr int kRowLockDiamonds = 20;
constexpr int specialCapHundredths(int level) { return level <= 20 ? 10 : (level - 21) / 4 * 10 + 20; }
// The figure that a row's text shows for its value v (hundredths), in integers so that no rounding loses one: rows
// 1 and 3 v, row 2 1.5 v, row 4 10 v (their bonus in hundredths), row 5 the mercenary's level x v / 5 (its bonus).
constexpr std::int64_t specialBonusFigure(int row, std::int64_t v, int mercenaryLevel) {
    switch (row) {
        case 1:
        case 3:
            return v;
        case 2:
            return 3 * v / 2;
        case 4:
            return 10 * v;
        case 5:
            return mercenaryLevel * v / 5;
        default:
            return 0;
    }
}

}  // namespace mercenaries
