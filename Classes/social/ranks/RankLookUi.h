#pragma once
// The ranking list (tag 27): every row of one ranking with place, name, level, value, head, titles and likes, and
// the player's own place. The top three of the levels, arena and power rankings may be liked.
#include "social/ranks/RankRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/scene/Node.h"
#include "engine/scenefile/SceneReader.h"

#include <list>

class HtmlLabel;
namespace engine {
class RichLabel;
class ScrollView;
class SpriteFrame;
struct Touch;
}  // namespace engine

class RankLookItemUi : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<RankLookItemUi> create() { return engine::make<RankLookItemUi>(); }
    static engine::Ref<RankLookItemUi> open();

    void onSceneLoaded() override;
    void setdata(rankType type, const rankInfo& row);
    void setLabel(int tag, const std::string& text);
    void setRankSprit(int place);
    void setZanNum(int likes);
    void showZanBtn(bool shown);
    void setTilte(engine::SpriteFrame* frame);  // null hides
    bool onTouch(const engine::Touch& touch) const;
    static float getHeight() { return 120; }
    const rankInfo& info() const { return info_; }

private:
    void onZan(SpriteButton*);
    rankInfo info_;
    engine::RichLabel* infoLabel_ = nullptr;
    rankType type_ = kRankLevels;
};

class RankLookUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    using UiInterface::setType;  // the screen manager's type, beside the shown ranking
    static void setType(rankType type, bool refresh);
    static void showBack(bool shown);
    static void setPosY(float y);
    static void showMyRank(bool shown);
    static void setMyRank(int rank);
    static void updataData();
};

class RankLookUiLayer : public ui::Screen<RankLookUiLayer> {
public:
    void setType(rankType type, bool refresh);
    void showBack(bool shown);
    void setPosY(float y);
    void showMyRank(bool shown);
    void setMyRank(int rank);
    void updataData();
    int onGetZan(CMemoryStream* stream);
    void onEnter() override;

protected:
    void onLoaded() override;

private:
    void onCloseBtn(engine::Node*);
    engine::ScrollView* listView_ = nullptr;
    engine::Vec2 touchStart_;
    std::list<RankLookItemUi*> rows_;
    int type_ = -1;
    engine::Node* panel_ = nullptr;
    engine::RichLabel* myRankLabel_ = nullptr;
};
