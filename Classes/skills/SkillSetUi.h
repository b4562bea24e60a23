#pragma once
// The skill order editor (tag 53): the role's skills as rows, the rows of the order first, then a divider and the
// rest. An up button raises a row (or lets the first row below the divider join while the order has room); tapping
// an active row's icon drops it. Apply stores and sends the order and closes; default builds the lowest-id order.
#include "skills/SkillMger.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/widgets/ScrollView.h"

#include <vector>

class skillSetUpItem;

class skillSetUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    // Not the screen type of the base (which the bottom menu and the tutorial use): the order that the shown
    // editor edits.
    using UiInterface::setType;
    static void setType(AbilityType type);
    static void updataHeight();
    static skillSetUpItem* getItem(int skillId);
};

class skillSetUpItem : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<skillSetUpItem> create() { return engine::make<skillSetUpItem>(); }
    void onSceneLoaded() override {}
    void setSkillId(unsigned id);
    unsigned getSkillId() const { return skillId_; }
    void setIndex(int index, int openCount);
    int index() const { return index_; }
    void setIsOpen(bool open);
    bool isOpen() const;
    bool isUp(const engine::Touch& touch) const;
    bool isRemove(const engine::Touch& touch) const;
    int getHeight() const { return static_cast<int>(contentSize().height); }
    void runAnima();
    void stopAnima();
    engine::Rect getUpBtnRect() const;
    void setLabel(int tag, const std::string& text);

private:
    unsigned skillId_ = 0;
    int index_ = 0;
};

// Orders rows by ascending skill id.
bool skillsort(const skillSetUpItem* a, const skillSetUpItem* b);

class skillSetUiLayer : public ui::Screen<skillSetUiLayer> {
public:
    void setType(AbilityType type);
    void updataHeight();
    void upHeight(bool toTop);
    void setOpenT(int count);
    void refIndex();
    void insert(int position, skillSetUpItem* row);
    void popItem(skillSetUpItem* row);
    skillSetUpItem* getItem(int skillId) const;
    void runAnima();
    // Serves touches at this priority, its buttons and list one lower: above the screen that opened it.
    void raiseTo(int priority);

    void onCloseBtn(SpriteButton*);
    void onMoRenBtn(SpriteButton*);
    void onSetSkillBtn(SpriteButton*);

    int openCount() const { return openT; }
    const std::vector<skillSetUpItem*>& rows() const { return itemList; }

    void onEnter() override;

protected:
    void onLoaded() override;

private:
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void onOrderChanged(int type);
    // Stores the first rows in the order at once and sends them; the earlier order comes back on a refusal.
    void applyOrder();

    std::vector<skillSetUpItem*> itemList;
    engine::Vec2 touchBeginPos;
    engine::ScrollView* scrollView_ = nullptr;
    AbilityType type_ = skills::kOrderFarming;
    int openT = 0;
    int priority_ = -2;
};
