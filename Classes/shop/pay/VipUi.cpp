/*
 * Shows what each VIP level grants, one level at a time, and leads on to the recharge window. The
 * window's layer only forwards its buttons to the pager, which keeps the level and redraws itself
 * wholly in setIndex. The recharge window uses the same pager, so a change to it shows in both.
 */
#include "shop/pay/VipUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "shop/pay/VipPager.h"
#include "ui/HtmlLabel.h"
#include "ui/ItemNode.h"
#include "ui/Screen.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/ControlButton.h"

namespace {

enum Child { kPrivilegesPlace = 0, kPrevious = 1, kNext = 2, kLevelLabel = 3, kRewards = 4 };
// Cells take tags 0 to 2 and their count labels 3 to 5, so cell i belongs with label i + 3.
// Changing the number of cells means moving the tags after them.
enum RewardChild { kFirstCell = 0, kFirstCount = 3, kCaption = 6, kCaption2 = 7 };
constexpr int kRewardCells = 3;
constexpr int kTextFirstPrivileges = 10009;  // one a level, 0 to 15
constexpr int kTextRewards = 1200, kTextRewards2 = 1201;
constexpr int kCoinsItem = 1;
constexpr int kLayerPriority = 0;

class VipUiLayer : public ui::Screen<VipUiLayer> {
protected:
    void onLoaded() override {
        // Stays null if no pager is found under tag 0; the arrow handlers then do nothing.
        pager_ = dynamic_cast<VipUiNode*>(ui::findByTag(this, 0));
        onSelector("onChongZhiBtn", &VipUiLayer::onChongZhiBtn);
        onSelector("onLBtn", &VipUiLayer::onLBtn);
        onSelector("onRBtn", &VipUiLayer::onRBtn);
    }
    void onEnter() override {
        Screen::onEnter();
        // Claims nothing: the buttons and the screens below take the touches.
        setTouchHandler(kLayerPriority, true, {[](engine::Touch&) { return false; }, nullptr, nullptr, nullptr});
    }

private:
    void onChongZhiBtn(engine::Node*) { UiMger::getInstance().OpenUiToMianUi(kTagRechargeUi); }
    void onLBtn(engine::Node*) {
        if (pager_) pager_->onLBtn();
    }
    void onRBtn(engine::Node*) {
        if (pager_) pager_->onRBtn();
    }
    VipUiNode* pager_ = nullptr;
};

}  // namespace

int _getVipZuan(int level) { return shop::vipThreshold(level); }
std::vector<shop::Reward> _getVipJiangLi(int level) { return shop::vipRewards(level); }

engine::Ref<engine::Node> VipUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("VipUi",
                                                {{"VipUi", zunoLoader<VipUiLayer>::loader()},
                                                 {"VipNode", zunoLoader<VipUiNode>::loader()},
                                                 {"ItemNode", ItemNodeLoader::loader()}},
                                                sheets());
}

// ---- the pager

void VipUiNode::onSceneLoaded() {
    if (auto label = UiTools::createHTMLLabel(getChildByTag(kPrivilegesPlace))) {
        // A plain pointer for later redraws; adding the label as a child below is what keeps it
        // alive after this block.
        privileges_ = label.get();
        addChild(label);
    }
    // Comes after the label is in place, because setIndex skips the privileges text without one.
    setIndex(0);
}

void VipUiNode::setBtnVisible(int tag, bool on) {
    if (auto* button = dynamic_cast<engine::ControlButton*>(getChildByTag(tag))) {
        button->setEnabled(on);
        button->setVisible(on);
    }
}

// Expects a level from 0 to the top, which the arrow handlers ensure by clamping.
void VipUiNode::setIndex(int level) {
    level_ = level;
    if (level == 0) {
        // Only the arrow that leads nowhere is touched. Levels between the ends turn both on, so
        // stepping from 1 to 0 leaves the next arrow showing.
        setBtnVisible(kPrevious, false);
    } else if (level == shop::kTopVip) {
        setBtnVisible(kNext, false);
    } else {
        setBtnVisible(kPrevious, true);
        setBtnVisible(kNext, true);
    }
    StringMgr& texts = StringMgr::getInstance();
    // The texts are numbered in level order, so level 3 reads text 10012.
    if (privileges_)
        privileges_->setMarkup(UiTools::getHLStr(texts.getString2(kTextFirstPrivileges + level), 14, "f4ecd8"));
    UiTools::setLableStr(getChildByTag(kLevelLabel), FormatStr("%d", level));
    engine::Node* panel = getChildByTag(kRewards);
    if (!panel) {
        VODRA_ASSERT(false, "the VIP pager has no reward panel");
        return;
    }
    UiTools::setLableStr(panel->getChildByTag(kCaption), texts.getString2(kTextRewards));
    UiTools::setLableStr(panel->getChildByTag(kCaption2), texts.getString2(kTextRewards2));
    panel->setVisible(level != 0);
    // Level 0 has no rewards; its panel was hidden just above and the cells can stay as they are.
    if (level == 0) return;
    const std::vector<shop::Reward> rewards = shop::vipRewards(level);
    for (int i = 0; i < kRewardCells; ++i) {
        engine::Node* cell = panel->getChildByTag(kFirstCell + i);
        engine::Node* count = panel->getChildByTag(kFirstCount + i);
        // With two rewards the third cell and its label are hidden. Rewards beyond the third are
        // not drawn.
        const bool shown = static_cast<std::size_t>(i) < rewards.size();
        if (cell) cell->setVisible(shown);
        if (count) count->setVisible(shown);
        if (!shown) continue;
        const shop::Reward& r = rewards[static_cast<std::size_t>(i)];
        if (auto* item = dynamic_cast<ItemNode*>(cell)) item->setData(static_cast<unsigned>(r.itemId));
        const std::string name = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(r.itemId)).name;
        // Coins put the number before the name, other items put the name first, as in name*2.
        UiTools::setLableStr(
            count, r.itemId == kCoinsItem ? FormatStr("%d%s", r.count, name) : FormatStr("%s*%d", name, r.count));
    }
}

// Both arrows stop at the ends: from 0 this stays at 0, and onRBtn turns 14 into 15 and keeps 15.
void VipUiNode::onLBtn() { setIndex(level_ - 1 > 0 ? level_ - 1 : 0); }
void VipUiNode::onRBtn() { setIndex(level_ + 1 > shop::kTopVip - 1 ? shop::kTopVip : level_ + 1); }
