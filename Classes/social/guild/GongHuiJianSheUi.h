#pragma once
// The guild's buildings (tag 75): the funds and level, the academy and the shop with their level, effect, the funds
// of the next level and the guild level it needs; the leader raises them. Donations and the donation ranking are a
// button away.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>

namespace engine {
class RichLabel;
}

class GongHuiJianSheUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setGuildCoin(int funds);
    static void setXYLv(int level);
    static void setSDLv(int level);
};

class GongHuiJianSheUiLayer : public ui::Screen<GongHuiJianSheUiLayer> {
public:
    void setGuildCoin(int funds);
    void setXYLv(int level);
    void setSDLv(int level);
    void setXYUpCoin(int price);
    void setXYUpGuildLv(int level);
    void setXYEndStr(const std::string& text);
    void setSDUpCoin(int price);
    void setSDUpGuildLv(int level);
    void setSDEndStr(const std::string& text);

    void onCloseBtn();
    void onDonationBtn();
    void onRankBtn();
    void onXueYuanBtn();
    void onShangDianBtn();
    void onEnter() override;

protected:
    void onLoaded() override;

private:
    void refresh();
    engine::RichLabel* funds_ = nullptr;
    engine::RichLabel* level_ = nullptr;
};

// The four ways to donate (tag 78).
struct _dontaionInfo {
    std::string title;
    std::string cost;
    std::string reward;
};

class DonationUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

class DonationUiLayer : public ui::Screen<DonationUiLayer> {
public:
    void setData(int panel, const _dontaionInfo& info);
    void onCloseBtn();
    void onDon1Btn(SpriteButton* = nullptr);
    void onDon2Btn(SpriteButton* = nullptr);
    void onDon3Btn(SpriteButton* = nullptr);
    void onDon4Btn(SpriteButton* = nullptr);
    void onEnter() override;

protected:
    void onLoaded() override;
};
