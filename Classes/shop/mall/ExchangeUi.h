#pragma once
// The exchange dialog (tag 14): one text input, an exchange button that does nothing yet, and a close button.
#include "ui/UiInterface.h"

class ExchangeUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};
