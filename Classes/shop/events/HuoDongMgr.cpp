/*
 * Keeps the state of the shop's activities and turns server replies into news for the windows. The
 * activity list is read record by record into reward rows and state arrays, from which refreshDots
 * works out the red dots and the hub badge. Replies to claims and purchases update the same state
 * and the role's currencies directly. loadData has to fill the reward rows before a list arrives,
 * since list records only mark rows that exist, and init has to register the handlers. The network
 * writer is shared, so each request resets it first.
 */
#include "shop/events/HuoDongMgr.h"

#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/ReplyLists.h"
#include "items/RoleEquipUi.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/MainUi.h"
#include "shell/RoleUi.h"
#include "shop/events/EventWire.h"
#include "shop/events/GiftMgr.h"
#include "shop/events/SpecialEventRules.h"
#include "ui/HtmlLabel.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include <algorithm>

namespace {

constexpr float kWaitSeconds = 15;
constexpr int kHubActivityBadge = 1;
// This code and the three for the small events below tell the purchase report what the diamonds
// were spent on.
constexpr const char* kCodeRunePack = "20";
constexpr const char* kTipColour = "00ff00";
constexpr int kTipSizeLarge = 16;
constexpr int kTipSizeSmall = 14;

// The seven-day flag: 1 while the activity runs.
constexpr int kSevenDaysRunning = 1;
// The value init sets. A list record of any of the three seven-day kinds turns it to running.
constexpr int kSevenDaysOff = 2;

// The digs and wheel turns used today up to which the badge stays lit.
constexpr int kMiningDigsLit = 2;
constexpr int kFishWheelTurnsLit = 0;

constexpr int kTextFirstPayClaimed = 60102;
constexpr int kTextDiamondsGained = 30022;
constexpr int kTextDailyPayFirst = 100539;
constexpr int kTextDailyPaySecond = 100540;

// The small events.
constexpr const char* kCodeGirlShow = "22";
constexpr const char* kCodePavilion = "24";
constexpr const char* kCodeLottery = "25";
constexpr const char* kErrorWhite = "ffffff";
constexpr const char* kErrorRed = "ff0000";
constexpr int kTextNeedsVip = 90045;
constexpr int kTextGirlTaken = 90046;
constexpr int kTextGirlGifts = 90047;
constexpr int kTextPavilionBought = 100527;
constexpr int kCostDiamonds = 2;  // the cost check's type of diamonds

// The rune packs that can be claimed only once.
constexpr int kRunePackOnceA = 20002;
constexpr int kRunePackOnceB = 20003;

// Ends of the claim reply's festival-id ranges, tested in this order.
constexpr int kClaimFirstThreeBelow = 20000;
constexpr int kClaimRunePackLast = 29999;
constexpr int kClaimConsecutiveFirst = 30000;
constexpr int kClaimConsecutiveLast = 40000;
constexpr int kClaimFirstPayLast = 50000;
constexpr int kClaimGirlFirst = 80000;
constexpr int kClaimGirlLast = 90000;
constexpr int kClaimDailyPayFirst = 100000;
constexpr int kClaimDailyPayLast = 110000;

std::string text(int id) { return StringMgr::getInstance().getString(id); }

void floatTip(const std::string& markup) { DisplayTipsUi::getInstance()->push(markup); }

// The slot of a festival id in a range of `size` entries starting at `first`, or null.
template <class Container>
auto* slot(Container& entries, int festivalId, int first) {
    // The subtraction is done in 64 bits, so an extreme id from the server cannot overflow it.
    // With first 20001, id 20003 gives index 2, the third entry, while 20000 gives -1 and so null.
    const long long index = static_cast<long long>(festivalId) - first;
    return index >= 0 && index < static_cast<long long>(entries.size()) ? &entries[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

// The activity type whose end time a list kind carries; -1 for a kind that has none.
int timeType(int kind) {
    // Several kinds can share one activity: the three seven-day kinds have one end time, and the
    // hostess window takes its own from the triple bonus, not from the girl rewards.
    switch (kind) {
        case events::kKindFirstThreeDays:
            return kActFirstThreeDays;
        case events::kKindRunePack:
            return kActRuneCatching;
        case events::kKindConsecutivePay:
            return kActConsecutivePay;
        case events::kKindFirstPay:
            return kActFirstPay;
        case events::kKindSevenDaysA:
        case events::kKindSevenDaysB:
        case events::kKindSevenDaysC:
            return kActSevenDays;
        case events::kKindTripleBonus:
            return kActGirl;
        case events::kKindFishWheel:
            return kActFishWheel;
        case events::kKindPavilion:
            return kActPavilion;
        default:
            return -1;
    }
}

// A template because the reward rows of the activities are different types; all it needs is a
// state field.
template <class Rows>
bool anyClaimable(const Rows& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.state == events::kStateClaimable; });
}

// A reward table's column and the row field it fills; items marked so are made the profession's own.
template <class Row>
struct Column {
    const char* name;
    // A pointer to the member lets readRows fill any row type from a list of columns, without a
    // reader written for each table.
    int Row::*field;
    bool byProfession;
};

// The two tables with three rewards differ only in row type, so one list of columns serves both.
// The item columns are marked by profession, the ids and amounts are not.
template <class Row>
constexpr std::array<Column<Row>, 7> threeRewardColumns() {
    return {{{"id", &Row::id, false},
             {"item1", &Row::item1, true},
             {"num1", &Row::num1, false},
             {"item2", &Row::item2, true},
             {"num2", &Row::num2, false},
             {"item3", &Row::item3, true},
             {"num3", &Row::num3, false}}};
}

// No column here is marked by profession: rune-pack items are the same for everyone, and the
// profession loadData passes has no effect on them.
constexpr std::array<Column<_huodongNode3>, 11> kRunePackColumns = {{{"id", &_huodongNode3::id, false},
                                                                     {"item1", &_huodongNode3::item1, false},
                                                                     {"num1", &_huodongNode3::num1, false},
                                                                     {"item2", &_huodongNode3::item2, false},
                                                                     {"num2", &_huodongNode3::num2, false},
                                                                     {"item3", &_huodongNode3::item3, false},
                                                                     {"num3", &_huodongNode3::num3, false},
                                                                     {"item4", &_huodongNode3::item4, false},
                                                                     {"num4", &_huodongNode3::num4, false},
                                                                     {"item5", &_huodongNode3::item5, false},
                                                                     {"num5", &_huodongNode3::num5, false}}};

// The rows in id order: row i stands for the activity's first festival id + i. A failed query gives none.
template <class Row, std::size_t N>
std::vector<Row> readRows(const std::string& table, const std::array<Column<Row>, N>& columns, int profession) {
    c_db_manager& db = c_db_manager::getSingleton();
    c_sql_command* command = db.begin_operation("SELECT * FROM " + table + " ORDER BY id");
    c_sql_table* result = db.create_table();
    std::array<int, N> indexes{};
    // Column positions are looked up by name once, before the rows, so the order of columns in the
    // table does not matter.
    for (std::size_t i = 0; i < N; ++i) indexes[i] = result->get_index(columns[i].name);
    std::vector<Row> rows;
    while (result->retrieve_row()) {
        Row row;
        for (std::size_t i = 0; i < N; ++i) {
            const int value = result->get_integer32(indexes[i]);
            // For profession 2 a marked item 9000123 becomes 9002123. Items of 9000000 or less
            // stay as they are in the table.
            row.*columns[i].field = columns[i].byProfession ? events::professionItem(value, profession) : value;
        }
        rows.push_back(row);
    }
    // The result goes before the command it was read from, and both are released on this single
    // way out.
    db.destroy_table(result);
    db.end_operation(command);
    return rows;
}

void refreshStatusBar() {
    if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
}

}  // namespace

HuoDongMgr* HuoDongMgr::getInstance() {
    static HuoDongMgr instance;
    return &instance;
}

// The summary (1008) says whether the hostess has been taken; it may come before the world opens.
HuoDongMgr::HuoDongMgr() { roleMger::getInstance()->news.girlStateRead.connect(this, &HuoDongMgr::onGirlStateRead); }

void HuoDongMgr::init() {
    // Claimed is the quiet starting value: no red dot shows for the first recharge until a list
    // record says otherwise.
    firstPayState = events::kStateClaimed;
    sevenDayFlag = kSevenDaysOff;
    activityBadge = false;
    pavilionBadge = false;
    // Another role (or server) may have been in the world before: none of its events carry over.
    girlStates.fill(0);
    // girlShown is not reset along with this, because the summary that tells it may have come
    // before the world opened.
    girlState = 0;
    sanBeiStates.fill(0);
    dailyPayStates.fill(0);
    fishWheelListed = 0;
    pavilionListed = 0;
    hdcb = _hdcbNode();
    caip = _caipNode();
    activityTimes.clear();
    // The resets above run on each call, but the handlers are registered only once until shutdown
    // removes them.
    if (inited) return;
    inited = true;
    NetClient* net = NetClient::getInstance();
    net->register_net_cmd(events::kCmdActivityList, this, &HuoDongMgr::onHDList);
    net->register_net_cmd(events::kCmdFestivalClaim, this, &HuoDongMgr::onGetGift);
    // Both claim commands share one handler, which tells the activities apart by the festival id
    // in the reply.
    net->register_net_cmd(events::kCmdRunePackClaim, this, &HuoDongMgr::onGetGift);
    net->register_net_cmd(events::kCmdGirlShow, this, &HuoDongMgr::onShowGirl);
    net->register_net_cmd(events::kCmdPavilionState, this, &HuoDongMgr::onHDCBNode);
    net->register_net_cmd(events::kCmdPavilionBuy, this, &HuoDongMgr::onPuyHDCB);
    net->register_net_cmd(events::kCmdLotteryState, this, &HuoDongMgr::onCAIPNode);
    net->register_net_cmd(events::kCmdLotteryTicket, this, &HuoDongMgr::onCAIP);
}

void HuoDongMgr::shutdown() {
    // Each pair of command and method here must match one in init; a handler added there has to be
    // removed here too. The event state is left as it is until the next init.
    if (!inited) return;
    inited = false;
    NetClient* net = NetClient::getInstance();
    net->unregister_net_cmd(events::kCmdActivityList, this, &HuoDongMgr::onHDList);
    net->unregister_net_cmd(events::kCmdFestivalClaim, this, &HuoDongMgr::onGetGift);
    net->unregister_net_cmd(events::kCmdRunePackClaim, this, &HuoDongMgr::onGetGift);
    net->unregister_net_cmd(events::kCmdGirlShow, this, &HuoDongMgr::onShowGirl);
    net->unregister_net_cmd(events::kCmdPavilionState, this, &HuoDongMgr::onHDCBNode);
    net->unregister_net_cmd(events::kCmdPavilionBuy, this, &HuoDongMgr::onPuyHDCB);
    net->unregister_net_cmd(events::kCmdLotteryState, this, &HuoDongMgr::onCAIPNode);
    net->unregister_net_cmd(events::kCmdLotteryTicket, this, &HuoDongMgr::onCAIP);
}

void HuoDongMgr::loadData() {
    // The profession is worked into the items as they are read, so it must be known by now. The
    // new rows replace the old ones together with the states and counts the server had sent, which
    // the next list fills in again.
    const int profession = roleMger::getInstance()->getAtrr(kAttrProfession);
    continuePayRows = readRows("ContinuePay", threeRewardColumns<_huodongNode>(), profession);
    firstThreeRows = readRows("FirstThree", threeRewardColumns<_huodongNode2>(), profession);
    newServerRows = readRows("NewServer", kRunePackColumns, profession);
}

void HuoDongMgr::sendHDList() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(events::kCmdActivityList, kWaitSeconds);
}

void HuoDongMgr::sendGetGift(int festivalId) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(events::kFieldFestivalId, festivalId);
    HttpUrl::getInstance()->sendMesg(events::kCmdFestivalClaim, kWaitSeconds);
}

// Same field as sendGetGift but the rune packs' own command, 3015 instead of 3014.
void HuoDongMgr::sendGetGift2(int festivalId) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(events::kFieldFestivalId, festivalId);
    HttpUrl::getInstance()->sendMesg(events::kCmdRunePackClaim, kWaitSeconds);
}

bool HuoDongMgr::getSanBei() const {
    // Claimable and claimed both count, so one bonus that is no longer locked is enough.
    return std::any_of(sanBeiStates.begin(), sanBeiStates.end(), [](int state) { return state != 0; });
}

// The triple bonus overrides the hostess's later stage: once one bonus state is not 0 her state
// reads as 0, which hides the switch button and puts out her red dot.
int HuoDongMgr::getGirlStatex() const { return getSanBei() ? 0 : girlState; }

std::string HuoDongMgr::getHDTime(ActiviteType type) const {
    // An activity whose end time has not been read gives an empty string, and find adds no entry
    // for it.
    const auto found = activityTimes.find(type);
    return found == activityTimes.end() ? std::string() : found->second;
}

bool HuoDongMgr::isHuoDongTishi() const {
    // One reason is enough to light the hub badge. The two flags are results stored by refreshDots
    // and refreshPavilionBadge, so those must run before this is asked; the daily counts and the
    // recharge stage are read live.
    if (activityBadge || pavilionBadge) return true;
    const CountMgr* counts = CountMgr::getInstance();
    if (counts->getSpeCount(kCountFireStones) <= kMiningDigsLit) return true;
    // The wheel counts only when the list has named it; otherwise its 0 turns would light the
    // badge for an event that is not running.
    if (fishWheelListed == 1 && counts->getSpeCount(kCountFishingSpins) <= kFishWheelTurnsLit) return true;
    return GiftMgr::getInstance()->getLeiJi().claimable;
}

// ---- the activity list

int HuoDongMgr::onHDList(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    if (reply->pushNetStreamEx(stream)) {
        if (reply->getResult() != 0) {
            TipUi::getInstance()->pushStr(reply->getErrMsg());
        } else {
            // Both lists stop where the reply's data does, whatever the count says.
            const int count = reply->getListCount();
            const int read = items::forEachRecord(*reply, count, [this] { readActivity(); });
            // The end times follow the activities with no count of their own, so the number of
            // activities read serves for both lists. When none was read this part is skipped.
            if (read > 0) items::forEachRecord(*reply, read, [this] { readEndTime(); });
        }
    }
    // These run after a failed reply too, and the windows then redraw from the state kept so far.
    // The dots come last because they depend on what the records have set.
    news.iconsChanged.emit();
    news.payStatesRead.emit();
    refreshDots(true);
    return 0;
}

void HuoDongMgr::readActivity() {
    CNetReader* reply = CNetReader::getInstance();
    // Every record starts with an id and a kind, and what follows depends on the kind. Each case
    // must read exactly its own fields, even those it does not use, or the next record would be
    // read from the wrong place.
    const int festivalId = reply->getInt();
    const int kind = reply->getSHORT();
    switch (kind) {
        case events::kKindFirstThreeDays: {
            reply->getInt();
            const int state = reply->getSHORT();
            // An id outside the loaded rows is read but not stored. The icon below is shown all
            // the same, because the record itself means that the activity runs.
            if (auto* row = slot(firstThreeRows, festivalId, events::kFestivalFirstThreeDays)) {
                row->state = state;
                row->serverId = festivalId;
            }
            news.iconShown.emit(kActFirstThreeDays, true);
            break;
        }
        case events::kKindRunePack: {
            const int left = reply->getInt();
            const int state = reply->getSHORT();
            if (auto* row = slot(newServerRows, festivalId, events::kFestivalRunePack)) {
                // The number left is kept only for rune packs; applyClaim counts it down after
                // each claim until the next list sets it again.
                row->count = left;
                row->state = state;
                row->serverId = festivalId;
            }
            news.iconShown.emit(kActRuneCatching, true);
            break;
        }
        case events::kKindConsecutivePay: {
            reply->getInt();
            const int state = reply->getSHORT();
            if (auto* row = slot(continuePayRows, festivalId, events::kFestivalConsecutivePay)) {
                row->state = state;
                row->serverId = festivalId;
            }
            news.iconShown.emit(kActConsecutivePay, true);
            break;
        }
        case events::kKindFirstPay: {
            reply->getInt();
            firstPayState = reply->getSHORT();
            // The icon is announced only while there is something left to do; a claimed first
            // recharge emits nothing here.
            if (firstPayState != events::kStateClaimed) news.iconShown.emit(kActFirstPay, true);
            break;
        }
        case events::kKindSevenDaysA:
        case events::kKindSevenDaysB:
        case events::kKindSevenDaysC:
            sevenDayFlag = kSevenDaysRunning;
            news.iconShown.emit(kActSevenDays, true);
            break;
        case events::kKindGirlReward: {
            reply->getInt();
            const int state = reply->getSHORT();
            if (int* girl = slot(girlStates, festivalId, events::kFestivalGirl)) *girl = state;
            news.girlStatesChanged.emit();
            break;
        }
        case events::kKindTripleBonus: {
            reply->getInt();
            const int state = reply->getSHORT();
            // Any triple-bonus record puts the hostess into her later stage, value 2. She stays
            // there for getGirlStatex only if every bonus state is 0, so the next line can end
            // that stage again.
            girlState = events::kStateClaimed;
            if (int* bonus = slot(sanBeiStates, festivalId, events::kFestivalTripleBonus)) *bonus = state;
            break;
        }
        case events::kKindDailyPay: {
            reply->getInt();
            const int state = reply->getSHORT();
            if (int* gift = slot(dailyPayStates, festivalId, events::kFestivalDailyPay)) *gift = state;
            break;
        }
        case events::kKindFishWheel:
            fishWheelListed = 1;
            news.iconShown.emit(kActFishWheel, true);
            break;
        case events::kKindPavilion:
            pavilionListed = 1;
            news.iconShown.emit(kActPavilion, true);
            // The list only says that the pavilion is open. Score, buys and discounts need a
            // request of their own, answered in onHDCBNode, which also sets the pavilion's badge.
            sendGetHDCBNode();
            break;
        default:
            break;  // kind 11 and unknown kinds carry nothing
    }
}

void HuoDongMgr::readEndTime() {
    CNetReader* reply = CNetReader::getInstance();
    // Kind and time are both read before an unknown kind is dropped, so that the reader stands at
    // the next record.
    const int type = timeType(reply->getSHORT());
    std::string end = reply->getString();
    if (type < 0) return;
    const auto activity = static_cast<ActiviteType>(type);
    // Kinds that share an activity write to the same entry, and the last one read stays.
    activityTimes[activity] = end;
    news.timeRead.emit(type, end);
}

// ---- claims

int HuoDongMgr::onGetGift(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    if (reply->pushNetStreamEx(stream)) {
        if (reply->getResult() != 0) {
            TipUi::getInstance()->pushStr(reply->getErrMsg());
        } else {
            const int coins = reply->getInt();
            const int diamonds = reply->getInt();
            const int festivalId = reply->getInt();
            const int third = reply->getInt();
            // Has to come before the role's diamonds are set: the rune-pack branch works out what
            // was spent from the role's old amount.
            applyClaim(festivalId, third, diamonds);
            roleMger* role = roleMger::getInstance();
            role->setAtrr(kAttrCoins, coins);
            role->setAtrr(kAttrDiamonds, diamonds);
            refreshStatusBar();
            RoleEquipUi::updataData();  // the equipment page shows both currencies
        }
    }
    // Also after a refusal or an unreadable reply; the dots are then worked out from the unchanged
    // state.
    refreshDots(false);
    return 0;
}

void HuoDongMgr::applyClaim(int id, int thirdCurrency, int diamonds) {
    roleMger* role = roleMger::getInstance();
    // The id alone picks the activity, and the order of the tests matters because this first one
    // has no lower bound. Id 10003 marks row 2 of the first three days, 20002 is a rune pack,
    // 30001 a consecutive recharge and 40001 the first recharge.
    if (id < kClaimFirstThreeBelow) {
        if (auto* row = slot(firstThreeRows, id, events::kFestivalFirstThreeDays)) {
            row->state = events::kStateClaimed;
            news.firstThreeClaimed.emit(id);
        }
        role->setAtrr(kAttrPrestige, thirdCurrency);
    } else if (id <= kClaimRunePackLast) {
        if (auto* row = slot(newServerRows, id, events::kFestivalRunePack)) {
            // Most packs may be claimed again while some are left, so only the count goes down
            // here; the two packs below are closed after one claim.
            --row->count;
            if (id == kRunePackOnceA || id == kRunePackOnceB) row->state = events::kStateClaimed;
            news.runePackClaimed.emit(id);
        }
        role->setAtrr(kAttrPrestige, thirdCurrency);
        // The role still holds the amount from before the claim. With 500 before and 380 in the
        // reply, a spend of 120 is reported; an equal or higher amount reports nothing.
        const int before = role->getAtrr(kAttrDiamonds);
        if (diamonds < before)
            clientUpdata::getInstance()->setPurchase(
                __getPuJosnStr(1, kCodeRunePack, 1, static_cast<double>(before) - diamonds));
    } else if (id >= kClaimConsecutiveFirst && id <= kClaimConsecutiveLast) {
        // A window is told only of a row it has.
        if (auto* row = slot(continuePayRows, id, events::kFestivalConsecutivePay)) {
            row->state = events::kStateClaimed;
            news.consecutiveClaimed.emit(id);
        }
    } else if (id >= events::kFestivalFirstPay && id <= kClaimFirstPayLast) {
        firstPayState = events::kStateClaimed;
        floatTip(UiTools::getHLStr(text(kTextFirstPayClaimed), kTipSizeLarge, kTipColour));
    } else if (id >= kClaimGirlFirst && id <= kClaimGirlLast) {
        // The reply does not give the size of the gift, so it comes from the fixed table: 80001
        // shows 400 and 80008 shows 1038.
        floatTip(UiTools::getHLStr(text(kTextDiamondsGained) + "*" + std::to_string(events::girlRewardAmount(id)),
                                   kTipSizeSmall, kTipColour));
        // The state is changed before the news, because the hostess window reads girlStates again
        // when it hears them.
        if (int* girl = slot(girlStates, id, events::kFestivalGirl)) *girl = events::kStateClaimed;
        news.girlStatesChanged.emit();
        news.girlClaimed.emit();
    } else if (int* bonus = slot(sanBeiStates, id, events::kFestivalTripleBonus)) {
        *bonus = 1;
    } else if (id >= kClaimDailyPayFirst && id <= kClaimDailyPayLast) {
        if (int* gift = slot(dailyPayStates, id, events::kFestivalDailyPay)) *gift = events::kStateClaimed;
        // Turns the id into the number of the gift, counted from 1: 100001 is 1 and 100002 is 2.
        // Other ids of the range give neither news nor tip.
        const int which = id - events::kFestivalDailyPay + 1;
        if (which == 1 || which == 2) {
            news.dailyPayClaimed.emit(which, events::kStateClaimed);
            floatTip(UiTools::getHLStr(text(which == 1 ? kTextDailyPayFirst : kTextDailyPaySecond), kTipSizeSmall,
                                       kTipColour));
        }
    }
}

// ---- red dots

void HuoDongMgr::refreshDots(bool listExtras) {
    const bool firstThree = anyClaimable(firstThreeRows);
    const bool consecutive = anyClaimable(continuePayRows);
    const bool firstPay = firstPayState == events::kStateClaimable;
    const bool dailyPay = std::any_of(dailyPayStates.begin(), dailyPayStates.end(),
                                      [](int state) { return state == events::kStateClaimable; });
    news.dotShown.emit(kActFirstThreeDays, firstThree);
    news.dotShown.emit(kActConsecutivePay, consecutive);
    news.dotShown.emit(kActFirstPay, firstPay);
    news.dotShown.emit(kActDailyPay, dailyPay);
    // The hostess's 2 means her later stage here, not a claimed reward; the constant merely has
    // the same value.
    activityBadge = firstThree || consecutive || firstPay || dailyPay || getGirlStatex() == events::kStateClaimed;
    // Claimable gifts of the hostess light the badge only on the pass after a list; the pass after
    // a claim leaves them out.
    if (listExtras &&
        std::any_of(girlStates.begin(), girlStates.end(), [](int state) { return state == events::kStateClaimable; }))
        activityBadge = true;
    // Asked only now, since isHuoDongTishi reads the activityBadge just worked out.
    roleUi::setMsgEffe(kHubActivityBadge, isHuoDongTishi());
    // The mining dot is only switched on here; this method does not put it out.
    if (listExtras && CountMgr::getInstance()->getSpeCount(kCountFireStones) <= kMiningDigsLit)
        news.dotShown.emit(kActMining, true);
    news.dotShown.emit(kActGirl, getGirlStatex() == events::kStateClaimed);
    if (listExtras) {
        const _GiftNode& stage = GiftMgr::getInstance()->getLeiJi();
        news.dotShown.emit(kActCumulativePay, stage.giftId != 0 && stage.claimable);
    }
}

// ---- the small events

namespace {

// A spend report when the reply's diamonds are below the role's.
void reportSpend(const char* code, int diamondsAfter) {
    // Must be called before the reply's diamonds are written to the role, or the two amounts are
    // equal and nothing is reported. A fall from 1000 to 900 reports 100.
    const int before = roleMger::getInstance()->getAtrr(kAttrDiamonds);
    if (diamondsAfter < before)
        clientUpdata::getInstance()->setPurchase(
            __getPuJosnStr(1, code, 1, static_cast<double>(before) - diamondsAfter));
}

// The server's refusal as a floating tip; its text is shown as it is, never read as markup.
void refusalTip(const std::string& message, const char* colour) {
    floatTip(UiTools::getHLStr(HtmlLabel::convertLessSign(message), kTipSizeLarge, colour));
}

// The reply loaded, or null: unreadable (nothing to show) or refused (shown as a floating tip in that colour).
CNetReader* acceptSmallEvent(CMemoryStream* stream, const char* refusalColour) {
    // Callers return at once on null, so a refused reply changes no state. On success the reader
    // stands at the first field after the result.
    CNetReader* reply = CNetReader::getInstance();
    if (!reply->pushNetStreamEx(stream)) return nullptr;
    if (reply->getResult() != 0) {
        refusalTip(reply->getErrMsg(), refusalColour);
        return nullptr;
    }
    return reply;
}

}  // namespace

void HuoDongMgr::showGirl() {
    // Both conditions are checked here first, so a request that cannot succeed is not sent.
    // Nothing is deducted yet: the diamonds change when onShowGirl reads the reply.
    if (roleMger::getInstance()->getAtrr(kAttrVip) < events::kGirlShowVip) {
        TipUi::getInstance()->pushStr(text(kTextNeedsVip));
        return;
    }
    if (!BackpackMager::getInstance()->isRequire(kBagEquip, kCostDiamonds, events::kGirlShowDiamonds)) return;
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(events::kCmdGirlShow, kWaitSeconds);
}

void HuoDongMgr::sendGetHDCBNode() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(events::kCmdPavilionState, kWaitSeconds);
}

void HuoDongMgr::puyHDCB(int index) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(events::kFieldIndex, index);
    HttpUrl::getInstance()->sendMesg(events::kCmdPavilionBuy, kWaitSeconds);
}

void HuoDongMgr::sendCAIPNode() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(events::kCmdLotteryState, kWaitSeconds);
}

void HuoDongMgr::sendCAIP() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(events::kCmdLotteryTicket, kWaitSeconds);
}

int HuoDongMgr::onShowGirl(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    if (!reply->pushNetStreamEx(stream)) return 0;
    if (reply->getResult() != 0) {
        TipUi::getInstance()->pushStr(reply->getErrMsg());
        return 0;
    }
    const int diamonds = reply->getInt();
    floatTip(UiTools::getHLStr(text(kTextGirlTaken), kTipSizeSmall, kTipColour));
    floatTip(UiTools::getHLStr(text(kTextGirlGifts), kTipSizeSmall, kTipColour));
    // The spend report needs the role's old diamonds, so it stands before setAtrr.
    reportSpend(kCodeGirlShow, diamonds);
    roleMger::getInstance()->setAtrr(kAttrDiamonds, diamonds);
    refreshStatusBar();
    // Set before girlTaken is emitted, because the window chooses its gift texts by this flag. The
    // new list request brings the states of the gifts.
    girlShown = 1;
    sendHDList();
    news.iconsChanged.emit();
    news.girlTaken.emit();
    return 0;
}

int HuoDongMgr::onHDCBNode(CMemoryStream* stream) {
    CNetReader* reply = acceptSmallEvent(stream, kErrorWhite);
    if (!reply) return 0;
    hdcb.score = reply->getInt();
    // At most one record a good; a count of 0 or less keeps the buys and discounts as they were.
    const int count = std::min(reply->getInt(), events::kPavilionGoods);
    std::size_t good = 0;
    // The cap on the count keeps good inside both arrays. If the reply holds fewer records, the
    // remaining goods keep their old values.
    items::forEachRecord(*reply, count, [&] {
        hdcb.buyCounts[good] = reply->getInt();
        hdcb.discounts[good] = reply->getInt();
        ++good;
    });
    news.pavilionRead.emit();
    // Comes before the hub badge and the dot, as both use the pavilionBadge set here.
    refreshPavilionBadge();
    roleUi::setMsgEffe(kHubActivityBadge, isHuoDongTishi());
    news.dotShown.emit(kActPavilion, pavilionBadge);
    return 0;
}

int HuoDongMgr::onPuyHDCB(CMemoryStream* stream) {
    CNetReader* reply = acceptSmallEvent(stream, kErrorWhite);
    if (!reply) return 0;
    const int diamonds = reply->getInt();
    const int coins = reply->getInt();
    const int index = reply->getInt();
    const int discount = reply->getInt();
    // Compared with the role's old diamonds, so this must stay above setAtrr.
    reportSpend(kCodePavilion, diamonds);
    roleMger* role = roleMger::getInstance();
    role->setAtrr(kAttrDiamonds, diamonds);
    role->setAtrr(kAttrCoins, coins);
    // The index comes from the reply and is checked before it reaches the arrays. With an index
    // out of range the currencies are still updated, but no good is.
    if (index >= 0 && index < events::kPavilionGoods) {
        ++hdcb.buyCounts[static_cast<std::size_t>(index)];
        hdcb.discounts[static_cast<std::size_t>(index)] = discount;
    }
    news.pavilionRead.emit();
    // The status bar takes unsigned amounts, so a negative number is raised to 0 first; cast as it
    // is, -1 would show as a huge sum.
    mainUi::setGameCoin(static_cast<unsigned>(std::max(coins, 0)));
    mainUi::setGoldNum(static_cast<unsigned>(std::max(diamonds, 0)));
    floatTip(UiTools::getHLStr(text(kTextPavilionBought), kTipSizeLarge, kTipColour));
    refreshPavilionBadge();
    news.dotShown.emit(kActPavilion, pavilionBadge);
    roleUi::setMsgEffe(kHubActivityBadge, isHuoDongTishi());
    return 0;
}

void HuoDongMgr::refreshPavilionBadge() {
    // Below the first threshold nothing is open to buy, whatever counts the server sent.
    const int allowed = events::pavilionBuysAllowed(hdcb.score);
    // With two buys allowed, counts of 2, 2, 1, 2, 2, 2 light the badge because the third good is
    // still open; six times 2 puts it out.
    pavilionBadge = allowed > 0 && std::any_of(hdcb.buyCounts.begin(), hdcb.buyCounts.end(),
                                               [allowed](int bought) { return bought < allowed; });
}

int HuoDongMgr::onCAIPNode(CMemoryStream* stream) {
    CNetReader* reply = acceptSmallEvent(stream, kErrorRed);
    if (!reply) return 0;
    // The fields must be read in the order they are sent, with the diamonds at the end. No spend
    // is reported, since this reply only answers a query.
    caip.pool = reply->getInt();
    caip.ticket = reply->getInt();
    caip.winner = reply->getString();
    caip.winnerSex = reply->getInt();
    caip.winnerRoleType = reply->getInt();
    caip.winnerCareer = reply->getInt();
    caip.winNumber = reply->getInt();
    const int diamonds = reply->getInt();
    roleMger::getInstance()->setAtrr(kAttrDiamonds, diamonds);
    mainUi::setGoldNum(static_cast<unsigned>(std::max(diamonds, 0)));
    news.lotteryRead.emit();
    return 0;
}

int HuoDongMgr::onCAIP(CMemoryStream* stream) {
    CNetReader* reply = acceptSmallEvent(stream, kErrorRed);
    if (!reply) return 0;
    // The ticket reply has another order than the state reply: diamonds first, then ticket, then
    // pool. The winner's fields are not part of it and keep their last values.
    const int diamonds = reply->getInt();
    caip.ticket = reply->getInt();
    caip.pool = reply->getInt();
    reportSpend(kCodeLottery, diamonds);
    roleMger::getInstance()->setAtrr(kAttrDiamonds, diamonds);
    mainUi::setGoldNum(static_cast<unsigned>(std::max(diamonds, 0)));
    news.lotteryRead.emit();
    return 0;
}
