#pragma once
// The role equipment page (screen tag 6): the hero's figure, the ten worn slots with their reminder marks, the
// hero's attributes, the active title with its list, and the rename, attribute-sheet, peak-level and one-click equip
// buttons. A slot opens the equipment tip for its piece, or the selection list when it is empty. The static
// operations act on the page when it is shown and do nothing otherwise; the reminder flags live in the facade and
// outlive the page.
#include "foundation/Signal.h"
#include "items/ItemRecords.h"
#include "items/RoleData.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/widgets/ScrollView.h"

#include <array>
#include <string>
#include <vector>

class RoleEquipUi : public UiInterface, public Trackable {
public:
    RoleEquipUi();
    engine::Ref<engine::Node> openUi() override;
    int getZOrder() override { return 0; }  // below the dialogs that the page opens

    static void updataData();
    // The facade's reminder flag of a slot 1-10; other positions are ignored (and never set).
    void setEquipReminder(int position, bool on);
    bool isEquipReminder(int position) const;
    // The flag, and the slot's mark when the page is shown.
    void showEquipReminder(int position, bool on);
    static void setGHBtnVisible(bool visible);
    static void showTitle(int titleId);

    // Tutorial steps on the page: the first slot, its strengthening, the title control, one-click equip.
    static void showNewPlayerGuide();
    static void showNewPGQiangHua();
    static void showGuideTitle();
    static void showGuideHuanZhuang();

    // The facade registered under tag 6; null before the screens are registered.
    static RoleEquipUi* facade();

private:
    void onBagTips(const std::vector<std::string>& newIds);
    std::array<int, kPositionCount + 1> reminders_{};  // by position 1-10; entry 0 unused
};

// One title of the list: its id 0-31 and whether the player may choose it.
struct fumoTitle {
    int titleId = 0;
    bool owned = false;
};

// The title list: rows of title plates in a scroll view, the current title's box and a frame; it waits off screen
// until the title button shows it.
class TitleNode : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<TitleNode> create() { return engine::make<TitleNode>(); }
    void onSceneLoaded() override;

    void setTitleArr(const std::vector<fumoTitle>& rows);
    void showUi();
    void hide();
    bool isShow() const { return shown_; }
    // The owned title under the touch, or -1.
    int onTouch(const engine::Touch& touch) const;
    bool isTouchNode(const engine::Touch& touch) const;
    void setCurTitle(int titleId);
    engine::ScrollView* scrollView() const { return scroll_; }

private:
    engine::ScrollView* scroll_ = nullptr;
    bool shown_ = false;
};

// The titles a hero of this career and class type sees in the list, top first (title 31 first), each owned or not.
// Class titles 24-29 show only the one of the hero's career and advanced class (types 3 and 4).
std::vector<fumoTitle> visibleTitles(const std::vector<fumoTitle>& rows, int career, int classType);

class RoleEquipUiLayer : public ui::Screen<RoleEquipUiLayer> {
public:
    void updataData();
    void setRoleSprit(int career, int sex, int classType);
    void setLabel(int tag, const std::string& text, bool red = false);
    void setLabel(int tag, unsigned value, bool red = false);
    void setLabel(int tag, int value, bool red = false);
    void setShengLv(float rate);
    void showEquipReminder(int position, bool on);
    void setGHBtnVisible(bool visible);
    void setGHBtnEnabled(bool enabled);
    void refTitle();
    void showTitle(int titleId);
    void showNewPlayerGuide();
    void showNewPGQiangHua();
    void showGuideTitle();
    void showGuideHuanZhuang();

    void onLookBtn(engine::Node*);
    void onRenamedBtn(engine::Node*);
    void onRenamed(const std::string& name);
    int onRename(CMemoryStream* stream);
    void onTitleBtn();
    void onDianFengBtn();
    void onHZBtn();

    TitleNode* titleNode() const;
    const std::string& pendingName() const { return pendingName_; }

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void onTitleTapped(TitleNode& titles, const engine::Touch& touch);
    void onSlotTapped(int position);
    std::string figureFrame() const;
    void onTitleActivated(int titleValue);

    engine::Vec2 touchStart_;
    std::string pendingName_;
    engine::Node* infoPanel_ = nullptr;
};
