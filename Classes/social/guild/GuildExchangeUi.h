#pragma once
// The guild exchange (tag 59): up to six goods for guild contribution, and the player's contribution. The list and
// the purchase are the guild manager's; the window shows and asks.
#include "social/honour/HonorStoresItem.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <vector>

namespace engine {
class RichLabel;
}

// A row of the exchange: the price in contribution, and buying through the guild.
class guildExchangeItem : public HonorStoresItem {
public:
    static engine::Ref<guildExchangeItem> create() { return engine::make<guildExchangeItem>(); }
    void onSceneLoaded() override;
    void setPrice(int price) override;
    void onBuyBtn(SpriteButton* button) override;
};

class guildExchangeUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void updateData(const std::vector<HonorStInfo>& list);
    static void setContributionValue(int spendable, int second);
};

class guildExchangeUiLayer : public ui::Screen<guildExchangeUiLayer> {
public:
    void updateData(const std::vector<HonorStInfo>& list);
    void setContributionValue(int spendable, int second);
    void onCloseBtn(SpriteButton* = nullptr);
    void onEnter() override;

protected:
    void onLoaded() override;

private:
    void onMall(const std::vector<HonorStInfo>& list, int spendable, int second);
    engine::RichLabel* contribution_ = nullptr;
};
