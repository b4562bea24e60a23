#pragma once
// The rankings panel (tag 5): one row per ranking with its first place, a button to its full list, and the first
// place's role card on a tap of the head.
#include "social/ranks/RankRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/scene/Node.h"
#include "engine/scenefile/SceneReader.h"

#include <vector>

namespace engine {
class ScrollView;
struct Touch;
}  // namespace engine

class RankItemUi : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<RankItemUi> create() { return engine::make<RankItemUi>(); }
    static engine::Ref<RankItemUi> openUi();

    void onSceneLoaded() override;
    void setType(rankType type);
    void setData(const rankInfo& info);
    void setLable(int tag, const std::string& text, engine::Color3 colour);
    void setIndexIcon(int tag, const std::string& frame);
    void setBtnTouchPriority(int priority);
    bool isBtnTouch(const engine::Touch& touch) const;
    bool onTouch(const engine::Touch& touch) const;
    static float get_Height() { return 120; }
    const rankInfo& info() const { return info_; }

private:
    void onLookArrBtn(SpriteButton*);
    rankType type_ = kRankLevels;
    rankInfo info_;
};

class RankUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setTypeData(rankType type, const rankInfo& info);
};

class RankUiLayer : public ui::Screen<RankUiLayer> {
public:
    void addItem(rankType type);
    void updateHeight();
    void setTypeData(rankType type, const rankInfo& info);
    void onEnter() override;

protected:
    void onLoaded() override;

private:
    void onCloseBtn(engine::Node*);
    engine::ScrollView* listView_ = nullptr;
    engine::Vec2 touchStart_;
    std::vector<RankItemUi*> rows_;
};
