#pragma once
// The honour store (tag 28): up to six offers that the server picks, bought with honour, and a refresh that draws a
// new set for a growing price. Every opening, buy and refresh fetches the list again.
#include "social/honour/HonorRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <vector>

class HonorStoresUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    bool canClose() override { return true; }
    static void updateData(std::vector<HonorStInfo>& list);
    static void setHonorValue(int honour);
};

class HonorStoresUiLayer : public ui::Screen<HonorStoresUiLayer> {
public:
    void updateData(std::vector<HonorStInfo>& list);
    void setHonorValue(int honour);
    int onGetList(CMemoryStream* stream);
    int onRefreshData(CMemoryStream* stream);
    int onBuy(CMemoryStream* stream);
    void onRefresh();
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onRefreshBtn(engine::Node*);
    void onCloseBtn(engine::Node*);
    void sendList();
    engine::Vec2 touchStart_;
};
