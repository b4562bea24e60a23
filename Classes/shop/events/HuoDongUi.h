#pragma once
// The activity centre (tag 12): one picture row for every running activity, each opening that activity's own window
// on the panel, and an announcement tab. The activity manager keeps the data; the facade follows its news and
// forwards each call to the shown layer, doing nothing while the centre is closed.
#include "foundation/Signal.h"
#include "shop/events/HuoDongMgr.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class ScrollView;
class Sprite;
}  // namespace engine
class HtmlLabel;

// The window tag and the picture of each activity; -1 and "" outside 0 to 12.
int activityWindowTag(int type);
std::string activityPicture(int type);
// The end-time line of an event window from "YYYY-MM-DD hh:mm:ss" and the template with "*" (year), "**" (month),
// "***" (day) and "****" (hour); empty when a piece is missing.
std::string activityEndLine(const std::string& endTime, const std::string& pattern);

class HuoDongUi : public UiInterface, public Trackable {
public:
    HuoDongUi();
    engine::Ref<engine::Node> openUi() override;

    static void openActivite(ActiviteType type, bool shown);
    static void showTiShi(int type, bool shown);
    static void updateData();
    // Mode 1: the list (flag) or the announcement; mode 2 the other way round. Either closes the event window opened
    // from the centre; other modes do nothing.
    static void ShowUi(int mode, bool flag);
    static void setTime(ActiviteType type, const std::string& endTime);

private:
    void onIconShown(int type, bool shown);
    void onTime(int type, const std::string& endTime);
    void onIconsChanged();
    void onDot(int type, bool shown);
};

class HDItemNode : public engine::Node {
public:
    static constexpr float kWidth = 450, kHeight = 125;
    static engine::Ref<HDItemNode> create();

    void setData(int type);
    void showTiShi(bool shown);
    void refTime() {}
    int type() const { return type_; }
    bool dotShown() const;
    engine::Node* enterButton() const { return enter_; }
    // What a tap on the enter button does: the centre opens the row.
    void setOpener(std::function<void(int type)> opener) { opener_ = std::move(opener); }

    void onEnter() override;

private:
    engine::Sprite* picture_ = nullptr;
    engine::Sprite* dot_ = nullptr;
    engine::Node* enter_ = nullptr;
    std::function<void(int)> opener_;
    int type_ = -1;
};

class HuoDongUiLayer : public ui::Screen<HuoDongUiLayer> {
public:
    void openActivite(int type, bool shown);
    void showTiShi(int type, bool shown);
    void updateData();
    void ShowUi(int mode, bool flag);
    void onHuodong(int type);
    const std::vector<HDItemNode*>& rows() const { return rows_; }
    int openedWindow() const { return opened_; }

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    void onCloseBtn(engine::Node*);
    void onHuoDongBtn(engine::Node*);
    void onGongGaoBtn(engine::Node*);
    void selectTab(bool activities);
    void closeOpened();
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);

    engine::ScrollView* iconView_ = nullptr;
    engine::ScrollView* noticeView_ = nullptr;
    HtmlLabel* notice_ = nullptr;
    std::array<bool, kActiviteTypeCount> shown_{};
    std::array<bool, kActiviteTypeCount> dots_{};
    std::vector<HDItemNode*> rows_;
    engine::Vec2 touchStart_;
    bool openAtTouch_ = false;  // a window was open when the touch began
    int opened_ = -1;
};
