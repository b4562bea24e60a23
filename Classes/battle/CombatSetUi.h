#pragma once
// The combat settings screen (tag 22): five loot switches that the game server keeps, and the sound switch of this
// device. The sound switch shows at once; the loot switches show, and OK stores them, only once the server's copy
// has been read, so that an early OK cannot overwrite the server's switches with blanks.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <array>

class CombatSetUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

class CombatSetUilayer : public ui::Screen<CombatSetUilayer> {
public:
    static constexpr int kSwitches = 6;

    void onSlideBtnTouch(engine::Node* sender, bool on);
    int onGet(CMemoryStream* stream);
    bool serverRead() const { return serverRead_; }
    int value(int index) const { return values_[static_cast<std::size_t>(index)]; }

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onQueDingBtn(engine::Node*);
    void onQuXiaoBtn(engine::Node*);
    void onshowCenter(engine::Node*);
    void showSwitch(int index);

    std::array<int, kSwitches> values_{};
    bool serverRead_ = false;
};
