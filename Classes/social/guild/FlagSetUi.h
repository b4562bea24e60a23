#pragma once
// The flag editor (tag 77): the emblem's sign and ground, and six colours to drag onto the nine parts of a preview
// flag; the save area stores the flag through the guild manager and closes the editor.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/scene/Sprite.h"

class FlagSetUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

class FlagSetUiLayer : public ui::Screen<FlagSetUiLayer> {
public:
    void onEnter() override;

protected:
    void onLoaded() override;

private:
    bool touchBegan(engine::Touch& touch);
    void touchMoved(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);

    int dragged_ = -1;  // the palette colour being dragged, 1-6
    engine::Sprite* dragSprite_ = nullptr;
};
