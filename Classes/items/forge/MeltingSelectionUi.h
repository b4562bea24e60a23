#pragma once
// The multi-choice selection dialog (screen tag 29): equipment pieces with a check box on each row; confirming hands
// the ids of the ticked rows to whoever opened it. At most `cap` rows are ticked (6 unless the opener sets another),
// rows may be preselected, and one current piece may be shown above the list and left out of it. Rows are built one
// a frame, so that a full bag opens without a stall; they cannot be ticked until all exist.
//
//   UiMger::getInstance().openui(kTagMeltingSelectionUi);
//   if (auto* dialog = MeltingSelectionUi::layer()) dialog->confirmed.connect(this, &MyLayer::onChosen);
//   MeltingSelectionUi::setMaxSelectNum(1);
//   MeltingSelectionUi::setData(pieces, {});
#include "foundation/Signal.h"
#include "items/EquipSelectionUi.h"
#include "items/ItemRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>
#include <vector>

class CheckButton;
class MeltingSelectionUiLayer;

class MeltingSelectionUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // The shown dialog's layer, or null.
    static MeltingSelectionUiLayer* layer();

    // A new list; the pieces are taken by id and looked up again as their rows are built.
    static void setData(const std::vector<s_item*>& pieces, const std::vector<std::string>& preselected);
    static void setMaxSelectNum(unsigned cap);
    static void setCurItemId(const std::string& id);
    static void setPriority(int priority);
    static void setSetlectItem(const std::string& id, bool ticked);
    static void updataCheckStatus();
    static void addSelctNum(CheckButton* box);
    static void delSelctNum(CheckButton* box);
};

// One row: the equipment row of the selection list with a check box in the place of its wear button.
class MeltingSelectItem : public EquipSeleItem {
public:
    static engine::Ref<MeltingSelectItem> openUi();
    ~MeltingSelectItem() override;

    bool isCheckd() const;
    // Sets the box without telling anyone, then counts the change.
    void setCheckd(bool ticked);
    void setCheckVisible(bool visible);
    CheckButton* checkBox() const { return check_; }

    void onSceneLoaded() override;

private:
    void onCheckBtn(CheckButton* box, bool ticked);

    CheckButton* check_ = nullptr;
};

class MeltingSelectionUiLayer : public ui::Screen<MeltingSelectionUiLayer> {
public:
    enum Child { kList = 0, kCurrentRow = 1, kCurrentMarker = 2 };
    static constexpr unsigned kDefaultCap = 6;

    void setData(const std::vector<s_item*>& pieces, const std::vector<std::string>& preselected);
    void setMaxSelectNum(unsigned cap) { cap_ = cap; }
    void setCurItemId(const std::string& id);
    void setPriority(int priority);
    void setSetlectItem(const std::string& id, bool ticked);
    void updataCheckStatus();
    // Asks to count a ticked box: refused (and the box unticked) at the cap or while rows are being built.
    void addSelctNum(CheckButton* box);
    void delSelctNum(CheckButton* box);

    // The ids of the ticked rows in the order they were built, when the confirm button is pressed.
    c_signal<void, const std::vector<std::string>&> confirmed;

    unsigned selectedCount() const { return selected_; }
    unsigned cap() const { return cap_; }
    bool isBuilding() const { return building_; }
    std::vector<MeltingSelectItem*> rows() const;
    engine::ScrollView* listView() const { return listView_; }

    void onEnter() override;
    void onExit() override;
    void update(float) override;  // builds one row a frame

protected:
    void onLoaded() override;

private:
    void stopBuilding();
    bool touchBegan(engine::Touch& touch);
    void onQueDingBtn(engine::Node*);
    void onCloseBtn(engine::Node*);

    engine::ScrollView* listView_ = nullptr;
    float listHeight_ = 0;  // as the scene laid it out for the design, without a current piece
    unsigned selected_ = 0;
    unsigned cap_ = kDefaultCap;
    std::string currentId_;
    std::vector<std::string> pending_;  // ids, taken from the back
    float builtHeight_ = 0;
    std::vector<std::string> preselected_;
    bool building_ = false;
};
