#pragma once
// The deployment of the four mercenaries (30001-30004) as the client keeps it: who fights beside the hero, who
// waits for a withdrawal's reply to go in, and how many may fight at once. The mercenary panel's deploy and withdraw
// buttons go through here (command 1902); the role summary sets the capacity and each mercenary's detail reports
// whether the server has it deployed. Lives from its first use to the end of the process; emptied at each world
// entry.
#include "foundation/Signal.h"

#include <optional>
#include <vector>

class CMemoryStream;

// One deployment entry.
struct _Mstate {
    int generalId = 0;
    bool state = false;  // true: deployed or waiting to be; false: asked to leave
};

class MQueue : public Trackable {
public:
    static MQueue* getInstance();
    ~MQueue();

    // The capacity from the hero's level (attribute 21, stored already) and the VIP level: 2 from level 60 or with
    // any VIP level, else 1.
    void setVip(int vip);
    // The panel's deploy (state true) or withdraw (state false). Nothing before the first summary, for an id other
    // than 30001-30004, or while a request of this queue is waiting for its reply.
    void oper(_Mstate entry);
    // A deployment that a mercenary's detail reported. A detail that says "not deployed" removes the id, unless a
    // deploy or withdraw request is on its way.
    void push(_Mstate entry);
    bool isBattle(int generalId) const;
    // World entry: both lists and the request under way are forgotten, so that no other account or server inherits
    // them; the capacity stays with the summary that came with the login.
    void reset();

    int onBattle(CMemoryStream* stream);

    // For the hub's marks and the tests.
    int capacity() const { return capacity_; }
    const std::vector<_Mstate>& inBattle() const { return inBattle_; }
    const std::vector<_Mstate>& waiting() const { return waiting_; }

    // After every change of the in-battle list: the hub redraws its marks.
    c_signal<void> changed;

private:
    MQueue();
    void onVipRead();
    void onDeploymentRead(unsigned generalId, bool inBattle);
    // A request under way: the id, whether it deploys, and the lists as they were before it, so that a refusal or a
    // failure undoes it.
    struct Sent {
        int generalId = 0;
        bool deploy = false;
        std::vector<_Mstate> inBattleBefore;
        std::vector<_Mstate> waitingBefore;
    };

    void _remove_op(_Mstate entry);
    void _push_op(_Mstate entry, bool queued);
    void send(int generalId, bool deploy, std::vector<_Mstate> inBattleBefore, std::vector<_Mstate> waitingBefore);
    void dropWaiting(int generalId);
    void dropInBattle(int generalId);
    void announce();

    std::vector<_Mstate> inBattle_;
    std::vector<_Mstate> waiting_;
    std::optional<Sent> sent_;  // one request at a time, so that its reply is known to be its own
    int capacity_ = 0;
};
