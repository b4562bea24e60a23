#pragma once
// The upgrade screen of one piece of equipment, in two modes of one layer: refining (tag 42) draws new extra stats
// for coins, and for diamonds too in the senior refine; strengthening (tag 43) raises the strengthen level for
// essence and coins. The equipment tip opens it and fills it through the facades, the bag manager's upgrade replies
// refresh it; every operation acts on the shown layer and does nothing while the screen is closed.
//
//   UiMger::getInstance().openui(kTagStrengthenUi);
//   StrengthenUi::openFor(*piece);   // what the tip's strengthen button fills in
//   setUITouchPriority<SuccinctUiLayer>(kTagStrengthenUi, tipPriority, true);
#include "foundation/Signal.h"
#include "items/ItemRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <array>
#include <string>

namespace engine {
class RichLabel;
}

class SuccinctUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    static void setItemId(const std::string& id);
    static void setItemLvl(int level);
    // The amount owned is accepted and not shown.
    static void setGold(int cost, int held);
    static void setDiamond(int cost, int held);
    static void PlayAni();
    // Fills the open screen for a piece as the tip's refine button does: item, level and both costs.
    static void openFor(const equipItem& piece);
    void onCloseBtn();
};

class StrengthenUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    static void setItemId(const std::string& id);
    static void setItemData(int level, int position, int quality);
    static void setIncremental(unsigned percent);
    static void setEssence(int cost, int held);
    static void setGold(int cost, int held);
    static void updateStren(int newLevel);
    static void PlayAni();
    // The tutorial's strengthen step, on the strengthen button.
    static void showGuideQiangHua();
    // Fills the open screen for a piece as the tip's strengthen button does: item, level data and the costs of its
    // next level.
    static void openFor(const equipItem& piece);
    void onCloseBtn();
};

class SuccinctUiLayer : public ui::Screen<SuccinctUiLayer> {
public:
    enum Mode { kRefine = 1, kStrengthen = 2 };
    enum Child {
        kDescription = 0,
        kPropertyPlace = 1,
        kIcon = 2,
        kTitle = 3,
        kValueLine = 4,
        kCostLine = 5,
        kCostLine2Place = 6,
        kMenu = 7,
        kCloseButton = 8,
        kTitleText = 10,
    };
    enum MenuItemTag { kStrengthenItem = 7, kRefineItem = 8, kSeniorRefineItem = 9 };

    void setType(int mode);
    int getType() const { return mode_; }
    void setItemId(const std::string& id);
    void setTitle(const std::string& frameName);
    void setTitleText(int textId);
    void showBtn(int tag, bool on);
    void setLable(int tag, const std::string& text);
    void setValue(const std::string& text);
    void setValue1(int mode, unsigned value, unsigned held);
    void setValue2(int mode, unsigned value, unsigned held);
    void setLvl(int level) { itemLevel_ = level; }
    void setItemData(int level, int position, int quality);
    void updateStren(int newLevel);
    void PlayAni();
    void showGuideQiangHua();

    void onStrengthenBtn(engine::Node* sender);
    void onSuccinctBtn(engine::Node* sender);
    void onSeniorSuccinctBtn(engine::Node* sender);
    virtual void onCloseBtn(engine::Node* sender);

    const std::string& shownItemId() const { return itemId_; }
    int extraCost() const { return extraCost_; }
    int coinCost() const { return coinCost_; }
    const std::array<std::string, 2>& descriptions() const { return descriptions_; }
    engine::RichLabel* propertyLabel() const { return property_; }
    engine::RichLabel* costLabel() const { return cost_; }

    c_signal<void> closed;  // the close button

protected:
    void onLoaded() override;

private:
    engine::Node* menuItem(int tag) const;
    void onRefined(const std::string& id);
    void onStrengthened(int level);

    std::string itemId_;
    engine::RichLabel* property_ = nullptr;  // held by the layer
    engine::RichLabel* cost_ = nullptr;      // held by the layer, made by the first setValue2
    int mode_ = 0;
    std::array<std::string, 2> descriptions_;
    int itemLevel_ = 0;
    int position_ = 0;
    int quality_ = 0;
    int extraCost_ = 0;
    int coinCost_ = 0;
};
