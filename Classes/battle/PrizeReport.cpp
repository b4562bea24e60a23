/*
 * Turns the record of a finished battle into coloured lines of the battle log and starts the
 * requests that follow a win. A defeat writes one line and stops there; a win goes on through the
 * boss or dungeon request, the gains, the prizes, the extra reward and the card, in that order.
 * The helpers in the unnamed namespace style text, judge a prize or build the extra reward's line,
 * while showPrizeReport does the logging and sending. Both paths end with upDoc, after their last
 * addDoc, and then the bag effect.
 */
#include "battle/PrizeReport.h"

#include "battle/BattleHooks.h"
#include "battle/BattleNarration.h"
#include "battle/FightingMger.h"
#include "battle/MapMger.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/RoleMger.h"
#include "mercenaries/CardMgr.h"
#include "mercenaries/cards/CardUi.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "shell/SystemUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include <array>
#include <utility>

namespace battle {

namespace {

enum : int { kCmdRoleSummary = 1008 };
constexpr float kWait = 15;
constexpr int kSize = 16;
constexpr const char* kEnd = "<br/>";
constexpr int kMostCoinsShown = 50000;
constexpr int kMedalsForRecordMap = 3;
constexpr int kBoundLowest = 1, kBoundHighest = 2;  // the career-bound positions
constexpr int kLevelMargin = 10;
constexpr std::array<std::pair<unsigned, int>, 4> kMercenarySlots = {{{30001, 2}, {30002, 3}, {30003, 4}, {30004, 5}}};
// The ids from kTextExtraFirst to kTextEmptyEnd lie in a row, and extraReward computes into them:
// two per kind from 100023, one per currency from 100029, four per kind from 100033. A fourth kind
// or currency would run into the next block.
constexpr int kTextVictory = 100019, kTextExperience = 100020, kTextCoins = 100021, kTextObtained = 100022,
              kTextExtraFirst = 100023, kTextCurrencyFirst = 100029, kTextExtraItem = 100032, kTextEmptyFirst = 100033,
              kTextEmptyEnd = 100045, kTextDefeat = 100046, kTextThirdGain = 100069;
constexpr std::array<const char*, 3> kExtraColours = {"ffff00", "88ddff", "ee8800"};
constexpr int kCurrencies = 3;

std::string text(int id) { return StringMgr::getInstance().getString(id); }
std::string run(const std::string& value, const char* colour) { return UiTools::getHLStr(value, kSize, colour); }
std::string run(int value, const char* colour) { return UiTools::getHLStr(value, kSize, colour); }

// Whether a prize of equipment is worth a look in the bag: it beats what the hero wears there, or it suits a
// mercenary better.
bool beatsWorn(const prizeItem& prize, const itemTypeData& row) {
    roleMger* role = roleMger::getInstance();
    // A hero of level 20 still counts a piece of level 30 as fitting, but not one of level 31.
    // Positions 1 and 2 also need the hero's own profession; other positions ignore it.
    const bool fits =
        row.level <= role->getAtrr(kAttrLevel) + kLevelMargin &&
        !(row.position >= kBoundLowest && row.position <= kBoundHighest && row.pro != role->getAtrr(kAttrProfession));
    if (fits) {
        // An empty slot counts as beaten by whatever fits. Against a worn piece the score must be
        // strictly higher, so an equal one does not count.
        equipItem* worn = role->getLPPosEq(row.position);
        if (!worn || prize.score > getEquipScore(worn->data.info)) return true;
    }
    // Reached also when the piece does not fit the hero, since a mercenary may still gain from it.
    for (const auto& [mercenary, slot] : kMercenarySlots) {
        if (_showMerEquipRemider(static_cast<unsigned>(prize.score), static_cast<unsigned>(prize.itemId), mercenary,
                                 slot))
            return true;
    }
    return false;
}

std::string extraReward(const _BattleData& record) {
    const int kind = record.rewardKindA, item = record.rewardKindB, amount = record.rewardValue;
    // Kinds 1 to 3 have their own colour and lead-in texts. Any other kind skips both, and only
    // the part after the lead-in is built.
    const bool known = kind >= 1 && kind <= static_cast<int>(kExtraColours.size());
    const char* colour = known ? kExtraColours[static_cast<std::size_t>(kind - 1)] : "000000";
    std::string entry;
    if (amount == 0) {
        if (known) {
            // Nothing was won: four texts per kind, then a shared ending. Kind 2 starts at 100033
            // + 4 = 100037, runs to 100040 and closes with 100045.
            const int first = kTextEmptyFirst + (kind - 1) * 4;
            entry += run(text(first), "000000") + run(text(first + 1), colour) + run(text(first + 2), "000000") +
                     run(text(first + 3), colour);
        }
        return entry + run(text(kTextEmptyEnd), "000000") + kEnd;
    }
    if (known) {
        // Two texts per kind: kind 2 gives 100025 in black and 100026 in its colour.
        const int first = kTextExtraFirst + (kind - 1) * 2;
        entry += run(text(first), "000000") + run(text(first + 1), colour);
    }
    // Values 1 to 3 are currencies with a text of their own, so 2 reads 100030. Other values are
    // item ids, whose name comes from the item table.
    if (item >= 1 && item <= kCurrencies) {
        entry += run(text(kTextCurrencyFirst + item - 1), "000000") + run(amount, "0022ff") + kEnd;
    } else if (record.type != kModeDungeon && record.type != kModeArena) {
        const std::string name = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(item)).name;
        entry += run(text(kTextExtraItem), "000000") + run(name, "0022ff") + run("*", "0022ff") +
                 run(amount, "0022ff") + kEnd;
    }
    return entry;
}

}  // namespace

// Kinds 0 to 2 index a fixed table, so kind 1 gives 40002. Kind 3 searches the item table: 1100004
// gives 40004, and an unlisted item gives none, which the caller takes as no pick.
std::optional<int> cardOfReward(int kind, int value) {
    constexpr std::array<int, 3> kCardOfKind = {40001, 40002, 40003};
    constexpr std::array<std::pair<int, int>, 7> kCardOfItem = {{{1100001, 40009},
                                                                 {1100002, 40010},
                                                                 {1100004, 40004},
                                                                 {1100005, 40005},
                                                                 {1100009, 40006},
                                                                 {1100010, 40007},
                                                                 {1100011, 40008}}};
    constexpr int kKindItem = 3, kKindCard = 4;
    if (kind >= 0 && kind < static_cast<int>(kCardOfKind.size())) return kCardOfKind[static_cast<std::size_t>(kind)];
    if (kind == kKindItem) {
        for (const auto& [item, card] : kCardOfItem)
            if (item == value) return card;
        return std::nullopt;
    }
    if (kind == kKindCard) return value;
    return std::nullopt;
}

void showPrizeReport(const _BattleData& record) {
    FightingMger* fights = FightingMger::getInstance();
    Hooks& h = hooks();
    if (!record.won) {
        fights->addDoc(run(text(kTextDefeat), "000000") + kEnd);
        fights->upDoc();
        systemUi::showBagEff(record.bagFlag);
        return;
    }
    view().showVictory();
    fights->addDoc(run(text(kTextVictory), "000000") + kEnd);
    if (record.type == kModeBoss) {
        bool a = false, b = false, c = false, d = false;
        // The medals are looked up by map id less one, here and for the card screen below.
        fights->getXunzhang(record.mapId - 1, a, b, c, d);
        const int medals = int(a) + int(b) + int(c) + int(d);
        MapMger* maps = MapMger::getInstance();
        // With fewer than three of the four medals the request names the current map; with three
        // or four it names the map of the record.
        maps->sendCurMapId(medals < kMedalsForRecordMap ? maps->getCurMapId() : record.mapId, true);
    } else if (record.type == kModeDungeon) {
        // The shared writer is reset before the request is sent, so the order of these two calls
        // matters.
        CNetWriter::resetDataNoRefCount();
        HttpUrl::getInstance()->sendMesg(kCmdRoleSummary, kWait);
    }
    const bool arena = record.type == kModeArena;
    // An arena win logs no gains and no prizes; only the victory line, the extra reward and the
    // card remain for it.
    if (!arena && record.expGain > 0) {
        fights->addDoc(run(text(kTextExperience), "851582") + run(record.expGain, "851582") + kEnd);
        h.refreshStatusBar();
    }
    // A gain above 50000 gets no line here, and no status bar refresh from this step.
    if (!arena && record.coinGain >= 1 && record.coinGain <= kMostCoinsShown) {
        fights->addDoc(run(text(kTextCoins), "6f1c6f") + run(record.coinGain, "6f1c6f") + kEnd);
        h.refreshStatusBar();
    }
    if (!arena && record.extraGain > 0) {
        fights->addDoc(run(text(kTextThirdGain), "6f1c6f") + run(FormatStr(" : %d", record.extraGain), "6f1c6f") +
                       kEnd);
        h.refreshStatusBar();
    }
    if (!arena) {
        BackpackMager* bag = BackpackMager::getInstance();
        for (const prizeItem& prize : record.prizes) {
            const itemTypeData row = bag->getItemTypeDate(static_cast<unsigned>(prize.itemId));
            fights->addDoc(run(text(kTextObtained), "0000ff") + run(FormatStr("[%s]", row.name), "FE1414") +
                           run(FormatStr("*%d", prize.count), "FE1414") + kEnd);
            // Only rows of type 0 are compared with worn pieces. The bag request goes out once for
            // each prize that passes, not once per report.
            if (row.type == 0 && beatsWorn(prize, row)) bag->sendPackEquip(kBagEquip, true);
        }
    }
    if (record.rewardKindA != 0) fights->addDoc(extraReward(record));
    // A kind of -1 means that the record holds no card reward, so the card screen is left alone
    // too.
    if (record.cardKind != -1) {
        // A reward that names no card picks none, yet an open card screen still shows this map's medals.
        if (const std::optional<int> card = cardOfReward(record.cardKind, record.cardValue))
            CardMgr::getInstance()->pickOneCard(*card);
        if (UiMger::getInstance().isopenui(kTagCardUi)) {
            if (record.mapId > 0 && !arena) {
                bool a = false, b = false, c = false, d = false;
                fights->getXunzhang(record.mapId - 1, a, b, c, d);
                CardUi::setXunZhang(a, b, c, d);
            } else {
                CardUi::hideXunZhang();
            }
        }
    }
    fights->upDoc();
    systemUi::showBagEff(record.bagFlag);
}

}  // namespace battle
