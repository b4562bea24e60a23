#pragma once
// What the guild commands share with the game server: command ids, field names and the fixed numbers of their
// layouts. Pure code: the stand-in server includes it too.
#include <array>
#include <cstddef>

namespace guild {

inline constexpr int kCmdGuildList = 6001;  // the list ("IsSort" 0) and the ranking ("IsSort" 1)
inline constexpr int kCmdMembers = 6002;
inline constexpr int kCmdSearch = 6003;
inline constexpr int kCmdMyGuild = 6005;
inline constexpr int kCmdJoin = 6006;
inline constexpr int kCmdTurn = 6008;    // hand the lead over
inline constexpr int kCmdConfig = 6009;  // join power, announcement, flag
inline constexpr int kCmdLeave = 6010;
inline constexpr int kCmdMall = 6011;
inline constexpr int kCmdSign = 6012;
inline constexpr int kCmdBuy = 6013;
inline constexpr int kCmdCreate = 6017;
inline constexpr int kCmdFire = 6018;
inline constexpr int kCmdCommand = 6021;  // appoint to second rank, or back
inline constexpr int kCmdOpenBoss = 6101;
inline constexpr int kCmdCheerBoss = 6102;
inline constexpr int kCmdJoinBoss = 6103;
inline constexpr int kCmdSkillList = 6201;
inline constexpr int kCmdBuild = 6202;
inline constexpr int kCmdDonate = 6204;
inline constexpr int kCmdUpSkill = 6205;
inline constexpr int kCmdWarCheer = 6401;
inline constexpr int kCmdWorldCup = 6403;

inline constexpr const char* kFieldPageIndex = "PageIndex";
inline constexpr const char* kFieldPageSize = "PageSize";
inline constexpr const char* kFieldIsSort = "IsSort";
inline constexpr const char* kFieldGuildName = "GuildName";
inline constexpr const char* kFieldGuildId = "GuildID";
inline constexpr const char* kFieldMemberId = "MemberID";
inline constexpr const char* kFieldPower = "zhanli";
inline constexpr const char* kFieldAnnouncement = "Announcement";
inline constexpr const char* kFieldFlag1 = "QiZhi1";
inline constexpr const char* kFieldFlag2 = "QiZhi2";
inline constexpr const char* kFieldItemIndex = "ItemIndex";
inline constexpr const char* kFieldOps = "Ops";
inline constexpr const char* kFieldType = "Type";
inline constexpr const char* kFieldSkillId = "GuildSkillID";

inline constexpr int kListPageSize = 7;
inline constexpr int kRankPageSize = 20;
inline constexpr int kMemberPageSize = 38;
inline constexpr int kSortList = 0;
inline constexpr int kSortRank = 1;

// Positions in a guild.
inline constexpr int kPositionLeader = 1;
inline constexpr int kPositionSecond = 2;
inline constexpr int kPositionMember = 3;

// Online kinds of a member record.
inline constexpr int kOnlineNow = 1;
inline constexpr int kOnlineLastSeen = 2;

// The seven guild skills: slot i holds family i + 1, as family x 10000 + level (0-5).
inline constexpr int kSkillSlots = 7;
inline constexpr int kSkillFamilyBase = 10000;
inline constexpr int kSkillMaxLevel = 5;

// Creating a guild.
inline constexpr int kCreateLevel = 18;
inline constexpr int kCreateDiamonds = 300;

// Donations by ops: 0 coins, 1 many coins, 2 diamonds, 3 many diamonds.
inline constexpr int kDonationKinds = 4;
struct Donation {
    bool diamonds;
    int price;
    int vip;  // the VIP level needed
};
inline constexpr Donation kDonations[kDonationKinds] = {
    {false, 20000, 0}, {false, 500000, 5}, {true, 40, 2}, {true, 200, 5}};

// Buildings.
inline constexpr int kBuildingAcademy = 0;
inline constexpr int kBuildingShop = 1;

// The boss's and the war's cheers, in diamonds.
inline constexpr int kBossCheerPrice = 25;
inline constexpr int kWarCheerPrice = 100;
inline constexpr int kBossCheerCap = 10;  // above it the client warns, and the cheer is sent all the same

// A boss fight lasts four hours from its start.
inline constexpr int kBossSeconds = 4 * 3600;

// The prices in guild funds of raising a building from its level; a level outside the table costs -1.
inline constexpr std::array<int, 20> kAcademyPrices{500,   900,   1400,  2000,  2700,  3500,  4400,
                                                    5400,  6500,  7700,  9000,  10400, 11900, 13500,
                                                    15200, 17000, 18900, 20900, 23000, 25200};
inline constexpr std::array<int, 10> kShopPrices{900, 2000, 3500, 5400, 7700, 10400, 13500, 17000, 20900, 25200};
template <std::size_t N>
constexpr int buildingPrice(const std::array<int, N>& table, int level) {
    return level >= 0 && level < static_cast<int>(N) ? table[static_cast<std::size_t>(level)] : -1;
}

// A flag as the server keeps it: nine colour digits, most significant first, and the picture's two digits.
inline constexpr int kFlagLowest = 111111111;
inline constexpr int kFlagPictureLowest = 10;  // the second number must exceed it
struct FlagNumbers {
    int parts = 0;
    int picture = 0;
};
inline FlagNumbers encodeFlag(const std::array<int, 11>& cells) {
    FlagNumbers n;
    for (int i = 0; i < 9; ++i) n.parts = n.parts * 10 + cells[static_cast<std::size_t>(i)];
    n.picture = cells[9] * 10 + cells[10];
    return n;
}
// The default flag when the numbers are not a flag's.
inline std::array<int, 11> decodeFlag(int parts, int picture) {
    std::array<int, 11> cells{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 4};
    if (parts < kFlagLowest || picture <= kFlagPictureLowest) return cells;
    for (int i = 8; i >= 0; --i) {
        cells[static_cast<std::size_t>(i)] = parts % 10;
        parts /= 10;
    }
    cells[9] = (picture / 10) % 10;
    cells[10] = picture % 10;
    return cells;
}

}  // namespace guild
