#pragma once
// The map screen (tag 23): one row for every map the role has opened, with its picture, level, medals and chest, the
// current-map marker, the boss of each map (fought, swept by VIP roles, or, when the day's dares are spent, paid for
// with a boss ticket) and the purchase of another dare. It keeps no game data: the map manager, the battle manager,
// the daily counters and the bag own it, and refresh the screen through the facade's static calls, each of which
// does nothing while the screen is closed.
#include "foundation/Signal.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>
#include <vector>

namespace engine {
class RichLabel;
class ScrollView;
}  // namespace engine

// The diamonds that the next dare costs, by the purchases made today; halved during the seven-day event.
int darePrice(int purchasesToday, bool sevenDayEvent);

class MapUi : public UiInterface, public Trackable {
public:
    MapUi();
    engine::Ref<engine::Node> openUi() override;

    static void updataData();
    static void setDareNum(int remaining);
    static void setMapStatus(int mapId, int status);
    static void setChestState(int mapId);
    static void force(int mapId);
    // The row of the map in world points, for a tutorial pointer; empty when the screen is closed or has no such row.
    static engine::Rect getMapItemWinPos(int mapId);

private:
    void onMapShown(int mapId);
    void setChestStateOf(int mapId);
    void forceRow(int mapId);
    void onCountsChanged();
    void onTicketUsed();
};

class MapItemUi : public engine::Node, public engine::SceneNodeDelegate {
public:
    enum Status { kCurrent = 0, kLast = 1, kOther = 2 };
    enum BossState { kFightOnly = 1, kSweepToo = 2 };

    static engine::Ref<MapItemUi> create() { return engine::make<MapItemUi>(); }
    // A row from its scene file; null when the file cannot be read.
    static engine::Ref<MapItemUi> createUi();

    void setData(int mapId);
    void setStory(const std::string& name, const std::string& text);
    void setStatus(int status);
    void setBossState(int state) { bossState_ = state; }
    int bossState() const { return bossState_; }
    void setChestState(int state);
    // Whether the touch ended on the boss or the enter button, and what it did.
    bool onTouch(const engine::Touch& touch);
    // The boss dialog again, after a boss ticket was used.
    void force();
    float getHeight() const { return contentSize().height; }
    int get_id() const { return mapId_; }

    void onExit() override;

private:
    void showBossDialog(bool fromTicket);
    void askForTicket();
    void onOpenChest(SpriteButton*);
    void onSaoDang();
    void onFight();
    void onSuanSi();
    void onUseBoss();
    void onUseBossNo();
    void leaveForBattle();

    int mapId_ = -1;
    int bossState_ = kFightOnly;
    std::string picturePath_;
    std::string storyName_;
    std::string storyText_;
};

class MapUiLayer : public ui::Screen<MapUiLayer> {
public:
    void updataData();
    void setDareNum(int remaining);
    void setMapStatus(int mapId, int status);
    void setVip(bool vip);
    void setChestState(int mapId);
    void force(int mapId);
    MapItemUi* getMapItem(int mapId) const;
    const std::vector<MapItemUi*>& rows() const { return rows_; }
    int markedMap() const { return markedMap_; }

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onGouMaiBtn(engine::Node*);
    void onGM();
    int onGoumai(CMemoryStream* stream);
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);

    engine::ScrollView* scroll_ = nullptr;
    engine::Ref<engine::RichLabel> topLabel_;
    engine::Ref<engine::RichLabel> dareLabel_;
    std::vector<MapItemUi*> rows_;
    engine::Vec2 touchStart_;
    int markedMap_ = 1;
    bool vip_ = false;
};
