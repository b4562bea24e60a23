#pragma once
// The gem upgrade (tag 46): one gem of the article bag, the price of the next try in coins and lower gems of its
// kind, and the luck gathered against the luck at which the gem rises. The bag opens it for a gem.
#include "ui/ItemNode.h"
#include "ui/ProgressBar.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/text/RichLabel.h"

#include <memory>
#include <string>

class GemUpUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Each acts on the shown screen and does nothing while it is closed.
    static void setItem(unsigned gemId);
    static void setUID(const std::string& UserItemID);
    static void updateData();
    static void setCoin(unsigned cost, unsigned owned);
    static void setGem(unsigned materialId, unsigned count);
    static void setlucky(int luck, int cap);
    static void PlayAni();
    // The bag's upgrade action: the first gem of that type in the article bag, when there is one.
    static void openFor(unsigned gemId);
};

class GemUpUiLayer : public ui::Screen<GemUpUiLayer> {
public:
    void setItem(unsigned gemId);
    void setUID(const std::string& UserItemID) { uid_ = UserItemID; }
    void updateData();
    void setCoin(unsigned cost);
    void setGem(unsigned materialId, unsigned count);
    void setlucky(int luck, int cap);
    void PlayAni();

    unsigned gemId() const { return gemId_; }
    const std::string& uid() const { return uid_; }
    unsigned coinCost() const { return coinCost_; }

    void onEnter() override;
    void onExit() override;
    void onGemUpBtn(engine::Node*);

protected:
    void onLoaded() override;

private:
    void onCloseBtn(engine::Node*);
    void onUpgraded(unsigned newGemId, const std::string& UserItemID);

    std::unique_ptr<ProgressBar> luckBar_;
    std::string uid_;
    unsigned gemId_ = 0;
    engine::RichLabel* costLabel_ = nullptr;
    unsigned coinCost_ = 0;
    unsigned materialCount_ = 0;
    unsigned materialId_ = 0;
};
