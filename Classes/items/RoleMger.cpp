/*
 * Keeps the hero's and the mercenaries' role records and worn pieces in memory, fills them from
 * two server replies and serves them to other managers and screens. The login summary stores the
 * hero's general id, which init uses to ask for the hero's detail. Detail requests pass through
 * one queue, whose counters tell a reply about an own role from a look-up of another player. A
 * detail reply frees its place in the queue, goes to the reader for the hero or for other roles,
 * closes a pending stat comparison and lets held requests out. Both readers share helpers that
 * consume the stream strictly in field order, and they announce results through news.
 */
#include "items/RoleMger.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/ItemWire.h"
#include "items/ReplyLists.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/Login.h"
#include "shell/SystemUi.h"
#include "shop/events/GiftMgr.h"
#include "skills/SkillMger.h"
#include "skills/SkillUi.h"
#include "ui/NewPlayerGuide.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace {

// The levels at which the tutorial takes the hero further.
constexpr int kGuideArenaLevel = 15, kGuideGiftLevel = 12, kGuideSkillLevel = 5;
constexpr int kSkillOrderSlots = 4;

constexpr float kWaitSeconds = 15;
constexpr int kTextMercenaryFirst = 100113;  // the names of mercenaries 30001-30004: 100113-100116
constexpr int kReportLevelUp = 3;            // the platform's role report of a level rise

// The stats whose changes the tips announce, in the order they rise.
constexpr roleArrT kAnnounced[] = {kAttrBaseStat2, kAttrBaseStat3, kAttrBaseStat4, kAttrBaseStat1, kAttrStat19,
                                   kAttrStat20,    kAttrStat22,    kAttrStat23,    kAttrStat24,    roleArrT(25),
                                   roleArrT(26),   roleArrT(27),   roleArrT(28),   roleArrT(29),   kAttrStat30};
constexpr const char* kGain = "00ff00";
constexpr const char* kLoss = "ff0000";
constexpr int kTipSize = 16;

// Bounds check for the attribute array: valid indexes run from 0 to kRoleAttrCount - 1. The enum
// type alone does not guarantee this, since callers can cast a plain number to it.
bool isValidAttr(int index) { return index >= 0 && index < kRoleAttrCount; }

// Mercenary ids and bag positions both run consecutively, so the offset from the first id carries
// over: 30003 gives kPosMercenary1 + 2. The id must belong to a mercenary; callers check that with
// items::isMercenary first.
BagPosType mercenaryBagPos(unsigned generalId) {
    return static_cast<BagPosType>(kPosMercenary1 + static_cast<int>(generalId) - items::kMercenaryFirst);
}

void pushTip(roleArrT index, const roleData& now, const roleData& before) {
    const int change = now.attr[index] - before.attr[index];
    if (change == 0) return;
    const std::string name = gettext(index);
    // A loss needs no sign of its own because the number brings it: 100 to 120 shows "+20", 120 to
    // 100 shows "-20".
    const std::string line = change > 0 ? fmt::format("{}+{}", name, change) : fmt::format("{}{}", name, change);
    DisplayTipsUi::getInstance()->pushLine(line, kTipSize, change > 0 ? kGain : kLoss);
}

// ---- the role detail's parts ----

// Fields 1-29 of the detail body.
void readDetailBody(CNetReader& reply, roleData& role) {
    // The reader has no field names, so the statements below must keep the wire order and the wire
    // widths. A skipped or swapped read would shift the fields after it, including the equipment
    // and skill lists that the callers read next.
    auto& a = role.attr;
    a[kAttrExp] = reply.getInt();
    a[kAttrExpNext] = reply.getInt();
    a[kAttrPower] = reply.getInt();
    for (int i = kAttrBaseStat1; i <= kAttrBaseStat4; ++i) a[i] = reply.getWORD();
    a[kAttrProfession] = reply.getInt();
    a[kAttrClass] = reply.getSHORT();
    role.detailText1 = reply.getString();
    a[kAttrStat19] = reply.getInt();
    a[kAttrStat20] = reply.getInt();
    a[kAttrLevel] = reply.getSHORT();
    role.detailText2 = reply.getString();
    // These loops rely on the attribute numbers being consecutive. Stats 19 and 20 stand apart
    // because the level and a text come between them and stat 22 on the wire.
    for (int i = kAttrStat22; i <= kAttrStat30; ++i) a[i] = reply.getInt();
    for (int i = kAttrTraining1; i <= kAttrTraining5; ++i) a[i] = reply.getInt();
    a[kAttrDeployed] = reply.getInt();
}

// The detail's equipment records: their own field order, the position on the wire, the career from the catalogue.
std::vector<equipItem> readWornPieces(CNetReader& reply, BagPosType bagPos) {
    std::vector<equipItem> pieces;
    items::forEachRecord(reply, reply.getListCount(), [&] {
        equipData record;
        // A reference into the record, so filling info fills the record that is handed to the
        // piece below.
        comBuildInfo& info = record.info;
        info.UserItemID = reply.getString();
        info.itemTypeId = reply.getInt();
        info.position = reply.getInt();
        info.strengthenLevel = reply.getSHORT();
        info.quality = reply.getInt();
        for (int& stat : info.extraStats) stat = reply.getInt();
        record.holes = reply.getInt();
        for (unsigned& gem : record.gems) gem = static_cast<unsigned>(reply.getInt());
        info.locked = reply.getInt() == 1;
        // The count is kept in the record and also drives the nested loop, so it has to be read
        // just before the entries.
        record.artifactCount = reply.getListCount();
        items::forEachRecord(reply, record.artifactCount, [&] {
            ArtifactInfo entry;
            entry.kind = reply.getInt();
            entry.exp = reply.getInt();
            entry.level = reply.getInt();
            record.artifacts.push_back(entry);
        });
        info.appraisalLevel = reply.getInt();
        // The career is not on the wire; it is looked up by item type, which is why this follows
        // the read of itemTypeId.
        record.pro = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(info.itemTypeId)).pro;
        equipItem piece;
        piece.setdata(record);
        piece.setbagPosType(bagPos);
        pieces.push_back(std::move(piece));
    });
    return pieces;
}

// Reads a count and that many ids. Calling it also moves the reader past the list, which
// onRoleData relies on for lists it does not store.
std::vector<int> readSkillList(CNetReader& reply) {
    std::vector<int> ids;
    items::forEachRecord(reply, reply.getListCount(), [&] { ids.push_back(reply.getInt()); });
    return ids;
}

// A peak level outside 0-100 is stored as 0.
int peakLevel(int value) { return value >= 0 && value <= items::kPeakLevelMax ? value : 0; }

}  // namespace

roleMger* roleMger::getInstance() {
    static roleMger instance;
    return &instance;
}

void roleMger::init() {
    // A repeated call while the world is open changes nothing, so the handler is not registered
    // twice and the details are not asked for again.
    if (isInit) return;
    isInit = true;
    isTips = false;
    heldRequests.clear();
    ownInFlight = 0;
    lookUpInFlight = false;
    toUserId.clear();
    // The handler is in place before the first detail request leaves, so that the reply finds it.
    NetClient::getInstance()->register_net_cmd(items::kCmdRoleDetail, this, &roleMger::onLocalPlData);
    CountMgr::getInstance()->sendCountRequest();
    // The four ids must be in the hero's record before replies arrive: onRoleData compares a
    // reply's general id with these attributes to recognise an own mercenary. close clears the
    // record, so they are written again at each opening.
    for (int i = 0; i < items::kMercenaryCount; ++i) lpData.attr[kAttrMercenary1 + i] = items::kMercenaryFirst + i;
    for (int i = 0; i < items::kMercenaryCount; ++i) sendRoleData(items::kMercenaryFirst + i, "");
    sendRoleData(lpData.attr[kAttrGeneralId], "");
}

void roleMger::close() {
    isInit = false;
    NetClient::getInstance()->unregister_net_cmd(items::kCmdRoleDetail, this, &roleMger::onLocalPlData);
    lpData.clear();
    tipsData.clear();
    // Replies still on the way reach no handler now: the traffic starts anew with the next init.
    heldRequests.clear();
    // With the counters left as they were, requests of the next session would wait for replies
    // that no longer reach the handler.
    ownInFlight = 0;
    lookUpInFlight = false;
}

// An index outside the array reads as 0, which a caller cannot tell from a stat that is 0.
int roleMger::getAtrr(roleArrT index) const { return isValidAttr(index) ? lpData.attr[index] : 0; }

void roleMger::setAtrr(roleArrT index, int value) {
    if (isValidAttr(index)) lpData.attr[index] = value;
}

std::string roleMger::getLpUserId() const { return CNetWriter::getUserID().str(); }

// Copies the record out; when the mercenary has no stored record, out keeps what it held and the
// result is false.
bool roleMger::getMercenaryAtrr(unsigned generalId, roleData& out) const {
    const auto found = merData.find(generalId);
    if (found == merData.end()) return false;
    out = found->second;
    return true;
}

void roleMger::setMerAttr(unsigned generalId, roleArrT index, int value) {
    const auto found = merData.find(generalId);
    if (found != merData.end() && isValidAttr(index)) found->second.attr[index] = value;
}

equipItem* roleMger::getLPPosEq(int position) {
    const auto found = lpEquip.find(position);
    return found == lpEquip.end() ? nullptr : &found->second;
}

void roleMger::getLpEquipArr(std::vector<equipItem>& out) const {
    // Pieces are keyed by the position the server sent, which is not checked on storing, so
    // entries outside the worn slots are filtered here.
    for (const auto& [position, piece] : lpEquip)
        if (isEquipPosition(position)) out.push_back(piece);
}

bool roleMger::getMercenaryEquip(unsigned generalId, std::vector<equipItem>& out) const {
    const auto found = merEquip.find(generalId);
    if (found == merEquip.end()) return false;
    out = found->second;
    return true;
}

equipItem* roleMger::getMercenaryEquipItem(unsigned generalId, int position) {
    const auto found = merEquip.find(generalId);
    if (found == merEquip.end()) return nullptr;
    for (equipItem& piece : found->second) {
        // The slot is taken from the item catalogue, not from the position stored in the piece,
        // which is what setMercenaryEquipItem compares. The first match wins.
        if (BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(piece.itemTypeId)).position != position)
            continue;
        if (items::isMercenary(generalId)) piece.setbagPosType(mercenaryBagPos(generalId));
        return &piece;
    }
    return nullptr;
}

// Finds a piece by its own item id and, unlike the search by position, leaves its bag position
// untouched. The pointer leads into the stored vector, so the next detail of this mercenary
// invalidates it.
equipItem* roleMger::getMercenaryEquipItem(unsigned generalId, const std::string& itemId) {
    const auto found = merEquip.find(generalId);
    if (found == merEquip.end()) return nullptr;
    for (equipItem& piece : found->second)
        if (piece.UserItemID == itemId) return &piece;
    return nullptr;
}

void roleMger::setMercenaryEquipItem(unsigned generalId, const equipItem* piece) {
    const auto found = merEquip.find(generalId);
    if (!piece || found == merEquip.end()) return;
    for (equipItem& stored : found->second) {
        // Only an existing piece is overwritten; a piece for a slot that holds nothing is not
        // added.
        if (stored.data.info.position == piece->data.info.position) stored = *piece;
        // Stamped after the copy, because the copy brings the bag position of the piece it came
        // from.
        if (items::isMercenary(generalId)) stored.setbagPosType(mercenaryBagPos(generalId));
    }
}

// ---- the role detail request ----

void roleMger::sendRoleData(int generalId, const std::string& userId) {
    // An own request that is still held is not queued twice. One already in flight does not count
    // as a repeat, so a request made after a change still fetches the new state. Look-ups are not
    // compared.
    const bool repeat = userId.empty() && std::any_of(heldRequests.begin(), heldRequests.end(), [&](const auto& held) {
                            return held.userId.empty() && held.generalId == generalId;
                        });
    if (!repeat) heldRequests.push_back({generalId, userId});
    sendDetailRequests();
}

// Own requests go out at once unless a look-up is in flight or waits before them; a look-up goes out alone.
void roleMger::sendDetailRequests() {
    // The queue is served from the front, so an own request made after a waiting look-up stays
    // behind it. Otherwise a steady flow of own requests could keep ownInFlight above 0 and hold
    // the look-up back.
    while (!heldRequests.empty() && !lookUpInFlight) {
        const DetailRequest next = heldRequests.front();
        if (!next.userId.empty()) {
            // With two own requests out, the look-up stays at the front. Each reply lowers the
            // count and calls this method again, and at 0 the look-up goes.
            if (ownInFlight > 0) return;
            heldRequests.pop_front();
            lookUpInFlight = true;
            // Remembered here because the reply does not carry the user id; onLocalPlData takes it
            // from this member.
            toUserId = next.userId;
            writeDetailRequest(next);
            return;
        }
        heldRequests.pop_front();
        ++ownInFlight;
        writeDetailRequest(next);
    }
}

void roleMger::writeDetailRequest(const DetailRequest& request) {
    // The writer is shared static state, so fields of an earlier message must be dropped before
    // this request's are written.
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(items::kFieldGeneralId, request.generalId);
    if (!request.userId.empty()) CNetWriter::writeString(items::kFieldToUserId, request.userId.c_str());
    HttpUrl::getInstance()->sendMesg(items::kCmdRoleDetail, kWaitSeconds);
}

// ---- stat-change tips ----

void roleMger::TipsBgin(int generalId) {
    tipsId = generalId;
    if (generalId == lpData.attr[kAttrGeneralId]) {
        // A full copy, since the reply will overwrite lpData in place. It has to be taken before
        // the detail that carries the change is read.
        tipsData = lpData;
        isTips = true;
    } else {
        // Without a stored record there is nothing to compare against: no tips.
        isTips = getMercenaryAtrr(static_cast<unsigned>(generalId), tipsData);
    }
}

void roleMger::TipsEnd(int generalId) {
    // A call for a role other than the one in the snapshot is ignored and leaves that snapshot
    // pending.
    if (generalId != tipsId) return;
    roleData now;
    if (generalId == lpData.attr[kAttrGeneralId]) {
        now = lpData;
    } else {
        getMercenaryAtrr(static_cast<unsigned>(generalId), now);
    }
    // Stats are compared one by one and unchanged ones are skipped, so a change that alters
    // nothing in this list shows no tip.
    for (roleArrT index : kAnnounced) pushTip(index, now, tipsData);
    isTips = false;
    tipsId = 0;
}

// ---- replies ----

int roleMger::onLpRoleData(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    if (!reply->pushNetStreamEx(stream)) {
        TipUi::getInstance()->pushStr(reply->getErrMsg());
        return -1;
    }
    if (reply->getResult() != 0) {
        TipUi::getInstance()->pushStr(reply->getErrMsg());
        return reply->getResult();
    }
    // Fields are stored as they are read, and signals go out between them. A handler of an early
    // signal therefore sees new values for the fields above it and old ones for those below.
    auto& a = lpData.attr;
    a[kAttrMapId] = reply->getInt();
    a[kAttrGeneralId] = reply->getInt();
    lpData.guildId = reply->getString();
    news.guildRead.emit();
    lpData.name = reply->getString();
    // Saved before the next read overwrites it; the level-up report at the end compares against
    // it.
    const int oldLevel = a[kAttrLevel];
    a[kAttrLevel] = reply->getSHORT();
    a[kAttrProfession] = reply->getSHORT();
    a[kAttrSex] = reply->getInt();
    a[kAttrDiamonds] = reply->getInt();
    payTotal = reply->getInt();
    a[kAttrCoins] = reply->getInt();
    a[kAttrHonour] = reply->getInt();
    a[kAttrPrestige] = reply->getInt();
    a[kAttrBuildValue] = reply->getInt();
    a[kAttrGemLuck] = reply->getInt();
    a[kAttrExp] = reply->getInt();
    a[kAttrExpNext] = reply->getInt();
    a[kAttrVip] = reply->getSHORT();
    news.vipRead.emit();
    a[kAttrMaxMapIndex] = reply->getInt();

    // The backpack keeps its own amounts of diamonds and coins, so they are passed on before the
    // later signals let screens refresh.
    BackpackMager::getInstance()->set_GoldNum(a[kAttrDiamonds]);
    BackpackMager::getInstance()->set_GameCoin(a[kAttrCoins]);
    news.mapRead.emit();

    a[kAttrWinRate] = reply->getInt();
    // Summed wide: two amounts near the limit of an int must not wrap into a negative total.
    const long long cumulative = static_cast<long long>(payTotal) + reply->getInt();
    // The clamp makes the narrowing cast exact: 2,000,000,000 plus 500,000,000 is stored as
    // 2,147,483,647.
    cumulativePay = static_cast<int>(
        std::clamp<long long>(cumulative, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    girlState = reply->getInt();
    news.girlStateRead.emit(girlState);
    a[kAttrMonthCard] = reply->getInt();
    // Progress beyond the last dungeon step is cut to the maximum; lower values pass unchanged.
    a[kAttrDungeon] = std::min(reply->getInt(), items::kDungeonProgressMax);
    news.dungeonRead.emit();

    news.summaryRead.emit();
    // Outside the world scene a higher level is not reported, so the first summary at login, which
    // raises the level from its initial value, does not count as a level rise there.
    if (clientUpdata::getInstance()->getCurScene() == kSceneWorld && oldLevel < a[kAttrLevel])
        login::getInstance()->doSetExtData(kReportLevelUp);
    return 0;
}

int roleMger::onLocalPlData(CMemoryStream* stream) {
    // The reply does not say which request it answers: while a look-up is in flight nothing else is.
    const std::string lookUpUser = lookUpInFlight ? toUserId : std::string();
    // The place in the queue is freed before the stream is examined, so a reply that fails to load
    // or carries an error does not block later requests.
    if (lookUpInFlight) {
        lookUpInFlight = false;
    } else if (ownInFlight > 0) {
        --ownInFlight;
    }

    CNetReader* reply = CNetReader::getInstance();
    if (reply->pushNetStreamEx(stream)) {
        if (reply->getResult() != 0) {
            TipUi::getInstance()->pushStr(reply->getErrMsg());
        } else {
            const std::string name = reply->getString();
            const auto generalId = static_cast<unsigned>(reply->getInt());
            const int sex = reply->getInt();
            // The general id alone is not enough: another player's hero of the same profession has
            // the same id, for example 20001. Without the look-up test that player's detail would
            // overwrite the hero's record.
            if (static_cast<int>(generalId) == lpData.attr[kAttrGeneralId] && lookUpUser.empty()) {
                onLPlData(generalId, name);
            } else {
                onRoleData(generalId, name, lookUpUser, sex);
            }
            // Runs after the readers, because TipsEnd compares the snapshot with the record they
            // have just stored. A look-up is excluded, as its general id may equal that of the
            // role in the snapshot.
            if (lookUpUser.empty() && static_cast<int>(generalId) == tipsId && isTips)
                TipsEnd(static_cast<int>(generalId));
        }
    }
    // A snapshot does not outlive the reply: a failed one ends the comparison without tips.
    isTips = false;
    tipsId = 0;
    toUserId.clear();
    // Comes after toUserId is cleared, since sending a look-up sets it again.
    sendDetailRequests();
    return 0;
}

void roleMger::onLPlData(unsigned, const std::string& name) {
    CNetReader& reply = *CNetReader::getInstance();
    lpData.detailName = name;
    readDetailBody(reply, lpData);

    // The new list replaces the old one completely, so a slot that was emptied on the server
    // disappears here. Pointers handed out by getLPPosEq end with this call.
    lpEquip.clear();
    for (equipItem& piece : readWornPieces(reply, kPosHero)) {
        // Read before the piece is moved into the map. If two pieces name the same position, the
        // later one stays.
        const int position = piece.data.info.position;
        lpEquip.insert_or_assign(position, std::move(piece));
    }

    skillMger* skills = skillMger::getInstance();
    // The place of an id in the list is its slot in the order, starting at 0.
    const auto storeOrder = [skills](AbilityType type, const std::vector<int>& ids) {
        for (std::size_t i = 0; i < ids.size(); ++i) skills->setSkillQuence(type, static_cast<int>(i), ids[i]);
    };
    storeOrder(skills::kOrderFarming, readSkillList(reply));
    storeOrder(skills::kOrderArena, readSkillList(reply));
    lpData.attr[kAttrVip] = reply.getInt();
    lpData.attr[kAttrPeakLevel] = peakLevel(reply.getInt());
    storeOrder(skills::kOrderBoss, readSkillList(reply));
    skills->setTianShenlv(reply.getInt());
    skills->setEMolv(reply.getInt());

    news.ownDetailRead.emit();
    // A role without a class has nothing to reset.
    skillui::showZhuanzhiBtn(roleCareer2ToType(lpData.attr[kAttrClass]) != 0);
}

void roleMger::onRoleData(unsigned generalId, const std::string& name, const std::string& userId, int sex) {
    CNetReader& reply = *CNetReader::getInstance();
    roleData role;
    role.detailName = name;
    // The record starts out empty, and the general id and sex were already consumed by the caller,
    // so they are filled in from the parameters.
    role.attr[kAttrGeneralId] = static_cast<int>(generalId);
    role.attr[kAttrSex] = sex;
    readDetailBody(reply, role);
    // Announced before the record is stored below: a handler that asks for the mercenary's record
    // at this point still gets the previous one.
    news.deploymentRead.emit(generalId, role.attr[kAttrDeployed] != 0);

    const bool mercenary = items::isMercenary(generalId);
    std::vector<equipItem> pieces = readWornPieces(reply, mercenary ? mercenaryBagPos(generalId) : kPosNone);
    const std::vector<int> skillsOfRole = readSkillList(reply);
    if (mercenary) {
        // A longer list from the server is cut to the number of skill slots a mercenary has.
        const std::size_t kept = std::min<std::size_t>(skillsOfRole.size(), _MerSkill{}.ids.size());
        for (std::size_t i = 0; i < kept; ++i)
            skillMger::getInstance()->setMerSkill(generalId, static_cast<int>(i), skillsOfRole[i]);
    }
    // This list and the one after the peak level are read and dropped. The first must be consumed
    // to reach the VIP level and peak level behind it.
    readSkillList(reply);
    role.attr[kAttrVip] = reply.getInt();
    role.attr[kAttrPeakLevel] = peakLevel(reply.getInt());
    readSkillList(reply);

    // The ids in the hero's record decide whether the role is the player's own mercenary. Id 0 is
    // ruled out because an attribute that is not filled in would match it.
    const bool ownMercenary =
        generalId != 0 && std::any_of(lpData.attr.begin() + kAttrMercenary1, lpData.attr.begin() + kAttrMercenary4 + 1,
                                      [generalId](int id) { return id == static_cast<int>(generalId); });
    if (userId.empty() && ownMercenary) {
        // The last digit selects the name: 30003 gives 100113 + 3 - 1 = 100115.
        role.name = StringMgr::getInstance().getString(kTextMercenaryFirst + static_cast<int>(generalId % 10) - 1);
        merData[generalId] = role;
        // The pieces are moved away here, so this branch must return before the look-up signal
        // below, which passes them on.
        merEquip[generalId] = std::move(pieces);
        news.mercenaryRead.emit(generalId);
        return;
    }
    // The record and pieces are locals passed by reference and are not stored, so a handler that
    // needs them later must copy them.
    if (!userId.empty()) news.lookUpRead.emit(role, pieces, userId);
    news.otherRoleRead.emit();
}

void roleMger::refNewGuide() {
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // A running guide step is not replaced, which matters because the status bar calls this at
    // each refresh.
    if (guide->getType() != kGuideNone) return;
    if (clientUpdata::getInstance()->getCurScene() != kSceneWorld) return;
    const int level = getAtrr(kAttrLevel);
    // The two role-button steps ask for the exact level, so a hero who passes it without a refresh
    // goes on to the checks below.
    if (level == kGuideArenaLevel && !guide->isFinish(kStageMain)) {
        guide->show(systemUi::getRoleBtnWinPos(), kGuideRoleBtn6);
        return;
    }
    // When the gift is not waiting or the stage is finished, a level 12 hero falls through to the
    // skill step.
    if (level == kGuideGiftLevel && GiftMgr::getInstance()->isfirsc() && !guide->isFinish(kStageGuild)) {
        guide->show(systemUi::getRoleBtnWinPos(), kGuideRoleBtn5);
        return;
    }
    if (level < kGuideSkillLevel || guide->isFinish(kStageSkill)) return;
    skillMger* skills = skillMger::getInstance();
    // One skill in the four farming slots is enough to end the step; it is shown only while they
    // are all empty.
    for (int slot = 0; slot < kSkillOrderSlots; ++slot)
        if (skills->getSkillQuence(::skills::kOrderFarming, slot) != 0) return;
    // With the skill panel already open the step points straight at its farming order button.
    if (UiMger::getInstance().isopenui(kTagSkillUi))
        guide->show(skillui::getBrushBtnRect(), kGuideSkillBrush);
    else
        guide->show(systemUi::getSkllBtnWinPos(), kGuideSkillBtn2);
}
