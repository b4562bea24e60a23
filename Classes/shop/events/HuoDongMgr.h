#pragma once
// The activity manager: which timed activities the server runs, their reward tables and the claim state of every
// reward, the activities' end times and the red dots that say something can be claimed. It asks for the activity list
// (3012) and claims rewards (3014, and 3015 for the rune packs). The event windows read its data and claim through it;
// it tells them what changed through `news`, where they connect while they are on stage.
#include "foundation/Signal.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class CMemoryStream;

// The activities: each has an icon in the activity centre and a window of its own.
enum ActiviteType {
    kActFirstThreeDays = 0,
    kActRuneCatching = 1,
    kActFortuneWheel = 2,
    kActConsecutivePay = 3,
    kActMining = 4,
    kActFirstPay = 5,
    kActSevenDays = 6,
    kActGirl = 7,
    kActDailyPay = 8,
    kActFishWheel = 9,
    kActPavilion = 10,
    kActLottery = 11,
    kActCumulativePay = 12,
};
inline constexpr int kActiviteTypeCount = 13;

// A consecutive-recharge row (table "ContinuePay"): three rewards.
struct _huodongNode {
    int id = 0;
    int item1 = 0;
    int num1 = 0;
    int item2 = 0;
    int num2 = 0;
    int item3 = 0;
    int num3 = 0;
    int serverId = 0;  // the festival id that claims the row
    int state = 0;     // 0 not yet earned, 1 claimable, 2 claimed
};

// A first-three-days row (table "FirstThree").
struct _huodongNode2 {
    int id = 0;
    int item1 = 0;
    int num1 = 0;
    int item2 = 0;
    int num2 = 0;
    int item3 = 0;
    int num3 = 0;
    int state = 0;
    int serverId = 0;
};

// A rune-catching pack (table "NewServer"): five rewards.
struct _huodongNode3 {
    int id = 0;
    int item1 = 0;
    int num1 = 0;
    int item2 = 0;
    int num2 = 0;
    int item3 = 0;
    int num3 = 0;
    int item4 = 0;
    int num4 = 0;
    int item5 = 0;
    int num5 = 0;
    int count = 0;  // claims left
    int state = 0;
    int serverId = 0;
};

// The treasure pavilion: the score and, per good, the buys made and the discount.
struct _hdcbNode {
    int score = 0;
    std::array<int, 6> buyCounts{};
    std::array<int, 6> discounts{};
};

// The lottery: the pool, the player's ticket and the last winner.
struct _caipNode {
    int pool = 0;
    int ticket = 0;
    std::string winner;
    int winnerSex = 0;
    int winnerRoleType = 0;
    int winnerCareer = 0;
    int winNumber = 0;
};

// What the activity replies announce. Each stands for a call into a window that does nothing while the window is
// not shown, so a window connects while it is on stage. The activity centre's four also carry the gift manager's
// news of the cumulative-recharge event.
struct ActivityNews {
    c_signal<void, int, bool> iconShown;               // (type, shown): the centre lists or unlists an activity
    c_signal<void, int, const std::string&> timeRead;  // (type, end time) of a listed activity
    c_signal<void> iconsChanged;                       // the centre rebuilds its icon list
    c_signal<void, int, bool> dotShown;                // (type, shown): the red dot on an activity's icon
    c_signal<void> payStatesRead;                      // the recharge window redraws its bonus labels
    c_signal<void, int> firstThreeClaimed;             // festival id: the first-three-days window
    c_signal<void, int> runePackClaimed;               // festival id: the rune-catching window
    c_signal<void, int> consecutiveClaimed;            // festival id: the consecutive-recharge window
    c_signal<void> girlStatesChanged;                  // the girl window's diamonds
    c_signal<void> girlClaimed;                        // the girl window's switch button
    c_signal<void, int, int> dailyPayClaimed;          // (gift 1 or 2, state): the daily-pay window's buttons
    c_signal<void> girlTaken;                          // the hostess window moves to its gifts
    c_signal<void> pavilionRead;                       // the pavilion window redraws its goods
    c_signal<void> lotteryRead;                        // the lottery window redraws its record
};

class HuoDongMgr {
public:
    static HuoDongMgr* getInstance();
    HuoDongMgr(const HuoDongMgr&) = delete;
    HuoDongMgr& operator=(const HuoDongMgr&) = delete;

    // World open: forgets the previous role's event state (girlShown stays: the summary sets it before the world
    // opens) and registers the reply handlers once. loadData then reloads the reward tables for the role's profession.
    void init();
    void loadData();
    // World closed: the handlers go; the data stays until the next init.
    void shutdown();
    bool isInited() const { return inited; }

    // Requests.
    static void sendHDList();           // 3012: the activity list
    void sendGetGift(int festivalId);   // 3014: one reward
    void sendGetGift2(int festivalId);  // 3015: a rune-catching pack

    // Queries.
    int HasFirstPay() const { return firstPayState; }
    int Has7Days() const { return sevenDayFlag; }
    bool getSanBei() const;
    int getGirlStatex() const;
    std::string getHDTime(ActiviteType type) const;  // "" for an activity without an end time
    bool isHuoDongTishi() const;                     // the activity badge of the hub

    // Replies.
    int onHDList(CMemoryStream* stream);
    int onGetGift(CMemoryStream* stream);  // 3014 and 3015

    // The small events: taking the hostess (9002), the treasure pavilion (3019, 3020) and the lottery (3021, 3022).
    static void showGirl();  // needs VIP 2 and 998 diamonds, else a toast and nothing is sent
    _hdcbNode* getHDCBNode() { return &hdcb; }
    static void sendGetHDCBNode();
    void puyHDCB(int index);  // the good, 0 to 5
    _caipNode* getCAIPNode() { return &caip; }
    static void sendCAIPNode();
    static void sendCAIP();
    int onShowGirl(CMemoryStream* stream);
    int onHDCBNode(CMemoryStream* stream);
    int onPuyHDCB(CMemoryStream* stream);
    int onCAIPNode(CMemoryStream* stream);
    int onCAIP(CMemoryStream* stream);

    ActivityNews news;

    // Read by the event windows, written only here and by the small events' replies.
    std::vector<_huodongNode> continuePayRows;  // row i: festival id 30001 + i
    std::vector<_huodongNode2> firstThreeRows;  // row i: festival id 10001 + i
    std::vector<_huodongNode3> newServerRows;   // row i: festival id 20001 + i
    std::map<ActiviteType, std::string> activityTimes;
    _hdcbNode hdcb;
    _caipNode caip;
    std::array<int, 10> girlStates{};  // festival id 80001 + i: 1 claimable, 2 claimed
    int firstPayState = 0;             // 0 no recharge yet, 1 the gift is claimable, 2 claimed
    int sevenDayFlag = 0;              // 1 while the seven-day activity runs, else 2
    int girlState = 0;                 // 2 once the list carried a triple bonus
    std::array<int, 5> sanBeiStates{};
    int girlShown = 0;  // the girl has been shown (summary 1008, girl-show reply)
    std::array<int, 2> dailyPayStates{};
    int fishWheelListed = 0;
    int pavilionListed = 0;
    bool activityBadge = false;
    bool pavilionBadge = false;

private:
    HuoDongMgr();
    void readActivity();
    void readEndTime();
    void applyClaim(int festivalId, int thirdCurrency, int diamonds);
    // The red dots and badge; `listExtras` adds the steps that only the list reply takes.
    void refreshDots(bool listExtras);
    // The pavilion's badge and dot from its score and buys.
    void refreshPavilionBadge();
    void onGirlStateRead(int state) { girlShown = state; }

    bool inited = false;
};
