#pragma once
// The fishing pond (tag 83): fish swim across on curved paths; the wooden rod costs coins, the copper rod diamonds,
// and the world controller sends the cast. Its reply hands the catch to setFishId, which shows it in a popup that
// scales in and closes on a tap. A catch that arrives while the pond is closed is dropped.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <functional>
#include <optional>

namespace engine {
class Sprite;
}

// Where one fish swims: its start just left of the pond, a middle point and its end just right of it, in pond
// points. Draws from `draw` (a source of non-negative ints) in the order the pond always uses. Empty when the fish
// cannot fit: a fish at least as tall as the pond, or a pond under two points wide.
struct FishPath {
    engine::Vec2 start, middle, end;
    float speed = 0;
};
std::optional<FishPath> planFishPath(engine::Size pond, engine::Size fish, const std::function<long()>& draw);
// Seconds to the next fish: a fifth of the crossing once more than five swim, else 0.8.
float nextFishDelay(float crossing, std::size_t swimming);

class FishingUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setFishId(int itemTypeId);
};

class FishingEndUi : public engine::Layer, public engine::SceneNodeDelegate {
public:
    static engine::Ref<FishingEndUi> create() { return engine::make<FishingEndUi>(); }
    void onSceneLoaded() override;
    void onEnter() override;
    void onExit() override;
    void showUi(int itemTypeId);
    void onAnmin();
    bool closable() const { return closable_; }

private:
    engine::Sprite* icon_ = nullptr;
    engine::Node* effect_ = nullptr;
    bool closable_ = true;
};

class FishingUiLayer : public ui::Screen<FishingUiLayer> {
public:
    void setFishId(int itemTypeId);
    void onCreateFish(int);
    engine::Node* fishHolder() const { return holder_; }

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onMuGanBtn();
    void onTongGanBtn();
    void onJinGanBtn();

    engine::Node* holder_ = nullptr;
};
