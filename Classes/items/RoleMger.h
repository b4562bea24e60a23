#pragma once
// The role manager: the player's own role record and worn pieces, the four mercenaries' records and pieces, the
// snapshot behind the stat-change tips, and the role detail request. Its replies (the login summary 1008 and the
// role detail 1403) announce what they stored through `news`; screens and managers of other features connect there.
#include "foundation/Signal.h"
#include "items/ItemRecords.h"
#include "items/RoleData.h"

#include "engine/base/Object.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

class CMemoryStream;

// What the role replies announce, in the order of the replies' own steps.
struct RoleNews {
    // Login summary 1008.
    c_signal<void> guildRead;           // roleData::guildId of the hero is stored
    c_signal<void> vipRead;             // attribute 8
    c_signal<void> mapRead;             // attributes 0 and 9: the map screen; the current map, not forced
    c_signal<void, int> girlStateRead;  // the girl-activity state (also kept: roleMger::getGirlState)
    c_signal<void> dungeonRead;         // attribute 45
    c_signal<void> summaryRead;         // the whole summary: status bar, recharge screen, last-map button

    // Role detail 1403.
    c_signal<void> ownDetailRead;                   // the hero: peak levels, equipment page, bars, class button
    c_signal<void, unsigned, bool> deploymentRead;  // (general id, in battle) of every other role's detail
    c_signal<void, unsigned> mercenaryRead;         // a mercenary's record and pieces are stored
    c_signal<void> otherRoleRead;                   // any other role's detail was read (mercenary window)
    c_signal<void, const roleData&, const std::vector<equipItem>&, const std::string&>
        lookUpRead;  // another player's role for the role card: record, pieces, the user id it was asked for
};

class roleMger : public engine::Object {
public:
    static roleMger* getInstance();

    // World open: the 1403 handler, the day's counters, and the detail of the four mercenaries, then the hero.
    void init();
    // World closed: the handler goes and the hero's record is emptied; mercenaries and worn pieces stay.
    void close();
    bool isInited() const { return isInit; }

    int getAtrr(roleArrT index) const;
    void setAtrr(roleArrT index, int value);

    // Starts the tutorial steps that the hero's level calls for: the role button at 15 and, with the newbie gift
    // waiting, at 12; the skill order from level 5 until it holds a skill. The status bar calls it at each refresh.
    void refNewGuide();
    roleData& getLpData() { return lpData; }
    const std::string& getName() const { return lpData.name; }
    int getPayTotal() const { return payTotal; }
    int getCumulativePay() const { return cumulativePay; }
    int getGirlState() const { return girlState; }
    // The logged-in user id, as the request head carries it.
    std::string getLpUserId() const;

    bool getMercenaryAtrr(unsigned generalId, roleData& out) const;
    void setMerAttr(unsigned generalId, roleArrT index, int value);

    // The hero's worn pieces by position 1-10. A pointer stays valid until that position is emptied or the list is
    // rebuilt by the next own detail.
    equipItem* getLPPosEq(int position);
    std::map<int, equipItem>& getLpEquipArr() { return lpEquip; }
    void getLpEquipArr(std::vector<equipItem>& out) const;  // appends copies, positions ascending

    bool getMercenaryEquip(unsigned generalId, std::vector<equipItem>& out) const;
    // The mercenary's piece whose catalogue position is `position`; stamps it with the mercenary's bag position.
    equipItem* getMercenaryEquipItem(unsigned generalId, int position);
    equipItem* getMercenaryEquipItem(unsigned generalId, const std::string& itemId);
    // Replaces the stored pieces of e's position by copies of e; every stored piece gets the mercenary's bag position.
    void setMercenaryEquipItem(unsigned generalId, const equipItem* piece);

    // Asks for a role's detail: empty user id for the hero or a mercenary, else another player's hero (general id
    // 20000 + its profession). A look-up goes out only when no other detail is outstanding, and other requests wait
    // while it is, because the reply does not say which request it answers.
    void sendRoleData(int generalId, const std::string& userId);

    // Stat-change tips: a snapshot of the role before a change, then one floating tip per changed combat stat once
    // its new detail has arrived.
    void TipsBgin(int generalId);
    void TipsEnd(int generalId);

    // Reply 1008: 0 after a full read, the server's result when it is not 0, -1 when the stream does not load. Each
    // flow that asks for the summary registers its own handler and calls this.
    int onLpRoleData(CMemoryStream* stream);
    // Reply 1403, registered by init.
    int onLocalPlData(CMemoryStream* stream);

    RoleNews news;

private:
    struct DetailRequest {
        int generalId;
        std::string userId;
    };

    void onLPlData(unsigned generalId, const std::string& name);
    void onRoleData(unsigned generalId, const std::string& name, const std::string& userId, int sex);
    void sendDetailRequests();
    void writeDetailRequest(const DetailRequest& request);

    roleData lpData;
    bool isInit = false;
    std::map<int, equipItem> lpEquip;
    roleData tipsData;
    bool isTips = false;
    int tipsId = 0;
    int payTotal = 0;
    int cumulativePay = 0;
    int girlState = 0;
    std::map<unsigned, roleData> merData;
    std::map<unsigned, std::vector<equipItem>> merEquip;

    // The role detail's traffic: requests waiting, the own requests in flight, and the look-up in flight.
    std::deque<DetailRequest> heldRequests;
    int ownInFlight = 0;
    bool lookUpInFlight = false;
    std::string toUserId;  // the user id of the look-up in flight
};
