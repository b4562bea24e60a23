#pragma once
// The chest box (tag 90): the three rewards of a map's chest, from the game data, and the button that opens the
// chest when it is ready. The map row's chest button opens it; the map manager sends the open request and applies
// its reply. A tap outside the box closes it.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <map>

struct _ChestInfo {
    int id = -1;
    int item1 = 0, item2 = 0, item3 = 0;  // catalogue ids; 1 stands for diamonds
    int num1 = 0, num2 = 0, num3 = 0;
};

class ChestMsgBoxUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    bool isSetPos() override { return false; }

    // The rewards of a row of the chest table; false when there is no such row. Rows are read once.
    bool getChestInfo(int id, _ChestInfo& info);
    static void setId(int chestId);

private:
    std::map<int, _ChestInfo> cache_;
};

class ChestMsgBoxUiNode : public ui::Screen<ChestMsgBoxUiNode> {
public:
    void setId(int chestId);
    void setBtnState(bool enabled);
    int chestId() const { return chestId_; }

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onControlBtn();
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);

    int chestId_ = 0;
    engine::Vec2 touchStart_;
};
