#pragma once
// The maps the hero farms: the map table and the map stories of the game data, the current map, the map change
// (2002), the opening of a map's chest (4005) with each map's chest state, and a boss map that waits for a boss
// ticket to be used. The world controller calls init() when the world opens and close() when it closes.
#include "foundation/Signal.h"

#include "engine/base/Object.h"

#include <array>
#include <string>
#include <vector>

class CMemoryStream;

struct mapInfo {
    int mapid = -1;
    float basetime = 20;  // seconds from one battle to the next, replay included
    int maplvl = 1;
    std::string name;
    std::string filename;
    std::string droppro;
    std::string bg;
};

struct _story {
    std::string name;
    std::string context;
};

class MapMger : public engine::Object {
public:
    static constexpr int kMapCount = 55;
    static constexpr int kChestOpened = 2;

    static MapMger* getInstance();

    void init();
    void close();
    bool isInited() const { return inited_; }

    const std::vector<mapInfo>& getMapList() const { return mapTable_; }
    // The row of the map, or the default row (20 s, no name) for an id the table lacks.
    const mapInfo& getMapInfo(int id) const;
    std::string getCurMapName() const;
    // Story i in table order; an empty one outside the table.
    _story getStory(int i) const;
    // The map at the table position of the highest opened map (attribute 9), else the last row's.
    int getMaxMapId() const;
    int getCurMapId() const { return curMapId_; }

    // Shows the map on the screens and makes it current; an id other than the current one only when forced.
    void set_CurMapId(int id, bool force);
    void sendCurMapId(int id, bool = false);
    void sendOpenChest(int plotId);
    bool isChestPending() const { return chestPending_; }

    // Chest state of map index + 1; a read outside the 55 maps gives 0 and a write outside is dropped.
    int getChestState(int index) const;
    void setChestState(int index, int value);

    // The boss map that waits for a boss ticket; the bag manager calls sendCache after its use-item reply.
    void setPendingBoss(int mapId, int state) {
        pendingBossMap_ = mapId;
        pendingBossState_ = state;
    }
    int getPendingBossMap() const { return pendingBossMap_; }
    int getPendingBossState() const { return pendingBossState_; }
    void sendCache();

    int onCurMap(CMemoryStream* stream);
    int onOpenChest(CMemoryStream* stream);

    // For the map screen: a map was shown as current (its status), a chest opened (map id), a ticket made the
    // pending boss map ready to be fought (map id).
    c_signal<void, int> mapShown;
    c_signal<void, int> chestOpened;
    c_signal<void, int> bossReady;

private:
    void loadTables();
    void onMapRead();

    int curMapId_ = 1;
    int pendingCityId_ = 0;
    bool inited_ = false;
    std::vector<mapInfo> mapTable_;
    int pendingBossMap_ = 0;
    int pendingBossState_ = 0;
    bool chestPending_ = false;
    std::array<int, kMapCount> chestStates_{};
    mapInfo defaultMapInfo_;
    std::vector<_story> stories_;
};
