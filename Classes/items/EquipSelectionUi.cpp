/*
 * Builds the dialog for choosing the piece worn in a slot and keeps its list current with the bag.
 * The static calls look up the open layer by its tag each time and pass the work on. setCuerEquip
 * comes before setData: it fixes the height of the list's view, and setData then fills the list
 * and scrolls by that height. A tap on a wear button must pass the layer's touch filter before the
 * row sends the request and closes the dialog. Bag changes rebuild the rows through updataData.
 */
#include "items/EquipSelectionUi.h"

#include "engine/base/Log.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/EquipText.h"
#include "items/RoleMger.h"
#include "shell/SystemUi.h"
#include "ui/HtmlLabel.h"
#include "ui/ItemNode.h"
#include "ui/NewPlayerGuide.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include <algorithm>

namespace {

enum Child { kList = 0, kCurrentRow = 2, kCurrentMarker = 3, kWindow = 9 };
enum RowChild { kRowBack = 0, kRowIcon = 1, kRowText = 3, kRowSlotName = 4, kRowWear = 5 };

constexpr float kListWidth = 480;
constexpr float kRowGap = 10;  // a row takes its background's height less this
constexpr float kAway = 480;   // the current row's x while no piece is worn
// The three priorities work as a set. The list and menus at -5 come before the layer at -4, and
// the row buttons at -1 come after it, so touchBegan can decide whether a row button gets the
// touch.
constexpr int kLayerPriority = -4;
constexpr int kChildPriority = -5;
constexpr int kRowButtonPriority = -1;
constexpr int kTextWear = 1072;
constexpr float kWearTitleSize = 14;
constexpr int kArtifactManyEntries = 2;
constexpr int kArtifactKindOne = 2, kArtifactKindMany = 3;
// The tutorial step that points at a wear button, and the next one, at the battle tab.
constexpr int kGuideWearStep = 2, kGuideBattleStep = 3;

EquipSelectionUiLayer* openLayer() {
    return UiMger::getInstance().getUiNode<EquipSelectionUiLayer>(kTagEquipSelectionUi);
}

engine::SceneReader::Loaders rowLoaders() {
    return {{"EquipSeleItem", [] { return engine::Ref<engine::Node>(engine::make<EquipSeleItem>()); }},
            {"ItemNode", ItemNodeLoader::loader()}};
}

// Corner to corner, so that the box is the one drawn when a shorter design scales the dialog down.
engine::Rect worldRect(const engine::Node* node) {
    if (!node) return {};
    // Both corners go through the node's full transform, so a node 100 wide under a scale of 0.8
    // gives a box 80 wide. A null node gives an empty rectangle.
    const engine::Vec2 low = node->convertToWorldSpace({0, 0});
    const engine::Vec2 high = node->convertToWorldSpace({node->contentSize().width, node->contentSize().height});
    return {low, {high.x - low.x, high.y - low.y}};
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> EquipSelectionUi::openUi() {
    engine::SceneReader::Loaders loaders = rowLoaders();
    loaders.emplace("EquipSelectionUi", zunoLoader<EquipSelectionUiLayer>::loader());
    return UiMger::getInstance().readUiFromCCBI("EquipSelectionUi", std::move(loaders), sheets());
}

void EquipSelectionUi::setData(int position, int career) {
    if (EquipSelectionUiLayer* layer = openLayer()) layer->setData(position, career);
}

void EquipSelectionUi::setCuerEquip(int generalId, equipItem* worn) {
    if (EquipSelectionUiLayer* layer = openLayer()) layer->setCuerEquip(generalId, worn);
}

void EquipSelectionUi::updataData() {
    if (EquipSelectionUiLayer* layer = openLayer()) layer->updataData();
}

void EquipSelectionUi::WearEquipOps(const std::string& UserItemID, int ops) {
    // The wearer's id is held by the layer, so the request can only be sent while the dialog is
    // open.
    if (EquipSelectionUiLayer* layer = openLayer())
        BackpackMager::getInstance()->sendWearEquipOps(static_cast<unsigned>(layer->generalId()), UserItemID, ops);
}

engine::Rect EquipSelectionUi::getSleBtnPos() {
    EquipSelectionUiLayer* layer = openLayer();
    if (!layer || layer->rows().empty()) return {};
    // The last row added stands highest in the list, so this is the wear button of the top row.
    return layer->rows().back()->getSleBtnPos();
}

// ---- a row

engine::Ref<EquipSeleItem> EquipSeleItem::openUi() {
    std::set<std::string> sheets;  // a row keeps no sheets of its own: its dialog holds them
    engine::Ref<engine::Node> built = UiMger::getInstance().readUiFromCCBI("EquipSeleItem", rowLoaders(), sheets);
    // The result is null when the scene could not be built or its root is of another class;
    // setData skips such a row.
    return engine::Ref<EquipSeleItem>(dynamic_cast<EquipSeleItem*>(built.get()));
}

void EquipSeleItem::onSceneLoaded() {
    if (auto label = UiTools::createHTMLLabel(getChildByTag(kRowText))) {
        propLabel_ = label.get();
        addChild(label);
    }
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kRowButtonPriority);
    if (auto* wear = dynamic_cast<engine::ControlButton*>(getChildByTag(kRowWear))) {
        wear->setTitle(StringMgr::getInstance().getString2(kTextWear));
        wear->setTitleSize(kWearTitleSize);
    }
}

std::function<void(engine::Node*)> EquipSeleItem::resolveSelector(std::string_view name) {
    if (name != "onEquipBtn") return {};
    // The callback holds a watch instead of a bare pointer, so a press that arrives after the row
    // is gone does nothing.
    engine::Watch<EquipSeleItem> watch(this);
    return [watch](engine::Node*) {
        if (EquipSeleItem* row = watch.get()) row->onEquipBtn();
    };
}

void EquipSeleItem::setData(equipItem* piece, int career) {
    if (!piece) return;
    // Kept as an id and not as a pointer to the piece, since the wear request needs nothing else.
    UserItemID_ = piece->UserItemID;
    BackpackMager* bag = BackpackMager::getInstance();
    const itemTypeData row = bag->getItemTypeDate(static_cast<unsigned>(piece->itemTypeId));
    setPosName(row.position);
    if (auto* icon = dynamic_cast<ItemNode*>(getChildByTag(kRowIcon))) {
        icon->setData(piece);
    } else {
        VODRA_ASSERT(false, "Classes/EquipSelectionUi setData: the row has no item icon");
    }
    std::string artifactName;
    if (piece->isArtifact()) {
        std::string first, second;
        // An artifact with two or more entries is looked up as kind 3, one with fewer as kind 2.
        // For other pieces artifactName stays empty.
        const int kind = piece->getGodNum() >= kArtifactManyEntries ? kArtifactKindMany : kArtifactKindOne;
        getGodItem(row.position, kind, artifactName, first, second, true, 1);
    }
    const std::array<int, 4>& stats = piece->data.info.extraStats;
    // The score shown is twice the sum of the four extra stats: 10, 5, 0 and 3 give 36.
    const int score = 2 * (stats[0] + stats[1] + stats[2] + stats[3]);
    if (!propLabel_) return;
    propLabel_->setMarkup(
        getBasicProperty(piece->data.info, score, artifactName, career, true, piece->getbagPosType()));
    engine::Node* place = getChildByTag(kRowText);
    engine::Node* back = getChildByTag(kRowBack);
    // The row grows only by what the text needs beyond its place: a text 90 high in a place of 60
    // makes the background 30 taller. The place then takes the text's size, so setting the same
    // piece again adds nothing. A shorter text later does not shrink the row.
    const float grow = propLabel_->contentSize().height - (place ? place->contentSize().height : 0);
    if (grow > 0 && place && back) {
        place->setContentSize(propLabel_->contentSize());
        back->setContentSize({back->contentSize().width, back->contentSize().height + grow});
    }
}

void EquipSeleItem::setPosName(int position) {
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(kRowSlotName))) label->setString(getEquipPos(position));
}

float EquipSeleItem::getHeight() const {
    const engine::Node* back = getChildByTag(kRowBack);
    // The height depends on the text, because setData may have stretched the background; read it
    // only after setData.
    return back ? back->contentSize().height - kRowGap : 0;
}

void EquipSeleItem::hideBtn() {
    if (auto* wear = dynamic_cast<engine::ControlButton*>(getChildByTag(kRowWear))) {
        wear->setEnabled(false);
        wear->setVisible(false);
    }
}

bool EquipSeleItem::isTouchBtn(const engine::Touch& touch) const {
    const engine::Node* wear = getChildByTag(kRowWear);
    // A hidden button does not count as touched, which covers a row after hideBtn.
    return wear && wear->isVisible() && UiTools::isTouchOnNodeContent(wear, touch, false);
}

engine::Rect EquipSeleItem::getSleBtnPos() const { return worldRect(getChildByTag(kRowWear)); }

void EquipSeleItem::onEquipBtn() {
    // Copied first: closing the dialog takes this row with it at the end of the frame.
    const std::string id = UserItemID_;
    // The request goes out before the dialog closes, because WearEquipOps finds the layer by its
    // tag to learn who will wear the piece.
    EquipSelectionUi::WearEquipOps(id, 0);
    UiMger::getInstance().closeui(kTagEquipSelectionUi);
}

// ---- the dialog

void EquipSelectionUiLayer::onLoaded() {
    equipPos_ = 0;
    listView_ = child<engine::ScrollView>(kList);
    curRow_ = child<EquipSeleItem>(kCurrentRow);
    if (listView_) {
        listView_->setContainer(nullptr);
        // The full height is saved before any worn piece takes room from it; setCuerEquip measures
        // from this value.
        listHeight_ = listView_->viewSize().height;
    }
    UiTools::setAllChildernPriority<engine::ScrollView>(this, kChildPriority);
    UiTools::setAllChildernPriority<engine::Menu>(this, kChildPriority);
    onSelector("onCloseBtn", &EquipSelectionUiLayer::onCloseBtn);
    // Any change of the equipment bag rebuilds the list while the dialog stands; updataData
    // ignores the signal until a slot has been set.
    BackpackMager::getInstance()->news.equipBagChanged.connect(this, &EquipSelectionUiLayer::updataData);
}

void EquipSelectionUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr, nullptr, nullptr});
}

void EquipSelectionUiLayer::onExit() {
    Screen::onExit();
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // If the tutorial is at the wear step, leaving the dialog moves it on to the battle tab,
    // whether or not a piece was put on.
    if (guide->getType() == kGuideWearStep) guide->show(systemUi::getAttBtnWinPos(), kGuideBattleStep);
}

void EquipSelectionUiLayer::setData(int position, int career) {
    // A slot that is not bound to a career filters by 0, so only pieces whose pro is 0 are listed
    // there.
    careerFilter_ = isCareerBound(position) ? career : 0;
    equipPos_ = position;
    if (!listView_) return;
    listView_->container()->removeAllChildren(true);
    // The container owns the rows and rows_ only points at them, so both are emptied together;
    // otherwise rows_ would keep pointers to removed nodes.
    rows_.clear();
    BackpackMager* bag = BackpackMager::getInstance();
    std::vector<s_item*> pieces;
    bag->getPosDataList(position, pieces);
    // Drops pieces of another career and records that are not equipItem; the second test is what
    // makes the static_cast in the loop below valid.
    std::erase_if(pieces, [&](s_item* item) {
        return bag->getItemTypeDate(static_cast<unsigned>(item->itemTypeId)).pro != careerFilter_ ||
               !dynamic_cast<equipItem*>(item);
    });
    std::sort(pieces.begin(), pieces.end(), sortEquipFraction);
    float y = 0;
    for (s_item* item : pieces) {
        engine::Ref<EquipSeleItem> row = EquipSeleItem::openUi();
        if (!row) continue;
        row->setData(static_cast<equipItem*>(item), careerFilter_);
        // The height is added before the row is placed, so a row's position is its top edge and
        // the stack grows upwards. Rows 120 and 150 high stand at 120 and 270, and the container
        // becomes 270 high.
        y += row->getHeight();
        row->setPosition(0, y);
        listView_->container()->addChild(row);
        rows_.push_back(row.get());
    }
    listView_->container()->setContentSize({kListWidth, y});
    // Set after the content size, since the offset depends on it. Each rebuild therefore also
    // resets the scroll position.
    listView_->setContentOffset({0, listView_->minContainerOffset().y});
}

void EquipSelectionUiLayer::setCuerEquip(int generalId, equipItem* worn) {
    // Stored before the check for an empty slot, because a wear request needs the general even
    // when nothing is worn.
    generalId_ = generalId;
    engine::Node* marker = child(kCurrentMarker);
    if (!worn) {
        if (curRow_) curRow_->setPosition(kAway, curRow_->position().y);
        if (marker) marker->setVisible(false);
        return;
    }
    if (curRow_) {
        curRow_->setData(worn, roleMger::getInstance()->getAtrr(kAttrProfession));
        curRow_->setPosition(0, curRow_->position().y);
        curRow_->hideBtn();
        // The view gives up the worn row's height, measured from the saved full height so that
        // repeated calls do not shrink it further: 500 less a row of 120 leaves 380 each time.
        if (listView_) listView_->setViewSize({listView_->viewSize().width, listHeight_ - curRow_->getHeight()});
    }
    if (marker) marker->setVisible(true);
}

void EquipSelectionUiLayer::updataData() {
    // Slot 0 means that setData has not run yet. Passing the stored filter back is stable: an
    // unbound slot gives 0 again and a bound one keeps its career.
    if (equipPos_ != 0) setData(equipPos_, careerFilter_);
}

// A touch on a visible row's wear button inside the list's view goes on to that button; any other inside the
// dialog is taken here, so that a button scrolled out of view never answers.
bool EquipSelectionUiLayer::touchBegan(engine::Touch& touch) {
    engine::Node* window = getChildByTag(kWindow);  // the layer spans the layout, the dialog less
    // Returning false leaves the touch to others, so one outside the dialog's window is not taken
    // here.
    if (!UiTools::isTouchOnNodeContent(window ? window : this, touch, false)) return false;
    if (listView_ && UiTools::isTouchOnNodeContent(listView_, touch, false)) {
        for (const auto& node : listView_->container()->children()) {
            auto* row = dynamic_cast<EquipSeleItem*>(node.get());
            if (!row) break;
            // Reached only for a touch inside the list's view, which is why a button lying beyond
            // its edge cannot get through.
            if (row->isTouchBtn(touch)) return false;
        }
    }
    return true;
}

void EquipSelectionUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagEquipSelectionUi); }
