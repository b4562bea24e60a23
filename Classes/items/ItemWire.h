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
inline constexpr int kCmdWearEquip = 1203;
inline constexpr int kCmdStrengthen = 1204;
inline constexpr int kCmdPunch = 1206;
inline constexpr int kCmdGems = 1207;
inline constexpr int kCmdRefine = 1208;
inline constexpr int kCmdSmelt = 1209;
inline constexpr int kCmdFeedArtifact = 1214;
inline constexpr int kCmdInheritArtifact = 1215;
inline constexpr int kCmdSell = 7006;
inline constexpr int kCmdLock = 7008;
// Forging and the mall.
inline constexpr int kCmdBuildOffer = 1210;
inline constexpr int kCmdBuildRefresh = 1211;
inline constexpr int kCmdCommonBuild = 1212;
inline constexpr int kCmdSpecialBuild = 1213;
inline constexpr int kCmdMallList = 7002;
inline constexpr int kCmdMallBuy = 7005;
inline constexpr int kCmdMallRefresh = 7007;

// Request fields.
inline constexpr const char* kFieldPackType = "packType";
inline constexpr const char* kFieldGeneralId = "GeneralID";
inline constexpr const char* kFieldToUserId = "ToUserID";
inline constexpr const char* kFieldUserItemId = "UserItemID";
inline constexpr const char* kFieldOpt = "Opt";
inline constexpr const char* kFieldOps = "Ops";
inline constexpr const char* kFieldHoldIndex = "HoldIndex";
inline constexpr const char* kFieldHoldItemId = "HoldItemID";
inline constexpr const char* kFieldFeedTarget = "ItemID";
inline constexpr const char* kFieldFeedMaterialPrefix = "CaiLiaoID";  // 1 to 6 follow
inline constexpr int kFeedMaterials = 6;
inline constexpr const char* kFieldInheritKeep = "userItemID";
inline constexpr const char* kFieldInheritGive = "userItemID2";
inline constexpr const char* kFieldQuality = "Quality";
inline constexpr const char* kFieldSpecialItem = "itemid";
inline constexpr const char* kFieldSpecialNumber = "Number";
inline constexpr const char* kFieldMallIndex = "ItemIndex";

// Smelting sends six pieces under "UserItemID1" to "UserItemID6"; a slot left empty goes out as this filler, which
// the server skips.
inline constexpr int kSmeltSlots = 6;
inline constexpr const char* kSmeltEmptySlot = "fuck";

// Wearing: 0 puts a piece on, 1 takes it off. The one refusal that the client explains.
inline constexpr int kWearOn = 0;
inline constexpr int kWearOff = 1;
inline constexpr int kResultCannotWear = 10000;
// A sale of every piece of one quality names this in place of an item id.
inline constexpr const char* kBulkSaleId = "BulkArr";
// Socket tools: the second to fourth socket each take one, in order.
inline constexpr int kArticleSocketToolFirst = 1100009;
inline constexpr int kGemSockets = 4;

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
