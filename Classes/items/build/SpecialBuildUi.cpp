/*
 * Offers god items for the role's level and career and sends the forging request for the chosen
 * one. On loading, the layer reads the matching catalogue rows, picks one item for each run of
 * rows with the same slot, doubles the list with advanced copies, fills in the god texts and
 * builds one row node per offer. A row's button opens a confirmation box, and its OK signal leads
 * to the cost checks and the request. The list container holds the row nodes while rows_ keeps
 * plain pointers to them, so both must change together, and updataHeight must run after the rows
 * change.
 */
#include "items/build/SpecialBuildUi.h"

#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/EquipText.h"
#include "items/RoleMger.h"
#include "items/build/BuildRules.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/widgets/Menu.h"

#include <cstdlib>
#include <set>

namespace {

enum Child { kList = 0, kPrestigeLine = 1, kNote = 2 };
enum RowChild { kRowIcon = 0, kRowTextPlace = 1, kRowSlotName = 2 };

constexpr int kLayerPriority = 0;
constexpr int kChildPriority = -1;
constexpr int kTextSize = 14;
constexpr float kListWidth = 480;
constexpr int kTopQuality = 5;
// The kinds passed to getGodItem; onSpecialBuild uses the same 2 and 3 to name the forged piece.
constexpr int kGodKindNormal = 2, kGodKindAdvanced = 3;
constexpr float kNormalSpacing = 5, kAdvancedSpacing = 0;
constexpr int kCostPrestige = 5, kCostBuildValue = 3;  // the cost check's types

constexpr int kTextPrestige = 1218;  // uitext, one %d
constexpr int kTextNote = 1219;      // uitext
constexpr int kTextAsk = 30018;      // "*" is the prestige
constexpr int kTextAskTitle = 100425;

SpecialBuildUiLayer* shown() { return UiMger::getInstance().getUiNode<SpecialBuildUiLayer>(kTagSpecialBuildUi); }

engine::SceneReader::Loaders rowLoaders() {
    return {{"SpecialBuildItemUi", [] { return engine::Ref<engine::Node>(SpecialBuildItemUi::create()); }},
            {"ItemNode", ItemNodeLoader::loader()}};
}

// The catalogue rows of the role's level band, in table order.
std::vector<SpecialBuildRow> bandRows(int roleLevel) {
    // Level 37 selects items of exactly level 35, and levels below 5 select level 5. Level 99
    // still selects only 95; from 100 on, the query takes every item of level 95 or higher.
    const bool allAbove = items::specialBuildAllAbove(roleLevel);
    c_db_manager& db = c_db_manager::getSingleton();
    c_sql_command* command = db.begin_operation(allAbove ? "SELECT * FROM iteminfo WHERE level >= ?1"
                                                         : "SELECT * FROM iteminfo WHERE level = ?1");
    command->set_integer32(1, allAbove ? items::kSpecialBandTop : items::specialBuildBand(roleLevel));
    std::vector<SpecialBuildRow> rows;
    c_sql_table* table = db.create_table();
    while (table->retrieve_row()) {
        SpecialBuildRow row;
        // Columns are found by name, so their order in the table does not matter to SELECT *.
        row.item.itemId = table->get_integer32(table->get_index("itemid"));
        row.item.itemIdText = std::to_string(row.item.itemId);
        row.item.position = table->get_integer32(table->get_index("position"));
        row.item.name = table->get_text(table->get_index("name"));
        row.item.attr = table->get_text(table->get_index("attr"));
        row.item.level = table->get_integer32(table->get_index("level"));
        row.pro = table->get_integer32(table->get_index("pro"));
        rows.push_back(std::move(row));
    }
    // The table reads through the command's result, so it is released before the operation ends.
    db.destroy_table(table);
    db.end_operation(command);
    return rows;
}

}  // namespace

// Only the last kept offer is compared, so rows of one slot must be adjacent in the input; a slot
// that returns later gets a second offer. Take career 1 and rows A (slot 1, pro 0), B (slot 1, pro
// 1), C (slot 1, pro 2) and D (slot 2, pro 0). A is kept, B replaces it if the draw is odd, C is
// dropped without a draw, and D starts a new slot. With an odd draw the result is B, D, advanced
// B, advanced D.
std::vector<_GodItem> pickSpecialBuildOffers(const std::vector<SpecialBuildRow>& rows, int career,
                                             const std::function<long()>& draw) {
    std::vector<_GodItem> offers;
    for (const SpecialBuildRow& row : rows) {
        // A pro of 0 fits every career.
        if (row.pro != 0 && row.pro != career) continue;
        if (offers.empty() || offers.back().position != row.item.position) {
            // The first row of a slot uses no draw. With even odds, three rows in one slot survive
            // with chances of 1/4, 1/4 and 1/2, so later rows are favoured.
            offers.push_back(row.item);
        } else if (draw() % 2 == 1) {
            offers.back() = row.item;
        }
    }
    // The count is fixed before the loop because the loop appends to the same vector; testing
    // against size() would never end.
    const std::size_t normal = offers.size();
    for (std::size_t i = 0; i < normal; ++i) {
        // A copy rather than a reference, since push_back may move the vector's storage.
        _GodItem advanced = offers[i];
        advanced.advanced = true;
        offers.push_back(std::move(advanced));
    }
    return offers;
}

// ---- facade

engine::Ref<engine::Node> SpecialBuildUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "SpecialBuildUi", {{"SpecialBuildUiLayer", zunoLoader<SpecialBuildUiLayer>::loader()}}, sheets());
}

void SpecialBuildUi::setPrestige(int prestige) {
    if (SpecialBuildUiLayer* layer = shown()) layer->setPrestige(prestige);
}

void SpecialBuildUi::addItem(const _GodItem& offer) {
    if (SpecialBuildUiLayer* layer = shown()) layer->addItem(offer);
}

void SpecialBuildUi::popItem(int itemId) {
    if (SpecialBuildUiLayer* layer = shown()) layer->popItem(itemId);
}

void SpecialBuildUi::closeItem() {
    if (SpecialBuildUiLayer* layer = shown()) layer->closeItem();
}

void SpecialBuildUi::updataHeight() {
    if (SpecialBuildUiLayer* layer = shown()) layer->updataHeight();
}

// ---- a row

engine::Ref<SpecialBuildItemUi> SpecialBuildItemUi::createUi() {
    std::set<std::string> sheets;  // the row's pictures are the screen's
    engine::Ref<engine::Node> built = UiMger::getInstance().readUiFromCCBI("SpecialBuildItemUi", rowLoaders(), sheets);
    // The cast gives null for a missing or different root node, which addItem handles by leaving
    // the row out.
    return engine::Ref<SpecialBuildItemUi>(dynamic_cast<SpecialBuildItemUi*>(built.get()));
}

void SpecialBuildItemUi::onSceneLoaded() {
    if (auto label = UiTools::createHTMLLabel(getChildByTag(kRowTextPlace))) {
        // Kept alive by addChild; null when the row has no text place, in which case setData still
        // fills the icon and the slot name.
        label_ = label.get();
        addChild(label);
    }
    UiTools::setAllChildernPriority<engine::Menu>(this, kChildPriority);
}

std::function<void(engine::Node*)> SpecialBuildItemUi::resolveSelector(std::string_view name) {
    if (name != "onBuildBtn") return {};
    // The button's callback may outlive the row, for instance after popItem, so it holds a watch
    // and does nothing once the row is gone.
    engine::Watch<SpecialBuildItemUi> watch(this);
    return [watch](engine::Node* sender) {
        if (SpecialBuildItemUi* row = watch.get()) row->onBuildBtn(sender);
    };
}

// Expects godName, desc1 and desc2 to be filled already; onLoaded gets them from getGodItem before
// it adds the rows.
void SpecialBuildItemUi::setData(const _GodItem& offer) {
    offer_ = offer;
    itemId_ = offer.itemId;
    if (auto* icon = dynamic_cast<ItemNode*>(getChildByTag(kRowIcon))) {
        icon->setData(static_cast<unsigned>(offer.itemId));
        icon->setQuality(kTopQuality);
        icon->runGodAnima(offer.advanced ? 2 : 1, 0);
    }
    if (auto* slot = dynamic_cast<HtmlLabel*>(getChildByTag(kRowSlotName)))
        slot->setString(getEquipPos(offer.position));
    if (!label_) return;
    std::string markup =
        UiTools::getHLStr(FormatStr("LV.%d %s ", offer.level, offer.name), kTextSize, QUALITY_COLOR(kTopQuality)) +
        UiTools::getHLStr(FormatStr("[%s]", offer.godName), kTextSize, "b69e78") +
        UiTools::getHLStr(offer.attr, kTextSize, "ffffff") + UiTools::getHLStr(offer.desc1, kTextSize, "ff0000");
    if (offer.advanced) markup += UiTools::getHLStr(offer.desc2, kTextSize, "ff0000");
    label_->setLineSpacing(offer.advanced ? kAdvancedSpacing : kNormalSpacing);
    label_->setMarkup(markup);
}

float SpecialBuildItemUi::height() const { return contentSize().height; }

void SpecialBuildItemUi::onBuildBtn(engine::Node*) {
    StringMgr& texts = StringMgr::getInstance();
    // 2000 for a normal row and 20000 for an advanced one. The box names only the prestige; the
    // build value is checked after the OK.
    const int prestige = items::specialBuildPrestige(offer_.advanced);
    const std::string ask = UiTools::replaceStr(texts.getString(kTextAsk), "*", prestige);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    auto box = MsgBoxUi::create(texts.getString(kTextAskTitle), ask, false);
    if (!scene || !box) return;
    // The connection ends with the row: an OK after the screen closed does nothing.
    box->okSignal.connect(this, &SpecialBuildItemUi::SpecialBuild);
    scene->addChild(box, box->zOrder());
}

// Runs on the box's OK. Both costs are checked here, at the time of sending, because they may have
// changed while the box was open; the first one that falls short ends the attempt. Nothing is
// deducted on this side: onSpecialBuild takes the new balances from the reply.
void SpecialBuildItemUi::SpecialBuild() {
    BackpackMager* bag = BackpackMager::getInstance();
    if (!bag->isRequire(kBagArticle, kCostPrestige, items::specialBuildPrestige(offer_.advanced))) return;
    if (!bag->isRequire(kBagArticle, kCostBuildValue, items::kSpecialBuildValue)) return;
    bag->sendSpecialBuild(itemId_, offer_.advanced ? items::kSpecialBuildAdvanced : items::kSpecialBuildNormal);
}

// ---- the screen

void SpecialBuildUiLayer::onLoaded() {
    UiTools::setAllChildernPriority<engine::Menu>(this, kChildPriority);
    listView_ = child<engine::ScrollView>(kList);
    if (listView_) {
        // Must come before the first addItem, which puts its row into container().
        listView_->setContainer(nullptr);
        listView_->setTouchPriority(kChildPriority);
    }
    onSelector("onCloseBtn", &SpecialBuildUiLayer::onCloseBtn);

    roleMger* role = roleMger::getInstance();
    const int career = role->getAtrr(kAttrProfession);
    // The draws happen once per loading, so an open screen keeps its offers while the next opening
    // may show others. lrand48 returns no negative numbers, so its remainder by 2 is 0 or 1, as
    // the picking expects.
    std::vector<_GodItem> offers =
        pickSpecialBuildOffers(bandRows(role->getAtrr(kAttrLevel)), career, [] { return lrand48(); });
    // Taken by reference so that the texts land in the offers themselves; the loop after it copies
    // them into the rows.
    for (_GodItem& offer : offers)
        getGodItem(offer.position, offer.advanced ? kGodKindAdvanced : kGodKindNormal, offer.godName, offer.desc1,
                   offer.desc2, true, 1);
    for (const _GodItem& offer : offers) addItem(offer);
    updataHeight();
    setPrestige(role->getAtrr(kAttrPrestige));
    if (auto* note = child<HtmlLabel>(kNote)) note->setString(StringMgr::getInstance().getString2(kTextNote));
}

void SpecialBuildUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr, nullptr, nullptr});
}

void SpecialBuildUiLayer::onExit() {
    // The handler captures this, so it is removed before the layer leaves the stage.
    clearTouchHandler();
    Screen::onExit();
}

bool SpecialBuildUiLayer::touchBegan(engine::Touch& touch) {
    touchStart_ = touch.location;
    // Inside the list the rows and the list take the touch; anywhere else the layer keeps it.
    return !listView_ || !UiTools::isTouchOnNodeContent(listView_, touch, false);
}

void SpecialBuildUiLayer::setPrestige(int prestige) {
    if (auto* line = child<HtmlLabel>(kPrestigeLine))
        line->setString(FormatStr(StringMgr::getInstance().getString2(kTextPrestige), prestige));
}

// Does not place the row: until updataHeight runs, the row has no position of its own and the
// container keeps its old size.
void SpecialBuildUiLayer::addItem(const _GodItem& offer) {
    if (!listView_) return;
    engine::Ref<SpecialBuildItemUi> row = SpecialBuildItemUi::createUi();
    // A row whose scene file holds none is left out.
    if (!row) return;
    row->setData(offer);
    listView_->container()->addChild(row);
    rows_.push_back(row.get());
    // Replaces the priority that the row's menus got in onSceneLoaded with one relative to this
    // layer's.
    UiTools::setAllChildernPriority<engine::Menu>(row.get(), touchPriority() + 1);
}

// The normal and the advanced row of an item share one id. The normal one was added first when the
// screen loaded, so it is the one found while it is still listed.
SpecialBuildItemUi* SpecialBuildUiLayer::getItem(int itemId) const {
    for (SpecialBuildItemUi* row : rows_)
        if (row->itemId() == itemId) return row;
    return nullptr;
}

void SpecialBuildUiLayer::popItem(int itemId) {
    SpecialBuildItemUi* row = getItem(itemId);
    if (!row) return;
    // The pointer leaves rows_ first, because removing the row from its parent may destroy it. The
    // other rows keep their places until updataHeight is called.
    std::erase(rows_, row);
    row->removeFromParent(true);
}

void SpecialBuildUiLayer::closeItem() {
    for (SpecialBuildItemUi* row : rows_) row->removeFromParent(true);
    // The pointers may dangle after the loop, so they are dropped at once.
    rows_.clear();
}

void SpecialBuildUiLayer::updataHeight() {
    if (!listView_) return;
    float h = 0;
    // Stacks from the bottom, last row first, so that the first offer ends on top. Three rows of
    // height 60 land at y 120, 60 and 0, and the content becomes 180 high.
    for (auto row = rows_.rbegin(); row != rows_.rend(); ++row) {
        (*row)->setPosition(0, h);
        h += (*row)->height();
    }
    listView_->container()->setContentSize({kListWidth, h});
    // Comes after the new size, on which the minimum offset depends; it scrolls the list to its
    // top.
    listView_->setContentOffset({0, listView_->minContainerOffset().y});
}

void SpecialBuildUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().OpenUiToMianUi(kTagMeltingUi); }
