#pragma once
// The things a player owns: equipment pieces and stackable articles, the record the server sends for each, a row of
// the item catalogue and a mall offer. Plain data with a few accessors; the bag manager owns the objects.
#include <array>
#include <string>
#include <vector>

// The bags: 0 equipment (equipItem), 1 articles (ArticleItem), 2 the hero's worn pieces for lookups (a third list
// that nothing fills, for BackpackMager::getBag).
enum bagType { kBagEquip = 0, kBagArticle = 1, kBagWorn = 2 };

// Where an equipment piece is: in the bag, on the hero, or on mercenary 30001 to 30004.
enum BagPosType {
    kPosNone = 0,
    kPosBag = 1,
    kPosHero = 2,
    kPosMercenary1 = 3,
    kPosMercenary2 = 4,
    kPosMercenary3 = 5,
    kPosMercenary4 = 6,
};

// Filters of the equipment lists: 1-10 one position, 11-15 quality 1-5 without artifacts, 16 artifacts, 17 all.
enum equipFilterType {
    kFilterQuality1 = 11,
    kFilterQuality5 = 15,
    kFilterArtifacts = 16,
    kFilterAll = 17,
};

enum EquipQuality { kQualityCommon = 1, kQualityLegendary = 5 };

// Equipment slots 1-10; slots 1 and 2 are bound to a career.
enum equipPosition { kPositionFirst = 1, kPositionWeapon = 1, kPositionOffHand = 2, kPositionLast = 10 };

inline constexpr int kPositionCount = 10;
inline bool isEquipPosition(int position) { return position >= kPositionFirst && position <= kPositionLast; }
inline bool isCareerBound(int position) { return position == kPositionWeapon || position == kPositionOffHand; }

// One artifact (divine) entry of a piece.
struct ArtifactInfo {
    int kind = -1;  // an EnGodType
    int exp = 0;
    int level = 1;
};

// The head of an item record.
struct comBuildInfo {
    std::string UserItemID;
    int itemTypeId = -1;
    int quality = 1;
    std::array<int, 4> extraStats{};  // refining replaces them
    int count = 1;
    int strengthenLevel = 0;  // travels as int16
    int wantValue = 0;        // build value a common-build offer costs
    int specialFlag = 0;      // 1 for a special common-build offer
    int appraisalLevel = 0;   // 1-4 mark an appraised piece
    int position = 0;         // copied from the catalogue
    bool locked = false;
};

// The whole item record.
struct equipData {
    comBuildInfo info;
    int artifactCount = 0;  // as announced; the entries below decide whether a piece is an artifact
    int holes = 0;
    int pro = 0;  // the career it is made for, from the catalogue
    std::vector<ArtifactInfo> artifacts;
    std::array<unsigned, 4> gems{};  // gem item type ids; 0 is an empty socket
};

// A row of the catalogue "iteminfo". The defaults are what a missing row reads as.
struct itemTypeData {
    int itemid = -1;
    int level = 0;
    int type = -1;  // 0 equipment, other values kinds of articles
    std::string name;
    std::string icon;
    int pro = 0;
    std::string attr;
    int position = 0;
    std::string desc1;  // equipment: the main stat's base value as decimal text
    std::string desc2;
};

inline constexpr int kItemTypeEquipment = 0;

// One mall offer.
struct mallInfo {
    int hidden = 0;  // listed only when 0
    int itemTypeId = 0;
    int discount = 0;  // percent
    int price = 0;
    int diamondPrice = 0;
    int quality = 0;
    int count = 0;
    int index = 0;  // the offer's place in the reply, sent back when it is bought
};

class s_item {
public:
    virtual ~s_item() = default;
    virtual int getNum() const { return 1; }

    int itemTypeId = -1;
    std::string UserItemID;
};

class equipItem : public s_item {
public:
    int getNum() const override { return data.info.count; }
    virtual BagPosType getbagPosType() const { return bagPos; }
    virtual void setbagPosType(BagPosType position) { bagPos = position; }

    // The record is copied; the base's type id and item id follow its head. The bag position stays.
    void setdata(const equipData& record);
    bool isArtifact() const { return !data.artifacts.empty(); }
    int getGodNum() const { return static_cast<int>(data.artifacts.size()); }
    int getGem(int socket) const;
    void setGemData(int socket, unsigned value);
    int gemNum() const;
    void setLock(bool locked) { data.info.locked = locked; }
    bool isLock() const { return data.info.locked; }
    int getJianDingLv() const { return data.info.appraisalLevel; }
    void setJianDingLv(int level) { data.info.appraisalLevel = level; }

    BagPosType bagPos = kPosNone;
    equipData data;
};

class ArticleItem : public s_item {
public:
    int getNum() const override { return data.info.count; }
    void setdata(const equipData& record);

    equipData data;  // only the head means something for an article
};

// Gems: the id is the kind (30001-30004) times 100 plus the level (1-15).
inline constexpr int kGemKindFirst = 30001;
inline constexpr int kGemKindLast = 30004;
inline constexpr int kGemLevelMax = 15;
inline constexpr int kTextGemKindFirst = 100011;  // the stat the kind raises; 100012-100014 for the others
inline constexpr int gemId(int kind, int level) { return kind * 100 + level; }
inline constexpr int gemKind(int itemTypeId) { return itemTypeId / 100; }
inline constexpr int gemLevel(int itemTypeId) { return itemTypeId % 100; }
inline constexpr bool isGem(int itemTypeId) {
    return gemKind(itemTypeId) >= kGemKindFirst && gemKind(itemTypeId) <= kGemKindLast && gemLevel(itemTypeId) >= 1 &&
           gemLevel(itemTypeId) <= kGemLevelMax;
}
// The text id of a gem kind's name, 0 for an id that is no gem kind.
inline constexpr int gemKindText(int itemTypeId) {
    const int kind = gemKind(itemTypeId);
    return kind >= kGemKindFirst && kind <= kGemKindLast ? kTextGemKindFirst + (kind - kGemKindFirst) : 0;
}
