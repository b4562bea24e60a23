#pragma once
// Equipment selection (screen tag 7): the bag's pieces that fit one slot of the hero or a mercenary, weakest at the
// bottom, each with its property text and a wear button, under the piece worn there now. Openers open tag 7, then
// call setCuerEquip (null for an empty slot) and setData; a wear button sends the wear request and closes the dialog.
#include "items/ItemRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/text/RichLabel.h"
#include "engine/widgets/ScrollView.h"

#include <string>
#include <vector>

class EquipSelectionUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Each acts on the open dialog and does nothing (or gives an empty rectangle) while it is closed.
    static void setData(int position, int career);
    static void setCuerEquip(int generalId, equipItem* worn);
    static void updataData();
    static void WearEquipOps(const std::string& UserItemID, int ops);
    static engine::Rect getSleBtnPos();
};

// One row: the piece's icon, its slot name and property text, and the wear button.
class EquipSeleItem : public engine::Node, public engine::SceneNodeDelegate, public engine::SelectorResolver {
public:
    static engine::Ref<EquipSeleItem> openUi();
    void setData(equipItem* piece, int career);
    void setPosName(int position);
    float getHeight() const;
    const std::string& getItemId() const { return UserItemID_; }
    void hideBtn();
    bool isTouchBtn(const engine::Touch& touch) const;
    engine::Rect getSleBtnPos() const;

    void onSceneLoaded() override;
    std::function<void(engine::Node*)> resolveSelector(std::string_view name) override;

private:
    void onEquipBtn();

    std::string UserItemID_;
    engine::RichLabel* propLabel_ = nullptr;
};

class EquipSelectionUiLayer : public ui::Screen<EquipSelectionUiLayer> {
public:
    void setData(int position, int career);
    void setCuerEquip(int generalId, equipItem* worn);
    void updataData();
    int getEquipPos() const { return equipPos_; }
    int generalId() const { return generalId_; }
    const std::vector<EquipSeleItem*>& rows() const { return rows_; }
    engine::ScrollView* listView() const { return listView_; }

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    bool touchBegan(engine::Touch& touch);
    void onCloseBtn(engine::Node*);

    engine::ScrollView* listView_ = nullptr;
    float listHeight_ = 0;  // as the scene laid it out for the design, without a worn piece
    EquipSeleItem* curRow_ = nullptr;
    int equipPos_ = 0;
    int careerFilter_ = 0;
    int generalId_ = 0;
    std::vector<EquipSeleItem*> rows_;
};
