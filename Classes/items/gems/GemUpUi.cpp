/*
 * Shows one gem with the price and luck of its next upgrade, and sends the try to the server. The
 * gem's type id drives everything displayed, while its UserItemID is used only in the request, so
 * the two must be changed together. Setting the gem does not refresh the price: updateData has to
 * follow, and it derives coins, material and luck cap from the type id. The server's answer comes
 * back through the gemUpgraded signal, which runs the same steps again for the new gem.
 */
#include "items/gems/GemUpUi.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/ItemWire.h"
#include "items/RoleMger.h"
#include "items/gems/GemRules.h"
#include "social/guild/GuildMgr.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

namespace {

enum Child {
    kName = 0,
    kIcon = 1,
    kCostPlace = 2,
    kMaterials = 3,
    kLuckLabel = 4,
    kLuckSprite = 5,
    kDesc1 = 6,
    kDesc2 = 7,
    kCaptionFirst = 8,  // 8-10 take UI texts 1087-1089
};

constexpr int kLayerPriority = -2;
constexpr int kCostSize = 14;
constexpr int kTextPrice = 100550;  // one %d: the coins
constexpr int kTextCaptionFirst = 1087;
constexpr int kCaptions = 3;
constexpr int kCostCoins = 1;  // the cost check's type of coins
constexpr engine::Color3 kYellow{255, 255, 0}, kGreen{0, 255, 0}, kRed{255, 0, 0};

GemUpUiLayer* shown() { return UiMger::getInstance().getUiNode<GemUpUiLayer>(kTagGemUpUi); }

}  // namespace

// ---- facade

engine::Ref<engine::Node> GemUpUi::openUi() {
    // The layout holds an ItemNode for the gem's icon, so its loader is registered beside the
    // screen's own.
    return UiMger::getInstance().readUiFromCCBI(
        "GemUpUi", {{"GemUpUi", zunoLoader<GemUpUiLayer>::loader()}, {"ItemNode", ItemNodeLoader::loader()}}, sheets());
}

void GemUpUi::setItem(unsigned gemId) {
    if (GemUpUiLayer* layer = shown()) layer->setItem(gemId);
}

void GemUpUi::setUID(const std::string& UserItemID) {
    if (GemUpUiLayer* layer = shown()) layer->setUID(UserItemID);
}

void GemUpUi::updateData() {
    if (GemUpUiLayer* layer = shown()) layer->updateData();
}

// The second argument, the coins owned, is ignored; only the price is shown.
void GemUpUi::setCoin(unsigned cost, unsigned) {
    if (GemUpUiLayer* layer = shown()) layer->setCoin(cost);
}

void GemUpUi::setGem(unsigned materialId, unsigned count) {
    if (GemUpUiLayer* layer = shown()) layer->setGem(materialId, count);
}

void GemUpUi::setlucky(int luck, int cap) {
    if (GemUpUiLayer* layer = shown()) layer->setlucky(luck, cap);
}

void GemUpUi::PlayAni() {
    if (GemUpUiLayer* layer = shown()) layer->PlayAni();
}

// Without such a gem the screen does not open at all. The UserItemID is copied before opening, so
// the item pointer is not used afterwards. updateData comes last because it works from the id
// stored by setItem.
void GemUpUi::openFor(unsigned gemId) {
    s_item* gem = BackpackMager::getInstance()->getItem(gemId, kBagArticle);
    if (!gem) return;
    const std::string uid = gem->UserItemID;
    UiMger::getInstance().openui(kTagGemUpUi);
    setItem(gemId);
    setUID(uid);
    updateData();
}

// ---- the screen

void GemUpUiLayer::onLoaded() {
    engine::Node* costPlace = child(kCostPlace);
    VODRA_ASSERT(costPlace, "Classes/GemUpUi onLoaded: the cost label is missing");
    VODRA_ASSERT(child(kMaterials), "Classes/GemUpUi onLoaded: the materials label is missing");
    auto* luckSprite = child<engine::Sprite>(kLuckSprite);
    VODRA_ASSERT(luckSprite, "Classes/GemUpUi onLoaded: the luck bar is missing");
    if (luckSprite) {
        luckBar_ = std::make_unique<ProgressBar>();
        luckBar_->initWithSprite(luckSprite, true, false);
        luckBar_->addToParent(luckSprite->parent());
    }
    // The label from the layout only marks the place: it is emptied, and a RichLabel, which can
    // show two colours in one line, takes over its anchor and position.
    if (auto* place = dynamic_cast<HtmlLabel*>(costPlace)) place->setString("");
    auto cost = engine::RichLabel::create();
    // A bare pointer: the parent that the label is added to below keeps it alive.
    costLabel_ = cost.get();
    if (costPlace) {
        cost->setAnchorPoint(costPlace->anchorPoint());
        cost->setPosition(costPlace->position());
    }
    (costPlace ? costPlace->parent() : this)->addChild(cost);
    StringMgr& texts = StringMgr::getInstance();
    for (int i = 0; i < kCaptions; ++i)
        if (auto* caption = child<HtmlLabel>(kCaptionFirst + i))
            caption->setString(texts.getString2(kTextCaptionFirst + i));
    UiTools::setAllChildernPriority<engine::Menu>(this, kLayerPriority - 1);
    onSelector("onCloseBtn", &GemUpUiLayer::onCloseBtn);
    onSelector("onGemUpBtn", &GemUpUiLayer::onGemUpBtn);
    BackpackMager::getInstance()->news.gemUpgraded.connect(this, &GemUpUiLayer::onUpgraded);
}

void GemUpUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return UiTools::isTouchOnNodeContent(frameNode(), t, false); }, nullptr,
                     nullptr, nullptr});
}

// The bar was added to the sprite's parent, so it is taken out of the scene before it is
// destroyed. After this setlucky still writes the numbers but skips the bar.
void GemUpUiLayer::onExit() {
    clearTouchHandler();
    if (luckBar_) luckBar_->removeFromParent();
    luckBar_.reset();
    Screen::onExit();
}

void GemUpUiLayer::setItem(unsigned gemId) {
    gemId_ = gemId;
    const itemTypeData row = BackpackMager::getInstance()->getItemTypeDate(gemId);
    if (auto* icon = child<ItemNode>(kIcon)) icon->setData(gemId);
    if (auto* name = child<HtmlLabel>(kName)) {
        name->setString(row.name);
        name->setColor(kYellow);
    }
    if (auto* desc = child<HtmlLabel>(kDesc1)) desc->setString(row.desc1);
    if (auto* desc = child<HtmlLabel>(kDesc2)) desc->setString(row.desc2);
}

void GemUpUiLayer::updateData() {
    // The last two digits of the id are the level. Gem 3000203 is level 3: 50000 coins, one gem
    // 3000201 and a luck cap of 40. Level 15 gets zeros throughout.
    const items::GemUpgradeCost cost = items::gemUpgradeCost(static_cast<int>(gemId_ % 100));
    roleMger* role = roleMger::getInstance();
    setCoin(static_cast<unsigned>(cost.coins));
    setGem(static_cast<unsigned>(items::gemUpgradeMaterial(static_cast<int>(gemId_))),
           static_cast<unsigned>(cost.materialCount));
    // The luck is read from the role and not from the gem, so it is the same whichever gem is
    // shown.
    setlucky(role->getAtrr(kAttrGemLuck), cost.luckCap);
}

void GemUpUiLayer::setCoin(unsigned cost) {
    // Stored before the label is tested, because onGemUpBtn checks the coins against this value.
    coinCost_ = cost;
    if (!costLabel_) return;
    // Two pieces of markup in one line: the price in white, then the guild skill's text for gem
    // upgrades in red.
    costLabel_->setMarkup(
        UiTools::getHLStr(FormatStr(StringMgr::getInstance().getString(kTextPrice), cost), kCostSize, "ffffff") +
        UiTools::getHLStr(GuildMgr::getInstance()->getGoldSkill(kGoldGemUpgrade), kCostSize, "ff0000"));
}

void GemUpUiLayer::setGem(unsigned materialId, unsigned count) {
    materialId_ = materialId;
    materialCount_ = count;
    auto* label = child<HtmlLabel>(kMaterials);
    if (!label) return;
    BackpackMager* bag = BackpackMager::getInstance();
    const int owned = bag->getItemNum(kBagArticle, materialId);
    // Gems of levels 1, 2 and 15 need no material: id and count are both 0, and the line stays
    // empty.
    if (owned == 0 && count == 0) {
        label->setString("");
        return;
    }
    // Green when the bag holds enough, red otherwise: 2 owned for a count of 3 is red, 3 owned is
    // green.
    label->setColor(owned >= static_cast<int>(count) ? kGreen : kRed);
    label->setString(FormatStr("%s*%d", bag->getItemTypeDate(materialId).name, count));
}

void GemUpUiLayer::setlucky(int luck, int cap) {
    if (auto* label = child<HtmlLabel>(kLuckLabel)) {
        label->setString(FormatStr("%d/%d", luck, cap));
        label->setColor(kGreen);
    }
    if (luckBar_) luckBar_->setProgress(luck, cap, "", "");
}

void GemUpUiLayer::PlayAni() {
    if (auto* icon = child<ItemNode>(kIcon)) icon->runUpAnima();
}

void GemUpUiLayer::onGemUpBtn(engine::Node*) {
    // The server tests the materials; the coins are tested here, with the toast of the check.
    if (!BackpackMager::getInstance()->isRequire(kBagEquip, kCostCoins, static_cast<int>(coinCost_))) return;
    // Only the UserItemID goes out; the price and the material on the screen are not part of the
    // request.
    BackpackMager::getInstance()->sendUseItem(uid_, items::kUseOptUse);
}

// An id of 0 means the gem did not rise: the same gem stays, and only price, material and luck are
// read again. Otherwise both ids are replaced before the effect, so that it plays on the new icon
// and the next try names the new gem.
void GemUpUiLayer::onUpgraded(unsigned newGemId, const std::string& UserItemID) {
    if (newGemId != 0) {
        setItem(newGemId);
        setUID(UserItemID);
        PlayAni();
    }
    updateData();
}

void GemUpUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagGemUpUi); }
