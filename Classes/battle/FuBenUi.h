#pragma once
// The dungeon screen (tag 95): one chapter of the dungeon at a time on its chapter map, the stage to fight next, the
// party of three (the hero and two other players, filled from the server's proposals or from friends through the
// companion picker, and rearranged by dragging), the treasure hunt and the challenge of the next stage. Progress is
// role attribute 45, a stage index from 0: stage progress % 10 + 1 of chapter progress / 10 + 1, sent as 70001 +
// progress. The battle itself runs on the battle screen.
#include "battle/DungeonRules.h"
#include "foundation/Signal.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class RichLabel;
class Sprite;
class SpriteFrame;
}  // namespace engine

// One member of the dungeon party; an empty user id is an empty slot.
struct _FBFInfo {
    int level = 0;
    int profession = 0;  // the role type of the head
    int career = 0;
    int sex = 0;
    std::array<int, 4> skills{};  // 0: no skill in that place
    std::string userId;
    std::string name;
};

class FuBenUi : public UiInterface, public Trackable {
public:
    FuBenUi();
    engine::Ref<engine::Node> openUi() override;

    // The shown chapter again with fresh progress: a won stage moves the marker.
    static void refFuBenGuanKa();
    // On screen (x = 0) or parked beside it while the companion picker is open.
    static void setVisible(bool visible);
    static void setFriend(int slotTag, const _FBFInfo& member);
    // The user ids of slots 17, 18, 19, in order, that are neither empty nor the player; empty while closed.
    static std::vector<std::string> getDuiYou();

private:
    void onDungeonRead() { refFuBenGuanKa(); }
};

// One slot of the party: the head (child 0), the name (child 1) and a strip of skill icons.
class FuBenFriendItem : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<FuBenFriendItem> create() { return engine::make<FuBenFriendItem>(); }

    void onSceneLoaded() override;
    void setData(const _FBFInfo& member);
    const _FBFInfo& getData() const { return member_; }
    bool isEmpty() const { return member_.userId.empty(); }
    void setLv(int level, const std::string& name);
    // The markup of one skill's icon; "" for no skill.
    static std::string getSkillStr(int skillId);
    bool isTouchIcon(const engine::Touch& touch) const;
    bool isPointOnIcon(engine::Vec2 world) const;
    // The head's frame, for the drag image; null for an empty slot.
    engine::SpriteFrame* getIconFrame() const;

private:
    _FBFInfo member_;
    engine::Ref<engine::RichLabel> skills_;
};

class FuBenUiLayer : public ui::Screen<FuBenUiLayer> {
public:
    void setIndex(int chapter);
    static engine::Vec2 getMapPos(int chapter);
    void setSpritFream(int tag, const std::string& frame);
    void setChildVisible(int tag, bool visible);
    void setFriend(int slotTag, const _FBFInfo& member);
    FuBenFriendItem* slot(int slotTag) const;
    std::vector<std::string> getDuiYou() const;
    void refresh() { setIndex(chapter_); }
    int shownChapter() const { return chapter_; }
    int shownProgress() const { return progress_; }

    // The buttons; public so that the treasure hunt and the challenge can be driven directly.
    void onGengHuanBox(int opt);
    void onXunBaoBox();
    void onTiaoZhanBtnBox();
    void onTiChu(int slotTag);
    void onYaoQingBox(int slotTag);

    int onXunBao(CMemoryStream* stream);
    int onHuanRen(CMemoryStream* stream);

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onDescBtn();
    void onPrevBtn();
    void onNextBtn();
    void onChangeBtn() { onGengHuanBox(0); }
    bool touchBegan(engine::Touch& touch);
    void touchMoved(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void askToRemove(FuBenFriendItem* slot, int slotTag);
    void placeDescription();
    void placeFlag(engine::Node* marker);

    int chapter_ = 1;
    int progress_ = 0;
    engine::Ref<engine::RichLabel> desc_;
    engine::Vec2 touchStart_;
    FuBenFriendItem* dragged_ = nullptr;
    engine::Ref<engine::Sprite> dragImage_;
};
