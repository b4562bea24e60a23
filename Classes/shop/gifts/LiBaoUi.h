#pragma once
// The gift-pack window (tag 13): the gift manager's packs with their claim buttons, and the gift code (1003).
#include "ui/UiInterface.h"

class LiBaoUi : public UiInterface {
public:
    LiBaoUi();  // also starts the gift tutorial's steps, which follow the gift replies
    engine::Ref<engine::Node> openUi() override;
    // Rebuilds the rows from the gift manager; nothing while the window is not shown.
    static void update();
};
