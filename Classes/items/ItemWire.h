#pragma once
// What the role, bag and counter commands share with the game server: command ids, field names and the fixed
// numbers of their layouts. Pure code: the stand-in server includes it too.
namespace items {

// Commands.
inline constexpr int kCmdRoleSummary = 1008;
inline constexpr int kCmdDailyCounts = 1021;
inline constexpr int kCmdBagSize = 1100;
inline constexpr int kCmdBagList = 1101;
inline constexpr int kCmdExpandBag = 1104;
inline constexpr int kCmdRoleDetail = 1403;
inline constexpr int kCmdUseItem = 1605;
inline constexpr int kCmdStrengthen = 1204;
inline constexpr int kCmdRefine = 1208;

// Request fields.
inline constexpr const char* kFieldPackType = "packType";
inline constexpr const char* kFieldGeneralId = "GeneralID";
inline constexpr const char* kFieldToUserId = "ToUserID";
inline constexpr const char* kFieldUserItemId = "UserItemID";
inline constexpr const char* kFieldOpt = "Opt";

// The options of the use request.
inline constexpr int kUseOptUse = 0;
inline constexpr int kUseOptDecompose = 1;

// The articles that using does something particular with.
inline constexpr int kArticleSmallGemPouch = 1100001;
inline constexpr int kArticleLargeGemPouch = 1100002;
inline constexpr int kArticleBossScroll = 1100003;
inline constexpr int kArticleChest = 1100007;
inline constexpr int kArticleElixirFirst = 1100015;  // three elixirs of experience, the smallest first
inline constexpr int kArticleElixirLast = 1100017;
inline constexpr int kArticlePurse = 1100018;
inline constexpr int kArticleCharter = 1100019;
inline constexpr bool isElixir(int itemTypeId) {
    return itemTypeId >= kArticleElixirFirst && itemTypeId <= kArticleElixirLast;
}

// General ids: the four mercenaries, and the hero of profession P is kHeroGeneralBase + P.
inline constexpr int kMercenaryFirst = 30001;
inline constexpr int kMercenaryLast = 30004;
inline constexpr int kMercenaryCount = 4;
inline constexpr int kHeroGeneralBase = 20000;
inline constexpr bool isMercenary(long long generalId) {
    return generalId >= kMercenaryFirst && generalId <= kMercenaryLast;
}

// The day's counters of reply 1021.
inline constexpr int kDailyCounterCount = 14;

// The role detail's peak level is kept only inside this range; the summary's dungeon progress is capped above.
inline constexpr int kPeakLevelMax = 100;
inline constexpr int kDungeonProgressMax = 101;

// The equipment bag grows to at most this many slots.
inline constexpr int kBagCapacityMax = 200;

}  // namespace items
