// What the server fought for the role while the player was away: read from the end of the login reply, shown in a
// message box on the first frame of the world in which no tutorial step is active.
#include "battle/BattleHooks.h"
#include "battle/BattleNarration.h"
#include "battle/BattleTexts.h"
#include "battle/FightingMger.h"
#include "foundation/StringMgr.h"
#include "items/RoleMger.h"
#include "net/NetReader.h"
#include "ui/UiTools.h"

#include <array>

using namespace battle_texts;

namespace {

constexpr int kSize = 16;
constexpr const char* kLabel = "b7a97b";
constexpr const char* kFigure = "00ff00";
constexpr const char* kDropsFigure = "ffffff";
// One colour for each extra line, by the same index as extraFirst and extraSecond.
constexpr std::array<const char*, 3> kExtraColours = {"ffff00", "88ddff", "ee8800"};
constexpr const char* kEnd = "<br/>";
constexpr int kQualities = 5;
constexpr int kExtraLines = 3;

std::string text(int id) { return StringMgr::getInstance().getString(id); }
std::string label(int id) { return UiTools::getHLStr(text(id), kSize, kLabel); }
// A template because both numbers and the map's name are shown in this colour.
template <class T>
std::string figure(const T& value) {
    return UiTools::getHLStr(value, kSize, kFigure);
}

}  // namespace

// The reads follow the order of the fields in the reply, so none can be moved or skipped. A first
// value of 0 or less means there is no report: the rest is left unread and the role is unchanged.
int FightingMger::Offline() {
    CNetReader& reader = *CNetReader::getInstance();
    if (reader.getInt() <= 0) return 0;
    offlinePending_ = true;
    roleMger* role = roleMger::getInstance();
    const int seconds = reader.getInt();
    const int battles = reader.getInt();
    const int wins = reader.getInt();
    // These two are the role's new totals and are stored at once. The experience and coins read
    // further down are only the gains printed in the report.
    role->setAtrr(kAttrExp, reader.getInt());
    role->setAtrr(kAttrCoins, reader.getInt());
    std::array<int, kQualities> qualities{};
    for (int& count : qualities) count = reader.getInt();
    const int drops = reader.getInt();
    std::array<int, kExtraLines> extraFirst{};
    std::array<int, kExtraLines> extraSecond{};
    // All three first values come before the three second ones, so the two loops cannot be merged.
    for (int& value : extraFirst) value = reader.getInt();
    for (int& value : extraSecond) value = reader.getInt();
    const int experience = reader.getInt();
    const int coins = reader.getInt();

    // The text is kept in two halves around the map's name, which offlineText looks up when the
    // report is shown. For the time away, 3725 seconds give 1 hour, 2 minutes and 5 seconds.
    offlineBeforeMap_ =
        label(kTextOfflineHead) + kEnd + label(kTextOfflineAway) +
        UiTools::getHLStr(FormatStr(text(kTextAwayFormat), seconds / 3600, (seconds / 60) % 60, seconds % 60), kSize,
                          kFigure) +
        kEnd + label(kTextOfflineMap);
    std::string after = label(kTextOfflineBattles) + figure(battles) + label(kTextOfflineBattlesEnd) + kEnd +
                        label(kTextOfflineWins) + figure(wins) + label(kTextOfflineWinsEnd) + kEnd;
    // Losses are not sent but derived: 10 battles with 7 wins give 3. The line is left out when
    // there are none.
    if (battles - wins > 0)
        after += label(kTextOfflineLosses) + figure(battles - wins) + label(kTextOfflineLossesEnd) + kEnd;
    after += label(kTextExperience) + figure(experience) + kEnd + label(kTextCoins) + figure(coins) + kEnd;
    // Qualities run from 1 to 5 while the counts and their texts start at 0, hence k - 1. A
    // quality with no drops still gets its line.
    for (int k = 1; k <= kQualities; ++k) {
        const std::string colour = QUALITY_COLOR(k);
        after += label(kTextQualityCount) + UiTools::getHLStr(text(kTextQualityFirst + k - 1), kSize, colour) + "*" +
                 UiTools::getHLStr(qualities[static_cast<std::size_t>(k - 1)], kSize, colour) + kEnd;
    }
    after += label(kTextOfflineDrops) + UiTools::getHLStr(drops, kSize, kDropsFigure) + kEnd;
    for (std::size_t k = 0; k < kExtraLines; ++k) {
        // A first value of 0 hides that line only. The second values still go to GetBaoXiangStr
        // below.
        if (extraFirst[k] == 0) continue;
        std::string line = UiTools::replaceStr(text(kTextOfflineExtraFirst + static_cast<int>(k)), "*", extraFirst[k]);
        line = UiTools::replaceStr(line, "#", extraSecond[k]);
        after += UiTools::getHLStr(line, kSize, kExtraColours[k]) + kEnd;
    }
    after += GetBaoXiangStr(extraSecond[0], extraSecond[1], extraSecond[2]);
    offlineAfterMap_ = std::move(after);
    return 0;
}

int FightingMger::onOffline(CMemoryStream* stream) {
    CNetReader* reader = CNetReader::getInstance();
    // The stream must be pushed before the result can be read from it. A failed reply leaves a
    // report that is already waiting as it was.
    if (reader->pushNetStreamEx(stream) && reader->getResult() == 0) Offline();
    return 0;
}

// Gives an empty text when no report waits; otherwise the name comes from the role's map at the
// time of the call.
std::string FightingMger::offlineText() const {
    if (!offlinePending_) return {};
    const int map = roleMger::getInstance()->getAtrr(kAttrMapId);
    return offlineBeforeMap_ + figure(battle::hooks().mapInfo(map).name) + offlineAfterMap_;
}

// While a tutorial step is active the report stays pending, so a later call shows it. The text is
// built before the halves are cleared, and clearing the flag makes each report appear once.
void FightingMger::showoffline() {
    if (!offlinePending_ || battle::hooks().tutorialActive()) return;
    battle::hooks().showOfflineReport(offlineText());
    battle::hooks().refreshStatusBar();
    offlineBeforeMap_.clear();
    offlineAfterMap_.clear();
    offlinePending_ = false;
}
