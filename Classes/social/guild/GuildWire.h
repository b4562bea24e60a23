#pragma once
// What the guild commands share with the game server: command ids, field names and the fixed numbers of their
// layouts. Pure code: the stand-in server includes it too.
namespace guild {

inline constexpr int kCmdGuildList = 6001;  // the list ("IsSort" 0) and the ranking ("IsSort" 1)
inline constexpr int kCmdMembers = 6002;
inline constexpr int kCmdSearch = 6003;
inline constexpr int kCmdMyGuild = 6005;
inline constexpr int kCmdSkillList = 6201;

inline constexpr const char* kFieldPageIndex = "PageIndex";
inline constexpr const char* kFieldPageSize = "PageSize";
inline constexpr const char* kFieldIsSort = "IsSort";
inline constexpr const char* kFieldGuildName = "GuildName";
inline constexpr const char* kFieldGuildId = "GuildID";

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

// A boss fight lasts four hours from its start.
inline constexpr int kBossSeconds = 4 * 3600;

}  // namespace guild
