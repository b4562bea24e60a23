#pragma once
// The friend screen (tag 4): the friends, the players who asked to become one, and the find-friend panel as a third
// view. The friend manager fills the rows as its list replies arrive; a tap on a head opens that player's role card.
//
//   UiMger::getInstance().openui(kTagFriendUi);
//   friendMger::getInstance()->sendFriendList();   // the reply fills view 0
#include "foundation/Signal.h"
#include "social/FriendMger.h"
#include "ui/HtmlLabel.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/widgets/ScrollView.h"

#include <array>
#include <string>
#include <vector>

class FriendUi : public UiInterface, public Trackable {
public:
    // Follows the friend manager's list news for as long as the facade lives.
    FriendUi();
    engine::Ref<engine::Node> openUi() override;

    // Each does nothing while the screen is not shown; only views 0 and 1 hold rows.
    static void clearItem(int view);
    static void addItem(int view, const friendInfo& info);
    static void popItem(int view, const std::string& id);
    static void setItemData(int view, const friendInfo& info);
    static void backToMain();
    // The OK of a row's delete box: the friend goes on the server, from the list and from the screen.
    void deleteFriend(const std::string& id);

private:
    void onViewsCleared();
    void onRowRead(int view, const friendInfo& info);
    void onRowDropped(int view, const std::string& id);
};

// One player row. Row types: 0 a friend (delete, write mail), 1 an application (accept, ignore), 2 or 4 a search
// result (add). Its content hangs below its origin.
class FriendItemUi : public engine::Node, public engine::SceneNodeDelegate, public engine::SelectorResolver {
public:
    static constexpr int kRowFriend = 0;
    static constexpr int kRowApplication = 1;
    static constexpr int kRowFound = 2;
    static constexpr int kRowFoundAlone = 4;

    static engine::Ref<FriendItemUi> create() { return engine::make<FriendItemUi>(); }
    // A new row from its scene file; null when the file yields none.
    static engine::Ref<FriendItemUi> openui();

    void setData(int rowType, const friendInfo& info);
    void setData(const friendInfo& info);
    const friendInfo& info() const { return info_; }
    int rowType() const { return rowType_; }
    // The touch lies on the head picture.
    bool onTocuh(const engine::Touch& touch) const;
    // The touch lies on one of the row's buttons.
    bool isTouchBtn(const engine::Touch& touch) const;
    int getHeight() const;
    const std::string& summary() const { return summary_; }

    void onSceneLoaded() override;
    std::function<void(engine::Node*)> resolveSelector(std::string_view name) override;

private:
    void onEraseBtn(engine::Node*);
    void onReplyMailBtn(engine::Node*);
    void onAddFriendBtn(engine::Node*);
    void onLgnoreBtn(engine::Node*);

    int rowType_ = -1;
    friendInfo info_;
    engine::RichLabel* label_ = nullptr;
    std::string summary_;
};

class FriendUiLayer : public ui::Screen<FriendUiLayer> {
public:
    static constexpr int kViews = 2;
    static constexpr int kViewFind = 2;

    void setSelectView(int view);
    int selectedView() const { return selected_; }
    void addItem(int view, const friendInfo& info);
    void popItem(int view, const std::string& id);
    void clearItem(int view);
    void setItemData(int view, const friendInfo& info);
    FriendItemUi* getFriendItem(int view, const std::string& id) const;
    void updataHeight(int view);
    const std::vector<FriendItemUi*>& rows(int view) const { return rows_[static_cast<std::size_t>(view)]; }

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onCloseBtn(engine::Node*);
    void onFriendListBtn(engine::Node*);
    void onShenQingBtn(engine::Node*);
    void onSouSuoBtn(engine::Node*);
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    static bool isView(int view) { return view == 0 || view == 1; }

    std::array<engine::ScrollView*, kViews> views_{};
    std::array<std::vector<FriendItemUi*>, kViews> rows_;
    int selected_ = -1;
    engine::Vec2 touchStart_;
};
