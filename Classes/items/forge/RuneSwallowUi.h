#pragma once
// Artifact feeding (dialog tag 44): an artifact (the fed piece) eats up to six other artifacts for coins and grows in
// experience (command 1214). The screen shows the fed piece with its god-attribute texts, its level and the progress
// within the level, the materials chosen in the selection dialog or automatically, and their cost. Every operation
// acts on the shown dialog.
//
//   UiMger::getInstance().openui(kTagRuneSwallowUi);
//   RuneSwallowUi::setGod(piece->UserItemID);
#include "ui/ProgressBar.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ItemNode;

class RuneSwallowUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    static void setGod(const std::string& id);
    // The fed piece after a feed, with the experience the server answered.
    static void setExp2(int experience);
    // Empties the material slots with an effect after a feed.
    static void PlayAni(int unused = 0);
    static void updataData(const std::vector<std::string>& ids);
    static void setExp(int progress, int span);
    static void setCoin(std::int64_t cost);
    static void setGodDesc1(const std::string& text);
    static void setGodDesc2(const std::string& text);
};

class RuneSwallowUiLayer : public ui::Screen<RuneSwallowUiLayer> {
public:
    enum Child {
        kFirstSlot = 0,  // the six material slots 0-5
        kFed = 6,
        kBarShape = 7,
        kLevelLine = 8,
        kDesc1 = 9,
        kDesc2 = 10,
        kCostLine = 11,
        kExpLine = 12,
        kCaption = 13,
    };
    static constexpr int kSlots = 6;

    void setGod(const std::string& id);
    void setExp2(int experience);
    void PlayAni();
    void updataData(const std::vector<std::string>& ids);
    void setExp(int progress, int span);
    void setCoin(std::int64_t cost);
    void setGodDesc(int index, const std::string& text);
    void onAutoFilter(engine::Node* sender = nullptr);
    void onSwallow(engine::Node* sender = nullptr);

    const std::string& fedId() const { return fedId_; }
    bool affordable() const { return affordable_; }
    // The ids in the six slots, "" for an empty one.
    std::vector<std::string> materialIds() const;

    void onEnter() override;
    void onExit() override;

protected:
    void onLoaded() override;

private:
    ItemNode* slot(int index) const;
    void showFed(int experience, bool levelFromExperience);
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void chooseMaterials();
    void onCloseBtn(engine::Node*);
    void onFed(int experience);

    engine::Vec2 touchStart_;
    std::unique_ptr<ProgressBar> bar_;
    std::string fedId_;
    bool affordable_ = true;
};
