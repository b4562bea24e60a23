#pragma once
// The record of one role: the player's hero, one of the four mercenaries, or another player's hero on the role card.
// Five texts and 46 numbered attributes.
#include <array>
#include <string>

// The attribute numbers.
enum roleArrT {
    kAttrMapId = 0,
    kAttrGeneralId = 1,
    kAttrSex = 2,
    kAttrDiamonds = 3,  // the premium currency
    kAttrCoins = 4,     // the ordinary currency
    kAttrBuildValue = 5,
    kAttrHonour = 6,
    kAttrPrestige = 7,
    kAttrVip = 8,
    kAttrMaxMapIndex = 9,
    kAttrExp = 10,
    kAttrExpNext = 11,
    kAttrPower = 12,
    kAttrBaseStat1 = 13,
    kAttrBaseStat2 = 14,
    kAttrBaseStat3 = 15,
    kAttrBaseStat4 = 16,
    kAttrProfession = 17,
    kAttrClass = 18,
    kAttrStat19 = 19,
    kAttrStat20 = 20,
    kAttrLevel = 21,
    kAttrStat22 = 22,
    kAttrStat23 = 23,
    kAttrStat24 = 24,
    kAttrStat30 = 30,
    kAttrGemLuck = 31,
    kAttrTraining1 = 32,
    kAttrTraining5 = 36,
    kAttrMercenary1 = 37,
    kAttrMercenary4 = 40,
    kAttrDeployed = 41,
    kAttrWinRate = 42,
    kAttrMonthCard = 43,
    kAttrPeakLevel = 44,
    kAttrDungeon = 45,
};

inline constexpr int kRoleAttrCount = 46;

struct roleData {
    void clear() { *this = roleData(); }

    std::string name;
    std::string detailName;  // the name at the head of the role detail
    std::string detailText1;
    std::string detailText2;
    std::string guildId;
    std::array<int, kRoleAttrCount> attr{};
};
