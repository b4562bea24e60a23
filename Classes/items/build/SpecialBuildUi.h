#pragma once
// The special build (tag 20): one god item for each slot of the role's level band and career, in a normal and an
// advanced grade, each row with its god attribute and a forge button that asks before it spends prestige and build
// value. The smelting screen opens it in the main area.
#include "ui/ItemNode.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/text/RichLabel.h"

#include "engine/widgets/ScrollView.h"

#include <functional>
#include <string>
#include <vector>

// One offer of the special build.
struct _GodItem {
    int itemId = 0;
    std::string itemIdText;
    std::string name;
    int position = 0;
    int level = 0;
    bool advanced = false;
    std::string godName;
    std::string desc1;
    std::string desc2;  // advanced rows only
    std::string attr;
};

// A catalogue row as the offer list reads it.
struct SpecialBuildRow {
    _GodItem item;
    int pro = 0;
};

// The offers from catalogue rows in table order: rows of another career are dropped, and of consecutive rows of one
// slot one survives, a later one replacing the one before when draw() is odd. Advanced copies follow.
std::vector<_GodItem> pickSpecialBuildOffers(const std::vector<SpecialBuildRow>& rows, int career,
                                             const std::function<long()>& draw);

class SpecialBuildItemUi : public engine::Node, public engine::SceneNodeDelegate, public engine::SelectorResolver {
public:
    static engine::Ref<SpecialBuildItemUi> create() { return engine::make<SpecialBuildItemUi>(); }
    // A row from its own scene file; null when the file holds no row.
    static engine::Ref<SpecialBuildItemUi> createUi();

    void setData(const _GodItem& offer);
    const _GodItem& offer() const { return offer_; }
    int itemId() const { return itemId_; }
    float height() const;

    void onBuildBtn(engine::Node*);
    void SpecialBuild();

    void onSceneLoaded() override;
    std::function<void(engine::Node*)> resolveSelector(std::string_view name) override;

private:
    int itemId_ = 0;
    engine::RichLabel* label_ = nullptr;
    _GodItem offer_;
};

class SpecialBuildUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Each acts on the shown screen and does nothing while it is closed.
    static void setPrestige(int prestige);
    static void addItem(const _GodItem& offer);
    static void popItem(int itemId);
    static void closeItem();
    static void updataHeight();
};

class SpecialBuildUiLayer : public ui::Screen<SpecialBuildUiLayer> {
public:
    void setPrestige(int prestige);
    void addItem(const _GodItem& offer);
    void popItem(int itemId);
    void closeItem();
    void updataHeight();
    SpecialBuildItemUi* getItem(int itemId) const;
    const std::vector<SpecialBuildItemUi*>& rows() const { return rows_; }
    engine::ScrollView* listView() const { return listView_; }

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    bool touchBegan(engine::Touch& touch);
    void onCloseBtn(engine::Node*);

    engine::ScrollView* listView_ = nullptr;
    std::vector<SpecialBuildItemUi*> rows_;
    engine::Vec2 touchStart_;
};
