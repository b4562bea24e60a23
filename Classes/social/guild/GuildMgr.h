#pragma once
// The guild manager: the one owner of what the client knows about guilds (the list and the ranking, the player's own
// guild and its boss, the members and their boss damage ranking, the seven guild skills), and the one sender of
// guild requests. The replies announce what they stored through `news`; the guild screens connect there and read
// the manager.
#include "foundation/Signal.h"
#include "social/guild/GuildRecords.h"
#include "social/honour/HonorRecords.h"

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
    c_signal<void, bool, bool> bossStateChanged;    // active, joined: 6005, 6101, 6103
    c_signal<void, const _GuildFlag&> flagChanged;  // a saved flag, or the server's after a refusal
    // 6011: the offers, then the spendable and the total contribution.
    c_signal<void, const std::vector<HonorStInfo>&, int, int> mallRead;
    c_signal<void> buildingsChanged;                    // 6202, 6204: funds, academy and shop levels
    c_signal<void> skillUpgraded;                       // 6205
    c_signal<void, int, int> warCheered;                // 6401: the two guild-war values
    c_signal<void, const _WorldCupData&> worldCupRead;  // 6403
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
    int getFunds() const { return guildData.funds; }
    int getPosition() const { return guildData.position; }
    // The flag of the stored numbers; the default flag while they are not a flag's.
    _GuildFlag getFlag() const;
    const _WorldCupData& getWorldCup() const { return worldCup; }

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

    // Membership: create (level 18 and 300 diamonds), join, leave, the daily sign-in, and the leader's setup of the
    // join power, the announcement and the flag. The guards show their toast and send nothing.
    void createGuild(const std::string& name);
    void joinGuild(const std::string& guildId);
    void leaveGuild();
    void sendSign();
    void modifyBattle(int power);
    void modifyBoard(const std::string& text);
    // The leader saves the flag; anybody else is told no and nothing changes.
    void saveFlag(const _GuildFlag& flag);
    // The leader hands over, appoints or lowers; leader and second rank expel.
    void turnGuild(const std::string& memberId);
    void commandSb(const std::string& memberId);
    void fireSb(const std::string& memberId);

    // The guild boss: open (leader and second rank), join, cheer (25 diamonds).
    void sendOpenBoss();
    void sendJoinBoss();
    void sendGuwu();

    // Economy: the exchange (paid with contribution), donations (ops 0-3), the two buildings (0 academy, 1 shop).
    void getMallItems();
    void buyGood(int index);
    void sendJuanxian(int ops);
    void sendUpLvl(int type);
    // The price in funds of raising a building from its level; -1 beyond the table.
    static int academyPrice(int level);
    static int shopPrice(int level);

    // Guild war and world cup.
    void sendGUWU();
    void sendWorldCup();

    // Skills.
    void sendGuildSkillList();
    void loadData();
    // The first row of that id; a row with id 0 when there is none.
    _GuildSkill getSkill(int id) const;
    const std::vector<int>& getSkillValues() const { return skillValues; }
    std::string getGoldSkill(GSGold kind) const;
    // The table row of the next level is asked for; guards: academy level, coins, contribution.
    void sendUpSkill(int rowId);

    int onGuildList(CMemoryStream* stream);
    int onSearchGuild(CMemoryStream* stream);
    int onGetMyGuild(CMemoryStream* stream);
    int onMember(CMemoryStream* stream);
    int onGuildSkillList(CMemoryStream* stream);
    int onCreateGuild(CMemoryStream* stream);
    int onJoin(CMemoryStream* stream);
    int onLeave(CMemoryStream* stream);
    int onSign(CMemoryStream* stream);
    int onConfig(CMemoryStream* stream);
    int onTurn(CMemoryStream* stream);
    int onCommand(CMemoryStream* stream);
    int onFire(CMemoryStream* stream);
    int onOpenBoss(CMemoryStream* stream);
    int onJoinBoss(CMemoryStream* stream);
    int onGuwu(CMemoryStream* stream);
    int onGetMall(CMemoryStream* stream);
    int onBuyItem(CMemoryStream* stream);
    int onJuanxian(CMemoryStream* stream);
    int onUpLvl(CMemoryStream* stream);
    int onUpSkill(CMemoryStream* stream);
    int onGUWU(CMemoryStream* stream);
    int onWorldCup(CMemoryStream* stream);

    GuildNews news;

private:
    void onRoleGuild();
    void setSkillValue(int slot, long long value);
    std::string lastOnlineText(int kind, const std::string& date) const;
    long long now() const;
    void sendConfig(int power, const std::string& announcement, int flag1, int flag2);
    void afterLeadership(int tipText);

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
    _WorldCupData worldCup;
};
