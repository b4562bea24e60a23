#pragma once
// The bag manager: everything the player carries (the equipment bag 0 and the article bag 1), the sorted view of
// bag 0 that the screens list, the item catalogue, mirrors of the two currencies and the cost check. It rebuilds the
// bags from the bag list (1101) and announces what changed through `news`; screens connect there.
#include "foundation/Signal.h"
#include "items/ItemRecords.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMemoryStream;

struct BagNews {
    c_signal<void> equipBagChanged;       // bag 0 was replaced: the bag screen (filter 17), the selection list
    c_signal<void> articleBagChanged;     // bag 1 was replaced: the bag screen's article page
    c_signal<void, bool> bagFullChanged;  // the bag button's badge
    // A bag-0 list asked for with tips: the reminders for the ids new in the bag, then their re-check, then the
    // tutorial's bag steps.
    c_signal<void, const std::vector<std::string>&> tipsDue;
    c_signal<void> equipListRead;                // after every bag-0 list: the smelting screen's filter
    c_signal<void> diamondsChanged;              // the status bar's diamonds
    c_signal<void> roleChanged;                  // coins, diamonds or experience: the status bar refreshes
    c_signal<void> bossTicketUsed;               // the scroll that a waiting boss fight asked for was used
    c_signal<void, int> strengthened;            // 1204: the piece's new strengthen level (the upgrade screen)
    c_signal<void, const std::string&> refined;  // 1208: the id of the piece with its new extra stats

    // The item commands' replies, for the screens that show the piece.
    c_signal<void, const std::string&> pieceChanged;       // sockets, gems, stats or lock of a piece: tips, bag icons
    c_signal<void, const std::string&> socketOpened;       // the gem sockets screen shows the piece again
    c_signal<void, const std::string&> gemsChanged;        // the gem sockets screen refreshes its rows
    c_signal<void, const std::string&, bool> lockChanged;  // the equipment tip's lock and buttons
    c_signal<void, int> artifactFed;                       // the fed artifact's new experience
    c_signal<void, int> artifactInherited;                 // the kept piece's appraisal level (-1: nothing moved)
    c_signal<void, const std::string&> wearDone;           // a piece was put on: smelting drops it from its slots
    // A gem was used for its upgrade: (new gem type or 0 when the try failed, the gem's item id).
    c_signal<void, unsigned, const std::string&> gemUpgraded;
    c_signal<void, unsigned, int, bool> merReminderChanged;  // (mercenary, position 1-4, on): its window's marks
    c_signal<void, bool> bulkSaleDone;  // a bulk sale was answered: true when it sold (the line of that quality is 0)

    // The mall's offers: the listed ones after every 7002, the free-order banner after a purchase.
    c_signal<void, const std::vector<mallInfo>&> mallListed;
    c_signal<void> mallFreeOrder;
};

// The buttons of the equipment tip after its piece was locked or unlocked, in the tip's order.
struct TipButtons {
    bool takeOff = false, putOn = false, sell = false, replace = false, strengthen = false, refine = false,
         inlay = false;
    bool setArtifactButtons = false;  // whether feeding and inheritance are set at all
    bool feed = false, inherit = false;
};
struct TipContext {
    bool locked = false;
    bool own = false;        // the tip shows the hero's piece, not a mercenary's
    bool wornThere = false;  // the tip's role wears a piece at the piece's position
    bool careerOk = false;   // the piece is for every career or the hero's
    bool bagOpen = false;
    bool pageOpen = false;  // the role equipment page
    bool artifact = false;
};
TipButtons tipButtonsAfterLock(const TipContext& tip);

class BackpackMager {
public:
    static BackpackMager* getInstance();
    BackpackMager(const BackpackMager&) = delete;
    BackpackMager& operator=(const BackpackMager&) = delete;
    virtual ~BackpackMager();

    virtual int getisShangBei() const { return isShangBei; }
    virtual void setisShangBei(int value) { isShangBei = value; }
    virtual int get_GoldNum() const { return GoldNum; }
    virtual void set_GoldNum(int diamonds) { GoldNum = diamonds; }
    virtual int get_GameCoin() const { return GameCoin; }
    virtual void set_GameCoin(int coins) { GameCoin = coins; }

    // World open and closed. init registers the reply handlers once; close empties the bags and the catalogue.
    void init();
    void close();
    bool isInited() const { return inited; }

    // Bag lists and capacity.
    void sendPackEquip(bagType bag, bool showTips);
    void sendBagSize();
    void setBagSize(bagType bag, int count, int capacity);
    void bagSequence();

    // Lookups: null or 0 rather than a failure.
    s_item* getItem(bagType bag, const std::string& UserItemID);
    s_item* getItem(const std::string& UserItemID, bool includeWorn);
    s_item* getItem(unsigned itemTypeId, bagType bag);
    int getItemNum(bagType bag, unsigned itemTypeId) const;
    void getBag(bagType bag, std::vector<s_item*>& out) const;
    void getPosDataList(int position, std::vector<s_item*>& out);
    void getFilterEquip(equipFilterType filter, std::vector<s_item*>& out, bool withArtifacts);
    int getFilterNumer(equipFilterType filter);
    int getFilterNumer2(equipFilterType filter);
    // Up to six smelting candidates, weakest first: no artifacts, locked, socketed or appraised pieces.
    void getAutoFilterEquip(std::vector<std::string>& ids);
    // The bag takes ownership; other bags are ignored (and the item deleted).
    void addItem(bagType bag, std::unique_ptr<s_item> item);
    // Deletes the item when it is in that bag.
    void removeItem(bagType bag, s_item* item);

    // The catalogue row of an item type; a missing row gives the default record and is asked for again next time.
    itemTypeData getItemTypeDate(unsigned itemTypeId);
    // The equipment score of a piece: its extra stats and its catalogue row.
    int getEquipScore(const comBuildInfo& piece);

    // Whether the player can pay n of a currency (1 coins, 2 diamonds, 3-5 attributes 5-7) or of an item type in a
    // bag; on false a toast names what is missing.
    bool isRequire(bagType bag, unsigned type, int n);

    int onPackEquip(CMemoryStream* stream);
    int onBagSize(CMemoryStream* stream);
    int onExpanBag(CMemoryStream* stream);
    int onMelting(CMemoryStream*) { return 0; }

    // Upgrades of a piece: strengthen (1204) and refine (1208, opt 0 normal, 1 senior).
    void sendStren(const std::string& UserItemID);
    void sendSuccinct(const std::string& UserItemID, int opt);
    int onStren(CMemoryStream* stream);
    int onSuccinct(CMemoryStream* stream);

    // The hero's equipment reminders: the best bag piece of a slot, raising recommendations for new pieces that beat
    // what the hero wears, and lowering those that no longer hold. The mercenaries' halves come with their window.
    s_item* getPosEquipKing(int position, int career);
    void showTiShi(const std::vector<std::string>& newIds);
    void HideTiShi();
    bool isShowHzBtn() const;

    // Uses an article (opt 0) or decomposes all of it (opt 1); the reply lists what it gave.
    void sendUseItem(const std::string& UserItemID, int opt);
    int onUseItem(CMemoryStream* stream);

    // Equipment commands. Each reply updates the bags and the role, shows its floating tips and asks again for
    // whatever holds the piece.
    void sendWearEquipOps(unsigned generalId, const std::string& UserItemID, int ops);
    void sendPunch(const std::string& UserItemID);
    void sendPreciousStones(const std::string& UserItemID, int holdIndex, int holdItemId);
    // The caller passes six materials; an empty one is an empty slot.
    void sendEquipSwallow(const std::string& itemId, const std::vector<std::string>& materials);
    void sendEquipInherit(const std::string& other, const std::string& keep);
    // Quality 0 sells one item (a piece holding gems is refused here); 1-4 every piece of that quality, once the
    // bulk sale allows it. True when the request went out.
    bool sendSellItem(const std::string& UserItemID, int quality);
    void sendEquipLock(const std::string& UserItemID);
    int onWearEquipOps(CMemoryStream* stream);
    int onPunch(CMemoryStream* stream);
    int onPreciousStones(CMemoryStream* stream);
    int onEquipSwallow(CMemoryStream* stream);
    int onEquipInherit(CMemoryStream* stream);
    int onSellItem(CMemoryStream* stream);
    int onEquipLock(CMemoryStream* stream);
    // The bulk sale's latch: one sale of a quality at a time.
    bool getisSellItem() const { return sellAllowed; }
    void setisSellItem(bool allowed) { sellAllowed = allowed; }

    // Forging. The common build shows one offer (1210), refreshes it (1211, free twice a day, then for diamonds) and
    // builds it for build value (1212); the special build forges an artifact for build value and prestige (1213,
    // number 1 normal, 2 advanced). Any other argument of sendGetCommonBuild sends nothing.
    void sendGetCommonBuild(int refresh);
    void sendCommonBuild();
    void sendSpecialBuild(int itemid, int number);
    int onGetCommonBuild(CMemoryStream* stream);
    int onRefreshBuild(CMemoryStream* stream);
    int onCommonBuild(CMemoryStream* stream);
    int onSpecialBuild(CMemoryStream* stream);

    // The mall: its offers (7002, kept in mallArr), a purchase of one by its index (7005; the report takes the
    // offer from the mall's row) and a paid refresh (7007). A list without an offer asks for one refresh, never two
    // at a time.
    void sendGetMallArr();
    void sendBuyMall(int index);
    void sendRefeshMall();
    int onGetMallArr(CMemoryStream* stream);
    int onBuyMail(CMemoryStream* stream);
    int onRefeshMall(CMemoryStream* stream);

    // The mercenaries' halves of the reminders: slot 2-5 of the hub for mercenaries 30001-30004.
    void showMerEquipRemider(equipItem* piece, unsigned mercId, int slot);
    void hideMerEquipRemider(unsigned mercId, int slot);
    // Whether a mercenary fights; the deployment queue installs its answer.
    std::function<bool(unsigned)> isDeployed;
    // The mercenary window's slot marks (positions 1-4); kept here so that they outlive the window.
    void showMerReminder(unsigned mercId, int position, bool on);
    bool isMerReminder(unsigned mercId, int position) const;

    BagNews news;
    // The battle manager answers whether it holds a card reward not yet shown; bag-1 lists wait for it.
    std::function<bool()> cardRewardPending;

    // Read and set by the item screens and the battle code.
    std::array<int, 2> bagCapacity{};
    std::array<std::vector<std::unique_ptr<s_item>>, 3> bags;
    std::vector<equipItem*> sortedEquips;  // into bag 0
    bool bossTicketPending = false;
    std::vector<mallInfo> mallArr;
    std::array<unsigned, 4> gemsBefore{};
    std::string inheritKeepId;
    std::array<std::string, kPositionCount + 1> recommendIds;  // by position 1-10; entry 0 unused

private:
    friend void getEuiItemList(const std::vector<s_item*>&, equipFilterType, std::vector<s_item*>&, bool);
    BackpackMager() = default;
    void readEquipList(int count, std::vector<equipData>& out);
    bool itemMatches(const s_item* item, int filter, bool withArtifacts);

    int isShangBei = 0;
    int GoldNum = 0;
    int GameCoin = 0;
    bool inited = false;
    std::map<unsigned, itemTypeData> itemTypeCache;
    bool showTips = false;
    std::array<bool, 2> packPending{};
    bool sellAllowed = true;
    std::map<unsigned, std::array<bool, 5>> merReminders;  // positions 1-4 by mercenary id
    // The mall's automatic refresh: none, its 7007 sent, or its 7007 answered and the list after it asked for.
    enum class MallRefresh { kNone, kSent, kListing };
    MallRefresh mallRefresh = MallRefresh::kNone;
};

// Asks again for whatever holds a piece that changed on the server: the bag list, or the detail of its wearer.
void SendBagPosType(BagPosType position);

// Appends the items of src that pass the filter to out; filter 17 with artifacts replaces out with src.
void getEuiItemList(const std::vector<s_item*>& src, equipFilterType filter, std::vector<s_item*>& out,
                    bool withArtifacts);
// True when a scores below b.
bool sortEquipFraction(s_item* a, s_item* b);
