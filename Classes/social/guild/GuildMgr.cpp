#include "social/guild/GuildMgr.h"

#include "foundation/Database.h"
#include "foundation/ServerTime.h"
#include "foundation/StringMgr.h"
#include "items/ReplyLists.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "social/guild/GuildRules.h"
#include "ui/TipUi.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {
constexpr float kWaitSeconds = 15;

constexpr int kTextNameMissing = 100230;
constexpr int kTextLeader = 100232;
constexpr int kTextSecondRank = 100233;
constexpr int kTextMember = 100234;
constexpr int kTextOnline = 100236;
constexpr int kTextUnderAnHour = 100238;
constexpr int kTextHoursAgo = 100239;
constexpr int kTextDaysAgoBase = 100531;  // + 1 to 5 days
constexpr int kTextLongAgo = 100536;
constexpr int kLastCountedDay = 5;

constexpr int kJoinedVip = 1;  // above this VIP level a member counts as joined
constexpr long long kFirstTick = -9999;
constexpr long long kFirstRefresh = -99999;
constexpr long long kRefreshSeconds = 60;
constexpr int kSecondsPerHour = 3600;

std::string text(int id) { return StringMgr::getInstance().getString(id); }

void toastError(const CNetReader& reply) { TipUi::getInstance()->pushStr(reply.getErrMsg()); }

// Loads a reply; false when it does not load or the server refused (its text has been shown).
CNetReader* acceptReply(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    if (!reply->pushNetStreamEx(stream)) return nullptr;
    if (reply->getResult() != 0) {
        toastError(*reply);
        return nullptr;
    }
    return reply;
}

long long wallSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The server's date and time now, with the device clock's seconds; a year of 0 while the clock is not set.
_BossDate serverNow(long long deviceSeconds) {
    const ServerTime& clock = ServerTime::getInstance();
    _BossDate now;
    if (!clock.isSet()) return now;
    now.year = std::atoi(clock.text().substr(0, 4).c_str());
    now.month = clock.month();
    now.day = clock.getDay();
    now.hour = clock.hour();
    now.minute = clock.minute();
    now.second = static_cast<int>(((deviceSeconds % 60) + 60) % 60);
    return now;
}

std::string positionText(int position) {
    if (position == guild::kPositionLeader) return text(kTextLeader);
    if (position == guild::kPositionSecond) return text(kTextSecondRank);
    return text(kTextMember);
}

}  // namespace

GuildMgr* GuildMgr::getInstance() {
    static GuildMgr instance;
    return &instance;
}

void GuildMgr::init() {
    if (!registered) {
        registered = true;
        NetClient* net = NetClient::getInstance();
        net->register_net_cmd(guild::kCmdGuildList, this, &GuildMgr::onGuildList);
        net->register_net_cmd(guild::kCmdSearch, this, &GuildMgr::onSearchGuild);
        net->register_net_cmd(guild::kCmdMyGuild, this, &GuildMgr::onGetMyGuild);
        net->register_net_cmd(guild::kCmdMembers, this, &GuildMgr::onMember);
        net->register_net_cmd(guild::kCmdSkillList, this, &GuildMgr::onGuildSkillList);
        roleMger::getInstance()->news.guildRead.connect(this, &GuildMgr::onRoleGuild);
    }
    // The summary that opened the world has told the role manager the guild id already; later ones come through
    // the connection above.
    guildData.guildId = roleMger::getInstance()->getLpData().guildId;
    curPage = 1;
    pageCount = 1;
    lastTick = kFirstTick;
    lastRefresh = kFirstRefresh;
    QiZhi1 = 0;
    QiZhi2 = 0;
    bossAttack = {};
    countdownSet = false;
    skillValues.clear();
    for (int family = 1; family <= guild::kSkillSlots; ++family)
        skillValues.push_back(family * guild::kSkillFamilyBase);
    loadData();
}

void GuildMgr::shutdown() {
    if (!registered) return;
    registered = false;
    NetClient* net = NetClient::getInstance();
    net->unregister_net_cmd(guild::kCmdGuildList, this, &GuildMgr::onGuildList);
    net->unregister_net_cmd(guild::kCmdSearch, this, &GuildMgr::onSearchGuild);
    net->unregister_net_cmd(guild::kCmdMyGuild, this, &GuildMgr::onGetMyGuild);
    net->unregister_net_cmd(guild::kCmdMembers, this, &GuildMgr::onMember);
    net->unregister_net_cmd(guild::kCmdSkillList, this, &GuildMgr::onGuildSkillList);
    roleMger::getInstance()->news.guildRead.disconnect(this, &GuildMgr::onRoleGuild);
}

void GuildMgr::onRoleGuild() { setGuildID(roleMger::getInstance()->getLpData().guildId); }

void GuildMgr::setGuildID(const std::string& id) {
    guildData.guildId = id;
    sendMyGuildinfo();
    sendGuildMember();
}

_myGuildInfo GuildMgr::GetMyInfo() const {
    _myGuildInfo info;
    info.text = guildData.guildText;
    info.ratioValue = guildData.ratioValue;
    info.ratioLimit = guildData.ratioLimit;
    info.members = guildData.members;
    info.memberCap = guildData.memberCap;
    info.level = guildData.level;
    info.shownText = guildData.guildText;
    info.announcement = guildData.announcement;
    return info;
}

long long GuildMgr::now() const { return wallClock ? wallClock() : wallSeconds(); }

// ---- queries

void GuildMgr::sendGuildList() {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(guild::kFieldPageIndex, curPage);
    CNetWriter::writeInt32(guild::kFieldPageSize, guild::kListPageSize);
    CNetWriter::writeInt32(guild::kFieldIsSort, guild::kSortList);
    HttpUrl::getInstance()->sendMesg(guild::kCmdGuildList, kWaitSeconds);
}

void GuildMgr::refreshList() {
    ++curPage;
    if (curPage > pageCount) curPage = 1;
    sendGuildList();
}

void GuildMgr::sendGuildRank(bool first) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(guild::kFieldPageIndex, first ? 1 : curPage);
    CNetWriter::writeInt32(guild::kFieldPageSize, guild::kRankPageSize);
    CNetWriter::writeInt32(guild::kFieldIsSort, guild::kSortRank);
    HttpUrl::getInstance()->sendMesg(guild::kCmdGuildList, kWaitSeconds);
}

void GuildMgr::searchGuild(const std::string& name) {
    if (name.empty()) {
        TipUi::getInstance()->pushStr(text(kTextNameMissing));
        return;
    }
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(guild::kFieldGuildName, name.c_str());
    HttpUrl::getInstance()->sendMesg(guild::kCmdSearch, kWaitSeconds);
}

void GuildMgr::sendMyGuildinfo() {
    if (!hasGuild()) return;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(guild::kFieldGuildId, guildData.guildId.c_str());
    HttpUrl::getInstance()->sendMesg(guild::kCmdMyGuild, kWaitSeconds);
}

void GuildMgr::sendGuildMember() {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(guild::kFieldPageIndex, 0);
    CNetWriter::writeInt32(guild::kFieldPageSize, guild::kMemberPageSize);
    CNetWriter::writeString(guild::kFieldGuildId, guildData.guildId.c_str());
    HttpUrl::getInstance()->sendMesg(guild::kCmdMembers, kWaitSeconds);
}

int GuildMgr::onGuildList(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    const int kind = reply->getInt();
    pageCount = reply->getInt();
    const int count = reply->getListCount();
    if (kind == guild::kSortList) {
        std::vector<_guildInfo> rows;
        items::forEachRecord(*reply, count, [&] {
            _guildInfo row;
            reply->getInt();
            row.guildId = reply->getString();
            row.name = reply->getString();
            row.value = reply->getInt();
            row.thirdText = reply->getString();
            row.level = reply->getSHORT();
            row.members = reply->getSHORT();
            row.memberCap = reply->getSHORT();
            rows.push_back(std::move(row));
        });
        news.listRead.emit(rows);
        return 0;
    }
    std::vector<_guildRankInfo> rows;
    items::forEachRecord(*reply, count, [&] {
        _guildRankInfo row;
        row.rank = reply->getInt();
        row.guildId = reply->getString();
        row.name = reply->getString();
        row.value = reply->getInt();
        row.thirdText = reply->getString();
        row.level = reply->getSHORT();
        reply->getSHORT();
        reply->getSHORT();
        rows.push_back(std::move(row));
    });
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.rank < b.rank; });
    news.rankRead.emit(rows);
    return 0;
}

int GuildMgr::onSearchGuild(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    _guildInfo row;
    reply->getInt();
    row.guildId = reply->getString();
    row.secondText = reply->getString();
    row.name = reply->getString();
    row.level = reply->getSHORT();
    row.members = reply->getSHORT();
    row.memberCap = reply->getSHORT();
    news.listRead.emit(std::vector<_guildInfo>{row});
    return 0;
}

int GuildMgr::onGetMyGuild(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    _myGuildData& g = guildData;
    g.guildText = reply->getString();
    g.secondText = reply->getString();
    g.level = reply->getSHORT();
    g.unnamedValue = reply->getInt();
    g.combatThreshold = reply->getInt();
    g.members = reply->getInt();
    g.memberCap = reply->getInt();
    g.ratioValue = reply->getInt();
    g.ratioLimit = reply->getInt();
    g.announcement = reply->getString();
    g.position = reply->getSHORT();

    g.bossActive = reply->getInt() != 0;
    if (!g.bossActive) {
        bossAttack = {};
        countdownSet = false;
    }
    g.bossStart = guild::parseDate(reply->getString());
    const std::optional<long long> elapsed = guild::elapsedSeconds(g.bossStart, serverNow(now()));

    g.bossLevel = reply->getSHORT();
    bossAttack.level = g.bossLevel;
    g.bossHp = reply->getInt();
    g.bossMaxHp = reply->getInt();
    g.openingCount = reply->getInt();
    bossAttack.contribution = guild::bossContribution(g.bossLevel);

    bossAttack.cheers = reply->getInt();
    g.joined = reply->getInt() != 0;
    QiZhi1 = reply->getInt();
    QiZhi2 = reply->getInt();
    g.funds = reply->getInt();
    academyLevel = reply->getInt();
    shopLevel = reply->getInt();
    warValue1 = reply->getInt();
    warValue2 = reply->getInt();

    if (roleMger::getInstance()->getAtrr(kAttrVip) > kJoinedVip) g.joined = true;
    bossAttack.hp = g.bossHp;
    bossAttack.maxHp = g.bossMaxHp;
    if (elapsed && g.bossActive) {
        bossAttack.digits = guild::countdownDigits(*elapsed);
        countdownSet = true;
        news.bossAttackChanged.emit(bossAttack);
    }
    news.myGuildRead.emit();
    return 0;
}

std::string GuildMgr::lastOnlineText(int kind, const std::string& date) const {
    if (kind == guild::kOnlineNow) return text(kTextOnline);
    if (kind != guild::kOnlineLastSeen) return {};
    const _BossDate then = guild::parseDate(date);
    const _BossDate today = serverNow(now());
    const std::optional<long long> days = guild::daysBetween(then, today);
    if (!days) return text(kTextLongAgo);
    if (*days != 0) {
        return *days >= 1 && *days <= kLastCountedDay ? text(kTextDaysAgoBase + static_cast<int>(*days))
                                                      : text(kTextLongAgo);
    }
    const long long seconds = guild::elapsedSeconds(then, today).value_or(0);
    if (seconds >= kSecondsPerHour) return std::to_string(seconds / kSecondsPerHour) + text(kTextHoursAgo);
    return text(kTextUnderAnHour);
}

int GuildMgr::onMember(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    reply->getInt();
    const int count = reply->getListCount();
    const std::string& ownName = roleMger::getInstance()->getName();
    std::vector<_guildMemInfo> members;
    std::vector<_ContributionRankInfo> damages;
    items::forEachRecord(*reply, count, [&] {
        _guildMemInfo m;
        m.memberId = reply->getString();
        m.name = reply->getString();
        m.level = reply->getSHORT();
        m.shownValue = reply->getInt();
        m.sex = reply->getInt();
        m.roleType = reply->getInt();
        m.career = reply->getInt();
        m.position = reply->getSHORT();
        const int contribution = reply->getInt();
        m.totalContribution = reply->getInt();
        const std::string lastSeen = reply->getString();
        const int onlineKind = reply->getInt();
        m.bossDamage = reply->getInt();
        m.donation = reply->getInt();
        m.positionText = positionText(m.position);
        m.lastOnlineText = lastOnlineText(onlineKind, lastSeen);
        if (m.name == ownName) {
            guildData.contribution = contribution;
            guildData.totalContribution = m.totalContribution;
            guildData.myDamage = m.bossDamage;
        }
        _ContributionRankInfo d;
        d.level = m.level;
        d.name = m.name;
        d.damage = m.bossDamage;
        d.share = guildData.bossMaxHp != 0 ? static_cast<float>(d.damage) / static_cast<float>(guildData.bossMaxHp) : 0;
        damages.push_back(std::move(d));
        members.push_back(std::move(m));
    });
    std::stable_sort(damages.begin(), damages.end(), [](const auto& a, const auto& b) { return a.damage > b.damage; });
    int myDamage = 0;
    int myRank = 0;
    for (std::size_t i = 0; i < damages.size(); ++i) {
        damages[i].rank = static_cast<int>(i) + 1;
        if (damages[i].name == ownName) {
            myDamage = damages[i].damage;
            myRank = damages[i].rank;
        }
    }
    news.damageRankRead.emit(damages, myDamage, myRank);
    sendMyGuildinfo();
    news.membersRead.emit(members);
    return 0;
}

// ---- the boss countdown

void GuildMgr::update() {
    const long long t = now();
    if (t - lastRefresh >= kRefreshSeconds) {
        if (!isBossAtk()) return;
        sendMyGuildinfo();
        sendGuildMember();
        lastTick = t;
        lastRefresh = t;
        news.bossAttackChanged.emit(bossAttack);
        return;
    }
    if (t - lastTick <= 0 || !isBossAtk()) return;
    auto& d = bossAttack.digits;
    const bool runOut = std::all_of(d.begin(), d.end(), [](int digit) { return digit == 0; });
    if (!countdownSet || runOut) {
        // Nothing to count down: the minute's refresh above asks the server again.
        lastTick = t;
        return;
    }
    if (--d[kSecondsUnits] < 0) {
        d[kSecondsUnits] = 9;
        if (--d[kSecondsTens] < 0) {
            d[kSecondsTens] = 0;
            d[kSecondsUnits] = 0;
            sendMyGuildinfo();
            sendGuildMember();
        }
    }
    lastTick = t;
    lastRefresh = t;
    news.bossAttackChanged.emit(bossAttack);
}

// ---- skills

void GuildMgr::sendGuildSkillList() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(guild::kCmdSkillList, kWaitSeconds);
}

void GuildMgr::loadData() {
    skillTable.clear();
    c_db_manager& db = c_db_manager::getSingleton();
    c_sql_command* command = db.begin_operation("SELECT * FROM guildskill");
    c_sql_table* rows = db.create_table();
    const int id = rows->get_index("id");
    const int name = rows->get_index("name");
    const int context = rows->get_index("context");
    const int gongxian = rows->get_index("gongxian");
    const int gold = rows->get_index("gold");
    const int xueyuan = rows->get_index("xueyuan");
    while (rows->retrieve_row()) {
        _GuildSkill skill;
        skill.id = rows->get_integer32(id);
        skill.name = rows->get_text(name);
        skill.context = rows->get_text(context);
        skill.gongxian = rows->get_integer32(gongxian);
        skill.gold = rows->get_integer32(gold);
        skill.xueyuan = rows->get_integer32(xueyuan);
        skillTable.push_back(std::move(skill));
    }
    db.destroy_table(rows);
    db.end_operation(command);
}

_GuildSkill GuildMgr::getSkill(int id) const {
    const auto it =
        std::find_if(skillTable.begin(), skillTable.end(), [&](const _GuildSkill& s) { return s.id == id; });
    return it != skillTable.end() ? *it : _GuildSkill{};
}

std::string GuildMgr::getGoldSkill(GSGold kind) const {
    const int family = guild::skillBonusFamily(kind);
    const auto it = std::find_if(skillValues.begin(), skillValues.end(),
                                 [&](int value) { return value / guild::kSkillFamilyBase == family; });
    if (family == 0 || it == skillValues.end()) return {};
    return guild::skillBonusText(kind, *it % 10);
}

void GuildMgr::setSkillValue(int slot, long long value) {
    if (slot < 1 || slot > guild::kSkillSlots) return;
    skillValues[static_cast<std::size_t>(slot - 1)] = static_cast<int>(value);
}

int GuildMgr::onGuildSkillList(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    items::forEachRecord(*reply, reply->getListCount(), [&] {
        const long long a = reply->getInt();
        const long long b = reply->getInt();
        setSkillValue(reply->getInt(), a + b);
    });
    return 0;
}
