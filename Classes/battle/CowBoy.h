#pragma once
// The bull task: a ladder of 39 opponents in three difficulties of 13 (table "BullTask"). The server keeps how far
// the player has come and which reached nodes are done (4011); a player with a VIP level can sweep every open node
// at once (4007). The world controller calls init() when the world opens and shutdown() when it closes.
#include "foundation/Signal.h"

#include <string>
#include <vector>

class CMemoryStream;

struct _CowNode {
    int id = 0;
    std::string name;
    int level = 0;
    std::string desc;
    std::string baike;
    std::string icon;
    int skill1 = 0;
    int skill2 = 0;
    int skill3 = 0;
};

class CowBoy : public Trackable {
public:
    static constexpr int kNodesPerDifficulty = 13;
    static constexpr int kDifficulties = 3;

    static CowBoy* getInstance();

    // Loads the table, registers 4007 and 4011, and asks for the progress.
    void init();
    void shutdown();
    // Replaces the node list with the table's rows.
    void loadData();

    void sendCowInfo();
    // True when a reached node is not done yet.
    bool canSaodang() const;
    void sendAllSaodang();

    // The node of that id; the first node when none has it; an empty node for an empty table. Never null.
    const _CowNode* getCowNode(int id) const;
    // Difficulty 1 to 3: its 13 rows (those present); anything else: none.
    std::vector<_CowNode> getNodes(int difficulty) const;

    int onCowInfo(CMemoryStream* stream);
    int onAllSaodang(CMemoryStream* stream);

    int getProgress() const { return progress_; }
    // The state of the node at that index in table order: 0 open, 1 done; 0 outside.
    int getNodeState(int index) const;
    const std::vector<_CowNode>& nodes() const { return nodes_; }

    // Progress or node states have changed (the bull-task screen refreshes).
    c_signal<void> updated;

private:
    std::vector<_CowNode> nodes_;
    int progress_ = 0;
    std::vector<int> states_;  // one word per node
    bool registered_ = false;
};
