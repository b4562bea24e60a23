#pragma once
// The dungeon's companion picker (tag 97): the player's friends who are not in the party yet. Choosing one asks the
// server for that friend's skill order (4015), puts the friend into the slot that the dungeon screen named, and
// brings the dungeon screen back.
#include "battle/FuBenUi.h"
#include "foundation/Signal.h"
#include "social/FriendMger.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>
#include <vector>

namespace engine {
class RichLabel;
class ScrollView;
}  // namespace engine

class FuBenFriendUi : public UiInterface, public Trackable {
public:
    FuBenFriendUi();
    engine::Ref<engine::Node> openUi() override;

    // The slot (17, 18 or 19) of the dungeon party to fill.
    static void setIndex(int slotTag);
    // Builds the list when it holds no rows yet; a friend list that arrives while the picker is open fills it.
    static void refFriendList();

private:
    void onFriendsRead() { refFriendList(); }
};

// One friend of the list: head (child 0), level (1), text (in place of 2), invite button (3).
class FBFListItem : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<FBFListItem> create() { return engine::make<FBFListItem>(); }
    // A row from its scene file; null when the file cannot be read.
    static engine::Ref<FBFListItem> creates();

    void onSceneLoaded() override;
    void setData(const friendInfo& info);
    const friendInfo& data() const { return friend_; }
    bool isBtnTouch(const engine::Touch& touch) const;
    template <class T>
    void connect(T* layer, void (T::*method)(_FBFInfo&)) {
        choose_.connect(layer, method);
    }
    // The member that the invite button hands over: skills come from 4015.
    _FBFInfo member() const;

private:
    void onYaoQingBtn();
    void onInviteTapped(SpriteButton*) { onYaoQingBtn(); }
    void fill();

    std::string id_;
    engine::Ref<engine::RichLabel> text_;
    friendInfo friend_;
    c_signal<void, _FBFInfo&, Nill, Nill> choose_;
};

class FuBenFriendUiLayer : public ui::Screen<FuBenFriendUiLayer> {
public:
    void setSelectTage(int slotTag) { selected_ = slotTag; }
    int selectedSlot() const { return selected_; }
    void refFriendList();
    const std::vector<FBFListItem*>& rows() const { return rows_; }

    void onYaoQing(_FBFInfo& member);
    int onGetFriendSkill(CMemoryStream* stream);

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onCloseBtn();
    // What the close button does: the dungeon screen back, the picker closed a frame later.
    void giveUp();
    void closeLater(int);
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);

    engine::Vec2 touchStart_;
    engine::ScrollView* scroll_ = nullptr;
    std::vector<FBFListItem*> rows_;
    int selected_ = -1;
    _FBFInfo chosen_;
};
