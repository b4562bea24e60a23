#pragma once
// Two activity panels: the first recharge (tag 68), which sends the player to the recharge window and then claims
// the first-recharge gift, and the seven days (tag 80), which shows the event's picture.
#include "ui/UiInterface.h"

class firstPayUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

class Days7Ui : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};
