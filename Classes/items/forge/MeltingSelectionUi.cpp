/*
 * Builds a list of equipment rows with check boxes and hands the ticked ids to the opener. The
 * static functions forward to the layer on show and do nothing when there is none, so the dialog
 * has to be open before it is given data. setData only queues ids; update takes one from the queue
 * each frame and, once it is empty, applies the preselection. Rows report their ticks through the
 * static functions to the layer, where selected_ and cap_ decide whether a tick stands and which
 * boxes are visible.
 */
#include "items/forge/MeltingSelectionUi.h"

#include "items/BackpackMager.h"
#include "items/RoleMger.h"
#include "ui/CheckButton.h"
#include "ui/ItemNode.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ScrollView.h"

#include <algorithm>

namespace {

enum RowChild { kRowCheck = 5 };

constexpr float kListWidth = 480;
constexpr int kLayerPriority = -6;
constexpr int kChildPriority = -7;  // menus, and the rows' check boxes in front of the dialog

engine::SceneReader::Loaders rowLoaders() {
    return {{"MeltingSelectItem", [] { return engine::Ref<engine::Node>(engine::make<MeltingSelectItem>()); }},
            {"CheckButton", CheckButtonLoader::loader()},
            {"ItemNode", ItemNodeLoader::loader()}};
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> MeltingSelectionUi::openUi() {
    // The dialog's own scene holds a row as well, the one for the current piece, so it needs the
    // row loaders besides its own.
    engine::SceneReader::Loaders loaders = rowLoaders();
    loaders.emplace("MeltingSelectionUi", zunoLoader<MeltingSelectionUiLayer>::loader());
    return UiMger::getInstance().readUiFromCCBI("MeltingSelectionUi", std::move(loaders), sheets());
}

MeltingSelectionUiLayer* MeltingSelectionUi::layer() {
    return UiMger::getInstance().getUiNode<MeltingSelectionUiLayer>(kTagMeltingSelectionUi);
}

void MeltingSelectionUi::setData(const std::vector<s_item*>& pieces, const std::vector<std::string>& preselected) {
    if (MeltingSelectionUiLayer* shown = layer()) shown->setData(pieces, preselected);
}

void MeltingSelectionUi::setMaxSelectNum(unsigned cap) {
    if (MeltingSelectionUiLayer* shown = layer()) shown->setMaxSelectNum(cap);
}

void MeltingSelectionUi::setCurItemId(const std::string& id) {
    if (MeltingSelectionUiLayer* shown = layer()) shown->setCurItemId(id);
}

void MeltingSelectionUi::setPriority(int priority) {
    if (MeltingSelectionUiLayer* shown = layer()) shown->setPriority(priority);
}

void MeltingSelectionUi::setSetlectItem(const std::string& id, bool ticked) {
    if (MeltingSelectionUiLayer* shown = layer()) shown->setSetlectItem(id, ticked);
}

void MeltingSelectionUi::updataCheckStatus() {
    if (MeltingSelectionUiLayer* shown = layer()) shown->updataCheckStatus();
}

void MeltingSelectionUi::addSelctNum(CheckButton* box) {
    if (MeltingSelectionUiLayer* shown = layer()) shown->addSelctNum(box);
}

void MeltingSelectionUi::delSelctNum(CheckButton* box) {
    if (MeltingSelectionUiLayer* shown = layer()) shown->delSelctNum(box);
}

// ---- a row

engine::Ref<MeltingSelectItem> MeltingSelectItem::openUi() {
    std::set<std::string> sheets;  // a row keeps no sheets of its own: its dialog holds them
    engine::Ref<engine::Node> built = UiMger::getInstance().readUiFromCCBI("MeltingSelectItem", rowLoaders(), sheets);
    // Null when the scene could not be read or its root is of another type; update then passes
    // over the piece.
    return engine::Ref<MeltingSelectItem>(dynamic_cast<MeltingSelectItem*>(built.get()));
}

MeltingSelectItem::~MeltingSelectItem() = default;

void MeltingSelectItem::onSceneLoaded() {
    // Child 5 is a check box here, not the wear button of the equipment row: the row's own set-up leaves it alone.
    check_ = dynamic_cast<CheckButton*>(getChildByTag(kRowCheck));
    if (check_) {
        check_->changed.connect(this, &MeltingSelectItem::onCheckBtn);
        check_->setTouchPriority(kChildPriority);
    }
    EquipSeleItem::onSceneLoaded();
}

bool MeltingSelectItem::isCheckd() const { return check_ && check_->isCheck(); }

// The box is set silently, so onCheckBtn does not run and the change is counted once, here. At the
// cap addSelctNum takes the tick away again, so a caller cannot assume that the row is ticked
// afterwards.
void MeltingSelectItem::setCheckd(bool ticked) {
    if (!check_ || check_->isCheck() == ticked) return;  // only a real change is counted
    check_->setCheck(ticked, false);
    if (ticked) {
        MeltingSelectionUi::addSelctNum(check_);
    } else {
        MeltingSelectionUi::delSelctNum(check_);
    }
}

void MeltingSelectItem::setCheckVisible(bool visible) {
    if (check_) check_->setVisible(visible);
}

void MeltingSelectItem::onCheckBtn(CheckButton* box, bool ticked) {
    if (ticked) {
        MeltingSelectionUi::addSelctNum(box);
    } else {
        MeltingSelectionUi::delSelctNum(box);
    }
}

// ---- the dialog

void MeltingSelectionUiLayer::onLoaded() {
    selected_ = 0;
    cap_ = kDefaultCap;
    building_ = false;
    listView_ = child<engine::ScrollView>(kList);
    if (listView_) {
        listView_->setContainer(nullptr);
        // Remembered because setCurItemId shortens the view. With a height of 600 and a current
        // row of 90 the view becomes 510, and it stays 510 when a current piece is set again
        // instead of shrinking to 420.
        listHeight_ = listView_->viewSize().height;
    }
    UiTools::setAllChildernPriority<engine::Menu>(this, kChildPriority);
    onSelector("onCloseBtn", &MeltingSelectionUiLayer::onCloseBtn);
    onSelector("onQueDingBtn", &MeltingSelectionUiLayer::onQueDingBtn);
}

void MeltingSelectionUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr, nullptr, nullptr});
}

void MeltingSelectionUiLayer::onExit() {
    // No row may be built once the layer has left the scene.
    stopBuilding();
    Screen::onExit();
}

bool MeltingSelectionUiLayer::touchBegan(engine::Touch& touch) {
    return UiTools::isTouchOnNodeContent(frameNode(), touch, false);
}

// Smaller numbers stand in front: at -2 the menus get -3. Rows already built keep their priority;
// a new one reads the layer's when update builds it, so call this before the rows exist.
void MeltingSelectionUiLayer::setPriority(int priority) {
    setTouchPriority(priority);
    UiTools::setAllChildernPriority<engine::Menu>(this, priority - 1);
}

void MeltingSelectionUiLayer::stopBuilding() {
    unscheduleUpdate();
    building_ = false;
}

// Starts over: a build in progress is stopped, and its rows and count are dropped before the new
// ids are queued. Null pieces are left out. When no id remains nothing is scheduled and the list
// stays empty.
void MeltingSelectionUiLayer::setData(const std::vector<s_item*>& pieces, const std::vector<std::string>& preselected) {
    unscheduleUpdate();
    selected_ = 0;
    if (listView_) listView_->container()->removeAllChildren(true);
    // Ids, not pointers: a bag list that arrives while the rows are built replaces every piece of the bag.
    pending_.clear();
    for (const s_item* item : pieces)
        if (item) pending_.push_back(item->UserItemID);
    builtHeight_ = 0;
    building_ = false;
    if (pending_.empty()) return;
    preselected_ = preselected;
    scheduleUpdate();
    building_ = true;
}

void MeltingSelectionUiLayer::update(float) {
    if (!listView_) {
        stopBuilding();
        return;
    }
    engine::Node* container = listView_->container();
    if (!pending_.empty()) {
        // Taken from the back, so the last piece of the list is built first and the first piece
        // gets the greatest y. Three rows 90 high are placed at 90, 180 and 270.
        const std::string id = pending_.back();
        pending_.pop_back();
        // The id is compared when its turn comes, so setCurItemId may also follow setData, as long
        // as this piece has not been reached. A piece that is passed over still uses up its frame.
        if (id == currentId_) return;
        auto* piece = dynamic_cast<equipItem*>(BackpackMager::getInstance()->getItem(id, true));
        if (!piece) return;  // gone from the bag since the list was made
        engine::Ref<MeltingSelectItem> row = MeltingSelectItem::openUi();
        if (!row) return;
        row->setData(piece, roleMger::getInstance()->getAtrr(kAttrProfession));
        // In front of the dialog, wherever its opener has put it.
        if (CheckButton* box = row->checkBox()) box->setTouchPriority(std::min(kChildPriority, touchPriority() - 1));
        builtHeight_ += row->getHeight();
        row->setPosition(0, builtHeight_);
        container->addChild(row);
        container->setContentSize({kListWidth, builtHeight_});
        listView_->setContentOffset(listView_->maxContainerOffset());
        return;
    }
    // Reached one frame after the last id was taken. building_ must fall before the preselection
    // is ticked, or addSelctNum would refuse every tick. With a cap of 6 and rows for seven
    // preselected ids, the seventh is unticked again.
    stopBuilding();
    container->setContentSize({kListWidth, builtHeight_});
    listView_->setContentOffset(listView_->minContainerOffset());
    const std::vector<std::string> ticks = std::move(preselected_);
    preselected_.clear();
    for (const std::string& id : ticks) setSetlectItem(id, true);
    updataCheckStatus();
}

std::vector<MeltingSelectItem*> MeltingSelectionUiLayer::rows() const {
    std::vector<MeltingSelectItem*> out;
    if (!listView_) return out;
    for (const auto& node : listView_->container()->children())
        if (auto* row = dynamic_cast<MeltingSelectItem*>(node.get())) out.push_back(row);
    return out;
}

void MeltingSelectionUiLayer::setSetlectItem(const std::string& id, bool ticked) {
    // An id without a row, such as that of a piece that has left the bag, changes nothing.
    for (MeltingSelectItem* row : rows()) {
        if (row->getItemId() != id) continue;
        row->setCheckd(ticked);
        return;
    }
}

void MeltingSelectionUiLayer::updataCheckStatus() {
    // At the cap the unticked rows lose their boxes, while ticked rows keep theirs so that a tick
    // can be taken back; the next untick shows them all again.
    const bool room = selected_ < cap_;
    for (MeltingSelectItem* row : rows()) row->setCheckVisible(room || row->isCheckd());
}

void MeltingSelectionUiLayer::addSelctNum(CheckButton* box) {
    if (selected_ < cap_ && !building_) {
        ++selected_;
    } else if (box) {
        // Unticked silently: a notification would reach delSelctNum and take off a tick that was
        // never counted.
        box->setCheck(false, false);
    }
    updataCheckStatus();
}

void MeltingSelectionUiLayer::delSelctNum(CheckButton*) {
    // The count is unsigned: 0 minus 1 would wrap to the largest value, and no further tick would
    // fit under the cap.
    if (selected_ > 0) --selected_;
    updataCheckStatus();
}

// Fills the fixed row above the list and keeps the id for update to leave out. That row is not a
// child of the list's container, so rows() does not find it and it is never among the confirmed
// ids. If the bag has no such piece, the row keeps what it showed.
void MeltingSelectionUiLayer::setCurItemId(const std::string& id) {
    currentId_ = id;
    if (engine::Node* marker = child(kCurrentMarker)) marker->setVisible(true);
    auto* current = child<MeltingSelectItem>(kCurrentRow);
    if (!current) return;
    current->setCheckVisible(false);
    if (auto* piece = dynamic_cast<equipItem*>(BackpackMager::getInstance()->getItem(id, true)))
        current->setData(piece, roleMger::getInstance()->getAtrr(kAttrProfession));
    current->setPosition(0, current->position().y);
    if (listView_) listView_->setViewSize({listView_->viewSize().width, listHeight_ - current->getHeight()});
}

void MeltingSelectionUiLayer::onQueDingBtn(engine::Node*) {
    std::vector<std::string> ids;
    for (MeltingSelectItem* row : rows())
        if (row->isCheckd()) ids.push_back(row->getItemId());
    // Emitted before the close, while the layer that owns the signal still stands. With no row
    // ticked the listener gets an empty list.
    confirmed.emit(ids);
    UiMger::getInstance().closeui(kTagMeltingSelectionUi);
}

void MeltingSelectionUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagMeltingSelectionUi); }
