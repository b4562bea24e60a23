#pragma once
// The bag's filter (tag 21): seventeen buttons, one for each slot, quality, the artifacts and all pieces, each
// titled with how many pieces it would show. A choice narrows the bag's equipment page and closes the dialog.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

class BackpackFilterUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Retitles the buttons of the open dialog; nothing while it is closed.
    static void UpdataEquipNumer();
};

class BackpackFilterUiLyaer : public ui::Screen<BackpackFilterUiLyaer> {
public:
    static constexpr int kFilterCount = 17;

    void UpdataEquipNumer();
    void onContorBtn(engine::Node* sender);

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onCloseBtn(engine::Node*);
    engine::Vec2 touchStart_;
};
