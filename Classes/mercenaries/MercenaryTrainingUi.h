#pragma once
// The training screen (tag 52) of one mercenary, with two tabs: common training rolls the four primary attributes
// and is saved at once (command 1217); special training rolls five bonus values, which the player saves or drops
// (command 1218). The mercenary panel opens it and names the mercenary.
#include "ui/ProgressBar.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <array>
#include <memory>
#include <string>

namespace engine {
class RichLabel;
}

// A row of the special training, 1 to 5: mercenary attributes 32 to 36.
enum STEnum { kRow1 = 1, kRow2, kRow3, kRow4, kRow5 };

class MercenaryTrainingUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    // Each acts on the shown screen and does nothing (false) while it is not shown.
    static void setRoleData(unsigned generalId);
    // The rolled values of attributes 14, 15, 16 and 13.
    static void setAttr(int a14, int a15, int a16, int a13);
    static void setSpeGoin(unsigned coins);
    static void setBonusAttr(STEnum row, float value, bool result);
    static bool isLock(STEnum row);
    static void setTheDenominator(float cap);
};

// The common tab.
class CommonTraining : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<CommonTraining> create() { return engine::make<CommonTraining>(); }
    void onSceneLoaded() override;

    void setRoleData(unsigned generalId);
    void RefreshAttr();
    void setAttr(int a14, int a15, int a16, int a13);
    void onTraining(int kind);
    void onSaveBtn(engine::Node* sender);
    void onQuXiaoBtn(engine::Node* sender);
    unsigned generalId() const { return generalId_; }
    // The rolled values, in the order 14, 15, 16, 13.
    const std::array<int, 4>& pending() const { return pending_; }

private:
    engine::RichLabel* info_ = nullptr;
    engine::RichLabel* current_ = nullptr;
    engine::RichLabel* pendingLabel_ = nullptr;
    engine::RichLabel* cost_ = nullptr;
    std::array<int, 4> pending_{};
    unsigned generalId_ = 0;
};

// One row of the special tab.
class SpeciaTrainingItem : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<SpeciaTrainingItem> create() { return engine::make<SpeciaTrainingItem>(); }
    void onSceneLoaded() override;

    void setIndex(int row, int v);
    void setProgress(int v, bool result);
    void setBonusAttr(long long figure);
    void setExpLabel(float a, float b, const std::string& separator);
    void setTheDenominator(int capHundredths) { capHundredths_ = capHundredths; }
    bool isCheck() const;
    void save(bool keep);
    int saved() const { return saved_; }
    int pendingValue() const { return pending_; }

private:
    std::unique_ptr<ProgressBar> base_, gain_, loss_;
    engine::RichLabel* bonus_ = nullptr;
    int capHundredths_ = 100;
    int saved_ = 0;
    int pending_ = 0;
    int row_ = 0;
};

// The special tab.
class SpeciaTraining : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<SpeciaTraining> create() { return engine::make<SpeciaTraining>(); }
    void onSceneLoaded() override;

    void setRoleData(unsigned generalId);
    // The figure that the row's text shows for a value in hundredths.
    long long getData(STEnum row, int v) const;
    int getVal(int row) const;
    bool isLock(STEnum row) const;
    void setBonusAttr(STEnum row, int v, bool result);
    void setTheDenominator(int capHundredths);
    void setSpeGoin(unsigned coins);
    void save(bool keep);
    void onTrainingBtn(engine::Node* sender);
    void onSpSaveBtn(engine::Node* sender);
    void onSpQuXiaoBtn(engine::Node* sender);
    unsigned generalId() const { return generalId_; }

private:
    SpeciaTrainingItem* row(int r) const;
    void sendLocks(int ops);
    unsigned generalId_ = 0;
};

class MercenaryTrainingUiLayer : public ui::Screen<MercenaryTrainingUiLayer> {
public:
    void setRoleData(unsigned generalId);
    CommonTraining* common() const { return common_; }
    SpeciaTraining* special() const { return special_; }

    int onCommonTrain(CMemoryStream* stream);
    int onSpecTrain(CMemoryStream* stream);

    void onEnter() override;

protected:
    void onLoaded() override;

private:
    void onSelector(std::string name, void (*handler)(MercenaryTrainingUiLayer*));
    // The gate of a kind (coins by level, VIP level); false, with a toast shown, when the player falls short.
    bool passesGate(int kind);
    void train(int kind);
    void showTab(bool common);

    CommonTraining* common_ = nullptr;
    SpeciaTraining* special_ = nullptr;
    unsigned generalId_ = 0;
};
