#pragma once
// The bag (screen tag 3): the equipment page, the article page and the card page, chosen by three tabs. A tap on an
// icon opens the equipment tip or the item tooltip with the buttons that suit the item; the equipment page also
// opens the filter, bulk sale and smelting and enlarges the bag. The bag manager's news keep the pages current.
#include "items/BackpackMager.h"
#include "items/CardPage.h"
#include "items/ItemRecords.h"
#include "ui/ItemNode.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/widgets/ScrollView.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class Backpackui : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Each acts on the open bag and does nothing while it is closed.
    static void updataEquipData(equipFilterType filter);
    static void updataArticleData();
    static void setItemData(bagType page, const std::string& UserItemID);
    // The card page: the fragment count, and the turn of the card just made from fragments.
    static void setMoKaSuiPian(int fragments);
    static void runCardAction(const _cardNode& card);
};

// The equipment tip's buttons for a piece tapped in the bag.
TipButtons bagTipButtons(bool locked, bool wornHere, bool careerOk, bool refineOk, bool artifact);

class BackpackuiLayer : public ui::Screen<BackpackuiLayer> {
public:
    enum Page { kPageNone = -1, kPageEquip = 0, kPageArticle = 1, kPageCards = 2 };
    static constexpr int kColumns = 6;
    static constexpr float kCell = 76;

    void setSelectView(int page);
    void updataEquipData(equipFilterType filter);
    void updataArticleData();
    void setItemData(bagType page, const std::string& UserItemID);
    void updataData(int page, const std::vector<s_item*>& items);
    void updataPos(int page);
    // The card page's grid of group tiles, its fragment line and the strip's turn.
    void setCard(const std::set<std::string>& groups);
    void setMoKaSuiPian(int fragments);
    void runCardAction(const _cardNode& card);
    cardArrNode* cardStrip() const;

    int curPage() const { return curPage_; }
    const std::vector<ItemNode*>& icons(int page) const;
    engine::ScrollView* pageView(int page) const;

    // The item tooltip's actions, each given the article's catalogue id.
    void onFenJie(unsigned itemTypeId);
    void onFenJie2(int itemTypeId);
    void onUerItem(unsigned itemTypeId);
    void onBoss(unsigned itemTypeId) { onUerItem(itemTypeId); }
    void onFuWen(unsigned itemTypeId) { onUerItem(itemTypeId); }
    void onOpenGemBagOen(unsigned itemTypeId) { onUerItem(itemTypeId); }
    void onOpenGemBagTen(unsigned itemTypeId);
    void onBaoShiShengJi(unsigned itemTypeId);
    void onExpan();

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void openEquipTip(const std::string& UserItemID);
    void openArticleTip(unsigned itemTypeId);
    void onExpansionBtn(engine::Node*);
    void onFilterBtn(engine::Node*);
    void onBatchBtn(engine::Node*);
    void onMeltingBtn(engine::Node*);
    void onEquipmentBtn(engine::Node*) { setSelectView(kPageEquip); }
    void onArticleBtn(engine::Node*) { setSelectView(kPageArticle); }
    void onFuMoBtn(engine::Node*) { setSelectView(kPageCards); }
    void onTipMain(unsigned itemTypeId);
    void onTipLeft(unsigned itemTypeId);
    void onEquipBagChanged() { updataEquipData(kFilterAll); }
    void onPieceChanged(const std::string& UserItemID) { setItemData(kBagEquip, UserItemID); }
    void setTabEnabled(int page, bool enabled);
    void openCardStrip(const engine::Touch& touch);

    engine::Vec2 touchStart_;
    int curPage_ = kPageNone;
    HtmlLabel* equipCountLabel_ = nullptr;
    std::array<engine::Node*, 3> pageNodes_{};
    std::array<engine::ScrollView*, 3> pageViews_{};
    std::array<std::vector<ItemNode*>, 2> iconLists_;
    void (BackpackuiLayer::*tipMain_)(unsigned) = nullptr;  // what the open tooltip's buttons do
    void (BackpackuiLayer::*tipLeft_)(unsigned) = nullptr;
};
