#pragma once
// The bottom menu (screen tag 47): six tabs that decide which screen fills the main area above them, the badges of
// the bag and the friends, and a strip that scrolls the server's announcements. Opened once per world entry and
// parked, never destroyed, while the world is open. SystemStr is the strip that scrolls over any scene.
//
//   UiMger::getInstance().OpenUiToMianUi(kTagBackpackUi);   // comes here: the previous main screen closes
//   systemUi::pushStr("The arena opens at nine.", 0xffd070);
#include "ui/HtmlLabel.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"
#include "ui/UiTags.h"

#include "engine/base/Object.h"

#include <deque>
#include <string>
#include <utility>

class systemUi : public UiInterface {
public:
    systemUi() { setType(1); }
    engine::Ref<engine::Node> openUi() override;
    bool canClose() override { return false; }
    int getZOrder() override { return 1; }

    // Each does nothing, or gives false or an empty rectangle, while the bar is not built.
    static void child_openUi(eworldChildTag tag);
    static int getCurUI();
    static void pushStr(const std::string& text, int colour);
    static void showBagEff(bool show);
    static void showFriendMsgEffe(bool show);
    static bool isTouchBtnRect(const engine::Touch& touch);
    static engine::Rect getRoleBtnWinPos();
    static engine::Rect getAttBtnWinPos();
    static engine::Rect getBagBtnWinPos();
    static engine::Rect getSkllBtnWinPos();
    static engine::Rect getMallBtnWinPos();

private:
    friend class systemUiLayer;
    int curTab_ = -1;
};

class systemUiLayer : public ui::Screen<systemUiLayer> {
public:
    void openUI(int tag);
    void pushStr(const std::string& text, int colour);
    int currentTab() const { return curTab_; }
    engine::Node* background() const { return background_; }
    HtmlLabel* strip() const { return strip_; }
    // The rectangle in world space of the menu item with the tag; empty without the item.
    engine::Rect itemWinRect(int item) const;

protected:
    void onLoaded() override;

private:
    void moveStr(const std::string& text, int colour);
    void onRunMoveStr();
    void onBagFull(bool full);
    void lightTab(int tag);
    void onMainHomeBtn(engine::Node*);
    void onAttackBtn(engine::Node*);
    void onPackageBtn(engine::Node*);
    void onSkillBtn(engine::Node*);
    void onFriendBtn(engine::Node*);
    void onMallBtn(engine::Node*);

    int curTab_ = -1;
    engine::Node* background_ = nullptr;
    bool firstBattleTab_ = false;
    HtmlLabel* strip_ = nullptr;
    std::deque<std::pair<int, std::string>> queue_;
};

// The strip over whatever scene is current; the driver ticks it every frame.
class SystemStr : public engine::Object {
public:
    static SystemStr* instance();
    void pushStr(const std::string& text, int colour);
    // Called every frame by the driver.
    void update(float dt);
    HtmlLabel* label() const { return label_.get(); }

private:
    SystemStr();
    void moveStr(const std::string& text, int colour);
    void onRunMoveStr();
    // Once every half minute; nothing comes of it yet.
    void onGetLantern() {}

    float countdown_ = 30;
    engine::Ref<HtmlLabel> label_;
    std::deque<std::pair<int, std::string>> queue_;
};
