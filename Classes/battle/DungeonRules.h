#pragma once
// The dungeon's rules. Pure: the stand-in server uses the same. Progress (role attribute 45) is a stage index from
// 0: stage progress % 10 + 1 of chapter progress / 10 + 1, named on the wire as 70001 + progress. Chapters 1 to 10
// have ten stages, bosses at stages 5 and 10; chapter 11 is the final boss alone.
namespace dungeon {

inline constexpr int kChapters = 11;
inline constexpr int kStagesPerChapter = 10;
inline constexpr int kFirstStageId = 70001;
inline constexpr int kStages = (kChapters - 1) * kStagesPerChapter + 1;  // 101: the final boss is the last
inline constexpr int kFirstMonsterId = 5000000;                          // + the stage, 1 to 101
inline constexpr int kSlotFirst = 17, kSlotLast = 19;
inline constexpr int kPartySize = 3;

// The level from which chapter c may be entered and fought.
constexpr int chapterLevel(int chapter) { return 35 + 5 * chapter; }
constexpr int chapterOf(int progress) { return progress / kStagesPerChapter + 1; }
// A boss guards stages 5 and 10 of a chapter, and the last stage of all.
constexpr bool isBossStage(int stage) { return stage % 5 == 0 || stage == kStages; }

}  // namespace dungeon
