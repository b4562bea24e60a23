// The commands that change one piece or stack: wearing, sockets and gems, artifact feeding and inheritance, selling
// and locking. The replies update the bags and the role record, show floating tips and ask
// the server again for whatever holds the piece; the screens that show it listen to the bag manager's news.
#include "engine/base/Log.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/EquipRules.h"
#include "items/ItemWire.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "ui/Replies.h"
#include "ui/TipUi.h"
#include "ui/UiTools.h"

#include <algorithm>
#include <memory>

namespace {

constexpr float kWaitSeconds = 15;
constexpr int kTipSize = 16;
constexpr int kSmallTipSize = 14;
constexpr const char* kGreen = "00ff00";
constexpr const char* kRed = "ff0000";

constexpr int kTextCannotWear = 60127;
constexpr int kTextSecondGain = 30118;  // "#" stands for the amount
constexpr int kTextHasGems = 30119;
constexpr int kTextCoinsFromSale = 100004;
constexpr int kQualitySingle = 0;  // a sale of the one item named
// Bulk sales accept qualities 1 to 4, so a piece of quality 5 can only be sold by naming it.
constexpr int kQualityBulkLast = 4;

std::string text(int id) { return StringMgr::getInstance().getString(id); }
void tip(const std::string& line, int size, const char* colour) {
    DisplayTipsUi::getInstance()->pushLine(line, size, colour);
}
void toast(const std::string& line) { TipUi::getInstance()->pushStr(line); }

roleMger* role() { return roleMger::getInstance(); }
int heroId() { return role()->getAtrr(kAttrGeneralId); }
void askHeroDetail() { role()->sendRoleData(heroId(), ""); }

void send(int command) { HttpUrl::getInstance()->sendMesg(command, kWaitSeconds); }

// A reply that loaded and says success; a refusal has been shown as a toast.
CNetReader* accepted(CMemoryStream* stream) {
    // A null result tells the handler to stop before it reads a field or changes any state.
    // Otherwise the fields must be read in the order the server wrote them, because the reader
    // moves forward with each get.
    CNetReader* reply = ui::acceptReplyQuietly(stream);
    if (!reply) return nullptr;
    return reply;
}

std::string secondGainText(int gained) {
    return UiTools::replaceStr(text(kTextSecondGain), "#", std::to_string(gained));
}

// The gem's kind name, the sign and its bonus, as one tip.
void gemTip(unsigned gem, const char* sign, const char* colour) {
    // Id 3000205 splits into kind 30002 and level 5, so the name is text 100012 and the number is
    // the bonus of level 5. An id outside the four kinds gives text id 0, and the tip then starts
    // with the sign.
    const int kindText = gemKindText(static_cast<int>(gem));
    const std::string name = kindText ? text(kindText) : std::string();
    tip(name + sign + std::to_string(items::gemBonusByLevel(gemLevel(static_cast<int>(gem)))), kTipSize, colour);
}

bool contains(const std::array<unsigned, 4>& values, unsigned value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

// ---- wearing ----

void BackpackMager::sendWearEquipOps(unsigned generalId, const std::string& UserItemID, int ops) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(items::kFieldGeneralId, static_cast<int>(generalId));
    CNetWriter::writeString(items::kFieldUserItemId, UserItemID.c_str());
    CNetWriter::writeInt32(items::kFieldOps, ops);
    send(items::kCmdWearEquip);
}

int BackpackMager::onWearEquipOps(CMemoryStream* stream) {
    // The reply is opened here and not through accepted(), because the result code itself is
    // needed to explain the refusal to wear.
    CNetReader* reply = CNetReader::getInstance();
    if (!reply->pushNetStreamEx(stream)) return 0;
    if (reply->getResult() != 0) {
        // Only the refusal to wear is explained; other refusals change nothing that the player sees.
        if (reply->getResult() == items::kResultCannotWear) tip(text(kTextCannotWear), kTipSize, kRed);
        return 0;
    }
    const int generalId = reply->getInt();
    const int ops = reply->getInt();
    const std::string id = reply->getString();
    roleMger* roles = role();
    const bool hero = generalId == heroId();
    const int career = roles->getAtrr(kAttrProfession);

    if (ops == items::kWearOff) {
        // The piece is copied before its map entry is erased, since erasing destroys the original.
        // An id that is not worn leaves this null and the bag untouched, but the detail is still
        // asked for at the end.
        std::unique_ptr<equipItem> piece;
        if (hero) {
            auto& worn = roles->getLpEquipArr();
            const auto found = std::find_if(worn.begin(), worn.end(),
                                            [&](const auto& entry) { return entry.second.UserItemID == id; });
            if (found != worn.end()) {
                piece = std::make_unique<equipItem>(found->second);
                worn.erase(found);
            }
        } else if (equipItem* worn = roles->getMercenaryEquipItem(static_cast<unsigned>(generalId), id)) {
            // The mercenary's own list is replaced by the detail asked for below.
            piece = std::make_unique<equipItem>(*worn);
        }
        if (piece) {
            piece->setbagPosType(kPosBag);
            // The raw pointer is taken before the move, which empties the unique_ptr. The object
            // keeps its address inside the bag, so the pointer stays good for the comparison
            // below.
            equipItem* back = piece.get();
            bags[kBagEquip].push_back(std::move(piece));
            bagSequence();
            // A better piece of that slot in the bag is worth the reminder, not the one just taken off.
            auto* king = dynamic_cast<equipItem*>(getPosEquipKing(back->data.info.position, career));
            // Only a strictly higher score wins. On a tie, or when the slot's best piece is the
            // one just taken off, the reminder names the piece taken off.
            const bool kingWins =
                king && king != back && getEquipScore(king->data.info) > getEquipScore(back->data.info);
            showTiShi({kingWins ? king->UserItemID : back->UserItemID});
            HideTiShi();
            news.equipBagChanged.emit();
        }
        news.bagFullChanged.emit(static_cast<int>(bags[kBagEquip].size()) >= bagCapacity[kBagEquip]);
    } else {
        auto& bag = bags[kBagEquip];
        const auto found =
            std::find_if(bag.begin(), bag.end(), [&](const auto& item) { return item->UserItemID == id; });
        std::unique_ptr<s_item> taken;
        if (found != bag.end()) {
            // sortedEquips holds plain pointers to the pieces the bag owns. The entry has to go
            // while found still holds the pointer, because the move on the next line leaves it
            // null and a later erase would miss it.
            std::erase(sortedEquips, static_cast<equipItem*>(found->get()));
            taken = std::move(*found);
            bag.erase(found);
        }
        // The cast of a null pointer is null, so an id that is not in the bag skips the whole
        // exchange. The taken piece stays alive until this branch ends, which the copying and the
        // score comparison rely on.
        if (auto* piece = dynamic_cast<equipItem*>(taken.get())) {
            const int position = piece->data.info.position;
            equipItem* returned = nullptr;
            // Puts a copy of the piece worn so far into the bag. It must run before the new piece
            // is stored in that slot, since storing replaces the old one. With an empty slot it is
            // not called and returned stays null.
            const auto giveBack = [&](const equipItem& worn) {
                auto copy = std::make_unique<equipItem>(worn);
                copy->setbagPosType(kPosBag);
                returned = copy.get();
                bag.push_back(std::move(copy));
                bagSequence();
            };
            if (hero) {
                if (equipItem* worn = roles->getLPPosEq(position)) giveBack(*worn);
                // A copy goes into the hero's map under its position, so a slot holds one piece at
                // most and a second one replaces the first.
                equipItem wearing = *piece;
                wearing.setbagPosType(kPosHero);
                roles->getLpEquipArr().insert_or_assign(position, std::move(wearing));
            } else {
                if (equipItem* worn = roles->getMercenaryEquipItem(static_cast<unsigned>(generalId), position))
                    giveBack(*worn);
                roles->setMercenaryEquipItem(static_cast<unsigned>(generalId), piece);
            }
            // The player is reminded only when the piece that came off scores higher than the one
            // put on, that is, when the exchange was a step down.
            if (returned && getEquipScore(returned->data.info) > getEquipScore(piece->data.info))
                showTiShi({returned->UserItemID});
            news.equipBagChanged.emit();
        }
        // These run even if the piece was not found in the bag, so listeners waiting for the
        // answer hear of it either way.
        HideTiShi();
        news.wearDone.emit(id);
    }
    // Only free room is announced here. Putting a piece on takes one out of the bag and returns
    // one at most, so it cannot fill the bag; taking one off has reported a full bag above.
    if (static_cast<int>(bags[kBagEquip].size()) < bagCapacity[kBagEquip]) news.bagFullChanged.emit(false);
    roles->TipsBgin(generalId);
    // The lists were changed here so that the screens can follow at once. The detail of the
    // general named in the reply, hero or mercenary, is then asked for as the server's own
    // account.
    roles->sendRoleData(generalId, "");
    return 0;
}

// ---- sockets and gems ----

void BackpackMager::sendPunch(const std::string& UserItemID) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(items::kFieldUserItemId, UserItemID.c_str());
    send(items::kCmdPunch);
}

int BackpackMager::onPunch(CMemoryStream* stream) {
    CNetReader* reply = accepted(stream);
    if (!reply) return 0;
    const int coins = reply->getInt();
    const std::string id = reply->getString();
    const int holes = reply->getInt();
    // The reply carries the new total, not the price. The total is kept both in the role record
    // and in GameCoin, so each handler that receives coins has to set the two together.
    role()->setAtrr(kAttrCoins, coins);
    GameCoin = coins;
    if (auto* piece = dynamic_cast<equipItem*>(getItem(id, true))) piece->data.holes = holes;
    news.socketOpened.emit(id);
    news.roleChanged.emit();
    return 0;
}

void BackpackMager::sendPreciousStones(const std::string& UserItemID, int holdIndex, int holdItemId) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(items::kFieldUserItemId, UserItemID.c_str());
    CNetWriter::writeInt32(items::kFieldHoldIndex, holdIndex);
    CNetWriter::writeInt32(items::kFieldHoldItemId, holdItemId);
    send(items::kCmdGems);
    // Cleared first, so that a piece that is not found leaves four empty sockets here and not the
    // gems of the piece handled before.
    gemsBefore = {};
    if (auto* piece = dynamic_cast<equipItem*>(getItem(UserItemID, true))) gemsBefore = piece->data.gems;
}

int BackpackMager::onPreciousStones(CMemoryStream* stream) {
    CNetReader* reply = accepted(stream);
    if (!reply) return 0;
    const std::string id = reply->getString();
    const int holes = reply->getInt();
    std::array<unsigned, 4> gems{};
    // All four sockets are read, with 0 for an empty one, before the piece is looked up.
    for (unsigned& gem : gems) gem = static_cast<unsigned>(reply->getInt());
    auto* piece = dynamic_cast<equipItem*>(getItem(id, true));
    if (piece) {
        // The old gems have to be saved before the loop below overwrites them, since the tips come
        // from comparing the two sets.
        gemsBefore = piece->data.gems;
        piece->data.holes = holes;
        for (int socket = 0; socket < items::kGemSockets; ++socket)
            piece->setGemData(socket, gems[static_cast<std::size_t>(socket)]);
        const auto before = std::count_if(gemsBefore.begin(), gemsBefore.end(), [](unsigned g) { return g != 0; });
        // More gems than before means one went in. With {3000101, 0, 0, 0} before and {3000101,
        // 3000203, 0, 0} after, the counts are 1 and 2 and the tip shows 3000203 with a plus. The
        // 0 of an empty socket is not mistaken for a new gem, because a piece that gained one had
        // a 0 before.
        if (before < piece->gemNum()) {
            // The gem that went in is the first that was nowhere before.
            for (unsigned gem : piece->data.gems) {
                if (contains(gemsBefore, gem)) continue;
                gemTip(gem, "+", kGreen);
                break;
            }
        } else {
            // An equal or smaller count means that gems left or were exchanged. Each old id no
            // longer on the piece gets a red tip; for an exchange, only the gem that left is
            // shown.
            for (unsigned old : gemsBefore)
                if (!contains(piece->data.gems, old)) gemTip(old, "-", kRed);
        }
    }
    news.gemsChanged.emit(id);
    if (piece) news.pieceChanged.emit(id);
    return 0;
}

// ---- artifacts ----

void BackpackMager::sendEquipSwallow(const std::string& itemId, const std::vector<std::string>& materials) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(items::kFieldFeedTarget, itemId.c_str());
    // All six numbered fields are written whatever the number of materials. Two materials fill
    // CaiLiaoID1 and CaiLiaoID2 and send 3 to 6 empty; entries after the sixth are not sent.
    for (int i = 0; i < items::kFeedMaterials; ++i) {
        const std::string name = items::kFieldFeedMaterialPrefix + std::to_string(i + 1);
        const std::size_t at = static_cast<std::size_t>(i);
        CNetWriter::writeString(name.c_str(), at < materials.size() ? materials[at].c_str() : "");
    }
    send(items::kCmdFeedArtifact);
}

int BackpackMager::onEquipSwallow(CMemoryStream* stream) {
    CNetReader* reply = accepted(stream);
    if (!reply) return 0;
    const int coins = reply->getInt();
    const int experience = reply->getInt();
    const int gained = reply->getInt();
    if (gained != 0) tip(secondGainText(gained), kSmallTipSize, kGreen);
    role()->setAtrr(kAttrCoins, coins);
    GameCoin = coins;
    news.roleChanged.emit();
    news.artifactFed.emit(experience);
    // No piece is edited here, neither the fed one nor the materials. The bag list and the hero's
    // detail are asked for again to bring in the result.
    sendPackEquip(kBagEquip, true);
    askHeroDetail();
    return 0;
}

void BackpackMager::sendEquipInherit(const std::string& other, const std::string& keep) {
    // The reply names one piece only, so the id of the other is remembered here for
    // onEquipInherit. Note the order of the parameters: the piece that is kept comes second, yet
    // its field is written first.
    inheritKeepId = keep;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(items::kFieldInheritKeep, keep.c_str());
    CNetWriter::writeString(items::kFieldInheritGive, other.c_str());
    send(items::kCmdInheritArtifact);
}

int BackpackMager::onEquipInherit(CMemoryStream* stream) {
    CNetReader* reply = accepted(stream);
    if (!reply) return 0;
    const int coins = reply->getInt();
    const std::string id = reply->getString();
    role()->setAtrr(kAttrCoins, coins);
    GameCoin = coins;
    news.roleChanged.emit();
    auto* given = dynamic_cast<equipItem*>(getItem(id, true));
    auto* kept = dynamic_cast<equipItem*>(getItem(inheritKeepId, true));
    // Stays -1 when either piece cannot be found, and listeners receive that in place of a level.
    int level = -1;
    if (given && kept) {
        SendBagPosType(given->getbagPosType());
        // When both pieces are in the same place, the one call above serves for both.
        if (kept->getbagPosType() != given->getbagPosType()) SendBagPosType(kept->getbagPosType());
        // The kept piece ends with the higher of the two levels and the other drops to 0. Kept 2
        // and given 4 become 4 and 0; kept 4 and given 2 also become 4 and 0.
        level = std::max(kept->getJianDingLv(), given->getJianDingLv());
        kept->setJianDingLv(level);
        given->setJianDingLv(0);
    }
    news.artifactInherited.emit(level);
    return 0;
}

// ---- selling and locking ----

bool BackpackMager::sendSellItem(const std::string& UserItemID, int quality) {
    if (quality == kQualitySingle) {
        const auto* piece = dynamic_cast<const equipItem*>(getItem(UserItemID, false));
        if (piece && piece->gemNum() > 0) {
            toast(text(kTextHasGems));
            return false;
        }
        CNetWriter::resetDataNoRefCount();
        CNetWriter::writeString(items::kFieldUserItemId, UserItemID.c_str());
        send(items::kCmdSell);
        return true;
    }
    // One bulk sale may be under way at a time. sellAllowed is cleared before sending and comes
    // back in onSellItem, so a second press in between returns false. Single sales neither check
    // nor change it.
    if (quality < kQualityCommon || quality > kQualityBulkLast || !sellAllowed) return false;
    sellAllowed = false;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(items::kFieldUserItemId, UserItemID.c_str());
    CNetWriter::writeInt32(items::kFieldQuality, quality);
    send(items::kCmdSell);
    return true;
}

int BackpackMager::onSellItem(CMemoryStream* stream) {
    // Whatever the answer, the bulk sale may sell again.
    const bool bulk = !sellAllowed;
    // The flag is read into bulk before this reset, since it is what marks the answer as one to a
    // bulk sale.
    sellAllowed = true;
    CNetReader* reply = accepted(stream);
    if (!reply) {
        if (bulk) news.bulkSaleDone.emit(false);
        return 0;
    }
    const int coins = reply->getInt();
    const int gained = reply->getInt();
    if (gained != 0) tip(secondGainText(gained), kSmallTipSize, kGreen);
    roleMger* roles = role();
    GameCoin = coins;
    // The gain is the new total less the one still in the role record, so the tip must come before
    // setAtrr. With 500 recorded and 650 in the reply it shows 150. GameCoin cannot serve for
    // this, as it already holds the new total.
    tip(text(kTextCoinsFromSale) + std::to_string(coins - roles->getAtrr(kAttrCoins)), kTipSize, kGreen);
    roles->setAtrr(kAttrCoins, coins);
    news.roleChanged.emit();
    sendPackEquip(kBagEquip, true);
    if (bulk) news.bulkSaleDone.emit(true);
    // Announced without counting, because the local bag still holds the sold pieces until the list
    // asked for above arrives.
    news.bagFullChanged.emit(false);
    return 0;
}

void BackpackMager::sendEquipLock(const std::string& UserItemID) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(items::kFieldUserItemId, UserItemID.c_str());
    send(items::kCmdLock);
}

int BackpackMager::onEquipLock(CMemoryStream* stream) {
    CNetReader* reply = accepted(stream);
    if (!reply) return 0;
    const std::string id = reply->getString();
    // Only the value 1 means locked; any other number unlocks the piece.
    const bool locked = reply->getInt() == 1;
    if (auto* piece = dynamic_cast<equipItem*>(getItem(id, true))) {
        piece->setLock(locked);
        news.lockChanged.emit(id, locked);
    }
    return 0;
}

// Works out the buttons from the context alone and changes nothing else. Career matters only for
// the hero's own pieces; for the others, wearing depends just on whether the piece is already worn
// there.
TipButtons tipButtonsAfterLock(const TipContext& t) {
    TipButtons b;
    if (t.locked) {
        b.setArtifactButtons = true;  // both off
        if (t.own) {
            b.takeOff = t.wornThere && t.pageOpen;
            b.putOn = !t.wornThere && t.careerOk;
            b.replace = t.wornThere && t.careerOk;
        } else {
            b.takeOff = t.wornThere;
            b.putOn = !t.wornThere;
            b.replace = t.wornThere;
        }
        return b;
    }
    b.strengthen = b.refine = b.inlay = true;
    // Selling needs the bag open and taking off needs it closed, so an unlocked piece never offers
    // both. An own artifact that is worn, with the bag closed and the career right, gets take off,
    // replace, feed and inherit, but not put on.
    b.sell = t.bagOpen;
    if (t.own) {
        b.takeOff = !t.bagOpen && t.wornThere;
        b.putOn = !t.wornThere && t.careerOk;
        b.replace = t.wornThere && t.careerOk;
        b.setArtifactButtons = b.feed = b.inherit = t.artifact;
    } else {
        b.takeOff = !t.bagOpen && t.wornThere;
        b.putOn = !t.wornThere;
        b.replace = t.wornThere;
    }
    return b;
}
