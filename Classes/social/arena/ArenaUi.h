#pragma once
// The arena (tag 26): three opponents from the server, the player's own rank, the day's remaining challenges, a
// purchase of one more, the arena ranking and the honour store.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/scene/Node.h"
#include "engine/scenefile/SceneReader.h"

#include <string>

namespace engine {
class RichLabel;
struct Touch;
class ControlButton;
}  // namespace engine

// One row of the arena list.
struct _RoleNode {
    std::string name;
    int rank = 0;
    int power = 0;
    int rankAmount1 = 0;
    int rankAmount2 = 0;
    int rankAmount3 = 0;
    int roleType = 0;
    int career = 0;
    int sex = 0;
    int level = 0;
    std::string id;  // the challenge target; empty in the player's own row
};

class ArenaItemUi : public engine::Node, public engine::SceneNodeDelegate, public engine::SelectorResolver {
public:
    static engine::Ref<ArenaItemUi> create() { return engine::make<ArenaItemUi>(); }
    static engine::Ref<ArenaItemUi> createUi();  // a row read on its own from its scene file

    void onSceneLoaded() override;
    std::function<void(engine::Node*)> resolveSelector(std::string_view name) override;

    void setData(const _RoleNode& node);
    const _RoleNode& data() const { return node_; }
    bool onTouch(const engine::Touch& touch);
    engine::Rect getBtnRect() const;
    bool isBtnTouch(const engine::Touch& touch) const;
    void onTiaoZhan(engine::Node*);

private:
    // A row that is hidden or names nobody takes neither a head tap nor a challenge.
    bool names() const { return isVisible() && !node_.id.empty(); }
    _RoleNode node_;
    engine::RichLabel* label_ = nullptr;
};

class ArenaUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setArenaNum(int remaining);
};

class ArenaUiLayer : public ui::Screen<ArenaUiLayer> {
public:
    void setArenaNum(int remaining);
    int remaining() const { return remaining_; }
    int onGetList(CMemoryStream* stream);
    int onBuy(CMemoryStream* stream);
    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onHuanBtn(engine::Node*);
    void onGouMaiCiShuBtn(engine::Node*);
    void onPaiHangBtn(engine::Node*);
    void onRongYuBtn(engine::Node*);
    void sendBuy();
    ArenaItemUi* row(int tag) const;

    int remaining_ = 0;
    engine::Vec2 touchStart_;
};
