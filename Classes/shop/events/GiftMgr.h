#pragma once
// The gift manager: the player's gift packs (3001) with their titles and descriptions from table "giftinfo", the
// claim of one pack or cumulative-recharge stage (3007), and the stage the player has reached in the
// cumulative-recharge event. It keeps the hub's gift badge and tells the windows what changed through `news`.
#include "foundation/Signal.h"

#include <string>
#include <vector>

class CMemoryStream;

struct _GiftNode {
    int giftId = 0;
    std::string title;
    std::string context;
    bool claimable = false;
};

// What the gift replies announce; each stands for a call into a window or the tutorial, which connects while it
// runs. The activity centre hears of the cumulative-recharge event through the activity manager's news.
struct GiftNews {
    c_signal<void> listRead;           // the gift-pack window rebuilds its rows
    c_signal<void> stageRead;          // the cumulative-recharge window redraws its stages
    c_signal<void> levelPackDue;       // level 12 and the level pack not claimable yet: its tutorial step
    c_signal<void> newbiePackClaimed;  // the newbie pack 4001 was handed out: its tutorial step
};

class GiftMgr {
public:
    static GiftMgr* getInstance();
    GiftMgr(const GiftMgr&) = delete;
    GiftMgr& operator=(const GiftMgr&) = delete;

    // World open: no claim outstanding, no stage; the two handlers are registered once. close removes them; the list
    // and the stage stay.
    void open();
    void close();
    bool isOpen() const { return opened; }

    void sendGetAllGift();
    // One claim at a time: a second one before the reply is not sent.
    void sendGetGift(int giftId);

    // The first row of pack 1001 or 1002 exists and cannot be claimed yet.
    bool isfirsc() const;
    // The cumulative-recharge stage: its gift id (0 none) and whether it can be claimed.
    const _GiftNode& getLeiJi() const { return leiJi; }
    // In reverse reply order.
    const std::vector<_GiftNode>& getGiftList() const { return gifts; }
    bool isBusy() const { return busy; }

    int onGetAllGift(CMemoryStream* stream);
    int onGetGift(CMemoryStream* stream);

    GiftNews news;

private:
    GiftMgr() = default;
    void afterList();

    std::vector<_GiftNode> gifts;
    bool busy = false;
    _GiftNode leiJi;
    int pendingTaskId = -1;
    bool opened = false;
};
