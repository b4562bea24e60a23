#pragma once
// The rune-catching panel (tag 65): the five packs of the new-server activity. A menu picks a pack; the panel shows
// its title, whether it is limited, how many are left, its items and the buy button. Buying claims the pack through
// the activity manager (3015); pack 3 needs VIP 3 and has a panel of its own, and pack 2's three runes glow and show
// a tip when tapped. The manager's claim reply redraws the panel through GetGift.
#include "foundation/Signal.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

struct _huodongNode3;
namespace engine {
class Menu;
}

class fuwenChatchUi : public UiInterface, public Trackable {
public:
    fuwenChatchUi();
    engine::Ref<engine::Node> openUi() override;
    // After the manager stored a claimed pack (festival id 20001 to 20005); nothing while the panel is closed.
    static void GetGift(int festivalId);

private:
    void onClaimed(int festivalId) { GetGift(festivalId); }
};

class fuwenChatchUiLayer : public ui::Screen<fuwenChatchUiLayer> {
public:
    static constexpr int kPacks = 5;
    static constexpr int kPackWithPanel = 3;  // its own panel instead of the item cells; VIP 3 and up
    static constexpr int kGlowingPack = 2;    // its last three items glow and show a tip

    void setSelectIndex(int pack);
    int selectedPack() const { return selected_; }
    void setItem(int cell, int itemTypeId, int count, bool mark, bool glow);
    void setNum(int left);
    void setBuyBtnEnabled(bool on);
    void setMenuEnabled(int pack, bool on);
    void GetGift(int festivalId);

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onContolBtn(engine::Node* sender);
    void onChatchBtn(SpriteButton*);
    // The pack's row by its place in the table (pack k is row k - 1), or null when the table is shorter.
    static const _huodongNode3* rowAt(int pack);
    // The counter and the buy button of the selected pack: 0 and off without a row.
    void drawCount();
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void showRuneTip(int itemTypeId);

    int selected_ = -1;
    engine::Menu* menu_ = nullptr;
    engine::Vec2 touchStart_;
};
