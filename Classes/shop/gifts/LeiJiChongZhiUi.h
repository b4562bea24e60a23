#pragma once
// The cumulative-recharge window (tag 92): three stages from the one the player stands at, claimed through the gift
// manager.
#include "ui/UiInterface.h"

class LeiJiChongZhiUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    // Redraws the three stages; nothing while the window is not shown.
    static void updateData();
};
