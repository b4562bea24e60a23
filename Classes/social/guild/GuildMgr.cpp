/*
 * Keeps the client's copy of the player's guild and carries its traffic with the server. Each
 * request method checks what can be checked locally, clears and fills the shared CNetWriter, and
 * sends one command; the reply comes back to the handler that init() registered for that command.
 * Handlers read their fields strictly in wire order, store them in guildData and the neighbouring
 * members, and then emit a signal on news for the screens. onGetMyGuild is the central refresh:
 * many other handlers ask for it again after a change. update() has to be called regularly, as it
 * runs the boss countdown between those refreshes, and shutdown() undoes the registrations of
 * init().
 */
#include "social/guild/GuildMgr.h"

#include "foundation/Database.h"
#include "foundation/ServerTime.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/ReplyLists.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "social/Balances.h"
#include "social/guild/GuildRules.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {
// Handed to sendMesg with each request in this class.
constexpr float kWaitSeconds = 15;

// From here to kTextSkillLearned the values are string table ids, resolved through text().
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
constexpr int kTextCreateLevel = 60034;
constexpr int kTextCreateName = 100231;
constexpr int kTextLeaderStays = 60035;
constexpr int kTextLeaderOnly = 60036;
constexpr int kTextSigned1 = 60032;
constexpr int kTextSigned2 = 60033;
constexpr int kTextCoinsGained = 30015;
constexpr int kTextBought = 30016;
constexpr int kTextHandedOver = 60042;
constexpr int kTextAppointed = 60039;
constexpr int kTextExpelled = 60041;
constexpr int kTextManyCheers = 60055;
constexpr int kTextDonated = 100243;
// Indexed by donation kind, so the order has to match guild::kDonations. Kind 0 has no text of its
// own; sendJuanxian shows an entry only when the player's VIP level is below that kind's
// requirement.
constexpr std::array<int, guild::kDonationKinds> kTextDonationVip{0, 100240, 100241, 100242};
constexpr int kTextAcademyAtCap = 100244;
constexpr int kTextAcademyFunds = 100245;
constexpr int kTextShopAtCap = 100246;
constexpr int kTextShopFunds = 100247;
constexpr int kTextAcademyLow = 100248;
constexpr int kTextContributionLow = 100249;
constexpr int kTextSkillLearned = 100250;

// The two currencies as isRequire() expects them when a price is checked before a request.
constexpr unsigned kCurrencyCoins = 1;
constexpr unsigned kCurrencyDiamonds = 2;
// Codes under which spendDiamonds() reports what the diamonds went on. They are strings because
// they go into the JSON report as they stand.
constexpr const char* kPurchaseCreate = "15";
constexpr const char* kPurchaseDonate = "16";
constexpr const char* kPurchaseBossCheer = "17";
constexpr const char* kPurchaseWarCheer = "18";
constexpr int kSignTipSize = 16;
constexpr int kTipSize = 14;
constexpr const char* kTipGreen = "00ff00";

constexpr int kJoinedVip = 1;  // above this VIP level a member counts as joined
// Both start values lie far in the past, so the first update() finds a refresh due even on a clock
// that starts at 0: 0 - (-99999) is well over kRefreshSeconds.
constexpr long long kFirstTick = -9999;
constexpr long long kFirstRefresh = -99999;
constexpr long long kRefreshSeconds = 60;
constexpr int kSecondsPerHour = 3600;

std::string text(int id) { return StringMgr::getInstance().getString(id); }

void toastError(const CNetReader& reply) { TipUi::getInstance()->pushStr(reply.getErrMsg()); }

// Loads a reply; false when it does not load or the server refused (its text has been shown).
CNetReader* acceptReply(CMemoryStream* stream) {
    // The reader is one shared instance, so a handler must take all its values from this reply
    // before another one is loaded. On success it stands just behind the result code, at the first
    // field of the command's own data.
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
    // Takes the date, hour and minute from the server's clock, so that a device set to another
    // time zone or day does not shift the boss countdown or the last seen texts.
    const ServerTime& clock = ServerTime::getInstance();
    _BossDate now;
    if (!clock.isSet()) return now;
    // Relies on the clock's text starting with a four-digit year.
    now.year = std::atoi(clock.text().substr(0, 4).c_str());
    now.month = clock.month();
    now.day = clock.getDay();
    now.hour = clock.hour();
    now.minute = clock.minute();
    // The double modulo keeps the result in 0 to 59 for a negative count as well: -5 % 60 is -5 in
    // C++, and (-5 + 60) % 60 gives 55.
    now.second = static_cast<int>(((deviceSeconds % 60) + 60) % 60);
    return now;
}

void floatTip(const std::string& text, int size = kTipSize) {
    DisplayTipsUi::getInstance()->push(UiTools::getHLStr(text, size, kTipGreen));
}

void toast(int id) { TipUi::getInstance()->pushStr(text(id)); }

int attr(roleArrT index) { return roleMger::getInstance()->getAtrr(index); }

// Stores a new diamond balance and reports what it cost, when it cost anything.
void spendDiamonds(int diamonds, const char* code, bool alwaysReport = false) {
    // The old balance must be read before setAtrr overwrites it, as the cost is the difference:
    // 500 before and 450 after reports 50. The subtraction is done in double, so it cannot
    // overflow an int. With alwaysReport the report goes out even when the balance did not fall.
    const int old = attr(kAttrDiamonds);
    if (alwaysReport || diamonds < old)
        clientUpdata::getInstance()->setPurchase(__getPuJosnStr(1, code, 1, static_cast<double>(old) - diamonds));
    roleMger::getInstance()->setAtrr(kAttrDiamonds, diamonds);
}

void send(int command) { HttpUrl::getInstance()->sendMesg(command, kWaitSeconds); }

// Any position other than the leader's and the second rank's is shown as an ordinary member.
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
    // Handlers are hooked up only once, while the state below is reset on every call, so init()
    // may run again for a new session without doubling the registrations. A command added here
    // needs its counterpart in shutdown().
    if (!registered) {
        registered = true;
        NetClient* net = NetClient::getInstance();
        net->register_net_cmd(guild::kCmdGuildList, this, &GuildMgr::onGuildList);
        net->register_net_cmd(guild::kCmdSearch, this, &GuildMgr::onSearchGuild);
        net->register_net_cmd(guild::kCmdMyGuild, this, &GuildMgr::onGetMyGuild);
        net->register_net_cmd(guild::kCmdMembers, this, &GuildMgr::onMember);
        net->register_net_cmd(guild::kCmdSkillList, this, &GuildMgr::onGuildSkillList);
        net->register_net_cmd(guild::kCmdCreate, this, &GuildMgr::onCreateGuild);
        net->register_net_cmd(guild::kCmdJoin, this, &GuildMgr::onJoin);
        net->register_net_cmd(guild::kCmdLeave, this, &GuildMgr::onLeave);
        net->register_net_cmd(guild::kCmdSign, this, &GuildMgr::onSign);
        net->register_net_cmd(guild::kCmdConfig, this, &GuildMgr::onConfig);
        net->register_net_cmd(guild::kCmdTurn, this, &GuildMgr::onTurn);
        net->register_net_cmd(guild::kCmdCommand, this, &GuildMgr::onCommand);
        net->register_net_cmd(guild::kCmdFire, this, &GuildMgr::onFire);
        net->register_net_cmd(guild::kCmdOpenBoss, this, &GuildMgr::onOpenBoss);
        net->register_net_cmd(guild::kCmdJoinBoss, this, &GuildMgr::onJoinBoss);
        net->register_net_cmd(guild::kCmdCheerBoss, this, &GuildMgr::onGuwu);
        net->register_net_cmd(guild::kCmdMall, this, &GuildMgr::onGetMall);
        net->register_net_cmd(guild::kCmdBuy, this, &GuildMgr::onBuyItem);
        net->register_net_cmd(guild::kCmdDonate, this, &GuildMgr::onJuanxian);
        net->register_net_cmd(guild::kCmdBuild, this, &GuildMgr::onUpLvl);
        net->register_net_cmd(guild::kCmdUpSkill, this, &GuildMgr::onUpSkill);
        net->register_net_cmd(guild::kCmdWarCheer, this, &GuildMgr::onGUWU);
        net->register_net_cmd(guild::kCmdWorldCup, this, &GuildMgr::onWorldCup);
        roleMger::getInstance()->news.guildRead.connect(this, &GuildMgr::onRoleGuild);
    }
    // The summary that opened the world has told the role manager the guild id already; later ones come through
    // the connection above.
    guildData.guildId = roleMger::getInstance()->getLpData().guildId;
    curPage = 1;
    pageCount = 1;
    lastTick = kFirstTick;
    lastRefresh = kFirstRefresh;
    // The flag is held twice: QiZhi1 and QiZhi2 are what the screens show, possibly edited and not
    // yet accepted, and the serverQiZhi pair is the last state the server sent, to which onConfig
    // returns after a refusal.
    QiZhi1 = 0;
    QiZhi2 = 0;
    serverQiZhi1 = 0;
    serverQiZhi2 = 0;
    worldCup = {};
    bossAttack = {};
    countdownSet = false;
    // Slot n starts at n * kSkillFamilyBase, so dividing a value by the base gives its family even
    // before the server has sent the skills. The vector must keep kSkillSlots entries from here
    // on, because setSkillValue() writes by index and does not grow it.
    skillValues.clear();
    for (int family = 1; family <= guild::kSkillSlots; ++family)
        skillValues.push_back(family * guild::kSkillFamilyBase);
    loadData();
}

// Mirrors init() entry by entry, since the net client and the role manager hold pointers to this
// object. The flag makes a second call, or one without init(), do nothing, and lets a later init()
// register again.
void GuildMgr::shutdown() {
    if (!registered) return;
    registered = false;
    NetClient* net = NetClient::getInstance();
    net->unregister_net_cmd(guild::kCmdGuildList, this, &GuildMgr::onGuildList);
    net->unregister_net_cmd(guild::kCmdSearch, this, &GuildMgr::onSearchGuild);
    net->unregister_net_cmd(guild::kCmdMyGuild, this, &GuildMgr::onGetMyGuild);
    net->unregister_net_cmd(guild::kCmdMembers, this, &GuildMgr::onMember);
    net->unregister_net_cmd(guild::kCmdSkillList, this, &GuildMgr::onGuildSkillList);
    net->unregister_net_cmd(guild::kCmdCreate, this, &GuildMgr::onCreateGuild);
    net->unregister_net_cmd(guild::kCmdJoin, this, &GuildMgr::onJoin);
    net->unregister_net_cmd(guild::kCmdLeave, this, &GuildMgr::onLeave);
    net->unregister_net_cmd(guild::kCmdSign, this, &GuildMgr::onSign);
    net->unregister_net_cmd(guild::kCmdConfig, this, &GuildMgr::onConfig);
    net->unregister_net_cmd(guild::kCmdTurn, this, &GuildMgr::onTurn);
    net->unregister_net_cmd(guild::kCmdCommand, this, &GuildMgr::onCommand);
    net->unregister_net_cmd(guild::kCmdFire, this, &GuildMgr::onFire);
    net->unregister_net_cmd(guild::kCmdOpenBoss, this, &GuildMgr::onOpenBoss);
    net->unregister_net_cmd(guild::kCmdJoinBoss, this, &GuildMgr::onJoinBoss);
    net->unregister_net_cmd(guild::kCmdCheerBoss, this, &GuildMgr::onGuwu);
    net->unregister_net_cmd(guild::kCmdMall, this, &GuildMgr::onGetMall);
    net->unregister_net_cmd(guild::kCmdBuy, this, &GuildMgr::onBuyItem);
    net->unregister_net_cmd(guild::kCmdDonate, this, &GuildMgr::onJuanxian);
    net->unregister_net_cmd(guild::kCmdBuild, this, &GuildMgr::onUpLvl);
    net->unregister_net_cmd(guild::kCmdUpSkill, this, &GuildMgr::onUpSkill);
    net->unregister_net_cmd(guild::kCmdWarCheer, this, &GuildMgr::onGUWU);
    net->unregister_net_cmd(guild::kCmdWorldCup, this, &GuildMgr::onWorldCup);
    roleMger::getInstance()->news.guildRead.disconnect(this, &GuildMgr::onRoleGuild);
}

// The role summary is the authority for the guild id; whenever it has been read, its id replaces
// the one held here and the guild data is fetched again.
void GuildMgr::onRoleGuild() { setGuildID(roleMger::getInstance()->getLpData().guildId); }

void GuildMgr::setGuildID(const std::string& id) {
    guildData.guildId = id;
    sendMyGuildinfo();
    sendGuildMember();
}

// Builds a copy, so a screen can keep it while later replies change guildData. The guild text
// fills both text and shownText.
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

// wallClock, when set, replaces the system clock. The countdown ticks and the seconds in
// serverNow() both come from here, so they follow the same source.
long long GuildMgr::now() const { return wallClock ? wallClock() : wallSeconds(); }

// ---- queries

void GuildMgr::sendGuildList() {
    // The writer is static state shared by all requests, so it is cleared before the fields of
    // this one are written. The other request methods follow the same order: clear, write, send.
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(guild::kFieldPageIndex, curPage);
    CNetWriter::writeInt32(guild::kFieldPageSize, guild::kListPageSize);
    CNetWriter::writeInt32(guild::kFieldIsSort, guild::kSortList);
    HttpUrl::getInstance()->sendMesg(guild::kCmdGuildList, kWaitSeconds);
}

void GuildMgr::refreshList() {
    // Steps to the next page and wraps to the first behind the last one known: with three pages,
    // page 3 goes to 4 and from there to 1. If the last reply reported 0 pages, it stays on page
    // 1.
    ++curPage;
    if (curPage > pageCount) curPage = 1;
    sendGuildList();
}

void GuildMgr::sendGuildRank(bool first) {
    CNetWriter::resetDataNoRefCount();
    // Uses the same command as the guild list; only the sort field and the page size differ.
    // onGuildList() tells the two replies apart by the kind at their start.
    CNetWriter::writeInt32(guild::kFieldPageIndex, first ? 1 : curPage);
    CNetWriter::writeInt32(guild::kFieldPageSize, guild::kRankPageSize);
    CNetWriter::writeInt32(guild::kFieldIsSort, guild::kSortRank);
    HttpUrl::getInstance()->sendMesg(guild::kCmdGuildList, kWaitSeconds);
}

void GuildMgr::searchGuild(const std::string& name) {
    // An empty name is answered with a hint, and nothing is sent.
    if (name.empty()) {
        TipUi::getInstance()->pushStr(text(kTextNameMissing));
        return;
    }
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(guild::kFieldGuildName, name.c_str());
    HttpUrl::getInstance()->sendMesg(guild::kCmdSearch, kWaitSeconds);
}

void GuildMgr::sendMyGuildinfo() {
    // Many handlers call this after a change without checking first, so a player without a guild
    // is filtered out here.
    if (!hasGuild()) return;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(guild::kFieldGuildId, guildData.guildId.c_str());
    HttpUrl::getInstance()->sendMesg(guild::kCmdMyGuild, kWaitSeconds);
}

void GuildMgr::sendGuildMember() {
    // Asks for page 0 with kMemberPageSize rows, whereas the guild list counts its pages from 1.
    // The reply feeds both the member list and the boss damage ranking.
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(guild::kFieldPageIndex, 0);
    CNetWriter::writeInt32(guild::kFieldPageSize, guild::kMemberPageSize);
    CNetWriter::writeString(guild::kFieldGuildId, guildData.guildId.c_str());
    HttpUrl::getInstance()->sendMesg(guild::kCmdMembers, kWaitSeconds);
}

int GuildMgr::onGuildList(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    // The kind decides how the rows are laid out, so it has to be read before any of them.
    const int kind = reply->getInt();
    pageCount = reply->getInt();
    const int count = reply->getListCount();
    if (kind == guild::kSortList) {
        std::vector<_guildInfo> rows;
        items::forEachRecord(*reply, count, [&] {
            _guildInfo row;
            // This leading number is what the ranking below reads as the rank. The plain list has
            // no use for it, but it must be consumed or all later fields of the row would shift.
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
        // The two shorts hold the place where the plain list has members and memberCap; they are
        // read only to reach the next record.
        reply->getSHORT();
        reply->getSHORT();
        rows.push_back(std::move(row));
    });
    // Rows are put in rank order here, whatever order they arrive in; the stable sort leaves rows
    // of equal rank as the server sent them.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.rank < b.rank; });
    news.rankRead.emit(rows);
    return 0;
}

int GuildMgr::onSearchGuild(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    // A search answers with one guild, whose fields come in another order than a list row: a
    // second text stands before the name. It goes out as a list of one through listRead, so the
    // list screen needs no separate path for it.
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
    // The whole reply is stored before the first signal goes out, so a listener that looks at any
    // field sees one consistent state. The reads follow the wire order and cannot be regrouped by
    // topic.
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

    // Clearing must come before the boss fields are filled below, or it would wipe the values just
    // read. After an inactive boss the digits stay cleared and countdownSet stays false, so
    // update() has nothing left to count.
    g.bossActive = reply->getInt() != 0;
    if (!g.bossActive) {
        bossAttack = {};
        countdownSet = false;
    }
    g.bossStart = guild::parseDate(reply->getString());
    // Has no value when no time span can be worked out, for instance while the server clock is
    // unset; in that case the countdown is left as it was.
    const std::optional<long long> elapsed = guild::elapsedSeconds(g.bossStart, serverNow(now()));

    g.bossLevel = reply->getSHORT();
    bossAttack.level = g.bossLevel;
    g.bossHp = reply->getInt();
    g.bossMaxHp = reply->getInt();
    g.openingCount = reply->getInt();
    // The contribution is not part of the reply; it is derived from the boss level just read.
    bossAttack.contribution = guild::bossContribution(g.bossLevel);

    bossAttack.cheers = reply->getInt();
    g.joined = reply->getInt() != 0;
    // Both pairs take the server's flag, which also drops a flag edited here but not accepted.
    QiZhi1 = serverQiZhi1 = reply->getInt();
    QiZhi2 = serverQiZhi2 = reply->getInt();
    g.funds = reply->getInt();
    academyLevel = reply->getInt();
    shopLevel = reply->getInt();
    warValue1 = reply->getInt();
    warValue2 = reply->getInt();

    // Has to follow the read of joined above, as it overrides the server's value: VIP level 2 and
    // higher counts as joined in any case.
    if (roleMger::getInstance()->getAtrr(kAttrVip) > kJoinedVip) g.joined = true;
    bossAttack.hp = g.bossHp;
    bossAttack.maxHp = g.bossMaxHp;
    // The digits are set anew from the server's start time on every guild reply, which corrects
    // any drift of the local countdown in update().
    if (elapsed && g.bossActive) {
        bossAttack.digits = guild::countdownDigits(*elapsed);
        countdownSet = true;
        news.bossAttackChanged.emit(bossAttack);
    }
    news.bossStateChanged.emit(g.bossActive, g.joined);
    news.myGuildRead.emit();
    news.flagChanged.emit(getFlag());
    return 0;
}

std::string GuildMgr::lastOnlineText(int kind, const std::string& date) const {
    // The date matters only for kOnlineLastSeen; a kind that is neither of the two gives an empty
    // text.
    if (kind == guild::kOnlineNow) return text(kTextOnline);
    if (kind != guild::kOnlineLastSeen) return {};
    const _BossDate then = guild::parseDate(date);
    const _BossDate today = serverNow(now());
    const std::optional<long long> days = guild::daysBetween(then, today);
    // A date that cannot be compared, or a server clock not yet set, is treated like a very old
    // visit.
    if (!days) return text(kTextLongAgo);
    // One to five days pick a text by offset: 3 days gives 100531 + 3 = 100534. Five days lands on
    // 100536, the id of kTextLongAgo, so longer absences continue with the same text. A negative
    // number of days, with the visit ahead of the server clock, also ends there.
    if (*days != 0) {
        return *days >= 1 && *days <= kLastCountedDay ? text(kTextDaysAgoBase + static_cast<int>(*days))
                                                      : text(kTextLongAgo);
    }
    // Within the same day, full hours are counted by integer division: 7300 seconds gives 2 hours.
    // A missing or negative span falls through to the text for less than an hour.
    const long long seconds = guild::elapsedSeconds(then, today).value_or(0);
    if (seconds >= kSecondsPerHour) return std::to_string(seconds / kSecondsPerHour) + text(kTextHoursAgo);
    return text(kTextUnderAnHour);
}

int GuildMgr::onMember(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    reply->getInt();
    const int count = reply->getListCount();
    // The reply does not mark the player's own row, so it is recognised by name.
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
        // Kept out of the member record: only the player's own value is needed, and it goes into
        // guildData, where the mall and the skill check read it.
        const int contribution = reply->getInt();
        m.totalContribution = reply->getInt();
        const std::string lastSeen = reply->getString();
        const int onlineKind = reply->getInt();
        m.bossDamage = reply->getInt();
        m.donation = reply->getInt();
        m.positionText = positionText(m.position);
        // The kind follows the date on the wire, so both are read into locals before the text is
        // built.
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
        // The share is measured against the boss hit points from the last guild reply: 250 damage
        // of 1000 gives 0.25. Before such a reply the maximum may be 0, and the test avoids a
        // division by it.
        d.share = guildData.bossMaxHp != 0 ? static_cast<float>(d.damage) / static_cast<float>(guildData.bossMaxHp) : 0;
        damages.push_back(std::move(d));
        members.push_back(std::move(m));
    });
    // Members with equal damage keep the server's order and still get different ranks: 80, 50, 50
    // become ranks 1, 2 and 3.
    std::stable_sort(damages.begin(), damages.end(), [](const auto& a, const auto& b) { return a.damage > b.damage; });
    // Both stay 0 when the player is not among the members received, so listeners can take rank 0
    // as not ranked.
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
    // Brings the boss and position data up to date with the member list. This does not go round in
    // circles, because onGetMyGuild() sends no request itself.
    sendMyGuildinfo();
    news.membersRead.emit(members);
    return 0;
}

// ---- the boss countdown

void GuildMgr::update() {
    // May be called as often as the caller likes, for example every frame: lastTick limits the
    // countdown to one step per second of now(), and lastRefresh limits the server queries.
    const long long t = now();
    if (t - lastRefresh >= kRefreshSeconds) {
        // Leaves lastRefresh untouched, so the refresh stays due and runs on the first call after
        // a boss fight has begun.
        if (!isBossAtk()) return;
        sendMyGuildinfo();
        sendGuildMember();
        lastTick = t;
        lastRefresh = t;
        news.bossAttackChanged.emit(bossAttack);
        return;
    }
    // A clock that was set back gives a negative difference, and the countdown then waits until
    // the time has passed lastTick again.
    if (t - lastTick <= 0 || !isBossAtk()) return;
    auto& d = bossAttack.digits;
    const bool runOut = std::all_of(d.begin(), d.end(), [](int digit) { return digit == 0; });
    // Only lastTick moves here. lastRefresh keeps its age, so after kRefreshSeconds the branch
    // above asks the server for a new state.
    if (!countdownSet || runOut) {
        // Nothing to count down: the minute's refresh above asks the server again.
        lastTick = t;
        return;
    }
    // Counts down in separate decimal digits with a borrow: 3 and 0 become 2 and 9. When the tens
    // have nothing left to lend, both are held at 0 and the server is asked for the current state.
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
    // A running countdown keeps pushing the refresh ahead, so the periodic query does not
    // interfere with it. The query fires again once the ticking has stopped for kRefreshSeconds.
    lastRefresh = t;
    news.bossAttackChanged.emit(bossAttack);
}

// ---- skills

void GuildMgr::sendGuildSkillList() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(guild::kCmdSkillList, kWaitSeconds);
}

void GuildMgr::loadData() {
    // Cleared first, so that a repeated init() does not append the same rows a second time.
    skillTable.clear();
    c_db_manager& db = c_db_manager::getSingleton();
    c_sql_command* command = db.begin_operation("SELECT * FROM guildskill");
    c_sql_table* rows = db.create_table();
    // Column positions are looked up by name once before the loop, which makes the code
    // independent of the column order in the table.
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
    // The table was created on top of the running operation, so it is released before the
    // operation is ended.
    db.destroy_table(rows);
    db.end_operation(command);
}

// An unknown id gives a default record instead of an error; sendUpSkill() recognises it by its id
// of 0.
_GuildSkill GuildMgr::getSkill(int id) const {
    const auto it =
        std::find_if(skillTable.begin(), skillTable.end(), [&](const _GuildSkill& s) { return s.id == id; });
    return it != skillTable.end() ? *it : _GuildSkill{};
}

std::string GuildMgr::getGoldSkill(GSGold kind) const {
    // A skill value carries two things: divided by kSkillFamilyBase it gives the family, and its
    // last decimal digit goes to skillBonusText() as the step within it. A kind without a family
    // (0) or a family not found gives an empty text.
    const int family = guild::skillBonusFamily(kind);
    const auto it = std::find_if(skillValues.begin(), skillValues.end(),
                                 [&](int value) { return value / guild::kSkillFamilyBase == family; });
    if (family == 0 || it == skillValues.end()) return {};
    return guild::skillBonusText(kind, *it % 10);
}

void GuildMgr::setSkillValue(int slot, long long value) {
    // Slots count from 1 on the wire and from 0 in the vector, so slot 1 is element 0. The slot
    // comes straight from a reply, and a number outside the range is ignored rather than written
    // past the end.
    if (slot < 1 || slot > guild::kSkillSlots) return;
    skillValues[static_cast<std::size_t>(slot - 1)] = static_cast<int>(value);
}

int GuildMgr::onGuildSkillList(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    items::forEachRecord(*reply, reply->getListCount(), [&] {
        // The first two numbers are read into locals because C++ does not fix the order in which
        // arguments are evaluated; this way the call below contains only one read. As long long,
        // their sum cannot overflow.
        const long long a = reply->getInt();
        const long long b = reply->getInt();
        setSkillValue(reply->getInt(), a + b);
    });
    return 0;
}

// ---- the flag

_GuildFlag GuildMgr::getFlag() const {
    _GuildFlag flag;
    // Decodes the shown pair, not the server's, so an edited flag is visible before the server has
    // confirmed it.
    flag.cells = guild::decodeFlag(QiZhi1, QiZhi2);
    return flag;
}

void GuildMgr::saveFlag(const _GuildFlag& flag) {
    // The numbers are stored first: a member who is not the leader keeps the new flag here, unsent, until the next
    // guild reply brings the server's back.
    const guild::FlagNumbers numbers = guild::encodeFlag(flag.cells);
    QiZhi1 = numbers.parts;
    QiZhi2 = numbers.picture;
    news.flagChanged.emit(getFlag());
    if (guildData.position != guild::kPositionLeader) {
        toast(kTextLeaderOnly);
        return;
    }
    // A flag change goes out as a full configuration, with join power and announcement repeated
    // from the last guild reply.
    sendConfig(guildData.combatThreshold, guildData.announcement, QiZhi1, QiZhi2);
}

// ---- membership

void GuildMgr::createGuild(const std::string& name) {
    // The checks run from level to name to price, and the first one that fails ends the attempt
    // before anything is sent.
    if (attr(kAttrLevel) < guild::kCreateLevel) {
        toast(kTextCreateLevel);
        return;
    }
    if (name.empty()) {
        toast(kTextCreateName);
        return;
    }
    if (!BackpackMager::getInstance()->isRequire(kBagArticle, kCurrencyDiamonds, guild::kCreateDiamonds)) return;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(guild::kFieldGuildName, name.c_str());
    send(guild::kCmdCreate);
}

int GuildMgr::onCreateGuild(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    // The new diamond balance comes first in the reply and the guild id second, so the purchase
    // must be settled before the id is read.
    spendDiamonds(reply->getInt(), kPurchaseCreate, true);
    guildData.guildId = reply->getString();
    // The role manager's copy is set as well, because init() and onRoleGuild() take the id from
    // there and would otherwise bring the old one back.
    roleMger::getInstance()->getLpData().guildId = guildData.guildId;
    social::showBalances();
    UiMger::getInstance().OpenUiToMianUi(kTagMyGuildUi);
    sendMyGuildinfo();
    return 0;
}

void GuildMgr::joinGuild(const std::string& guildId) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(guild::kFieldGuildId, guildId.c_str());
    send(guild::kCmdJoin);
}

int GuildMgr::onJoin(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    // Kept in a local because it is stored twice: setGuildID() sets it here and requests the guild
    // data, and the role manager's copy is updated for the next init().
    const std::string id = reply->getString();
    setGuildID(id);
    roleMger::getInstance()->getLpData().guildId = id;
    sendMyGuildinfo();
    UiMger::getInstance().OpenUiToMianUi(kTagMyGuildUi);
    return 0;
}

void GuildMgr::leaveGuild() {
    // A leader is turned away without a request; the lead has to be handed over with turnGuild()
    // first.
    if (guildData.position == guild::kPositionLeader) {
        toast(kTextLeaderStays);
        return;
    }
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(guild::kFieldGuildId, guildData.guildId.c_str());
    send(guild::kCmdLeave);
}

int GuildMgr::onLeave(CMemoryStream* stream) {
    // The guild id stays until the role summary that closing the my-guild screen asks for.
    if (acceptReply(stream)) UiMger::getInstance().OpenUiToMianUi(kTagGuildUi);
    return 0;
}

void GuildMgr::sendSign() {
    CNetWriter::resetDataNoRefCount();
    send(guild::kCmdSign);
}

int GuildMgr::onSign(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    // Read before the new balance is stored, since the reply holds only the total and the gain is
    // worked out: 1200 before and 1500 after shows 300. Widening to long long keeps the
    // subtraction from overflowing.
    const int old = attr(kAttrCoins);
    const int coins = reply->getInt();
    roleMger::getInstance()->setAtrr(kAttrCoins, coins);
    social::showBalances();
    floatTip(text(kTextSigned1), kSignTipSize);
    floatTip(text(kTextSigned2), kSignTipSize);
    floatTip(text(kTextCoinsGained) + std::to_string(static_cast<long long>(coins) - old), kSignTipSize);
    sendMyGuildinfo();
    sendGuildMember();
    return 0;
}

void GuildMgr::sendConfig(int power, const std::string& announcement, int flag1, int flag2) {
    // The command carries all four settings at once, so a caller that changes one has to pass the
    // current values of the others or it would overwrite them.
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(guild::kFieldPower, power);
    CNetWriter::writeString(guild::kFieldAnnouncement, announcement.c_str());
    CNetWriter::writeInt32(guild::kFieldFlag1, flag1);
    CNetWriter::writeInt32(guild::kFieldFlag2, flag2);
    send(guild::kCmdConfig);
}

void GuildMgr::modifyBattle(int power) {
    // The position is the one from the last guild reply; the same test guards modifyBoard(),
    // turnGuild() and commandSb().
    if (guildData.position != guild::kPositionLeader) {
        toast(kTextLeaderOnly);
        return;
    }
    sendConfig(power, guildData.announcement, QiZhi1, QiZhi2);
}

void GuildMgr::modifyBoard(const std::string& textValue) {
    if (guildData.position != guild::kPositionLeader) {
        toast(kTextLeaderOnly);
        return;
    }
    sendConfig(guildData.combatThreshold, textValue, QiZhi1, QiZhi2);
}

int GuildMgr::onConfig(CMemoryStream* stream) {
    // Covers a refusal of any setting. The power and the announcement were not changed locally, so
    // emitting myGuildRead is enough to make the screens drop what the user typed; only the flag
    // has to be put back.
    if (!acceptReply(stream)) {
        // A refused flag goes back to the server's; the screens show what the guild really has.
        QiZhi1 = serverQiZhi1;
        QiZhi2 = serverQiZhi2;
        news.flagChanged.emit(getFlag());
        news.myGuildRead.emit();
        return 0;
    }
    // The accepted values are not copied from the request; they arrive with the next guild reply,
    // which also renews the server's flag pair.
    sendMyGuildinfo();
    return 0;
}

void GuildMgr::turnGuild(const std::string& memberId) {
    if (!hasGuild()) return;
    if (guildData.position != guild::kPositionLeader) {
        toast(kTextLeaderOnly);
        return;
    }
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(guild::kFieldGuildId, guildData.guildId.c_str());
    CNetWriter::writeString(guild::kFieldMemberId, memberId.c_str());
    send(guild::kCmdTurn);
}

void GuildMgr::commandSb(const std::string& memberId) {
    if (!hasGuild()) return;
    if (guildData.position != guild::kPositionLeader) {
        toast(kTextLeaderOnly);
        return;
    }
    CNetWriter::resetDataNoRefCount();
    // Names only the member: the request carries neither the guild id nor the wanted position.
    CNetWriter::writeString(guild::kFieldMemberId, memberId.c_str());
    send(guild::kCmdCommand);
}

void GuildMgr::fireSb(const std::string& memberId) {
    if (!hasGuild()) return;
    // The second rank may expel too, unlike the other member actions, which are left to the
    // leader.
    if (guildData.position != guild::kPositionLeader && guildData.position != guild::kPositionSecond) {
        toast(kTextLeaderOnly);
        return;
    }
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(guild::kFieldGuildId, guildData.guildId.c_str());
    CNetWriter::writeString(guild::kFieldMemberId, memberId.c_str());
    send(guild::kCmdFire);
}

void GuildMgr::afterLeadership(int tipText) {
    // Shared ending of the three member actions: the list is fetched again rather than edited in
    // place, and the actions window closes because the record it shows is now out of date.
    sendGuildMember();
    floatTip(text(tipText));
    UiMger::getInstance().closeui(kTagMemberOperationsUi);
}

int GuildMgr::onTurn(CMemoryStream* stream) {
    if (!acceptReply(stream)) return 0;
    // Handing over changes the player's own position, which comes only with the guild reply and on
    // which the leader checks in this class depend.
    sendMyGuildinfo();
    afterLeadership(kTextHandedOver);
    return 0;
}

int GuildMgr::onCommand(CMemoryStream* stream) {
    if (acceptReply(stream)) afterLeadership(kTextAppointed);
    return 0;
}

int GuildMgr::onFire(CMemoryStream* stream) {
    if (acceptReply(stream)) afterLeadership(kTextExpelled);
    return 0;
}

// ---- the boss

void GuildMgr::sendOpenBoss() {
    // Turns away ordinary members only, so the second rank can open the boss as well as the
    // leader.
    if (guildData.position == guild::kPositionMember) {
        toast(kTextLeaderOnly);
        return;
    }
    CNetWriter::resetDataNoRefCount();
    send(guild::kCmdOpenBoss);
}

int GuildMgr::onOpenBoss(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    roleMger::getInstance()->setAtrr(kAttrDiamonds, reply->getInt());
    social::showBalances();
    guildData.bossActive = true;
    // Opening the fight does not join it: the player still has to send sendJoinBoss(), except at a
    // VIP level that counts as joined.
    guildData.joined = attr(kAttrVip) > kJoinedVip;
    lastRefresh = kFirstRefresh;  // the next tick asks for the start time and the hit points
    news.bossStateChanged.emit(true, guildData.joined);
    return 0;
}

void GuildMgr::sendJoinBoss() {
    CNetWriter::resetDataNoRefCount();
    send(guild::kCmdJoinBoss);
}

int GuildMgr::onJoinBoss(CMemoryStream* stream) {
    if (!acceptReply(stream)) return 0;
    guildData.bossActive = true;
    guildData.joined = true;
    news.bossStateChanged.emit(true, true);
    return 0;
}

void GuildMgr::sendGuwu() {
    if (!BackpackMager::getInstance()->isRequire(kBagEquip, kCurrencyDiamonds, guild::kBossCheerPrice)) return;
    if (bossAttack.cheers > guild::kBossCheerCap) toast(kTextManyCheers);
    CNetWriter::resetDataNoRefCount();
    send(guild::kCmdCheerBoss);
}

int GuildMgr::onGuwu(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    // The balance precedes the number of cheers in the reply, so these two steps cannot change
    // places.
    spendDiamonds(reply->getInt(), kPurchaseBossCheer);
    social::showBalances();
    bossAttack.cheers = reply->getInt();
    // Shown now rather than at the countdown's next second, which a stepped clock may never reach.
    news.bossAttackChanged.emit(bossAttack);
    return 0;
}

// ---- economy

void GuildMgr::getMallItems() {
    CNetWriter::resetDataNoRefCount();
    send(guild::kCmdMall);
}

int GuildMgr::onGetMall(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    std::vector<HonorStInfo> offers;
    items::forEachRecord(*reply, reply->getListCount(), [&] {
        HonorStInfo offer;
        offer.itemId = reply->getInt();
        offer.count = reply->getInt();
        offer.price = reply->getInt();
        // The number is the offer's position counted from 1, as the reply itself carries none.
        // buyGood() depends on this order.
        offer.index = static_cast<int>(offers.size()) + 1;
        offer.sold = true;
        offers.push_back(offer);
    });
    // The mall reply holds no balances, so the player's contribution is added from guildData.
    news.mallRead.emit(offers, guildData.contribution, guildData.totalContribution);
    return 0;
}

void GuildMgr::buyGood(int index) {
    CNetWriter::resetDataNoRefCount();
    // Turns the number shown, which starts at 1, back into the server's position from 0: offer 1
    // is sent as 0.
    CNetWriter::writeInt32(guild::kFieldItemIndex, index - 1);
    send(guild::kCmdBuy);
}

int GuildMgr::onBuyItem(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    // Stored before the mall is requested again, because onGetMall() passes this value on to the
    // screen together with the offers.
    guildData.contribution = reply->getInt();
    const int itemId = reply->getInt();
    const int count = reply->getInt();
    const std::string name = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(itemId)).name;
    floatTip(text(kTextBought) + ":" + name + "*" + std::to_string(count));
    getMallItems();
    return 0;
}

void GuildMgr::sendJuanxian(int ops) {
    // Any ops outside 0-2 is the large diamond donation.
    const std::size_t kind = ops >= 0 && ops < guild::kDonationKinds - 1 ? static_cast<std::size_t>(ops) : 3;
    // The table gives the currency, price and VIP level for the local checks; the price is tested
    // before the VIP level. The request itself carries ops as it was passed in, not kind.
    const guild::Donation& d = guild::kDonations[kind];
    const unsigned currency = d.diamonds ? kCurrencyDiamonds : kCurrencyCoins;
    if (!BackpackMager::getInstance()->isRequire(d.diamonds ? kBagArticle : kBagEquip, currency, d.price)) return;
    if (attr(kAttrVip) < d.vip) {
        toast(kTextDonationVip[kind]);
        return;
    }
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(guild::kFieldOps, ops);
    send(guild::kCmdDonate);
}

int GuildMgr::onJuanxian(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    roleMger* role = roleMger::getInstance();
    // Prestige, coins, diamonds, funds and total contribution follow one another in the reply, and
    // each read moves on to the next.
    role->setAtrr(kAttrPrestige, reply->getInt());
    role->setAtrr(kAttrCoins, reply->getInt());
    spendDiamonds(reply->getInt(), kPurchaseDonate);
    guildData.funds = reply->getInt();
    guildData.totalContribution = reply->getInt();
    social::showBalances();
    floatTip(text(kTextDonated));
    // A donation changes the guild's funds, on which the building upgrades depend, so the building
    // screen has to be redrawn.
    news.buildingsChanged.emit();
    return 0;
}

// Price lookup by the building's current level, as sendUpLvl() uses it against the guild's funds.
int GuildMgr::academyPrice(int level) { return guild::buildingPrice(guild::kAcademyPrices, level); }
int GuildMgr::shopPrice(int level) { return guild::buildingPrice(guild::kShopPrices, level); }

void GuildMgr::sendUpLvl(int type) {
    if (guildData.position != guild::kPositionLeader) {
        toast(kTextLeaderOnly);
        return;
    }
    if (type == guild::kBuildingAcademy) {
        // Integer division lets the academy rise to twice the guild's level: at guild level 3,
        // academy level 5 gives 2 and may be raised, while level 6 gives 3 and is refused. The
        // shop below stops at the guild's level itself.
        if (academyLevel / 2 >= guildData.level) return toast(kTextAcademyAtCap);
        if (guildData.funds < academyPrice(academyLevel)) return toast(kTextAcademyFunds);
    } else {
        // Every type other than the academy is checked as the shop.
        if (shopLevel >= guildData.level) return toast(kTextShopAtCap);
        if (guildData.funds < shopPrice(shopLevel)) return toast(kTextShopFunds);
    }
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(guild::kFieldType, type);
    send(guild::kCmdBuild);
}

int GuildMgr::onUpLvl(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    // Both levels come with each reply, whichever building was raised.
    academyLevel = reply->getInt();
    shopLevel = reply->getInt();
    guildData.funds = reply->getInt();
    news.buildingsChanged.emit();
    return 0;
}

void GuildMgr::sendUpSkill(int rowId) {
    const _GuildSkill row = getSkill(rowId);
    // Catches a row id that is not in the skill table, for which getSkill() returned an empty
    // record.
    if (row.id == 0) return;
    // Here xueyuan is the academy level needed, gold the price in coins and gongxian the
    // contribution needed. The first condition not met decides which message the player sees.
    if (academyLevel < row.xueyuan) return toast(kTextAcademyLow);
    if (!BackpackMager::getInstance()->isRequire(kBagEquip, kCurrencyCoins, row.gold)) return;
    if (guildData.contribution < row.gongxian) return toast(kTextContributionLow);
    CNetWriter::resetDataNoRefCount();
    // The last decimal digit is cut off, so the server gets the skill and not the step: 123 / 10 *
    // 10 is 120.
    CNetWriter::writeInt32(guild::kFieldSkillId, rowId / 10 * 10);
    send(guild::kCmdUpSkill);
}

int GuildMgr::onUpSkill(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    // Same layout as a record of the skill list, two numbers and then the slot, followed by the
    // remaining contribution and coins.
    const long long a = reply->getInt();
    const long long b = reply->getInt();
    setSkillValue(reply->getInt(), a + b);
    guildData.contribution = reply->getInt();
    roleMger::getInstance()->setAtrr(kAttrCoins, reply->getInt());
    floatTip(text(kTextSkillLearned));
    social::showBalances();
    news.skillUpgraded.emit();
    return 0;
}

// ---- guild war and world cup

void GuildMgr::sendGUWU() {
    if (guildData.position == guild::kPositionMember) return toast(kTextLeaderOnly);
    if (!BackpackMager::getInstance()->isRequire(kBagEquip, kCurrencyDiamonds, guild::kWarCheerPrice)) return;
    CNetWriter::resetDataNoRefCount();
    send(guild::kCmdWarCheer);
}

int GuildMgr::onGUWU(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    // Kept, so that the reopened war screen shows the values after the cheer.
    warValue1 = reply->getInt();
    warValue2 = reply->getInt();
    spendDiamonds(reply->getInt(), kPurchaseWarCheer);
    social::showBalances();
    news.warCheered.emit(warValue1, warValue2);
    return 0;
}

void GuildMgr::sendWorldCup() {
    CNetWriter::resetDataNoRefCount();
    send(guild::kCmdWorldCup);
}

int GuildMgr::onWorldCup(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    // Filled as a local and assigned in one go at the end, so a refused reply leaves the previous
    // data standing and old entries are not mixed with new ones.
    _WorldCupData cup;
    cup.championName = reply->getString();
    cup.roleType = reply->getInt();
    cup.career = reply->getInt();
    cup.sex = reply->getInt();
    const int stage = reply->getInt();
    const int count = reply->getListCount();
    const int read = items::forEachRecord(*reply, count, [&] {
        _WorldCupR entry;
        entry.key = reply->getString();
        entry.caption = reply->getString();
        entry.tier = reply->getSHORT();
        reply->getSHORT();
        // Read into locals to fix their order, the parts first and the picture second, as
        // decodeFlag() expects them.
        const int parts = reply->getInt();
        const int picture = reply->getInt();
        entry.flag.cells = guild::decodeFlag(parts, picture);
        // Entries of tier 0 are read in full but not kept; they still count in read, which the
        // state below depends on.
        if (entry.tier != 0) cup.entries.push_back(std::move(entry));
    });
    // A stage of -1 gives state 0 even without records. Any other stage counts only when records
    // came along: stage 2 gives 3 with at least one record and -1 with none.
    cup.state = stage == -1 || read > 0 ? stage + 1 : -1;
    worldCup = cup;
    news.worldCupRead.emit(worldCup);
    return 0;
}
