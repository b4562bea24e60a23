#pragma once
// Smelting (screen tag 18): up to six pieces of the equipment bag are melted into smelting value (role attribute 5,
// which the forging screens spend), and now and then into new pieces. The screen fills its slots by hand through the
// selection dialog or automatically, asks before an orange piece goes, opens the two forging screens, and after a
// smelt that brought new pieces proposes, one after the other, to wear the recommended ones. It owns command 1209.
// Every operation acts on the shown screen and does nothing while it is closed.
//
//   UiMger::getInstance().OpenUiToMianUi(kTagMeltingUi);
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/base/Geometry.h"

#include <set>
#include <string>
#include <vector>

class ItemNode;
class SpriteButton;

class MeltingUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    static void clear();
    static void setMeltingValue(unsigned value);
    // The smelt button in world space, for the tutorial; empty while the screen is closed.
    static engine::Rect getMeltingBtnRect();
    // Shows the pieces of these ids that are still in the equipment bag, in order.
    static void updataData(const std::vector<std::string>& ids);
    // The automatic choice: silent, and kept off when nothing qualifies.
    static void refFilter();
    // The automatic choice as its button does it: an empty choice empties the slots and says so.
    static void onFilterBtn();
    // The recommended pieces of a bag list, for the replace popup; one id is proposed at a time, the smallest first.
    static void setEqupOp(const std::vector<std::string>& ids);
    // A proposed piece was put on: the next one is proposed.
    static void popEqupOp(const std::string& id);
};

class MeltingUiLayer : public ui::Screen<MeltingUiLayer> {
public:
    enum Child {
        kFirstSlot = 0,  // the six slots 0-5
        kValueLabel = 6,
        kPopup = 7,        // its children: 0 the proposed piece, 1 the replace button, 2 a label
        kSmeltHolder = 8,  // its child 0 is the smelt button
    };
    enum PopupChild { kPopupIcon = 0, kPopupReplace = 1, kPopupLabel = 2 };
    static constexpr int kSlots = 6;

    void clear();
    void setMeltingValue(unsigned value);
    engine::Rect getMeltingBtnRect() const;
    void updataData(const std::vector<std::string>& ids);
    void refFilter();
    void onFilterBtn(engine::Node* sender = nullptr);
    void setEqupOp(const std::vector<std::string>& ids);
    void popEqupOp(const std::string& id);
    void sendMelting();
    int onMelting(CMemoryStream* stream);

    const std::vector<std::string>& chosenIds() const { return chosen_; }
    const std::set<std::string>& recommended() const { return recommended_; }
    bool popupShown() const;
    bool requestOutstanding() const { return outstanding_; }

    void onEnter() override;

protected:
    void onLoaded() override;

private:
    ItemNode* slot(int index) const;
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void openSelection();
    void onMeltingBtn(engine::Node*);
    void onCloseBtn(engine::Node*);
    void onCommonBuildBtn(engine::Node*);
    void onSpecialBuildBtn(engine::Node*);
    void onReplaceTapped(SpriteButton*);
    void onReplace();
    void onWorn(const std::string& id);
    void showProposal(const std::string& id);
    void showPopup(bool shown);

    engine::Vec2 touchStart_;
    std::vector<std::string> chosen_;
    bool outstanding_ = false;
    std::set<std::string> recommended_;
    bool newItems_ = false;
};
