/*
 * Builds one layer from the SuccinctUi layout for two window tags and fills it through static
 * facade calls that look the layer up by tag. openFor reads the piece's type, its costs and the
 * player's balances and pushes them in; the layer keeps the costs, because its buttons test them
 * before sending. A button press only asks the bag manager to send a request. The reply comes back
 * through the bag's news signals, whose handlers redraw the piece and play the icon's animation.
 * The layout has to be loaded before the mode is set, since the mode picks one of the texts split
 * while loading.
 */
#include "items/SuccinctUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/EquipRules.h"
#include "items/EquipText.h"
#include "items/RoleMger.h"
#include "shell/SystemUi.h"
#include "social/guild/GuildMgr.h"
#include "ui/HtmlLabel.h"
#include "ui/ItemNode.h"
#include "ui/NewPlayerGuide.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"

namespace {

// The layer claims touches on its own content, so its buttons need a priority of their own, one
// step away, to be served before it.
constexpr int kLayerPriority = -2;
constexpr int kButtonPriority = -3;
constexpr int kCostSize = 14;
constexpr float kCostLineShift = 2;
constexpr const char* kWhite = "ffffff";
constexpr const char* kRed = "ff0000";
// onLoaded skips this mark with a literal 2, so a mark of another length needs that number changed
// too.
constexpr const char* kDescriptionSplit = "**";

constexpr int kTextDescriptions = 1226;                              // uitext: refine "**" strengthen
constexpr int kTextStrengthenTitle = 1251, kTextRefineTitle = 1252;  // uitext: the buttons' words name the modes
constexpr int kTextRefineCaption1 = 100440;
constexpr int kTextRefineCaption2 = 100441;
constexpr int kTextArtifactLevel = 100442;
constexpr int kTextRefineTooLow = 100443;
constexpr int kTextSeniorRefineTooLow = 100444;
constexpr int kTextRefineCoins = 100445;
constexpr int kTextStrengthenEssence = 100446;
constexpr int kTextSeniorRefineDiamonds = 100447;
constexpr int kTextStrengthenCoins = 100448;
constexpr int kTextIncrement1 = 100449;
constexpr int kTextIncrement2 = 100450;

constexpr int kArtifactTextSize = 14;
// Coins and diamonds are tested through isRequire as ids 1 and 2 of the article bag, in the same
// argument that carries the essence's item id.
constexpr int kCostCoins = 1;
constexpr int kCostDiamonds = 2;
constexpr int kArtifactKindMixed = 3;  // the name of a piece with several entries

std::string text(int id) { return StringMgr::getInstance().getString(id); }

// Looked up again on each call, so no facade holds a layer pointer that could outlive its window.
// The callers test the result for null.
SuccinctUiLayer* layerOf(int tag) { return UiMger::getInstance().getUiNode<SuccinctUiLayer>(tag); }

// Corner to corner, so that the box is the one drawn when a shorter design scales the window down.
engine::Rect worldRect(const engine::Node* node) {
    // A missing button gives an empty rectangle, which the guide then receives in place of a real
    // one.
    if (!node) return {};
    // Both corners go through the node's full transform, so scaling is included: a 100 by 40
    // button in a window drawn at 0.8 gives a box of 80 by 32. Using contentSize directly would
    // give the unscaled size.
    const engine::Vec2 low = node->convertToWorldSpace({0, 0});
    const engine::Vec2 high = node->convertToWorldSpace({node->contentSize().width, node->contentSize().height});
    return {low, {high.x - low.x, high.y - low.y}};
}

// Shared by both facades. connect is a plain function pointer, so the lambdas passed in cannot
// capture anything and fetch their facade by tag instead. Returns null if the root that was read
// is not a SuccinctUiLayer.
engine::Ref<engine::Node> buildLayer(UiInterface& facade, int mode, void (*connect)(SuccinctUiLayer&)) {
    engine::Ref<engine::Node> node = UiMger::getInstance().readUiFromCCBI(
        "SuccinctUi", {{"SuccinctUi", zunoLoader<SuccinctUiLayer>::loader()}, {"ItemNode", ItemNodeLoader::loader()}},
        facade.sheets());
    auto* layer = dynamic_cast<SuccinctUiLayer*>(node.get());
    if (!layer) return nullptr;
    // Must follow the loading of the layout: setType shows an entry of descriptions_, which
    // onLoaded fills.
    layer->setType(mode);
    connect(*layer);
    return node;
}

}  // namespace

// ---- refining, tag 42

engine::Ref<engine::Node> SuccinctUi::openUi() {
    return buildLayer(*this, SuccinctUiLayer::kRefine, [](SuccinctUiLayer& layer) {
        // The static cast relies on the interface registered under this tag being a SuccinctUi;
        // nothing checks it here.
        auto* facade = static_cast<SuccinctUi*>(UiMger::getInstance().getUI(kTagSuccinctUi));
        layer.closed.connect(facade, &SuccinctUi::onCloseBtn);
        // The refine caption is fixed, so it is set once on opening. In strengthen mode the same
        // line shows the increment and is rewritten by setIncremental.
        layer.setValue(text(kTextRefineCaption1) + text(kTextRefineCaption2));
    });
}

void SuccinctUi::setItemId(const std::string& id) {
    if (SuccinctUiLayer* layer = layerOf(kTagSuccinctUi)) layer->setItemId(id);
}
void SuccinctUi::setItemLvl(int level) {
    if (SuccinctUiLayer* layer = layerOf(kTagSuccinctUi)) layer->setLvl(level);
}
// The two cost lines change meaning with the mode. Refining puts coins on the first line and
// diamonds on the second; strengthening puts essence on the first and coins on the second, so its
// setGold calls setValue2.
void SuccinctUi::setGold(int cost, int held) {
    if (SuccinctUiLayer* layer = layerOf(kTagSuccinctUi))
        layer->setValue1(SuccinctUiLayer::kRefine, static_cast<unsigned>(cost), static_cast<unsigned>(held));
}
void SuccinctUi::setDiamond(int cost, int held) {
    if (SuccinctUiLayer* layer = layerOf(kTagSuccinctUi))
        layer->setValue2(SuccinctUiLayer::kRefine, static_cast<unsigned>(cost), static_cast<unsigned>(held));
}
void SuccinctUi::PlayAni() {
    if (SuccinctUiLayer* layer = layerOf(kTagSuccinctUi)) layer->PlayAni();
}
void SuccinctUi::onCloseBtn() { UiMger::getInstance().closeui(kTagSuccinctUi); }

// The level is that of the item type, not the piece's strengthen level. It sets the coin cost and
// is also what the refine buttons compare with the minimum level, while the diamond cost is the
// same for each piece.
void SuccinctUi::openFor(const equipItem& piece) {
    const int level = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(piece.itemTypeId)).level;
    roleMger* role = roleMger::getInstance();
    setItemId(piece.UserItemID);
    setItemLvl(level);
    setGold(items::refineCoins(level), role->getAtrr(kAttrCoins));
    setDiamond(items::kSeniorRefineDiamonds, role->getAtrr(kAttrDiamonds));
}

// ---- strengthening, tag 43

engine::Ref<engine::Node> StrengthenUi::openUi() {
    return buildLayer(*this, SuccinctUiLayer::kStrengthen, [](SuccinctUiLayer& layer) {
        auto* facade = static_cast<StrengthenUi*>(UiMger::getInstance().getUI(kTagStrengthenUi));
        layer.closed.connect(facade, &StrengthenUi::onCloseBtn);
    });
}

void StrengthenUi::setItemId(const std::string& id) {
    if (SuccinctUiLayer* layer = layerOf(kTagStrengthenUi)) layer->setItemId(id);
}
void StrengthenUi::setItemData(int level, int position, int quality) {
    if (SuccinctUiLayer* layer = layerOf(kTagStrengthenUi)) layer->setItemData(level, position, quality);
}
// With percent 5 the line reads the two increment texts followed by "5%".
void StrengthenUi::setIncremental(unsigned percent) {
    if (SuccinctUiLayer* layer = layerOf(kTagStrengthenUi))
        layer->setValue(text(kTextIncrement1) + text(kTextIncrement2) + std::to_string(percent) + "%");
}
void StrengthenUi::setEssence(int cost, int held) {
    if (SuccinctUiLayer* layer = layerOf(kTagStrengthenUi))
        layer->setValue1(SuccinctUiLayer::kStrengthen, static_cast<unsigned>(cost), static_cast<unsigned>(held));
}
void StrengthenUi::setGold(int cost, int held) {
    if (SuccinctUiLayer* layer = layerOf(kTagStrengthenUi))
        layer->setValue2(SuccinctUiLayer::kStrengthen, static_cast<unsigned>(cost), static_cast<unsigned>(held));
}
void StrengthenUi::updateStren(int newLevel) {
    if (SuccinctUiLayer* layer = layerOf(kTagStrengthenUi)) layer->updateStren(newLevel);
}
void StrengthenUi::PlayAni() {
    if (SuccinctUiLayer* layer = layerOf(kTagStrengthenUi)) layer->PlayAni();
}
void StrengthenUi::showGuideQiangHua() {
    if (SuccinctUiLayer* layer = layerOf(kTagStrengthenUi)) layer->showGuideQiangHua();
}

void StrengthenUi::onCloseBtn() {
    UiMger::getInstance().closeui(kTagStrengthenUi);
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // Last part of a chain kept in the guide's type: kGuideStrengthen1 points at the strengthen
    // button, pressing that moves to kGuideStrengthen2 on the close button, and closing moves on
    // to the attack button. At any other step closing leaves the guide alone.
    if (guide->getType() == kGuideStrengthen2) guide->show(systemUi::getAttBtnWinPos(), kGuideAttack3);
}

void StrengthenUi::openFor(const equipItem& piece) {
    const itemTypeData type = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(piece.itemTypeId));
    // The cost is worked out from the strengthen level the piece has now. updateStren repeats the
    // calculation with the level from the reply.
    const comBuildInfo& info = piece.data.info;
    const items::StrengthenCost cost =
        items::strengthenCost(type.level, type.position, info.quality, info.strengthenLevel);
    setItemId(piece.UserItemID);
    // The layer keeps these three values because a later reply brings only the new level, and the
    // cost formula needs all four.
    setItemData(type.level, type.position, info.quality);
    setIncremental(static_cast<unsigned>(cost.increment));
    setEssence(cost.essence, BackpackMager::getInstance()->getItemNum(kBagArticle, items::kEssenceItem));
    setGold(cost.coins, roleMger::getInstance()->getAtrr(kAttrCoins));
}

// ---- the layer

void SuccinctUiLayer::onLoaded() {
    // The place node only marks where the text goes. Without it property_ stays null and setItemId
    // skips the property text.
    if (engine::Node* place = child(kPropertyPlace)) {
        auto label = UiTools::createHTMLLabel(place);
        property_ = label.get();
        place->parent()->addChild(label);  // beside its place, in the window
    }
    cost_ = nullptr;
    const std::string both = StringMgr::getInstance().getString2(kTextDescriptions);
    const std::size_t split = both.find(kDescriptionSplit);
    // "AB**CD" gives "AB" for refining and "CD" for strengthening. Without the mark the whole text
    // goes to refining and strengthening shows an empty description.
    if (split == std::string::npos) {
        descriptions_ = {both, std::string()};
    } else {
        descriptions_ = {both.substr(0, split), both.substr(split + 2)};
    }
    setLable(kDescription, "");
    onSelector("onStrengthenBtn", &SuccinctUiLayer::onStrengthenBtn);
    onSelector("onSuccinctBtn", &SuccinctUiLayer::onSuccinctBtn);
    onSelector("onSeniorSuccinctBtn", &SuccinctUiLayer::onSeniorSuccinctBtn);
    onSelector("onCloseBtn", &SuccinctUiLayer::onCloseBtn);
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kButtonPriority);
    // Only the first callback is set. It accepts a touch only when it falls on the layer's
    // content.
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return UiTools::isTouchOnNodeContent(this, t, false); }, nullptr,
                     nullptr, nullptr});
}

// Item tags 7 and 8 are also the layer's tags for the menu and the close button, so an item has to
// be looked up inside the menu; a search from the layer could return the wrong node. The menu is
// tried as a direct child first, then anywhere below.
engine::Node* SuccinctUiLayer::menuItem(int tag) const {
    engine::Node* menu = getChildByTag(kMenu);
    if (!menu) menu = ui::findByTag(const_cast<SuccinctUiLayer*>(this), kMenu);
    return menu ? menu->getChildByTag(tag) : nullptr;
}

// Sets the buttons, description and title and subscribes to the reply that belongs to the mode. A
// value other than the two modes is stored and changes nothing else.
void SuccinctUiLayer::setType(int mode) {
    mode_ = mode;
    BagNews& bag = BackpackMager::getInstance()->news;
    if (mode == kRefine) {
        showBtn(kStrengthenItem, false);
        showBtn(kRefineItem, true);
        showBtn(kSeniorRefineItem, true);
        setLable(kDescription, descriptions_[0]);
        setTitle("UiTitle_Succinct");
        setTitleText(kTextRefineTitle);
        // Disconnecting first keeps a single connection when setType runs again with the same
        // mode; a second one would handle each reply twice.
        bag.refined.disconnect(this, &SuccinctUiLayer::onRefined);
        bag.refined.connect(this, &SuccinctUiLayer::onRefined);
    } else if (mode == kStrengthen) {
        showBtn(kStrengthenItem, true);
        showBtn(kRefineItem, false);
        showBtn(kSeniorRefineItem, false);
        setLable(kDescription, descriptions_[1]);
        setTitle("UiTitle_Strengthen");
        setTitleText(kTextStrengthenTitle);
        bag.strengthened.disconnect(this, &SuccinctUiLayer::onStrengthened);
        bag.strengthened.connect(this, &SuccinctUiLayer::onStrengthened);
    }
}

// setItemId reads the piece from the bag again, so the new stats appear only if the bag already
// holds them when the signal is emitted.
void SuccinctUiLayer::onRefined(const std::string& id) {
    setItemId(id);
    PlayAni();
}

void SuccinctUiLayer::onStrengthened(int level) {
    updateStren(level);
    PlayAni();
}

void SuccinctUiLayer::setTitle(const std::string& frameName) {
    auto* title = dynamic_cast<engine::Sprite*>(child(kTitle));
    engine::SpriteFrame* frame = engine::FrameCache::instance().get(frameName);
    if (title && frame) title->setFrame(frame);
}

void SuccinctUiLayer::setTitleText(int textId) {
    if (auto* label = dynamic_cast<HtmlLabel*>(child(kTitleText)))
        label->setString(StringMgr::getInstance().getString2(textId));
}

// Disables as well as hides, so that a button of the other mode cannot be pressed. Does nothing
// when the menu has no such item.
void SuccinctUiLayer::showBtn(int tag, bool on) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(menuItem(tag))) {
        item->setEnabled(on);
        item->setVisible(on);
    }
}

void SuccinctUiLayer::setLable(int tag, const std::string& text) {
    if (auto* label = dynamic_cast<HtmlLabel*>(ui::findByTag(this, tag))) label->setString(text);
}

void SuccinctUiLayer::setValue(const std::string& text) { setLable(kValueLine, text); }

// Writes the first cost line and remembers the amount for the button's test. For example (kRefine,
// 500, 900) shows the coin text with 500 and sets coinCost_ to 500; the 900 is ignored. In
// strengthen mode the amount is essence and goes to extraCost_.
void SuccinctUiLayer::setValue1(int mode, unsigned value, unsigned) {
    if (mode == kRefine) {
        setLable(kCostLine, text(kTextRefineCoins) + std::to_string(value));
        coinCost_ = static_cast<int>(value);
    } else if (mode == kStrengthen) {
        setLable(kCostLine, text(kTextStrengthenEssence) + std::to_string(value));
        extraCost_ = static_cast<int>(value);
    } else {
        // An unknown mode clears the line but leaves the remembered costs as they were.
        setLable(kCostLine, "");
    }
}

void SuccinctUiLayer::setValue2(int mode, unsigned value, unsigned) {
    engine::Node* place = child(kCostLine2Place);
    // Made once and reused, since updateStren comes back here after each strengthening. It is a
    // rich label because the strengthen line mixes white and red text.
    if (!cost_) {
        auto label = engine::RichLabel::create();
        cost_ = label.get();
        if (place) {
            cost_->setAnchorPoint(place->anchorPoint());
            cost_->setPosition(place->position().x + kCostLineShift, place->position().y);
            // Added to the place's own parent, so that the position copied from the place is read
            // in the same coordinates.
            place->parent()->addChild(label);
        } else {
            addChild(label);
        }
    }
    std::string markup;
    if (mode == kRefine) {
        markup = UiTools::getHLStr(FormatStr("%s%d", text(kTextSeniorRefineDiamonds), value), kCostSize, kWhite);
        extraCost_ = static_cast<int>(value);
    } else if (mode == kStrengthen) {
        // The discount of the guild's skill is shown; the cost that is tested stays the full one.
        markup = UiTools::getHLStr(FormatStr("%s%d", text(kTextStrengthenCoins), value), kCostSize, kWhite) +
                 UiTools::getHLStr(GuildMgr::getInstance()->getGoldSkill(kGoldRefine), kCostSize, kRed);
        coinCost_ = static_cast<int>(value);
    }
    // Any other mode leaves the markup empty, which blanks the line.
    cost_->setMarkup(markup);
    // Empties the text of the layout's label, so that it does not show together with the rich
    // label put at its position.
    setLable(kCostLine2Place, "");
}

// Used by updateStren. Refining sets only itemLevel_, through setLvl.
void SuccinctUiLayer::setItemData(int level, int position, int quality) {
    itemLevel_ = level;
    position_ = position;
    quality_ = quality;
}

// Redraws the icon and property text from the bag's copy of the piece. The id is stored before the
// lookup, so when the piece is not found the old picture stays while the buttons already send the
// new id.
void SuccinctUiLayer::setItemId(const std::string& id) {
    itemId_ = id;
    auto* piece = dynamic_cast<equipItem*>(BackpackMager::getInstance()->getItem(id, true));
    if (!piece) return;
    if (auto* icon = dynamic_cast<ItemNode*>(child(kIcon))) icon->setData(piece);
    const comBuildInfo head = piece->data.info;
    const itemTypeData type = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(head.itemTypeId));
    std::string artifactName, description1, description2;
    if (piece->isArtifact()) {
        // An artifact with exactly one entry is named by that entry's kind; any other count takes
        // the mixed kind.
        const int kind = piece->getGodNum() == 1 ? getGodToType(piece->data.artifacts[0].kind) : kArtifactKindMixed;
        getGodItem(type.position, kind, artifactName, description1, description2, true, 1);
    }
    // Extra stats of 10, 20, 5 and 0 add up to 35, and getBasicProperty receives 70.
    const int statSum = head.extraStats[0] + head.extraStats[1] + head.extraStats[2] + head.extraStats[3];
    std::string markup = getBasicProperty(head, 2 * statSum, artifactName,
                                          roleMger::getInstance()->getAtrr(kAttrProfession), false, kPosNone);
    if (piece->isArtifact()) {
        // The first entry's level stands for the whole piece: it fills the level line and is used
        // for the description of each entry.
        const int level = piece->data.artifacts[0].level;
        markup += UiTools::getHLStr(FormatStr(text(kTextArtifactLevel), level), kArtifactTextSize, kRed) + "<br/>";
        for (const ArtifactInfo& entry : piece->data.artifacts) {
            std::string name;
            // Only description1 is shown. It is overwritten on each pass, so it has to be appended
            // before the next entry is read.
            getGodItem(type.position, getGodToType(entry.kind), name, description1, description2, true, level);
            markup +=
                UiTools::getHLStr(description1, kArtifactTextSize, kRed);  // the entries run on, one after another
        }
    }
    if (property_) property_->setMarkup(markup);
}

// Costs come first, then the piece. The setters also replace extraCost_ and coinCost_, so the next
// press is tested against the cost of the next level. The zeros stand for the held amounts, which
// the layer ignores. If the piece is no longer in the bag, the costs are still updated.
void SuccinctUiLayer::updateStren(int newLevel) {
    const items::StrengthenCost cost = items::strengthenCost(itemLevel_, position_, quality_, newLevel);
    StrengthenUi::setIncremental(static_cast<unsigned>(cost.increment));
    StrengthenUi::setEssence(cost.essence, 0);
    StrengthenUi::setGold(cost.coins, 0);
    auto* piece = dynamic_cast<equipItem*>(BackpackMager::getInstance()->getItem(itemId_, true));
    if (!piece) return;
    // The reply's level is the piece's level now, whatever list or detail came before it.
    equipData record = piece->data;
    // The record is changed as a copy and handed back whole through setdata; the redraw has to
    // follow, because setItemId reads the piece's data.
    record.info.strengthenLevel = newLevel;
    piece->setdata(record);
    setItemId(itemId_);
}

void SuccinctUiLayer::PlayAni() {
    if (auto* icon = dynamic_cast<ItemNode*>(child(kIcon))) icon->runUpAnima();
}

void SuccinctUiLayer::showGuideQiangHua() {
    NewPlayerGuide::getInstance()->show(worldRect(menuItem(kStrengthenItem)), kGuideStrengthen1);
}

void SuccinctUiLayer::onStrengthenBtn(engine::Node*) {
    BackpackMager* bag = BackpackMager::getInstance();
    // Essence is tested first, and coins only if that passes. The request carries only the item
    // id, not the costs.
    if (bag->isRequire(kBagArticle, items::kEssenceItem, extraCost_) &&
        bag->isRequire(kBagArticle, kCostCoins, coinCost_))
        bag->sendStren(itemId_);
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // This does not depend on the tests above: the guide moves to the close button whether or not
    // a request went out.
    if (guide->getType() == kGuideStrengthen1) guide->show(worldRect(child(kCloseButton)), kGuideStrengthen2);
}

void SuccinctUiLayer::onSuccinctBtn(engine::Node*) {
    // A level equal to the minimum passes. Below it the player gets a tip and no cost is tested.
    if (itemLevel_ < items::kRefineLevelMin) {
        TipUi::getInstance()->pushStr(text(kTextRefineTooLow));
        return;
    }
    BackpackMager* bag = BackpackMager::getInstance();
    if (bag->isRequire(kBagArticle, kCostCoins, coinCost_)) bag->sendSuccinct(itemId_, items::kRefineNormal);
}

void SuccinctUiLayer::onSeniorSuccinctBtn(engine::Node*) {
    if (itemLevel_ < items::kRefineLevelMin) {
        TipUi::getInstance()->pushStr(text(kTextSeniorRefineTooLow));
        return;
    }
    BackpackMager* bag = BackpackMager::getInstance();
    // The senior refine needs the coins of the normal one and the diamonds on top, tested in that
    // order.
    if (bag->isRequire(kBagArticle, kCostCoins, coinCost_) && bag->isRequire(kBagArticle, kCostDiamonds, extraCost_))
        bag->sendSuccinct(itemId_, items::kRefineSenior);
}

// The layer does not close itself. The facade connected in openUi closes the window under its own
// tag, and for strengthening also moves the guide on.
void SuccinctUiLayer::onCloseBtn(engine::Node*) { closed.emit(); }
