#pragma once
// The help panel (screen tag 57): the game's help text in a scrolling panel with a close button.
#include "ui/UiInterface.h"

class helpUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};
