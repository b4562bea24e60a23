#pragma once
// Artifact inheritance (dialog tag 45): an artifact (the source) passes its god effect and its appraisal level on to
// a piece of the same slot that is no artifact (the target), for coins (command 1215). The screen shows the source
// with its god-attribute texts, lets the player pick the target in the selection dialog, shows the cost with the
// guild's discount, and refuses targets below item level 10. Every operation acts on the shown dialog.
//
//   UiMger::getInstance().openui(kTagRuneInheritUi);
//   RuneInheritUi::setItem(piece->UserItemID);
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class RichLabel;
}
class ItemNode;
class s_item;

class RuneInheritUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;

    static void setItem(const std::string& id);
    // The result of an inheritance: the target's new appraisal level.
    static void Revert(int level);
    static void PlayAni();
    static void setCoin(std::int64_t cost, int unused = 0);
    static void setGodAttr1(const std::string& text);
    static void setGodAttr2(const std::string& text);
};

class RuneInheritUiLayer : public ui::Screen<RuneInheritUiLayer> {
public:
    enum Child { kSource = 0, kTarget = 1, kAttr1 = 2, kAttr2 = 3, kCostPlace = 4 };

    void setItem(const std::string& id);
    void Revert(int level);
    void PlayAni();
    void setCoin(std::int64_t cost);
    void setGodAttr1(const std::string& text);
    void setGodAttr2(const std::string& text);
    void onInheritItem(const std::vector<std::string>& ids);

    // The pieces that may take the source's artifact: its slot, no artifact, the worn one too; by quality, then by
    // score, highest first.
    std::vector<s_item*> candidates() const;
    const std::string& sourceId() const { return sourceId_; }
    engine::RichLabel* costLine() const { return costLine_; }

    void onEnter() override;

protected:
    void onLoaded() override;

private:
    ItemNode* icon(int tag) const;
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void chooseTarget();
    void onInheritBtn(engine::Node*);
    void onCloseBtn(engine::Node*);
    void onInherited(int level);

    engine::Vec2 touchStart_;
    std::string sourceId_;
    int sourceEntries_ = 0;
    engine::RichLabel* costLine_ = nullptr;  // held by the layer
};
