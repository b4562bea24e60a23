// The forging and mall commands of the bag manager: the common build's offer, its refresh and the build itself,
// the special build, and the mall's offers, purchases and paid refresh.
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/EquipText.h"
#include "items/ItemWire.h"
#include "items/ReplyLists.h"
#include "items/RoleMger.h"
#include "items/build/BuildRules.h"
#include "items/build/CommonBuildUi.h"
#include "items/build/SpecialBuildUi.h"
#include "net/HttpUrl.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shop/mall/MallUi.h"
#include "ui/Replies.h"
#include "ui/TipUi.h"
#include "ui/UiTools.h"

namespace {

constexpr float kWaitSeconds = 15;
constexpr int kTipSize = 16;
constexpr int kNameSize = 14;
constexpr int kTextBuilt = 100003;  // before the built piece's name
constexpr int kTextForged = 60011;  // before the forged artifact's name
constexpr const char* kCodeBuildRefresh = "2";
constexpr const char* kCodeMallRefresh = "12";
constexpr int kPurchaseType = 1;
constexpr int kBuildRefreshReported = items::kBuildRefreshDiamonds;  // reported whatever the reply says
constexpr int kArtifactKindOne = 2, kArtifactKindMany = 3;
constexpr int kPercent = 100;

std::string text(int id) { return StringMgr::getInstance().getString(id); }

void send(int command) { HttpUrl::getInstance()->sendMesg(command, kWaitSeconds); }

void reportPurchase(const std::string& item, int count, int spent) {
    clientUpdata::getInstance()->setPurchase(__getPuJosnStr(kPurchaseType, item, count, spent));
}

// The offer of 1210 and 1211; 1211 carries the diamonds before the special flag.
comBuildInfo readOffer(CNetReader& reply, int* diamonds) {
    comBuildInfo offer;
    offer.UserItemID = reply.getString();
    offer.itemTypeId = reply.getInt();
    offer.quality = reply.getInt();
    for (int& stat : offer.extraStats) stat = reply.getInt();
    if (diamonds) *diamonds = reply.getInt();
    offer.specialFlag = reply.getInt() != 0 ? 1 : 0;
    offer.count = 1;
    offer.wantValue = items::commonBuildWant(offer.itemTypeId, offer.quality, offer.specialFlag != 0);
    return offer;
}

void showOffer(const comBuildInfo& offer) {
    CommonBuildUi::setData(offer);
    CommonBuildUi::setNowAndWantValue(offer.wantValue, roleMger::getInstance()->getAtrr(kAttrBuildValue));
}

}  // namespace

// ---- the common build

void BackpackMager::sendGetCommonBuild(int refresh) {
    if (refresh != 0 && refresh != 1) return;
    CNetWriter::resetDataNoRefCount();
    send(refresh == 0 ? items::kCmdBuildOffer : items::kCmdBuildRefresh);
}

void BackpackMager::sendCommonBuild() {
    CNetWriter::resetDataNoRefCount();
    send(items::kCmdCommonBuild);
}

int BackpackMager::onGetCommonBuild(CMemoryStream* stream) {
    CNetReader* reply = ui::acceptReplyQuietly(stream);
    if (!reply) return 0;
    showOffer(readOffer(*reply, nullptr));
    return 0;
}

int BackpackMager::onRefreshBuild(CMemoryStream* stream) {
    if (CNetReader* reply = ui::acceptReplyQuietly(stream)) {
        int diamonds = 0;
        const comBuildInfo offer = readOffer(*reply, &diamonds);
        roleMger::getInstance()->setAtrr(kAttrDiamonds, diamonds);
        GoldNum = diamonds;
        news.roleChanged.emit();
        showOffer(offer);
        reportPurchase(kCodeBuildRefresh, 1, kBuildRefreshReported);
    }
    // The refreshes are counted by the server: the day's counters tell how many are left free.
    CountMgr::getInstance()->sendCountRequest();
    return 0;
}

int BackpackMager::onCommonBuild(CMemoryStream* stream) {
    if (CNetReader* reply = ui::acceptReplyQuietly(stream)) {
        reply->getString();
        const int itemTypeId = reply->getInt();
        const int quality = reply->getInt();
        for (int i = 0; i < 4; ++i) reply->getInt();
        const int buildValue = reply->getInt();
        roleMger::getInstance()->setAtrr(kAttrBuildValue, buildValue);
        news.roleChanged.emit();
        DisplayTipsUi::getInstance()->push(
            UiTools::getHLStr(text(kTextBuilt) + getItemTypeDate(static_cast<unsigned>(itemTypeId)).name, kTipSize,
                              QUALITY_COLOR(quality)));
        sendBagSize();
    }
    // The next offer follows every build, whatever its answer.
    sendGetCommonBuild(0);
    return 0;
}

// ---- the special build

void BackpackMager::sendSpecialBuild(int itemid, int number) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(items::kFieldSpecialItem, itemid);
    CNetWriter::writeInt32(items::kFieldSpecialNumber, number);
    send(items::kCmdSpecialBuild);
}

int BackpackMager::onSpecialBuild(CMemoryStream* stream) {
    CNetReader* reply = ui::acceptReplyQuietly(stream);
    if (!reply) return 0;
    roleMger* role = roleMger::getInstance();
    role->setAtrr(kAttrBuildValue, reply->getInt());
    const int prestige = reply->getInt();
    role->setAtrr(kAttrPrestige, prestige);
    reply->getString();
    const int itemTypeId = reply->getInt();
    const int quality = reply->getInt();
    for (int i = 0; i < 4; ++i) reply->getInt();
    const int entries = items::forEachRecord(*reply, reply->getListCount(), [&] {
        for (int i = 0; i < 3; ++i) reply->getInt();
    });
    const itemTypeData row = getItemTypeDate(static_cast<unsigned>(itemTypeId));
    std::string godName, first, second;
    getGodItem(row.position, entries == 1 ? kArtifactKindOne : kArtifactKindMany, godName, first, second, false, 1);
    const std::string colour = QUALITY_COLOR(quality);
    DisplayTipsUi::getInstance()->push(UiTools::getHLStr(text(kTextForged), kTipSize, colour) +
                                       UiTools::getHLStr(row.name, kTipSize, colour) +
                                       UiTools::getHLStr(FormatStr("[%s]", godName), kNameSize, "ffffff"));
    news.roleChanged.emit();
    sendBagSize();
    SpecialBuildUi::setPrestige(prestige);
    return 0;
}

// ---- the mall

void BackpackMager::sendGetMallArr() {
    CNetWriter::resetDataNoRefCount();
    send(items::kCmdMallList);
}

void BackpackMager::sendBuyMall(int index) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(items::kFieldMallIndex, index);
    send(items::kCmdMallBuy);
}

void BackpackMager::sendRefeshMall() {
    CNetWriter::resetDataNoRefCount();
    send(items::kCmdMallRefresh);
}

int BackpackMager::onGetMallArr(CMemoryStream* stream) {
    CNetReader* reply = ui::acceptReplyQuietly(stream);
    if (!reply) return 0;
    GameCoin = reply->getInt();
    GoldNum = reply->getInt();
    mallArr.clear();
    int index = 0;
    items::forEachRecord(*reply, reply->getListCount(), [&] {
        mallInfo offer;
        offer.hidden = reply->getInt();
        offer.itemTypeId = reply->getInt();
        offer.discount = reply->getInt();
        offer.price = reply->getInt();
        offer.diamondPrice = reply->getInt();
        offer.quality = reply->getInt();
        offer.count = reply->getInt();
        offer.index = index++;
        if (offer.hidden == 0) mallArr.push_back(offer);
    });
    // A list with nothing left to buy asks for one paid refresh; while that one is under way, lists that were
    // already coming ask for nothing, and the list after it asks for nothing even when it is empty too.
    const MallRefresh state = mallRefresh;
    if (state == MallRefresh::kListing) mallRefresh = MallRefresh::kNone;
    if (mallArr.empty()) {
        if (state == MallRefresh::kNone) {
            mallRefresh = MallRefresh::kSent;
            sendRefeshMall();
        }
        return 0;
    }
    news.mallListed.emit(mallArr);
    return 0;
}

int BackpackMager::onBuyMail(CMemoryStream* stream) {
    CNetReader* reply = ui::acceptReplyQuietly(stream);
    if (!reply) return 0;
    GameCoin = reply->getInt();
    GoldNum = reply->getInt();
    const int freeOrder = reply->getInt();
    if (freeOrder == 1) news.mallFreeOrder.emit();
    // The mall's row of the offer last sent: after "buy all" each reply reports the last row's.
    const mallInfo* bought = MallUi::getPuyData();
    if (bought && bought->diamondPrice > 0) {
        // Single precision, as the platform's report has always had it.
        const auto spent = static_cast<int>(static_cast<float>(bought->diamondPrice) *
                                            (static_cast<float>(bought->discount) / kPercent));
        reportPurchase(getItemTypeDate(static_cast<unsigned>(bought->itemTypeId)).name, bought->count, spent);
    }
    roleMger* role = roleMger::getInstance();
    role->setAtrr(kAttrCoins, GameCoin);
    role->setAtrr(kAttrDiamonds, GoldNum);
    news.roleChanged.emit();
    sendGetMallArr();
    sendBagSize();
    return 0;
}

int BackpackMager::onRefeshMall(CMemoryStream* stream) {
    if (CNetReader* reply = ui::acceptReplyQuietly(stream)) {
        GoldNum = reply->getInt();
        roleMger* role = roleMger::getInstance();
        reportPurchase(kCodeMallRefresh, 1, role->getAtrr(kAttrDiamonds) - GoldNum);
        role->setAtrr(kAttrDiamonds, GoldNum);
        news.roleChanged.emit();
        if (mallRefresh == MallRefresh::kSent) mallRefresh = MallRefresh::kListing;
        sendGetMallArr();
    } else if (mallRefresh == MallRefresh::kSent) {
        // A refused refresh brings no list: the next empty one may ask again.
        mallRefresh = MallRefresh::kNone;
    }
    CountMgr::getInstance()->sendCountRequest();
    return 0;
}
