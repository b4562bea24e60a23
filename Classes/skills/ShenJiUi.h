#pragma once
// The divine skill screen (tag 96): the god or the demon skill with its level, what it does, the values of this
// level and of the next, and the price of the next level in Divine Sigils against those in the bag. Its one action
// raises the shown skill by a level (1507).
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <array>
#include <string>

namespace engine {
class RichLabel;
}

class ShenJiUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setSkillId(int id);
    static void setZuanShi(int cost);
};

// The five value lines of a divine level (kind 1 the god skill, 2 the demon skill).
std::array<std::string, 5> getShenJiValues(unsigned level, int kind);

class ShenJiUiLayer : public ui::Screen<ShenJiUiLayer> {
public:
    void setSkillId(int id, bool afterUpgrade);
    void setZuanShi(int cost, bool afterUpgrade);
    void onShengJiBtn(SpriteButton*);
    void onShengJiBox();
    int onShengJi(CMemoryStream* stream);
    void onCloseBtn(SpriteButton*);
    void onEnter() override;
    int shownId() const { return shownId_; }

protected:
    void onLoaded() override;

private:
    int shownId_ = 0;
    int shownCost_ = 0;
    std::array<engine::RichLabel*, 3> labels_{};
};
