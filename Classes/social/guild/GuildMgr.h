#pragma once
// The guild manager: the one owner of what the client knows about guilds (the list and the ranking, the player's own
// guild and its boss, the members and their boss damage ranking, the seven guild skills), and the one sender of
// guild requests. The replies announce what they stored through `news`; the guild screens connect there and read
// the manager.
#include "foundation/Signal.h"
#include "social/guild/GuildRecords.h"

#include <functional>
#include <string>
#include <vector>

class CMemoryStream;

struct GuildNews {
    c_signal<void, const std::vector<_guildInfo>&> listRead;        // 6001 kind 0 and 6003: the guild list
    c_signal<void, const std::vector<_guildRankInfo>&> rankRead;    // 6001 other kinds, sorted by rank
    c_signal<void> myGuildRead;                                     // 6005: boss state, summary, flag, member count
    c_signal<void, const _BossAttack&> bossAttackChanged;           // the boss panel's digits, cheers and hp
    c_signal<void, const std::vector<_guildMemInfo>&> membersRead;  // 6002, in reply order: members and donations
    // 6002: the damage ranking, highest first, and the player's own damage and rank (0 when not in it).
    c_signal<void, const std::vector<_ContributionRankInfo>&, int, int> damageRankRead;
};

class GuildMgr {
public:
    static GuildMgr* getInstance();

    // World open: the reply handlers, a fresh state and the skill table. World close: the handlers go.
    void init();
    void shutdown();

    bool hasGuild() const { return !guildData.guildId.empty(); }
    const std::string& getGuildID() const { return guildData.guildId; }
    // Every role summary: stores the id, then asks for the guild (when there is one) and its members.
    void setGuildID(const std::string& id);
    _myGuildInfo GetMyInfo() const;
    const _myGuildData& getMyGuildData() const { return guildData; }
    const _BossAttack& getBossAttack() const { return bossAttack; }
    bool isBossAtk() const { return hasGuild() && guildData.bossActive; }
    int getPageCount() const { return pageCount; }
    int getCurPage() const { return curPage; }
    int getFlag1() const { return QiZhi1; }
    int getFlag2() const { return QiZhi2; }
    int getAcademyLevel() const { return academyLevel; }
    int getShopLevel() const { return shopLevel; }
    int getWarValue1() const { return warValue1; }
    int getWarValue2() const { return warValue2; }

    // The per-frame tick of the boss countdown; refreshes the guild while a boss fight runs.
    void update();
    // The wall clock in whole seconds for the countdown; tests step their own. Empty: the system clock.
    void setWallClock(std::function<long long()> clock) { wallClock = std::move(clock); }

    // Queries.
    void sendGuildList();
    void refreshList();  // the next page, wrapping to the first
    void sendGuildRank(bool first);
    void searchGuild(const std::string& name);
    void sendMyGuildinfo();  // nothing without a guild
    void sendGuildMember();  // also without a guild: the server answers with no rows

    // Skills.
    void sendGuildSkillList();
    void loadData();
    // The first row of that id; a row with id 0 when there is none.
    _GuildSkill getSkill(int id) const;
    const std::vector<int>& getSkillValues() const { return skillValues; }
    std::string getGoldSkill(GSGold kind) const;

    int onGuildList(CMemoryStream* stream);
    int onSearchGuild(CMemoryStream* stream);
    int onGetMyGuild(CMemoryStream* stream);
    int onMember(CMemoryStream* stream);
    int onGuildSkillList(CMemoryStream* stream);

    GuildNews news;

private:
    void onRoleGuild();
    void setSkillValue(int slot, long long value);
    std::string lastOnlineText(int kind, const std::string& date) const;
    long long now() const;

    bool registered = false;
    bool countdownSet = false;  // the digits come from a start time, not only from zeros
    std::function<long long()> wallClock;

    _BossAttack bossAttack;
    _myGuildData guildData;
    int pageCount = 1;
    int curPage = 1;
    long long lastTick = 0;
    long long lastRefresh = 0;
    int QiZhi1 = 0;  // the flag's two numbers
    int QiZhi2 = 0;
    int academyLevel = 0;
    int shopLevel = 0;
    int warValue1 = 0;
    int warValue2 = 0;
    std::vector<_GuildSkill> skillTable;
    std::vector<int> skillValues;
};
