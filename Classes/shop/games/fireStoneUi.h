#pragma once
// The fire-stone mine (tag 73): up to three charges a day against a rock face, each for a price that rises with the
// VIP level, each blast paying out diamonds that the server decides (3016). A charge is hidden as it is set off and
// shown again when the server refuses the blast.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <deque>
#include <string>

namespace engine {
class ParticleEmitter;
class RichLabel;
}  // namespace engine

class fireStoneUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

// The price lines of the panel at a VIP level: this level's price and, below the top level, the next level's.
std::string fireStonePriceText(int vip);

class fireStoneUiLayer : public ui::Screen<fireStoneUiLayer> {
public:
    // Charge 3 is shown when n > 0, 4 when n > 1, 5 when n > 2.
    void setTongNum(int n);
    // Sets off charge 1, 2 or 3 (the sprites 3, 4 and 5).
    void onBang(int charge);
    int onBomb(CMemoryStream* stream);

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    bool touchBegan(engine::Touch& touch);
    void shakeRock();

    engine::RichLabel* priceText_ = nullptr;
    engine::ParticleEmitter* burst_ = nullptr;
    engine::Vec2 rockHome_;
    struct Blast {
        int sprite;  // the charge sprite's tag
        int cost;    // what the blast was sent for
    };
    std::deque<Blast> blasts_;  // sent and not yet answered, oldest first
};
