/*
 * Builds the bag screen, fills its three pages and turns taps into tips, requests and message
 * boxes. The static facade functions look up the open layer and forward to it, while the layer
 * also listens to the signals of the bag and card managers, so fresh data arrives by either path.
 * Filling a list takes two steps in a fixed order: updataData decides which pooled icons are
 * visible, then updataPos counts the visible ones and lays them out. A tap is judged in
 * touchEnded, goes to the card strip, an equipment tip or an article tooltip, and the tooltip's
 * two buttons come back through tipMain_ and tipLeft_. Actions look their article up again by type
 * id before sending.
 */
#include "items/Backpackui.h"

#include "items/EquipTipUi.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "foundation/StringMgr.h"
#include "items/ItemWire.h"
#include "items/RoleMger.h"
#include "items/bag/BackpackFilterUi.h"
#include "items/gems/GemUpUi.h"
#include "mercenaries/CardMgr.h"
#include "mercenaries/cards/CardMger2.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "shell/Login.h"
#include "ui/HtmlLabel.h"
#include "ui/ItemTipUi.h"
#include "ui/MsgBoxUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include <algorithm>
#include <cmath>

namespace {

// Tags of the layer's direct children. They are not page numbers: the card page is page 2 but has
// tag 3, because tag 2 belongs to the tab menu, so onLoaded maps tags to pages once and the rest
// of the code indexes pageNodes_ by page.
enum Child { kEquipPage = 0, kArticlePage = 1, kTabMenu = 2, kCardPage = 3, kCardPopup = 4, kTouchArea = 5 };
// Tags below a page's own root. Values repeat because each is looked up under a different parent:
// tag 1 is the count label on the equipment page, the scroll view on the article page and the
// fragment label on the card page.
enum PageChild { kEquipView = 0, kCountLabel = 1, kArticleView = 1, kCardView = 0, kFragmentLabel = 1 };
enum PopupChild { kPopupView = 0 };

constexpr float kParkedX = 960;
// Greatest distance between touch-down and touch-up that still counts as a tap. A move of 6 by 8
// is exactly 10 and passes; 8 by 8 is about 11.3 and is taken as a drag.
constexpr float kTapSlop = 10;
constexpr int kLayerPriority = 0;
constexpr int kChildPriority = -1;
constexpr int kPopupPriority = -2;
constexpr float kPopupAway = 1.5f;  // times the window size: out of sight
constexpr float kWaitSeconds = 15;
constexpr int kTipSize = 16;
constexpr const char* kRed = "ff0000";
constexpr int kDecomposeDiamondsEach = 3;
constexpr int kMaxCapacity = items::kBagCapacityMax;
constexpr int kQualityNoRefine1 = 1, kQualityNoRefine2 = 2;
// The tip is told that a piece is above this level only when its level is 10 or more; 9 itself
// does not qualify.
constexpr int kAppraisableAbove = 9;  // catalogue level

// Texts.
constexpr int kTextCount = 100134;
constexpr int kTextArticleTitle = 100126;
constexpr int kTextOpenOne = 100127, kTextOpenAll = 100128, kTextOpen = 100129, kTextUse = 100130;
constexpr int kTextDrink = 100131, kTextOpenPurse = 100132, kTextClose = 100133;
constexpr int kTextDecompose = 100560, kTextUpgrade = 100561;
constexpr int kTextBagAtMost = 100135, kTextEnlargeTitle = 100136, kTextEnlargeAsk = 30003;
constexpr int kTextConfirm = 100408, kTextDecomposeAsk = 100562;
constexpr int kTextNoDiamonds = 100006;
constexpr int kTextFragments = 100542;  // one integer

// Vertical step between rows of group tiles. The horizontal step is not fixed here: setCard takes
// it from the tile's own width.
constexpr float kTileHeight = 220;
constexpr int kTileColumns = 3;
// Key of the group that setSelectView adds whether or not the card manager lists it. Its cards
// come from CardMger2, those of the other groups from CardMgr. With no digits after the first
// character it sorts as number 0.
constexpr const char* kBuiltInGroup = "p";

std::string text(int id) { return StringMgr::getInstance().getString(id); }

// Null when no bag layer is registered under the tag, which is why each facade function tests the
// result.
BackpackuiLayer* openLayer() { return UiMger::getInstance().getUiNode<BackpackuiLayer>(kTagBackpackUi); }

// Finds an article by catalogue id, not by its own id. The result is null when the lookup yields
// nothing or something that is not an ArticleItem, and the callers then do nothing.
ArticleItem* firstArticle(unsigned itemTypeId) {
    return dynamic_cast<ArticleItem*>(BackpackMager::getInstance()->getItem(itemTypeId, kBagArticle));
}

// A missing node counts as not touched, so callers can pass the result of a child lookup directly.
bool insideContent(const engine::Node* node, const engine::Touch& touch) {
    return node && UiTools::isTouchOnNodeContent(node, touch, false);
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> Backpackui::openUi() {
    // Both custom classes named in the layout need a loader here. Without the cardArrNode one, the
    // popup would not be of the type that cardStrip() casts to, and the card strip could not be
    // opened.
    return UiMger::getInstance().readUiFromCCBI("Backpackui",
                                                {{"BackpackuiLayer", zunoLoader<BackpackuiLayer>::loader()},
                                                 {"cardArrNode", zunoLoader<cardArrNode>::loader()}},
                                                sheets());
}

void Backpackui::setMoKaSuiPian(int fragments) {
    if (BackpackuiLayer* layer = openLayer()) layer->setMoKaSuiPian(fragments);
}

void Backpackui::runCardAction(const _cardNode& card) {
    if (BackpackuiLayer* layer = openLayer()) layer->runCardAction(card);
}

void Backpackui::updataEquipData(equipFilterType filter) {
    if (BackpackuiLayer* layer = openLayer()) layer->updataEquipData(filter);
}

void Backpackui::updataArticleData() {
    if (BackpackuiLayer* layer = openLayer()) layer->updataArticleData();
}

void Backpackui::setItemData(bagType page, const std::string& UserItemID) {
    if (BackpackuiLayer* layer = openLayer()) layer->setItemData(page, UserItemID);
}

// Pure function of five flags. An unlocked ordinary piece with wornHere, careerOk and refineOk set
// gets refine, replace, sell, strengthen and inlay; with wornHere false, putOn takes the place of
// replace. An unlocked artifact loses sell and gains feed and inherit.
TipButtons bagTipButtons(bool locked, bool wornHere, bool careerOk, bool refineOk, bool artifact) {
    TipButtons b;
    b.refine = refineOk;
    // These two exclude each other, and when careerOk is false neither is offered.
    b.replace = wornHere && careerOk;
    b.putOn = !wornHere && careerOk;
    b.setArtifactButtons = locked || artifact;  // a locked piece has both off
    // A locked piece leaves here with the remaining flags at their defaults; only refine, replace
    // and putOn have been decided by the arguments.
    if (locked) return b;
    b.sell = !artifact;
    b.strengthen = b.inlay = true;
    b.feed = b.inherit = artifact;
    return b;
}

// ---- building

void BackpackuiLayer::onLoaded() {
    UiTools::setAllChildernPriority<engine::Menu>(this, kChildPriority);
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kChildPriority);
    // Must be kPageNone before the first setSelectView: that call returns early when the asked
    // page is already current, and it parks the current page when there is one.
    curPage_ = kPageNone;
    pageNodes_ = {child(kEquipPage), child(kArticlePage), child(kCardPage)};
    // The scroll view's tag under each page root, in page order. It must stay in step with
    // pageNodes_ above, as the loop uses one index for both.
    constexpr std::array<int, 3> kViewTags = {kEquipView, kArticleView, kCardView};
    for (std::size_t page = 0; page < pageNodes_.size(); ++page) {
        engine::Node* root = pageNodes_[page];
        auto* view = root ? dynamic_cast<engine::ScrollView*>(root->getChildByTag(kViewTags[page])) : nullptr;
        // A page without a scroll view keeps a null entry in pageViews_. The methods that use the
        // array test for that, so the other pages go on working.
        if (!view) {
            engine::log::warn("the bag's page {} has no scroll view", page);
            continue;
        }
        view->setContainer(nullptr);
        view->setTouchPriority(kChildPriority);
        pageViews_[page] = view;
    }
    if (pageNodes_[kPageEquip])
        equipCountLabel_ = dynamic_cast<HtmlLabel*>(pageNodes_[kPageEquip]->getChildByTag(kCountLabel));

    onSelector("onEquipmentBtn", &BackpackuiLayer::onEquipmentBtn);
    onSelector("onArticleBtn", &BackpackuiLayer::onArticleBtn);
    onSelector("onFuMoBtn", &BackpackuiLayer::onFuMoBtn);
    onSelector("onBatchBtn", &BackpackuiLayer::onBatchBtn);
    onSelector("onFilterBtn", &BackpackuiLayer::onFilterBtn);
    onSelector("onMeltingBtn", &BackpackuiLayer::onMeltingBtn);
    onSelector("onExpansionBtn", &BackpackuiLayer::onExpansionBtn);

    // Selecting the page sends the request for equipment; the next call draws what the bag manager
    // holds already, without waiting for a reply. The article list has no icons yet, so updataPos
    // merely gives its container a height of 0 until updataArticleData fills it.
    setSelectView(kPageEquip);
    updataEquipData(kFilterAll);
    updataPos(kPageArticle);

    if (engine::Node* popup = child(kCardPopup)) {
        if (auto* view = dynamic_cast<engine::ScrollView*>(popup->getChildByTag(kPopupView))) {
            view->setContainer(nullptr);
            // The strip's view gets a priority of its own, different from the one given to the
            // page views, since it is shown on top of them.
            view->setTouchPriority(kPopupPriority);
        }
    }
    CardNews& cardNews = CardMgr::getInstance()->news;
    // Shows the count already known; the signal connected next brings later values.
    setMoKaSuiPian(CardMgr::getInstance()->fragments);
    cardNews.fragmentsRead.connect(this, &BackpackuiLayer::setMoKaSuiPian);
    cardNews.cardMade.connect(this, &BackpackuiLayer::runCardAction);

    BagNews& news = BackpackMager::getInstance()->news;
    // This slot refills the page with kFilterAll, so a change of the equipment bag also drops
    // whatever filter was in force.
    news.equipBagChanged.connect(this, &BackpackuiLayer::onEquipBagChanged);
    news.articleBagChanged.connect(this, &BackpackuiLayer::updataArticleData);
    // A change to one piece redraws its icon in place through setItemData, without rebuilding or
    // laying out the list.
    news.pieceChanged.connect(this, &BackpackuiLayer::onPieceChanged);
}

void BackpackuiLayer::onEnter() {
    Screen::onEnter();
    // Only the start and the end of a touch are handled, because a tap is recognised from those
    // two points alone.
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void BackpackuiLayer::onExit() {
    clearIconFrames();
    Screen::onExit();
}

// ---- pages

void BackpackuiLayer::setTabEnabled(int page, bool enabled) {
    engine::Node* menu = child(kTabMenu);
    auto* item = menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(page)) : nullptr;
    VODRA_ASSERT(item, "Classes/Backpackui setSelectView: a tab is missing");
    if (item) item->setEnabled(enabled);
}

// Swaps pages by moving their roots sideways: the old one goes to x 960, the new one to x 0, and
// both keep their y. A parked page stays in the tree with its icons, so it can be refreshed while
// another is shown. Asking for the current page or one outside 0 to 2 does nothing and sends no
// request.
void BackpackuiLayer::setSelectView(int page) {
    if (page == curPage_ || page < kPageEquip || page > kPageCards) return;
    if (curPage_ != kPageNone) {
        if (engine::Node* shown = pageNodes_[static_cast<std::size_t>(curPage_)])
            shown->setPosition(kParkedX, shown->position().y);
        setTabEnabled(curPage_, true);
    }
    curPage_ = page;
    if (engine::Node* root = pageNodes_[static_cast<std::size_t>(page)]) root->setPosition(0, root->position().y);
    // The cast relies on the page numbers and the bagType values being the same for these two
    // pages; setItemData relies on it too when it indexes iconLists_ by bag.
    if (page == kPageEquip || page == kPageArticle)
        BackpackMager::getInstance()->sendPackEquip(static_cast<bagType>(page), page == kPageEquip);
    setTabEnabled(page, false);
    if (page == kPageCards) {
        // Works on a copy, so adding the built-in key leaves the manager's own set alone. Being a
        // set, it holds that key once even if it was there already.
        std::set<std::string> groups = CardMgr::getInstance()->getGroups();
        groups.insert(kBuiltInGroup);
        // The grid is drawn from the groups known now, before the request for the cards goes out.
        setCard(groups);
        CardMgr::getInstance()->sendGetCards(login::getInstance()->info().userId, true);
    }
}

// ---- the card page

void BackpackuiLayer::setCard(const std::set<std::string>& groups) {
    engine::ScrollView* view = pageViews_[kPageCards];
    if (!view) return;
    const std::vector<std::string> keys = card_page::sortedGroups(groups);
    const int rows = (static_cast<int>(keys.size()) + kTileColumns - 1) / kTileColumns;
    const float height = kTileHeight * static_cast<float>(rows);
    engine::Node* container = view->container();
    container->removeAllChildren();
    container->setContentSize({view->viewSize().width, height});
    view->setContentOffset({0, view->minContainerOffset().y});
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto tile = pCardItem::create();
        // Anchored at the top left, so the position computed below is the tile's upper corner and
        // needs no half-size offset, unlike the icons in updataPos.
        tile->setAnchorPoint({0, 1});
        tile->setBelong(keys[i]);
        const std::size_t line = i / kTileColumns;  // whole rows above the tile
        const auto column = static_cast<float>(i % kTileColumns), row = static_cast<float>(line);
        tile->setPosition(column * tile->contentSize().width, height - kTileHeight * row);
        container->addChild(tile);
    }
}

void BackpackuiLayer::setMoKaSuiPian(int fragments) {
    engine::Node* page = pageNodes_[kPageCards];
    if (auto* label = page ? dynamic_cast<HtmlLabel*>(page->getChildByTag(kFragmentLabel)) : nullptr)
        label->setString(FormatStr(text(kTextFragments), fragments));
}

cardArrNode* BackpackuiLayer::cardStrip() const { return dynamic_cast<cardArrNode*>(getChildByTag(kCardPopup)); }

void BackpackuiLayer::runCardAction(const _cardNode& card) {
    if (cardArrNode* strip = cardStrip()) strip->runCardAction(card);
}

void BackpackuiLayer::openCardStrip(const engine::Touch& touch) {
    engine::ScrollView* view = pageViews_[kPageCards];
    cardArrNode* strip = cardStrip();
    // The touch has to be inside the view as well as on a tile: tiles scrolled out of the view
    // still have positions and could lie under a touch elsewhere on the screen.
    if (!view || !strip || !insideContent(view, touch)) return;
    pCardItem* tapped = nullptr;
    for (const auto& child : view->container()->children()) {
        auto* tile = dynamic_cast<pCardItem*>(child.get());
        // The container is filled by setCard with tiles alone, so a child of another type ends the
        // search.
        if (!tile) break;
        if (insideContent(tile, touch)) {
            tapped = tile;
            break;
        }
    }
    if (!tapped) return;
    strip->setVisible(true);
    // The strip opens at the height of the tap, at the left edge of the layer.
    strip->setPosition(0, convertToNodeSpace(touch.location).y);
    const std::string& key = tapped->getBelong();
    strip->setCards(key == kBuiltInGroup ? CardMger2::getInstance()->getCards()
                                         : CardMgr::getInstance()->getCards(key));
}

const std::vector<ItemNode*>& BackpackuiLayer::icons(int page) const {
    // Shared empty list that gives the returned reference something lasting to refer to when the
    // page has no icons.
    static const std::vector<ItemNode*> none;
    return page == kPageEquip || page == kPageArticle ? iconLists_[static_cast<std::size_t>(page)] : none;
}

engine::ScrollView* BackpackuiLayer::pageView(int page) const {
    return page >= kPageEquip && page <= kPageCards ? pageViews_[static_cast<std::size_t>(page)] : nullptr;
}

void BackpackuiLayer::updataEquipData(equipFilterType filter) {
    BackpackMager* bag = BackpackMager::getInstance();
    std::vector<s_item*> items;
    bag->getFilterEquip(filter, items, true);
    // Must come before updataPos, which learns the number of items from the icons left visible
    // here.
    updataData(kPageEquip, items);
    updataPos(kPageEquip);
    if (equipCountLabel_) {
        // Counts the whole equipment bag, not the filtered list: with 40 pieces and a filter that
        // matches 3, the label still starts from 40.
        equipCountLabel_->setString(text(kTextCount) + std::to_string(bag->bags[kBagEquip].size()) + "/" +
                                    std::to_string(bag->bagCapacity[kBagEquip]));
    }
}

void BackpackuiLayer::updataArticleData() {
    std::vector<s_item*> items;
    BackpackMager::getInstance()->getBag(kBagArticle, items);
    updataData(kPageArticle, items);
    updataPos(kPageArticle);
}

// Icons are made only when a list is longer than any before; the others are cleared and hidden for reuse.
void BackpackuiLayer::updataData(int page, const std::vector<s_item*>& items) {
    if (page != kPageEquip && page != kPageArticle) return;
    engine::ScrollView* view = pageViews_[static_cast<std::size_t>(page)];
    std::vector<ItemNode*>& list = iconLists_[static_cast<std::size_t>(page)];
    for (ItemNode* icon : list) {
        icon->setBare();
        icon->stopAnim2();  // the double glow of an artifact that showed here before
        icon->setVisible(false);
    }
    std::size_t k = 0;
    // Walks the items backwards, so the last one in the bag takes the first cell. The counter k
    // runs over the pooled icons at the same time.
    for (auto item = items.rbegin(); item != items.rend(); ++item, ++k) {
        if (k == list.size()) {
            // Without a scroll view there is no container to hold a new icon, so filling ends
            // here.
            if (!view) break;
            auto icon = ItemNode::create();
            icon->setBare();
            // The list keeps a plain pointer while the container holds the icon as its child.
            // Icons must therefore not be removed from the container while the list still names
            // them.
            list.push_back(icon.get());
            view->container()->addChild(icon);
        }
        ItemNode* icon = list[k];
        icon->setVisible(true);
        icon->setData((*item)->UserItemID);
        if (page == kPageEquip) icon->showLevels(true);
    }
}

void BackpackuiLayer::updataPos(int page) {
    if (page != kPageEquip && page != kPageArticle) return;
    engine::ScrollView* view = pageViews_[static_cast<std::size_t>(page)];
    if (!view) return;
    const std::vector<ItemNode*>& list = iconLists_[static_cast<std::size_t>(page)];
    const auto shown =
        static_cast<int>(std::count_if(list.begin(), list.end(), [](ItemNode* i) { return i->isVisible(); }));
    const int rows = (shown + kColumns - 1) / kColumns;
    const float height = kCell * static_cast<float>(rows);
    view->container()->setContentSize({view->viewSize().width, height});
    // Set after the container has its new height, and set on every layout, so a refresh also
    // resets the scroll position.
    view->setContentOffset({0, view->minContainerOffset().y});
    int j = 0;
    for (ItemNode* icon : list) {
        // Hidden icons are spares from a longer list; skipping them without advancing j leaves no
        // gaps in the grid.
        if (!icon->isVisible()) continue;
        const int line = j / kColumns;  // whole rows above the icon
        icon->setPosition(kCell / 2 + kCell * static_cast<float>(j % kColumns),
                          height - kCell / 2 - kCell * static_cast<float>(line));
        ++j;
    }
}

// Redraws the icon that carries this id and leaves the order and layout alone. Nothing happens
// when no icon has the id, so it cannot be used to add or remove an item.
void BackpackuiLayer::setItemData(bagType page, const std::string& UserItemID) {
    if (page != kBagEquip && page != kBagArticle) return;
    for (ItemNode* icon : iconLists_[static_cast<std::size_t>(page)])
        if (icon->itemId() == UserItemID) icon->setData(UserItemID);
}

// ---- touches

bool BackpackuiLayer::touchBegan(engine::Touch& touch) {
    touchStart_ = touch.location;
    return insideContent(this, touch);
}

// Decides what a finished touch means, in order: drags and touches outside the touch area are
// dropped, an open card strip takes precedence over the page beneath, and then the current page
// gets the tap.
void BackpackuiLayer::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop) return;
    if (!insideContent(child(kTouchArea), touch)) return;
    if (engine::Node* popup = child(kCardPopup); popup && popup->isVisible()) {
        // A tap outside the strip closes it and does nothing else; one inside is left to the
        // strip's own touch handler. Either way the return below keeps the tap from the page.
        if (!insideContent(popup, touch)) {
            const engine::Size win = engine::Director::instance().winSize();
            popup->setVisible(false);
            popup->setPosition(win.width * kPopupAway, win.height * kPopupAway);
        }
        return;
    }
    if (curPage_ == kPageCards) {
        openCardStrip(touch);
        return;
    }
    if (curPage_ != kPageEquip && curPage_ != kPageArticle) return;
    // Taken by value: opening a tip may refresh the page under it.
    for (ItemNode* icon : iconLists_[static_cast<std::size_t>(curPage_)]) {
        if (!icon->isVisible() || !icon->onTouch(touch)) continue;
        const std::string id = icon->itemId();
        const int catalogueId = icon->catalogueId();
        if (curPage_ == kPageEquip) {
            // Equipment is opened by the id of the single piece, articles by catalogue id, because
            // the tooltip and its actions work on a kind of article.
            openEquipTip(id);
        } else {
            openArticleTip(static_cast<unsigned>(catalogueId));
        }
        // Leaves at once, which also ends the walk over a list that opening the tip may have
        // changed.
        return;
    }
}

void BackpackuiLayer::openEquipTip(const std::string& UserItemID) {
    BackpackMager* bag = BackpackMager::getInstance();
    auto* piece = dynamic_cast<equipItem*>(bag->getItem(UserItemID, false));
    if (!piece) return;
    roleMger* role = roleMger::getInstance();
    const itemTypeData row = bag->getItemTypeDate(static_cast<unsigned>(piece->itemTypeId));
    // A catalogue profession of 0 means that the piece suits any role; otherwise it has to equal
    // the role's own.
    const bool careerOk = row.pro == 0 || row.pro == role->getAtrr(kAttrProfession);
    const int quality = piece->data.info.quality;
    const bool refineOk = quality != kQualityNoRefine1 && quality != kQualityNoRefine2;
    // True when the role already has something in the slot this piece would take, which turns
    // putting on into replacing.
    const bool wornHere = role->getLPPosEq(row.position) != nullptr;
    const TipButtons buttons = bagTipButtons(piece->isLock(), wornHere, careerOk, refineOk, piece->isArtifact());
    // Opened first, since the static calls after it fill in the tip; the buttons are applied last,
    // once the piece and its lock state are set.
    UiMger::getInstance().openui(kTagEquipTipUi);
    EquipTipUi::setRoleId(static_cast<unsigned>(role->getAtrr(kAttrGeneralId)));
    EquipTipUi::setData(piece);
    EquipTipUi::setBtnStatus3(row.level > kAppraisableAbove);
    EquipTipUi::setLock(piece->isLock());
    EquipTipUi::applyButtons(buttons);
}

// The tooltip's buttons by the article: a caption and an action for each, the left one possibly hidden.
void BackpackuiLayer::openArticleTip(unsigned itemTypeId) {
    using Action = void (BackpackuiLayer::*)(unsigned);
    struct Buttons {
        int leftText = 0;  // 0: the left button is hidden
        Action left = nullptr;
        int mainText = kTextClose;
        Action main = nullptr;
    };
    const int type = static_cast<int>(itemTypeId);
    // An article that matches none of the branches keeps the defaults: a hidden left button and a
    // main button that reads as close and has no action.
    Buttons b;
    if (isGem(type)) {
        b = {kTextDecompose, &BackpackuiLayer::onFenJie, kTextUpgrade, &BackpackuiLayer::onBaoShiShengJi};
    } else if (type >= items::kArticleSocketToolFirst && type < items::kArticleSocketToolFirst + 3) {
        // Three consecutive ids starting at the first socket tool land here. They can be
        // decomposed but, unlike gems, not upgraded.
        b = {kTextDecompose, &BackpackuiLayer::onFenJie, kTextClose, nullptr};
    } else if (type == items::kArticleSmallGemPouch || type == items::kArticleLargeGemPouch) {
        b = {kTextOpenOne, &BackpackuiLayer::onOpenGemBagOen, kTextOpenAll, &BackpackuiLayer::onOpenGemBagTen};
    } else if (type == items::kArticleChest) {
        b = {0, nullptr, kTextOpen, &BackpackuiLayer::onFuWen};
    } else if (type == items::kArticleBossScroll) {
        b = {0, nullptr, kTextUse, &BackpackuiLayer::onBoss};
    } else if (items::isElixir(type)) {
        b = {0, nullptr, kTextDrink, &BackpackuiLayer::onUerItem};
    } else if (type == items::kArticlePurse) {
        b = {0, nullptr, kTextOpenPurse, &BackpackuiLayer::onUerItem};
    } else if (type == items::kArticleCharter) {
        // Here the action sits on the left button and the main one is for closing, the reverse of
        // the other usable articles.
        b = {kTextUse, &BackpackuiLayer::onUerItem, kTextClose, nullptr};
    }
    UiMger& screens = UiMger::getInstance();
    screens.openui(kTagItemTipUi);
    auto* tip = screens.getUiNode<ItemTipUiLayer>(kTagItemTipUi);
    if (!tip) return;
    ItemTipUi::setTile(text(kTextArticleTitle));
    ItemTipUi::setItem(itemTypeId, kQualityCommon);
    ItemTipUi::setBtnText(text(b.mainText));
    // Both members are overwritten on every opening, null included, so that an action chosen for
    // an earlier article cannot run for this one.
    tipMain_ = b.main;
    tipLeft_ = b.left;
    if (b.leftText) {
        ItemTipUi::setLBtnText(text(b.leftText));
    } else {
        ItemTipUi::hideLBtn();
    }
    // The card closes itself after either button; the bag acts on what it was told.
    if (b.main) tip->btnSignal.connect(this, &BackpackuiLayer::onTipMain);
    if (b.left) tip->lBtnSignal.connect(this, &BackpackuiLayer::onTipLeft);
}

void BackpackuiLayer::onTipMain(unsigned itemTypeId) {
    if (tipMain_) (this->*tipMain_)(itemTypeId);
}

void BackpackuiLayer::onTipLeft(unsigned itemTypeId) {
    if (tipLeft_) (this->*tipLeft_)(itemTypeId);
}

// ---- the tooltip's actions

void BackpackuiLayer::onUerItem(unsigned itemTypeId) {
    // Looked up when the button is pressed, not when the tooltip opened: if the article has gone
    // by then, no request is sent.
    if (ArticleItem* article = firstArticle(itemTypeId))
        BackpackMager::getInstance()->sendUseItem(article->UserItemID, items::kUseOptUse);
}

void BackpackuiLayer::onOpenGemBagTen(unsigned itemTypeId) {
    ArticleItem* article = firstArticle(itemTypeId);
    if (!article) return;
    // The stack stays as it is until the replies come: one request for each unit.
    const std::string id = article->UserItemID;
    // Opens the whole stack, not a fixed number: a stack of 7 sends 7 requests. The count is read
    // once at the start, and the copied id spares the loop from using the article pointer again.
    for (int n = article->getNum(); n > 0; --n) BackpackMager::getInstance()->sendUseItem(id, items::kUseOptUse);
}

void BackpackuiLayer::onBaoShiShengJi(unsigned itemTypeId) { GemUpUi::openFor(itemTypeId); }

// First half of decomposing: works out the price and asks for confirmation, while the request
// itself is sent by onFenJie2. The whole stack is priced at 3 diamonds a unit, so 5 units cost 15;
// a role with 14 gets the red line and no box, one with exactly 15 may go on.
void BackpackuiLayer::onFenJie(unsigned itemTypeId) {
    ArticleItem* article = firstArticle(itemTypeId);
    if (!article) return;
    const int cost = kDecomposeDiamondsEach * article->getNum();
    if (roleMger::getInstance()->getAtrr(kAttrDiamonds) < cost) {
        DisplayTipsUi::getInstance()->pushLine(text(kTextNoDiamonds), kTipSize, kRed);
        return;
    }
    engine::Node* scene = UiMger::getInstance().getCurScene();
    auto box = MsgBoxUi::create(text(kTextConfirm), "", false);
    if (!scene || !box) return;
    box->setMsg(UiTools::getHLStr(FormatStr(text(kTextDecomposeAsk), cost), kTipSize, "ffffff"));
    box->showTitle(false);
    box->setOkBtnText(text(kTextDecompose));
    // Carries the article's type through the box, so that onFenJie2 knows what was confirmed
    // without the layer having to remember it.
    box->intTag = static_cast<int>(itemTypeId);
    // The connection ends with the bag: an OK after it closed does nothing.
    box->okIntSignal.connect(this, &BackpackuiLayer::onFenJie2);
    scene->addChild(box, box->zOrder());
}

void BackpackuiLayer::onFenJie2(int itemTypeId) {
    // The box may have stood open for a while, so the article is looked up afresh; if none is
    // left, the OK sends nothing.
    if (ArticleItem* article = firstArticle(static_cast<unsigned>(itemTypeId)))
        BackpackMager::getInstance()->sendUseItem(article->UserItemID, items::kUseOptDecompose);
}

// ---- the equipment page's buttons

void BackpackuiLayer::onBatchBtn(engine::Node*) { UiMger::getInstance().openui(kTagBulkSaleUi); }

void BackpackuiLayer::onFilterBtn(engine::Node*) {
    UiMger::getInstance().openui(kTagBackpackFilterUi);
    BackpackFilterUi::UpdataEquipNumer();
}

void BackpackuiLayer::onMeltingBtn(engine::Node*) { UiMger::getInstance().OpenUiToMianUi(kTagMeltingUi); }

void BackpackuiLayer::onExpansionBtn(engine::Node*) {
    // At the limit or above it the player gets a message and no box, so onExpan is not reached
    // from here.
    if (BackpackMager::getInstance()->bagCapacity[kBagEquip] >= kMaxCapacity) {
        TipUi::getInstance()->pushStr(text(kTextBagAtMost));
        return;
    }
    engine::Node* scene = UiMger::getInstance().getCurScene();
    auto box = MsgBoxUi::create(text(kTextEnlargeTitle), "", false);
    if (!scene || !box) return;
    box->setMsg(UiTools::getHLStr(text(kTextEnlargeAsk), kTipSize, "ffffff"));
    box->okSignal.connect(this, &BackpackuiLayer::onExpan);
    scene->addChild(box, box->zOrder());
}

void BackpackuiLayer::onExpan() {
    // The command has no fields of its own: the writer is reset and nothing is written to it
    // before the send.
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(items::kCmdExpandBag, kWaitSeconds);
}
