/*
 * Holds the player's equipment and article bags as the server last listed them, and answers the
 * screens' questions about them: lookups, filters, scores, cost checks and which new pieces
 * deserve a reminder. Requests are filled into CNetWriter and sent; replies reach the handlers
 * registered by init, which update the state and then emit signals through `news`. A bag list
 * replaces its bag as a whole, so item pointers given out earlier end with it. sortedEquips owns
 * nothing: it points into the equipment bag and must drop a piece before the bag does.
 */
#include "items/BackpackMager.h"
#include "items/RoleEquipUi.h"

#include "engine/base/Log.h"
#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "items/CountMgr.h"
#include "items/ItemRules.h"
#include "items/ItemWire.h"
#include "items/ReplyLists.h"
#include "items/RoleMger.h"
#include "items/forge/MeltingUi.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/RoleUi.h"
#include "ui/Replies.h"
#include "ui/TipUi.h"
#include "ui/UiTools.h"

#include <algorithm>
#include <map>

namespace {

constexpr float kWaitSeconds = 15;
constexpr int kSmeltingCandidates = 6;
constexpr const char* kCodeBagEnlargement = "1";
constexpr const char* kCodeRefine = "3";
constexpr int kPurchaseType = 1;
constexpr int kReminderLevelReach = 10;  // a piece up to this many levels above the hero is worth a reminder

// Shortfall toasts of the cost check.
constexpr int kTextNoCoins = 100005;
constexpr int kTextNoDiamonds = 100006;
constexpr int kTextNoBuildValue = 100007;
constexpr int kTextNoHonour = 100008;
constexpr int kTextNoPrestige = 100009;
constexpr int kTextNotEnoughItem = 100010;  // after the item's name

// What using an article says.
constexpr int kTextReceived = 100070;     // before each thing received
constexpr int kTextExperience = 30014;    // before the experience gained
constexpr int kTextCoinsGained = 30015;   // before the coins gained
constexpr int kTextCrownFavour = 100573;  // the charter was read
constexpr int kTipSize = 16;
constexpr const char* kGreen = "00ff00";
constexpr const char* kWhite = "ffffff";
constexpr int kHeroReminderSlot = 1;  // the hub's badge of the hero; 2-5 are the mercenaries'
constexpr int kMercenarySlots = 4;    // mercenaries wear the first four positions

void tip(const std::string& markup) { DisplayTipsUi::getInstance()->push(markup); }

// Returns the handlers' usual 0, so that onUseItem can log and leave in one statement.
int damagedUseReply() {
    engine::log::warn("a use reply too short for its fields was dropped");
    return 0;
}

// Cost types of the check; any other value is an item type id.
enum CostType { kCostCoins = 1, kCostDiamonds = 2, kCostBuildValue = 3, kCostHonour = 4, kCostPrestige = 5 };

// Only levels 1 to 4 count; 0 and anything above 4 are not appraised.
bool isAppraised(const equipItem& piece) {
    const int level = piece.getJianDingLv();
    return level >= 1 && level <= 4;
}

// The test to make before indexing `bags` or `bagCapacity` with a value from outside. Worn pieces
// fail it, since they are fetched from roleMger.
bool isItemBag(int bag) { return bag == kBagEquip || bag == kBagArticle; }

void toast(const std::string& text) { TipUi::getInstance()->pushStr(text); }

std::string text(int id) { return StringMgr::getInstance().getString(id); }

}  // namespace

BackpackMager* BackpackMager::getInstance() {
    static BackpackMager instance;
    return &instance;
}

BackpackMager::~BackpackMager() = default;

// Does nothing until close has run, so a repeated call cannot register the handlers twice.
void BackpackMager::init() {
    if (inited) return;
    inited = true;
    showTips = false;
    bagCapacity = {0, 0};
    // A list request left unanswered before the last close would otherwise block article requests
    // in sendPackEquip.
    packPending = {false, false};
    NetClient* net = NetClient::getInstance();
    net->register_net_cmd(items::kCmdBagList, this, &BackpackMager::onPackEquip);
    net->register_net_cmd(items::kCmdExpandBag, this, &BackpackMager::onExpanBag);
    net->register_net_cmd(items::kCmdBagSize, this, &BackpackMager::onBagSize);
    net->register_net_cmd(items::kCmdUseItem, this, &BackpackMager::onUseItem);
    net->register_net_cmd(items::kCmdRefine, this, &BackpackMager::onSuccinct);
    net->register_net_cmd(items::kCmdStrengthen, this, &BackpackMager::onStren);
    net->register_net_cmd(items::kCmdWearEquip, this, &BackpackMager::onWearEquipOps);
    net->register_net_cmd(items::kCmdPunch, this, &BackpackMager::onPunch);
    net->register_net_cmd(items::kCmdGems, this, &BackpackMager::onPreciousStones);
    net->register_net_cmd(items::kCmdFeedArtifact, this, &BackpackMager::onEquipSwallow);
    net->register_net_cmd(items::kCmdInheritArtifact, this, &BackpackMager::onEquipInherit);
    net->register_net_cmd(items::kCmdSell, this, &BackpackMager::onSellItem);
    net->register_net_cmd(items::kCmdLock, this, &BackpackMager::onEquipLock);
    net->register_net_cmd(items::kCmdBuildOffer, this, &BackpackMager::onGetCommonBuild);
    net->register_net_cmd(items::kCmdBuildRefresh, this, &BackpackMager::onRefreshBuild);
    net->register_net_cmd(items::kCmdCommonBuild, this, &BackpackMager::onCommonBuild);
    net->register_net_cmd(items::kCmdSpecialBuild, this, &BackpackMager::onSpecialBuild);
    net->register_net_cmd(items::kCmdMallList, this, &BackpackMager::onGetMallArr);
    net->register_net_cmd(items::kCmdMallBuy, this, &BackpackMager::onBuyMail);
    net->register_net_cmd(items::kCmdMallRefresh, this, &BackpackMager::onRefeshMall);
    mallRefresh = MallRefresh::kNone;
    // A sale whose reply never came (the world closed first) must not keep the bulk sale shut.
    sellAllowed = true;
}

void BackpackMager::close() {
    inited = false;
    // The view goes first, because its pointers refer to pieces that the next line destroys.
    sortedEquips.clear();
    for (auto& bag : bags) bag.clear();
    itemTypeCache.clear();
    mallArr.clear();
    NetClient* net = NetClient::getInstance();
    net->unregister_net_cmd(items::kCmdBagList, this, &BackpackMager::onPackEquip);
    net->unregister_net_cmd(items::kCmdExpandBag, this, &BackpackMager::onExpanBag);
    net->unregister_net_cmd(items::kCmdBagSize, this, &BackpackMager::onBagSize);
    net->unregister_net_cmd(items::kCmdUseItem, this, &BackpackMager::onUseItem);
    net->unregister_net_cmd(items::kCmdRefine, this, &BackpackMager::onSuccinct);
    net->unregister_net_cmd(items::kCmdStrengthen, this, &BackpackMager::onStren);
    net->unregister_all(this);
}

// ---- bag lists ----

void BackpackMager::sendPackEquip(bagType bag, bool tips) {
    // Only the equipment list has tips; an article list asked for meanwhile must not take them away.
    if (bag != kBagArticle) showTips = tips;
    // An article list is not asked for again while one is on its way or while a card reward is
    // pending. Equipment requests are always sent. onPackEquip lowers the flags again.
    if (bag == kBagArticle) {
        if ((cardRewardPending && cardRewardPending()) || packPending[kBagArticle]) return;
        packPending[kBagArticle] = true;
    } else {
        packPending[kBagEquip] = true;
    }
    // The writer is static and shared by all requests: reset first, then the fields, then the
    // sending.
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(items::kFieldPackType, bag);
    HttpUrl::getInstance()->sendMesg(items::kCmdBagList, kWaitSeconds);
}

void BackpackMager::sendBagSize() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(items::kCmdBagSize, kWaitSeconds);
}

// Stores the capacity and reports whether the bag is full. 40 items of 40 are full, 39 are not.
// The signal is sent even when nothing changed, and it does not say which bag is meant.
void BackpackMager::setBagSize(bagType bag, int count, int capacity) {
    if (!isItemBag(bag)) return;
    bagCapacity[bag] = capacity;
    news.bagFullChanged.emit(count >= capacity);
}

// The bag list's item record: its own field order, and the slot and career from the catalogue.
void BackpackMager::readEquipList(int count, std::vector<equipData>& out) {
    CNetReader* reply = CNetReader::getInstance();
    items::forEachRecord(*reply, count, [&] {
        equipData record;
        // The reads below follow the order of the fields in the reply. Moving, adding or leaving
        // out one shifts every field after it, in this record and the next ones.
        comBuildInfo& info = record.info;
        info.UserItemID = reply->getString();
        info.itemTypeId = reply->getInt();
        info.strengthenLevel = reply->getSHORT();
        info.quality = reply->getInt();
        info.count = reply->getInt();
        for (int& stat : info.extraStats) stat = reply->getInt();
        record.holes = reply->getInt();
        for (unsigned& gem : record.gems) gem = static_cast<unsigned>(reply->getInt());
        // Any value other than 1 leaves the item unlocked.
        info.locked = reply->getInt() == 1;
        record.artifactCount = reply->getListCount();
        items::forEachRecord(*reply, record.artifactCount, [&] {
            ArtifactInfo entry;
            entry.kind = reply->getInt();
            entry.exp = reply->getInt();
            entry.level = reply->getInt();
            record.artifacts.push_back(entry);
        });
        info.appraisalLevel = reply->getInt();
        // For a type that the catalogue does not know this is a default row, and the record is
        // kept all the same.
        const itemTypeData row = getItemTypeDate(static_cast<unsigned>(info.itemTypeId));
        info.position = row.position;
        record.pro = row.pro;
        out.push_back(std::move(record));
    });
}

int BackpackMager::onPackEquip(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    // Copied before the flag is lowered, since this reply still has to know whether new pieces are
    // to be announced.
    const bool tips = showTips;
    // Whatever the reply, the pending flags end with it; the tips end with the equipment list, or with a reply
    // that cannot tell which list it is.
    packPending = {false, false};
    if (!reply->pushNetStreamEx(stream)) {
        showTips = false;
        return 0;
    }
    if (reply->getResult() != 0) {
        showTips = false;
        toast(reply->getErrMsg());
        return 0;
    }
    const int packType = reply->getInt();
    if (packType != kBagArticle) showTips = false;
    if (packType != kBagEquip && packType != kBagArticle) {
        // A damaged reply: the server's data cannot be trusted to name a bag.
        engine::log::warn("a bag list for bag {}, which does not exist, was dropped", packType);
        return 0;
    }
    const int capacity = reply->getInt();
    // All records are read before the bag is touched, so the old bag is still there for the
    // comparison below.
    std::vector<equipData> records;
    readEquipList(reply->getListCount(), records);

    if (packType == kBagEquip) {
        bagCapacity[kBagEquip] = capacity;
        std::vector<std::string> newIds;
        // New means that the id was not in the old bag, so this must happen before the bag is
        // cleared. An old bag of a and b and a list of a, b and c give c alone. If the old bag was
        // empty, every piece counts as new.
        if (tips) {
            for (const equipData& record : records)
                if (!getItem(kBagEquip, record.info.UserItemID)) newIds.push_back(record.info.UserItemID);
        }
        // Cleared before the bag, so that the view does not keep pointers to destroyed pieces.
        sortedEquips.clear();
        bags[kBagEquip].clear();
        for (const equipData& record : records) {
            auto piece = std::make_unique<equipItem>();
            piece->setdata(record);
            piece->setbagPosType(kPosBag);
            bags[kBagEquip].push_back(std::move(piece));
        }
        // The sorted view is rebuilt before the first signal, so that listeners can already use
        // the filters.
        bagSequence();
        news.equipBagChanged.emit();
        setBagSize(kBagEquip, static_cast<int>(records.size()), bagCapacity[kBagEquip]);
        // Sent after the bag has been filled, so that the ids can be looked up in it, as showTiShi
        // does. It is also sent when the list is empty.
        if (tips) news.tipsDue.emit(newIds);
        news.equipListRead.emit();
    } else if (packType == kBagArticle) {
        // Articles have no sorted view, no tips and no signal for a full bag, so replacing them is
        // enough.
        bagCapacity[kBagArticle] = capacity;
        bags[kBagArticle].clear();
        for (const equipData& record : records) {
            auto article = std::make_unique<ArticleItem>();
            article->setdata(record);
            bags[kBagArticle].push_back(std::move(article));
        }
        news.articleBagChanged.emit();
    }
    return 0;
}

int BackpackMager::onBagSize(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    if (!reply->pushNetStreamEx(stream) || reply->getResult() != 0) return 0;
    // This reply carries no counts, only a 1 for a full bag, so the stored capacity stays as it
    // is.
    news.bagFullChanged.emit(reply->getInt() == 1);
    return 0;
}

// Reads the new capacity and the new diamond balance, reports the purchase and tells the
// listeners. The amount spent is not in the reply: it is the balance in the role record minus the
// new one, so the report has to be made before the record is overwritten. With 500 before and 450
// after, 50 is reported.
int BackpackMager::onExpanBag(CMemoryStream* stream) {
    CNetReader* reply = ui::acceptReplyQuietly(stream);
    if (!reply) return 0;
    bagCapacity[kBagEquip] = reply->getInt();
    news.equipBagChanged.emit();
    GoldNum = reply->getInt();
    roleMger* role = roleMger::getInstance();
    clientUpdata::getInstance()->setPurchase(
        __getPuJosnStr(kPurchaseType, kCodeBagEnlargement, 1, role->getAtrr(kAttrDiamonds) - GoldNum));
    // The role record holds the balance that the status bar, the cost check and the next report read.
    role->setAtrr(kAttrDiamonds, GoldNum);
    news.diamondsChanged.emit();
    // Sent without counting: an enlarged bag is taken to have room.
    news.bagFullChanged.emit(false);
    return 0;
}

// ---- the hero's equipment reminders ----

s_item* BackpackMager::getPosEquipKing(int position, int career) {
    // Collects the bag's pieces for the position, and compares the career only where the position
    // is bound to one. Worn pieces do not take part. The result is null when the bag has nothing
    // suitable.
    std::vector<s_item*> candidates;
    for (const auto& item : bags[kBagEquip]) {
        auto* piece = dynamic_cast<equipItem*>(item.get());
        if (!piece || piece->data.info.position != position) continue;
        if (isCareerBound(position) && piece->data.pro != career) continue;
        candidates.push_back(piece);
    }
    if (candidates.empty()) return nullptr;
    // Ascending, so the best piece is at the back. Among equal scores the sort does not fix which
    // one ends up there.
    std::sort(candidates.begin(), candidates.end(), sortEquipFraction);
    return candidates.back();
}

// Picks the best of the new pieces for each position and holds it against what the hero and the
// mercenaries wear. This method only switches reminders on; HideTiShi takes them back once they no
// longer hold. The recommended ids are kept between calls and go to the smelting screen as a list
// at the end.
void BackpackMager::showTiShi(const std::vector<std::string>& newIds) {
    roleMger* role = roleMger::getInstance();
    const int career = role->getAtrr(kAttrProfession);
    const int level = role->getAtrr(kAttrLevel);
    // The best new piece of each slot, the first among equals. A piece without a slot reminds of nothing.
    std::map<int, equipItem*> best;
    for (const std::string& id : newIds) {
        auto* piece = dynamic_cast<equipItem*>(getItem(kBagEquip, id));
        if (!piece) continue;
        const int position = piece->data.info.position;
        // Also keeps the index into recommendIds below within the positions.
        if (!isEquipPosition(position)) continue;
        if (isCareerBound(position) && piece->data.pro != career) continue;
        // emplace leaves a position that is already taken alone, and the strict comparison then
        // replaces its piece only by a better one. Scores of 80, 95 and 95 leave the second piece.
        auto [at, added] = best.emplace(position, piece);
        if (!added && getEquipScore(piece->data.info) > getEquipScore(at->second->data.info)) at->second = piece;
    }
    for (const auto& [position, piece] : best) {
        const itemTypeData row = getItemTypeDate(static_cast<unsigned>(piece->data.info.itemTypeId));
        // A hero of level 20 is reminded of pieces up to level 30.
        const bool reachable = row.level <= level + kReminderLevelReach;
        const bool forHero = !isCareerBound(row.position) || row.pro == career;
        // Null means an empty position or that nothing was asked, so the condition below has to
        // repeat both tests.
        equipItem* worn = reachable && forHero ? role->getLPPosEq(row.position) : nullptr;
        if (reachable && forHero && (!worn || getEquipScore(piece->data.info) > getEquipScore(worn->data.info))) {
            roleUi::showEquipReminder(kHeroReminderSlot, true);
            if (RoleEquipUi* page = RoleEquipUi::facade()) page->showEquipReminder(row.position, true);
            // Replaces what was recommended for this position before. The id is stored instead of
            // a pointer, because a later bag list destroys the piece.
            recommendIds[static_cast<std::size_t>(position)] = piece->UserItemID;
        }
        // Each mercenary is tried on its own, whatever the outcome for the hero. The first one has
        // badge 2, the next one 3 and so on.
        for (int m = 0; m < items::kMercenaryCount; ++m)
            showMerEquipRemider(piece, static_cast<unsigned>(items::kMercenaryFirst + m), kHeroReminderSlot + 1 + m);
        RoleEquipUi::setGHBtnVisible(isShowHzBtn());
    }
    // The smelting screen proposes the recommended pieces one after the other.
    std::vector<std::string> recommended;
    // Goes over all positions, not only those of the new pieces, so recommendations from earlier
    // calls that still stand are passed on too.
    for (std::size_t position = kPositionFirst; position <= kPositionLast; ++position)
        if (!recommendIds[position].empty()) recommended.push_back(recommendIds[position]);
    MeltingUi::setEqupOp(recommended);
}

// Goes through the positions and withdraws the hero's reminder wherever the bag has nothing better
// than the worn piece. It does not light a position. The hub's badge is then set from the marks
// still lit on the equipment page, so without a page it goes out. The mercenaries follow in the
// same way.
void BackpackMager::HideTiShi() {
    roleMger* role = roleMger::getInstance();
    const int career = role->getAtrr(kAttrProfession);
    RoleEquipUi* page = RoleEquipUi::facade();
    bool anySlot = false;
    for (int position = kPositionFirst; position <= kPositionLast; ++position) {
        s_item* king = getPosEquipKing(position, career);
        equipItem* worn = role->getLPPosEq(position);
        // Nothing in the bag fits this position any more, so there is nothing left to recommend.
        if (!king) {
            if (page) page->showEquipReminder(position, false);
            recommendIds[static_cast<std::size_t>(position)].clear();
        } else if (worn && getEquipScore(worn->data.info) >= getEquipScore(static_cast<equipItem*>(king)->data.info)) {
            // Equal scores favour the worn piece, which matches the strict comparison in
            // showTiShi: 95 worn against 95 in the bag needs no reminder.
            if (page) page->showEquipReminder(position, false);
            // A worn piece without a slot of its own has no recommendation to clear, but still lowers the mark.
            if (isEquipPosition(worn->data.info.position))
                recommendIds[static_cast<std::size_t>(worn->data.info.position)].clear();
        }
        anySlot = anySlot || (page && page->isEquipReminder(position));
    }
    roleUi::showEquipReminder(kHeroReminderSlot, anySlot);
    RoleEquipUi::setGHBtnVisible(isShowHzBtn());
    for (int m = 0; m < items::kMercenaryCount; ++m)
        hideMerEquipRemider(static_cast<unsigned>(items::kMercenaryFirst + m), kHeroReminderSlot + 1 + m);
}

// ---- the mercenaries' reminders ----

namespace {

// Fills `mercenary` on the way, so the callers may use its attributes only after a true result.
// When the isDeployed callback is set, its answer takes the place of the attribute.
bool mercenaryFights(const BackpackMager& bag, unsigned mercId, roleData& mercenary) {
    if (!roleMger::getInstance()->getMercenaryAtrr(mercId, mercenary)) return false;
    return bag.isDeployed ? bag.isDeployed(mercId) : mercenary.attr[kAttrDeployed] != 0;
}

}  // namespace

// Makes the hero's tests for one mercenary and one piece: level, position, career and a strictly
// better score. The first test that fails leaves everything as it was. Reminders are only switched
// on here.
void BackpackMager::showMerEquipRemider(equipItem* piece, unsigned mercId, int slot) {
    roleData mercenary;
    if (!piece || !mercenaryFights(*this, mercId, mercenary)) return;
    const itemTypeData row = getItemTypeDate(static_cast<unsigned>(piece->data.info.itemTypeId));
    if (row.level > mercenary.attr[kAttrLevel] + kReminderLevelReach) return;
    if (row.position < kPositionFirst || row.position > kMercenarySlots) return;
    if (isCareerBound(row.position) && row.pro != mercenary.attr[kAttrProfession]) return;
    equipItem* worn = roleMger::getInstance()->getMercenaryEquipItem(mercId, row.position);
    if (worn && getEquipScore(piece->data.info) <= getEquipScore(worn->data.info)) return;
    roleUi::showEquipReminder(slot, true);
    showMerReminder(mercId, row.position, true);
}

// The counterpart of showMerEquipRemider: marks are withdrawn where the bag has nothing better,
// and the badge is then worked out afresh from the marks that remain.
void BackpackMager::hideMerEquipRemider(unsigned mercId, int slot) {
    roleData mercenary;
    if (!mercenaryFights(*this, mercId, mercenary)) return;
    const int career = mercenary.attr[kAttrProfession];
    // Covers every position, although showMerReminder ignores those that mercenaries do not wear.
    for (int position = kPositionFirst; position <= kPositionLast; ++position) {
        s_item* king = getPosEquipKing(position, career);
        equipItem* worn = roleMger::getInstance()->getMercenaryEquipItem(mercId, position);
        if (!king ||
            (worn && getEquipScore(worn->data.info) >= getEquipScore(static_cast<equipItem*>(king)->data.info)))
            showMerReminder(mercId, position, false);
    }
    bool any = false;
    for (int position = kPositionFirst; position <= kMercenarySlots; ++position)
        any = any || isMerReminder(mercId, position);
    roleUi::showEquipReminder(slot, any);
}

void BackpackMager::showMerReminder(unsigned mercId, int position, bool on) {
    if (position < kPositionFirst || position > kMercenarySlots) return;
    // Makes an entry for a mercenary that has none yet. isMerReminder has to use find instead,
    // because it is const.
    bool& flag = merReminders[mercId][static_cast<std::size_t>(position)];
    // The signal reports changes only, so repeated calls with the same value stay silent.
    if (flag == on) return;
    flag = on;
    news.merReminderChanged.emit(mercId, position, on);
}

bool BackpackMager::isMerReminder(unsigned mercId, int position) const {
    if (position < kPositionFirst || position > kMercenarySlots) return false;
    const auto found = merReminders.find(mercId);
    return found != merReminders.end() && found->second[static_cast<std::size_t>(position)];
}

// Starts at entry 1, since positions begin there and entry 0 belongs to none.
bool BackpackMager::isShowHzBtn() const {
    return std::any_of(recommendIds.begin() + 1, recommendIds.end(), [](const std::string& id) { return !id.empty(); });
}

// ---- using articles ----

void BackpackMager::sendUseItem(const std::string& UserItemID, int opt) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(items::kFieldUserItemId, UserItemID.c_str());
    CNetWriter::writeInt32(items::kFieldOpt, opt);
    HttpUrl::getInstance()->sendMesg(items::kCmdUseItem, kWaitSeconds);
}

// Works in a fixed order: read and check the whole fixed part of the reply, announce what was
// received, update the role, react to the kind of article used, and ask for the article list
// again. Nothing is changed until the length checks have passed.
int BackpackMager::onUseItem(CMemoryStream* stream) {
    CNetReader* reply = ui::acceptReplyQuietly(stream);
    if (!reply) return 0;
    // A reply too short for its fields would write zeros over the role's currencies: it changes nothing.
    constexpr int kInt = 4;
    // 12 bytes for the type used, the luck and the length of the id.
    if (reply->bytesLeft() < 3 * kInt) return damagedUseReply();
    const int used = reply->getInt();
    const int luck = reply->getInt();
    const int idLength = reply->getInt();
    // A negative length is refused before it enters the sum. The four further ints are coins,
    // experience, diamonds and the count of the list, so an id of 8 bytes needs 24 bytes here.
    if (idLength < 0 || reply->bytesLeft() < idLength + 4 * kInt) return damagedUseReply();
    const std::string usedId = reply->get_String(idLength);  // the gem upgrade screen takes it for the next level
    const int coins = reply->getInt();
    const int experience = reply->getInt();
    const int diamonds = reply->getInt();
    struct Gain {
        unsigned itemTypeId;
        int count;
    };
    std::vector<Gain> gains;
    items::forEachRecord(*reply, reply->getListCount(), [&] {
        const auto itemTypeId = static_cast<unsigned>(reply->getInt());
        gains.push_back({itemTypeId, reply->getInt()});
    });

    // The catalogue's names are the game's own texts.
    for (const Gain& gain : gains) {
        tip(UiTools::getHLStr(text(kTextReceived), kTipSize, kWhite) +
            UiTools::getHLStr(FormatStr("%s*%d", getItemTypeDate(gain.itemTypeId).name, gain.count), kTipSize, kGreen));
    }

    roleMger* role = roleMger::getInstance();
    // The old values are needed for the gains announced below, so they are read before the new
    // ones overwrite them.
    const int oldCoins = role->getAtrr(kAttrCoins);
    const int oldExperience = role->getAtrr(kAttrExp);
    role->setAtrr(kAttrCoins, coins);
    role->setAtrr(kAttrGemLuck, luck);
    role->setAtrr(kAttrExp, experience);
    role->setAtrr(kAttrDiamonds, diamonds);
    GameCoin = coins;
    GoldNum = diamonds;
    int gained = experience - oldExperience;
    // Experience starts again with each level, so the difference can be negative. From 900 to 50
    // with 1000 needed for the level, it is -850 + 1000 = 150.
    if (gained < 0) gained += role->getAtrr(kAttrExpNext);  // a level was crossed
    news.roleChanged.emit();

    if (items::isElixir(used)) {
        tip(UiTools::getHLStr(FormatStr("%s%d", text(kTextExperience), gained), kTipSize, kGreen));
    } else if (used == items::kArticlePurse) {
        tip(UiTools::getHLStr(FormatStr("%s%d", text(kTextCoinsGained), coins - oldCoins), kTipSize, kGreen));
    } else if (used == items::kArticleChest) {
        // Asks the server whether the bag is full now; onBagSize passes the answer on.
        sendBagSize();
    } else if (used == items::kArticleCharter) {
        tip(UiTools::getHLStr(text(kTextCrownFavour), kTipSize, kGreen));
        CNetWriter::resetDataNoRefCount();
        HttpUrl::getInstance()->sendMesg(items::kCmdRoleSummary, kWaitSeconds);
    } else if (isGem(used)) {
        // With a luck of 0 the signal names the type after the one used, otherwise 0. The used
        // item's id goes along in both cases.
        news.gemUpgraded.emit(luck == 0 ? static_cast<unsigned>(used + 1) : 0u, usedId);
    } else if (used == items::kArticleBossScroll) {
        // The signal is sent once for each pending ticket. The flag is lowered first, so that a
        // listener may raise it again.
        if (bossTicketPending) {
            bossTicketPending = false;
            news.bossTicketUsed.emit();
        }
        CountMgr::getInstance()->sendCountRequest();
    }
    // Fetches the articles as they are after the use. The second argument has no effect for this
    // bag.
    sendPackEquip(kBagArticle, true);
    return 0;
}

// ---- upgrades ----

void BackpackMager::sendStren(const std::string& UserItemID) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(items::kFieldUserItemId, UserItemID.c_str());
    HttpUrl::getInstance()->sendMesg(items::kCmdStrengthen, kWaitSeconds);
}

void BackpackMager::sendSuccinct(const std::string& UserItemID, int opt) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(items::kFieldUserItemId, UserItemID.c_str());
    CNetWriter::writeInt32(items::kFieldOpt, opt);
    HttpUrl::getInstance()->sendMesg(items::kCmdRefine, kWaitSeconds);
}

// The reply gives the new coins and the new level but not the piece, so both bags and the hero's
// data are fetched again. The signals go out before those lists have arrived, and listeners still
// see the old piece in the bag.
int BackpackMager::onStren(CMemoryStream* stream) {
    CNetReader* reply = ui::acceptReplyQuietly(stream);
    if (!reply) return 0;
    roleMger* role = roleMger::getInstance();
    role->setAtrr(kAttrCoins, reply->getInt());
    GameCoin = role->getAtrr(kAttrCoins);
    const int level = reply->getSHORT();
    news.strengthened.emit(level);
    news.roleChanged.emit();
    sendPackEquip(kBagEquip, true);
    sendPackEquip(kBagArticle, true);
    role->sendRoleData(role->getAtrr(kAttrGeneralId), "");
    return 0;
}

// Unlike onStren this changes the piece in place, from the four values in the reply, and asks for
// no bag list. The hero's data is still fetched again.
int BackpackMager::onSuccinct(CMemoryStream* stream) {
    CNetReader* reply = ui::acceptReplyQuietly(stream);
    if (!reply) return 0;
    roleMger* role = roleMger::getInstance();
    role->setAtrr(kAttrCoins, reply->getInt());
    GameCoin = role->getAtrr(kAttrCoins);
    const int diamonds = reply->getInt();
    // Has to be worked out before the next line overwrites the old balance.
    const int spent = role->getAtrr(kAttrDiamonds) - diamonds;
    role->setAtrr(kAttrDiamonds, diamonds);
    GoldNum = diamonds;
    clientUpdata::getInstance()->setPurchase(__getPuJosnStr(kPurchaseType, kCodeRefine, 1, spent));
    const std::string id = reply->getString();
    std::array<int, 4> stats{};
    for (int& stat : stats) stat = reply->getInt();
    // The piece may also be worn by the hero or a mercenary, hence the wide search. An unknown id
    // changes no piece, but the signals are sent all the same.
    if (auto* piece = dynamic_cast<equipItem*>(getItem(id, true))) piece->data.info.extraStats = stats;
    role->sendRoleData(role->getAtrr(kAttrGeneralId), "");
    news.refined.emit(id);
    news.roleChanged.emit();
    return 0;
}

// ---- the sorted view and the filters ----

void BackpackMager::bagSequence() {
    // Rebuilds the view in three levels: first by group, which is quality 1 to 5 and then the
    // artifacts, within a group by position, and within a position by rising score. A piece whose
    // position lies outside the known range enters no slot and is missing from the view, and so
    // from the filters and counts that use it.
    std::vector<s_item*> bag0;
    getBag(kBagEquip, bag0);
    sortedEquips.clear();
    constexpr int kGroups[] = {11, 12, 13, 14, kFilterQuality5, kFilterArtifacts};
    for (int group : kGroups) {
        std::vector<s_item*> members;
        getEuiItemList(bag0, static_cast<equipFilterType>(group), members, true);
        for (int position = kPositionFirst; position <= kPositionLast; ++position) {
            std::vector<s_item*> slot;
            // Artifacts must be let through here as well, or the last group would come out empty.
            getEuiItemList(members, static_cast<equipFilterType>(position), slot, true);
            std::sort(slot.begin(), slot.end(), sortEquipFraction);
            // The cast holds because itemMatches lets only equipItem objects through.
            for (s_item* item : slot) sortedEquips.push_back(static_cast<equipItem*>(item));
        }
    }
}

// One number serves for several kinds of filter. The special values and the qualities are tested
// first, and whatever remains is taken as a position. Quality is shifted by 10, so quality 3
// passes filter 13. Artifacts do not pass a quality filter, even when withArtifacts is set.
bool BackpackMager::itemMatches(const s_item* item, int filter, bool withArtifacts) {
    const auto* piece = dynamic_cast<const equipItem*>(item);
    if (!piece) return false;
    if (filter == kFilterAll) return !piece->isArtifact();  // with artifacts the caller copies everything
    if (filter == kFilterArtifacts) return piece->isArtifact();
    if (filter >= kFilterQuality1 && filter <= kFilterQuality5)
        return piece->data.info.quality + 10 == filter && !piece->isArtifact();
    if (getItemTypeDate(static_cast<unsigned>(piece->itemTypeId)).position != filter) return false;
    return withArtifacts || !piece->isArtifact();
}

void getEuiItemList(const std::vector<s_item*>& src, equipFilterType filter, std::vector<s_item*>& out,
                    bool withArtifacts) {
    // This case replaces the contents of `out` and copies every item, null ones included. All
    // other filters append to what `out` already holds, so callers start with an empty list.
    if (filter == kFilterAll && withArtifacts) {
        out = src;
        return;
    }
    BackpackMager* bag = BackpackMager::getInstance();
    for (s_item* item : src)
        if (item && bag->itemMatches(item, filter, withArtifacts)) out.push_back(item);
}

// A strict "less than", as std::sort requires. An item that is no equipment scores 0 and so sorts
// before pieces with a positive score.
bool sortEquipFraction(s_item* a, s_item* b) {
    BackpackMager* bag = BackpackMager::getInstance();
    const auto score = [bag](s_item* item) {
        const auto* piece = dynamic_cast<equipItem*>(item);
        return piece ? bag->getEquipScore(piece->data.info) : 0;
    };
    return score(a) < score(b);
}

// The copy only changes the pointer type for getEuiItemList. The result keeps the order of the
// sorted view.
void BackpackMager::getFilterEquip(equipFilterType filter, std::vector<s_item*>& out, bool withArtifacts) {
    const std::vector<s_item*> view(sortedEquips.begin(), sortedEquips.end());
    getEuiItemList(view, filter, out, withArtifacts);
}

// For kFilterAll the artifacts are counted too, whereas itemMatches would leave them out, hence
// the separate case.
int BackpackMager::getFilterNumer(equipFilterType filter) {
    if (filter == kFilterAll) return static_cast<int>(sortedEquips.size());
    return static_cast<int>(std::count_if(sortedEquips.begin(), sortedEquips.end(),
                                          [&](const equipItem* piece) { return itemMatches(piece, filter, true); }));
}

// The same count without the appraised pieces, again with artifacts included for kFilterAll.
int BackpackMager::getFilterNumer2(equipFilterType filter) {
    return static_cast<int>(std::count_if(sortedEquips.begin(), sortedEquips.end(), [&](const equipItem* piece) {
        if (isAppraised(*piece)) return false;
        return filter == kFilterAll || itemMatches(piece, filter, true);
    }));
}

// Fills the list up to six ids and keeps those already in it, so 4 ids gain at most 2. The view
// starts with the lowest quality and score, and those pieces are proposed first. Artifacts, locked
// and appraised pieces and pieces with gems are passed over.
void BackpackMager::getAutoFilterEquip(std::vector<std::string>& ids) {
    for (const equipItem* piece : sortedEquips) {
        if (ids.size() >= kSmeltingCandidates) return;
        if (piece->isArtifact() || piece->isLock() || piece->gemNum() > 0 || isAppraised(*piece)) continue;
        if (std::find(ids.begin(), ids.end(), piece->UserItemID) == ids.end()) ids.push_back(piece->UserItemID);
    }
}

// ---- lookups ----

namespace {

// The first item of a bag, or of the hero's worn pieces, that passes the test.
template <class Test>
s_item* findIn(const std::vector<std::unique_ptr<s_item>>* bag, bagType kind, Test test) {
    // For worn pieces `bag` is not used; the hero's positions are asked one by one, and empty ones
    // are skipped.
    if (kind == kBagWorn) {
        for (int position = kPositionFirst; position <= kPositionLast; ++position) {
            equipItem* worn = roleMger::getInstance()->getLPPosEq(position);
            if (worn && test(*worn)) return worn;
        }
        return nullptr;
    }
    if (!bag) return nullptr;
    for (const auto& item : *bag)
        if (test(*item)) return item.get();
    return nullptr;
}

}  // namespace

s_item* BackpackMager::getItem(bagType bag, const std::string& UserItemID) {
    // A bag outside the two stored ones gives a null pointer instead of an index, and findIn then
    // answers null unless worn pieces are meant.
    return findIn(isItemBag(bag) ? &bags[bag] : nullptr, bag,
                  [&](const s_item& item) { return item.UserItemID == UserItemID; });
}

// Searches the equipment, then the articles, and with includeWorn also what the hero and the
// mercenaries wear. The first hit ends the search.
s_item* BackpackMager::getItem(const std::string& UserItemID, bool includeWorn) {
    if (UserItemID.empty()) return nullptr;
    if (s_item* item = getItem(kBagEquip, UserItemID)) return item;
    if (s_item* item = getItem(kBagArticle, UserItemID)) return item;
    if (!includeWorn) return nullptr;
    if (s_item* item = getItem(kBagWorn, UserItemID)) return item;
    for (int mercenary = items::kMercenaryFirst; mercenary <= items::kMercenaryLast; ++mercenary)
        if (equipItem* piece = roleMger::getInstance()->getMercenaryEquipItem(mercenary, UserItemID)) return piece;
    return nullptr;
}

// Gives the first item of the type only. Where several stacks may exist, getItemNum has the total.
s_item* BackpackMager::getItem(unsigned itemTypeId, bagType bag) {
    const int type = static_cast<int>(itemTypeId);
    return findIn(isItemBag(bag) ? &bags[bag] : nullptr, bag,
                  [&](const s_item& item) { return item.itemTypeId == type; });
}

// Adds up the stacks: 20 and 5 of one type give 25. Worn pieces and unknown bags count as 0.
int BackpackMager::getItemNum(bagType bag, unsigned itemTypeId) const {
    if (!isItemBag(bag)) return 0;
    int n = 0;
    for (const auto& item : bags[bag])
        if (item->itemTypeId == static_cast<int>(itemTypeId)) n += item->getNum();
    return n;
}

// Replaces the contents of `out`, but leaves it untouched for an unknown bag. The bag still owns
// the items, so the pointers hold only until it drops them.
void BackpackMager::getBag(bagType bag, std::vector<s_item*>& out) const {
    if (bag < kBagEquip || bag > kBagWorn) return;
    out.clear();
    for (const auto& item : bags[bag]) out.push_back(item.get());
}

// Appends without clearing `out`, and reads the position from the catalogue, not from the item.
void BackpackMager::getPosDataList(int position, std::vector<s_item*>& out) {
    for (const auto& item : bags[kBagEquip])
        if (getItemTypeDate(static_cast<unsigned>(item->itemTypeId)).position == position) out.push_back(item.get());
}

// Takes over the item; a null one or an unsuitable bag is ignored. The sorted view does not show a
// new piece until bagSequence runs again.
void BackpackMager::addItem(bagType bag, std::unique_ptr<s_item> item) {
    if (!item || !isItemBag(bag)) return;
    bags[bag].push_back(std::move(item));
}

void BackpackMager::removeItem(bagType bag, s_item* item) {
    if (!isItemBag(bag)) return;
    auto& list = bags[bag];
    // Only the addresses are compared, so a pointer that is not in this bag is ignored without
    // being read.
    const auto found =
        std::find_if(list.begin(), list.end(), [item](const auto& owned) { return owned.get() == item; });
    if (found == list.end()) return;
    // Has to come before the erase below, which destroys the piece and leaves `item` dangling.
    if (bag == kBagEquip) std::erase(sortedEquips, static_cast<equipItem*>(item));
    list.erase(found);
}

// ---- the catalogue ----

itemTypeData BackpackMager::getItemTypeDate(unsigned itemTypeId) {
    // Handed out as a copy, so that clearing the cache in close cannot pull the row away from a
    // caller.
    if (const auto cached = itemTypeCache.find(itemTypeId); cached != itemTypeCache.end()) return cached->second;

    itemTypeData row;
    bool found = false;
    c_db_manager& db = c_db_manager::getSingleton();
    c_sql_command* command = db.begin_operation("SELECT * FROM iteminfo WHERE itemid = ?1");
    command->set_integer32(1, static_cast<int>(itemTypeId));
    c_sql_table* rows = db.create_table();
    while (rows->retrieve_row()) {
        row.itemid = rows->get_integer32(rows->get_index("itemid"));
        row.name = rows->get_text(rows->get_index("name"));
        row.icon = rows->get_text(rows->get_index("icon"));
        row.level = rows->get_integer32(rows->get_index("level"));
        row.type = rows->get_integer32(rows->get_index("type"));
        row.pro = rows->get_integer32(rows->get_index("pro"));
        row.position = rows->get_integer32(rows->get_index("position"));
        row.attr = rows->get_text(rows->get_index("attr"));
        row.desc1 = rows->get_text(rows->get_index("desc1"));
        row.desc2 = rows->get_text(rows->get_index("desc2"));
        itemTypeCache[static_cast<unsigned>(row.itemid)] = row;
        found = true;
    }
    db.destroy_table(rows);
    db.end_operation(command);
    // An unknown type gives a default row that is not cached, so each further call for it queries
    // the database again.
    return found ? row : itemTypeData{};
}

// Combines the piece's own extra stats with the base value of its type, taken from desc1 and the
// position. Strengthening and gems do not enter, so they affect neither the sorting nor the
// reminders.
int BackpackMager::getEquipScore(const comBuildInfo& piece) {
    const itemTypeData row = getItemTypeDate(static_cast<unsigned>(piece.itemTypeId));
    return items::equipScore(piece.extraStats, items::itemScore(row.desc1, row.position));
}

// ---- the cost check ----

bool BackpackMager::isRequire(bagType bag, unsigned type, int n) {
    // Checks whether `n` of something can be paid, and shows a toast itself when it cannot; it
    // takes nothing away. Types 1 to 5 are currencies from the role record, for which `bag` does
    // not matter. With 80 coins and a cost of 100, the player sees the shortfall text and the
    // result is false.
    const roleMger* role = roleMger::getInstance();
    const auto enough = [&](roleArrT attribute, int shortfallText) {
        if (role->getAtrr(attribute) >= n) return true;
        toast(text(shortfallText));
        return false;
    };
    switch (type) {
        case kCostCoins:
            return enough(kAttrCoins, kTextNoCoins);
        case kCostDiamonds:
            return enough(kAttrDiamonds, kTextNoDiamonds);
        case kCostBuildValue:
            return enough(kAttrBuildValue, kTextNoBuildValue);
        case kCostHonour:
            return enough(kAttrHonour, kTextNoHonour);
        case kCostPrestige:
            return enough(kAttrPrestige, kTextNoPrestige);
        default:
            break;
    }
    // All stacks of the type in the given bag count together.
    if (getItemNum(bag, type) >= n) return true;
    toast(getItemTypeDate(type).name + text(kTextNotEnoughItem));
    return false;
}

// Asks the server for fresh data about the place a piece belongs to: the bag list, the hero's data
// or one mercenary's. Other positions are ignored.
void SendBagPosType(BagPosType position) {
    roleMger* role = roleMger::getInstance();
    switch (position) {
        case kPosBag:
            BackpackMager::getInstance()->sendPackEquip(kBagEquip, true);
            break;
        case kPosHero:
            role->sendRoleData(role->getAtrr(kAttrGeneralId), "");
            break;
        case kPosMercenary1:
        case kPosMercenary2:
        case kPosMercenary3:
        case kPosMercenary4:
            // Relies on the four positions being consecutive: kPosMercenary3 lies 2 after the
            // first and asks for the mercenary kMercenaryFirst + 2.
            role->sendRoleData(items::kMercenaryFirst + (position - kPosMercenary1), "");
            break;
        default:
            break;
    }
}
