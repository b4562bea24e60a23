/*
 * Fetches the player's gift packs and claims them one at a time. A list reply rebuilds the rows
 * from the server's ids and the local table, takes the recharge stage out of the same list and
 * ends in afterList, which sets the badges and tells the windows. A claim reply writes the new
 * totals to the role, floats tips for the gains and asks for the list again, so the claimable
 * flags change with the list and not with the claim itself. open has to run first, as it registers
 * both reply handlers.
 */
#include "shop/events/GiftMgr.h"

#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/ReplyLists.h"
#include "items/RoleEquipUi.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/MainUi.h"
#include "shell/RoleUi.h"
#include "shop/events/EventWire.h"
#include "shop/events/HuoDongMgr.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include <algorithm>

namespace {

constexpr float kWaitSeconds = 15;
constexpr int kHubActivityBadge = 1;
constexpr int kHubGiftBadge = 3;
constexpr int kTipSize = 16;
constexpr const char* kGainColour = "00ff00";
constexpr int kLevelPackLevel = 12;
constexpr int kCoinTipStep = 1000;  // coin gains are shown cut to thousands, and only from a thousand on

constexpr int kTextCoinsGained = 30021;
constexpr int kTextDiamondsGained = 30022;
constexpr int kTextItemGained = 100262;

std::string text(int id) { return StringMgr::getInstance().getString(id); }

void refreshStatusBar() {
    if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
}

}  // namespace

GiftMgr* GiftMgr::getInstance() {
    static GiftMgr instance;
    return &instance;
}

void GiftMgr::open() {
    // These resets run on each open, the registration below only when it is not in place. Without
    // this one, a claim that never got its reply would block all later claims.
    busy = false;
    leiJi = _GiftNode();
    pendingTaskId = -1;
    if (opened) return;
    opened = true;
    NetClient* net = NetClient::getInstance();
    net->register_net_cmd(events::kCmdGiftList, this, &GiftMgr::onGetAllGift);
    net->register_net_cmd(events::kCmdGiftClaim, this, &GiftMgr::onGetGift);
}

void GiftMgr::close() {
    pendingTaskId = -1;
    if (!opened) return;
    opened = false;
    NetClient* net = NetClient::getInstance();
    net->unregister_net_cmd(events::kCmdGiftList, this, &GiftMgr::onGetAllGift);
    net->unregister_net_cmd(events::kCmdGiftClaim, this, &GiftMgr::onGetGift);
}

void GiftMgr::sendGetAllGift() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(events::kCmdGiftList, kWaitSeconds);
}

void GiftMgr::sendGetGift(int giftId) {
    if (busy) return;
    // Stays set until onGetGift runs or the world opens again. The id is kept beside it because
    // the claim handler reads no pack id from the reply.
    busy = true;
    pendingTaskId = giftId;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(events::kFieldTaskId, giftId);
    HttpUrl::getInstance()->sendMesg(events::kCmdGiftClaim, kWaitSeconds);
}

bool GiftMgr::isfirsc() const {
    // First means first in the reversed list. With neither pack listed the answer is false.
    const auto first = std::find_if(gifts.begin(), gifts.end(), [](const _GiftNode& gift) {
        return gift.giftId == events::kGiftLevelPackA || gift.giftId == events::kGiftLevelPackB;
    });
    return first != gifts.end() && !first->claimable;
}

// ---- the gift list

int GiftMgr::onGetAllGift(CMemoryStream* stream) {
    // Emptied first: a failed reply leaves no packs.
    gifts.clear();
    CNetReader* reply = CNetReader::getInstance();
    if (reply->pushNetStreamEx(stream)) {
        if (reply->getResult() != 0) {
            TipUi::getInstance()->pushStr(reply->getErrMsg());
        } else {
            // Cleared only on an accepted reply: after a refusal the packs are gone but the last
            // known stage stays.
            leiJi = _GiftNode();
            // The value is not used, but it has to be read to bring the reader to the list count.
            reply->getInt();
            const int level = roleMger::getInstance()->getAtrr(kAttrLevel);
            items::forEachRecord(*reply, reply->getListCount(), [&] {
                const int id = reply->getInt();
                const bool claimable = reply->getSHORT() != 0;
                // Stages 5000 to 5999 come in the same list but get no row among the packs. If
                // several are sent, the last one read stays.
                if (events::isStage(id)) {
                    leiJi.giftId = id;
                    leiJi.claimable = claimable;
                    return;
                }
                c_db_manager& db = c_db_manager::getSingleton();
                c_sql_command* command = db.begin_operation("SELECT * FROM giftinfo WHERE giftid = ?1");
                command->set_integer32(1, id);
                c_sql_table* table = db.create_table();
                const int title = table->get_index("title"), context = table->get_index("context");
                while (table->retrieve_row()) {
                    _GiftNode gift{id, table->get_text(title), table->get_text(context), claimable};
                    // Ids up to 3000 name an amount of 2000 per level: at level 12 the # in the
                    // text becomes 24000.
                    if (id <= events::kGiftLevelScaledLast)
                        gift.context = UiTools::replaceStr(gift.context, "#", level * events::kGiftAmountPerLevel);
                    gifts.push_back(std::move(gift));
                }
                db.destroy_table(table);
                db.end_operation(command);
            });
            // Each row goes in front of those before it: the list runs in reverse reply order.
            std::reverse(gifts.begin(), gifts.end());
        }
    }
    afterList();
    return 0;
}

void GiftMgr::afterList() {
    // Reached after a failed reply as well. The list is then empty, so the gift badge goes out.
    news.listRead.emit();
    roleUi::setMsgEffe(kHubGiftBadge,
                       std::any_of(gifts.begin(), gifts.end(), [](const _GiftNode& gift) { return gift.claimable; }));
    if (roleMger::getInstance()->getAtrr(kAttrLevel) == kLevelPackLevel && isfirsc()) news.levelPackDue.emit();
    HuoDongMgr* activities = HuoDongMgr::getInstance();
    // A claimable stage is one of the reasons isHuoDongTishi looks for, so the badge is worked out
    // anew once the list has set leiJi.
    roleUi::setMsgEffe(kHubActivityBadge, activities->isHuoDongTishi());

    // The cumulative-recharge event is listed while a stage below the last is reached, and at the last stage only
    // while it can still be claimed.
    if (leiJi.giftId == 0) {
        activities->news.iconShown.emit(kActCumulativePay, false);
        activities->news.iconsChanged.emit();
        news.stageRead.emit();
        return;
    }
    // Stage 5012 is listed whether it can be claimed or not; 5027 is listed only while claimable.
    activities->news.iconShown.emit(kActCumulativePay, leiJi.giftId == events::kStageFinal ? leiJi.claimable : true);
    activities->news.iconsChanged.emit();
    news.stageRead.emit();
    roleUi::setMsgEffe(kHubActivityBadge, activities->isHuoDongTishi());
    activities->news.dotShown.emit(kActCumulativePay, leiJi.claimable);
}

// ---- a claim

int GiftMgr::onGetGift(CMemoryStream* stream) {
    // Cleared before the reply is read, so that an unreadable or refused one also frees the next
    // claim.
    busy = false;
    CNetReader* reply = CNetReader::getInstance();
    if (reply->pushNetStreamEx(stream)) {
        if (reply->getResult() != 0) {
            TipUi::getInstance()->pushStr(reply->getErrMsg());
        } else {
            roleMger* role = roleMger::getInstance();
            DisplayTipsUi* tips = DisplayTipsUi::getInstance();

            // The reply carries the new total, not the gain, so the old value must be read before
            // it is overwritten.
            const int oldCoins = role->getAtrr(kAttrCoins);
            role->setAtrr(kAttrCoins, reply->getInt());
            const int coinGain = role->getAtrr(kAttrCoins) - oldCoins;
            // The division cuts towards zero: a gain of 2500 shows as 2000, and one of 999 shows
            // no tip. The role's coins are updated in either case.
            if (coinGain >= kCoinTipStep || coinGain <= -kCoinTipStep) {
                tips->push(UiTools::getHLStr(text(kTextCoinsGained), kTipSize, kGainColour) +
                           UiTools::getHLStr(coinGain / kCoinTipStep * kCoinTipStep, kTipSize, kGainColour));
                refreshStatusBar();
                RoleEquipUi::updataData();  // the equipment page shows both currencies
            }

            const int oldDiamonds = role->getAtrr(kAttrDiamonds);
            role->setAtrr(kAttrDiamonds, reply->getInt());
            tips->push(UiTools::getHLStr(text(kTextDiamondsGained), kTipSize, kGainColour) +
                       UiTools::getHLStr(role->getAtrr(kAttrDiamonds) - oldDiamonds, kTipSize, kGainColour));
            // This refresh has no threshold, so a coin change too small for the branch above
            // reaches the status bar here.
            refreshStatusBar();
            RoleEquipUi::updataData();

            items::forEachRecord(*reply, reply->getListCount(), [&] {
                const int typeId = reply->getInt();
                const int count = reply->getInt();
                const int quality = reply->getInt();
                const itemTypeData row = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(typeId));
                const std::string colour = row.type != kItemTypeEquipment ? kGainColour : QUALITY_COLOR(quality);
                tips->push(UiTools::getHLStr(text(kTextItemGained), kTipSize, colour) +
                           UiTools::getHLStr(row.name, kTipSize, colour) + UiTools::getHLStr("*", kTipSize, colour) +
                           UiTools::getHLStr(count, kTipSize, colour));
            });

            // Tested against the id that sendGetGift stored, which is why that id is reset only at
            // the end of this method.
            if (pendingTaskId == events::kGiftNewbiePack) news.newbiePackClaimed.emit();
        }
    }
    // Also after a failure: the list shows what the server holds now.
    sendGetAllGift();
    pendingTaskId = -1;
    return 0;
}
