/*
 * Builds a grid from the bag's gems, leaves out the kinds already set in the piece, and reports a
 * tapped gem through the choice signal. The static functions look up the open layer by its tag on
 * each call and keep no pointer to it. The socket index is only carried through to the signal,
 * while the kinds filter the grid, so they must be set before the grid is filled. A tap sends the
 * choice first, then closes the screen and requests the bag.
 */
#include "items/gems/GemFilterUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/gems/GemRules.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/widgets/Menu.h"

#include <algorithm>
#include <cmath>

namespace {

enum Child { kTitle = 0, kGrid = 1 };

constexpr int kLayerPriority = -2;
// Compared with the straight distance from start to end: a move of 6 across and 8 down is exactly
// 10 and still counts as a tap.
constexpr float kTapSlop = 10;
constexpr int kTextTitle = 1086;  // uitext
// Ids are 3000000 + kind * 100 + level, so the range runs from kind 1 level 1 to kind 4 level 15.
constexpr unsigned kGemFirst = 3000101, kGemLast = 3000415;

GemFilterUiLayer* shown() { return UiMger::getInstance().getUiNode<GemFilterUiLayer>(kTagGemFilterUi); }

}  // namespace

engine::Ref<engine::Node> GemFilterUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("GemFilterUi",
                                                {{"GemFilterUi", zunoLoader<GemFilterUiLayer>::loader()}}, sheets());
}

void GemFilterUi::setIndex(int socket) {
    if (GemFilterUiLayer* layer = shown()) layer->setIndex(socket);
}

void GemFilterUi::setMask(const std::array<unsigned, 4>& gems) {
    if (GemFilterUiLayer* layer = shown()) layer->setMask(gems);
}

void GemFilterUi::updataData() {
    if (GemFilterUiLayer* layer = shown()) layer->updataData();
}

void GemFilterUiLayer::onLoaded() {
    view_ = child<engine::ScrollView>(kGrid);
    if (view_) view_->setContainer(nullptr);
    if (auto* title = child<HtmlLabel>(kTitle)) title->setString(StringMgr::getInstance().getString2(kTextTitle));
    // The scroll view and the menus get -3, one below the layer's own -2, so that they are offered
    // a touch before the layer.
    UiTools::setAllChildernPriority<engine::ScrollView>(this, kLayerPriority - 1);
    UiTools::setAllChildernPriority<engine::Menu>(this, kLayerPriority - 1);
    onSelector("onCloseBtn", &GemFilterUiLayer::onCloseBtn);
}

void GemFilterUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(priority_);
    setTouchHandler(priority_, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void GemFilterUiLayer::onExit() {
    clearTouchHandler();
    Screen::onExit();
}

// The value is kept as well as applied, because onEnter registers the touch handler with
// priority_.
void GemFilterUiLayer::setPriority(int priority) {
    priority_ = priority;
    ui::setLayerTouchPriority(*this, priority, true);
}

// Gems {3000203, 0, 0, 3000101} become kinds {2, 0, 0, 1}. The 0 of an empty socket hides nothing,
// since the gems compared with it have kinds 1 to 4.
void GemFilterUiLayer::setMask(const std::array<unsigned, 4>& gems) {
    for (std::size_t i = 0; i < gems.size(); ++i) kinds_[i] = items::gemKindMask(gems[i]);
}

void GemFilterUiLayer::updataData() {
    if (!view_) return;
    view_->container()->removeAllChildren();
    // icons_ holds bare pointers to children of the container, so it has to be emptied together
    // with it; otherwise touchEnded would walk over removed icons.
    icons_.clear();
    std::vector<s_item*> bag;
    BackpackMager::getInstance()->getBag(kBagArticle, bag);
    std::vector<ArticleItem*> gems;
    for (s_item* item : bag) {
        const auto type = static_cast<unsigned>(item->itemTypeId);
        // The range test must come before gemKindMask, whose unsigned subtraction would wrap round
        // for ids below 3000000.
        if (type < kGemFirst || type > kGemLast) continue;
        if (std::find(kinds_.begin(), kinds_.end(), items::gemKindMask(type)) != kinds_.end()) continue;
        if (auto* article = dynamic_cast<ArticleItem*>(item)) gems.push_back(article);
    }
    // Rounds up to whole rows: 11 gems give (11 + 4) / 5 = 3 rows, and no gems give 0.
    const int rows = (static_cast<int>(gems.size()) + kColumns - 1) / kColumns;
    const engine::Size viewSize = view_->viewSize();
    // Never lower than the view, so that a few gems start at its top edge and not at the bottom.
    const float height = std::max(viewSize.height, kCell * static_cast<float>(rows));
    view_->container()->setContentSize({viewSize.width, height});
    for (std::size_t i = 0; i < gems.size(); ++i) {
        auto icon = ItemNode::create();
        icon->setData(gems[i]);
        const std::size_t line = i / kColumns;  // whole rows above the icon
        const auto column = static_cast<float>(i % kColumns), row = static_cast<float>(line);
        icon->setPosition(column * kCell + kCell / 2, height - row * kCell - kCell / 2);
        icons_.push_back(icon.get());
        view_->container()->addChild(icon);
    }
    // The first row lies at the upper end of the content, and the smallest offset brings that end
    // into view.
    view_->setContentOffset(view_->minContainerOffset());
}

bool GemFilterUiLayer::touchBegan(engine::Touch& touch) {
    touchStart_ = touch.location;
    return UiTools::isTouchOnNodeContent(frameNode(), touch, false);
}

void GemFilterUiLayer::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    // A longer move is a scroll of the grid and picks nothing.
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop) return;
    // A gem scrolled out of the grid's view cannot be picked through the frame or the title.
    if (!view_ || !UiTools::isTouchOnNodeContent(view_, touch, false)) return;
    for (ItemNode* icon : icons_) {
        if (!icon->onTouch(touch)) continue;
        const int socket = socket_;
        const auto gem = static_cast<unsigned>(icon->catalogueId());
        // The picker stays alive until this handler returns, though it closes here.
        engine::Ref<engine::Node> keep(this);
        // The handler connected by the opener sends its request for the socket during this call,
        // so the bag request below goes out after it.
        choice.emit(socket, gem);
        UiMger::getInstance().closeui(kTagGemFilterUi);
        BackpackMager::getInstance()->sendPackEquip(kBagArticle, true);
        return;
    }
}

void GemFilterUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagGemFilterUi); }
