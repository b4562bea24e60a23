#pragma once
// The guild records that the guild manager keeps and its screens show. Plain values, copied whole. Texts written by
// players (names, announcements) are kept raw; whoever puts one into markup escapes it.
#include "foundation/ServerTime.h"  // _BossDate

#include <array>
#include <string>
#include <vector>

// The boss panel: level, the contribution figure of that level, the time left as six digits (h h m m s s),
// the cheers bought and the hit points.
struct _BossAttack {
    int level = 0;
    int contribution = 0;
    std::array<int, 6> digits{};
    int cheers = 0;
    int hp = 0;
    int maxHp = 0;
};
enum BossDigit { kHoursTens, kHoursUnits, kMinutesTens, kMinutesUnits, kSecondsTens, kSecondsUnits };

// Everything about the player's own guild.
struct _myGuildData {
    int totalContribution = 0;
    int contribution = 0;  // spendable
    std::string guildId;   // empty without a guild
    std::string guildText;
    std::string secondText;
    int level = 0;
    int unnamedValue = 0;
    int members = 0;
    int memberCap = 0;
    int ratioValue = 0;
    int ratioLimit = 0;
    std::string announcement;
    int position = 0;  // 1 leader, 2 second rank, 3 member
    bool bossActive = false;
    _BossDate bossStart;
    int bossLevel = 0;
    int bossHp = 0;
    int bossMaxHp = 0;
    int combatThreshold = 0;
    int myDamage = 0;
    bool joined = false;
    int openingCount = 0;
    int funds = 0;
};

// A row of the guild list (6001 kind 0, or the one guild that a search found).
struct _guildInfo {
    std::string guildId;
    std::string secondText;  // search only
    int level = 0;
    std::string name;
    std::string thirdText;  // list only
    int members = 0;
    int memberCap = 0;
    int value = 0;  // list only
};

// A row of the guild ranking.
struct _guildRankInfo {
    int rank = 0;
    std::string guildId;
    int level = 0;
    std::string name;
    std::string thirdText;
    int value = 0;
};

// A row of the member list.
struct _guildMemInfo {
    int level = 0;
    std::string memberId;
    std::string name;
    int shownValue = 0;
    int position = 0;
    std::string positionText;
    std::string lastOnlineText;
    int totalContribution = 0;
    int roleType = 0;
    int career = 0;
    int sex = 0;
    int bossDamage = 0;
    int donation = 0;
};

// A row of the boss damage ranking.
struct _ContributionRankInfo {
    int rank = 0;  // 1 = highest damage
    int level = 0;
    std::string name;
    int damage = 0;
    float share = 0;  // of the boss's max hp
};

// The summary of the my-guild screen.
struct _myGuildInfo {
    std::string text;
    int ratioValue = 0;
    int ratioLimit = 0;
    int members = 0;
    int memberCap = 0;
    int level = 0;
    std::string shownText;  // the guild text again: the screen shows this one
    std::string announcement;
};

// A row of the game data's guild skills: the id is family x 10000 + level.
struct _GuildSkill {
    int id = 0;
    std::string name;
    std::string context;
    int gongxian = 0;  // contribution price
    int gold = 0;      // coin price
    int xueyuan = 0;   // academy level required
};

// The bonus texts that other features show for a guild skill.
enum GSGold { kGoldCoinPurchase = 0, kGoldRuneInherit = 1, kGoldGemUpgrade = 2, kGoldRefine = 3 };

// A guild flag: the colours of its nine parts (1-6), then the two numbers of its background picture (1-9, 1-6).
struct _GuildFlag {
    std::array<int, 11> cells{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 4};
    bool operator==(const _GuildFlag&) const = default;
};
enum FlagCell { kFlagPartFirst = 0, kFlagPartLast = 8, kFlagPicture = 9, kFlagPictureVariant = 10 };

// A guild of the world-cup bracket: its key (blank entries have none), the round it reached (1-5), the caption shown
// when it is touched, and its flag.
struct _WorldCupR {
    std::string key;
    int tier = 0;
    std::string caption;
    _GuildFlag flag;
};

// The world cup as the last 6403 reply told it: the bracket, the state of the head, and the champion's look.
struct _WorldCupData {
    std::vector<_WorldCupR> entries;
    int state = -1;
    int roleType = 0;
    int career = 0;
    int sex = 0;
    std::string championName;
};
