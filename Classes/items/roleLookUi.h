#pragma once
// The role card (tag 50): another player's hero with name and level, figure, stat lines, VIP level, the ten worn
// pieces and the card title. The opening screen asks for the role's detail and opens the card; the detail and the
// card list that follow fill it. A tap on a worn piece shows it in the equipment tip without buttons.
//
//   roleLookUi::openFor(profession, userId, myTouchPriority);   // from a friend, ranking, arena or chat row
#include "items/ItemRecords.h"
#include "items/RoleData.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class roleLookUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Remembers whose card is shown and asks for that player's cards (8001).
    void setRoleID(const std::string& userId);
    const std::string& getRoleId() const { return roleId; }
    static void setData(const roleData& role, std::vector<equipItem>& pieces);
    static void showTile(int title);

    // The whole road of an opener: the detail request, the card, its id and a touch priority below the opener's.
    static void openFor(int profession, const std::string& userId, int openerPriority);

private:
    std::string roleId;
};

class roleLookUiLayer : public ui::Screen<roleLookUiLayer> {
public:
    enum Child { kCard = 0, kEquipNode = 0, kInfoNode = 1, kTitleEffect = 2, kTitle = 3, kPortrait = 0 };
    enum Label { kLevelLabel = 18, kPowerLabel = 19, kVipLabel = 20 };

    void setData(const roleData& role, const std::vector<equipItem>& pieces);
    void showTile(int title);
    void setLabel(int tag, const std::string& text);
    void setLabel(int tag, int value);
    void onCloseBtn(engine::Node*);
    void onAddFriendBtn(engine::Node*);

    const std::map<int, equipItem>& getShownItems() const { return shownItems; }
    const std::string& getRoleFrameName() const { return roleFrameName; }

    void onExit() override;

protected:
    void onLoaded() override;

private:
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void onLookUp(const roleData& role, const std::vector<equipItem>& pieces, const std::string& userId);
    void onTitle(int titleValue);
    engine::Node* title() const;
    engine::Node* titleEffect() const;

    engine::Vec2 touchBegin;
    engine::Node* equipNode = nullptr;
    engine::Node* infoNode = nullptr;
    std::map<int, equipItem> shownItems;
    std::string roleFrameName;
};
