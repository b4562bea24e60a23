// The reports of battles that were not replayed: what the server fought while the player was away (read from the
// end of the login reply, shown on the first frame of the world without a tutorial step), a fast combat and a map
// sweep (each shown at once in a message box).
#include "battle/BattleHooks.h"
#include "battle/BattleNarration.h"
#include "battle/BattleTexts.h"
#include "battle/FightingMger.h"
#include "engine/scene/Node.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/ItemWire.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "ui/MsgBoxUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include <array>
#include <functional>

using namespace battle_texts;

namespace {

constexpr int kSize = 16;
constexpr int kSweepSize = 14;
constexpr const char* kLabel = "b7a97b";
constexpr const char* kFigure = "00ff00";
constexpr const char* kDropsFigure = "ffffff";
constexpr std::array<const char*, 3> kExtraColours = {"ffff00", "88ddff", "ee8800"};
constexpr const char* kEnd = "<br/>";
constexpr int kQualities = 5;
constexpr int kExtraLines = 3;
constexpr float kSummaryWait = 15;  // seconds

std::string text(int id) { return StringMgr::getInstance().getString(id); }
std::string label(int id) { return UiTools::getHLStr(text(id), kSize, kLabel); }
template <class T>
std::string figure(const T& value) {
    return UiTools::getHLStr(value, kSize, kFigure);
}

// The counts that an offline block and a fast-combat reply share, in wire order from the battle count on.
struct Gains {
    int battles = 0;
    int wins = 0;
    int experience = 0;
    int coins = 0;
    std::array<int, kQualities> qualities{};
    int drops = 0;
    std::array<int, kExtraLines> extraFirst{};
    std::array<int, kExtraLines> extraSecond{};  // also the lengths of the three reward lists
};

// The texts that end the battle, win and loss lines: the two reports word them apart.
struct Endings {
    int battles, wins, losses;
};

void readQualitiesOn(CNetReader& reader, Gains& g) {
    for (int& count : g.qualities) count = reader.getInt();
    g.drops = reader.getInt();
    for (int& value : g.extraFirst) value = reader.getInt();
    for (int& value : g.extraSecond) value = reader.getInt();
}

// From the battle count after the map's name to the reward lists, which it reads from the reply.
std::string gainLines(const Gains& g, const Endings& end) {
    std::string lines = label(kTextOfflineBattles) + figure(g.battles) + label(end.battles) + kEnd +
                        label(kTextOfflineWins) + figure(g.wins) + label(end.wins) + kEnd;
    // Told wide: counts from a damaged reply must not overflow.
    const long long losses = static_cast<long long>(g.battles) - g.wins;
    if (losses > 0) lines += label(kTextOfflineLosses) + figure(losses) + label(end.losses) + kEnd;
    lines += label(kTextExperience) + figure(g.experience) + kEnd + label(kTextCoins) + figure(g.coins) + kEnd;
    for (int k = 1; k <= kQualities; ++k) {
        const std::string colour = QUALITY_COLOR(k);
        lines += label(kTextQualityCount) + UiTools::getHLStr(text(kTextQualityFirst + k - 1), kSize, colour) + "*" +
                 UiTools::getHLStr(g.qualities[static_cast<std::size_t>(k - 1)], kSize, colour) + kEnd;
    }
    lines += label(kTextOfflineDrops) + UiTools::getHLStr(g.drops, kSize, kDropsFigure) + kEnd;
    for (std::size_t k = 0; k < kExtraLines; ++k) {
        if (g.extraFirst[k] == 0) continue;
        std::string line =
            UiTools::replaceStr(text(kTextOfflineExtraFirst + static_cast<int>(k)), "*", g.extraFirst[k]);
        line = UiTools::replaceStr(line, "#", g.extraSecond[k]);
        lines += UiTools::getHLStr(line, kSize, kExtraColours[k]) + kEnd;
    }
    return lines + GetBaoXiangStr(g.extraSecond[0], g.extraSecond[1], g.extraSecond[2]);
}

// Runs `gone` when the box leaves the scene, however it goes (its OK, or a tutorial step that removes it).
class GoneWatch : public engine::Node {
public:
    explicit GoneWatch(std::function<void()> gone) : gone_(std::move(gone)) {}
    void onExit() override {
        engine::Node::onExit();
        if (gone_) std::exchange(gone_, nullptr)();
    }

private:
    std::function<void()> gone_;
};

MsgBoxUi* showBox(int title, const std::string& message) {
    auto box = MsgBoxUi::create(text(title), "", true);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return nullptr;
    box->setMsg(message);
    box->setAlign(MsgBoxUi::kAlignLeft);
    scene->addChild(box, box->zOrder());
    return box.get();
}

std::string mapName() { return battle::hooks().mapInfo(roleMger::getInstance()->getAtrr(kAttrMapId)).name; }

}  // namespace

// ---- the offline block

int FightingMger::Offline() {
    CNetReader& reader = *CNetReader::getInstance();
    if (reader.getInt() <= 0) return 0;
    offlinePending_ = true;
    roleMger* role = roleMger::getInstance();
    const int seconds = reader.getInt();
    Gains g;
    g.battles = reader.getInt();
    g.wins = reader.getInt();
    role->setAtrr(kAttrExp, reader.getInt());
    role->setAtrr(kAttrCoins, reader.getInt());
    readQualitiesOn(reader, g);
    g.experience = reader.getInt();
    g.coins = reader.getInt();

    offlineBeforeMap_ =
        label(kTextOfflineHead) + kEnd + label(kTextOfflineAway) +
        UiTools::getHLStr(FormatStr(text(kTextAwayFormat), seconds / 3600, (seconds / 60) % 60, seconds % 60), kSize,
                          kFigure) +
        kEnd + label(kTextOfflineMap);
    offlineAfterMap_ = gainLines(g, {kTextOfflineBattlesEnd, kTextOfflineWinsEnd, kTextOfflineLossesEnd});
    // The block carries experience but not the level that it reached: a return to the world asks for the role again,
    // so that the status bar and the steps that a level starts catch up.
    if (clientUpdata::getInstance()->getCurScene() == kSceneWorld) {
        CNetWriter::resetDataNoRefCount();
        HttpUrl::getInstance()->sendMesg(items::kCmdRoleSummary, kSummaryWait);
    }
    return 0;
}

int FightingMger::onOffline(CMemoryStream* stream) {
    CNetReader* reader = CNetReader::getInstance();
    if (reader->pushNetStreamEx(stream) && reader->getResult() == 0) Offline();
    return 0;
}

std::string FightingMger::offlineText() const {
    if (!offlinePending_) return {};
    return offlineBeforeMap_ + figure(mapName()) + offlineAfterMap_;
}

void FightingMger::showoffline() {
    if (!offlinePending_ || battle::hooks().tutorialActive()) return;
    battle::hooks().showOfflineReport(offlineText());
    battle::hooks().refreshStatusBar();
    offlineBeforeMap_.clear();
    offlineAfterMap_.clear();
    offlinePending_ = false;
}

// ---- fast combat

int FightingMger::onFastCombat(CMemoryStream* stream) {
    CNetReader& reader = *CNetReader::getInstance();
    if (!reader.pushNetStreamEx(stream)) {
    } else if (reader.getResult() != 0) {
        TipUi::getInstance()->pushStr(reader.getErrMsg());
    } else {
        roleMger* role = roleMger::getInstance();
        const int diamondsBefore = role->getAtrr(kAttrDiamonds);
        role->setAtrr(kAttrCoins, reader.getInt());
        const int diamonds = reader.getInt();
        constexpr int kPurchaseType = 1, kPurchaseCount = 1;
        clientUpdata::getInstance()->setPurchase(
            __getPuJosnStr(kPurchaseType, "8", kPurchaseCount, diamondsBefore - diamonds));
        role->setAtrr(kAttrDiamonds, diamonds);
        battle::hooks().refreshStatusBar();
        battle::hooks().refreshEquipPage();
        Gains g;
        g.battles = reader.getInt();
        g.wins = reader.getInt();
        g.experience = reader.getInt();
        g.coins = reader.getInt();
        readQualitiesOn(reader, g);
        const std::string message = label(kTextOfflineHead) + kEnd + label(kTextFastMap) + figure(mapName()) +
                                    gainLines(g, {kTextFastBattlesEnd, kTextFastWinsEnd, kTextFastLossesEnd});
        showBox(kTextFastTitle, message);
    }
    // Whatever came back, the counters, the bag size and the hero are asked for again.
    CountMgr::getInstance()->sendCountRequest();
    BackpackMager::getInstance()->sendBagSize();
    roleMger::getInstance()->sendRoleData(roleMger::getInstance()->getAtrr(kAttrGeneralId), "");
    return 0;
}

// ---- a map sweep

int FightingMger::onSaodang(CMemoryStream* stream) {
    CNetReader& reader = *CNetReader::getInstance();
    if (!reader.pushNetStreamEx(stream)) return 0;
    if (reader.getResult() != 0) {
        TipUi::getInstance()->pushStr(reader.getErrMsg());
        return 0;
    }
    constexpr int kSummaryItem = 1100008;  // counted in the summary line, not listed
    const auto run = [](const std::string& value, const std::string& colour) {
        return UiTools::getHLStr(value, kSweepSize, colour);
    };
    roleMger* role = roleMger::getInstance();
    const int expBefore = role->getAtrr(kAttrExp);
    const int coinsBefore = role->getAtrr(kAttrCoins);
    role->setAtrr(kAttrExp, reader.getInt());
    role->setAtrr(kAttrCoins, reader.getInt());
    int summaryCount = 0;
    std::vector<prizeItem> rows;
    const int count = reader.getListCount();
    for (int i = 0; i < count && reader.bytesLeft() > 0; ++i) {
        reader.recordBegin();
        prizeItem row;
        row.itemId = reader.getInt();
        row.grade = reader.getInt();
        row.count = reader.getInt();
        reader.recordEnd();
        if (row.itemId == kSummaryItem) {
            summaryCount = row.count;
        } else {
            rows.push_back(row);
        }
    }
    const int extraKind = reader.getInt();
    const int extraItem = reader.getInt();
    const int extraAmount = reader.getInt();
    sweepCardKind = reader.getInt();
    sweepCardValue = reader.getInt();

    // A sweep that crosses a level leaves less experience than before: the old level's need was used up.
    int experience = role->getAtrr(kAttrExp) - expBefore;
    if (experience < 0) experience += role->getAtrr(kAttrExpNext);
    std::string message = run(text(kTextSweepHead), "ffffff") + run(text(kTextSweepExp), "ff00ff") +
                          run(std::to_string(experience), "ff00ff") + "," + run(text(kTextSweepCoins), "ffdd00") +
                          run(std::to_string(role->getAtrr(kAttrCoins) - coinsBefore), "ffdd00") + "," +
                          run(text(kTextSweepItems), "0022ff") + run(std::to_string(summaryCount), "0022ff") + kEnd;
    for (const prizeItem& row : rows) {
        const itemTypeData item = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(row.itemId));
        message += run(text(kTextSweepItem), "0022ff") +
                   run("[Lv" + std::to_string(item.level) + item.name + "]", QUALITY_COLOR(row.grade)) + kEnd;
    }
    if (extraKind != 0) {
        static constexpr std::array<const char*, 3> kLead = {"ffff00", "88ddff", "ee8800"};
        const bool known = extraKind >= 1 && extraKind <= 3;
        const std::string lead = known ? kLead[static_cast<std::size_t>(extraKind - 1)] : "";
        if (extraAmount == 0) {
            if (known) {
                const int first = kTextSweepNoExtraFirst + 4 * (extraKind - 1);
                message += run(text(first), "ffffff") + run(text(first + 1), lead) + run(text(first + 2), "ffffff") +
                           run(text(first + 3), lead);
            }
            message += run(text(kTextSweepNoExtraEnd), "ffffff");
        } else {
            if (known) {
                const int first = kTextSweepExtraFirst + 2 * (extraKind - 1);
                message += run(text(first), "ffffff") + run(text(first + 1), lead);
            }
            if (extraItem >= 1 && extraItem <= 3) {
                message += run(text(kTextSweepExtraCurrency + extraItem - 1), "ffffff") +
                           run(std::to_string(extraAmount), "0022ff");
            } else {
                const itemTypeData item =
                    BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(extraItem));
                message += run(text(kTextSweepExtraItem), "ffffff") + run(item.name, "0022ff") + run("*", "0022ff") +
                           run(std::to_string(extraAmount), "0022ff");
            }
        }
    }
    if (MsgBoxUi* box = showBox(kTextSweepTitle, message)) {
        box->okSignal.connect(this, &FightingMger::onSDCard);
        // The pending card goes with the box, also when something else removes it.
        box->addChild(engine::Ref<engine::Node>(new GoneWatch([this] { sweepCardKind = -1; })));
    }
    CountMgr::getInstance()->sendCountRequest();
    battle::hooks().refreshStatusBar();
    return 0;
}
